// The text view stands on the text-input canvas: its focus handling answers
// the canvas's hooks, which tests call with plain values.

#include "EngineFixture.h"
#include "textengine/pages/FTInsertionPointTimer.h"

#include <QApplication>
#include <QFocusEvent>

namespace {

class FormattedTextCanvasTest : public EngineFixture {};

TEST_F(FormattedTextCanvasTest, FocusHooksStartAndStopTheCaretTimer)
{
    TextInputCanvas& canvas = *view;
    canvas.Event_GotFocus();
    EXPECT_TRUE(view->getFocusState());
    EXPECT_EQ(view->insertionPointTimer->mode(), Timer::Mode::Multiple);
    canvas.Event_LostFocus();
    EXPECT_FALSE(view->getFocusState());
    EXPECT_EQ(view->insertionPointTimer->mode(), Timer::Mode::Off);

    // Qt's focus events reach the same hooks.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(view.get(), &in);
    EXPECT_TRUE(view->getFocusState());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(view.get(), &out);
    EXPECT_FALSE(view->getFocusState());
}

TEST_F(FormattedTextCanvasTest, TakesTextInputAlsoWhenReadOnly)
{
    view->ReadOnly = true;
    EXPECT_TRUE(view->Event_IsEditable());
    EXPECT_TRUE(view->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(view->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
}

} // namespace
