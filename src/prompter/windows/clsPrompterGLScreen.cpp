/*
 * Binds an OpenGL screen window to one output of the show's path, operator or talent. The two
 * concrete windows choose the output, geometry and object name; the shared base finds the surface
 * and display context by that output.
 */
#include "prompter/windows/clsPrompterGLScreen.h"

#include "prompter/paths/PrompterGLPath.h"

// The path is kept here by its OpenGL type so the accessors need no cast; it must outlive the
// window.
clsPrompterGLScreen::clsPrompterGLScreen(PrompterGLPath& path, PrompterDrawingPath::Output output, const QSize& size,
                                         const QRect& surface, int keyFieldTop)
    : PrompterScreenWindow(path, output, size, surface, keyFieldTop), m_glPath(path)
{
}

clsPrompterSurface* clsPrompterGLScreen::OpenGLSurface1() const { return m_glPath.Surface(Output()); }

clsDisplayContext* clsPrompterGLScreen::DisplayContext() const { return m_glPath.DisplayContext(Output()); }

winPrompterOpenGLScreen::winPrompterOpenGLScreen(PrompterGLPath& path)
    : clsPrompterGLScreen(path, PrompterDrawingPath::Output::Operator, QSize(621, 400), QRect(77, 136, 128, 128), -31)
{
    setObjectName(QStringLiteral("winPrompterOpenGLScreen"));
}

winPrompterTalentScreen::winPrompterTalentScreen(PrompterGLPath& path)
    : clsPrompterGLScreen(path, PrompterDrawingPath::Output::Talent, QSize(416, 396), QRect(32, 25, 128, 128), -40)
{
    setObjectName(QStringLiteral("winPrompterTalentScreen"));
}
