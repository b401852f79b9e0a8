// A style run in the script file (its element "FTStyleRun") and in RTF.

#include "platform/Base64.h"
#include "platform/NumberText.h"
#include "rtf/RTFWriter.h"
#include "textengine/FTCharacterStyle.h"
#include "textengine/FTDocument.h"
#include "textengine/FTStyleRun.h"
#include "textengine/FTUtilities.h"
#include "textengine/FormattedText.h"

using namespace FTUtilities;

namespace {

bool readBool(pugi::xml_node element, const char* name) { return stringToBoolean(element.attribute(name).value()); }
double readReal(pugi::xml_node element, const char* name)
{
    return NumberText::parseReal(element.attribute(name).value());
}
Color readColor(pugi::xml_node element, const char* name, Color fallback)
{
    return stringToColor(element.attribute(name).value(), fallback);
}
void setAttribute(pugi::xml_node element, const char* name, const std::string& value)
{
    element.append_attribute(name).set_value(value.c_str());
}

} // namespace

// FTObject's constructor has already read the shared attributes and decoded the tag, so the tag
// handler runs before the run's font and text are set.
FTStyleRun::FTStyleRun(FormattedText* control, pugi::xml_node element, bool newId)
    : FTObject(control, element, newId)
{
    // Comes before the first read, so that nothing it sets can replace a loaded value.
    initialize();
    bold = readBool(element, "b");
    setFont(TextUtil::fromUtf8(element.attribute("f").value()));
    italic = readBool(element, "i");
    setFontSize(NumberText::parseInt(element.attribute("s").value()));
    originalFontSize = readReal(element, "os");
    characterStyle = NumberText::parseInt(element.attribute("cs").value());

    // A run's link colours fall back to the view's, not to white.
    HyperLink = TextUtil::fromUtf8(element.attribute("cushl").value());
    // FTObject's constructor has read these same names with white as the fallback. This second
    // read replaces its results.
    hyperLinkColor = readColor(element, "cushlc", control->defaultHyperLinkColor);
    hyperLinkColorRollover = readColor(element, "cushlcr", control->defaultHyperLinkColorRollover);
    hyperLinkColorVisited = readColor(element, "cushlcv", control->defaultHyperLinkColorVisited);
    hyperLinkColorDisabled = readColor(element, "cushlcd", control->defaultHyperLinkColorDisabled);
    useCustomHyperLinkColor = readBool(element, "cushlucc");
    noHyperlinkUlNormal = readBool(element, "cushuln");
    noHyperlinkUlRollover = readBool(element, "cushulr");
    noHyperlinkUlVisited = readBool(element, "cushulv");
    noHyperlinkUlDisabled = readBool(element, "cushuld");

    // The saved size is already the reduced one; "os" holds the size before.
    if (readBool(element, "sps"))
        scriptLevel = 1;
    else if (readBool(element, "sbs"))
        scriptLevel = -1;

    const char* t = element.attribute("t").value();
    // Files may hold the text plain or in Base64, and "te" tells which; getXML() writes the Base64
    // form.
    const Text content =
        readBool(element, "te") ? TextUtil::fromUtf8(Base64::decode(t)) : TextUtil::fromUtf8(t);
    // The qualified name shows that this class's own version runs, which is what any virtual call
    // in a constructor would reach. The text is set last, once font and size are in place.
    FTStyleRun::setText(content, -1);
}

void FTStyleRun::getXML(pugi::xml_document& xml, pugi::xml_node parent)
{
    pugi::xml_node element = parent.append_child("FTStyleRun");
    // The base writes the link attributes too, so they must not be added again here even though
    // the constructor reads them itself.
    getBaseXML(xml, element);
    if (characterStyle != 0)
        setAttribute(element, "cs", std::to_string(characterStyle));
    if (bold)
        setAttribute(element, "b", "true");
    if (italic)
        setAttribute(element, "i", "true");
    // Only the sign of the script level is stored; the constructor turns it back into 1 or -1.
    if (scriptLevel > 0)
        setAttribute(element, "sps", "true");
    if (scriptLevel < 0)
        setAttribute(element, "sbs", "true");
    setAttribute(element, "f", TextUtil::toUtf8(font()));
    setAttribute(element, "s", std::to_string(fontSize()));
    setAttribute(element, "os", NumberText::formatReal(originalFontSize));
    setAttribute(element, "te", "true");
    // Base64 keeps tabs, line breaks and control characters intact, which an XML attribute would
    // normalise or could not hold.
    setAttribute(element, "t", Base64::encode(TextUtil::toUtf8(text)));
}

void FTStyleRun::getRTF(RTFWriter& writer)
{
    // The group confines the formatting to this run: RTF restores the earlier character properties
    // when a group ends. The properties must therefore come after the start and before the text.
    writer.startGroup();
    if (characterStyle != 0) {
        FormattedText* view = getParentControl();
        const std::shared_ptr<FTDocument> document = view ? view->getDoc() : nullptr;
        // A missing view, document or style just skips the style name; the run's direct formatting
        // is still written.
        if (const auto style = document ? document->getCharacterStyle(characterStyle) : nullptr)
            writer.setCharacterStyle(style->getStyleName());
    }
    writer.setFont(font());
    writer.setFontSize(fontSize());
    if (bold)
        writer.setBold();
    if (italic)
        writer.setItalic();
    if (scriptLevel < 0)
        writer.setSubscript(static_cast<int32_t>(originalFontSize));
    if (scriptLevel > 0)
        writer.setSuperscript(static_cast<int32_t>(originalFontSize));
    if (!HyperLink.empty())
        writer.setHyperLink(HyperLink);
    FTObject::getRTF(writer);
    writer.setText(text);
    writer.endGroup();
}
