/*
 * Finds a file's MIME type, asks xdg-mime for the program and hands the file to Qt's opener. The
 * query blocks its caller, for up to five seconds and one more after a kill.
 */
#include "platform/system/DesktopOpen.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace DesktopOpen {

std::optional<QString> defaultProgramFor(const QString& mimeType)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty() || mimeType.isEmpty())
        return std::nullopt;
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool openFile(const QString& path)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    // Only a definite "none" refuses the file. When the desktop could not be asked, the opener is
    // still tried.
    if (const std::optional<QString> program = defaultProgramFor(type); program && program->isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace DesktopOpen
