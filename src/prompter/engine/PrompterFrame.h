#pragma once
// What one frame of the prompter shows, as the engine decides it: the text
// bands at the scroll position, the marks over them (the cue pointer in its
// style, the progress marker, the time box, the cue-adjustment marker), the
// strip, and how each output mirrors the frame. Plain values in the
// frame's own pixels, y down, unmirrored; a drawing path draws exactly this
// and decides nothing of it.
//
// The engine keeps one description and refills it each frame
// (clsPrompter::DescribeFrame), so a frame allocates nothing once the
// lists have their size; the pictures it points to are the engine's and
// live until the next description.

#include <array>
#include <cstdint>
#include <vector>

class Picture;

struct PrompterFrame {
    enum class Output { Operator, Talent };

    // The band pictures: kBandHeight rows of the text each, with one row of
    // the neighbouring bands above and below (kBandRows in all), so that a
    // path showing a fraction of a pixel can blend across the seams.
    static constexpr int32_t kBandHeight = 128;
    static constexpr int32_t kBandRows = kBandHeight + 2;
    // The band that holds document row y (rows above the text, negative,
    // fall in bands below 0).
    static constexpr int32_t BandOf(int32_t y)
    {
        return y >= 0 ? y / kBandHeight : -((-y + kBandHeight - 1) / kBandHeight);
    }

    // One band of the text: document rows number x kBandHeight - 1 to
    // number x kBandHeight + kBandHeight, drawn on the background with the
    // left margin included, the frame's width wide. Its version changes
    // whenever its pixels do.
    struct Band {
        int32_t number = 0;
        int64_t version = 0;
        const Picture* picture = nullptr;
    };

    // A mark over the text, in the cue colour unless it is the time box.
    struct Mark {
        enum class Kind {
            Outline,    // a one-pixel rectangle outline: x, y, width, height
            Line,       // a one-pixel line from (x, y) to (x2, y2), both ends included
            Fill,       // a filled rectangle: x, y, width, height
            Oval,       // a one-pixel oval outline inside x, y, width, height
            Polygon,    // a filled polygon through points[0 .. count - 1]; a fan
                        // from the first point covers it
            TimeBox,    // the time box's picture (timeBox) at x, y, width, height
        };
        Kind kind = Kind::Fill;
        int32_t x = 0, y = 0, width = 0, height = 0;
        int32_t x2 = 0, y2 = 0;
        std::array<float, 12> points{};
        int32_t count = 0;
        // Moves with the text's fraction of a pixel (the shapes that follow
        // the current line), where a path shows that fraction.
        bool followsText = false;
    };

    struct Mirror {
        bool horizontal = false;
        bool vertical = false;
        bool operator==(const Mirror&) const = default;
    };

    int32_t width = 0;
    int32_t height = 0;
    uint32_t background = 0;
    uint32_t cueColor = 0;
    // The scroll position, a fraction of a pixel kept: row r of the text
    // the bands hold (band n starting at row n x kBandHeight) shows at
    // frame row r - position.
    double position = 0;
    // The ring the bands come from holds this many rows: band n stands in
    // ring row n mod ringRows, so two shown bands never share a row.
    int32_t ringRows = 0;
    // The bands from the frame's top edge down, the first
    // floor(floor(position) / kBandHeight), enough to cover the frame at
    // any fraction of a pixel.
    std::vector<Band> bands;
    // Drawn over the text in this order.
    std::vector<Mark> marks;
    // The time box's picture, when a mark shows it, and the seconds it shows.
    const Picture* timeBox = nullptr;
    int32_t timeSeconds = 0;
    // The strip, on the operator's output only, upright over everything;
    // null when none shows. Its version changes whenever its pixels do.
    const Picture* strip = nullptr;
    int32_t stripVersion = 0;
    int32_t stripWidth = 0, stripHeight = 0; // in points, at the top left corner
    // How each output shows the frame (the strip never mirrored).
    Mirror operatorMirror;
    Mirror talentMirror;

    const Mirror& mirror(Output output) const { return output == Output::Operator ? operatorMirror : talentMirror; }
};
