#include "app/scripts/ScriptCopyRecords.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::mutex& recordsFolderMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString& recordsFolderName()
{
    static QString name;
    return name;
}

QByteArray recordPath(const QString& folder, dev_t device, ino_t inode)
{
    return QFile::encodeName(folder) + '/' + QByteArray::number(quint64(device), 16) + '-' +
           QByteArray::number(quint64(inode), 16);
}

} // namespace

void ScriptCopyRecords::setFolder(const QString& folder)
{
    const std::lock_guard<std::mutex> lock(recordsFolderMutex());
    recordsFolderName() = folder;
}

QString ScriptCopyRecords::folder()
{
    const std::lock_guard<std::mutex> lock(recordsFolderMutex());
    return recordsFolderName();
}

ScriptCopyRecords::Key ScriptCopyRecords::record(int fd, const QByteArray& name)
{
    Key key;
    struct stat info {};
    const QString in = folder();
    if (in.isEmpty() || ::fstat(fd, &info) != 0)
        return key;
    key.device = info.st_dev;
    key.inode = info.st_ino;
    if (!QDir().mkpath(in))
        return key;
    // A record left by a copy whose inode this one now has is replaced.
    const QByteArray path = recordPath(in, key.device, key.inode);
    const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (out < 0)
        return key;
    qsizetype at = 0;
    while (at < name.size()) {
        const ssize_t n = ::write(out, name.constData() + at, size_t(name.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
    }
    key.recorded = ::close(out) == 0 && at == name.size();
    if (!key.recorded)
        ::unlink(path.constData());
    return key;
}

void ScriptCopyRecords::forget(const Key& key)
{
    if (!key.recorded)
        return;
    const QString in = folder();
    if (!in.isEmpty())
        ::unlink(recordPath(in, key.device, key.inode).constData());
}

bool ScriptCopyRecords::isRecorded(const struct stat& info, const QByteArray& name)
{
    const QString in = folder();
    if (in.isEmpty())
        return false;
    const QByteArray path = recordPath(in, info.st_dev, info.st_ino);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat kind {};
    QByteArray held;
    if (::fstat(fd, &kind) == 0 && S_ISREG(kind.st_mode) && kind.st_size == qint64(name.size())) {
        held.resize(name.size());
        qsizetype at = 0;
        while (at < held.size()) {
            const ssize_t n = ::read(fd, held.data() + at, size_t(held.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += n;
        }
        held.truncate(at);
    }
    ::close(fd);
    return !name.isEmpty() && held == name;
}
