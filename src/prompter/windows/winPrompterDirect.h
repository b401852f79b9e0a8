#pragma once
// The windowed show drawn directly (PrompterWindowedShow on the direct
// path): its content is one canvas, into whose frame picture the renderer
// composes every frame.

#include "prompter/windows/PrompterWindowedShow.h"

class clsPrompterCanvas;
class clsPrompterDirectRenderer;

class winPrompterDirect : public PrompterWindowedShow {
public:
    explicit winPrompterDirect(QWidget* parent = nullptr);

    clsPrompterCanvas* cvPrompter() const;
    clsPrompterDirectRenderer* Renderer() const;
};
