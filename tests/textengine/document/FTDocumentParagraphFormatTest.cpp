// Attributes of whole paragraphs on the selected paragraphs or the caret's:
// which paragraphs change, what is stored, what is marked for composition
// and whether the selection is selected again.

#include "FormattingFixture.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

#include <functional>
#include <string>

namespace {

// Checks how changes to alignment, spacing, background colour and style spread over whole
// paragraphs. The fixture loads and composes seven one-word paragraphs, so a test starts with no
// paragraph marked for composition. A test then places the caret or a selection, calls one of the
// document's setters, and reads the result back. Three helpers flatten the document into short
// strings, one character per paragraph for alignment and marks, so a single comparison also shows
// that the neighbours were left alone.
class FTDocumentParagraphFormatTest : public FormattingFixture {
protected:
    // Seven paragraphs of one word each, all left-aligned at single spacing.
    FTDocumentParagraphFormatTest()
    {
        std::string xml;
        for (const char* word : {"zero", "one", "two", "three", "four", "five", "six"})
            xml += para(plain(word));
        load(xml);
        doc->compose();
    }
    // Per paragraph: the alignment, or the spacing, as a string "1111111".
    std::string alignments()
    {
        // Position in the string is the paragraph index, which holds while each alignment is a
        // single digit: "1331111" means paragraphs 1 and 2 have alignment 3.
        std::string out;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            out += std::to_string(doc->getParagraph(i)->getAlignment());
        return out;
    }
    std::string dirty()
    {
        // A paragraph waiting for composition gives "d", another ".": with only 2 to 4 marked the
        // result is "..ddd..".
        std::string out;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            out += doc->getParagraph(i)->isDirty() ? "d" : ".";
        return out;
    }
    std::string selection()
    {
        // Without a selection the result is "none" wherever the caret stands, so comparing two
        // results says nothing about a caret that moved.
        if (!doc->isSelected())
            return "none";
        FTInsertionOffset s = FTInsertionOffset::unset();
        FTInsertionOffset e = FTInsertionOffset::unset();
        doc->getSelectionRange(s, e);
        return s.dump() + "-" + e.dump();
    }
};

TEST_F(FTDocumentParagraphFormatTest, TheSelectedParagraphsOrTheCaretsChange)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* alignments;
    };
    const Case cases[] = {
        {"no selection, caret in paragraph 5", [&] { doc->setInsertionPoint(5, 2, false); }, "1111121"},
        {"offset 2 of paragraph 2 to offset 0 of paragraph 4", [&] { doc->selectSegment(2, 2, 4, 0); }, "1122211"},
        {"a zero-width selection", [&] { doc->selectSegment(3, 1, 3, 1); }, "1112111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again replaces the text, and composing clears the marks. Without both, the
        // alignments and marks of the previous case would show up in this one.
        load(std::string(para(plain("zero"))) + para(plain("one")) + para(plain("two")) + para(plain("three"))
             + para(plain("four")) + para(plain("five")) + para(plain("six")));
        doc->compose();
        c.setUp();
        // Taken after the set-up, so that it holds this case's own selection.
        const std::string before = selection();
        doc->setParagraphAlignment(2);
        EXPECT_EQ(alignments(), c.alignments);
        // Exactly the changed paragraphs wait for composition; the selection stays.
        std::string expectedDirty;
        // Works because the loaded alignment is 1 and the one applied is 2: "1122211" gives
        // "..ddd..".
        for (const char* a = c.alignments; *a; ++a)
            expectedDirty += *a == '2' ? "d" : ".";
        EXPECT_EQ(dirty(), expectedDirty);
        EXPECT_EQ(selection(), before);
    }
}

TEST_F(FTDocumentParagraphFormatTest, StoredValuesAreKeptInBounds)
{
    doc->selectSegment(1, 0, 2, 2);
    // An alignment out of bounds is ignored and the stored 1 stays.
    for (int32_t bad : {0, 7, -1})
        doc->setParagraphAlignment(bad);
    EXPECT_EQ(alignments(), "1111111");
    doc->setParagraphAlignment(3);
    EXPECT_EQ(alignments(), "1331111");
    doc->setLineSpacing(1.5);
    EXPECT_EQ(doc->getParagraph(1)->getLineSpacing(), 1.5);
    EXPECT_EQ(doc->getParagraph(2)->getLineSpacing(), 1.5);
    EXPECT_EQ(doc->getParagraph(3)->getLineSpacing(), 1.0);
    // Unlike a bad alignment, a bad spacing is not ignored: the 1.5 stored above becomes 1.0.
    for (double bad : {0.0, -2.0}) {
        doc->setLineSpacing(bad);
        EXPECT_EQ(doc->getParagraph(1)->getLineSpacing(), 1.0);
    }
}

TEST_F(FTDocumentParagraphFormatTest, BackgroundColourMarksNothingAndSelectsAgain)
{
    // Gives paragraph 4 a colour of its own, so that the later reset has something other than the
    // first range's colour to clear.
    doc->getParagraph(4)->setBackgroundColor(Color(0x123456));
    doc->selectSegment(1, 3, 2, 1);
    // The range runs from inside paragraph 1 to inside paragraph 2, yet both take the colour as a
    // whole.
    doc->changeParagraphBackgroundColor(doc->newInsertionOffset(1, 3), doc->newInsertionOffset(2, 1),
                                        Color(0xFFEE00));
    EXPECT_EQ(doc->getParagraph(0)->getBackgroundColor().rgb, 0xFFFFFFu);
    EXPECT_EQ(doc->getParagraph(1)->getBackgroundColor().rgb, 0xFFEE00u);
    EXPECT_EQ(doc->getParagraph(2)->getBackgroundColor().rgb, 0xFFEE00u);
    // A new background leaves the paragraphs unmarked, so no composition is requested for it.
    EXPECT_EQ(dirty(), ".......");
    EXPECT_EQ(selection(), "(1, 3, False)-(2, 1, False)");
    EXPECT_FALSE(doc->getInsertionPoint()->getCaretState());

    // Reset to white, whatever colour each paragraph had; a reversed range
    // changes nothing.
    doc->changeParagraphBackgroundColor(doc->newInsertionOffset(2, 0), doc->newInsertionOffset(4, 0));
    for (int32_t i : {2, 3, 4})
        EXPECT_EQ(doc->getParagraph(i)->getBackgroundColor().rgb, 0xFFFFFFu);
    EXPECT_EQ(doc->getParagraph(1)->getBackgroundColor().rgb, 0xFFEE00u);
    // Were the two ends swapped into order, paragraph 1 would turn white here.
    doc->changeParagraphBackgroundColor(doc->newInsertionOffset(1, 0), doc->newInsertionOffset(0, 0));
    EXPECT_EQ(doc->getParagraph(1)->getBackgroundColor().rgb, 0xFFEE00u);
    EXPECT_EQ(dirty(), ".......");
}

TEST_F(FTDocumentParagraphFormatTest, ParagraphStyleWithAndWithoutSelection)
{
    // A style that defines bold, centre alignment and spacing but no margins.
    auto heading = std::make_shared<FTParagraphStyle>(view.get(), U"Heading");
    heading->setBold(true);
    heading->setAlignment(2);
    heading->setAfterSpace(0.5);
    heading->setLineSpacing(2);
    doc->addParagraphStyle(heading);
    // The style sets no margins, so these values must be non-zero beforehand: the zeros expected
    // below then show that applying the style clears them.
    doc->getParagraph(5)->setLeftMargin(1.0);
    doc->getParagraph(5)->setFirstIndent(0.25);

    doc->setInsertionPoint(5, 1, false);
    doc->setParagraphStyle(heading->getId());
    const auto p5 = doc->getParagraph(5);
    EXPECT_EQ(p5->getParagraphStyle(), heading->getId());
    EXPECT_EQ(p5->getAlignment(), 2);
    EXPECT_EQ(p5->getLeftMargin(), 0.0);
    EXPECT_EQ(p5->getFirstIndent(), 0.0);
    EXPECT_EQ(p5->getAfterParagraphSpace(), 0.5);
    EXPECT_EQ(p5->getLineSpacing(), 2.0);
    // The style's character attributes reach the paragraph's runs too.
    EXPECT_TRUE(std::dynamic_pointer_cast<FTStyleRun>(p5->getItem(0))->bold);
    EXPECT_EQ(doc->getParagraph(0)->getParagraphStyle(), 0);
    EXPECT_EQ(selection(), "none");

    // With a selection: every touched paragraph, the same range selected
    // after; an id no style carries applies the default style and is kept.
    doc->selectSegment(1, 2, 2, 0);
    doc->setParagraphStyle(4242);
    EXPECT_EQ(doc->getParagraph(1)->getParagraphStyle(), 4242);
    EXPECT_EQ(doc->getParagraph(2)->getParagraphStyle(), 4242);
    EXPECT_EQ(doc->getParagraph(3)->getParagraphStyle(), 0);
    EXPECT_EQ(doc->getParagraph(1)->getAfterParagraphSpace(),
              doc->getDefaultParagraphStyle()->getAfterSpace());
    // The third field is compared as well: the end at offset 0 reads True here.
    EXPECT_EQ(selection(), "(1, 2, False)-(2, 0, True)");
}

} // namespace
