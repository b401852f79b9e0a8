#include "platform/system/LinkChain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder a name is in, as written (the text before its last '/').
QByteArray folderPartOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The name with its folder named without links, where that folder exists.
QString tidied(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QString name = QFile::decodeName(path.mid(slash + 1));
    const QString folder = QFileInfo(QFile::decodeName(folderPartOf(path))).canonicalFilePath();
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QFile::decodeName(path);
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString LinkChain::endOf(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QByteArray at = QFile::encodeName(path);
    if (!at.startsWith('/'))
        at = QFile::encodeName(QDir::currentPath()) + '/' + at;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(at.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return tidied(at);  // no link: a file, a folder, or nothing yet
        if (links == kMostLinks)
            return QString();
        char target[PATH_MAX];
        const ssize_t length = ::readlink(at.constData(), target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target)
            return QString();
        const QByteArray next(target, length);
        at = next.startsWith('/') ? next : folderPartOf(at) + '/' + next;
        if (at.size() >= PATH_MAX)
            return QString();
    }
}
