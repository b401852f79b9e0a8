// The well-formedness checks that the XML parser leaves to its user. The
// parser has settled the structure already (tags, nesting, quoting); what is
// read here are names and the raw text of values.

#include "textengine/core/FTXmlWellFormed.h"

#include "platform/system/Errors.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isWellFormedNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool isWellFormedNameChar(char c)
{
    return isWellFormedNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The general entities that a DOCTYPE's internal subset declares.
std::set<std::string, std::less<>> declaredEntities(std::string_view doctype)
{
    std::set<std::string, std::less<>> names;
    static constexpr std::string_view mark = "<!ENTITY";
    for (size_t at = doctype.find(mark); at != std::string_view::npos; at = doctype.find(mark, at + 1)) {
        size_t i = at + mark.size();
        while (i < doctype.size() && isXmlBlank(doctype[i]))
            ++i;
        if (i >= doctype.size() || doctype[i] == '%')
            continue;  // a parameter entity, which text cannot refer to
        const size_t start = i;
        while (i < doctype.size() && isWellFormedNameChar(doctype[i]))
            ++i;
        if (i > start)
            names.emplace(doctype.substr(start, i - start));
    }
    return names;
}

class WellFormedChecker {
public:
    explicit WellFormedChecker(std::set<std::string, std::less<>> declared) : declared(std::move(declared)) {}

    // The element and everything inside it, walked without recursion: a
    // text nested a million deep costs no stack.
    void element(pugi::xml_node top)
    {
        pugi::xml_node node = top;
        while (node) {
            if (node.type() == pugi::node_element)
                attributesOf(node);
            else if (node.type() == pugi::node_pcdata)
                references(node.value(), false, node.parent());
            if (node.type() == pugi::node_element && node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node != top && !node.next_sibling())
                node = node.parent();
            if (node == top)
                break;
            node = node.next_sibling();
        }
    }

private:
    [[noreturn]] static void fail(const std::string& what, pugi::xml_node node)
    {
        throw XmlException("The XML text is not well-formed: " + what + " in the element <" + node.name() + ">");
    }

    void attributesOf(pugi::xml_node node)
    {
        size_t count = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            references(a.value(), true, node);
            ++count;
        }
        if (count < 2)
            return;
        // Sorted names side by side: an element with many attributes costs
        // n log n, not n squared.
        names.clear();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            names.emplace_back(a.name());
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice != names.end())
            fail("the attribute \"" + std::string(*twice) + "\" is given twice", node);
    }

    // Every '&' must begin a reference to a character or to a known entity;
    // an attribute value holds no '<'.
    void references(std::string_view raw, bool attribute, pugi::xml_node node)
    {
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<' && attribute)
                fail("an attribute value holds '<'", node);
            if (raw[i] != '&')
                continue;
            const size_t end = raw.find(';', i + 1);
            if (end == std::string_view::npos)
                fail("an '&' begins no reference", node);
            const std::string_view name = raw.substr(i + 1, end - i - 1);
            if (!isReference(name))
                fail("the entity \"&" + std::string(name.substr(0, 40)) + ";\" is not defined", node);
            i = end;
        }
    }

    bool isReference(std::string_view name) const
    {
        if (name.empty())
            return false;
        if (name[0] == '#') {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            return !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
                return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
            });
        }
        if (!isWellFormedNameStart(name[0]) || !std::all_of(name.begin(), name.end(), isWellFormedNameChar))
            return false;
        static constexpr std::string_view predefined[] = {"amp", "lt", "gt", "quot", "apos"};
        return std::find(std::begin(predefined), std::end(predefined), name) != std::end(predefined)
               || declared.find(name) != declared.end();
    }

    std::set<std::string, std::less<>> declared;
    std::vector<std::string_view> names;
};

} // namespace

namespace FTXmlWellFormed {

void check(const pugi::xml_document& unexpanded)
{
    std::set<std::string, std::less<>> declared;
    for (pugi::xml_node node = unexpanded.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_doctype)
            declared = declaredEntities(node.value());
    WellFormedChecker checker(std::move(declared));
    for (pugi::xml_node node = unexpanded.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            checker.element(node);
}

} // namespace FTXmlWellFormed
