// The attributes that every paragraph item writes on its element of the
// script file, and their common reader.

#include "platform/NumberText.h"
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
    markColor = colorOf(element, "mc", Color(0xFFFFFF));
    marked = boolOf(element, "m");
    strikeThrough = boolOf(element, "st");
    textColor = colorOf(element, "tc", Color(0x000000));
    underline = boolOf(element, "u");

    control->callXmlDecodeTag(element.attribute("tg").value(), *this);

    HyperLink = writableTextOf(element, "cushl");
    hyperLinkColor = colorOf(element, "cushlc", Color(0xFFFFFF));
    hyperLinkColorRollover = colorOf(element, "cushlcr", Color(0xFFFFFF));
    hyperLinkColorVisited = colorOf(element, "cushlcv", Color(0xFFFFFF));
    hyperLinkColorDisabled = colorOf(element, "cushlcd", Color(0xFFFFFF));
    // The link's look is part of what every kind writes, so every kind reads
    // it back: without these a saved link would lose its custom colours and
    // its missing underlines on the next load.
    noHyperlinkUlNormal = boolOf(element, "cushuln");
    noHyperlinkUlRollover = boolOf(element, "cushulr");
    noHyperlinkUlVisited = boolOf(element, "cushulv");
    noHyperlinkUlDisabled = boolOf(element, "cushuld");
    useCustomHyperLinkColor = boolOf(element, "cushlucc");

    hasShadow = boolOf(element, "cuhs");
    shadowColor = colorOf(element, "cusc", Color(0x000000));
    shadowBlur = realOf(element, "cusb");
    shadowOffset = realOf(element, "cuso");
    shadowOpacity = realOf(element, "cusop");
    shadowAngle = realOf(element, "cusa");

    // A percentage: a file's value outside 0..100 would paint past opaque or
    // wrap the alpha around.
    const double opacity = realOf(element, "cuto");
    colorOpacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 100.0) : 0.0;
}

void FTObject::getBaseXML(pugi::xml_document& /*xml*/, pugi::xml_node element) const
{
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
    // A link that writes as nothing is no link: its colours would come back
    // without it.
    if (const std::string link = writableText(TextUtil::toUtf8(HyperLink)); !link.empty()) {
        setText(element, "cushl", link);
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
    setReal(element, "cuto", colorOpacity);
    if (hasShadow) {
        setBool(element, "cuhs", true);
        setColor(element, "cusc", shadowColor);
        setReal(element, "cusb", shadowBlur);
        setReal(element, "cuso", shadowOffset);
        setReal(element, "cusop", shadowOpacity);
        setReal(element, "cusa", shadowAngle);
    }
    getXMLTagData(element);
}
