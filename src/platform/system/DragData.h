#pragma once
// What a drag or the clipboard offers: the data of each format (MIME type),
// with the text and the dropped files read out of it. The engine reads drops
// through it; the text view makes one from Qt's data of a drop and turns one
// into Qt's data for a drag it starts or a copy.

#include "platform/text/Text.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMimeData;

class DragData {
public:
    DragData() = default;
    // A copy of every format the data holds.
    static DragData fromMime(const QMimeData& mime);
    std::unique_ptr<QMimeData> toMime() const;

    bool hasText() const { return hasFormat("text/plain"); }
    // The plain text, UTF-8 in the data; empty when there is none.
    Text text() const;
    void setText(const Text& text);

    bool hasFormat(const std::string& format) const { return m_formats.count(format) > 0; }
    // The bytes of one format; empty when the data has no such format.
    std::string data(const std::string& format) const;
    void setData(const std::string& format, std::string bytes);
    std::vector<std::string> formats() const;

    // The local files of the data's URL list, in its order.
    std::vector<std::filesystem::path> files() const;
    void setFiles(const std::vector<std::filesystem::path>& files);

private:
    std::map<std::string, std::string> m_formats;
};
