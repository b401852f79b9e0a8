/*
 * Supplies the full-screen show with its OpenGL path and with the two windows that draw on it, and
 * hands those windows back by their concrete types.
 */
#include "prompter/windows/winPrompterFullScreen.h"

#include "prompter/paths/PrompterGLPath.h"

winPrompterFullScreen::winPrompterFullScreen(QWidget* parent)
    : PrompterFullScreenShow(QStringLiteral("winPrompterFullScreen"), &MakePath<PrompterGLPath>, parent)
{
}

winPrompterOpenGLScreen* winPrompterFullScreen::OutputWindow() const
{
    // Must name the class MakeOutputWindow creates, since the cast is unchecked; a null pointer
    // stays null.
    return static_cast<winPrompterOpenGLScreen*>(outputWindow());
}

winPrompterTalentScreen* winPrompterFullScreen::TalentScreen() const
{
    return static_cast<winPrompterTalentScreen*>(talentWindow());
}

PrompterScreenWindow* winPrompterFullScreen::MakeOutputWindow()
{
    return new winPrompterOpenGLScreen(static_cast<PrompterGLPath&>(path()));
}

PrompterScreenWindow* winPrompterFullScreen::MakeTalentWindow()
{
    return new winPrompterTalentScreen(static_cast<PrompterGLPath&>(path()));
}
