// The editor window as a new user meets it, with real key and mouse events:
// Select All then a caret key, Shift+Down then Shift+End, the keys after a
// menu closed by Escape, a click on a picture and printing (which change
// nothing), the font and size boxes, the menus' separators, the script list
// beside the Home buttons, and settings that reach a hidden editor.

#include "common/FocusKeys.h"
#include "common/EditKeySteps.h"
#include "EditorWindowFixture.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/settings/mPreferences.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/ccScriptList.h"
#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

class ScriptEditorKeysFocusTest : public EditorWindowFixture {
protected:
    ScriptEditorKeysFocusTest()
    {
        // The text views find the Edit items in the shared bar, as the program sets it up.
        m_editAccess = FormattedText::editMenuAccess();
        FormattedText::editMenuAccess() = {
            [](const QWidget*, const QString& name) { return VelorinMenuBar::instance().item(name); },
            [](const QAction* item) { return VelorinMenuBar::instance().autoEnable(item); },
            [](QAction* item, bool on) { VelorinMenuBar::instance().setAutoEnable(item, on); }};
    }
    ~ScriptEditorKeysFocusTest() override
    {
        FormattedText::editMenuAccess() = m_editAccess;
        winScriptEditor::printDialogHook() = m_print;
    }

    static std::string selection(const std::shared_ptr<FTDocument>& doc)
    {
        const FTInsertionOffset c = doc->getInsertionOffset();
        std::string s = std::to_string(c.paragraph) + ":" + std::to_string(c.offset);
        if (doc->isSelected()) {
            FTInsertionOffset a = FTInsertionOffset::unset(doc);
            FTInsertionOffset b = a;
            doc->getSelectionRange(a, b);
            s += " sel " + std::to_string(a.paragraph) + ":" + std::to_string(a.offset) + "-" +
                 std::to_string(b.paragraph) + ":" + std::to_string(b.offset);
        }
        return s;
    }

    // The palette's boxes show the selection's font and size, as the
    // window's update leaves them before the user clicks into one (a
    // selection made by code shows there at the update's next run).
    static bool boxesShowTheSelection(winScriptEditor* editor)
    {
        ftcScriptEditor* text = view(editor);
        return QTest::qWaitFor(
            [&] {
                return editor->cboFontSize->FontSize() == text->selectionFontSize()
                       && editor->cboFont->Font() == TextUtil::toQString(text->selectionFontName());
            },
            10000);
    }

    static QString plain(winScriptEditor* editor) { return TextUtil::toQString(editor->getDoc()->getText()); }

    FormattedText::EditMenuAccess m_editAccess;
    winScriptEditor::PrintDialogHook m_print = winScriptEditor::printDialogHook();
};

TEST_F(ScriptEditorKeysFocusTest, SelectAllThenACaretKeyTypesInsteadOfReplacing)
{
    winScriptEditor* editor = editorWith(U"one two three\rfour five\rsix");
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    const Qt::KeyboardModifiers C = Qt::ControlModifier;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* caret;
        const char* text;
    } rows[] = {
        {Qt::Key_Home, C, "0:0", "xone two three\rfour five\rsix"},
        {Qt::Key_End, C, "2:3", "one two three\rfour five\rsixx"},
        {Qt::Key_Left, {}, "0:0", "xone two three\rfour five\rsix"},
        {Qt::Key_Down, {}, "2:3", "one two three\rfour five\rsixx"},
    };
    for (const auto& r : rows) {
        editor->setText(U"one two three\rfour five\rsix");
        QTest::mouseClick(view(editor), Qt::LeftButton, {}, pointOf(view(editor), 1, 2));
        key(Qt::Key_A, C);
        ASSERT_TRUE(doc->isSelected()) << "Select All through its shortcut";
        key(r.key, r.modifiers);
        EXPECT_EQ(selection(doc), r.caret) << QKeySequence(r.key | r.modifiers).toString().toStdString();
        key(Qt::Key_X);
        EXPECT_EQ(plain(editor), QLatin1String(r.text)) << QKeySequence(r.key | r.modifiers).toString().toStdString();
    }
}

TEST_F(ScriptEditorKeysFocusTest, ShiftDownThenShiftEndExtendsToTheNewLine)
{
    winScriptEditor* editor = editorWith(U"one two three\rfour five\rsix");
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    const Qt::KeyboardModifiers S = Qt::ShiftModifier;
    const struct {
        int32_t paragraph, offset;
        std::vector<Qt::Key> keys;
        const char* after;
    } rows[] = {
        {0, 5, {Qt::Key_Down, Qt::Key_End}, "1:9 sel 0:5-1:9"},
        {0, 5, {Qt::Key_Down, Qt::Key_Down, Qt::Key_End}, "2:3 sel 0:5-2:3"},
        {1, 5, {Qt::Key_Up, Qt::Key_Home}, "0:0 sel 0:0-1:5"},
        {0, 5, {Qt::Key_Right, Qt::Key_Down, Qt::Key_End}, "1:9 sel 0:5-1:9"},
    };
    for (const auto& r : rows) {
        // A click elsewhere first, so that the next one is a single click.
        QTest::mouseClick(view(editor), Qt::LeftButton, {}, pointOf(view(editor), 2, 1));
        QTest::mouseClick(view(editor), Qt::LeftButton, {}, pointOf(view(editor), r.paragraph, r.offset));
        ASSERT_EQ(selection(doc), std::to_string(r.paragraph) + ":" + std::to_string(r.offset));
        for (Qt::Key k : r.keys)
            key(k, S);
        EXPECT_EQ(selection(doc), r.after) << "from " << r.paragraph << ":" << r.offset;
    }
}

// After Select All the caret stands at the text's end and the start is
// held, as in a desktop text field: every Shift key moves the end (or leaves
// it where it is when it cannot go further), and none drops the selection.
TEST_F(ScriptEditorKeysFocusTest, ShiftKeysAfterSelectAllMoveTheEndAndKeepTheSelection)
{
    // Several pages of paragraphs, so that no key carries the end back to
    // the start.
    Text text;
    const int32_t paragraphs = 150;
    for (int32_t i = 0; i < paragraphs; ++i) {
        if (i > 0)
            text += U"\r";
        const std::string line = "Line " + std::to_string(i) + " says a few words";
        text += Text(line.begin(), line.end());
    }
    winScriptEditor* editor = editorWith(text);
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    const int32_t last = paragraphs - 1;
    const int32_t length = doc->getParagraph(last)->getLength();
    // Ctrl+Shift+Left from a selection's end takes the last word with the
    // space before it.
    const int32_t lastWord = length - int32_t(std::string(" words").size());
    const Qt::KeyboardModifiers S = Qt::ShiftModifier;
    const Qt::KeyboardModifiers CS = Qt::ShiftModifier | Qt::ControlModifier;
    constexpr int32_t any = -1;
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const struct {
        const char* what;
        std::vector<Press> keys;
        int32_t caretParagraph, caretOffset;  // any: the end went up into an earlier paragraph
        bool caretAtEnd;                      // else at the start (Ctrl+Shift+Home)
    } rows[] = {
        {"Shift+Left", {{Qt::Key_Left, S}}, last, length - 1, true},
        {"Shift+Right", {{Qt::Key_Right, S}}, last, length, true},
        {"Shift+Up", {{Qt::Key_Up, S}}, last - 1, any, true},
        {"Shift+Up twice", {{Qt::Key_Up, S}, {Qt::Key_Up, S}}, last - 2, any, true},
        {"Shift+Down", {{Qt::Key_Down, S}}, last, length, true},
        {"Shift+Home", {{Qt::Key_Home, S}}, last, 0, true},
        {"Shift+End", {{Qt::Key_End, S}}, last, length, true},
        {"Shift+Page Up", {{Qt::Key_PageUp, S}}, any, any, true},
        {"Shift+Page Down", {{Qt::Key_PageDown, S}}, last, length, true},
        {"Ctrl+Shift+Home", {{Qt::Key_Home, CS}}, 0, 0, false},
        {"Ctrl+Shift+End", {{Qt::Key_End, CS}}, last, length, true},
        {"Ctrl+Shift+Left", {{Qt::Key_Left, CS}}, last, lastWord, true},
        {"Ctrl+Shift+Right", {{Qt::Key_Right, CS}}, last, length, true},
        {"Ctrl+Shift+Up", {{Qt::Key_Up, CS}}, last, 0, true},
        {"Ctrl+Shift+Down", {{Qt::Key_Down, CS}}, last, length, true},
        {"Shift+Left, Shift+Right", {{Qt::Key_Left, S}, {Qt::Key_Right, S}}, last, length, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Back to the top, the selection gone.
        key(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(selection(doc), "0:0");
        key(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(selection(doc), std::to_string(last) + ":" + std::to_string(length) + " sel 0:0-"
                                      + std::to_string(last) + ":" + std::to_string(length))
            << "Select All puts the caret at the end";
        for (const Press& p : r.keys)
            key(p.key, p.modifiers);
        ASSERT_TRUE(doc->isSelected()) << "the selection stays";
        FTInsertionOffset start = FTInsertionOffset::unset(doc);
        FTInsertionOffset end = start;
        doc->getSelectionRange(start, end);
        const FTInsertionOffset caret = doc->getInsertionOffset();
        EXPECT_EQ(start.paragraph, 0);
        EXPECT_EQ(start.offset, 0) << "the start is held";
        const FTInsertionOffset& moving = r.caretAtEnd ? end : start;
        EXPECT_EQ(caret.paragraph, moving.paragraph) << "the caret stands on the moving end";
        EXPECT_EQ(caret.offset, moving.offset);
        if (r.caretParagraph != any)
            EXPECT_EQ(caret.paragraph, r.caretParagraph);
        else
            EXPECT_LT(caret.paragraph, last - 2) << "a page up";
        if (r.caretOffset != any) {
            EXPECT_EQ(caret.offset, r.caretOffset);
        }
        if (!r.caretAtEnd) {
            EXPECT_EQ(end.paragraph, last) << "what was selected stays selected";
            EXPECT_EQ(end.offset, length);
        }
    }
}

TEST_F(ScriptEditorKeysFocusTest, KeysAfterEscapeClosesAMenuGoToTheText)
{
    winScriptEditor* editor = editorWith(U"");
    ASSERT_TRUE(editor);
    keysToFocus("abc");
    ASSERT_EQ(plain(editor), QStringLiteral("abc"));
    auto* bar = editor->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QMenu* edit = VelorinMenuBar::instance().menu(QStringLiteral("EditMenu"));
    ASSERT_TRUE(edit);

    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == edit; }, 10000));
        // The menu shows the text's Undo.
        EXPECT_TRUE(VelorinMenuBar::instance().item(QStringLiteral("EditUndo"))->isEnabled());
        QTest::keyClick(edit, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view(editor)->hasFocus(); }, 10000));
        EXPECT_TRUE(VelorinMenuBar::instance().item(QStringLiteral("EditUndo"))->isEnabled());
        // A letter types into the text, not into the menu bar.
        key(round == 0 ? Qt::Key_D : Qt::Key_E);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_EQ(plain(editor), QStringLiteral("abcde"));
    // Ctrl+Z reaches Undo at once.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(plain(editor), QStringLiteral(""));
}

// The Edit menu shows the same items enabled however it opens: with the
// mouse, with Alt+E, with F10 and Right; and its items work from the
// keyboard (Alt+E, then U undoes).
TEST_F(ScriptEditorKeysFocusTest, TheEditMenuIsTheSameOpenedFromTheKeyboard)
{
    QApplication::clipboard()->clear();
    winScriptEditor* editor = editorWith(U"");
    ASSERT_TRUE(editor);
    keysToFocus("Hello world");
    ASSERT_EQ(plain(editor), QStringLiteral("Hello world"));
    auto* bar = editor->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    QMenu* edit = VelorinMenuBar::instance().menu(QStringLiteral("EditMenu"));
    QMenu* file = VelorinMenuBar::instance().menu(QStringLiteral("FileMenu"));
    ASSERT_TRUE(edit && file);

    // The items' names and enabled states while the menu shows.
    const auto shown = [&] {
        QStringList items;
        for (QAction* item : edit->actions())
            if (!item->isSeparator())
                items << item->objectName() + (item->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
        return items.join(QLatin1Char(','));
    };
    const auto waitOpen = [&](QMenu* menu) {
        return QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 10000);
    };
    const auto closeMenus = [&] {
        while (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        return QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr && view(editor)->hasFocus(); },
                               10000);
    };

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
    ASSERT_TRUE(waitOpen(edit));
    const QString byMouse = shown();
    edit->grab().save(outputPath(QStringLiteral("keys-focus-edit-menu-mouse.png")));
    ASSERT_TRUE(closeMenus());
    // Typed text, nothing selected, an empty clipboard: Undo on; Cut, Copy,
    // Paste and Delete off.
    for (const char* item : {"EditUndo on", "EditCut off", "EditCopy off", "EditPaste off", "EditClear off"})
        EXPECT_TRUE(byMouse.contains(QLatin1String(item))) << item << " in " << byMouse.toStdString();

    key(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(waitOpen(edit)) << "Alt+E opens the Edit menu";
    EXPECT_EQ(shown(), byMouse);
    const QImage byAlt = edit->grab().toImage();
    byAlt.save(outputPath(QStringLiteral("keys-focus-edit-menu-alt.png")));
    ASSERT_TRUE(closeMenus());

    key(Qt::Key_F10);
    ASSERT_TRUE(waitOpen(file)) << "F10 opens the first menu";
    QTest::keyClick(file, Qt::Key_Right);
    ASSERT_TRUE(waitOpen(edit)) << "Right goes on to the Edit menu";
    EXPECT_EQ(shown(), byMouse);
    ASSERT_TRUE(closeMenus());

    // Alt+E, then U: Undo takes the typing back.
    key(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(waitOpen(edit));
    QTest::keyClick(edit, Qt::Key_U);
    EXPECT_TRUE(QTest::qWaitFor([&] { return plain(editor).isEmpty(); }, 10000)) << plain(editor).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view(editor)->hasFocus(); }, 10000));
    // The keys are the text's again.
    keysToFocus("A");
    EXPECT_EQ(plain(editor), QStringLiteral("A"));
}

TEST_F(ScriptEditorKeysFocusTest, ClickingAPictureAndPrintingChangeNothing)
{
    winScriptEditor* editor = editorWith(U"Before\r\rAfter");
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    const auto doc = editor->getDoc();
    doc->setInsertionPoint(1, 0, true);
    QImage red(120, 60, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    const Picture picture(red);
    text->insertPicture(&picture);
    const auto item = doc->getPictureAtOffset(doc->newInsertionOffset(1, 1));
    ASSERT_TRUE(item);
    text->update(true, true);
    editor->Script()->setModified(false);

    std::shared_ptr<FTPage> page;
    int32_t px = 0, py = 0, dx = 0, dy = 0;
    ASSERT_TRUE(text->findPictureCoordinates(item, page, px, py));
    text->convertPageToDisplayCoordinates(page->getAbsolutePage(), px, py, dx, dy);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(dx + 30, dy + 20));
    EXPECT_EQ(doc->getResizePicture(), item) << "the click selected the picture";
    EXPECT_FALSE(editor->Script()->Modified()) << "a click on a picture";

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    winScriptEditor::printDialogHook() = [&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    keyToFocus(Qt::Key_P, Qt::ControlModifier);
    EXPECT_GT(QFileInfo(pdf).size(), 0) << "Ctrl+P printed";
    EXPECT_FALSE(editor->Script()->Modified()) << "printing";
    // The text is still edited as before.
    QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 2, 5));
    key(Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_TRUE(editor->Script()->Modified());
}

TEST_F(ScriptEditorKeysFocusTest, TheFontBoxComparesNamesWithoutCase)
{
    winScriptEditor* editor = editorWith(U"Some words");
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    doc->selectAll();
    QLineEdit* box = editor->cboFont->lineEdit();
    const auto enter = [&](const QString& name) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Return);
    };
    enter(QStringLiteral("DejaVu Sans"));
    ASSERT_EQ(editor->cboFont->currentText(), QStringLiteral("DejaVu Sans"));
    ASSERT_EQ(ZRB_Preferences::StringValue("FontMRU_1", ""), "DejaVu Sans");
    editor->Script()->setModified(false);

    int changes = 0;
    const auto before = editor->cboFont->FontChanged;
    editor->cboFont->FontChanged = [&] {
        ++changes;
        if (before)
            before();
    };
    // The same font in other letters: no change, the list's spelling stays.
    enter(QStringLiteral("dejavu sans"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(editor->cboFont->currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(ZRB_Preferences::StringValue("FontMRU_1", ""), "DejaVu Sans");
    EXPECT_TRUE(ZRB_Preferences::StringValue("FontMRU_2", "").empty());
    EXPECT_FALSE(editor->Script()->Modified());
    // Another installed font typed in small letters goes by the list's spelling.
    enter(QStringLiteral("liberation serif"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ZRB_Preferences::StringValue("FontMRU_1", ""), "Liberation Serif");
    EXPECT_EQ(ZRB_Preferences::StringValue("FontMRU_2", ""), "DejaVu Sans");
    editor->cboFont->FontChanged = before;
}

TEST_F(ScriptEditorKeysFocusTest, TheSizeBoxShowsNothingForMixedSizesAndTakesWhatIsTyped)
{
    winScriptEditor* editor = editorWith(U"small big");
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    cboFontSizeComboBox* sizes = editor->cboFontSize;
    QLineEdit* box = sizes->lineEdit();
    const auto enter = [&](const char* typed) {
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        box->selectAll();
        QTest::keyClicks(box, typed);
        const QString shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
        return shown;
    };
    doc->selectSegment(0, 6, 0, 9);
    const int32_t before = view(editor)->selectionFontSize();
    ASSERT_NE(before, 9);
    EXPECT_EQ(enter("9"), QStringLiteral("9"));
    EXPECT_EQ(view(editor)->selectionFontSize(), 9);

    // Both sizes selected: the box is empty, not "0".
    QTest::mouseClick(view(editor), Qt::LeftButton, {}, pointOf(view(editor), 0, 2));
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(doc->isSelected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sizes->currentText().isEmpty(); }, 10000))
        << sizes->currentText().toStdString();
    editor->content()->grab().save(outputPath(QStringLiteral("keys-focus-mixed-sizes.png")));

    // Typing 14 shows 14 while it is typed, and sets 14.
    for (const char* typed : {"1", "14"})
        EXPECT_EQ(enter(typed), QLatin1String(typed));
    EXPECT_EQ(view(editor)->selectionFontSize(), 14);
}

TEST_F(ScriptEditorKeysFocusTest, MenuSeparatorsCarryNoLabel)
{
    winScriptEditor* editor = editorWith(U"text");
    ASSERT_TRUE(editor);
    int separators = 0;
    for (QAction* item : VelorinMenuBar::instance().items())
        if (item->isSeparator()) {
            ++separators;
            EXPECT_TRUE(item->text().isEmpty()) << item->objectName().toStdString();
        }
    EXPECT_GE(separators, 10);

    // The File menu as it shows: a separator row is a thin line, never a "-".
    auto* bar = editor->findChild<QMenuBar*>();
    QMenu* file = VelorinMenuBar::instance().menu(QStringLiteral("FileMenu"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 10000));
    const QImage shot = file->grab().toImage();
    shot.save(outputPath(QStringLiteral("keys-focus-file-menu.png")));
    QAction* separator = VelorinMenuBar::instance().item(QStringLiteral("UntitledSeparator2"));
    const QRect row = file->actionGeometry(separator);
    EXPECT_LT(row.height(), 16) << "a separator row, not a labelled one";
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 10000));
}

TEST_F(ScriptEditorKeysFocusTest, TheScriptListLeavesTheHomeButtonsFree)
{
    winScriptEditor* editor = editorWith(U"text");
    ASSERT_TRUE(editor);
    QTest::mouseClick(editor->btnScriptList, Qt::LeftButton, {}, editor->btnScriptList->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->oScriptList->isVisible(); }, 10000));
    QApplication::processEvents();
    const QImage shot = editor->content()->grab().toImage();
    shot.save(outputPath(QStringLiteral("keys-focus-script-list.png")));
    const QRect list(editor->oScriptList->mapTo(editor->content(), QPoint(0, 0)), editor->oScriptList->size());
    for (QWidget* button : {static_cast<QWidget*>(editor->btnFind), static_cast<QWidget*>(editor->btnReplace),
                            static_cast<QWidget*>(editor->btnCuePoint)}) {
        const QRect at(button->mapTo(editor->content(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(at.intersects(list)) << button->objectName().toStdString();
        // Shown whole: nothing clips it.
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << button->objectName().toStdString();
    }
    QTest::mouseClick(editor->btnScriptList, Qt::LeftButton, {}, editor->btnScriptList->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->oScriptList->isVisible(); }, 10000));
}

TEST_F(ScriptEditorKeysFocusTest, ChangedSettingsReachAHiddenEditor)
{
    winScriptEditor* editor = editorWith(U"one\rtwo");
    ASSERT_TRUE(editor);
    // A full-screen prompter hides the editor while it runs.
    editor->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, 10000));
    const int shown = standByShown;
    ZRB_Preferences::setDoubleValue("LineSpacing", 2.0);
    mPreferences::Update();
    const auto doc = editor->getDoc();
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_EQ(doc->getParagraph(i)->getLineSpacing(), 2.0) << i;
    EXPECT_EQ(standByShown, shown) << "a hidden editor leaves the screens to the prompter";
    editor->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 10000));
}

// Ctrl+A in the font or size box selects the box's text, so that what is
// typed next replaces it and Return applies it to the script's selection,
// which stays as it was; in the text, Ctrl+A still selects the whole script.
TEST_F(ScriptEditorKeysFocusTest, CtrlASelectsTheTextOfTheBoxThatHasTheKeys)
{
    winScriptEditor* editor = editorWith(U"small big");
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    ftcScriptEditor* text = view(editor);
    const struct {
        const char* what;
        QLineEdit* box; // none: the script's text
        const char* typed;
        std::function<bool()> applied;
        const char* script;
    } rows[] = {
        {"size box", editor->cboFontSize->lineEdit(), "14", [&] { return text->selectionFontSize() == 14; },
         "small big"},
        {"font box", editor->cboFont->lineEdit(), "Liberation Serif",
         [&] { return TextUtil::toQString(text->selectionFontName()) == QLatin1String("Liberation Serif"); },
         "small big"},
        {"script", nullptr, "x", [] { return true; }, "x"},
    };
    for (const auto& r : rows) {
        editor->setText(U"small big");
        doc->selectSegment(0, 6, 0, 9);
        // The boxes show the selection's font and size before anything is typed.
        ASSERT_TRUE(boxesShowTheSelection(editor)) << r.what;
        const std::string before = selection(doc);
        if (r.box)
            QTest::mouseClick(r.box, Qt::LeftButton, {}, r.box->rect().center());
        else
            QTest::mouseClick(text, Qt::LeftButton, {}, pointOf(text, 0, 2));
        key(Qt::Key_A, Qt::ControlModifier);
        if (r.box) {
            ASSERT_FALSE(r.box->text().isEmpty()) << r.what;
            EXPECT_EQ(r.box->selectedText(), r.box->text()) << r.what;
            EXPECT_EQ(selection(doc), before) << r.what << ": the script's selection stays";
            // The whole text shows selected: the highlight lies under all of it.
            QWidget* combo = r.box->parentWidget();
            const QImage shot = combo->grab().toImage();
            shot.save(outputPath(QStringLiteral("keys-focus-ctrl-a-%1.png").arg(QString::fromLatin1(r.what).replace(' ', '-'))));
            const QColor highlight = r.box->palette().color(QPalette::Active, QPalette::Highlight);
            const QRect field(r.box->mapTo(combo, QPoint(0, 0)), r.box->size());
            int lit = 0;
            for (int y = field.top(); y <= field.bottom(); ++y)
                for (int x = field.left(); x <= field.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    lit += std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green())
                               + std::abs(c.blue() - highlight.blue())
                           < 40;
                }
            const QFontMetrics metrics = r.box->fontMetrics();
            EXPECT_GT(lit, metrics.horizontalAdvance(r.box->text()) * metrics.height() / 2) << r.what;
        } else {
            const std::string all = selection(doc);
            EXPECT_EQ(all.substr(all.find(" sel")), " sel 0:0-0:9") << r.what;
        }
        keysToFocus(QLatin1String(r.typed));
        if (r.box) {
            EXPECT_EQ(r.box->text(), QLatin1String(r.typed)) << r.what;
            key(Qt::Key_Return);
            EXPECT_EQ(r.box->text(), QLatin1String(r.typed)) << r.what;
            EXPECT_EQ(selection(doc), before) << r.what;
        }
        EXPECT_TRUE(r.applied()) << r.what;
        EXPECT_EQ(plain(editor), QLatin1String(r.script)) << r.what;
    }
}

// The standard edit keys work on the text field that has the keys (the
// font and size boxes, the Find window's field) and leave the script, its
// selection and its history alone.
TEST_F(ScriptEditorKeysFocusTest, TheEditKeysWorkOnTheFieldThatHasTheKeys)
{
    winScriptEditor* editor = editorWith(U"small big");
    ASSERT_TRUE(editor);
    const auto doc = editor->getDoc();
    doc->selectSegment(0, 6, 0, 9);
    // Else the update, come in the middle of the keys, puts the selection's
    // size over what they left in the size box.
    ASSERT_TRUE(boxesShowTheSelection(editor));
    const std::string selected = selection(doc);
    const bool undoable = view(editor)->getUndoManager()->isUndoable();
    QPointer<QWidget> find;
    const struct {
        const char* what;
        std::function<QLineEdit*()> open;
    } fields[] = {
        {"size box", [&] { return editor->cboFontSize->lineEdit(); }},
        {"font box", [&] { return editor->cboFont->lineEdit(); }},
        {"Find field",
         [&]() -> QLineEdit* {
             QTest::mouseClick(editor->btnFind, Qt::LeftButton);
             if (!QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 10000))
                 return nullptr;
             auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             find = field->window();
             if (field->text().isEmpty())
                 QTest::keyClicks(field, QStringLiteral("big"));
             return field;
         }},
    };
    for (const auto& f : fields) {
        QLineEdit* field = f.open();
        ASSERT_TRUE(field) << f.what;
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        pressEditKeysOn(
            field, f.what, [&](Qt::Key k, Qt::KeyboardModifiers m) { key(k, m); },
            [&](const std::string& step) {
                EXPECT_EQ(plain(editor), QStringLiteral("small big")) << step;
                EXPECT_EQ(selection(doc), selected) << step;
            });
    }
    EXPECT_FALSE(editor->Script()->Modified());
    EXPECT_EQ(view(editor)->getUndoManager()->isUndoable(), undoable);
    delete find.data();
}

} // namespace
