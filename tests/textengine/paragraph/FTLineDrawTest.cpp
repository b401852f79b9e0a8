/*
 * Draws single composed lines onto small white pictures and checks the returned height, the
 * recorded positions and the pixels. Each test builds a paragraph with composed, which adds it to
 * the document and breaks it into lines, then calls FTLine::draw and reads back what the line and
 * its items stored. The DrawLine hook of the view shows the values passed on while drawing.
 * Settings on the view, such as scale, mode, focus and the pilcrow switches, change the result, so
 * they are set before the draw they are meant for.
 */
#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Color.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/core/FTUtilities.h"

#include <QApplication>
#include <QFocusEvent>

// Drawing composed lines with fixed metrics: a 12-point character is 6 pixels
// wide at scale 1, its line 15 high with the baseline 9 below the top.
class FTLineDrawTest : public ParagraphFixture {
protected:
    // The metrics member is constructed before this body runs, so the fixed metrics already hold
    // here. The page is narrow enough that "aaaa bbbb cccc dddd", 19 characters or 114 pixels,
    // needs two lines.
    FTLineDrawTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(3.0);
    }

    std::shared_ptr<FTParagraph> composed(const std::u32string& text)
    {
        auto p = paragraphOf({run(text)});
        doc->addParagraph(p);
        // Marked dirty first, so that composeLines works on the text as it now stands.
        p->makeDirty();
        p->composeLines();
        return p;
    }

    static Picture canvas(int w = 200, int h = 60)
    {
        Picture picture(w, h);
        picture.fill(Color(0xFFFFFF));
        return picture;
    }

    // Whether any pixel of the box differs from white.
    static bool inked(const Picture& picture, int x0, int y0, int x1, int y1)
    {
        // The right and bottom edges are exclusive, so a picture's own width and height can be
        // passed as x1 and y1.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (picture.pixel(x, y) != Color(0xFFFFFF))
                    return true;
        return false;
    }

    // Sends the event straight to the view, so no window has to be active. The assertion inside
    // ends only this helper, not the test that calls it.
    void giveFocus()
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(view.get(), &in);
        ASSERT_TRUE(view->getFocusState());
    }

    FixedMetricsScope metrics;
};

TEST_F(FTLineDrawTest, IndentGoesToLeftAlignedFirstLinesOnly)
{
    auto p = composed(U"aaaa bbbb cccc dddd");
    ASSERT_EQ(p->getLineCount(), 2);
    // The start values match no case, so a hook that is not called shows up in the first one.
    struct Seen {
        double x = -1;
        int32_t indent = -1;
        FTLine* line = nullptr;
    } seen;
    view->DrawLine = [&](FTParagraphProxy*, FTLine& line, Graphics&, bool, int32_t indent, int32_t, double x, double,
                         int32_t, int32_t, int32_t, bool, double) {
        seen = {x, indent, &line};
    };
    struct Case {
        int32_t line, alignment, xPos;
    };
    for (const Case& c : {Case{0, 1, 92}, Case{0, 2, 72}, Case{0, 3, 72}, Case{1, 1, 72}}) {
        Picture picture = canvas();
        const std::shared_ptr<FTLine> line = p->getLine(c.line);
        line->draw(nullptr, picture.graphics(), true, 20, 3, 72, 10, 72, 144, c.alignment, false, 1.0, false, false);
        EXPECT_EQ(seen.x, 72) << c.line << "/" << c.alignment;
        EXPECT_EQ(seen.indent, 20);
        EXPECT_EQ(seen.line, line.get());
        int32_t x = 0, y = 0, page = 0;
        line->getDrawnPosition(x, y);
        EXPECT_EQ(x, c.xPos) << c.line << "/" << c.alignment;
        EXPECT_EQ(y, 19);
        line->getItem(0)->getLastDrawnCoordinates(page, x, y);
        EXPECT_EQ(page, 3);
        EXPECT_EQ(x, c.xPos);
        EXPECT_EQ(y, 19);
    }
}

TEST_F(FTLineDrawTest, SpaceBeforeMovesTheBaselineAndCountsInTheHeight)
{
    view->setScale(2.0);
    auto p = composed(U"abc");
    // The spaces are in inches: 0.25 * 72 * 2 = 36 pixels before and 0.125 * 72 * 2 = 18 after.
    // The paragraph is composed again once they are set.
    p->setBeforeSpace(0.25);
    p->setAfterSpace(0.125);
    p->makeDirty();
    p->composeLines();
    const std::shared_ptr<FTLine> line = p->getLine(0);
    Picture picture = canvas(300, 150);
    // Ascent 18 and height 30 at scale 2; 36 before, 18 after.
    EXPECT_EQ(line->draw(nullptr, picture.graphics(), true, 0, 0, 0, 0, 0, 300, 1, false, 1.0, false, false),
              30 + 36 + 18);
    int32_t x = 0, y = 0;
    line->getDrawnPosition(x, y);
    EXPECT_EQ(y, 36 + 18);
    // With the third argument false the space before is left out of both the height and the
    // baseline, while the space after still counts.
    EXPECT_EQ(line->draw(nullptr, picture.graphics(), false, 0, 0, 0, 0, 0, 300, 1, false, 1.0, false, false),
              30 + 18);
    line->getDrawnPosition(x, y);
    EXPECT_EQ(y, 18);
    // Printing measures at the given scale.
    EXPECT_EQ(line->draw(nullptr, picture.graphics(), false, 0, 0, 0, 0, 0, 300, 1, true, 1.0, false, false),
              15 + 9);
}

TEST_F(FTLineDrawTest, TopIsInDocumentCoordinatesOutsidePageView)
{
    // The line is drawn at y 20 in both modes, so its baseline stays at 29 on the surface. Only
    // the stored top and bottom change: in mode 1 the display position is added as a positive
    // amount, 20 + 300 = 320.
    auto p = composed(U"abc");
    const std::shared_ptr<FTLine> line = p->getLine(0);
    Picture picture = canvas();
    view->yDisplayPosition = -300;
    for (int mode : {0, 1}) {
        view->Mode = mode;
        const int32_t h = line->draw(nullptr, picture.graphics(), false, 0, 0, 5, 20, 0, 200, 1, false, 1.0, false,
                                     false);
        const int32_t top = mode == 0 ? 20 : 320;
        EXPECT_EQ(line->getTop(), top) << mode;
        EXPECT_EQ(line->getBottom(), top + h) << mode;
        int32_t x = 0, y = 0;
        line->getDrawnPosition(x, y);
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 29);
    }
}

TEST_F(FTLineDrawTest, SelectionHighlightLiesUnderTheSelectedCharacters)
{
    auto p = composed(U"abcdef");
    // Offsets 1 to 3 cover characters 2 and 3. With the line at x 10 and 6 pixels a character, the
    // highlight runs from 16 up to 28, so columns 12 and 31 lie in the unselected "a" and "d".
    doc->setSelectionRange(0, 1, 0, 3);  // "bc"
    const std::shared_ptr<FTLine> line = p->getLine(0);
    {
        Picture picture = canvas();
        line->draw(nullptr, picture.graphics(), false, 0, 0, 10, 0, 0, 200, 1, false, 1.0, true, false);
        // Row 13 lies below the letters: only backgrounds show there.
        EXPECT_EQ(picture.pixel(12, 13), Color(0xFFFFFF));
        EXPECT_EQ(picture.pixel(17, 13), Color(0xDADADA));
        EXPECT_EQ(picture.pixel(27, 13), Color(0xDADADA));
        EXPECT_EQ(picture.pixel(31, 13), Color(0xFFFFFF));
    }
    // Without focus the highlight was grey; with it the system's highlight colour is used.
    giveFocus();
    Picture picture = canvas();
    line->draw(nullptr, picture.graphics(), false, 0, 0, 10, 0, 0, 200, 1, false, 1.0, true, false);
    EXPECT_EQ(picture.pixel(20, 13), Color::systemHighlight());
    // Printing shows no selection.
    Picture printed = canvas();
    line->draw(nullptr, printed.graphics(), false, 0, 0, 10, 0, 0, 200, 1, true, 1.0, true, false);
    EXPECT_EQ(printed.pixel(20, 13), Color(0xFFFFFF));
}

TEST_F(FTLineDrawTest, ParagraphMark)
{
    auto p = composed(U"abcdef");
    const std::shared_ptr<FTLine> line = p->getLine(0);
    // The mark stands behind the last item: x 10 + 36.
    auto drawMark = [&](bool printing, bool endOfDocument, bool selected) {
        Picture picture = canvas();
        line->draw(nullptr, picture.graphics(), false, 0, 0, 10, 0, 0, 200, 1, printing, 1.0, endOfDocument,
                   selected);
        return picture;
    };
    struct Case {
        const char* name;
        bool pilcrows, invisibles, printing, endOfDocument, selected;
        bool glyph, highlight;
    };
    // The highlight needs a selected mark. The glyph needs pilcrows on together with either
    // invisibles or a selected mark. Printing and the end of the document suppress both, whatever
    // the other flags say.
    const Case cases[] = {
        {"shown", true, true, false, false, false, true, false},
        {"pilcrows without invisibles", true, false, false, false, false, false, false},
        {"selected, pilcrows off", false, false, false, false, true, false, true},
        {"selected, pilcrows on", true, false, false, false, true, true, true},
        {"printing", true, true, true, false, true, false, false},
        {"last paragraph", true, true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        view->ShowPilcrows = c.pilcrows;
        view->ShowInvisibles = c.invisibles;
        Picture picture = drawMark(c.printing, c.endOfDocument, c.selected);
        // The highlight: from the pen, the glyph's width + 1 wide, the line's height tall.
        EXPECT_EQ(picture.pixel(46, 14) == Color(0xDADADA), c.highlight) << c.name;
        // Columns 46 to 51 are grey and 52 is not, which makes six pixels. Row 14 is the last of
        // the line's 15 rows, so row 15 must stay white.
        EXPECT_EQ(picture.pixel(51, 14) == Color(0xDADADA), c.highlight) << c.name;
        EXPECT_NE(picture.pixel(52, 14), Color(0xDADADA)) << c.name;
        EXPECT_EQ(picture.pixel(48, 15), Color(0xFFFFFF)) << c.name;
        bool blue = false;
        for (int y = 0; y < 15; ++y)
            for (int x = 46; x < 56; ++x) {
                const Color px = picture.pixel(x, y);
                // White and the grey highlight have equal red and blue, so only the glyph's own
                // colour can pass this test.
                blue = blue || (px.blue() > px.red() + 60);
            }
        EXPECT_EQ(blue, c.glyph) << c.name;
        EXPECT_FALSE(inked(picture, 60, 0, 200, 60)) << c.name;
    }

    // A first line has no mark.
    view->ShowPilcrows = true;
    view->ShowInvisibles = true;
    auto two = composed(U"aaaa bbbb cccc dddd");
    Picture picture = canvas();
    // Drawn as selected, which would highlight the mark on a last line. The first line holds "aaaa
    // bbbb " and ends at 10 + 60 = 70, so a mark would show from there on.
    two->getLine(0)->draw(nullptr, picture.graphics(), false, 0, 0, 10, 0, 0, 200, 1, false, 1.0, false, true);
    EXPECT_FALSE(inked(picture, 70, 0, 200, 60));
}

TEST_F(FTLineDrawTest, MarkOfAnOnlyLineStandsBelowTheSpaceBefore)
{
    view->ShowPilcrows = true;
    view->ShowInvisibles = true;
    auto p = composed(U"ab");
    p->setBeforeSpace(0.25);
    p->makeDirty();
    p->composeLines();
    // The space before is 0.25 * 72 = 18 pixels and "ab" ends at x 12. From x 14 on only the mark
    // can leave ink, and it has to appear beside the text and not at the top of the space.
    Picture picture = canvas();
    const int32_t h = p->getLine(0)->draw(nullptr, picture.graphics(), true, 0, 0, 0, 0, 0, 200, 1, false, 1.0,
                                          false, false);
    EXPECT_EQ(h, 18 + 15);
    EXPECT_FALSE(inked(picture, 14, 0, 30, 16));
    EXPECT_TRUE(inked(picture, 14, 16, 30, 33));
}

TEST_F(FTLineDrawTest, ALineOutOfSightIsPlacedButNotDrawn)
{
    auto p = composed(U"aaaa bbbb");
    const std::shared_ptr<FTLine> line = p->getLine(0);
    int32_t events = 0;
    view->DrawLine = [&](FTParagraphProxy*, FTLine&, Graphics&, bool, int32_t, int32_t, double, double, int32_t,
                         int32_t, int32_t, bool, double) { ++events; };
    Picture seen = canvas(200, 60);
    // This visible draw gives the height to compare with and proves that the text leaves ink, so a
    // blank picture below means the drawing was skipped.
    const int32_t height = line->draw(nullptr, seen.graphics(), false, 0, 2, 10, 20, 0, 200, 1, false, 1.0, false, false);
    ASSERT_TRUE(inked(seen, 0, 20, 200, 20 + height));
    // Above and below a 60-pixel surface, and partly on it at each edge.
    struct Case {
        double y;
        bool drawn;
    };
    // The line is 15 pixels high. At -15 its bottom edge just touches the top of the surface and
    // at 60 its top touches the end, so neither has a row on it. At -5 and 55 some rows remain,
    // and the line must be drawn.
    for (const Case& c : {Case{-15, false}, Case{60, false}, Case{200, false}, Case{-5, true}, Case{55, true}}) {
        Picture picture = canvas(200, 60);
        events = 0;
        const int32_t h = line->draw(nullptr, picture.graphics(), false, 0, 2, 10, c.y, 0, 200, 1, false, 1.0, false,
                                     false);
        EXPECT_EQ(h, height) << c.y;
        // The hook runs once even for a line out of sight, so whoever listens to it still learns
        // of the line.
        EXPECT_EQ(events, 1) << c.y;
        EXPECT_EQ(line->getTop(), static_cast<int32_t>(c.y) + std::abs(view->yDisplayPosition)) << c.y;
        EXPECT_EQ(line->getBottom() - line->getTop(), height) << c.y;
        int32_t x = 0, y = 0, page = 0;
        line->getDrawnPosition(x, y);
        EXPECT_EQ(y, static_cast<int32_t>(c.y) + 9) << c.y;
        // The item's page and baseline are stored too, even when none of its pixels are painted.
        line->getItem(0)->getLastDrawnCoordinates(page, x, y);
        EXPECT_EQ(page, 2) << c.y;
        EXPECT_EQ(y, static_cast<int32_t>(c.y) + 9) << c.y;
        EXPECT_EQ(inked(picture, 0, 0, 200, 60), c.drawn) << c.y;
    }
}
