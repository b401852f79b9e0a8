#pragma once
// The talent window of the full-screen direct show (PrompterScreenWindow):
// its picture is a canvas into which the show's renderer paints the
// mirrored frame, without the strip, together with the operator's.

#include "prompter/windows/PrompterScreenWindow.h"

class PrompterDirectPath;
class clsPrompterCanvas;

class winPrompterTalentScreenDirect : public PrompterScreenWindow {
public:
    explicit winPrompterTalentScreenDirect(PrompterDirectPath& path);

    clsPrompterCanvas* cvPrompter() const;

private:
    PrompterDirectPath& m_directPath;
};
