/*
 * Keeps a path in the XML as the Base64 text of its absolute form; an empty path gives an element
 * with no text.
 */
#include "app/settings/TransportableFolderItem.h"

#include "platform/system/Base64.h"

#include <QFileInfo>
#include <QString>

pugi::xml_node TransportableFolderItem::AsXMLElement(pugi::xml_node parent) const
{
    pugi::xml_node e = parent.append_child("file");
    if (Value.empty())
        return e;
    const QString absolute = QFileInfo(QString::fromStdString(Value)).absoluteFilePath();
    const std::string encoded = Base64::encode(absolute.toStdString());
    std::string lines;
    // An encoded text of 100 characters becomes lines of 76 and 24; the break goes in front of
    // every line but the first, so none trails.
    for (size_t i = 0; i < encoded.size(); i += 76) {
        if (i > 0)
            lines += '\n';
        lines += encoded.substr(i, 76);
    }
    e.append_child(pugi::node_pcdata).set_value(lines.c_str());
    return e;
}

void TransportableFolderItem::Constructor(const pugi::xml_node& node)
{
    // The decoder skips line breaks and anything else outside the alphabet.
    if (pugi::xml_node c = node.first_child())
        Value = Base64::decode(c.value());
}
