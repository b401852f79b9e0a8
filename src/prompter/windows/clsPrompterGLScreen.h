#pragma once
// The OpenGL kinds of a full-screen show's screen windows
// (PrompterScreenWindow): their picture is a prompter surface of the
// show's OpenGL path, drawn through a display context of its own.

#include "prompter/windows/PrompterScreenWindow.h"

class PrompterGLPath;
class clsDisplayContext;
class clsPrompterSurface;

class clsPrompterGLScreen : public PrompterScreenWindow {
public:
    clsPrompterSurface* OpenGLSurface1() const;
    clsDisplayContext* DisplayContext() const;

protected:
    clsPrompterGLScreen(PrompterGLPath& path, PrompterDrawingPath::Output output, const QSize& size,
                        const QRect& surface, int keyFieldTop);

private:
    PrompterGLPath& m_glPath;
};

// The output window: lies over the full-screen window and shows the frame
// with the strip; mirrored only as its owner sets it.
class winPrompterOpenGLScreen : public clsPrompterGLScreen {
public:
    explicit winPrompterOpenGLScreen(PrompterGLPath& path);
};

// The talent window: over the talent screen, mirrored as the settings say,
// never with the strip; its surface paces the frames.
class winPrompterTalentScreen : public clsPrompterGLScreen {
public:
    explicit winPrompterTalentScreen(PrompterGLPath& path);
};
