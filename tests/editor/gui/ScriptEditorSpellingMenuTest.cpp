// The spelling menu on the editor window with real right-clicks: the menu is
// about the word under the pointer, not the one at the caret, and a chosen
// suggestion replaces that word; a right-click inside the selection keeps it.

#include "EditorWindowFixture.h"

#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>

namespace {

class ScriptEditorSpellingMenuTest : public EditorWindowFixture {
protected:
    // Clicks land this far right of a place: inside the character after it.
    static constexpr int inChar = 2;

    // Right-clicks at the point; once the menu shows, answers its captions
    // and lets `choose` pick an item (null: Escape closes the menu).
    QStringList rightClick(FormattedText* text, QPoint at,
                           const std::function<QAction*(QMenu&)>& choose = {})
    {
        QStringList captions;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QMenu* menu = nullptr;
            if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                                 10000)) {
                ADD_FAILURE() << "no menu";
                return;
            }
            shown = true;
            for (QAction* item : menu->actions())
                captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
            QAction* pick = choose ? choose(*menu) : nullptr;
            if (pick)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pick).center());
            else
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        // Through the window, as the desktop delivers it: the press, then
        // the context-menu request.
        QTest::mouseClick(text->window()->windowHandle(), Qt::RightButton, {}, text->mapTo(text->window(), at));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 10000));
        EXPECT_TRUE(shown);
        return captions;
    }

    static std::string selection(const std::shared_ptr<FTDocument>& doc)
    {
        if (!doc->isSelected())
            return "none";
        FTInsertionOffset a = FTInsertionOffset::unset(doc);
        FTInsertionOffset b = a;
        doc->getSelectionRange(a, b);
        return std::to_string(a.paragraph) + ":" + std::to_string(a.offset) + "-" + std::to_string(b.paragraph) + ":"
               + std::to_string(b.offset);
    }
};

TEST_F(ScriptEditorSpellingMenuTest, ARightClickActsOnTheWordUnderThePointer)
{
    winScriptEditor* editor = editorWith(U"Thiss sentense has mistakes");
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    const auto doc = editor->getDoc();
    // The caret stands in the first misspelled word.
    QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 0, 2, inChar));
    ASSERT_EQ(doc->getInsertionOffset().paragraph, 0);

    // Its own menu first, closed with Escape.
    const QStringList first = rightClick(text, pointOf(text, 0, 2, inChar));
    EXPECT_TRUE(first.contains(QStringLiteral("This"))) << first.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(selection(doc), "0:0-0:5");

    // Another misspelled word, away from the caret and outside the
    // selection: its suggestions, and the one chosen replaces it.
    const QStringList second = rightClick(text, pointOf(text, 0, 9, inChar), [](QMenu& menu) -> QAction* {
        for (QAction* item : menu.actions())
            if (item->text() == QLatin1String("sentence"))
                return item;
        return nullptr;
    });
    EXPECT_TRUE(second.contains(QStringLiteral("sentence"))) << second.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("This")));
    EXPECT_EQ(TextUtil::toUtf8(doc->getText()), "Thiss sentence has mistakes");

    // With a correct word selected (a click before it, Ctrl+Shift+Right), a
    // right-click on a misspelled word outside it offers that word's
    // suggestions, not the Edit menu.
    const auto selectHas = [&] {
        QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 0, 22, inChar));
        QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 0, 15));
        QTest::keyClick(text, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        return selection(doc);
    };
    ASSERT_EQ(selectHas().substr(0, 8), "0:15-0:1");
    const QStringList third = rightClick(text, pointOf(text, 0, 3, inChar));
    EXPECT_TRUE(third.contains(QStringLiteral("This"))) << third.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(third.contains(QStringLiteral("Cut")));

    // A right-click inside the selection keeps it: the Edit menu, Cut on.
    const std::string has = selectHas();
    const QStringList inside = rightClick(text, pointOf(text, 0, 16, inChar));
    EXPECT_TRUE(inside.contains(QStringLiteral("Cut"))) << inside.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(selection(doc), has);
}

} // namespace
