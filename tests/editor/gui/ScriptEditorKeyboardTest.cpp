// The editor from the keyboard alone, through key events the X server
// delivers: Alt and a letter open each top-level menu, Escape and Ctrl+W
// close Find and Find & Replace, and the palette's font and size boxes are
// reached by the shortcuts the Format menu shows and left with Escape.

#include "EditorWindowFixture.h"
#include "common/XInput.h"

#include "app/menus/VelorinMenuBar.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/search/winScriptSearch.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

class ScriptEditorKeyboardTest : public EditorWindowFixture {
protected:
    ~ScriptEditorKeyboardTest() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (winScriptSearch* w = findWindow)
            delete w;
    }

    // The editor in front with the keys in its text, a key sent as the X
    // server sends it.
    bool press(xcb_keysym_t keysym, uint16_t modifiers = XInput::NoModifier)
    {
        if (!input.ready()) {
            ADD_FAILURE() << "no X keyboard";
            return false;
        }
        input.keyToFocus(keysym, modifiers);
        return true;
    }

    XInput input;
    QPointer<winScriptSearch> findWindow;
};

// The title of the menu shown now, without its mnemonic's "&".
QString shownMenuTitle()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu ? menu->title().remove(QLatin1Char('&')) : QString();
}

TEST_F(ScriptEditorKeyboardTest, AltAndALetterOpensEachMenuAndNoTwoShareOne)
{
    winScriptEditor* editor = editorWith(U"Stand by.");
    ASSERT_TRUE(editor);
    QMenuBar* bar = editor->menuBar();
    ASSERT_TRUE(bar);
    QSet<QChar> letters;
    for (QAction* menu : bar->actions()) {
        const QString title = menu->text();
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << qPrintable(title) << " has no mnemonic";
        EXPECT_FALSE(letters.contains(title[amp + 1].toLower())) << qPrintable(title);
        letters.insert(title[amp + 1].toLower());
    }
    const struct {
        xcb_keysym_t letter;
        const char* menu;
    } cases[] = {{'f', "File"}, {'e', "Edit"}, {'o', "Format"}, {'w', "Window"}, {'h', "Help"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        ASSERT_TRUE(press(c.letter, XInput::AltHeld));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownMenuTitle() == QLatin1String(c.menu); }, 10000))
            << "shown: " << qPrintable(shownMenuTitle());
        if (QString(c.menu) == QLatin1String("Format"))
            editor->grab().save(outputPath(QStringLiteral("format-menu-by-alt-o.png")));
        // Escape closes the menu (and a second one leaves the bar).
        ASSERT_TRUE(press(XInput::Escape));
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 10000));
        press(XInput::Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view(editor)->hasFocus(); }, 10000));
    }
}

TEST_F(ScriptEditorKeyboardTest, EscapeAndCtrlWCloseFindAndFindAndReplaceLeavingTheFindSelected)
{
    winScriptEditor* editor = editorWith(U"the cat sat on the mat");
    ASSERT_TRUE(editor);
    const struct {
        const char* what;
        const char* command;
        xcb_keysym_t key;
        uint16_t modifiers;
    } cases[] = {
        {"Find, Escape", "_EditFind_Action", XInput::Escape, XInput::NoModifier},
        {"Find & Replace, Escape", "_EditFindAndReplace_Action", XInput::Escape, XInput::NoModifier},
        {"Find, Ctrl+W", "_EditFind_Action", 'w', XInput::ControlHeld},
        {"Find & Replace, Ctrl+W", "_EditFindAndReplace_Action", 'w', XInput::ControlHeld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(activate(editor));
        editor->runCommand(QLatin1String(c.command));
        findWindow = winScriptSearch::Instance();
        ASSERT_TRUE(QTest::qWaitForWindowActive(findWindow));
        findWindow->efFind()->setText(QStringLiteral("sat"));
        findWindow->pbNext()->click();
        ASSERT_TRUE(editor->getDoc()->isSelected());
        ASSERT_TRUE(press(c.key, c.modifiers));
        EXPECT_TRUE(QTest::qWaitFor([&] { return findWindow.isNull(); }, 10000)) << "the Find window stays";
        // The text found stays selected, and the editor stays open.
        EXPECT_TRUE(editor->isVisible());
        ASSERT_TRUE(editor->getDoc()->isSelected());
        FTInsertionOffset from(editor->getDoc()), to(editor->getDoc());
        editor->getDoc()->getSelectionRange(from, to);
        EXPECT_EQ(from.offset, 8);
        EXPECT_EQ(to.offset, 11);
    }
}

TEST_F(ScriptEditorKeyboardTest, TheFormatMenuShortcutsReachThePaletteBoxesAndEscapeComesBack)
{
    winScriptEditor* editor = editorWith(U"Good evening.");
    ASSERT_TRUE(editor);
    editor->getDoc()->selectSegment(0, 0, 0, 4);
    // The menu shows the shortcuts.
    QAction* fontBox = VelorinMenuBar::instance().item(QStringLiteral("FormatFontBox"));
    QAction* sizeBox = VelorinMenuBar::instance().item(QStringLiteral("FormatSizeBox"));
    ASSERT_TRUE(fontBox && sizeBox);
    EXPECT_EQ(fontBox->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    EXPECT_EQ(sizeBox->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+H")));

    // A typed font name in the font box becomes the selection's font.
    ASSERT_TRUE(press('t', XInput::ControlHeld | XInput::ShiftHeld));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->cboFont->hasFocus(); }, 10000));
    input.typeToFocus("dejavu sans");
    ASSERT_TRUE(press(XInput::Return));
    const auto fontIsDejaVu = [&] {
        return QString::fromStdU32String(view(editor)->selectionFontName())
                   .compare(QStringLiteral("DejaVu Sans"), Qt::CaseInsensitive)
               == 0;
    };
    EXPECT_TRUE(QTest::qWaitFor(fontIsDejaVu, 10000))
        << "the font box took no typed name";

    // A size the same way.
    ASSERT_TRUE(press('h', XInput::ControlHeld | XInput::ShiftHeld));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->cboFontSize->hasFocus(); }, 10000));
    input.typeToFocus("30");
    ASSERT_TRUE(press(XInput::Return));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view(editor)->selectionFontSize() == 30; }, 10000));

    // Escape leaves each box for the text, its typing dropped.
    for (const char letter : {'t', 'h'}) {
        ASSERT_TRUE(press(xcb_keysym_t(letter), XInput::ControlHeld | XInput::ShiftHeld));
        QComboBox* box = letter == 't' ? static_cast<QComboBox*>(editor->cboFont) : editor->cboFontSize;
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 10000));
        input.typeToFocus("9");
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->currentText() == QStringLiteral("9"); }, 10000));
        ASSERT_TRUE(press(XInput::Escape));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view(editor)->hasFocus(); }, 10000)) << letter;
        EXPECT_TRUE(fontIsDejaVu());
        EXPECT_EQ(view(editor)->selectionFontSize(), 30);
        EXPECT_TRUE(editor->isVisible());
    }
}

} // namespace
