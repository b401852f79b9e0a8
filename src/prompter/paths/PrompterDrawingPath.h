#pragma once
// What differs between the prompter's two ways of drawing a show: through
// OpenGL surfaces (each with a display context holding the engine's tiles)
// or directly (one renderer composing the frame in pictures that canvases
// show). A show window holds one path and asks it for everything that is
// about drawing; placing, covering screens, following monitor changes,
// focus, keys, the mouse, stacking and dialogs are the show window's and
// the same on both paths.
//
// A path draws up to two outputs of one container's engine: the operator's
// picture (with the control strip) and the talent's (without the strip).
// What a frame shows, and how each output mirrors it, is the engine's
// description of the frame (clsPrompter::DescribeFrame); a path draws it
// and decides nothing of it. Each output's picture is a child widget
// of the window that shows it; a window that goes takes its picture along
// and tells the path first (DropPicture).

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

class QWidget;
class Picture;
class ccScriptPrompter;

class PrompterDrawingPath {
public:
    enum class Output { Operator, Talent };

    virtual ~PrompterDrawingPath();

    // Makes the output's picture in `holder`, replacing an earlier picture of
    // that output whose window went. The operator's picture draws the strip.
    virtual QWidget* MakePicture(Output output, QWidget* holder) = 0;
    // The output's picture, or null while it has none.
    virtual QWidget* Picture(Output output) const = 0;
    // The output's window is about to go: what the path holds for its
    // picture goes first.
    virtual void DropPicture(Output output) = 0;
    // The picture at `shown` in its holder, laid out for a prompter of
    // `prompter` (the engine's size).
    virtual void PlacePicture(Output output, const QRect& shown, const QSize& prompter) = 0;
    // What a picture shows before its first frame: the settings' prompter
    // background.
    virtual void TakeBackground() = 0;

    // Draws one frame of the engine into every output that has a picture
    // (on the direct path one renderer call for both). A frame that fails
    // is reported to the container (FrameFailed); the pictures keep the
    // last whole frame.
    virtual void Render() = 0;
    // What the path caches for drawing is thrown away and made anew.
    virtual void ResetDisplay() = 0;
    // Frames the output's picture has drawn since it was made.
    virtual int64_t FramesRendered(Output output) const = 0;

    // Which output's display paces the frames: the talent's when it is shown
    // on its screen, else the operator's. A path without pacing ignores it.
    virtual void PaceFrames(bool talentShown) = 0;
    // The picture size both screens show, from the operator's and the
    // talent's screen sizes: each output draws the engine on its own
    // (OpenGL) and the operator's picture is cut to its screen, or one frame
    // serves both (direct) and fits both screens.
    virtual QSize PictureSize(const QSize& operatorScreen, const QSize& talentScreen) const = 0;
    // Whether the operator's live picture stands in a window of its own
    // laid over the show window: such a window cannot stay under a dialog,
    // so a dialog is preceded by a still picture (StillPicture) on the show
    // window and the window's close. The direct picture lies in the show
    // window itself and simply keeps its last frame under a dialog.
    virtual bool OperatorPictureInOwnWindow() const = 0;
    // The current frame as a still picture for under a dialog, where the
    // operator's picture has a window of its own; else null (the live
    // picture stays). Also null for an engine without a size.
    virtual std::shared_ptr<::Picture> StillPicture() = 0;

protected:
    explicit PrompterDrawingPath(ccScriptPrompter& container) : m_container(container) {}
    ccScriptPrompter& container() const { return m_container; }

private:
    ccScriptPrompter& m_container;
};
