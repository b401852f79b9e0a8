// The page keys on the editor window, pressed as a user presses them: after
// Select All or a selected word, Page Up and Page Down drop the selection and
// take the caret a page on, Shift with them extends the selection; the
// letters typed next land where the caret is (or replace the extended
// selection) and nothing else in the script changes.

#include "common/FocusKeys.h"
#include "EditorWindowFixture.h"

#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QImage>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

class ScriptEditorPageKeysTest : public EditorWindowFixture {
protected:
    // Whether a line of the paragraph shows in the view.
    static bool inSight(FormattedText* text, int32_t paragraph)
    {
        const auto doc = text->getDoc();
        for (int y = 0; y < text->getDisplayHeight(); y += 2)
            if (const auto at = doc->findCharacterOffset(20, y))
                if (at->paragraph == paragraph)
                    return true;
        return false;
    }

    // The flat index of a place in the text, paragraph marks counting one.
    static size_t flat(const Text& text, int32_t paragraph, int32_t offset)
    {
        size_t at = 0;
        for (int32_t i = 0; i < paragraph; ++i)
            at = text.find(U'\r', at) + 1;
        return at + static_cast<size_t>(offset);
    }
};

// One paragraph a line, numbered, more than a few pages of them.
Text speech(int lines)
{
    Text text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += U'\r';
        const std::string n = std::to_string(1000 + i).substr(1);
        text += TextUtil::fromUtf8("Line " + n + " says its words plainly");
    }
    return text;
}

TEST_F(ScriptEditorPageKeysTest, TypedTextLandsAtTheCaretAfterAPageKey)
{
    const Text original = speech(150);
    winScriptEditor* editor = editorWith(original);
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    const auto doc = editor->getDoc();
    const double lineHeight = doc->getParagraph(0)->getLine(0)->getHeight(text->getDisplayScale());
    ASSERT_GT(lineHeight, 0);
    // How many lines one page of the view holds.
    const int pageLines = static_cast<int>(text->getDisplayHeight() / lineHeight);
    ASSERT_GE(pageLines, 8) << "the editor shows a page of several lines";

    const Qt::KeyboardModifiers S = Qt::ShiftModifier;
    enum class Start { SelectAll, Word };
    const struct {
        Start start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {
        {Start::SelectAll, Qt::Key_PageDown, {}}, {Start::SelectAll, Qt::Key_PageUp, {}},
        {Start::SelectAll, Qt::Key_PageDown, S},  {Start::SelectAll, Qt::Key_PageUp, S},
        {Start::Word, Qt::Key_PageDown, {}},      {Start::Word, Qt::Key_PageUp, {}},
        {Start::Word, Qt::Key_PageDown, S},       {Start::Word, Qt::Key_PageUp, S},
    };
    const int32_t wordParagraph = 75;
    for (const auto& r : rows) {
        const std::string name = std::string(r.start == Start::SelectAll ? "Ctrl+A, " : "a word, ")
                                 + QKeySequence(int(r.key) | int(r.modifiers)).toString().toStdString();
        SCOPED_TRACE(name);
        editor->setText(original);
        // The paragraph of the word in sight, then a click on the word's
        // start and Ctrl+Shift+Right over it.
        doc->setInsertionPoint(wordParagraph, 0, true);
        text->scrollToCaret();
        text->update(true, true);
        // A click elsewhere first, so that the next one is a single click.
        QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, wordParagraph, 2));
        QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, wordParagraph, 9));
        if (r.start == Start::SelectAll)
            key(Qt::Key_A, Qt::ControlModifier);
        else
            key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(doc->isSelected());
        FTInsertionOffset s0 = FTInsertionOffset::unset(doc);
        FTInsertionOffset e0 = s0;
        doc->getSelectionRange(s0, e0);
        if (r.start == Start::Word) {
            ASSERT_EQ(s0.paragraph, wordParagraph);
            ASSERT_EQ(s0.offset, 9);
            ASSERT_EQ(e0.paragraph, wordParagraph);
        }

        key(r.key, r.modifiers);
        const FTInsertionOffset caret = doc->getInsertionOffset();
        const bool down = r.key == Qt::Key_PageDown;
        if (!r.modifiers) {
            EXPECT_FALSE(doc->isSelected()) << "the selection goes";
        } else if (r.start == Start::SelectAll) {
            // The end the caret was not on stays: the text's start.
            ASSERT_TRUE(doc->isSelected());
            FTInsertionOffset s = FTInsertionOffset::unset(doc);
            FTInsertionOffset e = s;
            doc->getSelectionRange(s, e);
            EXPECT_TRUE(s.isBeginning());
        } else {
            // From the word's start (Page Down) or to it (Page Up, across it).
            ASSERT_TRUE(doc->isSelected());
            FTInsertionOffset s = FTInsertionOffset::unset(doc);
            FTInsertionOffset e = s;
            doc->getSelectionRange(s, e);
            const FTInsertionOffset& fixed = down ? s : e;
            const FTInsertionOffset& moving = down ? e : s;
            EXPECT_EQ(fixed.paragraph, wordParagraph);
            EXPECT_EQ(fixed.offset, 9);
            EXPECT_EQ(moving.paragraph, caret.paragraph);
            EXPECT_EQ(moving.offset, caret.offset);
        }
        if (r.start == Start::Word) {
            // A page away, not further: the lines the view holds at most.
            const int32_t moved = (caret.paragraph - wordParagraph) * (down ? 1 : -1);
            EXPECT_GE(moved, pageLines / 2);
            EXPECT_LE(moved, pageLines + 1);
        } else if (!r.modifiers) {
            // From the selection's end down to the text's end, or from its
            // start up to the text's start.
            EXPECT_EQ(caret.paragraph, down ? 149 : 0);
        }
        EXPECT_TRUE(inSight(text, caret.paragraph)) << "the caret's line shows";

        // What is selected now is what the typing replaces; nothing else changes.
        Text expected = original;
        if (doc->isSelected()) {
            FTInsertionOffset s = FTInsertionOffset::unset(doc);
            FTInsertionOffset e = s;
            doc->getSelectionRange(s, e);
            const size_t from = flat(original, s.paragraph, s.offset);
            expected.replace(from, flat(original, e.paragraph, e.offset) - from, U"xy");
        } else {
            expected.insert(flat(original, caret.paragraph, caret.offset), U"xy");
        }
        keysToFocus("xy");
        EXPECT_EQ(TextUtil::toUtf8(doc->getText()), TextUtil::toUtf8(expected));
    }
}

// Shift+Page Down then Shift+Page Up comes back over the same lines: the
// selection shrinks back to the word's start; the view shows the selection
// it extended, drawn over the lines a page further on.
TEST_F(ScriptEditorPageKeysTest, ShiftPageKeysExtendAndShrinkTheSelection)
{
    const Text original = speech(150);
    winScriptEditor* editor = editorWith(original);
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    const auto doc = editor->getDoc();
    doc->setInsertionPoint(20, 0, true);
    text->scrollToCaret();
    text->update(true, true);
    QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 20, 5));
    ASSERT_EQ(doc->getInsertionOffset().paragraph, 20);

    key(Qt::Key_PageDown, Qt::ShiftModifier);
    ASSERT_TRUE(doc->isSelected());
    const int32_t reached = doc->getInsertionOffset().paragraph;
    EXPECT_GT(reached, 25);
    key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_GT(doc->getInsertionOffset().paragraph, reached);
    key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(doc->getInsertionOffset().paragraph, reached);
    key(Qt::Key_PageUp, Qt::ShiftModifier);
    // Back at the start: nothing selected, the caret where the click put it.
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getInsertionOffset().paragraph, 20);
    EXPECT_EQ(doc->getInsertionOffset().offset, 5);

    // Extended once more: the view shows the selection.
    key(Qt::Key_PageDown, Qt::ShiftModifier);
    ASSERT_TRUE(doc->isSelected());
    QTest::qWait(50);
    const QImage shot = text->grab().toImage();
    shot.save(outputPath(QStringLiteral("page-keys-shift-page-down.png")));
    // The lines between the two ends are drawn on the selection's colour;
    // the line below the caret's, past the selection, is not.
    const QColor highlight = text->palette().color(QPalette::Highlight);
    const auto tinted = [&](int y) {
        int n = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                    + std::abs(c.blue() - highlight.blue()) < 40)
                ++n;
        }
        return n;
    };
    EXPECT_GT(tinted(shot.height() / 2), 100) << "highlight " << highlight.name().toStdString();
    EXPECT_EQ(tinted(shot.height() - 4), 0);
}

} // namespace
