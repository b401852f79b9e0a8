#pragma once
// Shared routines of the windows: the one message dialog of the program,
// finding the screen that holds a window and placing a window on it, and
// clock text for a count of seconds.

#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ZRB {

// Alert kinds: the dialog's icon.
enum AlertKind { Stop = 0, Note = 1, Caution = 2, NoIcon = 3, Question = 4 };

// Shows an application-modal message dialog and waits for the answer.
// The action button is always shown ("OK" when its caption is empty); the
// cancel and alternate buttons are shown when their captions are not empty.
// Return presses the default button: the action button unless defaultButton
// names another one that is shown (2 the cancel, 3 the alternate button), so
// that a question whose action cannot be undone can leave it to its own
// click. Escape presses the cancel button. Returns 1 for the action button,
// 3 for the alternate, 2 for the cancel button and 0 when the dialog ended
// otherwise.
int Alert(int kind, const QString& message, const QString& explanation = QString(),
          const QString& actionCaption = QString(), const QString& cancelCaption = QString(),
          const QString& alternateCaption = QString(), int defaultButton = 1);

// Replaces the dialog of Alert (tests answer alerts this way); an empty
// function restores the dialog. The handler gets the kind, message and
// explanation and returns the answer Alert returns.
using AlertHandler = std::function<int(int kind, const QString& message, const QString& explanation)>;
void setAlertHandler(AlertHandler handler);
// The handler set now; empty while the dialog shows.
AlertHandler currentAlertHandler();

// The index of the first available area that holds the centre of the window
// rectangle (left and top edges exclusive, right and bottom inclusive), or -1.
int CurrentScreen(const QRect& window, const QList<QRect>& availableAreas);
// The same for a window over the screens of the application.
int CurrentScreen(const QWidget* window);

// Where a window goes at the fractions across and down (each clamped to 0..1)
// of the free space of the area that holds it; nothing when no area holds it.
std::optional<QPoint> PositionOnScreen(const QRect& window, const QList<QRect>& availableAreas, double across,
                                       double down);
// Moves the window there; leaves it where it is when no screen holds it.
void PositionOnScreen(QWidget* window, double across, double down);

// A count of seconds as clock text: "mm:ss", or "hh:mm:ss" from one hour on.
// A negative count is written as "-" and the text of its absolute value.
QString FormatTime(int seconds);

} // namespace ZRB
