#pragma once
// Long work's progress windows (a load's, a Word document's conversion)
// while a show is up. The show keeps its keys, clicks and frames all
// through the work: the progress window is modal to the window the work
// came from only, and takes the keyboard from that window alone, as the
// desktop gives it to a modal child of the window in front. When the
// keyboard is elsewhere (the operator is in the show), it stays there: the
// operator's keys go on to the show, and Escape stops the show rather than
// cancel the work. The progress window's Cancel answers a click as ever,
// and a click on the window gives it the keyboard, its Escape then being
// its Cancel. With no show up, a progress window is application-modal and
// takes the keyboard.

class QWidget;

namespace WorkBesideShow {

// A window of a show: a prompter window, or one covering a screen for a
// show, shown.
bool isWindowOfAShow(const QWidget* window);
// Whether a window of a show is shown.
bool showUp();

// The window a progress window stands over while a show is up: `from`'s
// window (the one the work came from) when it is no show's, else the
// active window when it is no show's, else the first other window of ours
// shown; never the standby's cover or a window a show's window is kept
// above (a window modal to it would block the show). Null when no show is
// up.
QWidget* windowOver(const QWidget* from = nullptr);

// Makes `progress` (not yet shown) modal to `over` alone (from
// windowOver), leaving the keyboard where it is unless `over` has it, or
// to the whole application when that is null.
void setModality(QWidget* progress, QWidget* over);

} // namespace WorkBesideShow
