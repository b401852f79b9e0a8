/*
 * Opens and reads files by name while turning away what is not a regular file, and puts each
 * refusal into words. Reading goes through open, which checks the name, opens it without blocking
 * and checks the descriptor again; read then bounds the size twice, by the reported size and by
 * the bytes that arrive. Failures of both pass through refuse, so a caller that wants it gets a
 * kind and a reason along with false.
 */
#include "platform/system/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void refuse(Refusal* refusal, Kind kind, const QString& reason, bool afterSubject = false)
{
    if (refusal != nullptr)
        *refusal = Refusal{kind, reason, afterSubject};
}

QString notRegular(Kind kind)
{
    return QStringLiteral("is %1, not a regular file").arg(kindWords(kind));
}

QString sizeWords(qint64 bytes)
{
    // Only exact multiples get the larger unit, so no bound is rounded: 16777216 gives "16 MB",
    // while 1536 stays "1536 bytes".
    if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISFIFO(mode))
        return Kind::Fifo;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    // Seen only with a mode from lstat, as stat follows links.
    if (S_ISLNK(mode))
        return Kind::Link;
    return Kind::Other;
}

Kind kindAt(const QString& path, bool followLinks)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    // Any failure counts as Missing, also a folder on the way that may not be searched.
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return Kind::Missing;
    return kindOf(st.st_mode);
}

QString kindWords(Kind kind)
{
    switch (kind) {
    case Kind::Missing:
        return QStringLiteral("no file");
    case Kind::Regular:
        return {};
    case Kind::Folder:
        return QStringLiteral("a folder");
    case Kind::Fifo:
        return QStringLiteral("a FIFO");
    case Kind::Socket:
        return QStringLiteral("a socket");
    case Kind::Device:
        return QStringLiteral("a device");
    case Kind::Link:
        return QStringLiteral("a symbolic link");
    case Kind::Other:
        break;
    }
    return QStringLiteral("no regular file");
}

bool open(const QString& path, QFile& file, Refusal* refusal)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at first: a device (or a link to one) is never opened.
    if (::stat(name.constData(), &st) != 0) {
        refuse(refusal, Kind::Missing, systemWords(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(refusal, kindOf(st.st_mode), notRegular(kindOf(st.st_mode)), true);
        return false;
    }
    // Opened without waiting and asked again: the name may lead elsewhere
    // by now.
    int fd = -1;
    // A signal can interrupt the open before it finishes; it is then simply tried again.
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Kept before further calls can overwrite errno.
        const int error = errno;
        // Opening a socket by name fails with ENXIO, which tells one that took the name after the
        // first check.
        refuse(refusal, error == ENXIO ? Kind::Socket : Kind::Regular, systemWords(error));
        return false;
    }
    if (::fstat(fd, &st) != 0) {
        // What was opened cannot be asked: the system says why.
        const int error = errno;
        ::close(fd);
        refuse(refusal, Kind::Regular, systemWords(error));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const Kind kind = kindOf(st.st_mode);
        ::close(fd);
        refuse(refusal, kind, notRegular(kind), true);
        return false;
    }
    // O_NONBLOCK served only the open; it is cleared so that later reads wait for data as usual.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Once this succeeds, file owns the descriptor and closes it with itself.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(refusal, Kind::Regular, file.errorString());
        return false;
    }
    return true;
}

bool read(const QString& path, qint64 maxBytes, QByteArray& bytes, Refusal* refusal)
{
    // Cleared first and filled only at the end, so a failed read leaves the caller nothing
    // partial.
    bytes.clear();
    QFile file;
    if (!open(path, file, refusal))
        return false;
    const qint64 size = file.size();
    if (size > maxBytes) {
        refuse(refusal, Kind::Regular, QStringLiteral("is larger than %1").arg(sizeWords(maxBytes)), true);
        return false;
    }
    // Read in pieces up to one byte past the bound, which tells a file that
    // grew past it while being read.
    QByteArray got;
    got.reserve(qsizetype(std::min(size, maxBytes) + 1));
    constexpr qint64 kPiece = 1 << 16;
    while (got.size() <= maxBytes) {
        const qsizetype at = got.size();
        // With maxBytes 100000 the pieces are 65536 and 34465 bytes; if both come full, got holds
        // 100001 and the file is refused.
        const qint64 want = std::min<qint64>(kPiece, maxBytes + 1 - at);
        got.resize(at + qsizetype(want));
        const qint64 n = file.read(got.data() + at, want);
        if (n < 0) {
            refuse(refusal, Kind::Regular, file.errorString());
            return false;
        }
        // Cuts off the part of the piece that the read did not fill.
        got.resize(at + qsizetype(n));
        if (n == 0)
            break;
    }
    if (got.size() > maxBytes) {
        refuse(refusal, Kind::Regular, QStringLiteral("is larger than %1").arg(sizeWords(maxBytes)), true);
        return false;
    }
    bytes = std::move(got);
    return true;
}

} // namespace RegularFile
