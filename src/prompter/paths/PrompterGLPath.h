#pragma once
// The OpenGL drawing path: each output is a prompter surface with a display
// context of its own (the textures of the engine's bands, strip and time
// box), which draws the engine's description of the frame at the
// surface's next paint. The surface that waits for its display paces
// the frame timer; the timer's own firing, at one and a half refresh
// periods, only stands in while no frame is presented. The talent's context
// is made with its surface (it never has the strip); the operator's with
// the first display reset.

#include "prompter/paths/PrompterDrawingPath.h"

#include <QMetaObject>
#include <QPointer>

#include <array>
#include <memory>

class clsDisplayContext;
class clsPrompterSurface;

class PrompterGLPath : public PrompterDrawingPath {
public:
    explicit PrompterGLPath(ccScriptPrompter& container);
    ~PrompterGLPath() override;

    clsPrompterSurface* Surface(Output output) const;
    clsDisplayContext* DisplayContext(Output output) const;

    QWidget* MakePicture(Output output, QWidget* holder) override;
    QWidget* Picture(Output output) const override;
    void DropPicture(Output output) override;
    void PlacePicture(Output output, const QRect& shown, const QSize& prompter) override;
    void TakeBackground() override;
    void Render() override;
    void ResetDisplay() override;
    int64_t FramesRendered(Output output) const override;
    void PaceFrames(bool talentShown) override;
    QSize PictureSize(const QSize& operatorScreen, const QSize& talentScreen) const override;
    bool OperatorPictureInOwnWindow() const override { return true; }
    std::shared_ptr<::Picture> StillPicture() override;

private:
    struct Screen {
        QPointer<clsPrompterSurface> surface;
        std::unique_ptr<clsDisplayContext> context;
        int64_t frames = 0;
        QMetaObject::Connection pacing;
    };
    Screen& screen(Output output) { return m_screens[output == Output::Operator ? 0 : 1]; }
    const Screen& screen(Output output) const { return m_screens[output == Output::Operator ? 0 : 1]; }
    void MakeDisplayContext(Output output);
    void DestroyDisplayContext(Screen& screen);

    std::array<Screen, 2> m_screens;
};
