#pragma once
// The windowed show drawn through OpenGL (PrompterWindowedShow on the OpenGL
// path): its content is one prompter surface, whose presented frames pace
// the frame timer.

#include "prompter/windows/PrompterWindowedShow.h"

#include <cstdint>

class clsDisplayContext;
class clsPrompterSurface;

class winPrompter : public PrompterWindowedShow {
public:
    explicit winPrompter(QWidget* parent = nullptr);

    clsPrompterSurface* OpenGLSurface1() const;
    clsDisplayContext* DisplayContext() const;
    // Frames the surface has drawn since construction.
    int64_t FramesRendered() const;
};
