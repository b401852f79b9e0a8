/*
 * Hands ScriptWindows a function that turns a prompter kind into a newly allocated window, so the
 * script side needs only IPrompterWindow and not the concrete classes.
 */
#include "prompter/windows/PrompterWindows.h"

#include "app/scripts/ScriptWindows.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "prompter/windows/winPrompterFullScreen.h"
#include "prompter/windows/winPrompterFullScreenDirect.h"

namespace PrompterWindows {

void registerFactory()
{
    // The lambda captures nothing, so it depends on no object's lifetime; each call allocates
    // another window and keeps no pointer to it.
    ScriptWindows::setPrompterFactory([](ScriptWindows::PrompterKind kind) -> IPrompterWindow* {
        switch (kind) {
        case ScriptWindows::PrompterKind::Windowed:
            return new winPrompter;
        case ScriptWindows::PrompterKind::WindowedDirect:
            return new winPrompterDirect;
        case ScriptWindows::PrompterKind::FullScreen:
            return new winPrompterFullScreen;
        case ScriptWindows::PrompterKind::FullScreenDirect:
            return new winPrompterFullScreenDirect;
        // A kind without a case above yields null instead of a window.
        default:
            return nullptr;
        }
    });
}

} // namespace PrompterWindows
