#pragma once
// Where a windowed prompter opens: where and as large as the last one stood
// when it closed (kept in the settings), moved and, when it must, made
// smaller so that it stands wholly on one screen's free area; the first one
// ever opens at its design size in the middle of the main screen.

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace PrompterWindowPlace {

// The window rectangle (its frame's top left corner, its content's size)
// moved and if need be shrunk (never below the minimum) into the free area
// that shares most with it, the first area when it shares none with any.
// Extra: what the window's frame adds to the content's size (title bar,
// borders). Unchanged when there is no area.
QRect Fit(const QRect& wanted, const QList<QRect>& areas, const QSize& minimum, const QSize& extra = QSize(0, 0));

// The place and size kept for the next window; nothing kept yet: the design
// size centred on the main screen. Put on the screens by Fit, then given
// to the window (before it is shown). Once the window is shown and its
// frame is known, it is moved again if its frame sticks out.
void Restore(QWidget* window, const QSize& designSize);

// Puts the window back on a monitor: its frame's corner at place's corner
// from the monitor's corner, its content at place's size, moved and shrunk
// into the monitor's free area as Fit does. Nothing is asked of the window
// where it stands so already.
void PutOnMonitor(QWidget* window, const QRect& monitor, const QRect& freeArea, const QRect& place);

// Keeps the window's place and size for the next one (as it closes); a
// minimised or maximised window keeps its normal place.
void Remember(const QWidget* window);

} // namespace PrompterWindowPlace
