// Paragraph: its element "FTParagraph" of the script file. The document makes
// the element and hands it over; the paragraph writes its attributes, its own
// tab stops, one child element per item and its tag, and reads them back,
// either appending the items (loading) or inserting them at a caret offset
// (paste, drop, undo).

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "platform/text/NumberText.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/core/FTXmlAttributes.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

using namespace FTItemKind;

namespace {

// A length read from the file; a text that spells no finite number reads 0.
double lengthOf(pugi::xml_node element, const char* name)
{
    const double value = FTXml::realOf(element, name);
    return std::isfinite(value) ? value : 0.0;
}

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

// --- writing ------------------------------------------------------------------------

void FTParagraph::getXML(pugi::xml_document& xml, pugi::xml_node element)
{
    optimizeParagraph();

    if (pa->afterSpace != 0)
        FTXml::setReal(element, "as", pa->afterSpace);
    if (pa->beforeSpace != 0)
        FTXml::setReal(element, "bs", pa->beforeSpace);
    FTXml::setReal(element, "ls", pa->lineSpacing);
    FTXml::setInt(element, "a", pa->alignment);
    if (pa->leftMargin != 0)
        FTXml::setReal(element, "lm", pa->leftMargin);
    if (pa->rightMargin != 0)
        FTXml::setReal(element, "rm", pa->rightMargin);
    if (pa->backgroundColor.rgb != 0xFFFFFF)
        FTXml::setColor(element, "bc", pa->backgroundColor);
    if (pa->firstIndent != 0)
        FTXml::setReal(element, "fi", pa->firstIndent);
    if (pa->pageBreak)
        FTXml::setBool(element, "pb", true);
    const std::shared_ptr<FTDocument> document = requireParentControl().getDoc();
    if (const auto style = document ? document->getParagraphStyle(pa->paragraphStyle) : nullptr)
        FTXml::setText(element, "ps", TextUtil::toUtf8(style->getStyleName()));

    // Only the paragraph's own stops: the document's default stops merged in
    // behind them are the document's, and would come back as a few hundred
    // own stops of every paragraph that ever held a tab.
    std::string stops;
    for (const auto& stop : ownTabStops()) {
        if (stop->isDefault)
            continue;
        if (!stops.empty())
            stops += ' ';
        stops += std::to_string(stop->getTabType()) + ':' + FTXml::realText(stop->getTabStop());
    }
    if (!stops.empty())
        FTXml::setText(element, "ts", stops);

    // An empty run that carries the typing style waiting at the caret is no
    // such run once read back, and the normal form would then drop it and
    // join its neighbours: the items are written as they will read back, so
    // that a saved file reads and saves again to the same text.
    const auto carriesTypingStyle = [](const std::shared_ptr<FTObject>& item) {
        const FTStyleRun* run = asRun(item.get());
        return run && run->getLength() == 0 && run->isSaved();
    };
    if (std::any_of(items.begin(), items.end(), carriesTypingStyle)) {
        const std::shared_ptr<FTParagraph> asRead = cloneParagraph();
        for (const auto& item : asRead->items)
            if (FTStyleRun* run = asRun(item.get()))
                run->setSaveState(false);
        asRead->optimizeParagraph();
        asRead->forEachItemAsWritten([&](FTObject& item) { item.getXML(xml, element); });
    } else {
        forEachItemAsWritten([&](FTObject& item) { item.getXML(xml, element); });
    }
    getXMLTagData(element);
}

void FTParagraph::forEachItemAsWritten(const std::function<void(FTObject&)>& write)
{
    const size_t count = items.size();
    size_t i = 0;
    while (i < count) {
        FTStyleRun* run = asRun(items[i].get());
        size_t end = i + 1;
        // A run joins the one before it where only the mark tells them
        // apart, or where one of the two is empty (what is left of a marked
        // word cut off, in a copy of part of a paragraph). Runs of one format
        // and one mark that stand apart (a paragraph not yet normalised)
        // stay apart, as without marks.
        if (run)
            while (end < count) {
                const FTStyleRun* before = asRun(items[end - 1].get());
                const FTStyleRun* next = asRun(items[end].get());
                if (!next
                    || (next->misspelled == before->misspelled && next->getLength() > 0 && before->getLength() > 0)
                    || !next->isSameFormat(*before))
                    break;
                ++end;
            }
        if (end == i + 1) {
            write(*items[i]);
        } else {
            // A copy takes the group's characters: the paragraph keeps its
            // runs and their marks as they are shown.
            const std::shared_ptr<FTStyleRun> joined = run->cloneRun();
            joined->appendTextsOf(items, i + 1, end);
            joined->changeMisspelledWord(false);
            write(*joined);
        }
        i = end;
    }
}

// --- reading ------------------------------------------------------------------------

bool FTParagraph::normalFormKeepsEmptyRun(const FTObject* prev, const FTObject* item, const FTObject* next)
{
    // The rule by which normalisation drops a needless empty run (that is
    // not saved, as no run read from a file is), asked of the items around
    // it as they stand once read.
    const FTStyleRun* run = asRun(item);
    if (!run || run->getLength() != 0)
        return false;
    const FTStyleRun* prevRun = asRun(prev);
    const FTStyleRun* nextRun = asRun(next);
    const bool needless = (prevRun && nextRun) || (prevRun && prevRun->isSameStyle(*run))
                          || (nextRun && nextRun->isSameStyle(*run)) || (prev && isPicture(prev) && nextRun)
                          || (prevRun && next && isPicture(next)) || (!prev && nextRun) || (!next && prevRun);
    return !needless;
}

void FTParagraph::addXMLParagraphAttributes(pugi::xml_node element)
{
    FTUtilities::ParagraphAttributes read = *pa;
    read.afterSpace = lengthOf(element, "as");
    read.beforeSpace = lengthOf(element, "bs");
    read.lineSpacing = lengthOf(element, "ls");
    read.leftMargin = lengthOf(element, "lm");
    read.rightMargin = lengthOf(element, "rm");
    read.firstIndent = lengthOf(element, "fi");
    const std::shared_ptr<FTDocument> document = requireParentControl().getDoc();
    if (const auto style = document ? document->getParagraphStyle(FTXml::unicodeTextOf(element, "ps")) : nullptr)
        read.paragraphStyle = style->getId();
    read.backgroundColor = FTXml::colorOf(element, "bc", Color(0xFFFFFF));
    read.pageBreak = FTXml::boolOf(element, "pb");
    FTGeometryLimits::boundParagraph(read);
    setParagraphAttributes(read);

    // The values pass the setters' repairs: a file (or a pasted fragment)
    // with no or a zero line spacing would otherwise lay its lines on top of
    // each other, and a negative margin would push text off the page.
    setAlignment(FTXml::intOf(element, "a"));
    setLineSpacing(pa->lineSpacing);
    setLeftMargin(pa->leftMargin);
    setRightMargin(pa->rightMargin);
    verifyAttibutes();
}

void FTParagraph::addXMLTabstops(pugi::xml_node element)
{
    std::vector<std::pair<int32_t, double>> stops;
    std::string_view list = trimmed(FTXml::textOf(element, "ts"));
    while (!list.empty()) {
        const size_t space = list.find(' ');
        const std::string_view entry = list.substr(0, space);
        const size_t colon = entry.find(':');
        const std::string_view type = entry.substr(0, colon);
        std::string_view position;
        if (colon != std::string_view::npos) {
            position = entry.substr(colon + 1);
            position = position.substr(0, position.find(':'));
        }
        double inches = NumberText::parseReal(position);
        if (!std::isfinite(inches))
            inches = 0.0;
        stops.emplace_back(NumberText::parseInt(type), inches);
        if (space == std::string_view::npos)
            break;
        list.remove_prefix(space + 1);
    }
    setTabStops(std::move(stops));
}

std::shared_ptr<FTObject> FTParagraph::itemFromXml(pugi::xml_node child)
{
    FormattedText& view = requireParentControl();
    const char* name = child.name();
    std::shared_ptr<FTObject> item;
    if (std::strcmp(name, "FTStyleRun") == 0)
        item = std::make_shared<FTStyleRun>(&view, child, true);
    else if (std::strcmp(name, "FTTab") == 0)
        item = std::make_shared<FTTab>(&view, child, true);
    else if (std::strcmp(name, "FTPicture") == 0)
        item = std::make_shared<FTPicture>(&view, child, true);
    else
        item = view.callXmlObjectCreate(child);
    if (!item)
        view.callUnrecognizedXmlObject(child);
    return item;
}

void FTParagraph::addXmlNode(pugi::xml_node element)
{
    addXMLParagraphAttributes(element);
    requireParentControl().callXmlDecodeTag(std::string(FTXml::textOf(element, "tg")), *this);
    addXMLTabstops(element);
    std::vector<std::shared_ptr<FTObject>> read;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Text and comments between the items are no items.
        if (child.type() != pugi::node_element)
            continue;
        if (std::shared_ptr<FTObject> item = itemFromXml(child))
            read.push_back(std::move(item));
    }
    // Sized once: a loaded document keeps every paragraph's list as read.
    items.reserve(items.size() + read.size());
    for (size_t k = 0; k < read.size(); ++k) {
        // An empty run that the normal form keeps (after a trailing tab,
        // between two tabs) stays: the paragraph reads back as it was
        // written. Other empty items go as they always did.
        const FTObject* next = k + 1 < read.size() ? read[k + 1].get() : nullptr;
        if (normalFormKeepsEmptyRun(items.empty() ? nullptr : items.back().get(), read[k].get(), next)) {
            length = -1;
            addObjectFast(read[k]);
        } else {
            appendItem(read[k]);
        }
    }
    // A paragraph always holds an item to type into: an element without
    // items (or with none the view takes) gives one in the paragraph's style.
    if (items.empty())
        insertItemAt(0, newStyledRun());
    // Once for all the items: marking per item would redo the whole
    // paragraph's reset for each of them.
    makeDirty();
    makeSpellingDirty();
}

int32_t FTParagraph::insertXmlNode(pugi::xml_node element, int32_t offset, bool takeAttributes)
{
    FormattedText& view = requireParentControl();
    // Tab stops and tag belong to the paragraph's attributes: a paragraph
    // that keeps its attributes keeps them too. Pasting a word from a
    // paragraph without stops would otherwise clear the target's stops while
    // its alignment and indents stay, and undoing a paste, which puts back
    // the paragraph's attribute record, could not bring them back.
    if (takeAttributes) {
        addXMLParagraphAttributes(element);
        view.callXmlDecodeTag(std::string(FTXml::textOf(element, "tg")), *this);
        addXMLTabstops(element);
    }
    const bool wasEmpty = getLength() == 0;

    std::vector<std::shared_ptr<FTObject>> newItems;
    int32_t added = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        std::shared_ptr<FTObject> item = itemFromXml(child);
        if (!item)
            continue;
        // The insertion refuses pictures while the view does not allow them.
        if (!(isPicture(item.get()) && !view.AllowPictures))
            added += item->getLength();
        newItems.push_back(item);
    }
    // The element's items make up the whole of an empty paragraph: its empty
    // run is dropped for them.
    if (wasEmpty)
        clearItems(-1);
    insertObjects(offset, newItems);
    return added;
}
