#include "app/settings/SettingsFileWriter.h"

#include "platform/system/LinkChain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_unnamedFiles{true};

// What a named temporary file holds after the file's own name: the marker
// and six letters or digits.
const QLatin1String kMarker(".velorin-save-");
constexpr int kLetters = 6;
// Names tried before a write gives up on finding a free one.
constexpr int kNameTries = 100;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString because(const QString& what, int error) { return QStringLiteral("%1: %2").arg(what, qt_error_string(error)); }

// The file a write replaces: the path, or through symbolic links the file
// they name (also one that does not exist yet). A chain that leads nowhere
// (a loop) is replaced at the path.
QString targetOf(const QString& path)
{
    const QString end = LinkChain::endOf(path);
    return end.isEmpty() ? path : end;
}

QString temporaryFor(const QString& target)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = target + kMarker;
    for (int i = 0; i < kLetters; ++i)
        name += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kAlphabet) - 1))]);
    return name;
}

// An open file that is closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return m_fd; }
    // Closes it now: 0 or the error (a file system that writes late, NFS
    // say, reports a failed write here).
    int close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Writes every byte (a short write goes on where it stopped): 0 or the error.
int writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        left -= size_t(written);
    }
    return 0;
}

// What the new file needs of the one it replaces.
struct Target {
    QString path;
    QByteArray nativePath;
    QByteArray folder;
    bool exists = false;
    mode_t mode = 0;  // the existing file's permission bits
};

// The text in the open temporary file, on the disk, with the old file's
// permission bits: empty, or why not.
QString fill(int fd, const Target& target, const std::string& text)
{
    if (const int error = writeAll(fd, text))
        return because(QStringLiteral("The settings could not be written to %1").arg(native(target.path)), error);
    if (target.exists)
        ::fchmod(fd, target.mode);
    if (::fdatasync(fd) != 0)
        return because(QStringLiteral("The settings could not be written to %1").arg(native(target.path)), errno);
    return {};
}

// The named temporary file in place of the target: empty, or why not (the
// temporary file is then gone).
QString putInPlace(const QString& temporary, const Target& target)
{
    const QByteArray from = QFile::encodeName(temporary);
    if (::rename(from.constData(), target.nativePath.constData()) == 0)
        return {};
    const int error = errno;
    ::unlink(from.constData());
    return because(QStringLiteral("The new settings file could not replace %1").arg(native(target.path)), error);
}

// How a write through an unnamed file went.
struct UnnamedWrite {
    bool unavailable = false;  // the file system has none: write a named one
    QString error;
};

UnnamedWrite writeUnnamed(const Target& target, const std::string& text, mode_t createMode)
{
    Descriptor file(::open(target.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode));
    if (file.fd() < 0)
        return {true, {}};
    if (QString error = fill(file.fd(), target, text); !error.isEmpty())
        return {false, error};
    // Given a name only now, for the rename: a kill before leaves nothing.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd());
    for (int tries = 0; tries < kNameTries; ++tries) {
        const QString temporary = temporaryFor(target.path);
        const QByteArray name = QFile::encodeName(temporary);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return {true, {}};
        }
        if (const int error = file.close()) {
            ::unlink(name.constData());
            return {false, because(QStringLiteral("The settings could not be written to %1").arg(native(target.path)),
                                   error)};
        }
        return {false, putInPlace(temporary, target)};
    }
    return {true, {}};
}

QString writeNamed(const Target& target, const std::string& text, mode_t createMode)
{
    for (int tries = 0; tries < kNameTries; ++tries) {
        const QString temporary = temporaryFor(target.path);
        const QByteArray name = QFile::encodeName(temporary);
        Descriptor file(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode));
        if (file.fd() < 0) {
            if (errno == EEXIST)
                continue;
            return because(QStringLiteral("No file can be made in the folder %1")
                               .arg(native(QFileInfo(target.path).absolutePath())),
                           errno);
        }
        QString error = fill(file.fd(), target, text);
        if (error.isEmpty())
            if (const int closing = file.close())
                error = because(QStringLiteral("The settings could not be written to %1").arg(native(target.path)),
                                closing);
        if (!error.isEmpty()) {
            ::unlink(name.constData());
            return error;
        }
        return putInPlace(temporary, target);
    }
    return QStringLiteral("No free name for a temporary file was found beside %1.").arg(native(target.path));
}

} // namespace

QString SettingsFileWriter::write(const QString& path, const std::string& text)
{
    Target target;
    target.path = targetOf(path);
    target.nativePath = QFile::encodeName(target.path);
    const QFileInfo existing(target.path);
    target.folder = QFile::encodeName(existing.absolutePath());
    if (existing.isDir())
        return QStringLiteral("%1 is a folder.").arg(native(target.path));
    struct stat old {};
    target.exists = ::stat(target.nativePath.constData(), &old) == 0;
    if (target.exists && !existing.isWritable())
        return QStringLiteral("The file %1 cannot be written.").arg(native(target.path));
    target.mode = old.st_mode & 07777;
    // Until it has the old file's bits, the new one is this user's alone.
    const mode_t createMode = target.exists ? 0600 : 0666;

    if (g_unnamedFiles.load()) {
        UnnamedWrite unnamed = writeUnnamed(target, text, createMode);
        if (!unnamed.unavailable)
            return unnamed.error;
    }
    return writeNamed(target, text, createMode);
}

QStringList SettingsFileWriter::leftovers(const QString& path, qint64 minAgeMs)
{
    const QFileInfo target(targetOf(path));
    const QString prefix = target.fileName() + kMarker;
    const QRegularExpression own(QStringLiteral("^%1[A-Za-z0-9]{%2}$").arg(QRegularExpression::escape(prefix)).arg(kLetters));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList found;
    const QFileInfoList candidates = target.absoluteDir().entryInfoList(
        {prefix + QString(kLetters, QLatin1Char('?'))}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : candidates)
        if (!file.isSymLink() && file.isFile() && own.match(file.fileName()).hasMatch() &&
            file.lastModified().toUTC().msecsTo(now) >= minAgeMs)
            found << file.absoluteFilePath();
    return found;
}

void SettingsFileWriter::setUnnamedFiles(bool use) { g_unnamedFiles = use; }
