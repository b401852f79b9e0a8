/*
 * Holds a character style's attributes and turns them into RTF control words. The reader's state
 * enters through the snapshot constructor, which uses the setters so that values and defined flags
 * change together. For writing, findColors first enters the style's colours in the writer's table;
 * getAttributes later asks the writer for the font and colour numbers.
 */
#include "rtf/RTFCharacterStyle.h"

#include "rtf/RTFStyleAttributes.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"
#include "rtf/RTFWriterDictionary.h"

RTFCharacterStyle::RTFCharacterStyle(const Text& name)
    : styleName(name)
{
}

RTFCharacterStyle::RTFCharacterStyle(const RTFStyleAttributes& snapshot)
{
    // A colour the state does not use stays undefined, so neither findColors nor getAttributes
    // picks it up.
    if (snapshot.useBackgroundColor)
        setBackgroundColor(snapshot.backgroundColor);
    setBold(snapshot.bold);
    setFontName(snapshot.font.font);
    setFontSize(snapshot.fontSize);
    setItalic(snapshot.italic);
    setScriptLevel(snapshot.scriptLevel);
    setStrikeThrough(snapshot.strikeThrough);
    if (snapshot.useForegroundColor)
        setTextColor(snapshot.textColor);
    setUnderline(snapshot.underline);
}

void RTFCharacterStyle::findColors(RTFWriterDictionary& colors) const
{
    if (backgroundColorDefined)
        colors.set(TextUtil::fromLatin1(RTFUtilities::colorToString(backgroundColor)), {});
    if (textColorDefined)
        colors.set(TextUtil::fromLatin1(RTFUtilities::colorToString(textColor)), {});
}

std::string RTFCharacterStyle::getAttributes(const RTFWriter& writer) const
{
    std::string out;
    if (!getFontName().empty()) {
        // The writer's font string goes in as returned, while the colour numbers below get their
        // control word here.
        out += writer.getFontNumber(getFontName());
        out += ' ';
    }
    if (getFontSize() > 0) {
        out += "\\fs";
        // RTF counts font sizes in half points, so size 12 becomes "\fs24". Widening before the
        // doubling keeps a large size from overflowing 32 bits.
        out += std::to_string(2 * static_cast<int64_t>(getFontSize()));
        out += ' ';
    }
    // A bold value of false writes nothing even when it is defined; the same holds for the other
    // effects.
    if (getBold())
        out += "\\b ";
    if (getItalic())
        out += "\\i ";
    if (getUnderline())
        out += "\\ul ";
    if (getStrikeThrough())
        out += "\\strike ";
    // The colours go by their flags because no colour value can stand for "none".
    if (isTextColorDefined()) {
        out += "\\cf";
        out += writer.getColorNumber(getTextColor());
        out += ' ';
    }
    if (isBackgroundColorDefined()) {
        out += "\\cb";
        out += writer.getColorNumber(getBackgroundColor());
        out += ' ';
    }
    return out;
}

void RTFCharacterStyle::setBackgroundColor(Color value)
{
    backgroundColor = value;
    backgroundColorDefined = true;
}

void RTFCharacterStyle::setBold(bool value)
{
    bold = value;
    boldDefined = true;
}

// An empty name also counts as defined, yet getAttributes writes no font for it.
void RTFCharacterStyle::setFontName(const Text& value)
{
    fontName = value;
    fontNameDefined = true;
}

// Zero and negative sizes are stored and marked defined too, but getAttributes leaves them out.
void RTFCharacterStyle::setFontSize(int32_t value)
{
    fontSize = value;
    fontSizeDefined = true;
}

void RTFCharacterStyle::setItalic(bool value)
{
    italic = value;
    italicDefined = true;
}

void RTFCharacterStyle::setScriptLevel(int32_t value)
{
    scriptLevel = value;
    scriptLevelDefined = true;
}

void RTFCharacterStyle::setStrikeThrough(bool value)
{
    strikeThrough = value;
    strikeThroughDefined = true;
}

void RTFCharacterStyle::setTextColor(Color value)
{
    textColor = value;
    textColorDefined = true;
}

void RTFCharacterStyle::setUnderline(bool value)
{
    underline = value;
    underlineDefined = true;
}
