// Selections over paragraph ends, made with clicks, Shift+clicks and keys in
// a real editor window, replaced by typing, a plain or RTF paste or a drop,
// then undone with Ctrl+Z until nothing is left: the script is what it was
// before, in its XML form and in the saved file, and its right-to-left
// paragraph and the next are drawn apart again.

#include "EditorWindowFixture.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/scripts/ScriptDialogs.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <functional>
#include <string>

namespace {

// A paragraph of three lines or more with a short last line, one between, a
// right-to-left paragraph of two lines or more, two more and an empty one.
const Text kHarbour = U"The evening news opens on the harbour, where the ferries wait in the fog for the tide to turn "
                      U"and the crews drink tea on the quay before the long night shift begins at last, while the "
                      U"gulls circle over the fish market and the first trucks roll in with the morning papers. ";
const Text kHebrew = U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D6\u05D4 \u05D8\u05E7\u05E1\u05D8 "
                     U"\u05D0\u05E8\u05D5\u05DA \u05DE\u05D0\u05D5\u05D3 \u05E9\u05DC \u05D7\u05D3\u05E9\u05D5\u05EA "
                     U"\u05D4\u05E2\u05E8\u05D1 \u05E9\u05E0\u05E7\u05E8\u05D0 \u05D1\u05E9\u05D9\u05D3\u05D5\u05E8 ";
const Text kScript = kHarbour + kHarbour + kHarbour + U"End.\rBetween them\r" + kHebrew + kHebrew + kHebrew + kHebrew
                     + U"\u05D1\u05E2\u05E8\u05D1\rAfter the right-to-left one\rLast words\r";

class ScriptEditorUndoSelectionsTest : public EditorWindowFixture {
protected:
    ScriptEditorUndoSelectionsTest()
    {
        ZRB_Preferences::TestSetup();
        ZRB_Preferences::setBooleanValue("SpellCheckEnabled", false);
        // The text views find the Edit items (Ctrl+Z) in the shared bar, as
        // the program sets it up.
        FormattedText::editMenuAccess() = {
            [](const QWidget*, const QString& name) { return VelorinMenuBar::instance().item(name); },
            [](const QAction* item) { return VelorinMenuBar::instance().autoEnable(item); },
            [](QAction* item, bool on) { VelorinMenuBar::instance().setAutoEnable(item, on); }};
    }
    ~ScriptEditorUndoSelectionsTest() override
    {
        FormattedText::editMenuAccess() = savedAccess;
        ScriptDialogs::saveFile = {};
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The script written by the program: the right-to-left paragraph at
    // 16 pt, a word of the first paragraph italic, the last words and the
    // empty paragraph after them bold.
    void writeScript(const QString& file)
    {
        winScriptEditor* writer = newEditor();
        ASSERT_TRUE(writer);
        writer->setText(kScript);
        const auto doc = writer->getDoc();
        doc->selectSegment(2, 0, 3, 0);
        view(writer)->changeBoldStyle();
        doc->selectSegment(2, 0, 3, 0);
        view(writer)->changeSize(16);
        doc->selectSegment(0, 4, 0, 11);
        view(writer)->changeItalicStyle();
        // The last words and the empty paragraph after them bold.
        doc->selectSegment(4, 0, 5, 0);
        view(writer)->changeBoldStyle();
        ScriptDialogs::saveFile = [&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            return file;
        };
        writer->runCommand(QStringLiteral("oFileMenu_SaveAs"));
        writer->Script()->FinishSaving();
        writer->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    winScriptEditor* openWithKeyboard(const QString& file)
    {
        EXPECT_TRUE(manager.OpenScript(file));
        auto* editor =
            dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(manager.ScriptList().ItemCount() - 1)->Editor());
        if (!editor || !QTest::qWaitForWindowExposed(editor) || !activate(editor))
            return nullptr;
        if (!QTest::qWaitFor([&] { return editor->tmrStart->mode() == Timer::Mode::Off; }, 10000))
            return nullptr;
        const auto doc = editor->getDoc();
        view(editor)->setFocus();
        if (!QTest::qWaitFor([&] { return view(editor)->hasFocus(); }, 10000))
            return nullptr;
        // Laid out: the first paragraph in three lines or more, the
        // right-to-left one in two.
        if (!QTest::qWaitFor([&] {
                return doc->getParagraph(0)->getLineCount() >= 3 && doc->getParagraph(2)->getLineCount() >= 2;
            }, 10000)) {
            ADD_FAILURE() << "lines " << doc->getParagraph(0)->getLineCount() << ", "
                          << doc->getParagraph(2)->getLineCount();
            return nullptr;
        }
        return editor;
    }

    // The widget point of the end of a paragraph's line as it is drawn:
    // its right end, or its left end in a right-to-left paragraph.
    static QPoint lineEnd(FormattedText* text, int32_t paragraph, int32_t line)
    {
        const auto p = text->getDoc()->getParagraph(paragraph);
        return pointOf(text, paragraph, p->getLineLength(0, line));
    }

    // Letters of any script as a keyboard layout types them: key presses
    // carrying the text, to the widget with the keyboard.
    static void typeText(const QString& letters)
    {
        for (const QChar c : letters) {
            QWidget* target = waitForKeyboardWindow();
            if (!target)
                return;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }

    // A click a second after the one before, as a user clicks: never the
    // second of a double click. The view's click clock is the test's.
    static void click(FormattedText* text, const QPoint& at, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        static int64_t ticks = 0;
        ticks += 60;
        text->tickClock = [] { return ticks; };
        QTest::mouseClick(text, Qt::LeftButton, m, at);
    }

    // Ctrl+Z until the Edit menu has nothing left to undo.
    static void undoAll(FormattedText* text)
    {
        for (int n = 0; n < 100 && text->getUndoManager()->isUndoable(); ++n)
            key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(text->getUndoManager()->isUndoable());
    }

    static std::string caretOf(FormattedText* text)
    {
        const FTInsertionOffset c = text->getDoc()->getInsertionOffset();
        return std::to_string(c.paragraph) + ":" + std::to_string(c.offset);
    }

    // The case: a click to the right of the first paragraph's last line
    // (the caret at that paragraph's end, behind its mark), a Shift+click
    // at the left end of the right-to-left paragraph's first line, two
    // paragraphs down.
    static void selectFromBehindAMarkByShiftClick(FormattedText* text)
    {
        const auto first = text->getDoc()->getParagraph(0);
        click(text, lineEnd(text, 0, first->getLineCount() - 1) + QPoint(60, 0));
        ASSERT_EQ(caretOf(text), "0:" + std::to_string(first->getLength() + 1)) << "behind the paragraph's mark";
        click(text, lineEnd(text, 2, 0), Qt::ShiftModifier);
    }

    // A click on the first paragraph's third line from its end, Down, Down
    // (the caret at that paragraph's end), the same Shift+click.
    static void selectByDownKeysAndShiftClick(FormattedText* text)
    {
        const auto first = text->getDoc()->getParagraph(0);
        click(text, lineEnd(text, 0, first->getLineCount() - 3) - QPoint(2, 0));
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        ASSERT_EQ(text->getDoc()->getInsertionOffset().paragraph, 0) << caretOf(text);
        ASSERT_GE(text->getDoc()->getInsertionOffset().offset, first->getLength()) << caretOf(text);
        click(text, lineEnd(text, 2, 0), Qt::ShiftModifier);
    }

    const FormattedText::EditMenuAccess savedAccess = FormattedText::editMenuAccess();
};

TEST_F(ScriptEditorUndoSelectionsTest, TypingOverASelectionFromAParagraphEndToARightToLeftLineUndoesToTheSavedFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("harbour.vl5s"));
    writeScript(file);
    const QByteArray written = bytesOf(file);
    ASSERT_FALSE(written.isEmpty());

    winScriptEditor* editor = openWithKeyboard(file);
    ASSERT_TRUE(editor);
    FormattedText* text = view(editor);
    const auto doc = editor->getDoc();
    const std::string start = doc->getXML();
    const QImage before = text->grab().toImage();

    selectFromBehindAMarkByShiftClick(text);
    ASSERT_TRUE(doc->isSelected());

    typeText(QStringLiteral("\u03B1\u03B2\u03B3 \u03B4\u03B5\u03B6 \u03B7\u03B8"));
    ASSERT_NE(doc->getText().find(U"\u03B1\u03B2\u03B3 \u03B4\u03B5\u03B6 \u03B7\u03B8"), Text::npos);
    const std::string edited = doc->getXML();
    key(Qt::Key_S, Qt::ControlModifier);
    editor->Script()->FinishSaving();
    ASSERT_FALSE(editor->Script()->Modified());

    undoAll(text);
    EXPECT_EQ(doc->getParagraphCount(), 6);
    EXPECT_EQ(doc->getXML(), start);
    key(Qt::Key_S, Qt::ControlModifier);
    editor->Script()->FinishSaving();
    EXPECT_TRUE(bytesOf(file) == written) << "the file saved after undoing everything is the file opened";

    // Drawn as before from the right-to-left paragraph down, the selection
    // the undo left gone with a click at the script's start.
    click(text, pointOf(text, 0, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->isSelected(); }, 5000));
    const QImage after = text->grab().toImage();
    after.save(outputPath(QStringLiteral("undo-selection-rtl-after.png")));
    const int top = pointOf(text, 2, 0).y() - 6;
    ASSERT_GT(top, 0);
    int differing = 0;
    for (int y = top; y < std::min(before.height(), after.height()); ++y)
        for (int x = 0; x < std::min(before.width(), after.width()); ++x)
            differing += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels that differ from the opened script below its first two paragraphs";

    // Redoing every step gives the edited text again.
    for (int n = 0; n < 100 && text->getUndoManager()->isRedoable(); ++n)
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc->getXML(), edited);
}

TEST_F(ScriptEditorUndoSelectionsTest, SelectionsOverParagraphEndsReplacedAndUndone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("harbour.vl5s"));
    writeScript(file);
    winScriptEditor* editor = openWithKeyboard(file);
    ASSERT_TRUE(editor);
    FormattedText* text = view(editor);
    const auto doc = editor->getDoc();
    const std::string start = doc->getXML();

    const struct {
        const char* name;
        std::function<void()> select;
    } selections[] = {
        {"a click behind a paragraph's mark, a Shift+click at a right-to-left line's left end",
         [&] { selectFromBehindAMarkByShiftClick(text); }},
        {"a click, Down, Down, a Shift+click at a right-to-left line's left end",
         [&] { selectByDownKeysAndShiftClick(text); }},
        {"a click at a paragraph's end, Shift+Down twice",
         [&] {
             click(text, lineEnd(text, 1, 0) + QPoint(40, 0));
             key(Qt::Key_Down, Qt::ShiftModifier);
             key(Qt::Key_Down, Qt::ShiftModifier);
         }},
        {"a click at a right-to-left line's right end, a Shift+click at the next paragraph's end",
         [&] {
             click(text, pointOf(text, 2, 0));
             click(text, lineEnd(text, 3, 0) + QPoint(40, 0), Qt::ShiftModifier);
         }},
        {"a click in a paragraph, a Shift+click in the empty paragraph after it",
         [&] {
             click(text, pointOf(text, 4, 4));
             click(text, pointOf(text, 5, 0), Qt::ShiftModifier);
         }},
        // Nothing selected: the empty paragraph's bold run takes the text.
        {"a click in the empty paragraph", [&] { click(text, pointOf(text, 5, 0)); }},
        {"a click in a paragraph, a Shift+click at a right-to-left paragraph's end",
         [&] {
             const auto rtl = doc->getParagraph(2);
             click(text, pointOf(text, 1, 4));
             click(text, lineEnd(text, 2, rtl->getLineCount() - 1), Qt::ShiftModifier);
         }},
    };
    const struct {
        const char* name;
        std::function<void()> replace;
    } replacements[] = {
        {"typing", [&] { typeText(QStringLiteral("\u03B1\u03B2 \u03B3")); }},
        {"a plain paste",
         [&] {
             auto* plain = new QMimeData;
             plain->setText(QStringLiteral("pasted\nwords"));
             QGuiApplication::clipboard()->setMimeData(plain);
             key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"an RTF paste",
         [&] {
             auto* rtf = new QMimeData;
             rtf->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\b\\fs40 R}\\par {\\i tf}}"));
             QGuiApplication::clipboard()->setMimeData(rtf);
             key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"a drop at the selection's end (or the caret)",
         [&] {
             FTInsertionOffset s = doc->getInsertionOffset();
             FTInsertionOffset e = s;
             if (doc->isSelected())
                 doc->getSelectionRange(s, e);
             const QPoint at = pointOf(text, e.paragraph, std::min(e.offset, doc->getParagraph(e.paragraph)->getLength()));
             QMimeData mime;
             mime.setText(QStringLiteral("dropped\nin"));
             const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
             QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(text, &enter);
             QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(text, &move);
             QDropEvent dropped(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(text, &dropped);
         }},
    };
    for (const auto& s : selections)
        for (const auto& r : replacements) {
            SCOPED_TRACE(std::string(s.name) + ", replaced by " + r.name);
            // Each row starts from the script as opened, whatever the row
            // before left.
            if (doc->getXML() != start) {
                text->setXML(start);
                ASSERT_TRUE(QTest::qWaitFor([&] { return doc->getParagraph(2)->getLineCount() >= 2; }, 10000));
            }
            s.select();
            const std::string selected = doc->getXML();
            r.replace();
            ASSERT_NE(doc->getXML(), selected) << "the replacement changed the script";
            undoAll(text);
            EXPECT_EQ(doc->getXML(), start);
        }
}

} // namespace
