#pragma once
// Draws the engine's description of a frame without OpenGL: the frame is
// put together in a buffer of the prompter's size and copied to one
// output, or to two in a two-screen show, each mirrored as the description
// says, the strip only on the operator's, never mirrored. Nothing of what
// the frame shows is decided here.
//
// The text is not drawn into a frame: a frame copies the rows of the bands
// the description lists (the engine's ring), then draws the marks over
// them and mirrors in place.

#include "prompter/engine/PrompterFrame.h"

#include <QImage>
#include <cstdint>
#include <memory>

class Graphics;
class clsPrompter;

class clsPrompterDirectRenderer {
public:
    explicit clsPrompterDirectRenderer(clsPrompter& prompter);
    virtual ~clsPrompterDirectRenderer();
    clsPrompterDirectRenderer(const clsPrompterDirectRenderer&) = delete;
    clsPrompterDirectRenderer& operator=(const clsPrompterDirectRenderer&) = delete;

    // One frame of the prompter's present state into g, and into talent
    // when given. A frame that fails is thrown on with every painter of it
    // closed and g's and talent's drawing state reset.
    virtual void Render(Graphics& g, Graphics* talent);
    // The description drawn into g, and into talent when given.
    void Draw(const PrompterFrame& frame, Graphics& g, Graphics* talent);

    // The buffer as the last frame left it (mirrored, or with the strip
    // when there was no talent output).
    const QImage& Buffer() const { return m_buffer; }

private:
    void DrawParts(const PrompterFrame& frame, Graphics& g, Graphics* talent);
    void ComposeText(const PrompterFrame& frame);
    void DrawMarks(const PrompterFrame& frame, Graphics& b);
    void Mirror(const PrompterFrame::Mirror& mirror);
    void CopyTo(Graphics& g);
    Graphics& BufferGraphics();
    void FlushBuffer();

    clsPrompter& m_oPrompter;
    QImage m_buffer;
    std::unique_ptr<Graphics> m_bufferGraphics;
};
