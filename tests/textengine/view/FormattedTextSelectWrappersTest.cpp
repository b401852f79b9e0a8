// The view's select-all, deselect-all and select-range operations.

#include "OpenViewFixture.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <string>

namespace {

class FormattedTextSelectWrappersTest : public OpenViewFixture {
protected:
    std::string range()
    {
        if (!doc()->isSelected())
            return "none";
        FTInsertionOffset start(doc());
        FTInsertionOffset end(doc());
        doc()->getSelectionRange(start, end);
        return std::to_string(start.paragraph) + ":" + std::to_string(start.offset) + "-" +
               std::to_string(end.paragraph) + ":" + std::to_string(end.offset);
    }
};

TEST_F(FormattedTextSelectWrappersTest, SelectAllDeselectAllAndSegments)
{
    open();
    addParagraph(U"Hello world");
    addParagraph(U"Second");
    const int32_t last = doc()->getParagraphCount() - 1;
    int selectionChanges = 0;
    view->SelectionChanged = [&] { ++selectionChanges; };

    view->selectAll();
    EXPECT_EQ(range(), "0:0-" + std::to_string(last) + ":6");
    EXPECT_GT(selectionChanges, 0);

    // Dropping the selection keeps the caret where it stood: at the end
    // after Select All, where it was after a segment.
    doc()->setInsertionPoint(1, 3, true);
    view->selectAll();
    view->deselectAll();
    EXPECT_EQ(range(), "none");
    EXPECT_EQ(doc()->getInsertionOffset().paragraph, last);
    EXPECT_EQ(doc()->getInsertionOffset().offset, 6);
    doc()->setInsertionPoint(1, 3, true);
    view->selectSegment(0, 1, last, 2);
    view->deselectAll();
    EXPECT_EQ(range(), "none");
    EXPECT_EQ(doc()->getInsertionOffset().paragraph, 1);
    EXPECT_EQ(doc()->getInsertionOffset().offset, 3);
    selectionChanges = 0;
    view->deselectAll();
    EXPECT_EQ(selectionChanges, 0);

    // Ends in either order; the caller's positions stay as given.
    FTInsertionOffset from(doc(), last, 4, true);
    FTInsertionOffset to(doc(), 1, 2, true);
    view->selectSegment(from, to);
    EXPECT_EQ(range(), "1:2-" + std::to_string(last) + ":4");
    EXPECT_EQ(from.paragraph, last);
    EXPECT_EQ(from.offset, 4);
    view->selectSegment(1, 5, 1, 1);
    EXPECT_EQ(range(), "1:1-1:5");

    // An unset end selects nothing new.
    view->selectSegment(FTInsertionOffset::unset(doc()), to);
    EXPECT_EQ(range(), "1:1-1:5");

    // With selections inhibited nothing is selected.
    view->deselectAll();
    view->InhibitSelections = true;
    view->selectAll();
    view->selectSegment(1, 0, 1, 3);
    EXPECT_EQ(range(), "none");
}

TEST_F(FormattedTextSelectWrappersTest, WithoutADocumentNothingHappens)
{
    FormattedText bare;
    bare.selectAll();
    bare.deselectAll();
    bare.selectSegment(0, 0, 0, 1);
    EXPECT_EQ(bare.getDoc(), nullptr);
}

} // namespace
