// The key-capture dialog under real key events: what each key hands back and
// shows, Tab moving the focus, None and Cancel, and how the dialog looks.

#include "preferences/winKeyCode.h"

#include "app/gui/GuiSnap.h"
#include "app/input/mKeys.h"
#include "app/ui/ZRB_ccOKCancel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One key event and what it must give: `text` is the typed text sent with the key, `code` the
// expected iKeyCode and `shown` the expected label. Neither key nor text settles the code alone:
// Key_B gives 98 or 66 depending on its text, while Return and the keypad's Enter both send "\r"
// but give 13 and 3.
struct CaptureCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int32_t code;
    QString shown;
};

// Shows a fresh dialog for a command bound to `current` and waits for the focus.
void openDialog(winKeyCode& dialog, int32_t current)
{
    dialog.Display(current);
    dialog.show();
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The focus may arrive later than the activation, so this retries. The press helper sends its
    // keys to whatever has the focus, so without this wait they could miss the canvas.
    QTRY_COMPARE(QApplication::focusWidget(), dialog.Canvas1());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
}

TEST(KeyCapture, EveryKeyOfARemoteOrKeyboardIsCapturedAndNamed)
{
    // F5 is the base plus 4 because function keys count from zero, F1 being the base itself.
    const CaptureCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", 13, "Return"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, "Esc"},
        {Qt::Key_Space, Qt::NoModifier, " ", 32, "Space"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 3, "Enter"},
        {Qt::Key_Left, Qt::NoModifier, "", 28, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "", 29, "Right"},
        {Qt::Key_Up, Qt::NoModifier, "", 30, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "", 31, "Down"},
        {Qt::Key_Home, Qt::NoModifier, "", 1, "Home"},
        {Qt::Key_End, Qt::NoModifier, "", 4, "End"},
        {Qt::Key_PageUp, Qt::NoModifier, "", 11, "PgUp"},
        {Qt::Key_PageDown, Qt::NoModifier, "", 12, "PgDown"},
        {Qt::Key_B, Qt::NoModifier, "b", 98, "b"},
        {Qt::Key_B, Qt::ShiftModifier, "B", 66, "B"},
        {Qt::Key_F5, Qt::NoModifier, "", mKeys::kFunctionKeyBase + 4, "F5"},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        winKeyCode dialog;
        // None of the plain numbers expected above is 93, so a key that was not captured cannot
        // pass by leaving the old code in place.
        openDialog(dialog, 93);
        press(c.key, c.modifiers, c.text);
        // The dialog stays open for another key; OK hands the last one back.
        EXPECT_TRUE(dialog.isVisible());
        // The label must follow the key while the dialog is still open; the code is compared after
        // OK has closed it.
        EXPECT_EQ(dialog.stKey()->text(), c.shown);
        QTest::mouseClick(dialog.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.bCancelled);
        EXPECT_EQ(dialog.iKeyCode, c.code);
    }
}

TEST(KeyCapture, AModifierAloneKeepsTheShownKeyAndTabMovesTheFocus)
{
    winKeyCode dialog;
    openDialog(dialog, -1);
    EXPECT_EQ(dialog.stKey()->text(), "[None]");
    press(Qt::Key_A, Qt::NoModifier, "a");
    // Shift and Caps Lock come with no text and must leave both the label and the code of the "a"
    // (97) alone.
    press(Qt::Key_Shift, Qt::ShiftModifier, "");
    press(Qt::Key_CapsLock, Qt::NoModifier, "");
    EXPECT_EQ(dialog.stKey()->text(), "a");
    EXPECT_EQ(dialog.iKeyCode, 97);

    // Tab does carry a text, "\t", but must not be captured: the code stays 97 and the focus
    // leaves the canvas. A further press would go to the newly focused widget.
    press(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_NE(QApplication::focusWidget(), dialog.Canvas1());
    EXPECT_EQ(dialog.iKeyCode, 97);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(KeyCapture, NoneCancelAndOkWithoutAKey)
{
    {
        winKeyCode dialog;
        openDialog(dialog, 32);
        press(Qt::Key_X, Qt::NoModifier, "x");
        // None overrides the "x" just pressed and closes the dialog by itself, without OK. It
        // counts as an answer, not as a cancel, so a caller tells the two apart by bCancelled and
        // reads -1 as "no key".
        QTest::mouseClick(dialog.pbNone(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.bCancelled);
        EXPECT_EQ(dialog.iKeyCode, -1);
    }
    {
        winKeyCode dialog;
        openDialog(dialog, 32);
        press(Qt::Key_X, Qt::NoModifier, "x");
        QTest::mouseClick(dialog.ZRB_ccOKCancel1()->CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(dialog.bCancelled);
    }
    {
        winKeyCode dialog;
        openDialog(dialog, -1);
        // With no key bound and none pressed, OK gives the same result as None: -1 and not
        // cancelled.
        QTest::mouseClick(dialog.ZRB_ccOKCancel1()->OkButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.bCancelled);
        EXPECT_EQ(dialog.iKeyCode, -1);
    }
}

TEST(KeyCapture, TheDialogLooksRight)
{
    winKeyCode dialog;
    // Code 13 is shown as "Return", the name whose pixels are counted below.
    openDialog(dialog, 13);
    EXPECT_EQ(dialog.size(), QSize(349, 131));
    EXPECT_EQ(dialog.windowTitle(), "Untitled");
    // Return is itself a key to capture, so OK must not be the default button that Return would
    // press.
    EXPECT_FALSE(dialog.ZRB_ccOKCancel1()->OkButton()->isDefault());
    EXPECT_EQ(dialog.pbNone()->toolTip(), "Remove shortcut for this action");
    const QImage image = snap(&dialog, "winKeyCode");
    // The key's name is drawn in the middle of its label: dark pixels there,
    // none at the label's far ends.
    auto darkIn = [&](QRect r) {
        int dark = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence <=: a height
        // of 16 from y 50 covers rows 50 to 65.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    // This strip spans x 144 to 203, around the middle of the 349 pixel wide dialog.
    EXPECT_GT(darkIn(QRect(144, 50, 60, 16)), 10);
    EXPECT_EQ(darkIn(QRect(22, 50, 40, 16)), 0);
    EXPECT_GT(darkIn(QRect(60, 16, 230, 18)), 20);  // the bold prompt
}

} // namespace
