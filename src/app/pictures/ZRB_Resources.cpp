#include "app/pictures/ZRB_Resources.h"

#include "app/ui/ZRB_Debug.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QStringList>

namespace ZRB_Resources {

namespace {
QString& root()
{
    static QString folder = QStringLiteral(":/resources");
    return folder;
}
} // namespace

QString resourceRoot() { return root(); }

void setResourceRoot(const QString& folder) { root() = folder; }

std::optional<QString> GetResource(const QString& path)
{
    const QString base = resourceRoot();
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        ZRB_Debug::Assert(false);
        return std::nullopt;
    }
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    QString current = base;
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
        current += QLatin1Char('/') + part;
        if (!QFileInfo::exists(current))
            return std::nullopt;
    }
    return current;
}

std::shared_ptr<Picture> GetPNG(const QString& path)
{
    const auto file = GetResource(path);
    if (!file)
        return nullptr;
    // The pictures built into the program are decoded once: every editor
    // window shows the same few hundred, and a window then shares them
    // (a picture drawn into gets a copy of its own) instead of decoding and
    // holding them again.
    static QHash<QString, QImage> builtIn;
    const bool cacheable = file->startsWith(QLatin1String(":/"));
    if (cacheable)
        if (const auto it = builtIn.constFind(*file); it != builtIn.constEnd())
            return std::make_shared<Picture>(*it);
    QImage image;
    if (!image.load(*file, "PNG")) {
        ZRB_Debug::Assert(false, QStringLiteral("invalid picture"));
        return nullptr;
    }
    auto picture = std::make_shared<Picture>(std::move(image));
    if (cacheable)
        builtIn.insert(*file, picture->image());
    return picture;
}

} // namespace ZRB_Resources
