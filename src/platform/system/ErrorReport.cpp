/*
 * Passes failures to one process-wide handler, or to qWarning when none is installed. Both forms
 * of reportFailure() reduce the failure to a text and end in deliver(). A mutex guards the handler
 * against being replaced while it is copied.
 */
#include "platform/system/ErrorReport.h"

#include <QtGlobal>
#include <mutex>
#include <utility>

namespace {

std::mutex handlerMutex;
FailureHandler currentHandler;

const char* place(const char* where) { return where ? where : "an unnamed place"; }

// Nothing in here may throw: the callers are catch blocks that must not fail.
void deliver(const char* message, const char* where) noexcept
{
    try {
        // The handler runs as a copy outside the lock, so it may call reportFailure() or
        // setFailureHandler() itself without a deadlock.
        FailureHandler handler;
        {
            const std::lock_guard<std::mutex> lock(handlerMutex);
            handler = currentHandler;
        }
        if (handler) {
            handler(std::string(message), where);
            return;
        }
    } catch (...) {
        qWarning("Failure in %s: %s (and the failure handler failed on it)", place(where), message);
        return;
    }
    qWarning("Failure in %s: %s", place(where), message);
}

} // namespace

void reportFailure(const std::exception& error, const char* where) noexcept
{
    const char* message = error.what();
    deliver(message ? message : "", where);
}

void reportFailure(const std::exception_ptr& error, const char* where) noexcept
{
    // Rethrowing a null pointer is undefined behaviour, so it must not get further.
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportFailure(e, where);
    } catch (...) {
        deliver("unknown failure", where);
    }
}

FailureHandler setFailureHandler(FailureHandler handler)
{
    const std::lock_guard<std::mutex> lock(handlerMutex);
    return std::exchange(currentHandler, std::move(handler));
}
