#include "prompter/PrompterWindows.h"

#include "app/scripts/ScriptWindows.h"
#include "prompter/winPrompter.h"
#include "prompter/winPrompterDirect.h"

namespace PrompterWindows {

void registerFactory()
{
    ScriptWindows::setPrompterFactory([](ScriptWindows::PrompterKind kind) -> IPrompterWindow* {
        switch (kind) {
        case ScriptWindows::PrompterKind::Windowed:
            return new winPrompter;
        case ScriptWindows::PrompterKind::WindowedDirect:
            return new winPrompterDirect;
        default:
            return nullptr;
        }
    });
}

} // namespace PrompterWindows
