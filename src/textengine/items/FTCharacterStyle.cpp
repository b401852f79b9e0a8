/*
 * Holds a character style as pairs of a value and a flag that tells whether the style says
 * anything about that attribute, so a style can cover only some of them. A style is filled from a
 * text run, a bare name, an RTF stylesheet entry or an XML element, then changed through setters
 * that keep value and flag in step. It leaves again as XML attributes, which carry the flags
 * along, or as an RTF style handed to the writer. Styles read from RTF or XML bring their own id
 * and push the shared id counter in FTUtilities forward, while named and cloned styles draw a new
 * one from it.
 */
#include "textengine/items/FTCharacterStyle.h"

#include "platform/text/NumberText.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/core/FTXmlAttributes.h"

#include <algorithm>
#include <string>

// XML attributes of a character style, all written every time:
//   "n" name, "sid" id, "bc"/"bcd" background colour and its flag, "b" bold,
//   "f" font name, "s" font size, "i" italic, "mc"/"mo"/"md" mark colour,
//   switch and flag, "sl"/"sld" script level and its flag, "st"
//   strike-through, "tc"/"tcd" text colour and its flag, "u" underline.
// The older form keeps no flags for bold, font name, font size, italic,
// strike-through and underline and reads them as defined. So that a partial
// style stays partial through a save, their flags travel in the extra
// attributes "bd", "fd", "sd", "itd", "std" and "ud"; an element without one
// of them reads that flag as defined, as before.

using namespace FTXml;

namespace {

// The XML constructor reads these names and getXMLDefinedFlags writes them; sharing one constant
// keeps both sides in step.
const char* const kBoldDefined = "bd";
const char* const kFontNameDefined = "fd";
const char* const kFontSizeDefined = "sd";
const char* const kItalicDefined = "itd";
const char* const kStrikeThroughDefined = "std";
const char* const kUnderlineDefined = "ud";

// A flag of the extra attributes: as stored, or defined when the element
// has none (the older form defines these attributes always).
bool extraFlagOf(pugi::xml_node element, const char* name)
{
    // pugixml gives an empty handle for a missing attribute, which tests false. An attribute that
    // is present with an empty value still goes through stringToBoolean.
    const pugi::xml_attribute a = element.attribute(name);
    return a ? FTUtilities::stringToBoolean(a.value()) : true;
}

// A style brought in from a file keeps its id; the id counter moves past it
// so that no later style or item is given the same id.
void keepIdCounterPast(int32_t id)
{
    // The counter only moves forward: at 10, an id of 25 raises it to 25, while an id of 7 leaves
    // it at 10.
    if (id > FTUtilities::nextID)
        FTUtilities::nextID = id;
}

} // namespace

// Takes a snapshot of the run's look. Apart from background and mark, each attribute counts as
// defined, because a run always has a concrete value for it. Neither id nor name is set here.
FTCharacterStyle::FTCharacterStyle(FormattedText* control, const FTStyleRun& run) : FTBase(control)
{
    backgroundColor = run.getBackgroundColor();
    backgroundColorDefined = run.useBackgroundColor();
    bold = run.bold;
    boldDefined = true;
    fontName = run.font();
    fontNameDefined = true;
    fontSize = run.fontSize();
    fontSizeDefined = true;
    italic = run.italic;
    italicDefined = true;
    strikeThrough = run.strikeThrough;
    strikeThroughDefined = true;
    scriptLevel = run.scriptLevel;
    scriptLevelDefined = true;
    textColor = run.textColor;
    textColorDefined = true;
    underline = run.underline;
    underlineDefined = true;
    markColor = run.markColor();
    markOn = run.marked;
    // An unmarked run leaves the mark undefined rather than defined as off, so the style says
    // nothing about marking.
    markColorDefined = run.marked;
}

// Attributes keep their initial values until a setter is called. cloneStyle relies on this
// constructor for the copy's new id.
FTCharacterStyle::FTCharacterStyle(FormattedText* control, const Text& name)
    : FTBase(control), id(FTUtilities::getNewID()), styleName(name)
{
}

// The id is the RTF style number as it stands, which may be 0 or already in use in the document.
// FtcRtfReader::addNamedStyles settles such cases with setId before it adds the style. The mark is
// not taken from the RTF style.
FTCharacterStyle::FTCharacterStyle(FormattedText* control, const RTFCharacterStyle& style) : FTBase(control)
{
    id = style.getStyleNumber();
    styleName = style.getStyleName();
    backgroundColor = style.getBackgroundColor();
    backgroundColorDefined = style.isBackgroundColorDefined();
    bold = style.getBold();
    boldDefined = style.isBoldDefined();
    fontName = style.getFontName();
    fontNameDefined = style.isFontNameDefined();
    fontSize = style.getFontSize();
    fontSizeDefined = style.isFontSizeDefined();
    italic = style.getItalic();
    italicDefined = style.isItalicDefined();
    scriptLevel = style.getScriptLevel();
    scriptLevelDefined = style.isScriptLevelDefined();
    strikeThrough = style.getStrikeThrough();
    // Strike-through is the one attribute taken here without asking the RTF style for a flag, so
    // it always counts as defined.
    strikeThroughDefined = true;
    textColor = style.getTextColor();
    textColorDefined = style.isTextColorDefined();
    underline = style.getUnderline();
    underlineDefined = style.isUnderlineDefined();
    keepIdCounterPast(id);
}

FTCharacterStyle::FTCharacterStyle(FormattedText* control, pugi::xml_node element) : FTBase(control)
{
    const Color white(0xFFFFFF);
    id = NumberText::parseInt(textOf(element, "sid"));
    backgroundColor = FTUtilities::stringToColor(textOf(element, "bc"), white);
    backgroundColorDefined = boolOf(element, "bcd");
    bold = boolOf(element, "b");
    // Bold stored as off without "bd" therefore reads as a style that turns bold off, not as one
    // that leaves bold alone.
    boldDefined = extraFlagOf(element, kBoldDefined);
    fontName = TextUtil::fromUtf8(textOf(element, "f"));
    fontNameDefined = extraFlagOf(element, kFontNameDefined);
    fontSize = NumberText::parseInt(textOf(element, "s"));
    fontSizeDefined = extraFlagOf(element, kFontSizeDefined);
    italic = boolOf(element, "i");
    italicDefined = extraFlagOf(element, kItalicDefined);
    markColor = FTUtilities::stringToColor(textOf(element, "mc"), white);
    markOn = boolOf(element, "mo");
    markColorDefined = boolOf(element, "md");
    strikeThrough = boolOf(element, "st");
    strikeThroughDefined = extraFlagOf(element, kStrikeThroughDefined);
    styleName = TextUtil::fromUtf8(textOf(element, "n"));
    scriptLevel = NumberText::parseInt(textOf(element, "sl"));
    scriptLevelDefined = boolOf(element, "sld");
    textColor = FTUtilities::stringToColor(textOf(element, "tc"), white);
    textColorDefined = boolOf(element, "tcd");
    underline = boolOf(element, "u");
    underlineDefined = extraFlagOf(element, kUnderlineDefined);
    keepIdCounterPast(id);
}

// Gives callers that only know FTBase the same copy as cloneStyle, new id included.
std::shared_ptr<FTBase> FTCharacterStyle::clone() { return cloneStyle(); }

std::shared_ptr<FTCharacterStyle> FTCharacterStyle::cloneStyle()
{
    // The copy shares the name but has an id of its own, so the two can be told apart by id.
    // Fields are copied one by one: an attribute added to the class must be added here too,
    // together with its flag.
    auto copyStyle = std::make_shared<FTCharacterStyle>(getParentControl(), styleName);
    const int32_t freshId = copyStyle->id;
    copyStyle->backgroundColor = backgroundColor;
    copyStyle->backgroundColorDefined = backgroundColorDefined;
    copyStyle->bold = bold;
    copyStyle->boldDefined = boldDefined;
    copyStyle->fontName = fontName;
    copyStyle->fontNameDefined = fontNameDefined;
    copyStyle->fontSize = fontSize;
    copyStyle->fontSizeDefined = fontSizeDefined;
    copyStyle->italic = italic;
    copyStyle->italicDefined = italicDefined;
    copyStyle->markColor = markColor;
    copyStyle->markColorDefined = markColorDefined;
    copyStyle->markOn = markOn;
    copyStyle->scriptLevel = scriptLevel;
    copyStyle->scriptLevelDefined = scriptLevelDefined;
    copyStyle->strikeThrough = strikeThrough;
    copyStyle->strikeThroughDefined = strikeThroughDefined;
    copyStyle->textColor = textColor;
    copyStyle->textColorDefined = textColorDefined;
    copyStyle->underline = underline;
    copyStyle->underlineDefined = underlineDefined;
    copyStyle->id = freshId;
    return copyStyle;
}

// There are three states: undefined (returns false), defined as off, and defined as on. The switch
// is written to 'on' in each of them, so it means something only when the result is true.
bool FTCharacterStyle::isMarkDefined(bool& on) const
{
    on = markOn;
    return markColorDefined;
}

// Withdraws the background: the style no longer speaks about it. This differs from setting white
// through the overload below, which defines white as the background.
void FTCharacterStyle::setBackgroundColor()
{
    backgroundColor = Color(0xFFFFFF);
    backgroundColorDefined = false;
}

void FTCharacterStyle::setBackgroundColor(Color c)
{
    backgroundColor = c;
    backgroundColorDefined = true;
}

void FTCharacterStyle::setBold(bool value)
{
    bold = value;
    boldDefined = true;
}

void FTCharacterStyle::setFontName(const Text& name)
{
    fontName = name;
    fontNameDefined = true;
}

void FTCharacterStyle::setFontSize(int32_t size)
{
    fontSize = size;
    fontSizeDefined = true;
}

void FTCharacterStyle::setItalic(bool value)
{
    italic = value;
    italicDefined = true;
}

// Unlike the background's counterpart, this keeps the mark defined, but as off: the style states
// that there is no mark.
void FTCharacterStyle::setMarkColor()
{
    markColor = Color(0xFFFFFF);
    markOn = false;
    markColorDefined = true;
}

void FTCharacterStyle::setMarkColor(Color c)
{
    markColor = c;
    markOn = true;
    markColorDefined = true;
}

void FTCharacterStyle::setScriptLevel(int32_t level)
{
    scriptLevel = level;
    scriptLevelDefined = true;
}

void FTCharacterStyle::setStrikeThrough(bool value)
{
    strikeThrough = value;
    strikeThroughDefined = true;
}

void FTCharacterStyle::setTextColor(Color c)
{
    textColor = c;
    textColorDefined = true;
}

void FTCharacterStyle::setUnderline(bool value)
{
    underline = value;
    underlineDefined = true;
}

// Plain is itself a definite look: going through the setters defines each of these attributes,
// with white as a real background. Font name, font size and mark stay as they were.
void FTCharacterStyle::setPlain()
{
    setBackgroundColor(Color(0xFFFFFF));
    setBold(false);
    setItalic(false);
    setStrikeThrough(false);
    setUnderline(false);
    setScriptLevel(0);
    setTextColor(Color(0x000000));
}

// Adding in double keeps the largest int32_t from overflowing before the limit applies. 12 becomes
// 13, 1000 stays, and 1500 drops to 1000. The defined flag is left as it is.
void FTCharacterStyle::makeFontBigger()
{
    fontSize = static_cast<int32_t>(std::min(static_cast<double>(fontSize) + 1.0, 1000.0));
}

// The lower limit is 1: 12 becomes 11, while 1 and 0 both give 1.
void FTCharacterStyle::makeFontSmaller()
{
    fontSize = static_cast<int32_t>(std::max(static_cast<double>(fontSize) - 1.0, 1.0));
}

// Both halves are needed for a partial style to survive a save: with the first alone, the six
// attributes that have extra flags would read back as defined.
void FTCharacterStyle::getXML(pugi::xml_node element) const
{
    getXMLAttributes(element);
    getXMLDefinedFlags(element);
}

// Values are written even when undefined, so a value and its flag come back as they were. The
// names must match those the XML constructor reads.
void FTCharacterStyle::getXMLAttributes(pugi::xml_node element) const
{
    setText(element, "n", TextUtil::toUtf8(styleName));
    setText(element, "sid", std::to_string(id));
    setText(element, "bc", FTUtilities::colorToString(backgroundColor));
    setBool(element, "bcd", backgroundColorDefined);
    setBool(element, "b", bold);
    setText(element, "f", TextUtil::toUtf8(fontName));
    setText(element, "s", std::to_string(fontSize));
    setBool(element, "i", italic);
    setText(element, "mc", FTUtilities::colorToString(markColor));
    setBool(element, "mo", markOn);
    setBool(element, "md", markColorDefined);
    setText(element, "sl", std::to_string(scriptLevel));
    setBool(element, "sld", scriptLevelDefined);
    setBool(element, "st", strikeThrough);
    setText(element, "tc", FTUtilities::colorToString(textColor));
    setBool(element, "tcd", textColorDefined);
    setBool(element, "u", underline);
}

void FTCharacterStyle::getXMLDefinedFlags(pugi::xml_node element) const
{
    setBool(element, kBoldDefined, boldDefined);
    setBool(element, kFontNameDefined, fontNameDefined);
    setBool(element, kFontSizeDefined, fontSizeDefined);
    setBool(element, kItalicDefined, italicDefined);
    setBool(element, kStrikeThroughDefined, strikeThroughDefined);
    setBool(element, kUnderlineDefined, underlineDefined);
}

// Works in two ways: given a paragraph style, it fills in that object's character part; given
// none, it builds a character style under this style's name and registers it with the writer.
void FTCharacterStyle::getRTF(RTFWriter& writer, const std::shared_ptr<RTFParagraphStyle>& paragraphStyle) const
{
    // The pointer shares the caller's object, so the setters below change the paragraph style
    // itself.
    std::shared_ptr<RTFCharacterStyle> target = paragraphStyle;
    if (!target)
        target = std::make_shared<RTFCharacterStyle>(styleName);
    target->setBold(bold);
    target->setFontName(fontName);
    target->setFontSize(fontSize);
    target->setItalic(italic);
    target->setStrikeThrough(strikeThrough);
    target->setUnderline(underline);
    // An undefined colour is held back, so that a leftover value, such as the white set when a
    // background is withdrawn, does not reach the RTF as a real colour.
    if (backgroundColorDefined)
        target->setBackgroundColor(backgroundColor);
    if (textColorDefined)
        target->setTextColor(textColor);
    // A paragraph style passed in is only filled here; adding it to the writer is left to the
    // caller.
    if (!paragraphStyle)
        writer.addCharacterStyle(target);
}
