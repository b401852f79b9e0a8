#pragma once
// The one place where failures that are caught and survived are told about:
// a background pass that passes over a paragraph, a normalisation that gives
// up, a restore that cannot finish. Where a failure is caught stays the
// catcher's business (a timer tick must not take the program down); what it
// was goes through reportFailure, so that nothing disappears without a trace.
//
// The handler is process-wide. By default it writes the failure's text and
// where it was caught as a Qt warning; the program's error reporter installs
// its own.

#include <exception>
#include <functional>
#include <string>

// Receives the failure's text (what() of a standard exception, "unknown
// failure" for anything else) and where it was caught.
using FailureHandler = std::function<void(const std::string& message, const char* where)>;

// Hands the failure to the handler. Never throws: when the handler fails,
// the failure goes to the default handler instead.
void reportFailure(const std::exception& error, const char* where) noexcept;
// The same for a failure held as a pointer, typically std::current_exception()
// inside a catch (...); a null pointer reports nothing.
void reportFailure(const std::exception_ptr& error, const char* where) noexcept;

// Installs the handler and answers the one it replaces; an empty handler
// brings back the default.
FailureHandler setFailureHandler(FailureHandler handler);

// Sends failures to a handler while it lives, then puts the previous one back.
class ScopedFailureHandler {
public:
    explicit ScopedFailureHandler(FailureHandler handler) : previous(setFailureHandler(std::move(handler))) {}
    ~ScopedFailureHandler() { setFailureHandler(std::move(previous)); }
    ScopedFailureHandler(const ScopedFailureHandler&) = delete;
    ScopedFailureHandler& operator=(const ScopedFailureHandler&) = delete;

private:
    FailureHandler previous;
};
