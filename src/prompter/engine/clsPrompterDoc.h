#pragma once
// The prompter's document: the text engine's document with band drawing.
// A band is a horizontal strip of the laid-out script, given by the scroll
// positions it covers; it is drawn into any graphics with the band's top at
// y = 0. Both render paths draw the script's text only through DrawText.
//
// The document is composed outside page view into one page with one slice
// per paragraph; only page 0 is drawn. A document not composed yet (no page
// 0) draws nothing.

#include "textengine/document/FTDocument.h"

#include <cstdint>

class Graphics;
class FTPage;
class FTParagraphProxy;

class FTParagraph;

class clsPrompterDoc : public FTDocument {
public:
    explicit clsPrompterDoc(FormattedText* view);
    ~clsPrompterDoc() override;

    // Draws every slice of page 0 that meets the scroll positions top to
    // top + height, the band's top at g's y = 0 and the text's left reference
    // at g's x = left. The caller fills the background first.
    virtual void DrawText(Graphics& g, int32_t top, int32_t left, int32_t height);
    // Where DrawText puts the start of the paragraph's line (its first
    // glyph's left edge) for a left reference of 0: margins, first indent
    // and alignment.
    double LineLeft(FTParagraph& paragraph, int32_t lineIndex);

    // The scroll position at which the top of the first slice is drawn: the
    // prompter keeps it equal to its cue position.
    int32_t TextStartOffset = 0;

    // A line of the script where the band drawing places it, in scroll
    // positions (0 at the top of the first slice). Its top is the top the
    // drawing gives it (the first line of a paragraph starts at its slice's
    // top, its space before included); its bottom is the next line's top,
    // and for a paragraph's last line the end of its own height, above the
    // space after.
    struct LinePlace {
        int32_t paragraph = -1; // index in the document; -1: no line
        int32_t line = -1;      // line of that paragraph
        int32_t top = 0;
        int32_t bottom = 0;
        bool found() const { return paragraph >= 0; }
    };
    // The line that stands at the cue at a scroll position: the lowest line
    // whose top lies above the position (rounded as the display rounds it),
    // so that a line whose bottom is at the cue is the line at the cue; at
    // or above the text's top the first line. Computed from the page's
    // slices and the lines' metrics, never from where lines were last drawn.
    LinePlace LineAtPosition(double position);
    // Line `line` of paragraph `paragraph` (the last line for a larger one);
    // none for a paragraph the page does not show.
    LinePlace PlaceOfLine(int32_t paragraph, int32_t line);

private:
    // Walks the lines of slice `index` as drawLines places them: line
    // `line` when it is 0 or more, else the lowest line whose top lies above
    // `position`.
    LinePlace placeInSlice(const FTPage& page, int32_t index, int32_t line, int32_t position);
    // Places and draws the lines of one slice with the slice's top at y = top.
    void drawLines(FTParagraphProxy& slice, Graphics& g, bool drawBeforeSpace, int32_t left, double top);
};
