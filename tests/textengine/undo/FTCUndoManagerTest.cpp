// The undo manager's list: its limit, and the page geometry's steps.

#include "EngineFixture.h"
#include "textengine/undo/FTCUndoManager.h"

namespace {

// The manager never edits the document here: the tests change the page geometry themselves and
// file the steps around it.
class FTCUndoManagerTest : public EngineFixture {};

TEST_F(FTCUndoManagerTest, TheLimitDropsTheOldestSteps)
{
    const struct {
        int32_t limit;
        // A limit of 0 still keeps one step, and any negative limit tried keeps all five.
        int32_t kept;
    } cases[] = {{0, 1}, {2, 2}, {-1, 5}, {-7, 5}};
    for (const auto& c : cases) {
        FTCUndoManager undo(view.get(), c.limit);
        for (int i = 0; i < 5; ++i) {
            doc->setPageSize(4 + i, 11);
            undo.saveOriginalPage(U"Page Size " + Text(1, U'0' + i));
        }
        EXPECT_EQ(undo.getUndoCount(), c.kept) << c.limit;
        // Dropping starts at the oldest end, so the last name filed, with i = 4, survives every
        // limit.
        EXPECT_EQ(undo.getUndoName(), U"Page Size 4");
        undo.clear();
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(FTCUndoManagerTest, StepsRecordBothStatesAndANewStepEmptiesRedo)
{
    FTCUndoManager undo(view.get(), 10);
    // Closing a step of another kind changes nothing.
    undo.saveNewMargins();
    undo.saveOriginalMargins(U"Margins");
    doc->setMargins(0.5, 0.5, 0.25, 0.25);
    // The open step is a margins step, so this call must leave it open for saveNewMargins, which
    // records the state redo restores.
    undo.saveNewPage();
    undo.saveNewMargins();
    undo.undo();
    EXPECT_DOUBLE_EQ(doc->getTopMargin(), 1.0);
    EXPECT_EQ(undo.getRedoName(), U"Margins");
    undo.redo();
    EXPECT_DOUBLE_EQ(doc->getTopMargin(), 0.25);
    EXPECT_DOUBLE_EQ(doc->getLeftMargin(), 0.5);

    // Puts a step on the redo list first, so that the new page step has something to empty.
    undo.undo();
    undo.saveOriginalPage(U"Page Size");
    EXPECT_FALSE(undo.canRedo());
    undo.dispose();
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
