// Find, Replace and the markup colours on real editor windows: the commands
// that open the Find window, the editor it then acts on, the colour buttons
// and the Markup Colors dialog over its editor.

#include "common/FocusKeys.h"
#include "EditorWindowFixture.h"
#include "ModalDialogSteps.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/search/clsMarkupColors.h"
#include "editor/search/winScriptMarkupColor.h"
#include "editor/search/winScriptSearch.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/ButtonMBS.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FTScrollbar.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>

namespace {

constexpr Color kSearchRed{0xFF0000}, kSearchGreen{0x00FF00}, kSearchBlack{0x000000}, kSearchYellow{0xFFFF00},
    kSearchBlue{0x0000FF};

class ScriptEditorSearchWindowTest : public EditorWindowFixture {
protected:
    ScriptEditorSearchWindowTest()
    {
        ZRB_Preferences::TestSetup();
        winScriptSearch::setBeep([this] { ++beeps; });
    }
    ~ScriptEditorSearchWindowTest() override
    {
        if (winScriptSearch* w = findWindow)
            delete w;
        winScriptSearch::setBeep({});
        winScriptMarkupColor::setColorChooser({});
    }

    // A new untitled script's editor window holding the text.
    winScriptEditor* newEditor(const Text& text)
    {
        winScriptEditor* editor = EditorWindowFixture::newEditor();
        if (editor)
            editor->setText(text);
        return editor;
    }

    static ftcScriptEditor* view(winScriptEditor* editor) { return editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript")); }
    static Text text(winScriptEditor* editor) { return editor->getDoc()->getText(); }
    // The selection as (paragraph, offset, paragraph, offset); all -1 without one.
    static std::array<int, 4> selection(winScriptEditor* editor)
    {
        const auto doc = editor->getDoc();
        if (!doc->isSelected())
            return {-1, -1, -1, -1};
        FTInsertionOffset s(doc), e(doc);
        doc->getSelectionRange(s, e);
        return {s.paragraph, s.offset, e.paragraph, e.offset};
    }

    // The shared Find window once a command of the editor has opened it.
    winScriptSearch* openedFindWindow()
    {
        findWindow = winScriptSearch::Instance();
        EXPECT_TRUE(QTest::qWaitForWindowActive(findWindow));
        return findWindow;
    }

    // Presses the editor's colour arrow and, once the dialog is up, runs the
    // steps on it.
    void runMarkupDialog(winScriptEditor* editor, const std::function<void(winScriptMarkupColor&)>& steps)
    {
        runOnModalDialog<winScriptMarkupColor>([&] { QTest::mouseClick(editor->btnColorArrow, Qt::LeftButton); },
                                               steps);
    }

    // A picture of the editor window, saved under the name.
    static QImage snapEditor(winScriptEditor* editor, const QString& name)
    {
        QTest::qWait(50);
        const QImage image = editor->grab().toImage();
        image.save(outputPath(name + QStringLiteral(".png")));
        return image;
    }

    int beeps = 0;
    QPointer<winScriptSearch> findWindow;
};

// The colour at the centre of each of the four markup buttons in a picture
// of the editor window.
std::array<QRgb, 4> markupSwatches(winScriptEditor* editor, const QImage& image)
{
    const clsEditorPictureButton* buttons[] = {editor->cvColor1, editor->cvColor2, editor->cvColor3, editor->cvColor4};
    std::array<QRgb, 4> out{};
    for (int i = 0; i < 4; ++i) {
        const QPoint c = buttons[i]->mapTo(editor, buttons[i]->rect().center());
        out[static_cast<std::size_t>(i)] = image.pixel(c) & 0xFFFFFF;
    }
    return out;
}


TEST_F(ScriptEditorSearchWindowTest, EveryFindCommandOpensTheWindowInItsMode)
{
    winScriptEditor* editor = newEditor(U"the cat sat on the mat");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    struct Case {
        const char* what;
        std::function<void()> press;
        bool replaceRow;
    };
    const Case cases[] = {
        {"Find button", [&] { QTest::mouseClick(editor->btnFind, Qt::LeftButton); }, false},
        {"Replace button", [&] { QTest::mouseClick(editor->btnReplace, Qt::LeftButton); }, true},
        {"Edit > Find", [&] { editor->runCommand(QStringLiteral("_EditFind_Action")); }, false},
        {"Edit > Find & Replace", [&] { editor->runCommand(QStringLiteral("_EditFindAndReplace_Action")); }, true},
        {"toolbar Search", [&] { editor->runCommand(QStringLiteral("EditSearchAction")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(activate(editor));
        c.press();
        winScriptSearch* window = openedFindWindow();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ScriptManager(), &manager);
        EXPECT_EQ(window->efReplaceWith()->isVisible(), c.replaceRow);
        EXPECT_EQ(window->pbReplaceAll()->isVisible(), c.replaceRow);
        // The colour buttons take this editor's colours: default, then the markup ones.
        EXPECT_EQ(window->colors(),
                  (std::vector<Color>{kSearchBlack, kSearchRed, kSearchBlack, kSearchGreen, kSearchYellow}));
    }

    // A disabled palette button opens nothing.
    delete findWindow;
    ASSERT_TRUE(activate(editor));
    editor->btnFind->setEnabled(false);
    editor->runCommand(QStringLiteral("btnFind_Action"));
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), editor);
    EXPECT_FALSE(findWindow);
}

TEST_F(ScriptEditorSearchWindowTest, ActsOnTheEditorActivatedLastAndMarksItsScript)
{
    winScriptEditor* first = newEditor(U"one cat and another cat");
    winScriptEditor* second = newEditor(U"a cat here");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(activate(first));
    first->runCommand(QStringLiteral("_EditFindAndReplace_Action"));
    winScriptSearch* window = openedFindWindow();
    window->efFind()->setText(QStringLiteral("  CAT "));

    // The second editor comes to the front: the window opened from the first acts on it.
    ASSERT_TRUE(activate(second));
    EXPECT_EQ(manager.GetCurrentEditor(), second);
    ASSERT_TRUE(activate(window));
    QTest::mouseClick(window->pbNext(), Qt::LeftButton);
    EXPECT_EQ(selection(second), (std::array<int, 4>{0, 2, 0, 5}));
    EXPECT_EQ(selection(first), (std::array<int, 4>{-1, -1, -1, -1}));

    // Replace All counts, changes the second script only, and marks it modified.
    const auto secondScript = second->Script();
    ASSERT_TRUE(secondScript);
    secondScript->setModified(false);
    window->efReplaceWith()->setText(QStringLiteral("dog"));
    QTest::mouseClick(window->pbReplaceAll(), Qt::LeftButton);
    EXPECT_EQ(window->stResult()->text(), QStringLiteral("1 replaced"));
    EXPECT_EQ(text(second), U"a dog here");
    EXPECT_EQ(text(first), U"one cat and another cat");
    EXPECT_TRUE(secondScript->Modified());
    EXPECT_TRUE(second->windowTitle().startsWith(QStringLiteral("* ")));

    // Back to the first: its two occurrences are coloured with the Find window's
    // second colour (the first editor's markup colour #1), and nothing beeped.
    ASSERT_TRUE(activate(first));
    ASSERT_TRUE(activate(window));
    QTest::mouseClick(window->cvColor(1), Qt::LeftButton);
    EXPECT_EQ(window->stResult()->text(), QStringLiteral("2 colored"));
    first->getDoc()->selectSegment(0, 4, 0, 7);
    bool uniform = false;
    EXPECT_EQ(view(first)->selectionFontColor(uniform), kSearchRed);
    EXPECT_EQ(beeps, 0);
}

// Replace All and Color All from the Find window, then Ctrl+Z in the editor:
// the history matches the screen. Undoing Replace All leaves the first
// occurrence alone selected and in sight, so the next key replaces that word
// and not the script; Color All is a step of its own ("Undo Color All") that
// takes the colours back and leaves the older edit.
TEST_F(ScriptEditorSearchWindowTest, CtrlZAfterReplaceAllAndColorAllMatchesTheScreen)
{
    Text speech = U"The cat opens the speech.";
    for (int i = 0; i < 60; ++i)
        speech += U"\rA line in the middle of the speech.";
    speech += U"\rAnd the cat closes it.";
    // The text views find the Edit items in the shared bar, as the program sets it up.
    const FormattedText::EditMenuAccess savedAccess = FormattedText::editMenuAccess();
    FormattedText::editMenuAccess() = {
        [](const QWidget*, const QString& name) { return VelorinMenuBar::instance().item(name); },
        [](const QAction* item) { return VelorinMenuBar::instance().autoEnable(item); },
        [](QAction* item, bool on) { VelorinMenuBar::instance().setAutoEnable(item, on); }};
    struct Restore {
        FormattedText::EditMenuAccess saved;
        ~Restore() { FormattedText::editMenuAccess() = saved; }
    } restore{savedAccess};
    winScriptEditor* editor = newEditor(speech);
    ASSERT_TRUE(editor);
    ftcScriptEditor* textView = view(editor);
    const auto focusText = [&] {
        EXPECT_TRUE(activate(editor));
        textView->setFocus();
        return QTest::qWaitFor([&] { return textView->hasFocus(); }, 10000);
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        keyToFocus(k, m);
    };
    ASSERT_TRUE(focusText());
    // An older edit at the end of the script.
    key(Qt::Key_End, Qt::ControlModifier);
    keysToFocus("!");
    const Text edited = speech + U"!";
    ASSERT_EQ(text(editor), edited);

    editor->runCommand(QStringLiteral("_EditFindAndReplace_Action"));
    winScriptSearch* window = openedFindWindow();
    window->efFind()->setText(QStringLiteral("cat"));
    window->efReplaceWith()->setText(QStringLiteral("dog"));
    QTest::mouseClick(window->pbReplaceAll(), Qt::LeftButton);
    EXPECT_EQ(window->stResult()->text(), QStringLiteral("2 replaced"));

    ASSERT_TRUE(focusText());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(editor), edited);
    EXPECT_EQ(selection(editor), (std::array<int, 4>{0, 4, 0, 7})) << "the first occurrence alone";
    // Shown: the view is back at the top, where that occurrence stands.
    EXPECT_TRUE(QTest::qWaitFor([&] { return textView->getVScrollbar()->value() == 0; }, 10000));
    snapEditor(editor, QStringLiteral("replace-all-undone"));

    // Color All, one step on top of the older ones.
    ASSERT_TRUE(activate(window));
    QTest::mouseClick(window->cvColor(1), Qt::LeftButton);
    EXPECT_EQ(window->stResult()->text(), QStringLiteral("2 colored"));
    ASSERT_TRUE(focusText());
    VelorinMenuBar::instance().enableMenuItems();
    QAction* undoItem = VelorinMenuBar::instance().item(QStringLiteral("EditUndo"));
    EXPECT_EQ(undoItem->text().remove(QLatin1Char('&')), QStringLiteral("Undo Color All"));
    EXPECT_TRUE(undoItem->isEnabled());
    const auto colourOf = [&](int from, int to, int paragraph) {
        editor->getDoc()->selectSegment(paragraph, from, paragraph, to);
        bool uniform = false;
        return view(editor)->selectionFontColor(uniform);
    };
    const std::array<int, 4> before = selection(editor);
    const int last = editor->getDoc()->getParagraphCount() - 1;
    EXPECT_EQ(colourOf(8, 11, last), kSearchRed);
    editor->getDoc()->selectSegment(before[0], before[1], before[2], before[3]);

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(editor), edited) << "the older edit stays";
    EXPECT_EQ(selection(editor), before);
    EXPECT_EQ(colourOf(8, 11, last), kSearchBlack);
    EXPECT_EQ(colourOf(4, 7, 0), kSearchBlack);

    // The next key replaces the one selected word.
    keysToFocus("X");
    Text expected = edited;
    expected.replace(4, 3, 1, U'X');
    EXPECT_EQ(text(editor), expected);
}

TEST_F(ScriptEditorSearchWindowTest, ColourButtonsApplyTheirColourToTheSelection)
{
    winScriptEditor* editor = newEditor(U"red black green yellow plain");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    struct Case {
        clsEditorPictureButton* button;
        int from, to;
        Color colour;
    };
    const Case cases[] = {
        {editor->cvColor1, 0, 3, kSearchRed},      {editor->cvColor2, 4, 9, kSearchBlack},
        {editor->cvColor3, 10, 15, kSearchGreen},  {editor->cvColor4, 16, 22, kSearchYellow},
        {editor->cvColor1, 23, 28, kSearchRed},    {editor->cvColorDefault, 23, 28, kSearchBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        editor->getDoc()->selectSegment(0, c.from, 0, c.to);
        QTest::mouseClick(c.button, Qt::LeftButton);
        editor->getDoc()->selectSegment(0, c.from, 0, c.to);
        bool uniform = false;
        EXPECT_EQ(view(editor)->selectionFontColor(uniform), c.colour);
        EXPECT_TRUE(uniform);
    }
}

TEST_F(ScriptEditorSearchWindowTest, MarkupColorsOkRecoloursOnlyThisEditorAndReachesNewOnes)
{
    winScriptEditor* first = newEditor(U"one two three");
    winScriptEditor* second = newEditor(U"four five");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(activate(first));
    const std::array<QRgb, 4> builtIn = {0xFF0000, 0x000000, 0x00FF00, 0xFFFF00};
    EXPECT_EQ(markupSwatches(first, snapEditor(first, QStringLiteral("editor-markup-before"))), builtIn);

    // Colour #2 becomes blue.
    winScriptMarkupColor::setColorChooser([](Color& c, const QString&) {
        c = kSearchBlue;
        return true;
    });
    runMarkupDialog(first, [&](winScriptMarkupColor& dialog) {
        // Centred over its editor, 50 below its top edge.
        const QRect frame = first->frameGeometry();
        EXPECT_EQ(dialog.pos(), QPoint(frame.left() + first->width() / 2 - 210, frame.top() + 50));
        // The dialog lists the colours in the buttons' order.
        EXPECT_EQ(dialog.colors(), (std::array<Color, 4>{kSearchRed, kSearchBlack, kSearchGreen, kSearchYellow}));
        QTest::mouseClick(dialog.cvColor(1), Qt::LeftButton);
        dialog.okCancel()->OkButton()->click();
    });

    // This editor's button #2 turns blue, and the Find window opened from it
    // shows it. (Buttons of an inactive window look disabled, and without a
    // window manager nothing gives the editor back its activation when the
    // dialog closes.)
    ASSERT_TRUE(activate(first));
    const std::array<QRgb, 4> stored = {0xFF0000, 0x0000FF, 0x00FF00, 0xFFFF00};
    EXPECT_EQ(markupSwatches(first, snapEditor(first, QStringLiteral("editor-markup-after-ok"))), stored);
    EXPECT_EQ(first->MarkupColors(), (std::vector<Color>{kSearchRed, kSearchBlue, kSearchGreen, kSearchYellow}));
    first->runCommand(QStringLiteral("_EditFindAndReplace_Action"));
    EXPECT_EQ(openedFindWindow()->colors(),
              (std::vector<Color>{kSearchBlack, kSearchRed, kSearchBlue, kSearchGreen, kSearchYellow}));
    delete findWindow;
    // Button #2 now applies blue.
    first->getDoc()->selectSegment(0, 0, 0, 3);
    QTest::mouseClick(first->cvColor2, Qt::LeftButton);
    first->getDoc()->selectSegment(0, 0, 0, 3);
    bool uniform = false;
    EXPECT_EQ(view(first)->selectionFontColor(uniform), kSearchBlue);

    // The second editor keeps its colours; one opened now takes the stored ones.
    ASSERT_TRUE(activate(second));
    EXPECT_EQ(markupSwatches(second, snapEditor(second, QStringLiteral("editor-markup-second"))), builtIn);
    winScriptEditor* third = newEditor(U"six");
    ASSERT_TRUE(third);
    ASSERT_TRUE(activate(third));
    EXPECT_EQ(markupSwatches(third, snapEditor(third, QStringLiteral("editor-markup-new"))), stored);
}

TEST_F(ScriptEditorSearchWindowTest, MarkupColorsCancelChangesNothing)
{
    winScriptEditor* editor = newEditor(U"one");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    winScriptMarkupColor::setColorChooser([](Color& c, const QString&) {
        c = kSearchBlue;
        return true;
    });
    runMarkupDialog(editor, [&](winScriptMarkupColor& dialog) {
        QTest::mouseClick(dialog.cvColor(0), Qt::LeftButton);
        dialog.pbDefaults()->click();
        QTest::mouseClick(dialog.cvColor(1), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(clsMarkupColors::AnyStored());
    EXPECT_EQ(editor->MarkupColors(), (std::vector<Color>{kSearchRed, kSearchBlack, kSearchGreen, kSearchYellow}));
}

// Only some keys stored (a settings file edited by hand): a new window takes
// the stored ones and each missing key's default, never the built-in set's
// colour for a missing key.
TEST_F(ScriptEditorSearchWindowTest, ANewEditorTakesStoredColoursWithKeyDefaults)
{
    ZRB_Preferences::setColorValue("Markup4", kSearchBlue);
    winScriptEditor* editor = newEditor(U"one");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->MarkupColors(), (std::vector<Color>{kSearchRed, kSearchBlack, kSearchGreen, kSearchBlue}));
}

} // namespace
