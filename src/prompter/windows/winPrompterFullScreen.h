#pragma once
// The full-screen show drawn through OpenGL (PrompterFullScreenShow on the
// OpenGL path): the operator's picture is an output window laid over this
// one, the talent's a talent window; both draw the container's one engine
// through surfaces of their own.

#include "prompter/windows/PrompterFullScreenShow.h"
#include "prompter/windows/clsPrompterGLScreen.h"

class winPrompterFullScreen : public PrompterFullScreenShow {
public:
    explicit winPrompterFullScreen(QWidget* parent = nullptr);

    winPrompterOpenGLScreen* OutputWindow() const;
    winPrompterTalentScreen* TalentScreen() const;

protected:
    PrompterScreenWindow* MakeOutputWindow() override;
    PrompterScreenWindow* MakeTalentWindow() override;
};
