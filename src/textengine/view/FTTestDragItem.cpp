/*
 * Collects the flavours of one drag and translates them for Qt. toDragData adds only what was set,
 * and mimeTypeOf decides which raw types leave the item: a type it does not know stays readable
 * through RawData but is left out of the drag.
 */
#include "textengine/view/FTTestDragItem.h"

#include "textengine/view/FTClipboardFlavours.h"

namespace {

std::string valueIn(const std::map<std::string, std::string>& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

} // namespace

std::string FTTestDragItem::RawData(const std::string& type) const { return valueIn(m_rawData, type); }

std::string FTTestDragItem::PrivateRawData(const std::string& type) const
{
    return valueIn(m_privateRawData, type);
}

std::string FTTestDragItem::mimeTypeOf(const std::string& type)
{
    if (type == "FTCx")
        return std::string(FTClipboardFlavours::Xml);
    // The trailing space belongs to the four-character type; "RTF" without it has no MIME type.
    if (type == "RTF ")
        return std::string(FTClipboardFlavours::Rtf);
    if (type == "FTCp")
        return std::string(FTClipboardFlavours::SourceView);
    return {};
}

DragData FTTestDragItem::toDragData() const
{
    DragData data;
    if (TextAvailable()) {
        // A copy is changed, so text() still answers the CR line ends after the conversion.
        Text lines = m_text;
        for (char32_t& c : lines)
            if (c == U'\r')
                c = U'\n';
        data.setText(lines);
    }
    if (m_picture)
        data.setData("image/png", m_picture->toPNG());
    for (const auto& [type, bytes] : m_rawData)
        if (const std::string mime = mimeTypeOf(type); !mime.empty())
            data.setData(mime, bytes);
    for (const auto& [type, bytes] : m_privateRawData)
        if (const std::string mime = mimeTypeOf(type); !mime.empty())
            data.setData(mime, bytes);
    if (m_folderItem)
        data.setFiles({*m_folderItem});
    return data;
}
