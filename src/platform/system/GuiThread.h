#pragma once
// The process-wide state of the GUI thread (tables kept in function-local
// statics, filters installed on the application) takes no lock: it is made
// and used on the GUI thread only, the thread the application object was
// made on. Each such state calls check() where it is reached; a use from
// any other thread stops the program with a message naming the state, in
// every build, before the state is touched. The check reads the thread's
// id and compares it with the one kept when the application object was
// made: a few instructions. Before any application object exists (a test
// without one) it passes.

#include <QThread>

#include <atomic>

namespace GuiThread {

namespace detail {
// The GUI thread's id, kept when the application object is made; null before.
extern std::atomic<Qt::HANDLE> id;
[[noreturn]] void usedElsewhere(const char* state);
} // namespace detail

inline void check(const char* state)
{
    const Qt::HANDLE gui = detail::id.load(std::memory_order_relaxed);
    if (gui && QThread::currentThreadId() != gui) [[unlikely]]
        detail::usedElsewhere(state);
}

} // namespace GuiThread
