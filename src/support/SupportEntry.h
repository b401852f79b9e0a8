#pragma once
// What the application shell calls of the update checker and the error
// reporter: the update check of the Help menu, the preferences window and
// start-up, and the report of a failure that reached the event loop's top.

#include <QString>

#include <exception>

namespace SupportEntry {

// Checks for updates: verbosely when the user asked, else quietly when
// "CheckUpdatesAtStartup" is on. Stores and answers the time of the check
// ("yyyy-MM-dd HH:mm:ss", also under "SoftwareUpdateLastCheck") for the
// preferences windows to show.
QString HandleCheckForUpdates(bool userAsked);

// Reports the failure to the user (and, on request, by mail). A failure
// while reporting is logged, never passed on.
// The remark goes with the report's explanation (how often a failure came
// during a show, say).
void ReportBug(const std::exception& error, const QString& remark = {}) noexcept;
// The same for a failure caught as a pointer (catch (...)); answers true:
// the failure was handled and the program goes on.
bool ReportUnhandledException(const std::exception_ptr& error, const QString& remark = {}) noexcept;

// Who reports go to.
QString SupportMailAddress();

} // namespace SupportEntry
