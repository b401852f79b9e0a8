/*
 * Keeps a document's paragraph list, its stored selection and its tables of named styles. The
 * selection is put in order and, where possible, clamped when it is set; reading it copies it out,
 * and a picture in resize mode takes precedence over the stored range. Styles lie in vectors in
 * the order they were added, beside hash maps from id and lower-case name to vector position.
 * Changes that move keys mark the maps stale, and indexStyles rebuilds them before the next use.
 */
#include "textengine/document/FTDocument.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <utility>
#include <stdexcept>

std::shared_ptr<FTParagraph> FTDocument::getParagraph(int32_t index) const
{
    // getNextParagraph and getPreviousParagraph pass index + 1 and index - 1 unchecked and rely on
    // this test: after the last of 3 paragraphs comes index 3, which equals the count and gives
    // null.
    if (index < 0 || index >= getParagraphCount())
        return nullptr;
    return paragraphs[static_cast<size_t>(index)];
}

void FTDocument::addParagraph(const std::shared_ptr<FTParagraph>& paragraph)
{
    // The index is set before the append, while the count is still the new paragraph's place: with
    // 3 paragraphs present it gets 3.
    paragraph->setAbsoluteIndex(getParagraphCount());
    paragraphs.push_back(paragraph);
    unslicedParagraphs = true;
}

// --- selection range --------------------------------------------------------

void FTDocument::getSelectionRange(FTInsertionOffset& start, FTInsertionOffset& end) const
{
    // The copies are positions of this document, whatever the caller's were.
    const auto self = std::static_pointer_cast<FTDocument>(std::const_pointer_cast<FTBase>(weak_from_this().lock()));
    start.doc = self;
    end.doc = self;
    // A picture in resize mode is the selection: the places before and after it.
    if (resizePicture && resizeParagraph) {
        start.paragraph = end.paragraph = resizeParagraph->getAbsoluteIndex();
        // A start position of 5 gives offsets 4 and 5, a range one place long.
        start.offset = resizePicture->getStartPosition() - 1;
        end.offset = resizePicture->getStartPosition();
        start.bias = end.bias = false;
        return;
    }
    // Without a selection both copies are the beginning, bias false: callers
    // ask isSelected first.
    if (!selectEnd.isSet()) {
        start.paragraph = end.paragraph = 0;
        start.offset = end.offset = 0;
        start.bias = end.bias = false;
        return;
    }
    // setSelectionRange can store values unclamped, so a negative start or offset is read as 0
    // here.
    start.paragraph = std::max(selectStart.paragraph, 0);
    start.offset = std::max(selectStart.offset, 0);
    start.bias = selectStart.bias;
    end.paragraph = selectEnd.paragraph;
    end.offset = std::max(selectEnd.offset, 0);
    end.bias = selectEnd.bias;
}

void FTDocument::setSelectionRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph,
                                   int32_t endOffset)
{
    // Must come before the expired() tests below, which would otherwise find the ends unbound even
    // when the document already has a shared owner.
    bindOwnParts();
    // The ends are stored in order, whichever way round they came.
    if (startParagraph > endParagraph || (startParagraph == endParagraph && startOffset > endOffset)) {
        // Paragraph and offset are swapped together, so (3, 2) to (1, 7) becomes (1, 7) to (3, 2).
        std::swap(startParagraph, endParagraph);
        std::swap(startOffset, endOffset);
    }
    if (selectStart.doc.expired() || selectEnd.doc.expired() || getParagraphCount() == 0) {
        // Nothing to clamp against yet.
        selectStart.paragraph = startParagraph;
        selectStart.offset = startOffset;
        selectEnd.paragraph = endParagraph;
        selectEnd.offset = endOffset;
    } else {
        // Both ends are clamped into the document: an index past the last
        // paragraph is its end, an offset past a paragraph's mark the mark.
        selectStart.set(std::max(startParagraph, 0), startOffset);
        selectEnd.set(std::max(endParagraph, 0), endOffset);
        // Runs last because it works on both ends as they stand after clamping.
        FTInsertionOffset::setRelativeEndBias(selectStart, selectEnd);
    }
    // The event is raised even when the new range equals the old one; a document without a view
    // raises none.
    if (FormattedText* view = getParentControl())
        view->callSelectionChangedEvent();
}

// --- named styles -----------------------------------------------------------

void FTDocument::indexStyles() const
{
    if (!styleIndexStale)
        return;
    characterStyleById.clear();
    characterStyleByName.clear();
    paragraphStyleById.clear();
    paragraphStyleByName.clear();
    for (size_t i = 0; i < characterStyles.size(); ++i) {
        // emplace leaves an existing key alone, so where several styles share a key the earliest
        // in the table is found. Ids come from the keys stored at adding, while character style
        // names are read from the styles now.
        characterStyleById.emplace(characterStyleKeys[i], i);
        characterStyleByName.emplace(TextUtil::lower(characterStyles[i]->getStyleName()), i);
    }
    for (size_t i = 0; i < paragraphStyles.size(); ++i) {
        paragraphStyleById.emplace(paragraphStyleIds[i], i);
        paragraphStyleByName.emplace(TextUtil::lower(paragraphStyleKeys[i]), i);
    }
    // Cleared only at the end, so a rebuild cut short by an exception is done again at the next
    // look-up.
    styleIndexStale = false;
}

void FTDocument::addCharacterStyle(const std::shared_ptr<FTCharacterStyle>& style)
{
    if (!style)
        throw std::invalid_argument("no character style to add");
    // The maps must be current before the search, since after a clear they still hold positions in
    // the emptied table.
    indexStyles();
    const int32_t key = style->getId();
    if (const auto known = characterStyleById.find(key); known != characterStyleById.end()) {
        const size_t i = known->second;
        // A new name leaves the old one in the name map, so the maps must be rebuilt. A change of
        // letter case alone keeps the same lower-case key and needs no rebuild.
        if (!TextUtil::equalsIgnoreCase(characterStyles[i]->getStyleName(), style->getStyleName()))
            styleIndexStale = true;
        characterStyles[i] = style;
        return;
    }
    // The size is the new style's position only until push_back below. If id 9 is added as "title"
    // after id 7 as "Title", the name still finds id 7, while id 9 finds the new style.
    characterStyleById.emplace(key, characterStyles.size());
    characterStyleByName.emplace(TextUtil::lower(style->getStyleName()), characterStyles.size());
    characterStyleKeys.push_back(key);
    characterStyles.push_back(style);
}

void FTDocument::addParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style)
{
    if (!style)
        throw std::invalid_argument("no paragraph style to add");
    indexStyles();
    const Text& key = style->getStyleName();
    Text lowerKey = TextUtil::lower(key);
    if (const auto known = paragraphStyleByName.find(lowerKey); known != paragraphStyleByName.end()) {
        const size_t i = known->second;
        // Compared before the stored id is overwritten below. The name map stays valid, because
        // the replaced entry has the same lower-case name.
        if (paragraphStyleIds[i] != style->getId())
            styleIndexStale = true;
        paragraphStyleIds[i] = style->getId();
        paragraphStyleKeys[i] = key;
        paragraphStyles[i] = style;
        return;
    }
    paragraphStyleById.emplace(style->getId(), paragraphStyles.size());
    paragraphStyleByName.emplace(std::move(lowerKey), paragraphStyles.size());
    paragraphStyleIds.push_back(style->getId());
    paragraphStyleKeys.push_back(key);
    paragraphStyles.push_back(style);
}

void FTDocument::clearCharacterStyles()
{
    characterStyles.clear();
    characterStyleKeys.clear();
    // The maps are not emptied here; each look-up calls indexStyles first, so their outdated
    // positions are not used.
    styleIndexStale = true;
}

void FTDocument::clearParagraphStyles()
{
    paragraphStyles.clear();
    paragraphStyleKeys.clear();
    paragraphStyleIds.clear();
    styleIndexStale = true;
}

std::shared_ptr<FTCharacterStyle> FTDocument::getCharacterStyle(int32_t id) const
{
    indexStyles();
    const auto known = characterStyleById.find(id);
    return known != characterStyleById.end() ? characterStyles[known->second] : nullptr;
}

std::shared_ptr<FTCharacterStyle> FTDocument::getCharacterStyle(const Text& name) const
{
    indexStyles();
    const auto known = characterStyleByName.find(TextUtil::lower(name));
    return known != characterStyleByName.end() ? characterStyles[known->second] : nullptr;
}

bool FTDocument::hasCharacterStyle(const Text& name) const { return getCharacterStyle(name) != nullptr; }

std::shared_ptr<FTParagraphStyle> FTDocument::getParagraphStyle(int32_t id) const
{
    // Like the character styles' ids, read when the style was added.
    indexStyles();
    const auto known = paragraphStyleById.find(id);
    return known != paragraphStyleById.end() ? paragraphStyles[known->second] : defaultParagraphStyle;
}

std::shared_ptr<FTParagraphStyle> FTDocument::getParagraphStyle(const Text& name) const
{
    indexStyles();
    const auto known = paragraphStyleByName.find(TextUtil::lower(name));
    return known != paragraphStyleByName.end() ? paragraphStyles[known->second] : defaultParagraphStyle;
}

bool FTDocument::hasParagraphStyle(const Text& name) const
{
    // Asks the map directly, because getParagraphStyle answers an unknown name with the default
    // style and so cannot tell whether the name exists.
    indexStyles();
    return paragraphStyleByName.count(TextUtil::lower(name)) != 0;
}

void FTDocument::setDefaultParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style)
{
    defaultParagraphStyle = style;
}

std::shared_ptr<FTParagraphStyle> FTDocument::createDefaultParagraphStyle()
{
    FormattedText* view = getParentControl();
    if (!view)
        throw std::logic_error("the document has no text view for its default paragraph style");
    // The view's style comes first; the fallback below is built only when it gives null. The
    // result is returned without being stored, so making it the document's default takes a call to
    // setDefaultParagraphStyle.
    std::shared_ptr<FTParagraphStyle> style = view->callDefaultParagraphStyle();
    if (!style) {
        style = std::make_shared<FTParagraphStyle>(view, Text());
        style->setFontName(view->DefaultFont());
        style->setFontSize(view->DefaultFontSize());
        style->setTextColor(view->DefaultTextColor);
        style->setAfterSpace(0.15);
    }
    // Sets the id on the view's own style object too, not on a copy.
    style->setId(0);
    return style;
}
