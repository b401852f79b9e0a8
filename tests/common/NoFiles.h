#pragma once
// What a person may put at the name of a file the program reads that is no
// file: a FIFO (a read waits for a writer), a link to /dev/zero (a read never
// ends), a folder and a socket. Each made at a path, and told apart again
// afterwards (what stands there must be left as it was).

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace nofiles {

struct NoFile {
    const char* what;
    // The words the program uses for its kind ("a FIFO").
    const char* kind;
    bool (*make)(const QString& path);
    // Whether what stands at the path is still what make left.
    bool (*still)(const QString& path);
};

inline QByteArray nameOf(const QString& path) { return QFile::encodeName(path); }

inline bool makeFifo(const QString& path) { return ::mkfifo(nameOf(path).constData(), 0600) == 0; }
inline bool makeZeroLink(const QString& path) { return ::symlink("/dev/zero", nameOf(path).constData()) == 0; }
inline bool makeFolder(const QString& path) { return QDir().mkdir(path); }
// A socket file, as a program that listened there and ended leaves it.
inline bool makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = nameOf(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

inline bool hasMode(const QString& path, mode_t kind)
{
    struct stat st {};
    return ::lstat(nameOf(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}
inline bool isFifo(const QString& path) { return hasMode(path, S_IFIFO); }
inline bool isZeroLink(const QString& path)
{
    return hasMode(path, S_IFLNK) && QFile::symLinkTarget(path) == QLatin1String("/dev/zero");
}
inline bool isEmptyFolder(const QString& path)
{
    return hasMode(path, S_IFDIR) && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
inline bool isSocket(const QString& path) { return hasMode(path, S_IFSOCK); }

inline const std::vector<NoFile>& all()
{
    static const std::vector<NoFile> kinds{
        {"a FIFO", "a FIFO", makeFifo, isFifo},
        {"a link to /dev/zero", "a device", makeZeroLink, isZeroLink},
        {"a folder", "a folder", makeFolder, isEmptyFolder},
        {"a socket", "a socket", makeSocket, isSocket},
    };
    return kinds;
}

} // namespace nofiles
