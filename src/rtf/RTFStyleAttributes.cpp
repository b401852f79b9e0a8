/*
 * Sets, clears and copies the character formatting that applies at one point of the text. Both
 * methods go through the fields by hand, so a new field has to be added to each of them, or it
 * will outlast "\plain" or get lost in a copy.
 */
#include "rtf/RTFStyleAttributes.h"

RTFStyleAttributes::RTFStyleAttributes(const RTFStyleAttributes* other)
{
    // A null 'other' leaves the defaults from the class definition in place.
    if (other)
        setStyle(*other);
}

void RTFStyleAttributes::reset()
{
    backgroundColor = Colors::White;
    bold = false;
    characterStyle = 0;
    font.reset();
    fontSize = 0;
    hyperlink.clear();
    italic = false;
    // "\plain" ends super- and subscript like every other character attribute.
    scriptLevel = 0;
    strikeThrough = false;
    textColor = Colors::Black;
    underline = false;
    useBackgroundColor = false;
    useForegroundColor = false;
    hidden = false;
    deleted = false;
    doubleByte = false;
    rightToLeft = false;
    // With -1 in these three, the shown values fall back to the plain bold, italic and size.
    associatedBold = -1;
    associatedItalic = -1;
    associatedFontSize = -1;
}

void RTFStyleAttributes::setStyle(const RTFStyleAttributes& other)
{
    backgroundColor = other.backgroundColor;
    bold = other.bold;
    characterStyle = other.characterStyle;
    // Cloned so that the two attribute sets do not share one font.
    font = other.font.clone();
    fontSize = other.fontSize;
    italic = other.italic;
    strikeThrough = other.strikeThrough;
    textColor = other.textColor;
    underline = other.underline;
    useBackgroundColor = other.useBackgroundColor;
    useForegroundColor = other.useForegroundColor;
    unicodeSkipCount = other.unicodeSkipCount;
    hyperlink = other.hyperlink;
    hidden = other.hidden;
    deleted = other.deleted;
    doubleByte = other.doubleByte;
    rightToLeft = other.rightToLeft;
    associatedBold = other.associatedBold;
    associatedItalic = other.associatedItalic;
    associatedFontSize = other.associatedFontSize;
}
