#pragma once
// Long work's progress windows (a load's, a Word document's conversion)
// while a show is up. The show keeps its keys, clicks and frames all
// through the work: the progress window is modal to the window the work
// came from only. With no show up, a progress window is application-modal.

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
// shown. Null when no show is up.
QWidget* windowOver(const QWidget* from = nullptr);

// Makes `progress` (not yet shown) modal to `over` alone (from
// windowOver), or to the whole application when that is null.
void setModality(QWidget* progress, QWidget* over);

} // namespace WorkBesideShow
