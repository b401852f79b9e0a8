#pragma once
// A named character style as RTF carries it, shared by the reader (its
// stylesheet) and the writer (its stylesheet and style references). Every
// attribute travels with a defined flag that says whether the style sets it:
// a setter stores the value and marks it defined, whatever the value, and
// nothing clears a flag again.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <string>

class RTFStyleAttributes;
class RTFWriter;
class RTFWriterDictionary;

class RTFCharacterStyle {
public:
    // A style of that name, with nothing defined and number 0.
    explicit RTFCharacterStyle(const Text& name);
    // A nameless style made from the reader's current character state: bold,
    // font name, size, italic, script level, strike-through and underline are
    // defined whatever their values; each colour only when the state uses it.
    explicit RTFCharacterStyle(const RTFStyleAttributes& snapshot);
    virtual ~RTFCharacterStyle() = default;

    // Enters the colours the style defines (background first, then text) into
    // the writer's colour table, keyed by RTFUtilities::colorToString.
    void findColors(RTFWriterDictionary& colors) const;

    // The control words of the style's attributes, each followed by a blank:
    // font, size, bold, italic, underline, strike-through, text colour and
    // background colour. Effects, font and size are written by value (never
    // a word that switches something off), the colours by their flags. The
    // writer must already have numbered the style's font and colours.
    virtual std::string getAttributes(const RTFWriter& writer) const;

    Color getBackgroundColor() const { return backgroundColor; }
    bool getBold() const { return bold; }
    const Text& getFontName() const { return fontName; }
    int32_t getFontSize() const { return fontSize; }
    bool getItalic() const { return italic; }
    int32_t getScriptLevel() const { return scriptLevel; }
    bool getStrikeThrough() const { return strikeThrough; }
    const Text& getStyleName() const { return styleName; }
    int32_t getStyleNumber() const { return styleNumber; }
    Color getTextColor() const { return textColor; }
    bool getUnderline() const { return underline; }

    bool isBackgroundColorDefined() const { return backgroundColorDefined; }
    bool isBoldDefined() const { return boldDefined; }
    bool isFontNameDefined() const { return fontNameDefined; }
    bool isFontSizeDefined() const { return fontSizeDefined; }
    bool isItalicDefined() const { return italicDefined; }
    bool isScriptLevelDefined() const { return scriptLevelDefined; }
    bool isStrikeThroughDefined() const { return strikeThroughDefined; }
    bool isTextColorDefined() const { return textColorDefined; }
    bool isUnderlineDefined() const { return underlineDefined; }

    void setBackgroundColor(Color value);
    void setBold(bool value);
    void setFontName(const Text& value);
    void setFontSize(int32_t value);
    void setItalic(bool value);
    void setScriptLevel(int32_t value);
    void setStrikeThrough(bool value);
    void SetStyleName(const Text& value) { styleName = value; }
    void setStyleNumber(int32_t value) { styleNumber = value; }
    void setTextColor(Color value);
    void setUnderline(bool value);

private:
    RTFCharacterStyle() = default;

    Color backgroundColor;
    bool backgroundColorDefined = false;
    bool bold = false;
    bool boldDefined = false;
    Text fontName;
    bool fontNameDefined = false;
    int32_t fontSize = 0;
    bool fontSizeDefined = false;
    bool italic = false;
    bool italicDefined = false;
    int32_t scriptLevel = 0;
    bool scriptLevelDefined = false;
    bool strikeThrough = false;
    bool strikeThroughDefined = false;
    Text styleName;
    int32_t styleNumber = 0;
    Color textColor;
    bool textColorDefined = false;
    bool underline = false;
    bool underlineDefined = false;
};
