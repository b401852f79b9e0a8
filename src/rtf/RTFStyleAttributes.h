#pragma once
// The character formatting in force while an RTF text is read. The text
// engine's items copy their attributes straight from these fields.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "rtf/RTFFont.h"

#include <cstdint>

class RTFStyleAttributes {
public:
    RTFStyleAttributes() = default;
    // A copy of 'other' made through setStyle (the script level stays 0).
    explicit RTFStyleAttributes(const RTFStyleAttributes* other);

    Color backgroundColor = Colors::Black; // "\cb"; applies only with useBackgroundColor
    bool bold = false;
    int32_t characterStyle = 0;            // "\cs"
    RTFFont font;                          // owned; never shared with the font table
    int32_t fontSize = 0;                  // whole points; 0 = none given
    Text hyperlink;                        // target of the hyperlink field being read
    bool italic = false;
    int32_t scriptLevel = 0;               // 1 superscript, 0 normal, -1 subscript
    bool strikeThrough = false;
    Color textColor = Colors::Black;       // "\cf"; applies only with useForegroundColor
    bool underline = false;
    int32_t unicodeSkipCount = 1;          // fallback units after each "\u" ("\uc")
    bool useBackgroundColor = false;
    bool useForegroundColor = false;
    bool hidden = false;                   // "\v": the text is not part of the document
    bool deleted = false;                  // "\deleted": a tracked deletion
    // Associated character properties. "\dbch" says the text that follows is
    // double-byte (Asian) text, "\loch" and "\hich" that it is not; "\rtlch"
    // and "\ltrch" give the direction the associated words apply to. "\ab"
    // and "\ai" given left to right are the bold and italic of the Asian
    // text: -1 none given, else 0 or 1; "\afs" so given is the Asian text's
    // size (whole points, -1 none given). Those given right to left belong to
    // right-to-left scripts, which are not read.
    bool doubleByte = false;
    bool rightToLeft = false;
    int32_t associatedBold = -1;
    int32_t associatedItalic = -1;
    int32_t associatedFontSize = -1;

    // Back to plain text ("\plain"): every attribute above except the skip
    // count; the background becomes white, the font is emptied in place.
    void reset();
    // Copies every attribute of 'other' except the script level.
    void setStyle(const RTFStyleAttributes& other);
    // The bold, italic and size the text delivered now shows: the associated
    // ones for double-byte text where given, else the plain ones.
    bool shownBold() const { return doubleByte && associatedBold >= 0 ? associatedBold != 0 : bold; }
    bool shownItalic() const { return doubleByte && associatedItalic >= 0 ? associatedItalic != 0 : italic; }
    int32_t shownFontSize() const { return doubleByte && associatedFontSize > 0 ? associatedFontSize : fontSize; }
};
