/*
 * Checks how much of an item falls inside the document's selection. Each test sets a range with
 * setSelectionRange and then asks the items for their share, their selected state or their saved
 * highlight rectangle. A range is a start paragraph and offset followed by an end paragraph and
 * offset, and an offset counts the characters before it, so offsets 3 to 8 cover characters 4 to
 * 8. The paragraphs are not added to the document here: the number given to the constructor is
 * what ties them to a range.
 */
#include "EngineFixture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTStyleRun.h"

namespace {

// A zero-length item, as a marker is.
class ZeroItem : public FTObject {
public:
    explicit ZeroItem(FormattedText* view) : FTObject(view, true) {}
    int32_t getLength() const override { return 0; }
};

} // namespace

// Paragraph 2 holds A at positions 1 to 5 and B at 6 to 10.
class FTSelectionTest : public EngineFixture {
protected:
    FTSelectionTest()
    {
        paragraph = std::make_shared<FTParagraph>(view.get(), 2);
        a = std::make_shared<FTStyleRun>(view.get(), U"abcde", true, -1);
        b = std::make_shared<FTStyleRun>(view.get(), U"fghij", true, -1);
        paragraph->addObjectFast(a);
        paragraph->addObjectFast(b);
    }

    // The pair starts at 0, 0, so an expected -1, -1 can only come from getSelection itself.
    static std::pair<int32_t, int32_t> selection(FTObject& item)
    {
        std::pair<int32_t, int32_t> r{0, 0};
        item.getSelection(r.first, r.second);
        return r;
    }

    std::shared_ptr<FTParagraph> paragraph;
    std::shared_ptr<FTStyleRun> a;
    std::shared_ptr<FTStyleRun> b;
};

TEST_F(FTSelectionTest, SharesOfTheItemsForSeveralRanges)
{
    using P = std::pair<int32_t, int32_t>;
    // The four numbers go to setSelectionRange in this order. A share is a first and a last
    // position counted from 1 at the item's start, and it may reach outside the item.
    struct Case {
        const char* name;
        int32_t sp, so, ep, eo;
        bool aSelected;
        P aShare;
        bool bSelected;
        P bShare;
    };
    // In the first row the range covers characters 4 to 8. A starts at 1 and gets 4 and 8, past
    // its own five characters. B starts at 6 and gets 4 - 6 + 1 = -1 and 8 - 6 + 1 = 3. An end
    // that lies in a later paragraph counts as the item's length, as in 8, 5 for A in the fourth
    // row.
    const std::vector<Case> cases = {
        {"characters 4 to 8", 2, 3, 2, 8, true, {4, 8}, true, {-1, 3}},
        {"characters 6 to 8", 2, 5, 2, 8, false, {-1, -1}, true, {1, 3}},
        {"paragraph wholly inside", 1, 0, 3, 0, true, {1, 5}, true, {1, 5}},
        {"first paragraph of several", 2, 7, 4, 2, false, {8, 5}, true, {3, 5}},
        {"last paragraph of several", 0, 4, 2, 2, true, {1, 2}, false, {1, -3}},
        {"paragraph outside", 3, 0, 5, 0, false, {-1, -1}, false, {-1, -1}},
        {"both ends at one position", 2, 3, 2, 3, false, {4, 3}, false, {-1, -1}},
        {"nothing selected", -1, -1, -1, -1, false, {-1, -1}, false, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two items serve all rows, so nothing of the previous range may linger in them.
        doc->setSelectionRange(c.sp, c.so, c.ep, c.eo);
        EXPECT_EQ(a->isSelected(), c.aSelected);
        EXPECT_EQ(selection(*a), c.aShare);
        EXPECT_EQ(b->isSelected(), c.bSelected);
        EXPECT_EQ(selection(*b), c.bShare);
    }
}

TEST_F(FTSelectionTest, FirstAndLastPositionTests)
{
    // Characters 4 to 8 miss A's first position, hold its last one, 5, and stop short of B's last
    // one, 10.
    doc->setSelectionRange(2, 3, 2, 8);
    EXPECT_FALSE(a->isFirstPositionSelected());
    EXPECT_TRUE(a->isLastPositionSelected());
    EXPECT_FALSE(b->isLastPositionSelected());

    doc->setSelectionRange(2, 5, 2, 8);
    EXPECT_TRUE(b->isFirstPositionSelected());

    doc->setSelectionRange(1, 0, 3, 0);
    EXPECT_TRUE(a->isFirstPositionSelected() && a->isLastPositionSelected());
    EXPECT_TRUE(b->isFirstPositionSelected() && b->isLastPositionSelected());
}

TEST_F(FTSelectionTest, EmptyParagraphsAndZeroLengthItems)
{
    // An empty paragraph inside the selection: no positions, but selected,
    // and marked for the 5-pixel highlight.
    auto emptyParagraph = std::make_shared<FTParagraph>(view.get(), 5);
    auto empty = std::make_shared<FTStyleRun>(view.get(), true);
    emptyParagraph->addObjectFast(empty);
    doc->setSelectionRange(4, 1, 6, 0);
    EXPECT_EQ(selection(*empty), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_TRUE(empty->isSelected());

    // A marker right after A, with the selection 6 to 8: it counts for the
    // positions but is not selected.
    auto withMarker = std::make_shared<FTParagraph>(view.get(), 2);
    auto first = std::make_shared<FTStyleRun>(view.get(), U"abcde", true, -1);
    auto marker = std::make_shared<ZeroItem>(view.get());
    auto last = std::make_shared<FTStyleRun>(view.get(), U"fghij", true, -1);
    withMarker->addObjectFast(first);
    withMarker->addObjectFast(marker);
    withMarker->addObjectFast(last);
    // The marker takes up no position, so it shares start 6 with the item behind it. That is why
    // its share below equals B's for the same range.
    ASSERT_EQ(marker->getStartPosition(), 6);
    doc->setSelectionRange(2, 5, 2, 8);
    EXPECT_EQ(selection(*marker), (std::pair<int32_t, int32_t>{1, 3}));
    EXPECT_FALSE(marker->isSelected());

    // In the first or last paragraph of a longer selection a zero-length item
    // is always selected.
    doc->setSelectionRange(2, 8, 3, 0);
    // Selected although the range begins at character 9, behind the marker.
    EXPECT_TRUE(marker->isSelected());
    // Now the range ends at character 1 of the paragraph, before the marker.
    doc->setSelectionRange(1, 0, 2, 1);
    EXPECT_TRUE(marker->isSelected());
}

TEST_F(FTSelectionTest, UnpaintedItemsAndItemsWithoutAPlace)
{
    auto emptyParagraph = std::make_shared<FTParagraph>(view.get(), 5);
    auto empty = std::make_shared<FTStyleRun>(view.get(), true);
    emptyParagraph->addObjectFast(empty);
    doc->setSelectionRange(4, 1, 6, 0);
    (void)selection(*empty);
    // Starting from 1 shows that the zeros are written by the call, for an item whose rectangle
    // was not saved.
    int32_t x = 1, y = 1, w = 1, h = 1;
    empty->getSelectionDimensions(x, y, w, h);
    EXPECT_EQ(x + y + w + h, 0);

    // An item outside any paragraph, or a view without a document, has no share.
    auto loose = std::make_shared<FTStyleRun>(view.get(), U"abc", true, -1);
    EXPECT_EQ(selection(*loose), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_FALSE(loose->isSelected());
    view->setDoc(nullptr);
    EXPECT_EQ(selection(*a), (std::pair<int32_t, int32_t>{-1, -1}));
    EXPECT_FALSE(a->isSelected());
}

TEST_F(FTSelectionTest, SelectionRectangleIsKeptUntilTheNextSave)
{
    a->saveSelectDimensions(3, 4, 50, 20);
    // The rectangle belongs to the item, so dropping the selection does not reset it.
    doc->setSelectionRange(-1, -1, -1, -1);
    int32_t x = 0, y = 0, w = 0, h = 0;
    a->getSelectionDimensions(x, y, w, h);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 20);
    auto copy = a->cloneRun();
    copy->getSelectionDimensions(x, y, w, h);
    EXPECT_EQ(w, 50);
}
