#pragma once
// Draws frames of a prompter without OpenGL: the frame is composed in a
// buffer of the prompter's size and copied to one output, or to two in
// dual-screen mode (the operator's unmirrored with the strip, the talent's
// mirrored without it).
//
// The text is not drawn into every frame. The renderer keeps the bands of
// the text (128 px strips of the document, drawn by the prompter's
// DrawText) in a ring of DisplayRows rows, band r in ring row r mod rows; a
// band is drawn only when its ring row holds another one, so steady
// scrolling draws at most one band a frame. A frame copies the rows of the
// bands it shows, then draws the cue, progress marker, time box,
// cue-adjustment marker and strip over them, and mirrors in place.
//
// The ring is dropped by the prompter's ResetDisplay and by a change of
// size, margin, background colour or cue position.

#include "platform/draw/Color.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

    // Draws the bands that the present position shows and that the ring
    // does not hold yet: the windows call it after a reset, before the
    // frame timer starts again, so the first frames draw no text.
    void PrepareBands();

    // Bands drawn through the prompter's DrawText since construction.
    int64_t BandsDrawn() const { return m_iBandsDrawn; }
    // The buffer as the last frame left it (mirrored, or with the strip
    // when there was no talent output).
    const QImage& Buffer() const { return m_buffer; }

    // Whether the system is in dual-screen mode; mPrompter::DualScreenMode
    // unless replaced.
    std::function<bool()> dualScreenMode;

    static constexpr int32_t kBandHeight = 128;

private:
    void RenderParts(Graphics& g, Graphics* talent);
    struct RingKey {
        int32_t width = -1;
        int32_t rows = -1;
        int32_t left = 0;
        uint32_t background = 0;
        int32_t cue = 0;
        int32_t generation = 0;
        const void* document = nullptr;
        bool operator==(const RingKey&) const = default;
    };

    RingKey CurrentKey() const;
    void EnsureRing();
    void DrawBand(int32_t band);
    void ComposeText(int32_t y);
    void RenderCues(Graphics& g);
    void DrawArrow(Graphics& g, int32_t x, int32_t y);
    void DrawVerticalLineCue(Graphics& g, int32_t x);
    void DrawCueAdjustment(Graphics& g, int32_t y);
    void DrawProgress(Graphics& g, double fraction, int32_t x, int32_t top, int32_t width, int32_t height);
    void MirrorDisplayBuffer();
    void RenderFrame(Graphics& g);
    Graphics& BufferGraphics();
    void FlushBuffer();

    clsPrompter& m_oPrompter;
    QImage m_buffer;
    std::unique_ptr<Graphics> m_bufferGraphics;
    std::vector<QImage> m_ring;
    std::vector<int32_t> m_ringBand;
    RingKey m_ringKey;
    int64_t m_iBandsDrawn = 0;
};
