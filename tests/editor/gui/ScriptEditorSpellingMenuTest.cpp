// The spelling menu on the editor window with real right-clicks: the menu is
// about the word under the pointer, not the one at the caret, and a chosen
// suggestion replaces that word; a right-click inside the selection keeps it.
// In Japanese and Thai, written without spaces, a word is one of Unicode's
// words and no word the English dictionary cannot judge is marked or offered.

#include "EditorWindowFixture.h"

#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"

#include <QAction>
#include <QImage>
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

// The misspelling mark's colour (FormattedText::drawMisspelledIndicator).
bool isMark(QRgb pixel) { return qRed(pixel) > 230 && qAbs(qGreen(pixel) - 127) < 40 && qAbs(qBlue(pixel) - 127) < 40; }

TEST_F(ScriptEditorSpellingMenuTest, JapaneseAndThaiAreNotMarkedAndTheirWordsOfferNoLearning)
{
    const Text japanese = TextUtil::fromUtf8("\xE6\x94\xBF\xE5\xBA\x9C\xE3\x81\xAF\xE4\xBB\x8A\xE6\x97\xA5\xE3\x80\x81"
                                             "\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3"
                                             "\xE3\x83\x97\xE3\x82\x92\xE7\x99\xBA\xE8\xA1\xA8\xE3\x81\x97\xE3\x81\xBE"
                                             "\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82");
    const Text thai = TextUtil::fromUtf8("\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x90\xE0\xB8\x9A\xE0\xB8\xB2\xE0\xB8\xA5"
                                         "\xE0\xB8\x9B\xE0\xB8\xA3\xE0\xB8\xB0\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA8"
                                         "\xE0\xB8\xA1\xE0\xB8\xB2\xE0\xB8\x95\xE0\xB8\xA3\xE0\xB8\x81\xE0\xB8\xB2"
                                         "\xE0\xB8\xA3\xE0\xB9\x83\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB9\x88");
    const Text between = U" and teh ";
    winScriptEditor* editor = editorWith(japanese + between + thai);
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    const auto doc = editor->getDoc();
    const int32_t teh = static_cast<int32_t>(japanese.size()) + 5;
    const int32_t thaiStart = static_cast<int32_t>(japanese.size() + between.size());

    // The spell check's pass marks "teh" alone: every mark pixel lies under
    // it (between the middles of the characters around its spaces).
    const int tehLeft = pointOf(text, 0, teh - 1).x();
    const int tehRight = pointOf(text, 0, teh + 4).x();
    QImage shot;
    int marked = 0;
    int strayAt = -1;
    const bool marks = QTest::qWaitFor(
        [&] {
            shot = text->grab().toImage();
            marked = 0;
            strayAt = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width() - 20; ++x)
                    if (isMark(shot.pixel(x, y))) {
                        ++marked;
                        if (x < tehLeft - 1 || x > tehRight + 1)
                            strayAt = x;
                    }
            return marked > 0;
        },
        10000);
    shot.save(outputPath(QStringLiteral("spelling-japanese-thai.png")));
    ASSERT_TRUE(marks) << "no misspelling mark under \"teh\"";
    EXPECT_EQ(strayAt, -1) << "a mark outside \"teh\" (" << tehLeft << ".." << tehRight << ")";

    // A right-click in a katakana word and in a Thai word: the Edit menu,
    // and nothing selected for learning.
    const struct {
        const char* where;
        int32_t offset;
    } words[] = {{"katakana", 11}, {"Thai", thaiStart + 3}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.where);
        QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 0, w.offset, inChar));
        const QStringList menu = rightClick(text, pointOf(text, 0, w.offset, inChar));
        EXPECT_TRUE(menu.contains(QStringLiteral("Cut"))) << menu.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(menu.contains(QStringLiteral("Learn Word")));
        EXPECT_FALSE(menu.contains(QStringLiteral("Ignore")));
        EXPECT_EQ(selection(doc), "none");
    }
    // The English misspelling between them: its word alone, to learn.
    QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 0, teh + 1, inChar));
    const QStringList menu = rightClick(text, pointOf(text, 0, teh + 1, inChar));
    EXPECT_TRUE(menu.contains(QStringLiteral("Learn Word"))) << menu.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(selection(doc), "0:" + std::to_string(teh) + "-0:" + std::to_string(teh + 3));
}

} // namespace
