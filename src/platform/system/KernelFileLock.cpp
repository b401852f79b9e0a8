#include "platform/system/KernelFileLock.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Why what stands at the name is no lock file, in the words of the log:
// "… is a FIFO, not a lock file.".
QString notALockFile(const QString& file)
{
    struct stat st {};
    QString kind = QStringLiteral("something other than a file");
    if (::lstat(QFile::encodeName(file).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            kind = QStringLiteral("a folder");
        else if (S_ISFIFO(st.st_mode))
            kind = QStringLiteral("a FIFO");
        else if (S_ISSOCK(st.st_mode))
            kind = QStringLiteral("a socket");
        else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            kind = QStringLiteral("a device");
        else if (S_ISLNK(st.st_mode))
            kind = QStringLiteral("a symbolic link");
        else if (S_ISREG(st.st_mode))
            kind = QStringLiteral("a file of %1 bytes").arg(qint64(st.st_size));
    }
    return QStringLiteral("%1 is %2, not a lock file.").arg(file, kind);
}

void pause10ms()
{
    timespec wait{0, 10 * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

} // namespace

KernelFileLock::KernelFileLock(const QString& file) : m_file(file) {}

KernelFileLock::~KernelFileLock() { unlock(); }

bool KernelFileLock::tryLock(int timeoutMs, const std::function<bool()>& giveUp)
{
    if (isLocked())
        return true;
    m_error.clear();
    const QByteArray name = QFile::encodeName(m_file);
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Never waits in open (O_NONBLOCK: a pipe) and never follows a link.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            if (error == ELOOP || error == EISDIR || error == ENXIO)
                m_error = notALockFile(m_file);
            else
                m_error = QStringLiteral("%1: %2").arg(m_file, QString::fromLocal8Bit(std::strerror(error)));
            return false;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size > kMostLockBytes) {
            ::close(fd);
            m_error = notALockFile(m_file);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Held: unless the holder before removed the name as it let go
            // (this file is no longer the name's), then the name's new file
            // is taken instead.
            struct stat named {};
            if (::lstat(name.constData(), &named) == 0 && sameFile(named, opened)) {
                m_fd = fd;
                return true;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            m_error = QStringLiteral("%1: %2").arg(m_file, QString::fromLocal8Bit(std::strerror(error)));
            return false;
        }
        if (giveUp && giveUp()) {
            m_error = QStringLiteral("the wait for %1 was given up").arg(m_file);
            return false;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("%1 stayed locked by another program").arg(m_file);
            return false;
        }
        pause10ms();
    }
}

void KernelFileLock::unlock()
{
    if (m_fd < 0)
        return;
    // The name goes while it is still this file's, then the lock with the
    // file: whoever waited on this file takes the name's next one.
    struct stat opened {}, named {};
    const QByteArray name = QFile::encodeName(m_file);
    if (::fstat(m_fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && sameFile(opened, named))
        ::unlink(name.constData());
    ::close(m_fd);
    m_fd = -1;
}
