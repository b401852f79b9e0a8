#include "textengine/document/FTDocument.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <stdexcept>

std::shared_ptr<FTParagraph> FTDocument::getParagraph(int32_t index) const
{
    if (index < 0 || index >= getParagraphCount())
        return nullptr;
    return paragraphs[static_cast<size_t>(index)];
}

void FTDocument::addParagraph(const std::shared_ptr<FTParagraph>& paragraph)
{
    paragraph->setAbsoluteIndex(getParagraphCount());
    paragraphs.push_back(paragraph);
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
        start.offset = resizePicture->getStartPosition() - 1;
        end.offset = resizePicture->getStartPosition();
        start.bias = end.bias = false;
        return;
    }
    start.paragraph = selectStart.paragraph;
    start.offset = selectStart.offset;
    start.bias = selectStart.bias;
    end.paragraph = selectEnd.paragraph;
    end.offset = selectEnd.offset;
    end.bias = selectEnd.bias;
}

void FTDocument::setSelectionRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph,
                                   int32_t endOffset)
{
    bindOwnParts();
    if (selectStart.doc.expired() || selectEnd.doc.expired() || getParagraphCount() == 0) {
        // Nothing to clamp against yet.
        selectStart.paragraph = startParagraph;
        selectStart.offset = startOffset;
        selectEnd.paragraph = endParagraph;
        selectEnd.offset = endOffset;
        return;
    }
    // Both ends are clamped into the document: an index past the last
    // paragraph is its end, an offset past a paragraph's mark the mark.
    selectStart.set(std::max(startParagraph, 0), startOffset);
    selectEnd.set(std::max(endParagraph, 0), endOffset);
    FTInsertionOffset::setRelativeEndBias(selectStart, selectEnd);
}

// --- named styles -----------------------------------------------------------

void FTDocument::addCharacterStyle(const std::shared_ptr<FTCharacterStyle>& style)
{
    if (!style)
        throw std::invalid_argument("no character style to add");
    const int32_t key = style->getId();
    for (size_t i = 0; i < characterStyleKeys.size(); ++i) {
        if (characterStyleKeys[i] == key) {
            characterStyles[i] = style;
            return;
        }
    }
    characterStyleKeys.push_back(key);
    characterStyles.push_back(style);
}

void FTDocument::addParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style)
{
    if (!style)
        throw std::invalid_argument("no paragraph style to add");
    const Text& key = style->getStyleName();
    for (size_t i = 0; i < paragraphStyleKeys.size(); ++i) {
        if (TextUtil::equalsIgnoreCase(paragraphStyleKeys[i], key)) {
            paragraphStyleKeys[i] = key;
            paragraphStyles[i] = style;
            return;
        }
    }
    paragraphStyleKeys.push_back(key);
    paragraphStyles.push_back(style);
}

void FTDocument::clearCharacterStyles()
{
    characterStyles.clear();
    characterStyleKeys.clear();
}

void FTDocument::clearParagraphStyles()
{
    paragraphStyles.clear();
    paragraphStyleKeys.clear();
}

std::shared_ptr<FTCharacterStyle> FTDocument::getCharacterStyle(int32_t id) const
{
    for (size_t i = 0; i < characterStyleKeys.size(); ++i)
        if (characterStyleKeys[i] == id)
            return characterStyles[i];
    return nullptr;
}

std::shared_ptr<FTCharacterStyle> FTDocument::getCharacterStyle(const Text& name) const
{
    for (const auto& style : characterStyles)
        if (TextUtil::equalsIgnoreCase(style->getStyleName(), name))
            return style;
    return nullptr;
}

bool FTDocument::hasCharacterStyle(const Text& name) const { return getCharacterStyle(name) != nullptr; }

std::shared_ptr<FTParagraphStyle> FTDocument::getParagraphStyle(int32_t id) const
{
    for (const auto& style : paragraphStyles)
        if (style->getId() == id)
            return style;
    return defaultParagraphStyle;
}

std::shared_ptr<FTParagraphStyle> FTDocument::getParagraphStyle(const Text& name) const
{
    for (size_t i = 0; i < paragraphStyleKeys.size(); ++i)
        if (TextUtil::equalsIgnoreCase(paragraphStyleKeys[i], name))
            return paragraphStyles[i];
    return defaultParagraphStyle;
}

bool FTDocument::hasParagraphStyle(const Text& name) const
{
    for (const auto& key : paragraphStyleKeys)
        if (TextUtil::equalsIgnoreCase(key, name))
            return true;
    return false;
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
    std::shared_ptr<FTParagraphStyle> style = view->callDefaultParagraphStyle();
    if (!style) {
        style = std::make_shared<FTParagraphStyle>(view, Text());
        style->setFontName(view->DefaultFont());
        style->setFontSize(view->DefaultFontSize());
        style->setTextColor(view->DefaultTextColor);
        style->setAfterSpace(0.15);
    }
    style->setId(0);
    return style;
}
