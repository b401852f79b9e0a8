/*
 * Keeps one small file per copy in a configured folder, so that a later run can tell which copies
 * were made by script writes. Making a record fills a Key that the writer hands back to forget;
 * isRecorded looks a record up by a file's device and inode, while recorded walks the whole folder
 * and checks each record against the disk. The folder name is shared state behind a mutex, and
 * while it is empty nothing is recorded, found or removed.
 */
#include "app/scripts/ScriptCopyRecords.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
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

// Both numbers are written in hexadecimal: device 2051 and inode 4660 give "803-1234" in the
// folder. recorded() parses names back in base 16, so the two must change together.
QByteArray recordPath(const QString& folder, dev_t device, ino_t inode)
{
    return QFile::encodeName(folder) + '/' + QByteArray::number(quint64(device), 16) + '-' +
           QByteArray::number(quint64(inode), 16);
}

// The most a record holds: two paths.
constexpr qsizetype kMostRecordBytes = 2 * (PATH_MAX + 1);

// The record's text; empty when it is no regular file or too long for one.
QByteArray readRecord(const QByteArray& path)
{
    // O_NOFOLLOW refuses a symbolic link in the record's place, and O_NONBLOCK keeps a FIFO there
    // from hanging the open; the type is then checked on the descriptor itself.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QByteArray();
    struct stat kind {};
    QByteArray held;
    if (::fstat(fd, &kind) == 0 && S_ISREG(kind.st_mode) && kind.st_size <= kMostRecordBytes) {
        held.resize(qsizetype(kind.st_size));
        qsizetype at = 0;
        while (at < held.size()) {
            const ssize_t n = ::read(fd, held.data() + at, size_t(held.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += n;
        }
        // A file that shrank or failed midway gives only the bytes really read, not the unfilled
        // rest of the buffer.
        held.truncate(at);
    }
    ::close(fd);
    return held;
}

// The copy a record's text names: up to the NUL that ends it (no path
// holds one).
QByteArray copyOf(const QByteArray& held)
{
    const qsizetype end = held.indexOf('\0');
    return end < 0 ? held : held.left(end);
}

} // namespace

void ScriptCopyRecords::setFolder(const QString& folder)
{
    const std::lock_guard<std::mutex> lock(recordsFolderMutex());
    recordsFolderName() = folder;
}

QString ScriptCopyRecords::folder()
{
    // The name is copied out under the lock, so callers do their file work without holding it.
    const std::lock_guard<std::mutex> lock(recordsFolderMutex());
    return recordsFolderName();
}

ScriptCopyRecords::Key ScriptCopyRecords::record(int fd, const QByteArray& name, const QByteArray& where,
                                                 const QByteArray& script)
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
    QByteArray held = name;
    // With where "/a", name "c" and script "/a/s" the record reads "/a/c", NUL, "/a/s"; without
    // where it is just "c", which isRecorded still matches but recorded() skips.
    if (!where.isEmpty()) {
        held = where + '/' + name;
        held += '\0';
        held += script;
    }
    qsizetype at = 0;
    while (at < held.size()) {
        const ssize_t n = ::write(out, held.constData() + at, size_t(held.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
    }
    // The close comes first in the test so that the descriptor is released even after a short
    // write; a record counts only when both succeed, and a partial one is removed.
    key.recorded = ::close(out) == 0 && at == held.size();
    if (!key.recorded)
        ::unlink(path.constData());
    return key;
}

void ScriptCopyRecords::forget(const Key& key)
{
    // An unrecorded key may still carry a real device and inode, so the flag, not the numbers,
    // decides whether to unlink.
    if (!key.recorded)
        return;
    const QString in = folder();
    if (!in.isEmpty())
        ::unlink(recordPath(in, key.device, key.inode).constData());
}

bool ScriptCopyRecords::isRecorded(const struct stat& info, const QByteArray& name)
{
    const QString in = folder();
    if (in.isEmpty() || name.isEmpty())
        return false;
    const QByteArray copy = copyOf(readRecord(recordPath(in, info.st_dev, info.st_ino)));
    // The slash makes the whole last component match: "/a/xc" is no record for "c".
    return copy == name || copy.endsWith('/' + name);
}

std::vector<ScriptCopyRecords::Recorded> ScriptCopyRecords::recorded()
{
    std::vector<Recorded> found;
    const QString in = folder();
    if (in.isEmpty())
        return found;
    for (const QString& entry : QDir(in).entryList(QDir::Files | QDir::System)) {
        // Named after the copy's device and inode.
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        bool deviceRead = false;
        bool inodeRead = false;
        const quint64 device = entry.left(dash).toULongLong(&deviceRead, 16);
        const quint64 inode = entry.mid(dash + 1).toULongLong(&inodeRead, 16);
        // Without a dash, left(-1) and mid(0) both give the whole name, so "803" would parse
        // twice; only the dash test rejects it.
        if (dash <= 0 || !deviceRead || !inodeRead)
            continue;
        const QByteArray held = readRecord(QFile::encodeName(in) + '/' + QFile::encodeName(entry));
        const qsizetype end = held.indexOf('\0');
        // Both paths must be absolute, the second starting right after the NUL.
        if (end <= 0 || !held.startsWith('/') || held.indexOf('/', end + 1) != end + 1)
            continue;
        const QByteArray copy = held.left(end);
        struct stat info {};
        // The path may since have been taken by another file, so device and inode must still agree
        // with the record's name; lstat keeps a link from standing in for the copy.
        if (::lstat(copy.constData(), &info) != 0 || !S_ISREG(info.st_mode) || quint64(info.st_dev) != device ||
            quint64(info.st_ino) != inode)
            continue;
        found.push_back({QFile::decodeName(copy), QFile::decodeName(held.mid(end + 1))});
    }
    return found;
}
