/*
 * Draws the engine's frames with one renderer into up to two canvases, one for each output.
 * MakePicture creates a canvas, and Render draws into whichever exist, between FrameDrawing and
 * FrameDrawn. The canvases are held through QPointer, which turns null when the widget is
 * destroyed, so a lookup can give null at any time and its result is checked before use.
 */
#include "prompter/paths/PrompterDirectPath.h"

#include "app/settings/mPreferences.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"
#include "prompter/engine/ccScriptPrompter.h"

#include <algorithm>

namespace {
size_t directOutputIndex(PrompterDrawingPath::Output output)
{
    return output == PrompterDrawingPath::Output::Operator ? 0 : 1;
}
} // namespace

PrompterDirectPath::PrompterDirectPath(ccScriptPrompter& container)
    : PrompterDrawingPath(container), m_renderer(std::make_unique<clsPrompterDirectRenderer>(container.oPrompter()))
{
    // Drawing is ready before the binding, which may start the frame timer.
    container.prepareFrame = [&container] { container.oPrompter().PrepareBands(); };
}

PrompterDirectPath::~PrompterDirectPath() = default;

clsPrompterCanvas* PrompterDirectPath::Canvas(Output output) const
{
    return m_canvases[directOutputIndex(output)].data();
}

QWidget* PrompterDirectPath::Picture(Output output) const { return Canvas(output); }

QWidget* PrompterDirectPath::MakePicture(Output output, QWidget* holder)
{
    // The canvas is never deleted here. A second call for the same output just replaces the
    // pointer, so the earlier canvas must already be gone or be released by its holder.
    auto* canvas = new clsPrompterCanvas(holder);
    m_canvases[directOutputIndex(output)] = canvas;
    return canvas;
}

void PrompterDirectPath::PlacePicture(Output output, const QRect& shown, const QSize&)
{
    // The prompter size goes unused because Render passes the engine's own size with each frame.
    if (clsPrompterCanvas* canvas = Canvas(output))
        canvas->setGeometry(shown);
}

void PrompterDirectPath::TakeBackground()
{
    for (clsPrompterCanvas* canvas : m_canvases)
        if (canvas)
            canvas->Background = mPreferences::PrompterBackgroundColor();
}

void PrompterDirectPath::Render()
{
    ccScriptPrompter::FrameDrawing();
    const clsPrompter& engine = container().oPrompter();
    clsPrompterCanvas* output = Canvas(Output::Operator);
    clsPrompterCanvas* talent = Canvas(Output::Talent);
    // With both canvases present a single call serves the two; with one, that canvas is drawn
    // alone. With none nothing is drawn, yet FrameDrawn is still called.
    if (output && talent)
        clsPrompterCanvas::RenderFrames(*m_renderer, *output, *talent, engine.Width, engine.Height);
    else if (output || talent)
        (output ? output : talent)->RenderFrame(*m_renderer, engine.Width, engine.Height);
    container().FrameDrawn();
}

int64_t PrompterDirectPath::FramesRendered(Output output) const
{
    const clsPrompterCanvas* canvas = Canvas(output);
    return canvas ? canvas->FramesRendered() : 0;
}

QSize PrompterDirectPath::PictureSize(const QSize& operatorScreen, const QSize& talentScreen) const
{
    // Width and height are limited separately, so the result may match neither screen: 1920 x 1080
    // and 1600 x 1200 give 1600 x 1080.
    return {std::min(operatorScreen.width(), talentScreen.width()),
            std::min(operatorScreen.height(), talentScreen.height())};
}

std::shared_ptr<::Picture> PrompterDirectPath::StillPicture()
{
    // The operator's canvas stays under a dialog with its last frame.
    return nullptr;
}
