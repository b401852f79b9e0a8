#pragma once
// What XML requires of a text that the parser of the script file lets pass:
// an attribute named twice in one element, an entity reference to an entity
// that is neither predefined nor declared, a '<' or a bare '&' inside an
// attribute value, and a bare '&' in character data.

#include <pugixml.hpp>

namespace FTXmlWellFormed {

// Checks a tree parsed with escapes left unexpanded (and the DOCTYPE kept,
// so that the entities it declares count as defined). Throws XmlException,
// naming the fault and the element, at the first fault found.
void check(const pugi::xml_document& unexpanded);

// The parse options under which check reads the text.
constexpr unsigned int ParseOptions =
    (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_doctype | pugi::parse_fragment;

} // namespace FTXmlWellFormed
