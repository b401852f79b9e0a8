#pragma once
// Where scripts get their windows. The editor and the prompter layers sit
// above this one: at start-up they register the factories that make their
// windows, and scripts ask for them here.

#include <functional>

class IPrompterWindow;
class IScriptEditorWindow;

namespace ScriptWindows {

// The kinds of prompter window, chosen by the settings "OpenGL" and
// "FullScreenMode".
enum class PrompterKind {
    Windowed,          // winPrompter: OpenGL, in a window
    FullScreen,        // winPrompterFullScreen: OpenGL, full screen
    WindowedDirect,    // winPrompterDirect: drawn directly, in a window
    FullScreenDirect,  // winPrompterFullScreenDirect: drawn directly, full screen
};

PrompterKind KindFor(bool openGL, bool fullScreen);
bool IsFullScreen(PrompterKind kind);

// A factory returns a new window (a QWidget that deletes itself when it
// closes), or null when it cannot make one.
using EditorFactory = std::function<IScriptEditorWindow*()>;
using PrompterFactory = std::function<IPrompterWindow*(PrompterKind)>;

// An empty function removes the factory.
void setEditorFactory(EditorFactory factory);
void setPrompterFactory(PrompterFactory factory);

// A new window from the registered factory; null without one.
IScriptEditorWindow* CreateEditorWindow();
IPrompterWindow* CreatePrompterWindow(PrompterKind kind);

} // namespace ScriptWindows
