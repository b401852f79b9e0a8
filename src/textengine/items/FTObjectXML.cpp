// The attributes that every paragraph item writes on its element of the
// script file, and their common reader.

#include "platform/text/NumberText.h"
#include "textengine/items/FTObject.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/core/FTXmlAttributes.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace FTUtilities;

using namespace FTXml;

FTObject::FTObject(FormattedText* control, pugi::xml_node element, bool newId)
    : FTBase(control), id(newId ? getNewID() : 0)
{
    backgroundColor = colorOf(element, "bc", Color(0xFFFFFF));
    useBackgroundColorFlag = boolOf(element, "bcd");
    setMarkColor(colorOf(element, "mc", Color(0xFFFFFF)));
    marked = boolOf(element, "m");
    strikeThrough = boolOf(element, "st");
    textColor = colorOf(element, "tc", Color(0x000000));
    underline = boolOf(element, "u");

    control->callXmlDecodeTag(element.attribute("tg").value(), *this);

    // Read whole, then kept apart only when some value is not a default.
    RareAttributes read = rareAttributes();
    read.hyperLink = writableTextOf(element, "cushl");
    read.hyperLinkColor = colorOf(element, "cushlc", Color(0xFFFFFF));
    read.hyperLinkColorRollover = colorOf(element, "cushlcr", Color(0xFFFFFF));
    read.hyperLinkColorVisited = colorOf(element, "cushlcv", Color(0xFFFFFF));
    read.hyperLinkColorDisabled = colorOf(element, "cushlcd", Color(0xFFFFFF));
    // The link's look is part of what every kind writes, so every kind reads
    // it back: without these a saved link would lose its custom colours and
    // its missing underlines on the next load.
    read.noHyperlinkUlNormal = boolOf(element, "cushuln");
    read.noHyperlinkUlRollover = boolOf(element, "cushulr");
    read.noHyperlinkUlVisited = boolOf(element, "cushulv");
    read.noHyperlinkUlDisabled = boolOf(element, "cushuld");
    read.useCustomHyperLinkColor = boolOf(element, "cushlucc");

    read.hasShadow = boolOf(element, "cuhs");
    read.shadowColor = colorOf(element, "cusc", Color(0x000000));
    read.shadowBlur = realOf(element, "cusb");
    read.shadowOffset = realOf(element, "cuso");
    read.shadowOpacity = realOf(element, "cusop");
    read.shadowAngle = realOf(element, "cusa");

    // A percentage: a file's value outside 0..100 would paint past opaque or
    // wrap the alpha around.
    const double opacity = realOf(element, "cuto");
    read.colorOpacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 100.0) : 0.0;
    putRareAttributes(std::move(read));
}

void FTObject::getBaseXML(pugi::xml_document& /*xml*/, pugi::xml_node element) const
{
    if (useBackgroundColorFlag) {
        setColor(element, "bc", backgroundColor);
        setBool(element, "bcd", true);
    }
    const RareAttributes& a = rareAttributes();
    if (marked) {
        setBool(element, "m", true);
        setColor(element, "mc", a.markColor);
    }
    if (strikeThrough)
        setBool(element, "st", true);
    if (textColor.rgb != 0x000000)
        setColor(element, "tc", textColor);
    if (underline)
        setBool(element, "u", true);
    // A link that writes as nothing is no link: its colours would come back
    // without it.
    if (const std::string link = writableText(TextUtil::toUtf8(a.hyperLink)); !link.empty()) {
        setText(element, "cushl", link);
        setColor(element, "cushlc", a.hyperLinkColor);
        setColor(element, "cushlcr", a.hyperLinkColorRollover);
        setColor(element, "cushlcv", a.hyperLinkColorVisited);
        setColor(element, "cushlcd", a.hyperLinkColorDisabled);
        setBool(element, "cushuln", a.noHyperlinkUlNormal);
        setBool(element, "cushulr", a.noHyperlinkUlRollover);
        setBool(element, "cushulv", a.noHyperlinkUlVisited);
        setBool(element, "cushuld", a.noHyperlinkUlDisabled);
        setBool(element, "cushlucc", a.useCustomHyperLinkColor);
    }
    setReal(element, "cuto", a.colorOpacity);
    if (a.hasShadow) {
        setBool(element, "cuhs", true);
        setColor(element, "cusc", a.shadowColor);
        setReal(element, "cusb", a.shadowBlur);
        setReal(element, "cuso", a.shadowOffset);
        setReal(element, "cusop", a.shadowOpacity);
        setReal(element, "cusa", a.shadowAngle);
    }
    getXMLTagData(element);
}
