// The shared menu bar in front of a script editor window: which item reaches
// which command, the window's enabling step (File items by the script's
// state, check marks from the selection and the first paragraph's line
// spacing, a window without a script), and shortcuts typed as key events.

#include "EditorWindowFixture.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/ui/clsFontMenuItem.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <string>
#include <vector>

namespace {

using CommandNames = std::vector<std::string>;

// Each test works on this one bar, so enabled states, check marks and the front window callback
// outlive a single refresh. A test has to run the pass again before it reads an item whose state
// it has changed.
VelorinMenuBar& sharedMenuBar() { return VelorinMenuBar::instance(); }

// A name that the bar does not know is recorded as a failure, but the test runs on and gets null.
// The two predicates below allow for that; code that uses the result directly needs the item to
// exist.
QAction* barItem(const char* name)
{
    QAction* action = sharedMenuBar().item(QLatin1String(name));
    EXPECT_TRUE(action) << name;
    return action;
}

// A missing item reads as disabled. An expectation of "disabled" would then hold by itself, so the
// failure recorded in barItem is what reveals a misspelt name.
bool barItemEnabled(const char* name)
{
    QAction* action = barItem(name);
    return action && action->isEnabled();
}

bool barItemChecked(const char* name)
{
    QAction* action = barItem(name);
    return action && action->isChecked();
}

// The item names whose check mark is on, among the given ones, joined by blanks.
std::string barItemsChecked(std::initializer_list<const char*> names)
{
    // The result follows the order of the given names, not the order in which marks were set, and
    // is empty when nothing is checked. Expected strings must therefore keep the order of the
    // lists below, as in "StyleBold StyleStrikethrough".
    QStringList on;
    for (const char* name : names)
        if (barItemChecked(name))
            on << QLatin1String(name);
    return on.join(QLatin1Char(' ')).toStdString();
}

// At namespace scope the array behind an initializer_list lives as long as the list itself, so
// these can be passed around freely. There is no item for 11 points, which the sample text makes
// use of.
const std::initializer_list<const char*> kMenuSizes = {"Size9",  "Size10", "Size12", "Size14", "Size18",
                                                   "Size24", "Size32", "Size48", "Size72"};
// StylePlain is in the list so that a mark on it would show up in each comparison of the styles,
// although no case expects one.
const std::initializer_list<const char*> kMenuStyles = {"StyleBold", "StyleItalic", "StyleUnderline", "StyleStrikethrough",
                                                    "StylePlain"};
const std::initializer_list<const char*> kMenuAlignments = {"AlignmentLeft", "AlignmentCenter", "AlignmentRight"};
const std::initializer_list<const char*> kMenuSpacings = {"LineSpacing_1", "LineSpacing_15", "LineSpacing_2",
                                                      "LineSpacing_25", "LineSpacing_3"};

// Tests usually open a script, write the sample, change the selection or the script's state, call
// refresh and then read the bar. The fixture replaces two pieces of shared state, the Edit menu
// callbacks and the choice of front window, and puts both back when it is destroyed.
class ScriptEditorMenuTest : public EditorWindowFixture {
protected:
    ScriptEditorMenuTest()
    {
        // The text views find the Edit items in the shared bar, as the program sets it up.
        m_editAccess = FormattedText::editMenuAccess();
        // The three callbacks find an item by name, read its auto-enable flag and set it. The
        // widget argument is ignored because one bar serves all windows.
        FormattedText::editMenuAccess() = {
            [](const QWidget*, const QString& name) { return sharedMenuBar().item(name); },
            [](const QAction* item) { return sharedMenuBar().autoEnable(item); },
            [](QAction* item, bool on) { sharedMenuBar().setAutoEnable(item, on); }};
        // Saved before any refresh replaces it, since both the destructor and useFrontmostWindow
        // need the original callback.
        m_front = sharedMenuBar().frontWindow;
        // The Font submenu as the application fills it.
        QMenu* fonts = sharedMenuBar().menu(QStringLiteral("FormatFont"));
        // Two of the names, the one in capitals and the one with an ampersand, are not used by the
        // sample text, so they must stay unchecked throughout. An ampersand in a Qt action text
        // marks a mnemonic, which is why fonts are compared by fontName() and not by their
        // caption.
        for (const char* font : {"Arial", "Courier New", "LIBERATION SANS", "Times & Roman"}) {
            auto* item = new clsFontMenuItem(QLatin1String(font), fonts);
            fonts->addAction(item);
            m_fonts << item;
        }
    }

    ~ScriptEditorMenuTest() override
    {
        // The Font submenu belongs to the shared bar and outlives the test. Deleting an action
        // also takes it out of its menus; without this, each further test would add another four
        // fonts to the same submenu.
        qDeleteAll(m_fonts);
        sharedMenuBar().frontWindow = m_front;
        FormattedText::editMenuAccess() = m_editAccess;
    }

    // The enabling pass with the given window in front.
    void refresh(QWidget* front)
    {
        // The callback stays installed after this call, and the window may be closed meanwhile.
        // Through the QPointer it then answers null instead of a dangling address.
        QPointer<QWidget> window(front);
        sharedMenuBar().frontWindow = [window] { return window.data(); };
        sharedMenuBar().enableMenuItems();
    }

    // Registers a command that notes its name when it runs.
    void observe(winScriptEditor* editor, const QString& command)
    {
        // The list receives one entry per run, so comparing it with a single name also catches a
        // command that ran twice. The lambda holds the fixture's address and must not run once the
        // test is over.
        editor->setCommand(command, [this, command] { ran.push_back(command.toStdString()); });
    }

    // "Alpha bold words" / "Second line" in 18-point Arial: "bold" bold,
    // "Second" in 11 pt, "line" in Courier New; the second paragraph centred.
    void writeSample(winScriptEditor* editor)
    {
        // Offsets count from 0 and the end is exclusive: "bold" is 6 to 10 and "words" 11 to 16 in
        // the first paragraph, "Second" is 0 to 6 and "line" 7 to 11 in the second. Size and font
        // go on the whole text first, because applying them later would overwrite the 11 points
        // and the Courier New.
        ftcScriptEditor* text = view(editor);
        editor->setText(U"Alpha bold words\nSecond line");
        const auto doc = text->getDoc();
        doc->selectAll();
        text->changeSize(18);
        text->changeFont(U"Arial");
        doc->selectSegment(0, 6, 0, 10);
        text->changeBoldStyle();
        doc->selectSegment(1, 0, 1, 6);
        text->changeSize(11);
        doc->selectSegment(1, 7, 1, 11);
        text->changeFont(U"Courier New");
        doc->selectSegment(1, 0, 1, 11);
        text->changeCenterAlignment();
        // Leaves no selection behind, so each test has to set the selection or caret it needs.
        doc->deselectAll();
    }

    // The program's own choice of the window in front (the pass pins none).
    void useFrontmostWindow() { sharedMenuBar().frontWindow = m_front; }

    // The observed commands, in the order they ran.
    std::vector<std::string> ran;
    // Holds the font items of this test for the checks and for deletion in the destructor.
    QList<QAction*> m_fonts;

private:
    FormattedText::EditMenuAccess m_editAccess;
    std::function<QWidget*()> m_front;
};

TEST_F(ScriptEditorMenuTest, FileItemsFollowWhetherTheScriptWasSavedAndChanged)
{
    winScriptEditor* saved = openScript();
    ASSERT_TRUE(saved);
    // Adds a second script that has no file yet. It lands at index 1, behind the one opened above,
    // and gives the table its "never saved" window.
    manager.FileNewAction();
    ASSERT_EQ(manager.ScriptList().ItemCount(), 2);
    auto* untitled = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(1)->Editor());
    ASSERT_TRUE(untitled);

    struct Case {
        const char* what;
        winScriptEditor* editor;
        bool modified;
        bool save, saveAs, revert;
    };
    // Save is off only for a saved, unchanged script; a script never saved can be saved even
    // without a change. Revert needs both a saved file and a change. The last row returns the same
    // window to the unchanged state, to show that Save and Revert are switched off again and not
    // just on.
    const Case cases[] = {
        {"never saved", untitled, false, true, true, false},
        {"never saved, changed", untitled, true, true, true, false},
        {"saved", saved, false, false, true, false},
        {"saved, changed", saved, true, true, true, true},
        {"saved again", saved, false, false, true, false},
    };
    for (const Case& c : cases) {
        c.editor->Script()->setModified(c.modified);
        refresh(c.editor);
        EXPECT_EQ(barItemEnabled("FileSave"), c.save) << c.what;
        EXPECT_EQ(barItemEnabled("FileSaveAs"), c.saveAs) << c.what;
        EXPECT_EQ(barItemEnabled("FileReverttoSaved"), c.revert) << c.what;
        // The items that only this window enables, and the window base's pair.
        for (const char* name : {"FilePrint", "FilePageSetup", "EditFind", "EditFindAndReplace", "EditSpellCheck",
                                 "StylePlain", "Size9", "Size72", "WindowMinimize"})
            EXPECT_TRUE(barItemEnabled(name)) << c.what << ' ' << name;
        // Checked beside WindowMinimize, which is on in each case: the two items are not enabled
        // together.
        EXPECT_FALSE(barItemEnabled("WindowZoom")) << c.what;
    }
}

TEST_F(ScriptEditorMenuTest, CheckMarksFollowTheSelection)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    writeSample(editor);
    const auto doc = view(editor)->getDoc();

    // Selection as (paragraph, offset) pairs; equal ends make an empty selection.
    struct Case {
        const char* what;
        int p0, o0, p1, o1;
        const char *styles, *sizes, *alignments, *fonts;
    };
    // A mark needs the whole selection to agree. Paragraph 1 from 0 to 11 holds 11-point "Second"
    // and 18-point " line", so no size is marked, and two fonts, so no font is. The "11 pt" row
    // has a single size but no menu item for it. From (0, 0) to (1, 3) sizes and alignments
    // differ, yet all of it is Arial.
    const Case cases[] = {
        {"all bold", 0, 6, 0, 10, "StyleBold", "Size18", "AlignmentLeft", "Arial"},
        {"part bold", 0, 0, 0, 10, "", "Size18", "AlignmentLeft", "Arial"},
        {"11 pt", 1, 0, 1, 6, "", "", "AlignmentCenter", "Arial"},
        {"two sizes, two fonts", 1, 0, 1, 11, "", "", "AlignmentCenter", ""},
        {"one font", 1, 7, 1, 11, "", "Size18", "AlignmentCenter", "Courier New"},
        {"two alignments", 0, 0, 1, 3, "", "", "", "Arial"},
        {"empty selection in bold", 0, 7, 0, 7, "", "", "", ""},
    };
    for (const Case& c : cases) {
        doc->setSelectionRange(c.p0, c.o0, c.p1, c.o1);
        // Guards the last row: equal ends must count as an empty selection, which is a different
        // state from having no selection at all.
        ASSERT_EQ(editor->HasEmptySelection(), c.p0 == c.p1 && c.o0 == c.o1) << c.what;
        refresh(editor);
        EXPECT_EQ(barItemsChecked(kMenuStyles), c.styles) << c.what;
        EXPECT_EQ(barItemsChecked(kMenuSizes), c.sizes) << c.what;
        EXPECT_EQ(barItemsChecked(kMenuAlignments), c.alignments) << c.what;
        QStringList fonts;
        // as_const keeps the range loop from detaching the Qt list. Font items have to be enabled
        // even where none of them is marked.
        for (QAction* font : std::as_const(m_fonts)) {
            EXPECT_TRUE(font->isEnabled()) << c.what;
            if (font->isChecked())
                fonts << static_cast<clsFontMenuItem*>(font)->fontName();
        }
        EXPECT_EQ(fonts.join(QLatin1Char(' ')).toStdString(), c.fonts) << c.what;
        // The first paragraph's spacing, whatever the selection.
        EXPECT_EQ(barItemsChecked(kMenuSpacings), "LineSpacing_1") << c.what;
    }

    // No selection: the view answers for the caret, inside bold text.
    doc->deselectAll();
    // Offset 8 lies within "bold" (6 to 10). The empty selection at offset 7 marked nothing, while
    // a plain caret in the same word marks both its style and its size.
    doc->setInsertionPoint(0, 8, true);
    ASSERT_FALSE(doc->isSelected());
    refresh(editor);
    EXPECT_EQ(barItemsChecked(kMenuStyles), "StyleBold");
    EXPECT_EQ(barItemsChecked(kMenuSizes), "Size18");
    EXPECT_FALSE(barItemChecked("StylePlain"));
}

TEST_F(ScriptEditorMenuTest, LineSpacingAndSpellCheckMarks)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    writeSample(editor);
    const auto doc = view(editor)->getDoc();
    // The caret is put in the second paragraph, so a mark that followed the caret instead of the
    // first paragraph would fail the rows where the two spacings differ.
    doc->setInsertionPoint(1, 2, true);

    struct Case {
        double first, second;
        const char* checked;
    };
    // With 1.25 and 2.0 nothing is marked, so there is no falling back to the second paragraph or
    // to the nearest item. The last row asks for an exact comparison in double: just above 2 the
    // steps of a float are about 0.00000024 wide, so 2.0000001 would round to 2.0 there and
    // wrongly mark LineSpacing_2.
    const Case cases[] = {
        {1.0, 1.0, "LineSpacing_1"},  {1.5, 1.0, "LineSpacing_15"}, {2.0, 1.0, "LineSpacing_2"},
        {2.5, 2.5, "LineSpacing_25"}, {3.0, 1.0, "LineSpacing_3"},  {1.25, 2.0, ""},
        {2.0000001, 2.0, ""},
    };
    for (const Case& c : cases) {
        doc->getParagraph(0)->setLineSpacing(c.first);
        doc->getParagraph(1)->setLineSpacing(c.second);
        refresh(editor);
        EXPECT_EQ(barItemsChecked(kMenuSpacings), c.checked) << c.first << " / " << c.second;
        // The line-spacing items stay enabled by their own flag.
        for (const char* name : kMenuSpacings)
            EXPECT_TRUE(barItemEnabled(name)) << name;
    }

    // Going back to false shows that the mark is removed as well as set. The item itself stays
    // enabled either way.
    for (bool spelling : {false, true, false}) {
        view(editor)->SpellCheckEnabled = spelling;
        refresh(editor);
        EXPECT_TRUE(barItemEnabled("EditSpellCheck"));
        EXPECT_EQ(barItemChecked("EditSpellCheck"), spelling);
    }
}

TEST_F(ScriptEditorMenuTest, WithoutAScriptTheStepChangesNothing)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    writeSample(editor);
    view(editor)->getDoc()->setSelectionRange(0, 6, 0, 10);
    // Puts known marks on the bar first. They are the evidence further down that a pass without a
    // script leaves marks alone and does not clear them.
    refresh(editor);
    ASSERT_TRUE(barItemChecked("StyleBold"));
    ASSERT_TRUE(barItemChecked("Size18"));

    // A window that no script has been handed to yet.
    QPointer<winScriptEditor> bare = new winScriptEditor;
    ASSERT_FALSE(bare->Script());
    refresh(bare);
    // Only the flags and the window base's step enable anything.
    for (const char* name : {"FileSave", "FileSaveAs", "FileReverttoSaved", "FilePrint", "FilePageSetup", "EditFind",
                             "EditFindAndReplace", "StyleBold", "StylePlain", "Size12"})
        EXPECT_FALSE(barItemEnabled(name)) << name;
    // The font items depend on a script too; one of them stands for the whole submenu.
    EXPECT_FALSE(m_fonts.front()->isEnabled());
    for (const char* name : {"FileClose", "EditSpellCheck", "AlignmentLeft", "LineSpacing_2", "WindowMinimize"})
        EXPECT_TRUE(barItemEnabled(name)) << name;
    // The check marks keep what the last step left.
    EXPECT_TRUE(barItemChecked("StyleBold"));
    EXPECT_TRUE(barItemChecked("Size18"));
    bare->close();
}

TEST_F(ScriptEditorMenuTest, EachItemReachesTheCommandNamedAfterItsHandler)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    struct Route {
        const char* item;
        const char* command;
    };
    // The names are spelled out because they do not follow from the item in each case:
    // StyleStrikethrough leads to a command written with a capital T in "Through".
    const Route routes[] = {
        {"FileSave", "_FileSave_Action"},
        {"FileSaveAs", "_FileSaveAs_Action"},
        {"FileReverttoSaved", "_FileReverttoSaved_Action"},
        {"FilePrint", "_FilePrint_Action"},
        {"EditSpellCheck", "_EditSpellCheck_Action"},
        {"EditFind", "_EditFind_Action"},
        {"EditFindAndReplace", "_EditFindAndReplace_Action"},
        {"Size9", "_Size9_Action"},
        {"Size10", "_Size10_Action"},
        {"Size12", "_Size12_Action"},
        {"Size14", "_Size14_Action"},
        {"Size18", "_Size18_Action"},
        {"Size24", "_Size24_Action"},
        {"Size32", "_Size32_Action"},
        {"Size48", "_Size48_Action"},
        {"Size72", "_Size72_Action"},
        {"StylePlain", "_StylePlain_Action"},
        {"StyleBold", "_StyleBold_Action"},
        {"StyleItalic", "_StyleItalic_Action"},
        {"StyleUnderline", "_StyleUnderline_Action"},
        {"StyleStrikethrough", "_StyleStrikeThrough_Action"},
        {"AlignmentLeft", "_AlignmentLeft_Action"},
        {"AlignmentCenter", "_AlignmentCenter_Action"},
        {"AlignmentRight", "_AlignmentRight_Action"},
        {"LineSpacing_1", "_LineSpacing_1_Action"},
        {"LineSpacing_15", "_LineSpacing_15_Action"},
        {"LineSpacing_2", "_LineSpacing_2_Action"},
        {"LineSpacing_25", "_LineSpacing_25_Action"},
        {"LineSpacing_3", "_LineSpacing_3_Action"},
    };
    // A saved script without changes has Save and Revert disabled, and the enabled check in the
    // loop would end the test at the first row.
    editor->Script()->setModified(true);
    // All commands are observed before the first item is dispatched, so an item that reaches the
    // wrong one shows the wrong name instead of an empty list.
    for (const Route& r : routes)
        observe(editor, QLatin1String(r.command));
    for (const Route& r : routes) {
        ran.clear();
        refresh(editor);
        ASSERT_TRUE(barItemEnabled(r.item)) << r.item;
        EXPECT_TRUE(sharedMenuBar().dispatch(QLatin1String(r.item))) << r.item;
        EXPECT_EQ(ran, CommandNames{r.command}) << r.item;
    }

    // The File items also reach the operation by its own name.
    struct Operation {
        const char* item;
        const char* handler;
        const char* operation;
    };
    const Operation operations[] = {
        {"FileSave", "_FileSave_Action", "FileSaveAction"},
        {"FileSaveAs", "_FileSaveAs_Action", "FileSaveAsAction"},
        {"FileReverttoSaved", "_FileReverttoSaved_Action", "FileRevertAction"},
        {"FilePrint", "_FilePrint_Action", "FilePrintAction"},
    };
    for (const Operation& o : operations) {
        // An empty function takes away the observer bound in the loop above. Only then does the
        // item go on to the operation's own name; with the handler still bound, the list would
        // hold the handler's name.
        editor->setCommand(QLatin1String(o.handler), {});
        observe(editor, QLatin1String(o.operation));
        ran.clear();
        EXPECT_TRUE(sharedMenuBar().dispatch(QLatin1String(o.item))) << o.item;
        EXPECT_EQ(ran, CommandNames{o.operation}) << o.item;
    }

    // Items the window does not handle travel on.
    for (const char* item : {"FileNewScript", "FileOpen", "HelpAbout", "EditPreferences"})
        EXPECT_FALSE(editor->MenuCommand(QLatin1String(item))) << item;
}

TEST_F(ScriptEditorMenuTest, FormatItemsActOnTheHiddenTextViewWithTheSetupTabInFront)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    writeSample(editor);
    // Panel 2 hides the text view, which the assertion below confirms. The format and find items
    // must still be enabled, as they depend on the script and not on which tab is in front.
    editor->SetTabPanel(2);
    QTest::qWait(20);
    ftcScriptEditor* text = view(editor);
    ASSERT_FALSE(text->isVisible());
    const auto doc = text->getDoc();
    refresh(editor);
    for (const char* name : {"StyleBold", "StyleStrikethrough", "Size24", "EditFind", "EditFindAndReplace", "FilePrint",
                             "FilePageSetup"})
        EXPECT_TRUE(barItemEnabled(name)) << name;

    // No formatting command bound: the view's own command on the selection.
    doc->setSelectionRange(0, 0, 0, 5);
    barItem("StyleBold")->trigger();
    barItem("StyleStrikethrough")->trigger();
    barItem("AlignmentRight")->trigger();
    // The range is set again before reading, so the answers concern "Alpha" whatever the commands
    // did to the selection.
    doc->setSelectionRange(0, 0, 0, 5);
    EXPECT_TRUE(text->selectionBold(false));
    EXPECT_TRUE(text->selectionStrikethrough(false));
    // 3 is the value for right alignment, as the AlignmentRight mark below confirms.
    EXPECT_EQ(text->selectionAlignment(), 3);
    refresh(editor);
    EXPECT_EQ(barItemsChecked(kMenuStyles), "StyleBold StyleStrikethrough");
    EXPECT_EQ(barItemsChecked(kMenuAlignments), "AlignmentRight");

    // An empty selection becomes a plain caret first, so the size reaches
    // the word around it.
    doc->setSelectionRange(0, 12, 0, 12);
    // Offset 12 is inside "words" (11 to 16). After the command the selection is gone, and the
    // whole word, not just the caret position, has 24 points.
    ASSERT_TRUE(editor->HasEmptySelection());
    barItem("Size24")->trigger();
    EXPECT_FALSE(doc->isSelected());
    doc->setSelectionRange(0, 11, 0, 16);
    EXPECT_EQ(text->selectionFontSize(), 24);
    // Formatting must not bring another tab to the front.
    EXPECT_EQ(editor->ccTabMain->Value(), 2);
}

TEST_F(ScriptEditorMenuTest, TheFocusedTextViewEnablesItsEditItems)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    writeSample(editor);
    editor->SetTabPanel(1);
    ftcScriptEditor* text = view(editor);
    // Focus arrives through the event loop, so this waits for it. The Edit items follow the
    // focused view, and without focus the checks below would have nothing to act on.
    QTRY_VERIFY(text->hasFocus());
    const auto doc = text->getDoc();

    doc->setSelectionRange(0, 0, 0, 5);
    refresh(editor);
    for (const char* name : {"EditCut", "EditCopy", "EditClear"})
        EXPECT_TRUE(barItemEnabled(name)) << name;
    // The sample's formatting steps can be undone, none redone.
    EXPECT_TRUE(barItemEnabled("EditUndo"));
    // With a step to undo, the caption goes on after "Undo"; with nothing to redo, the item shows
    // the bare word.
    EXPECT_TRUE(barItem("EditUndo")->text().startsWith(QStringLiteral("&Undo ")));
    EXPECT_FALSE(barItemEnabled("EditRedo"));
    EXPECT_EQ(barItem("EditRedo")->text(), QStringLiteral("&Redo"));

    doc->deselectAll();
    refresh(editor);
    for (const char* name : {"EditCut", "EditCopy", "EditClear"})
        EXPECT_FALSE(barItemEnabled(name)) << name;

    // Copy through the item reaches the focused view.
    doc->setSelectionRange(0, 0, 0, 5);
    // The pass before this one ran without a selection and disabled Copy. Triggering a disabled
    // action does nothing, so the items must be refreshed first.
    refresh(editor);
    barItem("EditCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Alpha"));
}

TEST_F(ScriptEditorMenuTest, ShortcutsTypedInTheWindowReachTheirCommands)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    // The keys have to work with the program's own way of finding the front window, so no refresh
    // pins one in this test.
    useFrontmostWindow();
    ASSERT_TRUE(activate(editor));
    editor->SetTabPanel(1);
    QTRY_VERIFY(view(editor)->hasFocus());

    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* command; // nullptr: the shortcut's item is disabled
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Key keys[] = {
        {Qt::Key_B, ctrl, "_StyleBold_Action"},
        {Qt::Key_I, ctrl, "_StyleItalic_Action"},
        {Qt::Key_U, ctrl, "_StyleUnderline_Action"},
        {Qt::Key_J, ctrl, "_StyleStrikeThrough_Action"},
        {Qt::Key_L, ctrl, "_StylePlain_Action"},
        // A US layout types these with Shift held.
        {Qt::Key_BraceLeft, ctrlShift, "_AlignmentLeft_Action"},
        {Qt::Key_Bar, ctrlShift, "_AlignmentCenter_Action"},
        {Qt::Key_BraceRight, ctrlShift, "_AlignmentRight_Action"},
        // The same symbols as the shortcut map sees them from a keyboard
        // whose layout consumed the Shift.
        {Qt::Key_BraceLeft, ctrl, "_AlignmentLeft_Action"},
        {Qt::Key_Bar, ctrl, "_AlignmentCenter_Action"},
        {Qt::Key_BraceRight, ctrl, "_AlignmentRight_Action"},
        {Qt::Key_F, ctrl, "_EditFind_Action"},
        {Qt::Key_F, ctrlShift, "_EditFindAndReplace_Action"},
        {Qt::Key_P, ctrl, "_FilePrint_Action"},
        {Qt::Key_S, ctrlShift, "_FileSaveAs_Action"},
        // Saved and unchanged: Save is disabled, the shortcut does nothing.
        {Qt::Key_S, ctrl, nullptr},
    };
    for (const Key& k : keys)
        if (k.command)
            observe(editor, QLatin1String(k.command));
    // The table has no command for Ctrl+S, so the loop above leaves Save out. It is observed here,
    // since otherwise a Save that did run would go unnoticed and the empty list would prove
    // nothing.
    observe(editor, QStringLiteral("_FileSave_Action"));

    for (const Key& k : keys) {
        ran.clear();
        // The key goes to whichever widget has the focus at that moment, the text view at first,
        // so the shortcut must win over the view's own key handling.
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        const CommandNames expected = k.command ? CommandNames{k.command} : CommandNames{};
        EXPECT_EQ(ran, expected) << QKeySequence(k.key | k.modifiers).toString().toStdString();
    }

    // Once changed, the same key saves: the items are brought up to date
    // before the shortcut fires.
    editor->Script()->setModified(true);
    // There is deliberately no refresh between the change and the key.
    ran.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, ctrl);
    EXPECT_EQ(ran, CommandNames{"_FileSave_Action"});

    // With the Setup tab in front the text view is hidden; Bold still works.
    editor->SetTabPanel(2);
    QTest::qWait(20);
    ASSERT_FALSE(view(editor)->isVisible());
    ran.clear();
    // Sent to the window itself, because the hidden text view can no longer take the key.
    QTest::keyClick(editor, Qt::Key_B, ctrl);
    EXPECT_EQ(ran, CommandNames{"_StyleBold_Action"});
}

TEST_F(ScriptEditorMenuTest, OpeningTheStyleMenuShowsTheSelectionsCheckMarks)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    useFrontmostWindow();
    ASSERT_TRUE(activate(editor));
    writeSample(editor);
    view(editor)->getDoc()->setSelectionRange(0, 6, 0, 10);

    // Opening the menu runs the enabling pass itself.
    QMenu* style = sharedMenuBar().menu(QStringLiteral("FormatStyle"));
    // popup returns at once, unlike exec, so the test can go on to look at the open menu.
    style->popup(editor->mapToGlobal(QPoint(200, 120)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(style));
    QTest::qWait(50);
    EXPECT_TRUE(barItemChecked("StyleBold"));
    EXPECT_FALSE(barItemChecked("StyleItalic"));

    // RGB32 has no varying alpha, so pixels can be compared as whole values. Row positions are
    // used directly as pixel positions, which requires a grab at a device pixel ratio of 1.
    const QImage shot = style->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(shot.save(outputPath(QStringLiteral("format-style-menu.png"))));
    // The check column: marks pixels on the Bold row only.
    const auto markPixels = [&](const char* item) {
        const QRect row = style->actionGeometry(barItem(item));
        // The background is sampled near the right end of the row, clear of the check column.
        // Counting covers 22 columns from the left and leaves out the row's edges, where a frame
        // could pass for a mark.
        const QRgb background = shot.pixel(row.right() - 4, row.center().y());
        int n = 0;
        for (int y = row.top() + 2; y < row.bottom() - 1; ++y)
            for (int x = row.left() + 2; x < row.left() + 24; ++x)
                if (shot.pixel(x, y) != background)
                    ++n;
        return n;
    };
    // A loose lower bound, as the exact shape of the mark depends on the widget style; the
    // unmarked row has to be entirely plain.
    EXPECT_GT(markPixels("StyleBold"), 10);
    EXPECT_EQ(markPixels("StyleItalic"), 0);
    for (const char* name : kMenuStyles)
        EXPECT_TRUE(barItem(name)->isEnabled()) << name;
    // The menu belongs to the shared bar and would otherwise stay open into the next test.
    style->close();
}

TEST_F(ScriptEditorMenuTest, CloseClosesTheWindowAndItsScript)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    QPointer<winScriptEditor> window(editor);
    refresh(editor);
    EXPECT_TRUE(barItemEnabled("FileClose"));
    barItem("FileClose")->trigger();
    // Deferred deletions normally wait for the event loop. Running them here lets the next line
    // tell a destroyed window from one that is merely closed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
}

TEST_F(ScriptEditorMenuTest, TheInterfaceUpdateOfTheActiveWindowBringsTheMenusUpToDate)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    useFrontmostWindow();
    editor->activateWindow();
    editor->raise();
    // The update's pass is expected for the active window, and activation is asynchronous, so it
    // is awaited before the first update.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));

    // No menu is shown and no shortcut typed: only the update's own pass runs.
    editor->Script()->setModified(false);
    // Sets the baseline: Save is off for the unchanged script, so finding it on later can only
    // come from the second update.
    ASSERT_TRUE(editor->runCommand(QStringLiteral("UpdateUI")));
    EXPECT_FALSE(barItemEnabled("FileSave"));
    editor->Script()->setModified(true);
    // Read after the change and just before the update, so that only passes caused by the update
    // count. More than one is allowed.
    const int passes = sharedMenuBar().enablingPasses();
    ASSERT_TRUE(editor->runCommand(QStringLiteral("UpdateUI")));
    EXPECT_GT(sharedMenuBar().enablingPasses(), passes);
    EXPECT_TRUE(barItemEnabled("FileSave"));
    EXPECT_TRUE(barItemEnabled("FileReverttoSaved"));
}

} // namespace
