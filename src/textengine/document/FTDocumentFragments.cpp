// Document: fragments of its XML form. The XML of a range is the whole tree
// with the range's paragraphs; inserting XML merges its first paragraph into
// the caret's paragraph and makes the others paragraphs of their own. The
// clipboard's "FTCx" flavour, drag and drop and the undo records carry these
// texts.

#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/document/FTSegment.h"
#include "textengine/core/FTXmlAttributes.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool isElementNamed(pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

pugi::xml_node nextElementOf(pugi::xml_node node)
{
    for (node = node.next_sibling(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            return node;
    return {};
}

pugi::xml_node firstElementOf(pugi::xml_node parent)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return {};
}

} // namespace

std::string FTDocument::getXML(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    pugi::xml_document xml;
    pugi::xml_node root;
    createXmlDocument(xml, root);
    pugi::xml_node paragraphsElement = root.append_child("Paragraphs");
    FTSegment segment = getSegment(start, end);
    for (int32_t i = 0; i < segment.getNumberOfParagraphs(); ++i)
        segment.getParagraph(i)->getXML(xml, paragraphsElement.append_child("FTParagraph"));
    getXMLTagData(root);
    return xmlText(xml);
}

std::string FTDocument::getParagraphsXML(int32_t first, int32_t last)
{
    const std::shared_ptr<FTParagraph> end = getParagraph(last);
    if (!getParagraph(first) || !end || first > last)
        return {};
    // An empty range gives no paragraph: an empty paragraph is written by
    // itself.
    if (first == last && end->getLength() == 0) {
        pugi::xml_document xml;
        pugi::xml_node root;
        createXmlDocument(xml, root);
        end->getXML(xml, root.append_child("Paragraphs").append_child("FTParagraph"));
        getXMLTagData(root);
        return xmlText(xml);
    }
    return getXML(newInsertionOffset(first, 0), newInsertionOffset(last, end->getLength()));
}

std::string FTDocument::getSelectedXML(FTInsertionOffset& start, FTInsertionOffset& end)
{
    // Deletion and insertion both act at the end of a paragraph for a place
    // behind its mark: an edit's record that kept that place would reach
    // one place too far, into the next paragraph.
    const auto atParagraphEnd = [this](FTInsertionOffset& place) {
        if (const auto paragraph = getParagraph(place.paragraph))
            place.offset = std::min(place.offset, paragraph->getLength());
    };
    if (isSelected()) {
        getSelectionRange(start, end);
        std::string xml = getXML(start, end);
        atParagraphEnd(start);
        return xml;
    }
    start = getInsertionOffset();
    atParagraphEnd(start);
    end = start;
    return {};
}

void FTDocument::insertXml(std::string_view text, bool applySingleParagraphAttributes,
                           bool applyFirstParagraphAttributes)
{
    if (text.empty())
        return;
    const FTPicture::LoadBudget pictureBudget;
    // The text is read before anything is deleted: a fragment that cannot be
    // read (a damaged clipboard, a foreign drop) leaves the selection and the
    // text as they were.
    pugi::xml_document xml;
    const pugi::xml_node root = parseXml(xml, text);
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    if (caret && caret->getCurrentParagraph()) {
        FormattedText* view = &requireParentControl();
        if (isSelected())
            deleteSelected();
        view->callXmlDecodeTag(std::string(FTXml::textOf(root, "tg")), *this);
        for (pugi::xml_node child = firstElementOf(root); child; child = nextElementOf(child))
            if (isElementNamed(child, "Paragraphs"))
                xmlHandleInsertParagraphs(child, applySingleParagraphAttributes, applyFirstParagraphAttributes);
    }
    markDirtyParagraphsForSpellCheck();
}

void FTDocument::xmlHandleInsertParagraphs(pugi::xml_node element, bool applySingleParagraphAttributes,
                                           bool applyFirstParagraphAttributes)
{
    pugi::xml_node child = firstElementOf(element);
    if (!child)
        return;
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    std::shared_ptr<FTParagraph> paragraph = caret->getCurrentParagraph();
    if (!paragraph)
        return;
    int32_t offset = caret->getOffset().offset;

    const bool several = static_cast<bool>(nextElementOf(child));
    bool apply = applySingleParagraphAttributes;
    if (applyFirstParagraphAttributes)
        apply = true;
    else if (several)
        apply = offset == 0;

    offset += paragraph->insertXmlNode(child, offset, apply);
    caret->setInsertionPoint(paragraph, offset, false, false);
    for (child = nextElementOf(child); child; child = nextElementOf(child)) {
        paragraph = insertNewParagraph(paragraph, offset);
        offset = paragraph->insertXmlNode(child, 0, true);
        caret->setInsertionPoint(paragraph, offset, false, false);
    }
}

void FTDocument::insertSegment(const FTSegment& fragment)
{
    // Clones are written, so the caller's fragment stays as it was. A clone
    // writes its named paragraph style under the name the document it came
    // from gives it, which this document's reader looks up by name: the
    // style survives also when the two documents number their styles
    // differently. A clone whose view is gone is written as this document's.
    pugi::xml_document xml;
    pugi::xml_node root;
    createXmlDocument(xml, root);
    pugi::xml_node paragraphsElement = root.append_child("Paragraphs");
    FormattedText* view = &requireParentControl();
    std::vector<std::shared_ptr<FTParagraph>> copies;
    for (int32_t i = 0; i < fragment.getNumberOfParagraphs(); ++i)
        copies.push_back(fragment.getParagraph(i)->cloneParagraph());
    if (copies.empty())
        copies.push_back(FTParagraph::create(view, -1, getDefaultParagraphStyle()->getId()));
    for (const std::shared_ptr<FTParagraph>& copy : copies) {
        if (!copy->getParentControl() || !copy->getParentControl()->getDoc())
            bindParagraph(*copy);
        copy->getXML(xml, paragraphsElement.append_child("FTParagraph"));
    }
    markDirtyParagraphsForSpellCheck();
    insertXml(xmlText(xml), false, false);
}

void FTDocument::appendFTC(FormattedText& view)
{
    const std::shared_ptr<FTDocument> source = view.getDoc();
    if (!source)
        throw NilObjectException("the view has no document to append");
    if (const std::shared_ptr<FTParagraph> last = getParagraph(getParagraphCount() - 1))
        setInsertionPoint(last->getAbsoluteIndex(), last->getLength(), false);
    insertXml(source->getXML(), true, true);
}
