// The search operations on the editor's own text view, whose document drops
// the characters that XML does not allow from inserted text.

#include "ScriptEditorFixture.h"

#include "editor/search/clsScriptSearch.h"

namespace {

class ScriptEditorSearch : public ScriptEditorFixture {
protected:
    void SetUp() override
    {
        ScriptEditorFixture::SetUp();
        open();
    }
    clsScriptSearch search{{[this] { return view.get(); }, {}, {}}};
};

TEST_F(ScriptEditorSearch, ReplacementsGoOnFromWhereTheDocumentLeftTheCaret)
{
    // U+FFFE and U+FFFF never reach the text: after each replacement the
    // search goes on right after the three letters that were inserted.
    setText(U"cat cat");
    EXPECT_EQ(search.ReplaceAll(U"cat", U"\uFFFE\uFFFFcat"), 2);
    EXPECT_EQ(text(), U"cat cat");
    EXPECT_EQ(selection(), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(doc()->getInsertionOffset().offset, 7);

    // A replacement of nothing but refused characters deletes the occurrence,
    // in Replace as in Replace All, and Undo brings it back.
    setText(U"a cat b");
    doc()->selectSegment(0, 2, 0, 5);
    search.Replace(U"CAT", U"\uFFFF");
    EXPECT_EQ(text(), U"a  b");
    EXPECT_EQ(doc()->getInsertionOffset().offset, 2);
    view->getUndoManager()->undo();
    EXPECT_EQ(text(), U"a cat b");
    EXPECT_EQ(search.ReplaceAll(U"cat", U"\uFFFF"), 1);
    EXPECT_EQ(text(), U"a  b");
}

} // namespace
