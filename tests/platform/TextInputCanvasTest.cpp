// The text-input canvas turns keys into text commands or typed text, input
// method events into the marked-text calls, and answers the input method's
// questions from its hooks. Real widgets on an X server.

#include "platform/draw/TextInputCanvas.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRect>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An absent range prints as "-" and a present one as "[location,length]", so {6, 5} gives "[6,5]".
// The expected log entries in the tests are spelled in this form.
std::string rangeText(const std::optional<TextRange>& r)
{
    if (!r)
        return "-";
    std::string out("[");
    out += std::to_string(r->Location);
    out += ',';
    out += std::to_string(r->Length);
    out += ']';
    return out;
}

// Writes down the text input it receives; answers the input method's
// questions about a fixed text.
class RecordingInput : public TextInputCanvas {
public:
    using TextInputCanvas::TextInputCanvas;

    // One entry per logged hook call, in call order, so comparing the log checks the order of the
    // calls as well as their arguments.
    std::vector<std::string> log;
    // The answer given to every command. False tells the canvas that the command was not handled,
    // which lets a Tab go on to move the focus.
    bool handleCommands = true;
    bool editable = true;
    Text text = U"hello world";
    // Location counts from 0 and both numbers count characters, so {6, 5} is "world". The hooks
    // never change the text or the selection, so a test can work out later ranges from the values
    // it set itself.
    TextRange selection{6, 5};
    // Set while text is being composed and empty otherwise. The canvas reads it through
    // Event_IncompleteTextRange, so the setting and clearing in the hooks below decides whether it
    // sees a composition.
    std::optional<TextRange> marked;

    // The suffix comes from shiftKey() at the moment of the call, so an entry also proves that the
    // hook can see the Shift state of the key that caused it.
    bool Event_DoCommand(const std::string& command) override
    {
        log.push_back(command + (shiftKey() ? " shift" : ""));
        return handleCommands;
    }
    // A commit also ends the composition. Without the reset the canvas would still be told of a
    // marked range after the text was inserted.
    void Event_InsertText(const Text& t, std::optional<TextRange> range) override
    {
        log.push_back("insert " + TextUtil::toUtf8(t) + " " + rangeText(range));
        marked.reset();
    }
    void Event_SetIncompleteText(const Text& t, std::optional<TextRange> replacement,
                                 std::optional<TextRange> sel) override
    {
        log.push_back("marked " + TextUtil::toUtf8(t) + " " + rangeText(replacement) + " " + rangeText(sel));
        // The composed text counts as standing at the selection's start: "ni" with the selection
        // {6, 5} gives {6, 2}. The fixed text itself stays as it was.
        marked = TextRange{selection.Location, int(t.size())};
    }
    void Event_DiscardIncompleteText() override
    {
        log.push_back("discard");
        marked.reset();
    }
    std::optional<TextRange> Event_IncompleteTextRange() override { return marked; }
    bool Event_IsEditable() override { return editable; }
    int Event_TextLength() override { return int(text.size()); }
    TextRange Event_SelectedRange() override { return selection; }
    Text Event_TextForRange(std::optional<TextRange> r) override
    {
        // substr shortens a length that runs past the end but throws for a location beyond it, so
        // a range the canvas asks for must start within the text.
        return r ? text.substr(size_t(r->Location), size_t(r->Length)) : Text();
    }
    // The range is logged because the rectangle is the same for every range; only the log shows
    // which part of the text was asked about.
    std::optional<Rect> Event_RectForRange(TextRange& r) override
    {
        log.push_back("rect " + rangeText(r));
        return Rect{7, 8, 0, 14};
    }
    // Only the selection's start has a font name. A canvas asking at another index, such as the
    // caret at 11, would get an empty name and fail the font check.
    Text Event_FontNameAtLocation(int index) override { return index == selection.Location ? U"Liberation Serif" : U""; }
    int Event_FontSizeAtLocation(int index) override { return 19; }

    // Swapping hands over the entries and leaves the log empty, so each expectation covers just
    // the calls made since the previous take().
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

using Log = std::vector<std::string>;

// Shows a real window with the canvas above a line edit, which is there to give Tab a second place
// to go. A fatal failure in SetUp skips the test body, so tests can rely on the canvas having the
// focus.
class TextInputCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(canvas);
        layout->addWidget(other);
        canvas->setMinimumSize(100, 60);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in the active window, so the activation has to be
        // waited for before the focus is asked for.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        canvas->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasFocus(); }));
        // Drops anything logged while the window came up and the focus arrived, so that a test
        // starts from an empty log.
        canvas->take();
    }

    // Delivers one event to the canvas directly and returns after it is handled. A negative cursor
    // leaves the cursor attribute out; replaceFrom is relative, so negative values reach back
    // before the caret.
    void inputMethod(const QString& preedit, const QString& commit, int cursor = -1, int replaceFrom = 0,
                     int replaceLength = 0)
    {
        QList<QInputMethodEvent::Attribute> attributes;
        if (cursor >= 0)
            attributes.append({QInputMethodEvent::Cursor, cursor, 1, QVariant()});
        QInputMethodEvent e(preedit, attributes);
        e.setCommitString(commit, replaceFrom, replaceLength);
        QApplication::sendEvent(canvas, &e);
    }

    // Adding the two widgets to the layout makes them children of the window, whose destructor
    // deletes them. The fixture must not delete them itself.
    QWidget window;
    RecordingInput* canvas = new RecordingInput;
    QLineEdit* other = new QLineEdit;
};

// The expected string is the whole log entry, including the " shift" suffix where Shift is held.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* expected;
};

class TextInputCanvasKeys : public TextInputCanvasTest, public ::testing::WithParamInterface<KeyCase> {};

// Comparing the whole log demands exactly one entry, so a key that gave its command and also typed
// text would fail. The focus check matters for Tab and Backtab, which must not leave the canvas
// when their command is handled.
TEST_P(TextInputCanvasKeys, KeyGivesItsTextCommand)
{
    const KeyCase& c = GetParam();
    QTest::keyClick(canvas, c.key, c.modifiers);
    EXPECT_EQ(canvas->take(), Log{c.expected});
    EXPECT_TRUE(canvas->hasFocus());
}

// Home and End scroll when pressed alone but move and select with Shift, while Return, Backspace
// and Delete keep one command and differ only in the suffix. The keypad cases make sure that the
// keypad modifier alone does not hide a key from the table.
INSTANTIATE_TEST_SUITE_P(
    EditingKeys, TextInputCanvasKeys,
    ::testing::Values(KeyCase{Qt::Key_Left, Qt::NoModifier, "moveLeft:"},
                      KeyCase{Qt::Key_Left, Qt::ShiftModifier, "moveLeftAndModifySelection: shift"},
                      KeyCase{Qt::Key_Right, Qt::NoModifier, "moveRight:"},
                      KeyCase{Qt::Key_Right, Qt::ShiftModifier, "moveRightAndModifySelection: shift"},
                      KeyCase{Qt::Key_Up, Qt::NoModifier, "moveUp:"},
                      KeyCase{Qt::Key_Up, Qt::ShiftModifier, "moveUpAndModifySelection: shift"},
                      KeyCase{Qt::Key_Down, Qt::NoModifier, "moveDown:"},
                      KeyCase{Qt::Key_Down, Qt::ShiftModifier, "moveDownAndModifySelection: shift"},
                      KeyCase{Qt::Key_Home, Qt::NoModifier, "scrollToBeginningOfDocument:"},
                      KeyCase{Qt::Key_Home, Qt::ShiftModifier, "moveToBeginningOfDocumentAndModifySelection: shift"},
                      KeyCase{Qt::Key_End, Qt::NoModifier, "scrollToEndOfDocument:"},
                      KeyCase{Qt::Key_End, Qt::ShiftModifier, "moveToEndOfDocumentAndModifySelection: shift"},
                      KeyCase{Qt::Key_PageUp, Qt::NoModifier, "pageUp:"},
                      KeyCase{Qt::Key_PageUp, Qt::ShiftModifier, "pageUpAndModifySelection: shift"},
                      KeyCase{Qt::Key_PageDown, Qt::NoModifier, "pageDown:"},
                      KeyCase{Qt::Key_PageDown, Qt::ShiftModifier, "pageDownAndModifySelection: shift"},
                      KeyCase{Qt::Key_Return, Qt::NoModifier, "insertNewline:"},
                      KeyCase{Qt::Key_Return, Qt::ShiftModifier, "insertNewline: shift"},
                      KeyCase{Qt::Key_Enter, Qt::KeypadModifier, "insertNewline:"},
                      KeyCase{Qt::Key_Tab, Qt::NoModifier, "insertTab:"},
                      KeyCase{Qt::Key_Backtab, Qt::ShiftModifier, "insertBacktab: shift"},
                      KeyCase{Qt::Key_Backspace, Qt::NoModifier, "deleteBackward:"},
                      KeyCase{Qt::Key_Backspace, Qt::ShiftModifier, "deleteBackward: shift"},
                      KeyCase{Qt::Key_Delete, Qt::NoModifier, "deleteForward:"},
                      KeyCase{Qt::Key_Delete, Qt::ShiftModifier, "deleteForward: shift"},
                      KeyCase{Qt::Key_Left, Qt::KeypadModifier, "moveLeft:"},
                      KeyCase{Qt::Key_Escape, Qt::NoModifier, "cancelOperation:"}));

TEST_F(TextInputCanvasTest, PrintableKeysTypeTextAndMenuKeysAreLeftAlone)
{
    QTest::keyClicks(canvas, QStringLiteral("aZ 7"));
    // With an unknown key code the text can only come from the event itself. The emoji is two
    // UTF-16 units in that event and must still arrive as one insertion.
    QTest::sendKeyEvent(QTest::Click, canvas, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, canvas, Qt::Key_unknown, QStringLiteral("😀"), Qt::NoModifier);
    EXPECT_EQ(canvas->take(),
              (Log{"insert a -", "insert Z -", "insert   -", "insert 7 -", "insert é -", "insert 😀 -"}));

    // Ctrl and Alt keys, Ctrl with an editing key the table does not map,
    // and keys that type nothing give neither text nor a command.
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_F5);
    QTest::keyClick(canvas, Qt::Key_Shift);
    EXPECT_EQ(canvas->take(), Log{});
}

TEST_F(TextInputCanvasTest, UnhandledTabMovesTheFocusOnAndAHandledOneStays)
{
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_TRUE(canvas->hasFocus());
    canvas->handleCommands = false;
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    // One entry per press: the refused Tab is not asked again on its way to moving the focus.
    EXPECT_EQ(canvas->take(), (Log{"insertTab:", "insertTab:"}));

    // With nowhere else to go the command is still asked only once.
    other->setFocusPolicy(Qt::NoFocus);
    canvas->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasFocus(); }));
    // handleCommands is still false, so this Tab is refused too, and Qt looks for another widget
    // to focus and finds none.
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(canvas->take(), Log{"insertTab:"});
}

// Composed text arrives as marked text with the cursor as an empty range, a commit as an
// insertion, and an event with neither as a discard if something is marked.
TEST_F(TextInputCanvasTest, InputMethodComposesThenCommitsOrDiscards)
{
    inputMethod(QStringLiteral("n"), {}, 1);
    inputMethod(QStringLiteral("ni"), {}, 2);
    inputMethod({}, QStringLiteral("你"));
    EXPECT_EQ(canvas->take(), (Log{"marked n - [1,0]", "marked ni - [2,0]", "insert 你 -"}));

    // Abandoned: the composed text is discarded once.
    inputMethod(QStringLiteral("x"), {}, 1);
    inputMethod({}, {});
    // The first empty event cleared the marked range, so this one finds nothing to discard and
    // logs nothing.
    inputMethod({}, {});
    EXPECT_EQ(canvas->take(), (Log{"marked x - [1,0]", "discard"}));

    // The cursor inside composed text counts characters, not Qt's halves of
    // a character outside the basic plane.
    inputMethod(QStringLiteral("😀ab"), {}, 3);
    // A commit with new composed text: the commit replaces the old, the new follows.
    inputMethod(QStringLiteral("c"), QStringLiteral("😀a"), 1);
    inputMethod({}, QStringLiteral("c"));
    // Cursor 3 lies after the emoji's two units and the "a", which makes two characters, hence
    // [2,0].
    EXPECT_EQ(canvas->take(), (Log{"marked 😀ab - [2,0]", "insert 😀a -", "marked c - [1,0]", "insert c -"}));

    // A replacement counts from the caret: two characters before it go.
    canvas->selection = TextRange{5, 0};
    // From the caret at 5, going back 2 for a length of 2 gives [3,2].
    inputMethod({}, QStringLiteral("Y"), -1, -2, 2);
    // The same while composing: from the start of the composed text, which goes first.
    inputMethod(QStringLiteral("q"), {}, 1);
    // Start 5 less 1 gives [4,1]. The discard must be logged first, because the range is counted
    // in the text without the composed part.
    inputMethod({}, QStringLiteral("Z"), -1, -1, 1);
    EXPECT_EQ(canvas->take(), (Log{"insert Y [3,2]", "marked q - [1,0]", "discard", "insert Z [4,1]"}));
}

TEST_F(TextInputCanvasTest, AnswersTheInputMethodsQuestionsFromItsHooks)
{
    // "hello world" with "world" selected; the caret is the selection's end.
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("hello world"));
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("world"));
    // 6 + 5 = 11 is the end of the text, so the text before the caret is all of it and the text
    // after it is empty.
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImCursorPosition).toInt(), 11);
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 6);
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QStringLiteral("hello world"));
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImTextAfterCursor).toString(), QString());
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(7, 8, 0, 14));
    const QFont font = canvas->inputMethodQuery(Qt::ImFont).value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Serif"));
    // The hook's size comes back as pixels, not points.
    EXPECT_EQ(font.pixelSize(), 19);
    EXPECT_TRUE(canvas->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_FALSE(canvas->inputMethodQuery(Qt::ImReadOnly).toBool());
    canvas->editable = false;
    EXPECT_TRUE(canvas->inputMethodQuery(Qt::ImReadOnly).toBool());

    // Positions in the surrounding text are Qt's: an emoji counts two there.
    canvas->text = U"😀 hi";
    canvas->selection = TextRange{2, 0};
    // Character 2 is the "h"; the emoji takes two units and the space one, so Qt's position is 3.
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(canvas->inputMethodQuery(Qt::ImTextAfterCursor).toString(), QStringLiteral("hi"));

    // While composing, the rectangle is asked for the composed text.
    canvas->take();
    // Setting the hook's answer is enough, with no event sent: the canvas goes by the hook to know
    // that text is being composed.
    canvas->marked = TextRange{2, 3};
    canvas->inputMethodQuery(Qt::ImCursorRectangle);
    EXPECT_EQ(canvas->take(), Log{"rect [2,3]"});
}

// Qt offers a key to the focused widget as a shortcut override before it looks for a matching
// shortcut, and a widget that accepts it gets the key as an ordinary press. The canvas has to
// claim the keys it uses and leave the others, here Ctrl+Left, to the menu.
TEST_F(TextInputCanvasTest, KeyTheCanvasTakesNeverFiresAMenuShortcut)
{
    int fired = 0;
    int menuOnly = 0;
    int typed = 0;
    QAction left(QStringLiteral("Left"), &window);
    left.setShortcut(QKeySequence(Qt::Key_Left));
    QObject::connect(&left, &QAction::triggered, [&] { ++fired; });
    // A shortcut works only once its action belongs to a widget; by default it then covers the
    // whole window, the canvas included.
    window.addAction(&left);
    QAction plainA(QStringLiteral("A"), &window);
    plainA.setShortcut(QKeySequence(Qt::Key_A));
    QObject::connect(&plainA, &QAction::triggered, [&] { ++typed; });
    window.addAction(&plainA);
    QAction wordLeft(QStringLiteral("Word left"), &window);
    wordLeft.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    QObject::connect(&wordLeft, &QAction::triggered, [&] { ++menuOnly; });
    window.addAction(&wordLeft);

    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_A);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(typed, 0);
    EXPECT_EQ(menuOnly, 1);
    EXPECT_EQ(canvas->take(), (Log{"moveLeft:", "insert a -"}));

    // The same shortcuts fire when a widget that claims no keys has the focus.
    other->setReadOnly(true);
    // Destroyed at the end of the test, before the window, and so taken out of the window's
    // children in time not to be deleted twice.
    QWidget plain;
    auto* layout = static_cast<QVBoxLayout*>(window.layout());
    layout->addWidget(&plain);
    plain.setFocusPolicy(Qt::StrongFocus);
    plain.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.hasFocus(); }));
    QTest::keyClick(&plain, Qt::Key_Left);
    // The same Left action that stayed silent above now fires, which shows that the canvas held it
    // back and not a shortcut that never worked.
    EXPECT_EQ(fired, 1);
}

} // namespace
