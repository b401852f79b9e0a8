#include "EngineFixture.h"
#include "common/FixedMetrics.h"
#include "platform/draw/Picture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTStyleRunMetrics.h"

#include <QRect>
#include <map>

namespace {

// A run whose character widths are given, to put line breaks where the
// fixed metrics (all characters alike) cannot.
class WidthRun : public FTStyleRun {
public:
    WidthRun(FormattedText* view, const Text& text, std::vector<double> widths)
        : FTStyleRun(view, text, true, -1), m_widths(std::move(widths))
    {
    }
    int probes = 0;

protected:
    double Event_PartialWidth(int32_t start, int32_t end, double scale, double x) override
    {
        ++probes;
        double w = 0;
        for (int32_t i = start; i <= end && i <= static_cast<int32_t>(m_widths.size()); ++i)
            w += m_widths[static_cast<size_t>(i - 1)];
        return w;
    }

private:
    std::vector<double> m_widths;
};

} // namespace

class FTStyleRunMeasureTest : public EngineFixture {
protected:
    FTStyleRunMeasureTest() { FTUtilities::initialize(); }

    std::shared_ptr<FTStyleRun> run(const Text& text, int32_t size)
    {
        auto r = std::make_shared<FTStyleRun>(view.get(), text, true, -1);
        r->setFont(U"Liberation Sans");
        r->setFontSize(size);
        return r;
    }

    FixedMetricsScope metrics;
};

TEST_F(FTStyleRunMeasureTest, WidthAscentAndHeightAtScalesOneAndTwo)
{
    auto r = run(U"abcd", 12);
    EXPECT_DOUBLE_EQ(r->getWidth(1.0, 0), 24.0);
    EXPECT_DOUBLE_EQ(r->getAscent(1.0), 9.0);
    EXPECT_DOUBLE_EQ(r->getHeight(1.0), 15.0);
    EXPECT_DOUBLE_EQ(r->getDescent(1.0), 6.0);
    EXPECT_DOUBLE_EQ(r->getWidth(2, 3, 1.0, 0), 12.0);

    EXPECT_DOUBLE_EQ(r->getWidth(2.0, 0), 48.0);
    EXPECT_DOUBLE_EQ(r->getAscent(2.0), 18.0);
    EXPECT_DOUBLE_EQ(r->getHeight(2.0), 30.0);
    EXPECT_DOUBLE_EQ(r->getWidth(2, 3, 2.0, 0), 24.0);

    // Widths use the scaled size rounded to a whole size, and are floored;
    // ascent and height scale the unscaled metrics.
    auto odd = run(U"abc", 11);
    EXPECT_DOUBLE_EQ(odd->getWidth(1.5, 0), 25.0);   // size 17: 3 x 8.5 = 25.5
    EXPECT_DOUBLE_EQ(odd->getAscent(1.5), 12.0);     // 8 x 1.5
    EXPECT_DOUBLE_EQ(odd->getHeight(1.5), 21.0);     // 14 x 1.5
    EXPECT_EQ(FTUtilities::getStringAscent(*odd, 1.7), 13);  // 8 x 1.7 = 13.6, truncated
    EXPECT_DOUBLE_EQ(FTUtilities::getStringHeight(*odd, 1.7), 14 * 1.7);
    EXPECT_DOUBLE_EQ(FTUtilities::getStringWidth(*odd, 1, 2, 1.0), 11.0);

    auto empty = run(U"", 12);
    EXPECT_DOUBLE_EQ(empty->getWidth(1.0, 0), 0.0);
}

TEST_F(FTStyleRunMeasureTest, WidthsFollowTheScale)
{
    auto r = run(U"abcd", 12);
    EXPECT_DOUBLE_EQ(r->getWidth(1.0, 0), 24.0);
    // No ascent or height was asked at scale 2 first: the width still follows the scale.
    EXPECT_DOUBLE_EQ(r->getWidth(2.0, 0), 48.0);
    EXPECT_DOUBLE_EQ(r->getWidth(1.0, 0), 24.0);
    EXPECT_DOUBLE_EQ(r->getAscent(2.0), 18.0);
    EXPECT_DOUBLE_EQ(r->getWidth(2.0, 0), 48.0);
}

TEST_F(FTStyleRunMeasureTest, CachesFollowFormatChangesAndTheMetricsInForce)
{
    auto m = run(Text(200, U'm'), 12);
    EXPECT_DOUBLE_EQ(m->getHeight(1.0), 15.0);
    m->setFontSize(20);  // the size setter empties the caches
    EXPECT_DOUBLE_EQ(m->getHeight(1.0), 25.0);
    for (int32_t end = 1; end <= 200; ++end)
        EXPECT_DOUBLE_EQ(m->getWidth(1, end, 1.0, 0), end * 10.0);
    {
        // Measured with the desktop's fonts an "m" is wider than the fixed
        // half size: the shaping kept belongs to the metrics it was made by.
        TextMetrics::useFixedMetrics(false);
        const double real = m->getWidth(2, 30, 1.0, 0);
        EXPECT_GT(real, 290.0);
        TextMetrics::useFixedMetrics(true);
        EXPECT_DOUBLE_EQ(m->getWidth(2, 30, 1.0, 0), 290.0);
    }
}

// A size or a scale laid out before is not shaped again: the run keeps the
// shaping of the last two it was measured at, and one of characters it no
// longer holds goes.
TEST_F(FTStyleRunMeasureTest, ASizeLaidOutBeforeKeepsItsShaping)
{
    auto r = run(U"words of a run", 64);
    const auto at64 = r->shapedAt(1.0).text;
    r->setFontSize(72);
    const auto at72 = r->shapedAt(1.0).text;
    EXPECT_NE(at72, at64);
    r->setFontSize(64);
    EXPECT_EQ(r->shapedAt(1.0).text, at64);
    const auto atScale2 = r->shapedAt(2.0).text;
    EXPECT_EQ(r->shapedAt(1.0).text, at64);
    EXPECT_EQ(r->shapedAt(2.0).text, atScale2);
    EXPECT_DOUBLE_EQ(r->getWidth(1.0, 0), 14 * 32.0);
    r->setText(U"other words", -1);
    EXPECT_NE(r->shapedAt(1.0).text, at64);
    EXPECT_DOUBLE_EQ(r->getWidth(1.0, 0), 11 * 32.0);
}

TEST_F(FTStyleRunMeasureTest, SeekEndPositionOnKnownText)
{
    auto r = run(U"hello world", 20);  // every character 10 wide
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {55, 6},   // estimate 6 too wide, back to 5, the space behind it is taken
        {75, 7},   //
        {60, 6},   // exact fit of the estimate
        {5, 1},    // nothing fits, the first character is taken
        {0, 1},    //
        {-3, 1},   //
        {109, 10}, // forward scan
        {110, 11}, // the whole run fits exactly
        {500, 11}, // more room than text: never past the run
    };
    for (const auto& [room, expected] : cases)
        EXPECT_EQ(r->seekEndPosition(1, room), expected) << "room " << room;
    EXPECT_EQ(r->seekEndPosition(7, 25), 8);
    EXPECT_EQ(r->seekEndPosition(7, 1000), 11);
}

TEST_F(FTStyleRunMeasureTest, SeekEndPositionTakesThePrefixesAtMostAsWideAsTheRoom)
{
    // Size 11: every character 5.5 wide, so that floored widths hide half a pixel.
    auto r = run(U"aaaa bbbbbbb", 11);
    const std::vector<std::pair<double, int32_t>> cases = {
        {22, 5},    // "aaaa" is exactly 22 wide, and the space behind it stays
        {38, 6},    // "aaaa b" is 33; "aaaa bb" is 38.5, floored 38, and does not fit
        {38.5, 7},  // a room that is not whole takes it
        {38.49, 6}, //
        {65.99, 11},
        {66, 12},
    };
    for (const auto& [room, expected] : cases)
        EXPECT_EQ(r->fitEndPosition(1, room), expected) << "room " << room;
    EXPECT_EQ(r->seekEndPosition(1, 38), 6);
    EXPECT_EQ(r->seekEndPosition(6, 11), 7);  // "bb" from 6 is 11 wide
    EXPECT_DOUBLE_EQ(r->exactWidth(1, 7), 38.5);
    EXPECT_DOUBLE_EQ(r->getWidth(1, 7, 1.0, 0), 38.0);
    // A run behind others on a line need not give it a character that does
    // not fit, only its spaces.
    EXPECT_EQ(r->fitEndPosition(1, 5, false), 0);
    EXPECT_EQ(r->fitEndPosition(1, 5), 1);
    EXPECT_EQ(r->fitEndPosition(5, 0, false), 5);
    EXPECT_EQ(r->fitEndPosition(6, 0, false), 5);

    // Zero-width text never divides by zero and fits whole.
    WidthRun zero(view.get(), U"abc", {0, 0, 0});
    EXPECT_EQ(zero.seekEndPosition(1, 10), 3);
    auto empty = run(U"", 12);
    EXPECT_EQ(empty->seekEndPosition(1, 10), 0);
}

TEST_F(FTStyleRunMeasureTest, SuperscriptAndSubscriptShiftTheBaseline)
{
    // Size 16: ascent 12, descent 8; size 8: ascent 6, descent 4.
    struct Case {
        int32_t size;
        int code;
        int32_t y;
    };
    for (const Case& c : {Case{16, 5, 96}, Case{8, 6, 102}, Case{16, 6, 105}, Case{16, 0, 100}}) {
        auto r = run(U"    ", c.size);
        r->underline = true;
        if (c.code != 0)
            r->changeStyle(c.code, true);
        Picture picture(120, 140);
        r->drawForeground(picture.graphics(), 3, 10, 100, 0, 120, 0, 0, false, 1.0);
        // The underline lies one pixel below the baseline the text was drawn at.
        int32_t found = -1;
        for (int32_t row = 0; row < 140 && found < 0; ++row) {
            if (picture.pixel(12, row).alpha == 0)
                found = row;
        }
        EXPECT_EQ(found, c.y + 1) << "size " << c.size << " code " << c.code;
        int32_t page = 0, x = 0, y = 0;
        r->getLastDrawnCoordinates(page, x, y);
        EXPECT_EQ(page, 3);
        EXPECT_EQ(x, 10);
        EXPECT_EQ(y, 100);
    }
}

TEST_F(FTStyleRunMeasureTest, TransparencyChangesOnlyTheAlphaOfTheTextColour)
{
    auto r = run(U"    ", 20);
    r->ChangeHyperLink(U"http://a", false);
    // No link underline: the run's own underline shows the text's colour.
    r->ChangeHyperLinkColor(r->hyperLinkColor(), r->hyperLinkColorRollover(), r->hyperLinkColorVisited(),
                            r->hyperLinkColorDisabled(), false, true, true, true);
    r->underline = true;
    r->ChangeOpacity(40);
    view->defaultHyperLinkColor = Color(0x00FF00);
    Picture picture(80, 40);
    r->drawForeground(picture.graphics(), 0, 0, 20, 0, 80, 0, 0, false, 1.0);
    // The underline takes the text's colour: the link colour with alpha round(0.4 x 255) = 102.
    const Color line = picture.pixel(30, 21);
    EXPECT_NEAR(line.green(), 255, 2);
    EXPECT_EQ(line.red(), 0);
    EXPECT_NEAR(line.alpha, 102, 1);
}

TEST_F(FTStyleRunMeasureTest, MisspellingMarkOnScreenOnlyAndNotForAnEmptyRun)
{
    auto r = run(U"   ", 20);
    r->changeMisspelledWord(true);
    Picture screen(60, 40);
    r->drawForeground(screen.graphics(), 0, 0, 20, 0, 60, 0, 0, false, 1.0);
    EXPECT_EQ(screen.pixel(15, 21), Color(0xFF7F7F));
    EXPECT_EQ(screen.pixel(15, 22), Color(0xFF7F7F));

    Picture print(60, 40);
    r->drawForeground(print.graphics(), 0, 0, 20, 0, 60, 0, 0, true, 1.0);
    EXPECT_NE(print.pixel(15, 21), Color(0xFF7F7F));
    EXPECT_NE(print.pixel(15, 22), Color(0xFF7F7F));
}

TEST_F(FTStyleRunMeasureTest, ShadowIsDrawnOnlyForARunWithWidth)
{
    auto r = run(U"", 20);
    r->ChangeShadow(true, Color(0x0000FF), 0, 0, 100, 0);
    Picture picture(60, 40);
    r->drawForeground(picture.graphics(), 0, 5, 30, 0, 60, 0, 0, false, 1.0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(picture.pixel(x, y).alpha, 255) << x << "," << y;
}

TEST_F(FTStyleRunMeasureTest, ShadowFallsAtItsOffsetAndFadesWithTheText)
{
    // The shadow of an unblurred run lies 'offset' pixels to the right of the
    // text, its top at the baseline less the ascent; transparency of the text
    // lowers the shadow's opacity in proportion.
    auto shadowInk = [&](double colorOpacity, int& maxOpacity) {
        auto r = run(U"MM", 20);
        r->ChangeShadow(true, Color(0x0000FF), 60, 0, 80, 0);
        r->ChangeOpacity(colorOpacity);
        Picture picture(200, 80);
        r->drawForeground(picture.graphics(), 0, 0, 40, 0, 200, 0, 0, false, 1.0);
        QRect box;
        maxOpacity = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 50; x < 200; ++x) {
                const Color c = picture.pixel(x, y);
                if (c.alpha == 255)
                    continue;
                box = box.united(QRect(x, y, 1, 1));
                EXPECT_EQ(c.blue(), 255);
                maxOpacity = std::max(maxOpacity, 255 - c.alpha);
            }
        }
        return box;
    };
    int opaque = 0;
    const QRect box = shadowInk(0, opaque);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), 60);
    EXPECT_LT(box.right(), 80);   // the shadow picture is as wide as the run (2 x 10)
    EXPECT_GE(box.top(), 25);     // baseline 40 less the ascent 15
    EXPECT_LT(box.bottom(), 50);  // and as high as the run (25)
    EXPECT_LE(opaque, 205);       // 80 % of 255, rounded, at most

    int faded = 0;
    EXPECT_FALSE(shadowInk(50, faded).isEmpty());
    EXPECT_LE(faded, 103);  // 40 %
    EXPECT_GT(faded, 0);
    EXPECT_LT(faded, opaque);

    int invisible = 0;
    EXPECT_TRUE(shadowInk(100, invisible).isEmpty());
}
