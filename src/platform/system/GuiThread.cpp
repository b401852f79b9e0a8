#include "platform/system/GuiThread.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace GuiThread {
namespace detail {

std::atomic<Qt::HANDLE> id{nullptr};

void usedElsewhere(const char* state)
{
    qFatal("%s used outside the GUI thread: it takes no lock", state);
}

} // namespace detail
} // namespace GuiThread

namespace {

// Runs on the thread that makes the application object, as it is made.
void keepGuiThread() { GuiThread::detail::id.store(QThread::currentThreadId(), std::memory_order_relaxed); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepGuiThread)
