/*
 * Sets up the talent window of the direct show on the path's talent output, keeping the path by
 * its concrete type to fetch that output's canvas.
 */
#include "prompter/windows/winPrompterTalentScreenDirect.h"

#include "prompter/paths/PrompterDirectPath.h"

winPrompterTalentScreenDirect::winPrompterTalentScreenDirect(PrompterDirectPath& path)
    : PrompterScreenWindow(path, PrompterDrawingPath::Output::Talent, QSize(416, 396), QRect(20, 20, 100, 100), -45),
      m_directPath(path)
{
    setObjectName(QStringLiteral("winPrompterTalentScreenDirect"));
}

clsPrompterCanvas* winPrompterTalentScreenDirect::cvPrompter() const { return m_directPath.Canvas(Output()); }
