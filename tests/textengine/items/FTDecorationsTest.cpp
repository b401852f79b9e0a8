/*
 * Checks what text items draw around their characters, namely the selection highlight, the
 * background and the underline, mark, strike-through and link lines. Each test draws into a blank
 * picture and then looks at single pixels or at the box of all marked pixels. The shared fixture
 * puts one run of ten characters into a paragraph under fixed metrics, so expected places can be
 * worked out by hand. The selection is set on the document and takes effect when the run draws its
 * background, which also saves the highlight's dimensions for later reading.
 */
#include "EngineFixture.h"
#include "common/FixedMetrics.h"
#include "platform/draw/Picture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/core/FTUtilities.h"

namespace {

// An item that answers no hook at all.
class SilentItem : public FTObject {
public:
    explicit SilentItem(FormattedText* view) : FTObject(view, true) {}
};

struct Rect {
    int32_t x, y, w, h;
    // Needed by EXPECT_EQ; the comparison goes through all four fields.
    bool operator==(const Rect&) const = default;
};

// Lets a failed expectation print the rectangle in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// The bounding box of the pixels of a picture that are not transparent.
Rect inkBox(const Picture& p)
{
    // The limits start inverted, so the first marked pixel sets all four, and right stays at -1
    // when there is none.
    int32_t left = p.width(), top = p.height(), right = -1, bottom = -1;
    for (int32_t y = 0; y < p.height(); ++y) {
        for (int32_t x = 0; x < p.width(); ++x) {
            // Alpha counts transparency here: 255 is a fully transparent pixel, and everything
            // below it counts as ink.
            if (p.pixel(x, y).alpha != 255) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Without this case an empty 60-pixel-wide picture would give a width of -1 - 60 + 1 = -60.
    if (right < 0)
        return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

class FTDecorationsTest : public EngineFixture {
protected:
    FTDecorationsTest()
    {
        FTUtilities::initialize();
        paragraph = std::make_shared<FTParagraph>(view.get(), 0);
        tenChars = std::make_shared<FTStyleRun>(view.get(), U"abcdefghij", true, -1);
        tenChars->setFontSize(20);  // ten characters of 10 pixels
        paragraph->addObject(tenChars);
    }

    // Draws the run's background and checks that the ink matches the saved dimensions. These must
    // be read after drawBackground, because that call stores them.
    Rect highlight(int32_t x, int32_t rightEdge)
    {
        Picture picture(300, 40);
        tenChars->drawBackground(picture.graphics(), x, 0, 0, rightEdge, 2.0, 30.0, false, 1.0);
        Rect r{};
        tenChars->getSelectionDimensions(r.x, r.y, r.w, r.h);
        EXPECT_EQ(inkBox(picture), r);
        return r;
    }

    // Declared before the paragraph and the run, so the fixed metrics are in force before the
    // constructor body builds them and until both are destroyed.
    FixedMetricsScope metrics;
    std::shared_ptr<FTParagraph> paragraph;
    std::shared_ptr<FTStyleRun> tenChars;
};

TEST_F(FTDecorationsTest, HighlightCoversTheSelectedCharactersWithinTheItem)
{
    struct Case {
        int32_t from, to, rightEdge;
        Rect expected;
    };
    // With the run at x 100 and 10 pixels a character, a selection from 2 to 5 starts at 120 and
    // is 3 x 10 + 1 = 31 wide. From 2 to 10 the extra pixel is cut off at the run's end, and a
    // right edge of 150 leaves 150 - 120 = 30.
    const std::vector<Case> cases = {
        {2, 5, 1000, {120, 2, 31, 30}},   // characters 3 to 5, one pixel more
        {2, 10, 1000, {120, 2, 80, 30}},  // limited to the item's end
        {0, 10, 1000, {100, 2, 100, 30}}, // the whole run
        {2, 10, 150, {120, 2, 30, 30}},   // cut at the right edge
        {0, 9, 1000, {100, 2, 91, 30}},   // all but the last character
        {4, 4, 1000, {0, 0, 0, 0}},       // nothing selected: no highlight, nothing saved
    };
    for (const Case& c : cases) {
        doc->setSelectionRange(0, c.from, 0, c.to);
        // Clears the saved dimensions, so the case with nothing selected cannot pass on values
        // left by the case before it.
        tenChars->saveSelectDimensions(0, 0, 0, 0);
        EXPECT_EQ(highlight(100, c.rightEdge), c.expected) << c.from << ".." << c.to;
    }
}

TEST_F(FTDecorationsTest, HighlightColourAndPrinting)
{
    doc->setSelectionRange(0, 0, 0, 10);
    Picture plain(300, 40);
    tenChars->drawBackground(plain.graphics(), 0, 0, 0, 1000, 0, 30, false, 1.0);
    EXPECT_EQ(plain.pixel(50, 10), Color(0xDADADA));

    tenChars->changeBackgroundColor(Color(0x00FF00));
    Picture shaded(300, 40);
    // A colour used by neither the fill nor the highlight, set to show that drawBackground puts
    // the pen colour back.
    shaded.graphics().setForeColor(Color(0x123456));
    tenChars->drawBackground(shaded.graphics(), 0, 0, 0, 1000, 0, 30, false, 1.0);
    EXPECT_EQ(shaded.pixel(50, 10), Color(0xA8A8A8));
    EXPECT_EQ(shaded.graphics().foreColor(), Color(0x123456));

    // Printing: no highlight, the background measured at the print scale.
    Picture printed(300, 40);
    // Zeroed so that any saving during printing would show. The selection is still set, yet only
    // the background appears, at 100 x 2 = 200 pixels wide.
    tenChars->saveSelectDimensions(0, 0, 0, 0);
    tenChars->drawBackground(printed.graphics(), 10, 0, 0, 1000, 0, 30, true, 2.0);
    EXPECT_EQ(inkBox(printed), (Rect{10, 0, 200, 30}));
    EXPECT_EQ(printed.pixel(50, 10), Color(0x00FF00));
    Rect saved{};
    tenChars->getSelectionDimensions(saved.x, saved.y, saved.w, saved.h);
    EXPECT_EQ(saved, (Rect{0, 0, 0, 0}));
}

TEST_F(FTDecorationsTest, EmptyItemsShowAFivePixelStripAndNoLines)
{
    auto emptyParagraph = std::make_shared<FTParagraph>(view.get(), 1);
    auto empty = std::make_shared<FTStyleRun>(view.get(), true);
    emptyParagraph->addObject(empty);
    empty->changeBackgroundColor(Color(0xFF0000));
    // Every kind of line is switched on, so the blank foreground below is due to the run being
    // empty and not to missing settings.
    empty->underline = true;
    empty->strikeThrough = true;
    empty->changeMark(Color(0x0000FF));
    empty->ChangeHyperLink(U"x", false);

    Picture background(60, 40);
    empty->drawBackground(background.graphics(), 20, 0, 0, 1000, 0, 30, false, 1.0);
    EXPECT_EQ(inkBox(background), (Rect{20, 0, 5, 30}));

    Picture foreground(60, 40);
    empty->drawForeground(foreground.graphics(), 0, 20, 25, 0, 1000, 0, 0, false, 1.0);
    EXPECT_EQ(inkBox(foreground), (Rect{0, 0, 0, 0}));

    // In a selection over several paragraphs an empty paragraph shows a
    // 5-pixel highlight; the background fill is drawn first, the highlight over it.
    empty->changeBackgroundColor();
    // The range runs from paragraph 0 to paragraph 2, so paragraph 1, which holds the empty run,
    // lies wholly inside it.
    doc->setSelectionRange(0, 3, 2, 1);
    EXPECT_TRUE(empty->isSelected());
    Picture selected(60, 40);
    empty->drawBackground(selected.graphics(), 20, 0, 0, 1000, 0, 30, false, 1.0);
    EXPECT_EQ(inkBox(selected), (Rect{20, 0, 5, 30}));
    EXPECT_EQ(selected.pixel(22, 5), Color(0xDADADA));
}

TEST_F(FTDecorationsTest, LinePensAndPlacesWhenPrinting)
{
    // Scale 4: ten characters of 40 pixels' width together 400.
    tenChars->setFontSize(20);
    const double scale = 4.0;
    const int32_t width = static_cast<int32_t>(tenChars->getWidth(scale, 0));
    const int32_t baseline = 100;
    struct Case {
        const char* name;
        // The three drawing methods share this signature, so one loop can call each of them
        // through a member pointer.
        void (FTObject::*draw)(Graphics&, int32_t, int32_t, int32_t, bool, double);
        int32_t pen;
        int32_t top;
    };
    tenChars->underline = true;
    tenChars->strikeThrough = true;
    tenChars->changeMark(Color(0xFF0000));
    // 15 x 4 = 60, a third of which puts the strike-through 20 pixels above the baseline, at row
    // 80.
    const int32_t ascent = static_cast<int32_t>(tenChars->getAscent(scale));  // 15 x 4
    const std::vector<Case> cases = {
        {"underline", &FTObject::drawUnderline, 3, baseline + 8},
        {"mark", &FTObject::drawMark, 8, baseline + 4},
        {"strike-through", &FTObject::drawStrikethrough, 4, baseline - ascent / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture(500, 160);
        Graphics& g = picture.graphics();
        g.setForeColor(Color(0x0000FF));
        (tenChars.get()->*c.draw)(g, width, 10, baseline, true, scale);
        EXPECT_EQ(g.penWidth(), c.pen);
        EXPECT_EQ(g.penHeight(), c.pen);
        EXPECT_EQ(g.foreColor(), Color(0x0000FF));
        EXPECT_EQ(inkBox(picture), (Rect{10, c.top, width + c.pen, c.pen}));
    }
}

TEST_F(FTDecorationsTest, LinesOnScreenSitOnePixelBelowTheBaseline)
{
    tenChars->underline = true;
    tenChars->changeMark(Color(0xFF0000));
    Picture picture(200, 60);
    Graphics& g = picture.graphics();
    g.setForeColor(Color(0x00FF00));
    // Set to 3 beforehand to show that on screen the mark changes only the pen's height.
    g.setPenWidth(3);
    tenChars->drawMark(g, 100, 0, 30, false, 1.0);
    EXPECT_EQ(g.penHeight(), 2);
    EXPECT_EQ(g.penWidth(), 3);  // the mark keeps the pen's width on screen
    EXPECT_EQ(picture.pixel(50, 31), Color(0xFF0000));
    EXPECT_EQ(picture.pixel(50, 32), Color(0xFF0000));
    // The mark left the pen 2 high, so the underline must set its own height: row 41 is drawn and
    // row 42 stays transparent.
    tenChars->drawUnderline(g, 100, 0, 40, false, 1.0);
    EXPECT_EQ(picture.pixel(50, 41), Color(0x00FF00));
    EXPECT_EQ(picture.pixel(50, 42).alpha, 255);
}

TEST_F(FTDecorationsTest, LinkUnderlineFollowsTheNormalStateSwitch)
{
    tenChars->ChangeHyperLink(U"http://a", false);
    view->defaultHyperLinkColor = Color(0x0000FF);
    Picture shown(200, 60);
    tenChars->drawHyperLink(shown.graphics(), 100, 0, 30, false, 1.0);
    EXPECT_EQ(shown.pixel(50, 31), Color(0x0000FF));

    // Transparency lowers the link colour's alpha: 50 % gives 127 (truncated).
    tenChars->ChangeOpacity(50);
    Picture faded(200, 60);
    tenChars->drawHyperLink(faded.graphics(), 100, 0, 30, false, 1.0);
    // Half of 255 is 127.5, cut to 127; the tolerance of 1 allows for rounding when the line is
    // drawn.
    EXPECT_NEAR(faded.pixel(50, 31).alpha, 127, 1);
    tenChars->ChangeOpacity(0);

    // Normal state without underline, other states underlined: nothing drawn,
    // though the run's own underline still is.
    tenChars->ChangeHyperLinkColor(tenChars->hyperLinkColor(), tenChars->hyperLinkColorRollover(),
                                   tenChars->hyperLinkColorVisited(), tenChars->hyperLinkColorDisabled(), false, true,
                                   true, true);
    tenChars->underline = true;
    Picture hidden(200, 60);
    hidden.graphics().setForeColor(Color(0x333333));
    tenChars->drawHyperLink(hidden.graphics(), 100, 0, 30, false, 1.0);
    // Checked before drawUnderline uses the same picture, since that call does leave ink in it.
    EXPECT_EQ(inkBox(hidden), (Rect{0, 0, 0, 0}));
    tenChars->drawUnderline(hidden.graphics(), 100, 0, 30, false, 1.0);
    EXPECT_EQ(hidden.pixel(50, 31), Color(0x333333));
}

TEST_F(FTDecorationsTest, ForegroundRecordsTheDrawingPlaceAfterTheHook)
{
    SilentItem item(view.get());
    // Starting values that differ from the expected ones, so each output has to be written by the
    // call.
    int32_t page = -1, x = 0, y = -1;
    item.getLastDrawnCoordinates(page, x, y);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(x, -11);
    EXPECT_EQ(y, 0);
    Picture picture(20, 20);
    item.drawBackground(picture.graphics(), 1, 2, 0, 20, 0, 10, false, 1.0);
    item.drawForeground(picture.graphics(), 4, 7, 15, 0, 20, 0, 0, false, 1.0);
    item.getLastDrawnCoordinates(page, x, y);
    EXPECT_EQ(page, 4);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(inkBox(picture), (Rect{0, 0, 0, 0}));
}
