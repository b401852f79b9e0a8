// Text view: the hooks through which the engine raises the view's events to
// its owner. Each raises one event and answers the default without a handler.

#include "textengine/view/FormattedText.h"

#include "platform/Base64.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/items/FTObject.h"

std::string FormattedText::callXmlEncodeTag(const FTBase& object)
{
    if (!xmlEncodeTag)
        return {};
    return xmlEncodeTag(object);
}

void FormattedText::callXmlDecodeTag(const std::string& text, FTBase& object)
{
    if (text.empty() || !xmlDecodeTag)
        return;
    xmlDecodeTag(Base64::decode(text), object);
}

std::shared_ptr<FTParagraphStyle> FormattedText::callDefaultParagraphStyle()
{
    if (!defaultParagraphStyle)
        return nullptr;
    return defaultParagraphStyle();
}

void FormattedText::CallObjectDoubleClick(FTObject& item)
{
    if (objectDoubleClick)
        objectDoubleClick(item);
}

std::vector<FTSpellCheckWord> FormattedText::callSpellCheckParagraphEvent(const Text& text)
{
    if (!spellCheckParagraph)
        return {};
    return spellCheckParagraph(text);
}

std::shared_ptr<FTObject> FormattedText::callXmlObjectCreate(pugi::xml_node element)
{
    if (!xmlObjectCreate)
        return nullptr;
    return xmlObjectCreate(element);
}

void FormattedText::callUnrecognizedXmlObject(pugi::xml_node element)
{
    if (unrecognizedXmlObject)
        unrecognizedXmlObject(element);
}

void FormattedText::callInsertionPointChangedEvent(const FTInsertionOffset& oldPosition,
                                                   const FTInsertionOffset& newPosition)
{
    if (!initialized)
        return;
    if (InsertionPointChanged)
        InsertionPointChanged(oldPosition, newPosition);
}

std::shared_ptr<FTPage> FormattedText::callNewPage()
{
    if (!NewPage)
        return nullptr;
    return NewPage();
}

void FormattedText::callPrePageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    if (PrePageDraw)
        PrePageDraw(g, page, printing, scale);
}

void FormattedText::callPostPageDraw(Graphics& g, FTPage& page, bool printing, double scale)
{
    if (PostPageDraw)
        PostPageDraw(g, page, printing, scale);
}
