/*
 * Turns a settings value into XML text and XML text back into values. Reading takes two calls:
 * Parse fills a document the caller owns, then DecodeTransportableItem steps from it to the value
 * element and picks the class by the element's name. Lists and tables call DecodeTransportableItem
 * again for what they hold, so a shared depth counter bounds the recursion. Save goes the other
 * way: each item appends its own element below the root.
 */
#include "app/settings/TransportManager.h"

#include "app/settings/TransportableArray.h"
#include "app/settings/TransportableBoolean.h"
#include "app/settings/TransportableColor.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/TransportableDouble.h"
#include "app/settings/TransportableFolderItem.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/TransportableString.h"
#include "platform/system/Errors.h"
#include "platform/text/Text.h"

#include <QString>

#include <cstring>
#include <sstream>

namespace TransportManager {

namespace {

// The first child that is not indentation.
pugi::xml_node firstChild(const pugi::xml_node& node)
{
    for (pugi::xml_node c : node.children())
        if (!isBlankText(c))
            return c;
    return {};
}

// Lists and tables nest by recursion: a file nested deeper than any setting
// needs is refused instead of running the stack out at start-up.
constexpr int kMaxDepth = 200;
// Shared by every decode and not guarded by a lock, so only one thread may decode at a time.
int depth = 0;

struct DepthGuard {
    DepthGuard()
    {
        // A constructor that throws gets no destructor call, so the count is taken back here. With
        // 200 levels open the next makes 201, is refused and leaves 200, which the outer guards
        // bring down to 0.
        if (++depth > kMaxDepth) {
            --depth;
            throw XmlException("The settings values are nested too deeply");
        }
    }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

template <class Kind>
TransportableItemPtr make(const pugi::xml_node& node)
{
    auto item = std::make_shared<Kind>();
    item->Constructor(node);
    return item;
}

} // namespace

std::string validUtf8(const std::string& text)
{
    if (TextUtil::isValidUtf8(text))
        return text;
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString();
}

bool isBlankText(const pugi::xml_node& node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char* p = node.value(); *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
    return true;
}

TransportableItemPtr DecodeTransportableItem(const pugi::xml_node& start)
{
    pugi::xml_node node = start;
    if (!node)
        return nullptr;
    if (node.type() == pugi::node_document) {
        // Relies on Parse's options, which drop the XML declaration and comments; a declaration
        // kept in the document would be taken for the root.
        node = firstChild(node);
        if (!node)
            throw XmlException("The settings document has no root element");
    }
    // The wrapper is optional: the children of lists and tables arrive here as bare value
    // elements.
    if (std::strcmp(node.name(), "TransportableItem") == 0) {
        node = firstChild(node);
        if (!node)
            throw XmlException("TransportableItem holds no value");
    }
    // Stays alive through the make calls below, so every nested decode counts one level more.
    const DepthGuard guard;
    const char* name = node.name();
    if (std::strcmp(name, "string") == 0)
        return make<TransportableString>(node);
    if (std::strcmp(name, "integer") == 0)
        return make<TransportableInteger>(node);
    if (std::strcmp(name, "double") == 0)
        return make<TransportableDouble>(node);
    if (std::strcmp(name, "boolean") == 0)
        return make<TransportableBoolean>(node);
    if (std::strcmp(name, "color") == 0)
        return make<TransportableColor>(node);
    if (std::strcmp(name, "array") == 0)
        return make<TransportableArray>(node);
    if (std::strcmp(name, "dictionary") == 0)
        return make<TransportableDictionary>(node);
    if (std::strcmp(name, "file") == 0)
        return make<TransportableFolderItem>(node);
    // No error: a list keeps an empty slot for it and a table an entry without an item.
    return nullptr;
}

std::string Save(const TransportableItem& item)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("TransportableItem");
    item.AsXMLElement(root);
    std::ostringstream out;
    // SettingsStore compares values by this text, so equal values must always be written alike.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

void Parse(std::string_view text, pugi::xml_document& into)
{
    if (!TextUtil::isValidUtf8(text))
        throw XmlException("The settings text is not UTF-8");
    // The default minus line-end normalisation (a string keeps its "\r"),
    // plus lone whitespace text. Without parse_doctype a DTD is skipped,
    // and pugixml expands no entity of its own.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    // load_buffer copies the text, so the caller's buffer may go once this returns.
    const pugi::xml_parse_result result = into.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!result)
        throw XmlException(std::string("The settings text is not well-formed XML: ") + result.description());
}

} // namespace TransportManager
