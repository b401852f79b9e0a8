/*
 * Checks a text position made of paragraph, offset and bias: moving it, measuring distances,
 * clamping, comparing, and finding ends. Moves and distances follow different rules, since a move
 * counts a paragraph end as a place while a distance counts characters and takes an empty
 * paragraph as one. An offset one past a paragraph's length, such as 6 in paragraph 0, stands
 * behind the paragraph mark and is a case of its own in many tests. Results are often compared
 * through dump, which shows all three parts at once.
 */
#include "EngineFixture.h"
#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTTab.h"

// Paragraph 0 holds 5 characters, paragraph 1 is empty, paragraph 2 holds 3.
class FTInsertionOffsetTest : public EngineFixture {
protected:
    void SetUp() override
    {
        // The current paragraph count serves as the new paragraph's index. Tabs have length 1, so
        // the number of objects equals the number of characters.
        for (int length : {5, 0, 3}) {
            auto p = std::make_shared<FTParagraph>(view.get(), doc->getParagraphCount());
            doc->addParagraph(p);
            for (int i = 0; i < length; ++i)
                p->addObject(std::make_shared<FTTab>(view.get(), true));
        }
    }
    FTInsertionOffset at(int32_t p, int32_t o, bool bias = false) { return FTInsertionOffset(doc, p, o, bias); }
};

TEST_F(FTInsertionOffsetTest, MovesCountEveryParagraphEndAsOnePlace)
{
    struct Case {
        int32_t p, o, n;
        int32_t toP, toO;
    };
    // Think of the document as places 0 to 10: paragraph 0 has places 0 to 5, paragraph 1 has
    // place 6, and paragraph 2 has 7 to 10. From (0, 5), three steps reach place 8, which is (2,
    // 1). Position (0, 6) shares place 6 with (1, 0), so even a move by 0 turns it into that.
    // Moves past either end stop there.
    const Case cases[] = {
        {0, 5, 1, 1, 0},   {0, 5, 2, 2, 0},   {0, 5, 3, 2, 1},  {0, 4, 1, 0, 5},
        {2, 0, -1, 1, 0},  {2, 0, -2, 0, 5},  {2, 1, -3, 0, 5}, {2, 2, -4, 0, 5},
        {2, 3, 10, 2, 3},  {0, 2, -10, 0, 0}, {0, 6, 0, 1, 0},  {0, 6, -1, 0, 5},
        {1, 0, 0, 1, 0},   {0, 0, 9, 2, 2},  {0, 0, 10, 2, 3},
    };
    for (const auto& c : cases) {
        const auto moved = at(c.p, c.o).operator_add(c.n);
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->paragraph, c.toP) << at(c.p, c.o).dump() << " + " << c.n;
        EXPECT_EQ(moved->offset, c.toO) << at(c.p, c.o).dump() << " + " << c.n;
        // A move does not carry the old bias along; the result has it set exactly when it lands at
        // offset 0.
        EXPECT_EQ(moved->bias, moved->offset == 0);
        // n single steps land where one move by n does
        if (c.n > 0 && c.o <= 5) {
            std::optional<FTInsertionOffset> step = at(c.p, c.o);
            for (int i = 0; i < c.n; ++i)
                step = step->operator_add(1);
            EXPECT_EQ(step->operator_compare(&*moved), 0) << at(c.p, c.o).dump() << " + " << c.n;
        }
    }
    EXPECT_EQ(at(0, 3).operator_subtract(2)->offset, 1);
    // The farthest moves there are still go the way asked.
    EXPECT_EQ(at(0, 3).operator_subtract(INT32_MIN)->dump(), "(2, 3, False)");
    EXPECT_EQ(at(0, 3).operator_subtractRight(INT32_MIN)->dump(), "(2, 3, False)");
    EXPECT_EQ(at(2, 1).operator_add(INT32_MIN)->dump(), "(0, 0, True)");
    // An unset position or a paragraph outside the document gives no result, so callers have to
    // test the optional before using it.
    EXPECT_FALSE(FTInsertionOffset::unset(doc).operator_add(1).has_value());
    EXPECT_FALSE(at(7, 0).operator_add(1).has_value());
}

TEST_F(FTInsertionOffsetTest, DistancesCountCharactersAndEmptyParagraphsAsOne)
{
    // Two characters remain in paragraph 0, the empty paragraph counts one, and one precedes the
    // offset in paragraph 2, which makes 4.
    EXPECT_EQ(at(2, 1).operator_subtract(at(0, 3)), 4);
    EXPECT_EQ(at(0, 3).operator_subtract(at(2, 1)), -4);
    EXPECT_EQ(at(2, 0).operator_subtract(at(0, 5)), 1);
    // Distance does not undo a move: one step leads from (0, 5) to (1, 0), yet no character lies
    // between them.
    EXPECT_EQ(at(1, 0).operator_subtract(at(0, 5)), 0);
    EXPECT_EQ(at(0, 4).operator_subtract(at(0, 1)), 3);
    EXPECT_EQ(at(2, 9).operator_subtract(at(1, 0)), 4);  // the later offset counts at most its length
    // Behind the paragraph mark is the paragraph's end wherever it stands:
    // the mark is no character.
    EXPECT_EQ(at(1, 0).operator_subtract(at(0, 6)), 0);
    EXPECT_EQ(at(0, 6).operator_subtract(at(1, 0)), 0);
    EXPECT_EQ(at(2, 1).operator_subtract(at(0, 6)), 2);
    EXPECT_EQ(at(0, 6).operator_subtract(at(0, 0)), 5);
    EXPECT_EQ(at(0, 1).operator_subtract(at(0, 6)), -4);
}

TEST_F(FTInsertionOffsetTest, SetClampsToTheDocument)
{
    struct Case {
        int32_t p, o;
        int32_t toP, toO;
        bool bias;
    };
    // A paragraph past the last leads to the document's end, whatever the offset. Offsets may go
    // one past the length, so 9 becomes 6 in paragraph 0, but an empty paragraph allows only 0.
    // The bias comes out true at offset 0 and false elsewhere.
    const Case cases[] = {{7, 2, 2, 3, false}, {1, 4, 1, 0, true}, {0, 9, 0, 6, false},
                          {0, -3, 0, 0, true}, {0, 6, 0, 6, false}, {0, 2, 0, 2, false}};
    for (const auto& c : cases) {
        FTInsertionOffset pos(doc);
        pos.set(c.p, c.o);
        EXPECT_EQ(pos.dump(), at(c.toP, c.toO, c.bias).dump()) << c.p << ", " << c.o;
    }
    FTInsertionOffset pos(doc);
    pos.set(nullptr);
    EXPECT_EQ(pos.dump(), "(0, 0, True)");
    // Unlike set, the constructor keeps values that lie beyond the document; only negative ones
    // are raised to 0.
    EXPECT_EQ(at(3, 12).dump(), "(3, 12, False)");
}

TEST_F(FTInsertionOffsetTest, ComparisonCloneAndUnset)
{
    const FTInsertionOffset right = at(1, 0, false);
    // Bias plays no part in comparison, so equal here does not mean interchangeable.
    EXPECT_EQ(at(1, 0, true).operator_compare(&right), 0);
    const FTInsertionOffset unsetPos = FTInsertionOffset::unset(doc);
    // An unset position answers -1 even against itself, so this result cannot serve as a test for
    // identity or as a strict sort order.
    EXPECT_EQ(unsetPos.operator_compare(&unsetPos), -1);
    EXPECT_EQ(at(0, 1).operator_compare(nullptr), -1);
    const FTInsertionOffset a = at(0, 4), b = at(2, 0);
    EXPECT_EQ(a.operator_compare(&b), -1);
    EXPECT_EQ(b.operator_compare(&a), 1);

    const FTInsertionOffset cloned = unsetPos.clone();
    // Cloning loses the unset state: the copy is a set position at the document's start.
    EXPECT_EQ(cloned.dump(), "(0, 0, False)");
    EXPECT_TRUE(cloned.isSet());
    EXPECT_EQ(FTInsertionOffset(doc, -4, -2, true).dump(), "(0, 0, True)");
}

TEST_F(FTInsertionOffsetTest, EndsOfDocumentAndParagraphs)
{
    EXPECT_TRUE(at(2, 3).isEnd());
    EXPECT_FALSE(at(2, 2).isEnd());
    EXPECT_FALSE(at(1, 0).isEnd());
    EXPECT_TRUE(at(0, 0, false).isBeginning());
    // In an empty paragraph the beginning and the end share offset 0, and the bias alone decides
    // which one is meant: true for the beginning, false for the end.
    EXPECT_TRUE(at(1, 0, true).isBeginningOfParagraph());
    EXPECT_FALSE(at(1, 0, true).isEndOfParagraph());
    EXPECT_FALSE(at(1, 0, false).isBeginningOfParagraph());
    EXPECT_TRUE(at(1, 0, false).isEndOfParagraph());
    EXPECT_TRUE(at(0, 6).isEndOfParagraph());
    // A missing paragraph throws here, whereas operator_add returns no value for it.
    EXPECT_THROW(at(5, 0).isEndOfParagraph(), NilObjectException);

    // Moving on from the last paragraph, or back from the first, leaves the position unchanged,
    // including offset and bias.
    FTInsertionOffset pos = at(2, 1);
    pos.moveToNextParagraph();
    EXPECT_EQ(pos.dump(), "(2, 1, False)");
    pos.moveToPreviousParagraph();
    EXPECT_EQ(pos.dump(), "(1, 0, False)");
    pos = at(0, 2, true);
    pos.moveToPreviousParagraph();
    EXPECT_EQ(pos.dump(), "(0, 2, True)");
    pos.moveToEnd();
    EXPECT_EQ(pos.dump(), "(2, 3, False)");
    pos.moveToBeginningOfParagraph();
    EXPECT_EQ(pos.dump(), "(2, 0, True)");
    pos.moveToEndOfParagraph();
    EXPECT_EQ(pos.dump(), "(2, 3, False)");
    pos.moveToBeginning();
    EXPECT_EQ(pos.dump(), "(0, 0, True)");
}

TEST_F(FTInsertionOffsetTest, SelectionEndBiases)
{
    struct Case {
        FTInsertionOffset start, end;
        bool startBias, endBias;
    };
    // In the first row the start stands at its paragraph's end and loses its bias, as does the end
    // at the document's end. In the second both lie in the empty paragraph, where start takes the
    // beginning and end takes the end.
    Case cases[] = {
        {at(0, 5, true), at(2, 3, true), false, false},
        {at(1, 0, false), at(1, 0, true), true, false},
        {at(0, 3, true), at(2, 1, true), true, true},    // unchanged
        {at(0, 3, false), at(2, 1, false), false, false}, // unchanged
    };
    for (auto& c : cases) {
        // Both positions are changed in place, which is why the table is not const.
        FTInsertionOffset::setRelativeEndBias(c.start, c.end);
        EXPECT_EQ(c.start.bias, c.startBias) << c.start.dump();
        EXPECT_EQ(c.end.bias, c.endBias) << c.end.dump();
    }
}
