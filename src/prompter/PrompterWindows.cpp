/*
 * Connects the script side to the concrete prompter windows: once registerFactory has run,
 * ScriptWindows can make a window from its kind and handle it as an IPrompterWindow. Each call
 * makes a new window and hands out a plain pointer to it.
 */
#include "prompter/PrompterWindows.h"

#include "app/scripts/ScriptWindows.h"
#include "prompter/winPrompter.h"
#include "prompter/winPrompterDirect.h"
#include "prompter/winPrompterFullScreen.h"
#include "prompter/winPrompterFullScreenDirect.h"

namespace PrompterWindows {

void registerFactory()
{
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
        // A kind outside the four above yields null, which the caller must expect.
        default:
            return nullptr;
        }
    });
}

} // namespace PrompterWindows
