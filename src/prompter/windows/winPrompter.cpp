/*
 * Sets up the windowed show on an OpenGL path and reaches that path's operator output for the
 * surface, the display context and the frame count.
 */
#include "prompter/windows/winPrompter.h"

#include "prompter/paths/PrompterGLPath.h"

namespace {
// The unchecked downcast relies on the constructor below giving the base MakePath<PrompterGLPath>;
// change both together.
PrompterGLPath& windowedGLPath(const winPrompter& window) { return static_cast<PrompterGLPath&>(window.path()); }
} // namespace

winPrompter::winPrompter(QWidget* parent)
    : PrompterWindowedShow(QStringLiteral("winPrompter"), &MakePath<PrompterGLPath>, QSize(618, 466), parent)
{
}

clsPrompterSurface* winPrompter::OpenGLSurface1() const
{
    return windowedGLPath(*this).Surface(PrompterDrawingPath::Output::Operator);
}

clsDisplayContext* winPrompter::DisplayContext() const
{
    return windowedGLPath(*this).DisplayContext(PrompterDrawingPath::Output::Operator);
}

int64_t winPrompter::FramesRendered() const { return path().FramesRendered(PrompterDrawingPath::Output::Operator); }
