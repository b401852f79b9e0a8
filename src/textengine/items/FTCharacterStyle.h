#pragma once
// A set of character attributes under a name. Every attribute has a
// "defined" flag: whoever applies the style changes only the attributes it
// defines. The mark's switch and its colour share one flag, so a style can
// define the absence of a mark.
//
// The class serves the document's named character styles (keyed by id), full
// descriptions of a run's look (the view's typing style, a run's saved own
// format) and partial default styles that define only what their builder set.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "textengine/core/FTBase.h"

#include <cstdint>
#include <memory>
#include <pugixml.hpp>

class RTFCharacterStyle;
class RTFParagraphStyle;
class RTFWriter;
class FTStyleRun;

class FTCharacterStyle : public FTBase {
public:
    // A full description of the run's look: every attribute defined with the
    // run's value, the mark only when the run is marked; no name, id 0.
    FTCharacterStyle(FormattedText* control, const FTStyleRun& run);
    // A style of that name with a fresh id; nothing is defined.
    FTCharacterStyle(FormattedText* control, const Text& name);
    // A style from an RTF style: its number becomes the id, its name the name;
    // strike-through is always defined, the mark never.
    FTCharacterStyle(FormattedText* control, const RTFCharacterStyle& style);
    // Reads the attributes that getXML writes.
    FTCharacterStyle(FormattedText* control, pugi::xml_node element);

    // A new style of the same view and name with a fresh id and every value
    // and flag of this one; the tag is not carried over.
    std::shared_ptr<FTBase> clone() override;
    std::shared_ptr<FTCharacterStyle> cloneStyle();

    // Queries: stored values, defined or not
    Color getBackgroundColor() const { return backgroundColor; }
    bool getBold() const { return bold; }
    const Text& getFontName() const { return fontName; }
    int32_t getFontSize() const { return fontSize; }
    int32_t getId() const { return id; }
    bool getItalic() const { return italic; }
    Color getMarkColor() const { return markColor; }
    int32_t getScriptLevel() const { return scriptLevel; }
    bool getStrikeThrough() const { return strikeThrough; }
    const Text& getStyleName() const { return styleName; }
    Color getTextColor() const { return textColor; }
    bool getUnderline() const { return underline; }

    bool isBackgroundColorDefined() const { return backgroundColorDefined; }
    bool isBoldDefined() const { return boldDefined; }
    bool isFontNameDefined() const { return fontNameDefined; }
    bool isFontSizeDefined() const { return fontSizeDefined; }
    bool isItalicDefined() const { return italicDefined; }
    // Whether the style defines its mark; hands back the mark's switch either way.
    bool isMarkDefined(bool& markOn) const;
    bool isScriptLevelDefined() const { return scriptLevelDefined; }
    bool isStrikeThroughDefined() const { return strikeThroughDefined; }
    bool isTextColorDefined() const { return textColorDefined; }
    bool isUnderlineDefined() const { return underlineDefined; }

    // Setters: each stores and marks defined (setId only stores)
    // White and no longer defined: the style leaves the background alone.
    void setBackgroundColor();
    void setBackgroundColor(Color c);
    void setBold(bool value);
    void setFontName(const Text& name);
    void setFontSize(int32_t size);
    void setId(int32_t value) { id = value; }
    void setItalic(bool value);
    // Defines the mark as off (colour white).
    void setMarkColor();
    // Defines the mark as on in that colour.
    void setMarkColor(Color c);
    void setScriptLevel(int32_t level);
    void setStrikeThrough(bool value);
    void setTextColor(Color c);
    void setUnderline(bool value);
    // Defines plain text: white background, no bold, italic, strike-through or
    // underline, normal script level, black text. Font, size and mark stay.
    void setPlain();
    // One point larger, at most 1000; one point smaller, at least 1.
    void makeFontBigger();
    void makeFontSmaller();

    // Serialisation
    // Writes the style's attributes onto an element the caller created.
    virtual void getXML(pugi::xml_node element) const;
    // Fills the given RTF paragraph style's character part or, with none, a
    // new RTF character style of this name that is then added to the writer.
    virtual void getRTF(RTFWriter& writer, const std::shared_ptr<RTFParagraphStyle>& paragraphStyle) const;

protected:
    // The two halves of getXML: the seventeen attributes of the file format,
    // and the extra defined flags that follow every attribute of the format
    // (a paragraph style writes its own attributes between the two).
    void getXMLAttributes(pugi::xml_node element) const;
    void getXMLDefinedFlags(pugi::xml_node element) const;

private:
    Color backgroundColor{0};
    bool backgroundColorDefined = false;
    bool bold = false;
    bool boldDefined = false;
    Text fontName;
    bool fontNameDefined = false;
    int32_t fontSize = 0;
    bool fontSizeDefined = false;
    int32_t id = 0;
    bool italic = false;
    bool italicDefined = false;
    Color markColor{0};
    bool markColorDefined = false;
    bool markOn = false;
    int32_t scriptLevel = 0;
    bool scriptLevelDefined = false;
    bool strikeThrough = false;
    bool strikeThroughDefined = false;
    Text styleName;
    Color textColor{0};
    bool textColorDefined = false;
    bool underline = false;
    bool underlineDefined = false;
};
