// Document: its XML form, which is the script file. The writer writes the
// text a paragraph at a time (the whole tree only for a SaveXML handler);
// the reader parses the whole text, then hands each child of the root to its
// handler. A load either completes
// or leaves one empty paragraph in the document's previous styles, geometry
// and version strings.

#include "textengine/document/FTDocument.h"
#include "textengine/document/FTLoadWatch.h"

#include "platform/system/Errors.h"
#include "platform/text/Text.h"
#include "platform/system/WorkPulse.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/core/FTXmlAttributes.h"
#include "textengine/core/FTXmlWellFormed.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string_view>

namespace {

FormattedText& requireView(const FTDocument& document)
{
    FormattedText* view = document.getParentControl();
    if (!view)
        throw NilObjectException("the document has no text view");
    return *view;
}

bool isBlank(std::string_view text)
{
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// Whether the text opens with a declaration that names Latin-1
// ("ISO-8859-1" or "latin1"), which the parser takes at its word.
bool declaresLatin1(std::string_view text)
{
    if (text.substr(0, 5) != "<?xml")
        return false;
    const size_t end = text.find("?>");
    if (end == std::string_view::npos)
        return false;
    std::string declaration(text.substr(0, end));
    std::transform(declaration.begin(), declaration.end(), declaration.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return declaration.find("8859-1") != std::string::npos || declaration.find("latin1") != std::string::npos;
}

// The encoding the parser reads the text in: its own guess (a byte order
// mark, the pattern of the first characters, the declaration) unless the
// declaration names Latin-1 over a text that is well-formed UTF-8. Such a
// text is UTF-8: a script the import has already decoded (an older script
// read as a text file), or one whose writer named the wrong encoding. Read
// as Latin-1, every character beyond ASCII would come out as two or three.
pugi::xml_encoding encodingOf(std::string_view text)
{
    return declaresLatin1(text) && TextUtil::isValidUtf8(text) ? pugi::encoding_utf8 : pugi::encoding_auto;
}

bool isNamed(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

pugi::xml_node firstElement(pugi::xml_node parent)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return {};
}

pugi::xml_node nextElement(pugi::xml_node node)
{
    for (pugi::xml_node next = node.next_sibling(); next; next = next.next_sibling())
        if (next.type() == pugi::node_element)
            return next;
    return {};
}

// Scripts from these sizes on are written and parsed beside the GUI
// thread: the writer and the parser each take seconds over a long script
// in one call, and meanwhile the windows are to paint (WorkPulse ticks).
// The tree and the text are touched by nothing else while the call runs.
constexpr size_t kBesideFromBytes = 1 << 20;
constexpr size_t kBesideFromParagraphs = 10000;

template <typename Work>
auto besideTheWindows(bool big, Work work) -> decltype(work())
{
    if (!big)
        return work();
    std::future<decltype(work())> done = std::async(std::launch::async, work);
    // A tick that throws (a cancelled load) leaves through the future's
    // end, which waits for the call to finish first.
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        WorkPulse::tick(WorkPulse::BigStep);
    return done.get();
}

// One line, nothing between the elements; the declaration is a node of the
// tree.
constexpr unsigned int kTextFormat = pugi::format_raw | pugi::format_no_declaration;

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace

// --- text form ------------------------------------------------------------------

pugi::xml_node FTDocument::parseXml(pugi::xml_document& xml, std::string_view text)
{
    // parse_default reads no DOCTYPE (its internal subset is skipped unread)
    // and expands only the predefined entities and character references: an
    // entity of the text's own, internal or external, stays as it is written.
    // parse_fragment keeps text outside the document element, which the
    // check below refuses (the parser would drop it unseen).
    const pugi::xml_encoding encoding = encodingOf(text);
    const auto parse = [&xml, text, encoding](unsigned int options) {
        const pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size(), options, encoding);
        if (!result)
            throw XmlException(std::string("XML error at offset ") + std::to_string(result.offset) + ": "
                               + result.description());
    };
    // The parser takes some texts that are not XML (an attribute given
    // twice, an unknown entity, a '<' in an attribute value): the text is
    // read once with its references as written and checked, then for use.
    parse(FTXmlWellFormed::ParseOptions);
    FTXmlWellFormed::check(xml);
    xml.reset();
    parse(pugi::parse_default | pugi::parse_fragment);
    pugi::xml_node root = xml.document_element();
    if (!root)
        throw XmlException("the XML text has no document element");
    // The parser takes what XML does not allow beside the document element:
    // a second element, or text before or after it.
    for (pugi::xml_node node = xml.first_child(); node; node = node.next_sibling()) {
        const pugi::xml_node_type type = node.type();
        if ((type == pugi::node_element && node != root) || type == pugi::node_pcdata || type == pugi::node_cdata)
            throw XmlException("the XML text holds more than its document element");
    }
    return root;
}

std::string FTDocument::xmlText(const pugi::xml_document& xml)
{
    StringWriter writer;
    xml.save(writer, "", kTextFormat, pugi::encoding_utf8);
    return writer.text;
}

// --- writing --------------------------------------------------------------------

std::string FTDocument::getXML()
{
    pugi::xml_document xml;
    pugi::xml_node root;
    createXmlDocument(xml, root);
    pugi::xml_node paragraphsElement = root.append_child("Paragraphs");

    // A SaveXML handler sees the whole tree: it is built, handed over and
    // written as one.
    if (SaveXML) {
        for (const auto& paragraph : paragraphs) {
            paragraph->getXML(xml, paragraphsElement.append_child("FTParagraph"));
            WorkPulse::tick();  // a long script lets the windows paint meanwhile
        }
        getXMLTagData(root);
        SaveXML(xml, root);
        return besideTheWindows(paragraphs.size() >= kBesideFromParagraphs, [&xml] { return xmlText(xml); });
    }

    // Else the text is written a paragraph at a time, each paragraph's tree
    // made in a small scratch document and written out at once: the same
    // bytes, without the whole script's tree in memory (for a long script
    // several times the size of its text) and its second pass. The head is
    // written first, ending in the empty list of paragraphs and the end of
    // the root, which the paragraphs then replace.
    StringWriter out;
    xml.save(out, "", kTextFormat, pugi::encoding_utf8);
    constexpr std::string_view kEmptyTail = "<Paragraphs/></root>";
    const std::string_view head = out.text;
    if (head.size() < kEmptyTail.size() || head.substr(head.size() - kEmptyTail.size()) != kEmptyTail)
        throw std::logic_error("the script's head does not end in its list of paragraphs");
    if (!paragraphs.empty()) {
        out.text.resize(out.text.size() - kEmptyTail.size());
        out.text += "<Paragraphs>";
        pugi::xml_document scratch;
        for (const auto& paragraph : paragraphs) {
            scratch.reset();
            const pugi::xml_node element = scratch.append_child("FTParagraph");
            paragraph->getXML(scratch, element);
            element.print(out, "", kTextFormat, pugi::encoding_utf8);
            WorkPulse::tick();  // a long script lets the windows paint meanwhile
        }
        out.text += "</Paragraphs></root>";
    }

    // The document's tag, asked for after the paragraphs' as ever, is an
    // attribute of the root's start tag.
    xml.reset();
    const pugi::xml_node tagged = xml.append_child("root");
    getXMLTagData(tagged);
    if (tagged.first_attribute()) {
        StringWriter tag;
        tagged.print(tag, "", kTextFormat, pugi::encoding_utf8);  // <root tg="..."/>
        constexpr std::string_view kRoot = "<root";
        const size_t at = out.text.find(kRoot);
        if (at == std::string::npos || tag.text.size() < kRoot.size() + 2)
            throw std::logic_error("the script's text has no root element");
        out.text.insert(at + kRoot.size(), tag.text, kRoot.size(), tag.text.size() - kRoot.size() - 2);
    }
    return std::move(out.text);
}

void FTDocument::createXmlDocument(pugi::xml_document& xml, pugi::xml_node& root)
{
    xml.reset();
    pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    root = xml.append_child("root");
    getXMLVersionAttributes(root.append_child("version"));
    getXMLDocumentAttributes(root.append_child("FTDocument"));
    getXMLParagraphStyleAttributes(xml, root.append_child("ParagraphStyles"));
    getXMLCharacterStyleAttributes(xml, root.append_child("CharacterStyles"));
}

void FTDocument::getXMLVersionAttributes(pugi::xml_node element)
{
    FTXml::setText(element, "c", TextUtil::toUtf8(xmlCreator));
    FTXml::setText(element, "ft", TextUtil::toUtf8(xmlFileType));
    FTXml::setText(element, "fv", TextUtil::toUtf8(xmlFileVersion));
    FTXml::setText(element, "dt", TextUtil::toUtf8(xmlDocumentTag));
}

void FTDocument::getXMLDocumentAttributes(pugi::xml_node element)
{
    FTXml::setReal(element, "bm", margins.bottomMargin);
    FTXml::setReal(element, "lm", margins.leftMargin);
    FTXml::setColor(element, "pbc", pageBackgroundColor);
    FTXml::setReal(element, "ph", docMargins.pageHeight);
    FTXml::setReal(element, "pw", docMargins.pageWidth);
    FTXml::setReal(element, "rm", margins.rightMargin);
    FTXml::setReal(element, "tm", margins.topMargin);
}

void FTDocument::getXMLParagraphStyleAttributes(pugi::xml_document&, pugi::xml_node element)
{
    // The default style is written first; a named style that is also the
    // default therefore appears twice.
    const auto write = [&](const FTParagraphStyle& style) {
        pugi::xml_node child = element.append_child("FTParagraphStyle");
        style.getXML(child);
        style.getXMLTagData(child);
    };
    write(*defaultParagraphStyle);
    for (const auto& style : paragraphStyles)
        write(*style);
}

void FTDocument::getXMLCharacterStyleAttributes(pugi::xml_document&, pugi::xml_node element)
{
    for (const auto& style : characterStyles) {
        pugi::xml_node child = element.append_child("FTCharacterStyle");
        style->getXML(child);
        style->getXMLTagData(child);
    }
}

// --- reading --------------------------------------------------------------------

void FTDocument::setXML(std::string_view text)
{
    const FTPicture::LoadBudget pictureBudget;
    clearParagraphs();
    if (isBlank(text)) {
        selectStart.clear();
        selectEnd.clear();
        clearResizePicture();
        addNewParagraph(nullptr);
        setInsertionPoint(0, 0, false);
        return;
    }

    // What the handlers replace, to be put back when the load fails.
    const FTUtilities::DisplayMargins oldMargins = margins;
    const FTUtilities::DocumentMargins oldPage = docMargins;
    const Color oldPageColor = pageBackgroundColor;
    const auto oldCharacterStyles = characterStyles;
    const auto oldCharacterStyleKeys = characterStyleKeys;
    const auto oldParagraphStyles = paragraphStyles;
    const auto oldParagraphStyleKeys = paragraphStyleKeys;
    const auto oldParagraphStyleIds = paragraphStyleIds;
    const auto oldDefaultParagraphStyle = defaultParagraphStyle;
    const Text oldVersion[4] = {xmlCreator, xmlFileType, xmlFileVersion, xmlDocumentTag};

    // The selection and a picture in resize mode named the old paragraphs.
    selectStart.clear();
    selectEnd.clear();
    clearResizePicture();

    try {
        pugi::xml_document xml;
        const pugi::xml_node root =
            besideTheWindows(text.size() >= kBesideFromBytes, [&xml, text] { return parseXml(xml, text); });
        FormattedText& view = requireView(*this);
        view.callXmlDecodeTag(std::string(FTXml::textOf(root, "tg")), *this);
        for (pugi::xml_node child = firstElement(root); child; child = nextElement(child)) {
            if (isNamed(child, "version"))
                xmlHandleVersion(child);
            else if (isNamed(child, "FTDocument"))
                xmlHandleDocument(child);
            else if (isNamed(child, "ParagraphStyles"))
                xmlHandleParagraphStyle(child);
            else if (isNamed(child, "CharacterStyles"))
                xmlHandleCharacterStyle(child);
            else if (isNamed(child, "Paragraphs"))
                xmlHandleAddParagraphs(child);
            else if (LoadXMLItem)
                LoadXMLItem(child);
        }
        // A text without paragraphs still leaves the one that every
        // document holds.
        if (getParagraphCount() == 0)
            addNewParagraph(nullptr);
    } catch (...) {
        margins = oldMargins;
        docMargins = oldPage;
        pageBackgroundColor = oldPageColor;
        characterStyles = oldCharacterStyles;
        characterStyleKeys = oldCharacterStyleKeys;
        paragraphStyles = oldParagraphStyles;
        paragraphStyleKeys = oldParagraphStyleKeys;
        paragraphStyleIds = oldParagraphStyleIds;
        defaultParagraphStyle = oldDefaultParagraphStyle;
        styleIndexStale = true;
        xmlCreator = oldVersion[0];
        xmlFileType = oldVersion[1];
        xmlFileVersion = oldVersion[2];
        xmlDocumentTag = oldVersion[3];
        clearParagraphs();
        addNewParagraph(nullptr);
        setInsertionPoint(0, 0, false);
        throw;
    }
    if (EndXMLLoad)
        EndXMLLoad();
    setInsertionPoint(0, 0, false);
}

void FTDocument::xmlHandleVersion(pugi::xml_node element)
{
    setXMLCreator(FTXml::unicodeTextOf(element, "c"));
    setXMLFileType(FTXml::unicodeTextOf(element, "ft"));
    setXMLFileVersion(FTXml::unicodeTextOf(element, "fv"));
    setXMLDocumentTag(FTXml::unicodeTextOf(element, "dt"));
}

void FTDocument::xmlHandleDocument(pugi::xml_node element)
{
    FTUtilities::DisplayMargins m;
    m.bottomMargin = FTXml::realOf(element, "bm");
    m.leftMargin = FTXml::realOf(element, "lm");
    m.rightMargin = FTXml::realOf(element, "rm");
    m.topMargin = FTXml::realOf(element, "tm");
    FTUtilities::DocumentMargins page;
    page.pageHeight = FTXml::realOf(element, "ph");
    page.pageWidth = FTXml::realOf(element, "pw");

    // A file can say anything: only a page the engine can lay out is taken,
    // and only margins that leave it a text area (the RTF import applies the
    // same check).
    FTGeometryLimits::boundPage(page, m);

    margins = m;
    docMargins = page;
    pageBackgroundColor = FTXml::colorOf(element, "pbc", Color(0xFFFFFF));
}

void FTDocument::xmlHandleParagraphStyle(pugi::xml_node element)
{
    FormattedText& view = requireView(*this);
    pugi::xml_node child = firstElement(element);
    if (!child)
        throw XmlException("the paragraph styles of the XML text have no default style");
    clearParagraphStyles();
    auto first = std::make_shared<FTParagraphStyle>(&view, child);
    setDefaultParagraphStyle(first);
    view.callXmlDecodeTag(std::string(FTXml::textOf(child, "tg")), *first);
    for (child = nextElement(child); child; child = nextElement(child)) {
        auto style = std::make_shared<FTParagraphStyle>(&view, child);
        addParagraphStyle(style);
        view.callXmlDecodeTag(std::string(FTXml::textOf(child, "tg")), *style);
    }
}

void FTDocument::xmlHandleCharacterStyle(pugi::xml_node element)
{
    FormattedText& view = requireView(*this);
    clearCharacterStyles();
    for (pugi::xml_node child = firstElement(element); child; child = nextElement(child)) {
        auto style = std::make_shared<FTCharacterStyle>(&view, child);
        addCharacterStyle(style);
        view.callXmlDecodeTag(std::string(FTXml::textOf(child, "tg")), *style);
    }
}

void FTDocument::xmlHandleAddParagraphs(pugi::xml_node element)
{
    // A loaded paragraph holds exactly the element's items: the empty run a
    // new paragraph starts with would take the place of the file's first run
    // (merging with it when their looks match) or stand before a leading tab.
    // The list of a file read into an empty document is made to its size.
    if (paragraphs.empty()) {
        size_t count = 0;
        for (pugi::xml_node child = firstElement(element); child; child = nextElement(child))
            ++count;
        paragraphs.reserve(count);
    }
    for (pugi::xml_node child = firstElement(element); child; child = nextElement(child)) {
        const std::shared_ptr<FTParagraph> paragraph = addNewParagraph(nullptr);
        paragraph->clearItems(-1);
        paragraph->addXmlNode(child);
        FTLoadWatch::paragraphRead(*this, *paragraph);
        WorkPulse::tick();
    }
}
