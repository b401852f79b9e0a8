// Band drawing of the prompter document: where each line of each slice is
// drawn for bands at the top, inside and past the end of the text, slice 0
// without its space before, the alignments, and bands that join without a
// line lost or doubled.

#include "PrompterFixture.h"
#include "common/ScriptFonts.h"

#include "platform/draw/Picture.h"
#include "textengine/paragraph/FTLine.h"
#include "platform/text/TextMetrics.h"

#include <QTextLayout>

#include <map>
#include <sstream>
#include <vector>

namespace {

struct BandCase {
    const char* name;
    int32_t top; // scroll position of the band's top
    int32_t left;
    int32_t height;
    std::vector<std::string> lines; // "text@x,y" in drawing order
};

} // namespace

class clsPrompterDocTest : public PrompterFixture {
protected:
    clsPrompterDocTest()
    {
        view->DrawLine = [this](FTParagraphProxy*, FTLine& line, Graphics&, bool, int32_t, int32_t, double x,
                                double y, int32_t, int32_t, int32_t, bool, double) {
            std::ostringstream s;
            s << TextUtil::toUtf8(TextUtil::trim(line.getText())) << "@" << x << "," << y;
            drawn.push_back(s.str());
        };
    }

    // Slice tops (scroll positions from TextStartOffset): 0 for "alphalong",
    // "betalongs" (0.25 in = 18 px of space before slice 0 that is never drawn);
    // 40 for the slice with 18 px before "gamma" (line at 58); 78 centred
    // "mid"; 98 right-aligned "right"; 118 centred "firstword" "secondword"
    // with a 0.5 in (36 px) first indent.
    void buildMixed()
    {
        addParagraph(U"alphalong betalongs", 16, 1, 0.25);
        addParagraph(U"gamma", 16, 1, 0.25);
        addParagraph(U"mid", 16, 2);
        addParagraph(U"right", 16, 3);
            auto indented = addParagraph(U"firstword secondword", 16, 2);
        indented->setFirstIndent(0.5);
        compose();
        doc->TextStartOffset = 200;
    }

    std::vector<std::string> drawBand(int32_t top, int32_t left, int32_t height)
    {
        drawn.clear();
        Picture band(200, std::max(height, 1));
        doc->DrawText(band.graphics(), top, left, height);
        return drawn;
    }

    std::vector<std::string> drawn;
};

TEST_F(clsPrompterDocTest, LinesArePlacedInTheBandByScrollPositionAlignmentAndSpaceBefore)
{
    buildMixed();
    const std::vector<std::string> all = {"alphalong@0,0",  "betalongs@0,20",   "gamma@0,58",  "mid@60,78",
                                          "right@104,98",
                                          // first line (with its space, 80 px): 36 + (144 - 36 - 80) / 2;
                                          // second: (144 - 80) / 2
                                          "firstword@50,118", "secondword@32,138"};
    const BandCase cases[] = {
        {"band top at the first slice", 200, 0, 400, all},
        {"early in the script the text starts lower", 150, 0, 400,
         {"alphalong@0,50", "betalongs@0,70", "gamma@0,108", "mid@60,128", "right@104,148", "firstword@50,168",
          "secondword@32,188"}},
        {"left offset moves every line", 200, 30, 60, {"alphalong@30,0", "betalongs@30,20", "gamma@30,58"}},
        {"a top on a slice boundary starts with the slice before", 240, 0, 20,
         {"alphalong@0,-40", "betalongs@0,-20", "gamma@0,18"}},
        {"inside the text", 290, 0, 30, {"mid@60,-12", "right@104,8", "firstword@50,28", "secondword@32,48"}},
        {"past the end the last slice is still drawn", 5000, 0, 100,
         {"firstword@50,-4682", "secondword@32,-4662"}},
    };
    for (const BandCase& c : cases)
        EXPECT_EQ(drawBand(c.top, c.left, c.height), c.lines) << c.name;

    // The space before a slice is left once: "gamma" has its baseline one
    // ascent below the line's top, and the band's lines never overlap.
    drawBand(200, 0, 400);
    int32_t x = 0;
    int32_t baseline = 0;
    doc->getParagraph(1)->getLine(0)->getDrawnPosition(x, baseline);
    EXPECT_EQ(baseline, 58 + 12);
}

TEST_F(clsPrompterDocTest, ADocumentNotComposedOrEmptyDrawsNothing)
{
    EXPECT_TRUE(drawBand(0, 0, 128).empty()); // no page 0 yet
    addParagraph(U"word");
    compose();
    doc->getPage(0)->clear();
    doc->getPage(0)->computePositions();
    EXPECT_TRUE(drawBand(0, 0, 128).empty());
}

TEST_F(clsPrompterDocTest, TwoAdjacentBandsStackToOneBandOfTwiceTheHeight)
{
    // Real glyphs and their real metrics (a glyph may stand out of the fixed
    // metrics' line box); lines of several sizes, so joins fall inside lines.
    TextMetrics::useFixedMetrics(false);
    for (int i = 0; i < 12; ++i)
        addParagraph(U"Joins keep every line", 14 + (i % 4) * 9, 1 + i % 3, i ? 0.1 : 0);
    compose();
    doc->TextStartOffset = 64;
    for (int32_t top : {0, 37, 64, 301}) {
        Picture tall(144, 256);
        tall.fill(Colors::White);
        doc->DrawText(tall.graphics(), top, 0, 256);
        Picture upper(144, 128);
        upper.fill(Colors::White);
        doc->DrawText(upper.graphics(), top, 0, 128);
        Picture lower(144, 128);
        lower.fill(Colors::White);
        doc->DrawText(lower.graphics(), top + 128, 0, 128);

        Picture stacked(144, 256);
        stacked.fill(Colors::White);
        stacked.graphics().drawPicture(upper, 0, 0);
        stacked.graphics().drawPicture(lower, 0, 128);
        const auto a = stacked.pixels();
        const auto b = tall.pixels();
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << "band top " << top << ": first difference at " << i % 144 << "," << i / 144;
                break;
            }
        // The bands drew text, not just background.
        const auto px = tall.pixels();
        EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; }))
            << "band top " << top;
    }
}

TEST_F(clsPrompterDocTest, TheLineAtAPositionIsTheLineTheBandsDrawThere)
{
    // Real metrics and line spacings that give lines fractional heights: the
    // places must still be the drawn ones, line after line.
    TextMetrics::useFixedMetrics(false);
    struct Case {
        const char* name;
        int32_t size;
        double spacing;
    };
    const Case cases[] = {{"single spacing", 16, 1.0}, {"one and a half", 23, 1.5}, {"large and loose", 37, 1.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_shared<clsPrompterDoc>(view.get());
        view->setDoc(doc);
        doc->setPageSize(2.0, 3.0);
        doc->setMargins(0, 0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            auto p = addParagraph(U"wordnumber wordnumber wordnumber wordnumber wordnumber", c.size);
            p->setLineSpacing(c.spacing);
            p->setAfterSpace(10.0 / 72.0);
        }
        compose();
        doc->TextStartOffset = 0;
        std::map<const FTLine*, double> tops;
        view->DrawLine = [&](FTParagraphProxy*, FTLine& line, Graphics&, bool, int32_t, int32_t, double, double y,
                             int32_t, int32_t, int32_t, bool, double) { tops[&line] = y; };
        const auto height = static_cast<int32_t>(doc->getPage(0)->computePositions());
        Picture band(144, height);
        doc->DrawText(band.graphics(), 0, 0, height);

        std::vector<clsPrompterDoc::LinePlace> places;
        for (int32_t p = 0; p < doc->getParagraphCount(); ++p) {
            auto paragraph = doc->getParagraph(p);
            ASSERT_GT(paragraph->getLineCount(), 3);
            for (int32_t k = 0; k < paragraph->getLineCount(); ++k) {
                const clsPrompterDoc::LinePlace place = doc->PlaceOfLine(p, k);
                ASSERT_EQ(place.paragraph, p);
                ASSERT_EQ(place.line, k);
                ASSERT_TRUE(tops.count(paragraph->getLine(k).get()));
                EXPECT_EQ(place.top, tops[paragraph->getLine(k).get()]) << p << ":" << k;
                EXPECT_GT(place.bottom, place.top);
                places.push_back(place);
            }
        }
        // A line is at the cue from just below its top down to its bottom:
        // the bottom of one line at the cue is that line, a pixel further
        // the next one.
        for (size_t i = 0; i < places.size(); ++i) {
            const clsPrompterDoc::LinePlace& place = places[i];
            for (double position : {place.top + 1.0, place.bottom - 0.4, double(place.bottom)}) {
                const clsPrompterDoc::LinePlace at = doc->LineAtPosition(position);
                EXPECT_EQ(std::make_pair(at.paragraph, at.line), std::make_pair(place.paragraph, place.line))
                    << "position " << position;
            }
            if (i + 1 < places.size() && places[i + 1].paragraph == place.paragraph) {
                EXPECT_EQ(places[i + 1].top, place.bottom) << "a line ends where the next begins";
            }
        }
        const clsPrompterDoc::LinePlace start = doc->LineAtPosition(0);
        EXPECT_EQ(std::make_pair(start.paragraph, start.line), std::make_pair(0, 0)) << "the top: the first line";
        const clsPrompterDoc::LinePlace end = doc->LineAtPosition(height + 500.0);
        EXPECT_EQ(std::make_pair(end.paragraph, end.line), std::make_pair(places.back().paragraph, places.back().line));
        view->DrawLine = nullptr;
    }
}

TEST_F(clsPrompterDocTest, LatinAndChineseLinesAreQtsLines)
{
    // The prompter's lines of Latin words around a run of Han break inside
    // the Han where Qt's QTextLayout breaks it, at the same font and width.
    TextMetrics::useFixedMetrics(false);
    const ScriptFontsScope fonts;
    ASSERT_TRUE(fonts.complete()) << "fonts-noto-core or fonts-droid-fallback is not installed";
    const QStringList families{ScriptFontsScope::hanFamily()};
    Text han;
    for (int i = 0; i < 4; ++i)
        han += U"\u4E2D\u6587\u5B57\u7B26\u6392\u7248\u6D4B\u8BD5\u5185\u5BB9";
    const Text text = U"word word word " + han + U" word word word " + han + U"\u3002 end";
    constexpr int size = 64;
    constexpr double width = 1800;

    doc->setPageSize(width / 72.0, 40.0);
    auto p = addParagraph(text, size);
    std::dynamic_pointer_cast<FTStyleRun>(p->getItem(0))->setFont(TextUtil::fromQString(families.front()));
    compose();
    std::vector<int32_t> shown;
    for (int32_t i = 0; i < p->getLineCount(); ++i)
        shown.push_back(p->getLine(i)->getParagraphOffset() - 1);

    QFont font(families.front());
    font.setPixelSize(size);
    QTextLayout layout(TextUtil::toQString(text), font);
    layout.beginLayout();
    std::vector<int32_t> qt;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        qt.push_back(line.textStart());
    }
    layout.endLayout();
    ASSERT_GT(qt.size(), 2u);
    EXPECT_GT(qt[1], 15) << "Qt's first line holds Han";
    EXPECT_EQ(shown, qt);
}
