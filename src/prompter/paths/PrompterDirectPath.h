#pragma once
// The direct drawing path: each output is a canvas, and one renderer call
// per frame draws the engine's description of the frame in the canvases'
// frame pictures (each output mirrored as the description says, the strip
// on the operator's), which the canvases then show. Nothing is cached
// between frames but the frame buffer (the bands are the engine's), so a
// display reset has nothing to throw away, and the timer is paced by its
// own period. One frame serves both screens: it fits both.

#include "prompter/paths/PrompterDrawingPath.h"

#include <QPointer>

#include <array>
#include <memory>

class clsPrompterCanvas;
class clsPrompterDirectRenderer;

class PrompterDirectPath : public PrompterDrawingPath {
public:
    explicit PrompterDirectPath(ccScriptPrompter& container);
    ~PrompterDirectPath() override;

    clsPrompterCanvas* Canvas(Output output) const;
    clsPrompterDirectRenderer* Renderer() const { return m_renderer.get(); }

    QWidget* MakePicture(Output output, QWidget* holder) override;
    QWidget* Picture(Output output) const override;
    void DropPicture(Output) override {}
    void PlacePicture(Output output, const QRect& shown, const QSize& prompter) override;
    void TakeBackground() override;
    void Render() override;
    void ResetDisplay() override {}
    int64_t FramesRendered(Output output) const override;
    void PaceFrames(bool) override {}
    QSize PictureSize(const QSize& operatorScreen, const QSize& talentScreen) const override;
    bool OperatorPictureInOwnWindow() const override { return false; }
    std::shared_ptr<::Picture> StillPicture() override;

private:
    std::unique_ptr<clsPrompterDirectRenderer> m_renderer;
    std::array<QPointer<clsPrompterCanvas>, 2> m_canvases;
};
