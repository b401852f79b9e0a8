#pragma once
// The prompter's screen questions, beside the settings-based
// mPrompter::DualScreenMode of the application layer: which screen holds a
// window and which other screen there is.

#include <QRect>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

class QLineEdit;
class QObject;

class QWidget;

namespace mPrompter {

// Walks the screens in order: a screen whose inside strictly holds the
// window's centre (integer halves, truncated) becomes primary, every other
// one becomes other. Outputs no screen writes keep the caller's values.
// True when primary and other differ.
bool FindScreens(const QRect& window, const std::vector<QRect>& screens, int32_t& primary, int32_t& other);
// The same over the desktop's screens and the window's content rectangle;
// the talent's role stays with its monitor: with three or more screens the
// monitor found as the other screen before keeps that role while it is
// there apart from the window's screen (a monitor added since takes none),
// and a search that finds another screen notes that one.
bool FindScreens(const QWidget* window, int32_t& primary, int32_t& other);

// The desktop's screen rectangles, in the desktop's order (the primary screen first).
std::vector<QRect> ScreenRects();

// Whether a screen of that index is present now.
bool ScreenExists(int32_t index);
// The rectangle of the screen of that index; the main screen's when no
// present screen has that index (a screen that went away since the index was
// found), so prompting goes on there.
QRect ScreenRect(int32_t index);
// The free area of the screen of that index (without the desktop's
// panels), where Qt's screen of its name stands at its place; else the
// whole screen.
QRect ScreenFreeArea(int32_t index);

// The name of the screen of that index (the monitor's, as the desktop
// names it); empty when no present screen has that index.
QString ScreenName(int32_t index);
// The index of the present screen of that name; -1 when none has it (the
// screen went away).
int32_t ScreenIndex(const QString& name);

// Has the window cover the screen of that rectangle the standard way: it
// asks the window manager for the full-screen state on that screen
// (_NET_WM_STATE_FULLSCREEN, as QWidget::showFullScreen sets it), so that a
// window manager of the desktop conventions puts it exactly on that monitor
// and above its panels, and its geometry is that rectangle, so that it
// still covers the monitor where no window manager answers. A window that
// covers it so already is left alone; one elsewhere leaves the state, moves
// and takes the state again there (a window manager keeps a full-screen
// window on its monitor). A hidden window takes the state when it is shown.
void CoverScreen(QWidget* window, const QRect& screen);

// Makes the window what every window covering a screen is: a plain box
// without title bar (titled "Untitled"), the prompter's background colour
// (its native window's too, from the moment it is mapped),
// the given size to start with, 64 x 64 at the smallest. It covers a screen
// by its bounds. It is marked a show's screen (IPrompterWindow::kShowScreenProperty).
void MakeScreenWindow(QWidget* window, const QSize& size);
// The hidden field that takes a prompter window's keys (its owner filters
// them): placed out of sight at the given place, named "efKeyPress", the
// owner's event filter installed. It never shows a caret: a blinking caret
// would repaint, and over an OpenGL surface recompose, the whole window
// twice a second while the prompter rests.
QLineEdit* MakeKeyField(QWidget* parent, QObject* filter, const QRect& geometry);
// Fills the widget with the prompter's background colour of the settings
// from its very first paint, before any prompter frame exists.
void PaintPrompterBackground(QWidget* widget);
// A windowed prompter's window: its background and its native window's take
// the prompter's background colour, so what an enlargement uncovers shows
// that colour before the next frame is drawn, never white. The menu bar
// keeps the colours it has. Keep... once when the window is made (the native
// window takes the colour of the moment at every show), Paint... again when
// the settings may have changed it.
void KeepWindowedPrompterBackground(QWidget* window, QWidget* menuBar);
void PaintWindowedPrompterBackground(QWidget* window, QWidget* menuBar);
// Has the shown windows among these paint now, before the long work that
// follows (copying and laying out a script): a window the X server maps
// holds no picture of its own until it paints, so what lay behind it (the
// editor's white page) would show through. Waits a moment at most for the
// server to map them; user input waits meanwhile. The wait is long work
// (WorkPulse::Work): a close asked during it is acted on after the copy
// that follows, and the event loop may delete what the caller holds: it
// looks whether it is still there afterwards. Inside other long work it
// does nothing (the copy waits for that work's end anyway).
void PaintNow(std::initializer_list<QWidget*> windows);

// The window, about to be hidden, comes back where and as large as it is
// now when it is next shown (its frame's corner, its content's size),
// whatever a window manager would choose for a window shown again.
void KeepPlaceWhileHidden(QWidget* window);

// Whether the OpenGL windows' surfaces can wait for the display (their swap
// interval set by the windows): true where the windows stand on a display
// with a refresh (X, Wayland, a console's display), false on the platforms
// without one (offscreen, minimal, VNC), where nothing paces a swap.
bool SurfacesWaitForTheDisplay();

} // namespace mPrompter
