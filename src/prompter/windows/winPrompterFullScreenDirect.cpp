/*
 * Supplies the full-screen show with a direct path and a talent window, while the operator's
 * canvas comes straight from the path.
 */
#include "prompter/windows/winPrompterFullScreenDirect.h"

#include "prompter/paths/PrompterDirectPath.h"

winPrompterFullScreenDirect::winPrompterFullScreenDirect(QWidget* parent)
    : PrompterFullScreenShow(QStringLiteral("winPrompterFullScreenDirect"), &MakePath<PrompterDirectPath>, parent)
{
}

clsPrompterCanvas* winPrompterFullScreenDirect::cvPrompter() const
{
    return static_cast<PrompterDirectPath&>(path()).Canvas(PrompterDrawingPath::Output::Operator);
}

winPrompterTalentScreenDirect* winPrompterFullScreenDirect::TalentScreen() const
{
    // The unchecked cast matches what MakeTalentWindow creates, so the two must change together; a
    // null pointer stays null.
    return static_cast<winPrompterTalentScreenDirect*>(talentWindow());
}

PrompterScreenWindow* winPrompterFullScreenDirect::MakeTalentWindow()
{
    return new winPrompterTalentScreenDirect(static_cast<PrompterDirectPath&>(path()));
}
