/*
 * Joins the application to the updater engine and the bug reporter. An update check hands the
 * shared engine the feed address and records when it began. A caught exception pointer is turned
 * back into an exception and goes through ReportBug, which makes a reporter for that one report.
 */
#include "support/SupportEntry.h"

#include "app/settings/ZRB_Preferences.h"
#include "support/UpdaterEngine.h"
#include "support/ZRB_clsBugReporter.h"

#include <QApplication>
#include <QDateTime>
#include <QLoggingCategory>

#include <stdexcept>

#ifndef VELORIN_SUPPORT_EMAIL
#define VELORIN_SUPPORT_EMAIL "support@velorin.app"
#endif

namespace {
Q_LOGGING_CATEGORY(lcReporter, "velorin.reporter")
}

namespace SupportEntry {

QString SupportMailAddress()
{
    return QStringLiteral(VELORIN_SUPPORT_EMAIL);
}

QString HandleCheckForUpdates(bool userAsked)
{
    // Taken before the engine is called, so the stored time is the start of the check.
    const QString started = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so the one set above is taken off again on each way out, also when a
    // call below throws.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    const QString feed = UpdaterEngine::FeedURL();
    qCInfo(lcUpdater).noquote() << "Looking for AppCast file at " + feed;
    if (userAsked)
        UpdaterEngine::shared().Init(feed, true, true);
    else
        UpdaterEngine::shared().Init(feed, ZRB_Preferences::BooleanValue("CheckUpdatesAtStartup", true), false);
    ZRB_Preferences::setStringValue("SoftwareUpdateLastCheck", started.toStdString());
    return started;
}

void ReportBug(const std::exception& error, const QString& remark) noexcept
{
    // An exception leaving a noexcept function would end the program, so both handlers just log.
    try {
        ZRB_clsBugReporter reporter;
        reporter.sCompanyName = QStringLiteral("Mirovane, Inc.");
        reporter.sProductName = QStringLiteral("Velorin 5.0.10");
        reporter.sEmailAddress = SupportMailAddress();
        reporter.Report(error, QStringLiteral("UnhandledException"), remark);
    } catch (const std::exception& failure) {
        qCWarning(lcReporter) << "Reporting" << error.what() << "failed:" << failure.what();
    } catch (...) {
        qCWarning(lcReporter) << "Reporting" << error.what() << "failed";
    }
}

bool ReportUnhandledException(const std::exception_ptr& error, const QString& remark) noexcept
{
    // Rethrowing a null pointer is undefined; with no failure in it there is nothing to report.
    if (!error)
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        ReportBug(failure, remark);
    } catch (...) {
        ReportBug(std::runtime_error("unknown failure"), remark);
    }
    return true;
}

} // namespace SupportEntry
