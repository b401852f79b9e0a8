/*
 * Answers two questions about the desktop through Qt, with fixed fallbacks where Qt has no answer.
 */
#include "platform/system/SystemInfo.h"

#include <QGuiApplication>
#include <QStringList>
#include <QStyleHints>
#include <QSysInfo>

namespace SystemInfo {

int doubleClickIntervalMs()
{
    // Style hints need a GUI application; a plain QCoreApplication or none gives the fallback.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 500;
}

void systemVersion(int& major, int& minor, int& maintenance)
{
    // Parsing stops at the first part that is no number: "24.04" gives 24, 4, 0, and "unknown"
    // leaves all three 0.
    major = minor = maintenance = 0;
    const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'));
    bool ok = false;
    if (parts.size() > 0) {
        major = parts[0].toInt(&ok);
        if (!ok) {
            major = 0;
            return;
        }
    }
    if (parts.size() > 1) {
        minor = parts[1].toInt(&ok);
        if (!ok) {
            minor = 0;
            return;
        }
    }
    if (parts.size() > 2) {
        maintenance = parts[2].toInt(&ok);
        if (!ok)
            maintenance = 0;
    }
}

} // namespace SystemInfo
