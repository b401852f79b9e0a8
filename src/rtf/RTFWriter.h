#pragma once
// Turns pushed content into one RTF text. The text engine's export adds the
// named styles and the page geometry, opens a paragraph per paragraph and a
// group per item, and sets attributes and text on whichever is open; getRTF
// then numbers fonts, colours and styles and assembles the document. The
// writer knows nothing of the engine.

#include "platform/Color.h"
#include "platform/Text.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFWriterDictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RTFWriter {
public:
    RTFWriter();
    virtual ~RTFWriter();
    RTFWriter(const RTFWriter&) = delete;
    RTFWriter& operator=(const RTFWriter&) = delete;

    // Style registry. Styles are the caller's, held by reference; the writer
    // numbers them (paragraph styles first) while it assembles.
    virtual void addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style);
    virtual void addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style);
    // "\csN " and the style's attribute words, for the first character style
    // of that name (letter case ignored); empty text when there is none.
    virtual std::string getCharacterStyle(const Text& name) const;
    // The same over the paragraph styles, with "\sN ".
    virtual std::string getParagraphStyle(const Text& name) const;

    // Numbering look-ups, valid while getRTF assembles.
    // The font's control word ("\f2"); throws std::out_of_range for a font
    // that was not collected.
    virtual std::string getFontNumber(const Text& fontName) const;
    // The colour's number in the colour table ("3"); throws std::out_of_range
    // for a colour that was not collected.
    virtual std::string getColorNumber(Color color) const;
    // The number of the link colour (pure blue); "-1" before the colour table
    // is written.
    virtual std::string GetHyperLinkColorNumber() const;

private:
    std::vector<std::shared_ptr<RTFCharacterStyle>> characterStyles;
    std::vector<std::shared_ptr<RTFParagraphStyle>> paragraphStyles;
    RTFWriterDictionary colorList;
    RTFWriterDictionary fontList;
    int32_t iHyperlinkColor = -1;
};
