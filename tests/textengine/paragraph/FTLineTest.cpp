/*
 * Checks how a line takes in items, gives them positions in its paragraph, measures itself and
 * trims decorations at its ends. Font metrics are fixed, so heights and widths can be compared
 * with exact numbers. Lines are built through lineOf, which passes items one at a time to
 * addObject, and describeLine turns the result into a string wherever the split into items
 * matters. The lines of a test share one owner paragraph and the fixture's view.
 */
#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/paragraph/FTLine.h"
#include "platform/system/Errors.h"
#include "textengine/core/FTUtilities.h"

#include <functional>

namespace {

// An item that counts how often it is measured.
class CountingItem : public FTObject {
public:
    explicit CountingItem(FormattedText* view) : FTObject(view, true) {}
    int32_t getLength() const override { return 2; }
    int widthCalls = 0;

protected:
    double Event_Width(double scale, double x) override
    {
        // The count goes up on every real measurement, so a width answered from the line's cache
        // leaves it unchanged. The result ignores x: the item adds 10 at scale 1 and 20 at scale 2
        // wherever it stands.
        ++widthCalls;
        return 10 * scale;
    }
};

} // namespace

class FTLineTest : public ParagraphFixture {
protected:
    FTLineTest() { FTUtilities::initialize(); }

    // The offset is the paragraph position of the line's first character, counted from 1. Items go
    // through addObject in order, so each gets its position from those before it.
    std::shared_ptr<FTLine> lineOf(std::initializer_list<std::shared_ptr<FTObject>> items, int32_t offset = 1,
                                   double spacing = 1.0)
    {
        auto line = std::make_shared<FTLine>(view.get(), owner, offset, spacing);
        for (const auto& item : items)
            line->addObject(item);
        return line;
    }
    // A bar separates neighbouring items, so "x|y" and "xy" tell two runs from one merged run.
    static std::string describeLine(const FTLine& line)
    {
        std::string s;
        for (int32_t i = 0; i < line.getItemCount(); ++i) {
            if (i)
                s += "|";
            s += describe(*line.getItem(i));
        }
        return s;
    }
    std::shared_ptr<FTStyleRun> sized(const Text& text, int32_t size)
    {
        auto r = run(text);
        r->setFontSize(size);
        return r;
    }

    // Declared before owner, so it is constructed first and destroyed after it. Both exist before
    // the constructor body calls FTUtilities::initialize.
    FixedMetricsScope metrics;
    std::shared_ptr<FTParagraph> owner = std::make_shared<FTParagraph>(view.get(), 0);
};

TEST_F(FTLineTest, APlaceholderStandsUntilTheFirstItemComes)
{
    auto line = lineOf({}, 7, 1.25);
    // The placeholder counts as an item but has no length, so item count alone does not show
    // whether a line has content.
    EXPECT_EQ(line->getItemCount(), 1);
    EXPECT_EQ(line->getLength(), 0);
    EXPECT_EQ(line->getText(), Text());
    EXPECT_TRUE(line->isEmpty(true));
    EXPECT_EQ(line->getLineType(), FTLine::MiddleLine);
    EXPECT_EQ(line->getLineSpacing(), 1.25);

    auto five = run(U"abcde");
    line->addObject(five);
    // The count stays at 1 because the first real item replaces the placeholder. Five characters
    // from offset 7 cover positions 7 to 11, so the tab added next starts at 12.
    EXPECT_EQ(line->getItemCount(), 1);
    EXPECT_EQ(five->getStartPosition(), 7);
    EXPECT_EQ(five->getEndPosition(), 11);
    EXPECT_EQ(five->getParagraph(), owner);
    auto t = tab();
    line->addObject(t);
    EXPECT_EQ(t->getStartPosition(), 12);
    EXPECT_EQ(line->getLength(), 6);

    // A run of one character is no placeholder.
    auto one = lineOf({run(U"x")});
    one->addObject(run(U"y"));
    EXPECT_EQ(describeLine(*one), "x|y");
    // An empty run added first is dropped when the next item comes.
    auto dropped = lineOf({run(U"")});
    dropped->addObject(run(U"y"));
    EXPECT_EQ(describeLine(*dropped), "y");
}

TEST_F(FTLineTest, HeightIsTheTallestItemTimesTheSpacingAndTheExtraLiesBelow)
{
    // Fixed metrics: ascent 0.75 x size, height 1.25 x size.
    auto line = lineOf({sized(U"ab", 8), sized(U"cd", 12)}, 1, 1.5);
    EXPECT_EQ(line->getAscent(1), 9);
    // The taller item has size 12: 1.25 x 12 = 15, times 1.5 gives 22.5. The ascent stays 0.75 x
    // 12 = 9, and the descent is the remaining 13.5.
    EXPECT_EQ(line->getHeight(1), 22.5);
    EXPECT_EQ(line->getDescent(1), 13.5);
    line->setLineSpacing(0.5);
    EXPECT_EQ(line->getHeight(1), 7.5);
    // The height of 7.5 is less than the ascent of 9, so the difference would be -1.5; the descent
    // stops at zero.
    EXPECT_EQ(line->getDescent(1), 0);
    // Another scale is measured anew.
    line->setLineSpacing(1);
    EXPECT_EQ(line->getHeight(2), 30);
    EXPECT_EQ(line->getAscent(2), 18);
    EXPECT_EQ(line->getHeight(1), 15);

    line->setLineType(FTLine::FirstLine, 0.25, 0);
    // The space above is given in inches and scaled like the text: 0.25 x 72 x 2 = 36. It counts
    // only when the first argument is true.
    EXPECT_EQ(line->getLineHeight(true, 2), line->getHeight(2) + 36);
    EXPECT_EQ(line->getLineHeight(false, 2), line->getHeight(2));
    line->setLineType(FTLine::OnlyLine, 0.25, 0.5);
    // An only line carries both spaces: 15 for the text, 0.25 x 72 = 18 above and 0.5 x 72 = 36
    // below.
    EXPECT_EQ(line->getLineHeight(true, 1), 15 + 18 + 36);
}

TEST_F(FTLineTest, WidthIsCachedAtScaleOneOnly)
{
    auto item = std::make_shared<CountingItem>(view.get());
    auto line = lineOf({item, run(U"abcd")});
    EXPECT_EQ(line->getWidth(2), 20 + 48);  // four characters of 12 at scale 2
    line->getWidth(2);
    // Both calls at scale 2 measured the item. Of the two calls at scale 1 below, only the first
    // does, which brings the count to 3.
    EXPECT_EQ(item->widthCalls, 2);
    EXPECT_EQ(line->getWidth(1), 10 + 24);
    line->getWidth(1);
    EXPECT_EQ(item->widthCalls, 3);
}

TEST_F(FTLineTest, PicturesTakeTheDescentOfTheText)
{
    auto text = sized(U"ab", 6);
    auto tall = picture(20, 40);
    auto line = lineOf({text, tall});
    line->computeDecent();
    const double expected = text->getDescent(view->getDisplayScale());
    ASSERT_GT(expected, 0);
    // The picture's height grows by twice the text's descent, and that descent is taken at the
    // view's display scale, not at scale 1.
    EXPECT_EQ(tall->getHeight(1) - 40, 2 * expected);

    auto alone = picture(20, 40);
    auto pictureLine = lineOf({tab(), alone});
    pictureLine->computeDecent();
    EXPECT_EQ(alone->getHeight(1), 40 + 2 * 2.0);  // 5 % of 40 below the baseline
}

TEST_F(FTLineTest, TrimTakesDecorationsOffTheSpacesAtTheEnds)
{
    // The expected string marks underlined text with underscores, so it shows both where a run was
    // split and which piece kept its line.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FTLine>()> build;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"leading spaces of a decorated run", [&] { return lineOf({underlined(U"  Hello")}, 5); }, "  |_Hello_"},
        {"trailing spaces before a picture", [&] { return lineOf({underlined(U"Hello  "), picture()}, 5); },
         "_Hello_|  |P"},
        {"a plain run first is passed", [&] { return lineOf({run(U"Hello"), underlined(U" world")}, 5); },
         "Hello| |_world_"},
        {"a plain run last stops the trailing scan", [&] { return lineOf({underlined(U"ab "), run(U"cd")}, 5); },
         "_ab _|cd"},
        {"a run of spaces only", [&] { return lineOf({underlined(U"   ")}, 5); }, "   "},
        {"tabs at both ends",
         [&] {
             auto first = tab();
             first->underline = true;
             auto last = tab();
             last->underline = true;
             return lineOf({first, underlined(U" x"), last}, 5);
         },
         "T| |_x_|T"},
    };
    for (const auto& c : cases) {
        auto line = c.build();
        const int32_t length = line->getLength();
        // Trimming splits a run where its outer spaces end. With offset 5, "  Hello" becomes
        // spaces at 5 and "Hello" at 7, so length and contiguous positions must survive the split.
        line->trim(1);
        EXPECT_EQ(describeLine(*line), c.after) << c.name;
        EXPECT_EQ(line->getLength(), length) << c.name;
        // Each item starts right after the one before, from the line's offset.
        int32_t expectedStart = line->getParagraphOffset();
        for (int32_t i = 0; i < line->getItemCount(); ++i) {
            EXPECT_EQ(line->getItem(i)->getStartPosition(), expectedStart) << c.name << " item " << i;
            expectedStart += line->getItem(i)->getLength();
        }
    }
    auto tabs = lineOf({tab(), run(U"x")});
    tabs->getItem(0)->underline = true;
    tabs->trim(1);
    // Tabs at the ends lose their decoration as spaces do, but stay whole; the flag is read
    // directly here.
    EXPECT_FALSE(tabs->getItem(0)->hasLines());
}

TEST_F(FTLineTest, TextEmptinessTabsAndPictures)
{
    auto shown = picture();
    auto line = lineOf({run(U"ab"), tab(), shown, run(U"c")});
    // A picture contributes one space to the text and a tab its tab character, so the string keeps
    // a place for each.
    EXPECT_EQ(line->getText(), Text(U"ab\t c"));
    EXPECT_TRUE(line->hasTabs());
    EXPECT_FALSE(line->isEmpty(false));
    EXPECT_TRUE(line->containsPicture(*shown));
    auto sameImage = picture();
    // Pictures are matched by item identity, so another item built the same way is not found.
    EXPECT_FALSE(line->containsPicture(*sameImage));
    auto piece = std::dynamic_pointer_cast<FTStyleRun>(line->getItem(0))->cloneRun();
    EXPECT_TRUE(line->containsPicture(*piece));  // a piece keeps its item's id

    auto spaces = lineOf({run(U"   ")});
    // With false, a line of spaces alone counts as empty; with true, spaces count as content.
    EXPECT_TRUE(spaces->isEmpty(false));
    EXPECT_FALSE(spaces->isEmpty(true));
    EXPECT_FALSE(spaces->hasTabs());
    auto onlyMarker = lineOf({marker()});
    EXPECT_EQ(onlyMarker->getLength(), 0);
    EXPECT_TRUE(onlyMarker->isEmpty(true));
    EXPECT_TRUE(onlyMarker->isEmpty(false));
    // Indexes start at 0, so 1 is already past the single marker.
    EXPECT_THROW(onlyMarker->getItem(1), OutOfBoundsException);
}
