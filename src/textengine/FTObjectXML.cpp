// The attributes that every paragraph item writes on its element of the
// script file, and their common reader.

#include "platform/NumberText.h"
#include "textengine/FTObject.h"
#include "textengine/FTUtilities.h"
#include "textengine/FormattedText.h"

#include <stdexcept>

using namespace FTUtilities;

namespace {

// Appends without looking for an attribute of the same name, so each name may be written only once
// per element.
void setText(pugi::xml_node element, const char* name, const std::string& value)
{
    element.append_attribute(name).set_value(value.c_str());
}

void setColor(pugi::xml_node element, const char* name, Color c) { setText(element, name, colorToString(c)); }
void setBool(pugi::xml_node element, const char* name, bool v) { setText(element, name, booleanToString(v)); }
void setReal(pugi::xml_node element, const char* name, double v)
{
    setText(element, name, NumberText::formatReal(v));
}

Color readColor(pugi::xml_node element, const char* name, Color fallback)
{
    // pugixml gives an empty string, not null, for a missing attribute, so the readers here need
    // no check that it exists.
    return stringToColor(element.attribute(name).value(), fallback);
}
bool readBool(pugi::xml_node element, const char* name) { return stringToBoolean(element.attribute(name).value()); }
double readReal(pugi::xml_node element, const char* name)
{
    return NumberText::parseReal(element.attribute(name).value());
}

} // namespace

// Reads the names that getBaseXML() writes; a name changed in one place must change in the other.
// FTBase throws on a null control before the body runs, so control can be used here unchecked.
FTObject::FTObject(FormattedText* control, pugi::xml_node element, bool newId)
    : FTBase(control), id(newId ? getNewID() : 0)
{
    backgroundColor = readColor(element, "bc", Color(0xFFFFFF));
    useBackgroundColorFlag = readBool(element, "bcd");
    markColor = readColor(element, "mc", Color(0xFFFFFF));
    marked = readBool(element, "m");
    strikeThrough = readBool(element, "st");
    // The fallback must stay black, because getBaseXML() leaves this attribute out for black text.
    textColor = readColor(element, "tc", Color(0x000000));
    underline = readBool(element, "u");

    // Runs in the middle of construction: the link, shadow and opacity fields below are not read
    // yet, and the derived part of the item does not exist, so virtual calls on the object stop at
    // this class. The attribute's text is passed on just as stored, while getXMLTagData() wrote it
    // in Base64.
    control->callXmlDecodeTag(element.attribute("tg").value(), *this);

    HyperLink = TextUtil::fromUtf8(element.attribute("cushl").value());
    hyperLinkColor = readColor(element, "cushlc", Color(0xFFFFFF));
    hyperLinkColorRollover = readColor(element, "cushlcr", Color(0xFFFFFF));
    hyperLinkColorVisited = readColor(element, "cushlcv", Color(0xFFFFFF));
    hyperLinkColorDisabled = readColor(element, "cushlcd", Color(0xFFFFFF));
    // The link's look is part of what every kind writes, so every kind reads
    // it back: without these a saved link would lose its custom colours and
    // its missing underlines on the next load.
    noHyperlinkUlNormal = readBool(element, "cushuln");
    noHyperlinkUlRollover = readBool(element, "cushulr");
    noHyperlinkUlVisited = readBool(element, "cushulv");
    noHyperlinkUlDisabled = readBool(element, "cushuld");
    useCustomHyperLinkColor = readBool(element, "cushlucc");

    hasShadow = readBool(element, "cuhs");
    shadowColor = readColor(element, "cusc", Color(0x000000));
    shadowBlur = readReal(element, "cusb");
    shadowOffset = readReal(element, "cuso");
    shadowOpacity = readReal(element, "cusop");
    shadowAngle = readReal(element, "cusa");

    colorOpacity = readReal(element, "cuto");
}

// Adds the shared attributes to an element the caller has already created. Most are left out when
// their flag is off, which keeps the elements short.
void FTObject::getBaseXML(pugi::xml_document& /*xml*/, pugi::xml_node element) const
{
    // The colour travels with its flag: with the flag off neither is written, and the reader then
    // supplies white.
    if (useBackgroundColorFlag) {
        setColor(element, "bc", backgroundColor);
        setBool(element, "bcd", true);
    }
    if (marked) {
        setBool(element, "m", true);
        setColor(element, "mc", markColor);
    }
    if (strikeThrough)
        setBool(element, "st", true);
    if (textColor.rgb != 0x000000)
        setColor(element, "tc", textColor);
    if (underline)
        setBool(element, "u", true);
    // The link's colours and underline flags are written only with a link address; without one
    // they are not kept.
    if (!HyperLink.empty()) {
        setText(element, "cushl", TextUtil::toUtf8(HyperLink));
        setColor(element, "cushlc", hyperLinkColor);
        setColor(element, "cushlcr", hyperLinkColorRollover);
        setColor(element, "cushlcv", hyperLinkColorVisited);
        setColor(element, "cushlcd", hyperLinkColorDisabled);
        setBool(element, "cushuln", noHyperlinkUlNormal);
        setBool(element, "cushulr", noHyperlinkUlRollover);
        setBool(element, "cushulv", noHyperlinkUlVisited);
        setBool(element, "cushuld", noHyperlinkUlDisabled);
        setBool(element, "cushlucc", useCustomHyperLinkColor);
    }
    // Written without a condition, since readReal() has no fallback that could stand for an
    // omitted opacity.
    setReal(element, "cuto", colorOpacity);
    if (hasShadow) {
        setBool(element, "cuhs", true);
        setColor(element, "cusc", shadowColor);
        setReal(element, "cusb", shadowBlur);
        setReal(element, "cuso", shadowOffset);
        setReal(element, "cusop", shadowOpacity);
        setReal(element, "cusa", shadowAngle);
    }
    // The tag needs the view, so writing an item whose view is gone throws std::logic_error here.
    getXMLTagData(element);
}
