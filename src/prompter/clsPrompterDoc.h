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

private:
    // Places and draws the lines of one slice with the slice's top at y = top.
    void drawLines(FTParagraphProxy& slice, Graphics& g, bool drawBeforeSpace, int32_t left, double top);
};
