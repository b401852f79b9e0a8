// Character formatting of a paragraph over ranges that cut runs, over the
// whole paragraph, over items of other kinds; the typing style at a caret
// offset and the attributes from a paragraph style object.

#include "ParagraphFixture.h"
#include "textengine/items/FTCharacterStyle.h"

#include <functional>
#include <string>
#include <vector>

// Builds small paragraphs of known runs, tabs and pictures, formats them, and compares the items
// left behind with a written-out expectation. Positions in a range count from 1 with both ends
// included, and a tab or a picture takes up one position like a letter. A range that ends inside a
// run splits it, so item indexes can shift after a call. Each test builds its paragraphs with
// make(), which also puts them into the fixture's document, so a change can be seen both on the
// paragraph and in the document's dirty state.
class FTParagraphFormatTest : public ParagraphFixture {
protected:
    // An empty list gives a paragraph with no items at all, unlike FTParagraph::create, whose
    // empty paragraph already holds a run to format.
    std::shared_ptr<FTParagraph> make(std::initializer_list<std::shared_ptr<FTObject>> items)
    {
        auto p = paragraphOf(items);
        doc->addParagraph(p);
        return p;
    }
};

TEST_F(FTParagraphFormatTest, RangesThatCutRunsChangeExactlyTheirCharacters)
{
    // "Hello " + tab + "big world" (characters 1..6, 7, 8..16).
    struct Case {
        int32_t start;
        int32_t end;
        // Expected items in the notation of describe(): items parted by |, bold text between
        // asterisks, underlined text between underscores, T for a tab and P for a picture.
        const char* items;
    };
    // Worked example for {5, 10}: 5 and 6 are "o " at the end of the first run, 7 is the tab and
    // 8..10 are "big", so both runs split and five items result.
    const Case cases[] = {
        {2, 4, "H|*ell*|o |T|big world"},        // inside one run
        {1, 6, "*Hello *|T|big world"},          // a whole run
        {0, 3, "*Hel*|lo |T|big world"},         // start 0: from the first character
        {-5, 3, "*Hel*|lo |T|big world"},
        {5, 10, "Hell|*o *|T|*big*| world"},     // over the tab, cutting both runs
        {7, 7, "Hello |T|big world"},            // the tab alone (bold does not reach tabs)
        {12, 99, "Hello |T|big |*world*"},       // end cut to the length
        {16, 16, "Hello |T|big worl|*d*"},
        {0, 0, "Hello |T|big world"},            // nothing: both ends 0
        {17, 20, "Hello |T|big world"},          // past the last character
        {9, 8, "Hello |T|big world"},            // start after end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        // A fresh paragraph for each case, since splits and bold left by one range would change
        // what the next one finds.
        auto p = make({run(U"Hello "), tab(), run(U"big world")});
        p->changeStyle(c.start, c.end, 1, true);
        p->optimizeParagraph();
        EXPECT_EQ(describe(*p), c.items);
        // Splitting must neither lose nor double a character, whichever range was given.
        EXPECT_EQ(p->getText(false), U"Hello \tbig world");
    }
}

TEST_F(FTParagraphFormatTest, ARefusedRangeLeavesTheParagraphClean)
{
    auto p = make({run(U"abc")});
    // Establishes that a new paragraph starts clean; otherwise the dirty flag seen at the end
    // could not be credited to the accepted change.
    ASSERT_FALSE(p->isDirty());
    // Neither range touches the three characters: 0..0 lies before the first and 4..9 after the
    // last.
    p->changeColor(0, 0, Color(0xFF0000));
    p->changeColor(4, 9, Color(0xFF0000));
    EXPECT_FALSE(p->isDirty());
    EXPECT_FALSE(doc->hasDirtyParagraphs());
    // A paragraph still being assembled holds no item to change.
    auto bare = make({});
    bare->changeColor(0, 0, Color(0xFF0000));
    EXPECT_EQ(bare->getItemCount(), 0);
    EXPECT_FALSE(bare->isDirty());
    p->changeColor(1, 1, Color(0xFF0000));
    EXPECT_TRUE(p->isDirty());
    EXPECT_TRUE(doc->hasDirtyParagraphs());
}

TEST_F(FTParagraphFormatTest, RunOnlyChangesPassOverTabsAndPicturesOthersReachEveryItem)
{
    auto pic = picture();
    auto t = tab();
    auto p = make({run(U"ab"), t, pic, run(U"cd")});
    // These pointers stay valid for the checks below because the ranges cover whole runs, so
    // nothing is split.
    auto first = std::static_pointer_cast<FTStyleRun>(p->getItem(0));
    auto last = std::static_pointer_cast<FTStyleRun>(p->getItem(3));

    // 0..99 is narrowed to the six positions present, which makes it a way to say the whole
    // paragraph.
    p->changeColor(0, 99, Color(0x00FF00));
    p->changeFont(0, 99, U"Liberation Serif");
    p->changeSize(0, 99, 30);
    p->changeStyle(0, 99, 1, true);
    EXPECT_EQ(last->textColor, Color(0x00FF00));
    EXPECT_EQ(first->font(), U"Liberation Serif");
    EXPECT_EQ(last->fontSize(), 30);
    EXPECT_TRUE(first->bold);
    EXPECT_EQ(pic->textColor, Color(0x000000));
    EXPECT_EQ(t->textColor, Color(0x000000));

    // Style 3 is underline, and unlike bold (style 1) it reaches the tab and the picture too.
    p->changeStyle(0, 99, 3, true);
    p->changeBackgroundColor(0, 99, Color(0xFFFF00));
    p->changeMark(0, 99, Color(0x00FFFF));
    p->ChangeHyperLink(0, 99, U"https://example.org/", true);
    p->ChangeOpacity(0, 99, 40);
    p->ChangeShadow(0, 99, true, Color(0x333333), 2, 3, 50, 45);
    for (int32_t i = 0; i < p->getItemCount(); ++i) {
        SCOPED_TRACE(i);
        const FTObject& item = *p->getItem(i);
        EXPECT_TRUE(item.underline);
        EXPECT_TRUE(item.useBackgroundColor());
        EXPECT_EQ(item.getBackgroundColor(), Color(0xFFFF00));
        EXPECT_TRUE(item.marked);
        EXPECT_EQ(item.markColor(), Color(0x00FFFF));
        EXPECT_EQ(item.hyperLink(), U"https://example.org/");
        EXPECT_TRUE(item.inNewWindow());
        EXPECT_EQ(item.colorOpacity(), 40);
        EXPECT_TRUE(item.hasShadow());
        EXPECT_EQ(item.shadowAngle(), 45);
    }

    p->removeHyperlinks(0, 99);
    // Without a colour argument, changeMark and changeBackgroundColor take the mark or background
    // away.
    p->changeMark(0, 99);
    p->changeBackgroundColor(0, 99);
    for (int32_t i = 0; i < p->getItemCount(); ++i) {
        const FTObject& item = *p->getItem(i);
        EXPECT_TRUE(item.hyperLink().empty());
        EXPECT_FALSE(item.marked);
        EXPECT_FALSE(item.useBackgroundColor());
    }
}

TEST_F(FTParagraphFormatTest, WholeFormsChangeEveryItemAndMarkTheParagraphOnce)
{
    auto p = make({run(U"ab"), tab(), run(U"cd")});
    ASSERT_FALSE(p->isDirty());
    p->changeStyle(1, true);
    EXPECT_EQ(describe(*p), "*ab*|T|*cd*");
    EXPECT_TRUE(p->isDirty());

    // Called without arguments, the step is one point over all items: 13 after one step up, then
    // 11 after two steps down.
    p->makeFontBigger();
    EXPECT_EQ(std::static_pointer_cast<FTStyleRun>(p->getItem(2))->fontSize(), 13);
    p->makeFontSmaller();
    p->makeFontSmaller();
    EXPECT_EQ(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->fontSize(), 11);
    p->ChangeHyperLinkColor(Color(0x111111), Color(0x222222), Color(0x333333), Color(0x444444), false, true, true,
                            true);
    EXPECT_TRUE(p->getItem(1)->useCustomHyperLinkColor());
    EXPECT_EQ(p->getItem(1)->getHyperLinkColor(0), Color(0x111111));
}

TEST_F(FTParagraphFormatTest, SizesStopAtOneAndAThousandPoints)
{
    auto p = make({run(U"ab")});
    p->changeSize(1000);
    // One more step would give 1001; the size stays at the limit instead. The lower end below
    // works alike, staying at 1 rather than reaching 0.
    p->makeFontBigger(1, 2);
    EXPECT_EQ(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->fontSize(), 1000);
    p->changeSize(1);
    p->makeFontSmaller(1, 2);
    EXPECT_EQ(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->fontSize(), 1);
}

TEST_F(FTParagraphFormatTest, AnEmptyParagraphFormatsItsTypingRun)
{
    auto p = FTParagraph::create(view.get(), 0, 0);
    doc->addParagraph(p);
    // 0..0 is refused when there is text, but here it reaches the empty run, so text typed
    // afterwards comes out bold.
    p->changeStyle(0, 0, 1, true);
    EXPECT_TRUE(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->bold);
    EXPECT_TRUE(p->isDirty());
    p->insertString(0, U"typed");
    EXPECT_EQ(describe(*p), "*typed*");
}

TEST_F(FTParagraphFormatTest, NamedCharacterStylesReachRunsOnly)
{
    auto style = std::make_shared<FTCharacterStyle>(view.get(), Text(U"Loud"));
    style->setBold(true);
    style->setBackgroundColor(Color(0xFF00FF));
    doc->addCharacterStyle(style);
    auto pic = picture();
    auto p = make({run(U"one "), pic, run(U" two")});

    p->updateWithStyle(1, 99, style.get());
    EXPECT_EQ(describe(*p), "*one *|P|* two*");
    EXPECT_FALSE(pic->useBackgroundColor());

    auto q = make({run(U"one two")});
    // Positions 5..7 are "two", so the run splits after the space.
    q->changeCharacterStyle(5, 7, style->getId());
    EXPECT_EQ(describe(*q), "one |*two*");
    // Id 0 takes the named style's bold off again. The two runs now look alike but stay apart, as
    // nothing here calls optimizeParagraph().
    q->changeCharacterStyle(0);
    EXPECT_EQ(describe(*q), "one |two");
}

TEST_F(FTParagraphFormatTest, CopyStyleAtOffsetTakesTheRunLeftOfTheCaret)
{
    auto p = make({run(U"ab"), bold(U"cd"), picture(), underlined(U"ef")});
    struct Case {
        int32_t offset;
        bool bold;
        bool underline;
    };
    // Positions: "ab" 1..2, "cd" 3..4, picture 5, "ef" 6..7. Offset 2 stands between b and c and
    // takes the plain b; offset 3 takes the bold c.
    const Case cases[] = {
        {0, false, false}, {2, false, false}, {3, true, false}, {4, true, false},
        {5, false, false},  // just after the picture: the run stays as it was
        {7, false, true},  {8, false, false}, // past the end: no item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // A new target each time, so that offsets which copy nothing show the plain defaults and
        // not the previous case's style.
        FTStyleRun target(view.get(), true);
        p->copyStyleAtOffset(c.offset, target);
        EXPECT_EQ(target.bold, c.bold);
        EXPECT_EQ(target.underline, c.underline);
    }
    // Reading a style at an offset inside a run must not split it.
    EXPECT_EQ(describe(*p), "ab|*cd*|P|_ef_");
}

TEST_F(FTParagraphFormatTest, UpdateSettingsTakesTheStylesValuesThroughTheSetters)
{
    auto style = std::make_shared<FTParagraphStyle>(view.get(), Text(U"Quote"));
    style->setAfterSpace(0.2);
    style->setBeforeSpace(0.1);
    style->setFirstIndent(0.3);
    // This margin, the line spacing of 0 and the alignment of 9 are out of range; the paragraph
    // ends up with 0, 1 and 1 for them.
    style->setLeftMargin(-1);
    style->setRightMargin(0.5);
    style->setLineSpacing(0);
    style->setAlignment(9);
    auto p = make({run(U"x")});
    p->setBackgroundColor(Color(0x123456));
    p->updateSettings(*style);
    EXPECT_EQ(p->getAfterParagraphSpace(), 0.2);
    EXPECT_EQ(p->getBeforeParagraphSpace(), 0.1);
    EXPECT_EQ(p->getFirstIndent(), 0.3);
    EXPECT_EQ(p->getLeftMargin(), 0);
    EXPECT_EQ(p->getRightMargin(), 0.5);
    EXPECT_EQ(p->getLineSpacing(), 1);
    EXPECT_EQ(p->getAlignment(), 1);
    EXPECT_EQ(p->getBackgroundColor(), Color(0x123456)) << "no background defined: kept";
    // Once the style defines a background, the next update replaces the paragraph's own colour.
    style->setBackgroundColor(Color(0xABCDEF));
    p->updateSettings(*style);
    EXPECT_EQ(p->getBackgroundColor(), Color(0xABCDEF));
}
