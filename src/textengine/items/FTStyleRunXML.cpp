// A style run in the script file (its element "FTStyleRun") and in RTF.

#include "platform/system/Base64.h"
#include "platform/text/NumberText.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/core/FTXmlAttributes.h"
#include "textengine/view/FormattedText.h"

#include <cmath>
#include <limits>

using namespace FTUtilities;

using namespace FTXml;

FTStyleRun::FTStyleRun(FormattedText* control, pugi::xml_node element, bool newId)
    : FTObject(control, element, newId)
{
    initialize();
    bold = boolOf(element, "b");
    setFont(TextUtil::fromUtf8(element.attribute("f").value()));
    italic = boolOf(element, "i");
    setFontSize(NumberText::parseInt(element.attribute("s").value()));
    // The size before a script level: 0 for none. One that is no usable size
    // (negative, not finite, beyond what a size can hold) is repaired as an
    // unusable "s" is: the run keeps the size it shows.
    originalFontSize = realOf(element, "os");
    if (!(std::isfinite(originalFontSize) && originalFontSize >= 0
          && originalFontSize <= double(std::numeric_limits<int32_t>::max())))
        originalFontSize = fontSize();
    setCharacterStyleId(NumberText::parseInt(element.attribute("cs").value()));

    // A run's link colours fall back to the view's, not to white.
    editRareAttributes([&](RareAttributes& a) {
        a.hyperLink = writableTextOf(element, "cushl");
        a.hyperLinkColor = colorOf(element, "cushlc", control->defaultHyperLinkColor);
        a.hyperLinkColorRollover = colorOf(element, "cushlcr", control->defaultHyperLinkColorRollover);
        a.hyperLinkColorVisited = colorOf(element, "cushlcv", control->defaultHyperLinkColorVisited);
        a.hyperLinkColorDisabled = colorOf(element, "cushlcd", control->defaultHyperLinkColorDisabled);
        a.useCustomHyperLinkColor = boolOf(element, "cushlucc");
        a.noHyperlinkUlNormal = boolOf(element, "cushuln");
        a.noHyperlinkUlRollover = boolOf(element, "cushulr");
        a.noHyperlinkUlVisited = boolOf(element, "cushulv");
        a.noHyperlinkUlDisabled = boolOf(element, "cushuld");
    });

    // The saved size is already the reduced one; "os" holds the size before.
    if (boolOf(element, "sps"))
        scriptLevel = 1;
    else if (boolOf(element, "sbs"))
        scriptLevel = -1;

    const char* t = element.attribute("t").value();
    const Text content =
        boolOf(element, "te") ? TextUtil::fromUtf8(Base64::decode(t)) : TextUtil::fromUtf8(t);
    FTStyleRun::setText(content, -1);
}

void FTStyleRun::getXML(pugi::xml_document& xml, pugi::xml_node parent)
{
    pugi::xml_node element = parent.append_child("FTStyleRun");
    getBaseXML(xml, element);
    // The run's own names are none of those every item writes: they are
    // appended without a search for one of the same name.
    if (const int32_t style = getCharacterStyle(); style != 0)
        FTXml::addInt(element, "cs", style);
    if (bold)
        FTXml::addText(element, "b", "true");
    if (italic)
        FTXml::addText(element, "i", "true");
    if (scriptLevel > 0)
        FTXml::addText(element, "sps", "true");
    if (scriptLevel < 0)
        FTXml::addText(element, "sbs", "true");
    FTXml::addText(element, "f", TextUtil::toUtf8(font()));
    FTXml::addInt(element, "s", fontSize());
    FTXml::addReal(element, "os", originalFontSize);
    FTXml::addText(element, "te", "true");
    // The characters go to UTF-8 and Base64 straight from their storage.
    std::string utf8;
    text.appendUtf8(utf8);
    std::string encoded;
    encoded.reserve((utf8.size() + 2) / 3 * 4);
    Base64::appendEncoded(encoded, utf8);
    FTXml::addText(element, "t", encoded);
}

void FTStyleRun::getRTF(RTFWriter& writer)
{
    writer.startGroup();
    if (const int32_t styleId = getCharacterStyle(); styleId != 0) {
        FormattedText* view = getParentControl();
        const std::shared_ptr<FTDocument> document = view ? view->getDoc() : nullptr;
        if (const auto style = document ? document->getCharacterStyle(styleId) : nullptr) {
            writer.setCharacterStyle(style->getStyleName());
            // The run's own effects win over its style's: an effect the run
            // has switched off is written off after the style.
            writer.setEffectsComplete();
        }
    }
    writer.setFont(font());
    writer.setFontSize(fontSize());
    if (bold)
        writer.setBold();
    if (italic)
        writer.setItalic();
    // The full size, which the reader reduces again; a run without one (read
    // from a file that had none) gives the size it shows.
    const int32_t fullSize = originalFontSize > 0 ? static_cast<int32_t>(originalFontSize) : fontSize();
    if (scriptLevel < 0)
        writer.setSubscript(fullSize);
    if (scriptLevel > 0)
        writer.setSuperscript(fullSize);
    if (const Text& link = hyperLink(); !link.empty())
        writer.setHyperLink(link);
    FTObject::getRTF(writer);
    writer.setText(text.str());
    writer.endGroup();
}
