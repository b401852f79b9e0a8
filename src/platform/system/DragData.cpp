/*
 * Converts between Qt's MIME data and a map from format name to bytes, which is all the state
 * there is. Text and files are encoded into the entries text/plain and text/uri-list and read back
 * from them, so setData() on those formats changes what text() and files() give.
 */
#include "platform/system/DragData.h"

#include <QMimeData>
#include <QUrl>

namespace {
constexpr const char* kUriList = "text/uri-list";
}

DragData DragData::fromMime(const QMimeData& mime)
{
    DragData data;
    for (const QString& format : mime.formats()) {
        const QByteArray bytes = mime.data(format);
        // The size is passed along so that zero bytes inside the data survive.
        data.m_formats[format.toStdString()] = std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return data;
}

std::unique_ptr<QMimeData> DragData::toMime() const
{
    auto mime = std::make_unique<QMimeData>();
    for (const auto& [format, bytes] : m_formats)
        mime->setData(QString::fromStdString(format),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return mime;
}

Text DragData::text() const { return TextUtil::fromUtf8(data("text/plain")); }

void DragData::setText(const Text& text) { m_formats["text/plain"] = TextUtil::toUtf8(text); }

std::string DragData::data(const std::string& format) const
{
    const auto found = m_formats.find(format);
    return found == m_formats.end() ? std::string() : found->second;
}

void DragData::setData(const std::string& format, std::string bytes) { m_formats[format] = std::move(bytes); }

// The names come in the map's sorted order, not in the order the source offered them.
std::vector<std::string> DragData::formats() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_formats)
        names.push_back(entry.first);
    return names;
}

std::vector<std::filesystem::path> DragData::files() const
{
    // Qt's own reading of a URL list: lines, "#" comments, CR LF endings.
    QMimeData mime;
    const std::string list = data(kUriList);
    mime.setData(kUriList, QByteArray(list.data(), static_cast<qsizetype>(list.size())));
    std::vector<std::filesystem::path> files;
    // URLs that name no local file, such as web addresses, are passed over, so the result can be
    // shorter than the list.
    for (const QUrl& url : mime.urls())
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toStdString());
    return files;
}

void DragData::setFiles(const std::vector<std::filesystem::path>& files)
{
    QList<QUrl> urls;
    for (const std::filesystem::path& file : files)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    // A temporary QMimeData writes the list in the form files() reads. An empty list still leaves
    // an entry, and hasFormat() then answers true.
    QMimeData mime;
    mime.setUrls(urls);
    const QByteArray bytes = mime.data(kUriList);
    m_formats[kUriList] = std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
