#pragma once
// The full-screen show drawn directly (PrompterFullScreenShow on the direct
// path): the operator's picture is a canvas in this window, the talent's
// a talent window's canvas; one renderer call per frame paints both. The
// picture is the smaller width by the smaller height of the two screens.

#include "prompter/windows/PrompterFullScreenShow.h"
#include "prompter/windows/winPrompterTalentScreenDirect.h"

class clsPrompterCanvas;

class winPrompterFullScreenDirect : public PrompterFullScreenShow {
public:
    explicit winPrompterFullScreenDirect(QWidget* parent = nullptr);

    clsPrompterCanvas* cvPrompter() const;
    winPrompterTalentScreenDirect* TalentScreen() const;

protected:
    // The operator's picture has no window of its own on this path.
    PrompterScreenWindow* MakeOutputWindow() override { return nullptr; }
    PrompterScreenWindow* MakeTalentWindow() override;
};
