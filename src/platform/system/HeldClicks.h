#pragma once
// Clicks made on a button while long work holds the input back. Before the
// progress window of long work shows, the event loop runs without user
// input (WorkPulse.h): what the user clicks or types meanwhile waits in the
// window system's queue. The progress window is application-modal, so that
// queue, delivered once it shows, would reach windows it blocks and be
// dropped: a click on a button that was drawn and pressable would be lost.
//
// sweep(), called right before such a window shows, takes every input
// waiting then: keys, wheel turns and clicks reach no window (the modal
// window would drop them as well), but a click (press and release inside
// it, left button) on a button that keeps its clicks is remembered, and the
// button's press runs once no long work is under way (WorkPulse::afterWork),
// still visible and enabled then, and not behind a modal window. Clicks
// made while the progress window stands are held as well (holdUnder). A
// button keeps its clicks from keep() on, until it is deleted. Several
// clicks on one button make one press.

#include <functional>

class QWidget;

namespace HeldClicks {

// A click on `button` during long work runs `press` once the work ends.
void keep(QWidget* button, std::function<void()> press);

// While `modal` (the progress window of long work) stands, a click the
// window system gives a window it blocks (which Qt drops before any widget
// sees it) is held in the same way when it is on a button that keeps its
// clicks: pressed once no long work is under way. Ends with the window.
void holdUnder(QWidget* modal);

// Takes the input waiting now, as above. Only from the GUI thread, inside
// long work (outside it, there is nothing to hold back). The input of a
// top-level window `spare` says yes to passes to it as usual instead (the
// windows of a show, which the progress window then does not block).
void sweep(const std::function<bool(const QWidget*)>& spare = {});

} // namespace HeldClicks
