/*
 * Wraps QLockFile in a polling loop with a deadline, and looks at what stands at the lock's name
 * before each try. Both ways of taking the lock leave that finding in m_notALockFile, which
 * whyNotTaken reads together with QLockFile's last error, so it should be asked before another
 * try.
 */
#include "app/settings/SettingsFileLock.h"

#include "platform/system/RegularFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <signal.h>
#include <sys/stat.h>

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
    // A negative wait counts as 0, which still allows one try, since the time is checked only
    // after it.
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    for (;;) {
        // Each try takes over a lock whose copy died or that is stale; what
        // is no lock file is waited on as a lock that is held.
        m_notALockFile = notALockFile();
        if (m_notALockFile.isEmpty()) {
            if (m_lock.tryLock(0))
                return Outcome::Taken;
            // These errors end the wait at once; a lock held by another copy is a different error
            // and goes on to the checks below.
            if (m_lock.error() == QLockFile::PermissionError || m_lock.error() == QLockFile::UnknownError)
                return Outcome::CannotBeMade;
        }
        if (giveUp && giveUp())
            return Outcome::GivenUp;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return Outcome::TimedOut;
        // Sleeps no longer than the time left: with 120 ms to wait, the pauses are about 50, 50
        // and 20 ms, and a last try follows.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kRetryMs)));
    }
}

bool SettingsFileLock::takeIfFree()
{
    m_notALockFile = notALockFile();
    // The order matters: tryLock runs only when nothing but a possible lock file stands there.
    return m_notALockFile.isEmpty() && m_lock.tryLock(0);
}

QString SettingsFileLock::notALockFile() const
{
    struct stat st {};
    // lstat looks at a symbolic link itself, not at its target, so a link fails the regular-file
    // test below. A name that cannot be looked at gives an empty answer, and tryLock then reports
    // the error.
    if (::lstat(QFile::encodeName(m_lock.fileName()).constData(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is %1").arg(RegularFile::kindWords(RegularFile::kindOf(st.st_mode)));
    if (st.st_size > kMostLockBytes)
        return QStringLiteral("is a file of %1 bytes").arg(qint64(st.st_size));
    return {};
}

void SettingsFileLock::release() { m_lock.unlock(); }

QString SettingsFileLock::whyNotTaken() const
{
    const QString name = QDir::toNativeSeparators(m_lock.fileName());
    const QFileInfo file(m_lock.fileName());
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    // Looked at again: what stands there may have changed since the last try
    // (and QLockFile reads what it finds there).
    if (const QString notALock = notALockFile(); !notALock.isEmpty())
        return QStringLiteral("%1 %2, not a lock file.").arg(name, notALock);
    if (!m_notALockFile.isEmpty())
        return QStringLiteral("%1 %2, not a lock file.").arg(name, m_notALockFile);
    if (m_lock.error() == QLockFile::PermissionError)
        return QStringLiteral("No lock file can be made in the folder %1.").arg(folder);
    if (m_lock.error() == QLockFile::UnknownError)
        return QStringLiteral("The lock file %1 cannot be made.").arg(name);
    qint64 pid = 0;
    QString host;
    QString program;
    if (m_lock.getLockInfo(&pid, &host, &program)) {
        const bool here = host.isEmpty() || host == QSysInfo::machineHostName();
        // Signal 0 sends nothing and only asks whether the process exists; ESRCH alone means it is
        // gone, as a living process of another user gives EPERM. The test makes sense only for
        // this machine's process ids, and a pid of 0 would address the caller's own process group.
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
