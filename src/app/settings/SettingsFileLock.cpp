#include "app/settings/SettingsFileLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <signal.h>

namespace {

// How often a waiting take tries again.
constexpr int kRetryMs = 50;

} // namespace

SettingsFileLock::SettingsFileLock(const QString& lockPath, int staleMs) : m_lock(lockPath)
{
    m_lock.setStaleLockTime(staleMs);
}

SettingsFileLock::Outcome SettingsFileLock::take(int waitMs, const std::function<bool()>& giveUp)
{
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    for (;;) {
        // Each try takes over a lock whose copy died or that is stale.
        if (m_lock.tryLock(0))
            return Outcome::Taken;
        if (m_lock.error() == QLockFile::PermissionError || m_lock.error() == QLockFile::UnknownError)
            return Outcome::CannotBeMade;
        if (giveUp && giveUp())
            return Outcome::GivenUp;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return Outcome::TimedOut;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kRetryMs)));
    }
}

bool SettingsFileLock::takeIfFree() { return m_lock.tryLock(0); }

void SettingsFileLock::release() { m_lock.unlock(); }

QString SettingsFileLock::whyNotTaken() const
{
    const QString name = QDir::toNativeSeparators(m_lock.fileName());
    const QFileInfo file(m_lock.fileName());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    if (m_lock.error() == QLockFile::PermissionError)
        return QStringLiteral("No lock file can be made in the folder %1.").arg(folder);
    if (m_lock.error() == QLockFile::UnknownError)
        return QStringLiteral("The lock file %1 cannot be made.").arg(name);
    if (file.isDir() && !file.isSymLink())
        return QStringLiteral("%1 is a folder, not a lock file.").arg(name);
    qint64 pid = 0;
    QString host;
    QString program;
    if (m_lock.getLockInfo(&pid, &host, &program)) {
        const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
        if (here && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return QStringLiteral("The lock file %1 was left by a copy that ended (process %2) and cannot be removed "
                                  "(the folder %3 cannot be written).")
                .arg(name)
                .arg(pid)
                .arg(folder);
        return QStringLiteral("The lock file %1 is held by %2 (process %3 on %4).")
            .arg(name, program.isEmpty() ? QStringLiteral("another program") : program)
            .arg(pid)
            .arg(host.isEmpty() ? QStringLiteral("this machine") : host);
    }
    return QStringLiteral("The lock file %1 cannot be taken.").arg(name);
}
