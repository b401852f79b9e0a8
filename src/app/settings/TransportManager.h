#pragma once
// Writes a tree of typed values as the text of the settings file and turns a
// parsed XML node back into a value of the right kind.

#include "app/settings/TransportableItem.h"

#include <string>
#include <string_view>

namespace TransportManager {

// A parsed document, its "TransportableItem" root or a value element: the
// value it holds, or none for an element of a name no kind uses.
// Throws XmlException when a node it must step to is missing or a value
// cannot be decoded.
TransportableItemPtr DecodeTransportableItem(const pugi::xml_node& node);

// The whole document text (UTF-8, no whitespace between elements) for the
// value tree with the item at its top.
std::string Save(const TransportableItem& item);

// Parses settings text: whitespace-only text between elements is dropped
// while an element holding only blanks keeps them; line ends are kept as
// they stand; no DTD is read and no entity beyond XML's own is expanded.
// Throws XmlException when the text is not UTF-8 or not well-formed.
void Parse(std::string_view text, pugi::xml_document& into);

// The text as it can stand in the file: bytes that are not UTF-8 become
// U+FFFD, since one such byte would make the whole file unreadable.
std::string validUtf8(const std::string& text);

// A text node made only of whitespace: indentation, which the list, the
// table and the document skip (a string's own text is never checked).
bool isBlankText(const pugi::xml_node& node);

} // namespace TransportManager
