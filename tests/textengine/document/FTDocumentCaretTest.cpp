// Placing the document's caret: clamping, biases, the paragraph-object form,
// new positions, reset, and when InsertionPointChanged is raised.

#include "DocumentEditingFixture.h"

namespace {

class FTDocumentCaretTest : public DocumentEditingFixture {
protected:
    FTDocumentCaretTest() { build({U"abc", U"", U"hello"}); }
};

TEST_F(FTDocumentCaretTest, PlacingClampsIntoTheDocumentAndRaisesOnlyForARealMove)
{
    struct Case {
        int32_t paragraph, offset;
        bool bias;           // used by the position form only
        bool positionForm;
        const char* expected;
    };
    // Every case starts from (2, 1).
    const Case cases[] = {
        {0, 2, true, false, "(0,2,F)"},
        {-1, 4, false, false, "(0,0,T)"},       // before the document
        {9, 1, true, false, "(2,5,F)"},         // past the last paragraph: its end
        {0, -3, false, false, "(0,0,T)"},       // the beginning always has bias true
        {0, 7, false, false, "(0,4,F)"},        // past the mark: after the mark
        {0, 4, false, false, "(0,4,F)"},        // after the mark stays
        {1, 3, false, false, "(1,0,F)"},        // empty paragraph: its end
        {1, 0, true, true, "(1,0,T)"},          // empty paragraph: its beginning
        {2, 3, true, true, "(2,3,T)"},          // the position's own bias
        {2, 1, true, true, "(2,1,T)"},          // same place, other bias: no event
    };
    for (const Case& c : cases) {
        doc->setInsertionPoint(2, 1, false);
        caretEvents = 0;
        if (c.positionForm) {
            const FTInsertionOffset p(doc, c.paragraph, c.offset, c.bias);
            doc->setInsertionPoint(&p, true);
        } else {
            doc->setInsertionPoint(c.paragraph, c.offset, true);
        }
        EXPECT_EQ(caret(), c.expected) << c.paragraph << "," << c.offset;
        const bool moved = std::string(c.expected).rfind("(2,1,", 0) != 0;
        EXPECT_EQ(caretEvents, moved ? 1 : 0) << c.paragraph << "," << c.offset;
    }
}

TEST_F(FTDocumentCaretTest, RepeatingAPlaceOrGivingNothingChangesNothing)
{
    doc->setInsertionPoint(2, 3, true);
    caretEvents = 0;
    doc->setInsertionPoint(2, 3, false);
    doc->setInsertionPoint(static_cast<const FTInsertionOffset*>(nullptr), true);
    doc->setInsertionPoint(std::shared_ptr<FTParagraph>(), 1, true);
    EXPECT_EQ(caret(), "(2,3,F)");
    EXPECT_EQ(caretEvents, 0);
}

TEST_F(FTDocumentCaretTest, TheParagraphFormUsesTheParagraphsCurrentIndex)
{
    const std::shared_ptr<FTParagraph> hello = doc->getParagraph(2);
    doc->removeParagraph(1);
    doc->updateParagraphIndexes(0);
    doc->setInsertionPoint(hello, 4, true);
    EXPECT_EQ(caret(), "(1,4,F)");
    EXPECT_EQ(caretEvents, 1);
}

TEST_F(FTDocumentCaretTest, NewPositionsRaiseNegativesAndDropTheBias)
{
    EXPECT_EQ(at(doc->newInsertionOffset(-3, 5)), "(0,5,F)");
    const FTInsertionOffset given(doc, 2, 99, true);
    const FTInsertionOffset made = doc->newInsertionOffset(given);
    EXPECT_EQ(at(made), "(2,99,F)") << "nothing is clamped upwards";
    EXPECT_EQ(made.getDoc(), doc);
}

TEST_F(FTDocumentCaretTest, ResetRaisesOnlyWhenTheCaretWasElsewhere)
{
    doc->resetInsertionCaret();
    EXPECT_EQ(caret(), "(0,0,T)");
    EXPECT_EQ(caretEvents, 0) << "it already stood at the beginning";

    doc->setInsertionPoint(2, 2, false);
    caretEvents = 0;
    doc->blinkCaret(true);
    doc->resetInsertionCaret();
    EXPECT_EQ(caret(), "(0,0,T)");
    EXPECT_EQ(caretEvents, 1);
    EXPECT_FALSE(doc->getInsertionPoint()->getCaretState()) << "the reset hides the caret";
}

} // namespace
