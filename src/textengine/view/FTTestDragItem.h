#pragma once
// A drag item that records what is put into it instead of dragging it. The
// view's content drag fills one in place of a real drag when asked to only
// record, so that a caller can read the flavours of a drag of the
// selection; a real drag is filled the same way and then handed to Qt as
// MIME data (toDragData).

#include "platform/system/DragData.h"
#include "platform/draw/Picture.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

class FTTestDragItem {
public:
    FTTestDragItem() = default;

    // Unused by the view; kept for callers that read them.
    int32_t DropLeft = 0;
    int32_t DropTop = 0;
    int32_t Handle = 0;
    // The drag rectangle the view computed (selection rectangle moved by
    // the mouse's travel since the press).
    int32_t DragLeft = 0;
    int32_t DragTop = 0;
    int32_t DragWidth = 0;
    int32_t DragHeight = 0;

    // The item never holds more than one entry.
    void AddItem(int32_t, int32_t, int32_t, int32_t) {}
    // Drags nothing.
    void Drag() {}
    bool NextItem() const { return false; }

    const std::optional<std::filesystem::path>& folderItem() const { return m_folderItem; }
    void setFolderItem(std::optional<std::filesystem::path> file) { m_folderItem = std::move(file); }
    bool FolderItemAvailable() const { return m_folderItem.has_value(); }

    const std::shared_ptr<Picture>& picture() const { return m_picture; }
    void setPicture(std::shared_ptr<Picture> picture) { m_picture = std::move(picture); }
    bool PictureAvailable() const { return m_picture != nullptr; }

    const Text& text() const { return m_text; }
    void setText(const Text& text) { m_text = text; }
    bool TextAvailable() const { return !m_text.empty(); }

    // Raw data by four-character type ("FTCx", "RTF "); "" for a type never set.
    std::string RawData(const std::string& type) const;
    void setRawData(const std::string& type, const std::string& data) { m_rawData[type] = data; }
    bool RawDataAvailable(const std::string& type) const { return m_rawData.count(type) > 0; }
    // Private raw data ("FTCp"): not counted by RawDataAvailable.
    std::string PrivateRawData(const std::string& type) const;
    void setPrivateRawData(const std::string& type, const std::string& data) { m_privateRawData[type] = data; }

    // Every flavour under its MIME type: the text with LF line ends, the
    // picture as PNG, each raw type under the type the clipboard uses.
    DragData toDragData() const;
    // The MIME type that carries a four-character type; "" for none.
    static std::string mimeTypeOf(const std::string& type);

private:
    std::optional<std::filesystem::path> m_folderItem;
    std::shared_ptr<Picture> m_picture;
    Text m_text;
    std::map<std::string, std::string> m_rawData;
    std::map<std::string, std::string> m_privateRawData;
};
