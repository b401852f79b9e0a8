// The script editor view in a real window: the spell-check pass marks the
// misspelled words, the context menu at a caret inside one selects it and
// offers the dictionary's suggestions, and choosing one, then Undo, gives the
// old text back. The menu is driven through the view's answers to the base's
// menu events (the click that opens it is the base view's).

#include "ScriptEditorFixture.h"
#include "app/gui/GuiSnap.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QScopeGuard>
#include <QTest>
#include <QWidget>

namespace {

constexpr QRgb kMisspelledMark = 0xFF7F7F;

int countColour(const QImage& image, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
}

// The rows in which two pictures of the same size differ.
std::pair<int, int> differingRows(const QImage& a, const QImage& b)
{
    int first = -1, last = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

using ScriptEditorViewLook = ScriptEditorFixture;

TEST_F(ScriptEditorViewLook, MisspelledWordIsMarkedSelectedReplacedAndRestored)
{
    QWidget window;
    window.resize(520, 240);
    view->setParent(&window);
    // The view belongs to the fixture: the window must not delete it.
    const auto detach = qScopeGuard([this] { view->setParent(nullptr); });
    view->move(10, 10);
    view->Mode = 2;
    open(500, 220);
    setText(U"The actor reads a smple line.\rA second paragrph follows.");
    for (int i = 0; i < doc()->getParagraphCount(); ++i)
        doc()->getParagraph(i)->spellCheckParagraph(false);
    view->update(true, true);

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);
    const QImage marked = snap(view.get(), QStringLiteral("script_editor_marked"));
    // Both misspelled words carry the mark; a correct text would carry none.
    EXPECT_GT(countColour(marked, kMisspelledMark), 40);

    caretAt(0, 20);
    const auto menu = contextMenu();
    QTest::qWait(50);
    const QImage selected = snap(view.get(), QStringLiteral("script_editor_word_selected"));
    const auto names = captions(menu);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[names.size() - 2], U"Ignore");
    EXPECT_NE(std::find(names.begin(), names.end(), U"simple"), names.end());
    // The selection shows on the first line only.
    const auto [top, bottom] = differingRows(marked, selected);
    ASSERT_GE(top, 0) << "the selected word does not show";
    EXPECT_LT(bottom, 40);

    choose(menu, U"simple");
    EXPECT_EQ(doc()->getParagraph(0)->getText(false), U"The actor reads a simple line.");
    EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Paste");
    view->runEditCommand(ftcScriptEditor::TagUndo);
    EXPECT_EQ(text(), U"The actor reads a smple line.\rA second paragrph follows.");
    EXPECT_EQ(selection(), (std::vector<int>{0, 18, 0, 23}));
    QTest::qWait(50);
    snap(view.get(), QStringLiteral("script_editor_after_undo"));
}

} // namespace
