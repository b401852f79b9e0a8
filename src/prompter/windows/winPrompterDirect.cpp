/*
 * Sets up the windowed show on a direct path and exposes that path's operator canvas and its
 * renderer.
 */
#include "prompter/windows/winPrompterDirect.h"

#include "prompter/paths/PrompterDirectPath.h"

namespace {
// The cast is unchecked: it holds because the constructor hands the base
// MakePath<PrompterDirectPath>.
PrompterDirectPath& windowedDirectPath(const winPrompterDirect& window)
{
    return static_cast<PrompterDirectPath&>(window.path());
}
} // namespace

winPrompterDirect::winPrompterDirect(QWidget* parent)
    : PrompterWindowedShow(QStringLiteral("winPrompterDirect"), &MakePath<PrompterDirectPath>, QSize(621, 466), parent)
{
}

clsPrompterCanvas* winPrompterDirect::cvPrompter() const
{
    return windowedDirectPath(*this).Canvas(PrompterDrawingPath::Output::Operator);
}

clsPrompterDirectRenderer* winPrompterDirect::Renderer() const { return windowedDirectPath(*this).Renderer(); }
