// A named bulk edit groups the edits made inside it into one undo step, as
// an edit block does: the view's own edits (which would file steps of their
// own) and the document's plain ones alike, however the block ends.

#include "OpenViewFixture.h"
#include "textengine/undo/FTCUndoManager.h"

#include <stdexcept>

namespace {

class BulkEditUndoTest : public OpenViewFixture {
protected:
    void SetUp() override
    {
        open();
        reset();
    }
    void reset()
    {
        view->setText(U"one fish\rtwo fish\rred fish\rsix fish");
        undo()->clear();
        original = doc()->getText();
    }
    FTCUndoManager* undo() const { return view->getUndoManager(); }
    // A key typed as the key path types it (a step of its own).
    void type(int32_t p, int32_t offset, const Text& key)
    {
        doc()->setInsertionPoint(p, offset, true);
        undo()->saveTyping(key, doc()->getInsertionOffset());
        doc()->insertString(key, nullptr);
    }
    // In paragraph p: typed text, a plain insert of the view's (which would
    // clear the history) and an edit of the document's (no step at all).
    void editParagraph(int32_t p)
    {
        type(p, 0, U"b");
        doc()->setInsertionPoint(p, 1, true);
        view->insertText(U"ig ");
        const auto d = doc();
        d->deleteSegment(FTInsertionOffset(d, p, 4, false), FTInsertionOffset(d, p, 8, false));
    }
    Text original;
};

TEST_F(BulkEditUndoTest, TheEditsInsideAreOneStepHoweverTheBlockEnds)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "an exception part way" : "finished");
        reset();
        try {
            FTDocument::BulkEdit bulk(*doc(), U"Make Big");
            for (int32_t p = 0; p < 4; ++p) {
                if (fails && p == 2)
                    throw std::runtime_error("stopped");
                editParagraph(p);
            }
        } catch (const std::runtime_error&) {
        }
        const Text changed = doc()->getText();
        EXPECT_EQ(changed, fails ? U"big fish\rbig fish\rred fish\rsix fish" : U"big fish\rbig fish\rbig fish\rbig fish");
        ASSERT_EQ(undo()->getUndoCount(), 1);
        EXPECT_EQ(undo()->getUndoName(), U"Make Big");
        undo()->undo();
        EXPECT_EQ(doc()->getText(), original);
        EXPECT_FALSE(undo()->isUndoable());
        undo()->redo();
        EXPECT_EQ(doc()->getText(), changed);
        // Edits after the block file their own steps again.
        type(3, 0, U"x");
        EXPECT_EQ(undo()->getUndoCount(), 2);
    }
}

TEST_F(BulkEditUndoTest, ABlockThatChangesNothingFilesNothingAndOneBeyondItsSpanClearsTheHistory)
{
    type(0, 0, U"a");
    ASSERT_EQ(undo()->getUndoCount(), 1);
    { FTDocument::BulkEdit nothing(*doc(), U"Nothing", 1, 2); }
    EXPECT_EQ(undo()->getUndoCount(), 1) << "no step for no change";
    {
        // A nested named block adds no step of its own.
        FTDocument::BulkEdit outer(*doc(), U"Outer", 1, 2);
        FTDocument::BulkEdit inner(*doc(), U"Inner", 1, 1);
        editParagraph(1);
    }
    ASSERT_EQ(undo()->getUndoCount(), 2) << "the history before the block stays";
    EXPECT_EQ(undo()->getUndoName(), U"Outer");
    undo()->undo();
    undo()->undo();
    EXPECT_EQ(doc()->getText(), original);
    undo()->redo();
    undo()->redo();
    {
        FTDocument::BulkEdit beyond(*doc(), U"Beyond", 1, 1);
        editParagraph(3);
        beyond.touched(3);
    }
    EXPECT_EQ(undo()->getUndoCount(), 0) << "a history that no longer fits the text goes";
}

} // namespace
