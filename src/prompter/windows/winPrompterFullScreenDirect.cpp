#include "prompter/windows/winPrompterFullScreenDirect.h"

#include "prompter/paths/PrompterDirectPath.h"

namespace {
std::unique_ptr<PrompterDrawingPath> makeFullScreenDirectPath(ccScriptPrompter& container)
{
    return std::make_unique<PrompterDirectPath>(container);
}
} // namespace

winPrompterFullScreenDirect::winPrompterFullScreenDirect(QWidget* parent)
    : PrompterFullScreenShow(QStringLiteral("winPrompterFullScreenDirect"), &makeFullScreenDirectPath, parent)
{
}

clsPrompterCanvas* winPrompterFullScreenDirect::cvPrompter() const
{
    return static_cast<PrompterDirectPath&>(path()).Canvas(PrompterDrawingPath::Output::Operator);
}

winPrompterTalentScreenDirect* winPrompterFullScreenDirect::TalentScreen() const
{
    return static_cast<winPrompterTalentScreenDirect*>(talentWindow());
}

PrompterScreenWindow* winPrompterFullScreenDirect::MakeTalentWindow()
{
    return new winPrompterTalentScreenDirect(static_cast<PrompterDirectPath&>(path()));
}
