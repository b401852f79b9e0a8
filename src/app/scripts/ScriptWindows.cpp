/*
 * Holds one replaceable factory per window type and calls it on request, so this code needs no
 * definition of the windows it hands out.
 */
#include "app/scripts/ScriptWindows.h"

namespace ScriptWindows {
namespace {
EditorFactory& editorFactory()
{
    // Built on first use, so registering during another file's static initialisation works too.
    static EditorFactory f;
    return f;
}
PrompterFactory& prompterFactory()
{
    static PrompterFactory f;
    return f;
}
} // namespace

PrompterKind KindFor(bool openGL, bool fullScreen)
{
    if (openGL)
        return fullScreen ? PrompterKind::FullScreen : PrompterKind::Windowed;
    // Without OpenGL, (false, true) gives FullScreenDirect.
    return fullScreen ? PrompterKind::FullScreenDirect : PrompterKind::WindowedDirect;
}

bool IsFullScreen(PrompterKind kind) { return kind == PrompterKind::FullScreen || kind == PrompterKind::FullScreenDirect; }

void setEditorFactory(EditorFactory factory) { editorFactory() = std::move(factory); }
void setPrompterFactory(PrompterFactory factory) { prompterFactory() = std::move(factory); }

// Calling an empty std::function would throw std::bad_function_call, hence the test first.
IScriptEditorWindow* CreateEditorWindow() { return editorFactory() ? editorFactory()() : nullptr; }
IPrompterWindow* CreatePrompterWindow(PrompterKind kind) { return prompterFactory() ? prompterFactory()(kind) : nullptr; }

} // namespace ScriptWindows
