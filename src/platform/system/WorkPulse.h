#pragma once
// Long work on the GUI thread (loading a big file) calls WorkPulse::tick()
// between its steps. While a handler is installed, tick() calls it every
// few tens of milliseconds (the clock is read once every 64 small steps; a
// big step, such as a megabyte decoded, says so with tick(BigStep)): the handler lets the event loop run (so the
// windows paint and the timers fire) and shows progress. A handler may
// throw WorkPulse::Cancelled to abandon the work; code that calls tick()
// is written so that an exception leaves its object as a failed load would.
// Without a handler tick() costs one test.

#include <QtGlobal>

#include <exception>
#include <functional>

class QObject;

namespace WorkPulse {

struct Cancelled : std::exception {
    const char* what() const noexcept override { return "the work was cancelled"; }
};

using Handler = std::function<void()>;

// Installs the handler for the lifetime of the object; the handler and the
// state of the ticks before are put back when it goes (a scope opened from
// an outer handler's event loop leaves that handler's ticks off). Nested
// scopes are allowed. The handler runs at most once every periodMs.
class Scope {
public:
    // How often the handler runs unless asked otherwise: often enough for a
    // smooth repaint of the windows, seldom enough that the work itself
    // dominates. Work beside a show asks for less (a frame or two of it).
    static constexpr qint64 kPeriodMs = 30;

    explicit Scope(Handler handler, qint64 periodMs = kPeriodMs);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Handler m_previous;
    bool m_previousActive = false;
    qint64 m_previousPeriod = kPeriodMs;
};

// The weight of a step that may take milliseconds on its own: the clock is
// read after each one.
constexpr unsigned BigStep = 64;

namespace detail {
extern bool active;
void pulse(unsigned steps);
} // namespace detail

// True while the caller is the work itself (its ticks keep the windows
// alive); false while the handler runs the event loop, and outside work.
inline bool inWork() { return detail::active; }

// ---------------------------------------------------------------------------
// Long work under way
//
// Long work is whatever runs with the event loop pumped from inside it and
// may show the progress window: reading a file, a load's work
// (ScriptLoad::run, also a save's), a prompter's copy, restyling or new
// width (ccScriptPrompter::RunBuild), a long layout in the editor
// (FormattedText::LongLayout), a Word document's conversion
// (winWordConversion::Convert) and the short wait for a prompter window to
// map before its copy (mPrompter::PaintNow). It runs inside a Work. Long
// work never nests: what the event loop reaches meanwhile asks underWay()
// and does as this table says, so that nothing starts long work of its own
// inside other long work:
//
//   entry point                              while long work is under way
//   ---------------------------------------  ---------------------------------
//   a Work asked for (any of the above)      refused, with a warning in the
//                                              log: nothing starts; a load or
//                                              save fails with a message, a
//                                              conversion too (the table's
//                                              rows below keep it from coming)
//   a prompter's new size (PrompterResized)  deferred: applied once it ends
//   a prompter's display (DisplayScript,     queued: the last request runs
//     RefreshScript) and Reload                once it ends
//   the editor view's long layout            deferred: runs once it ends
//     (composeDocument, from the event loop)   (inside the work itself it
//                                              runs at once, no progress)
//   the Setup preview's refresh on           skipped: the preview is shown
//     activation                               afresh at the next one
//   a prompter window's wait to be mapped    skipped: the work's own event
//     (PaintNow)                               loop paints it
//   the window system's request to close a   held: the window is closed once
//     window                                   the work ends, as the window
//                                              system asked (CloseHold::replay)
//   the files a later start of the program   wait: they open once it ends,
//     hands over (Velorin::                    in the order they came (a
//     OpenFromAnotherStart)                    socket's notice is no user
//                                              input, so it comes meanwhile)
//   a drag over a text view, and its drop    refused: the pointer shows the
//     (FormattedText's drag events,            drop is not taken; a drop that
//     Event_DropObject)                        comes changes nothing
//   drawing, updates, timers, the spelling   go on; what touches the text of
//     and picture passes                       the work waits by that
//                                              object's own state (the
//                                              document composing, the
//                                              prompter building)
//
// Key presses and clicks never reach the windows meanwhile: the event loop
// runs without user input until the progress window shows, and that window
// is application-modal; a click waiting when it shows on a button that keeps
// its clicks (HeldClicks.h) presses that button once the work ends.
class Work {
public:
    // Starts long work, unless other long work is under way: then this one
    // is refused (in every build), says so in the log, and refused() is
    // true; the caller does not run its work. It cannot wait instead: the
    // work under way is below it on the stack and ends only after it.
    Work();
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    bool refused() const { return m_refused; }

private:
    bool m_refused = false;
};

// True from the start of long work to its end, also while its handler runs
// the event loop: what a timer or a window event sees in the middle of it.
bool underWay();

// Runs `then` from the event loop once no long work is under way (soon,
// when none is); dropped when `context` is gone by then.
void afterWork(QObject* context, std::function<void()> then);

inline void tick(unsigned steps = 1)
{
    if (detail::active)
        detail::pulse(steps);
}

} // namespace WorkPulse
