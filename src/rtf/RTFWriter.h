#pragma once
// Turns pushed content into one RTF text. The text engine's export adds the
// named styles and the page geometry, opens a paragraph per paragraph and a
// group per item, and sets attributes and text on whichever is open; getRTF
// then numbers fonts, colours and styles and assembles the document. The
// writer knows nothing of the engine.
//
// Calling order: styles, then setPageSize and setDocumentMargins, then for
// each paragraph newParagraph, its paragraph attributes, and per item
// startGroup, the item's attributes and setText or setPicture, endGroup;
// finally getRTF. Content given before the first newParagraph lands in a
// default context that is never written as a paragraph; its font becomes
// font 0 of the font table.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "rtf/RTFAlignment.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFContext.h"
#include "rtf/RTFDocumentAttributes.h"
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

    // --- style registry -------------------------------------------------
    // Styles are the caller's, held by reference; the writer numbers them
    // (paragraph styles from 0, character styles after them) as it assembles.
    virtual void addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style);
    virtual void addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style);
    // "\csN " and the style's attribute words, for the first character style
    // of that name (letter case ignored); empty text when there is none.
    virtual std::string getCharacterStyle(const Text& name) const;
    // The same over the paragraph styles, with "\sN ".
    virtual std::string getParagraphStyle(const Text& name) const;

    // The first character or paragraph style of that name (letter case
    // ignored); null when there is none.
    const RTFCharacterStyle* findCharacterStyle(const Text& name) const;
    const RTFParagraphStyle* findParagraphStyle(const Text& name) const;

    // --- numbering look-ups (valid while getRTF assembles) ---------------
    // The font's control word ("\f2"); throws std::out_of_range for a font
    // that was not collected.
    virtual std::string getFontNumber(const Text& fontName) const;
    // The colour's number in the colour table ("3"); throws std::out_of_range
    // for a colour that was not collected.
    virtual std::string getColorNumber(Color color) const;
    // The number of the link colour (pure blue); "-1" before the colour table
    // is written.
    virtual std::string GetHyperLinkColorNumber() const;

    // --- structure ------------------------------------------------------
    // A new paragraph context becomes the target; an open group is closed.
    virtual void newParagraph();
    // A new group in the current paragraph; groups do not nest.
    virtual void startGroup();
    virtual void endGroup();
    // The open group, else the current paragraph context.
    virtual RTFContext& getContext();

    // --- content, stored on getContext() ---------------------------------
    virtual void addTabStop(double position);                // inches
    virtual void setAfterSpace(double inches);
    virtual void setAlignment(RTFUtilities::RTFAlignment alignment);
    virtual void setBackgroundColor(Color color);
    virtual void setBeforeSpace(double inches);
    virtual void setBold();
    virtual void setCharacterStyle(const Text& name);
    // The context's effects (bold, italic, underline, strike-through, text
    // colour) are all set: what its named character style switches on and
    // the context lacks is switched off again after the style reference.
    virtual void setEffectsComplete();
    virtual void setFirstIndent(double inches);
    virtual void setFont(const Text& name);
    virtual void setFontSize(int32_t points);
    virtual void setForegroundColor(Color color);
    virtual void setHyperLink(const Text& target);
    virtual void setItalic();
    virtual void setLeftMargin(double inches);
    virtual void setLineSpacing(double multiple);
    virtual void setPageBreak();
    virtual void setParagraphBackgroundColor(Color color);
    virtual void setParagraphStyle(const Text& name);
    // A complete RTF picture group (RTFUtilities::convertPNG), written as is.
    virtual void setPicture(const std::string& pictureGroup);
    virtual void setRightMargin(double inches);
    virtual void setStrikeThrough();
    virtual void setSubscript(int32_t points);
    virtual void setSuperscript(int32_t points);
    // Replaces the target's text with the RTF-escaped form of the argument.
    virtual void setText(const Text& text);
    virtual void setUnderline();

    // --- document -------------------------------------------------------
    virtual void setPageSize(double width, double height);                          // inches
    virtual void setDocumentMargins(double left, double right, double top, double bottom); // inches

    // The whole document as one RTF text.
    virtual std::string getRTF();

private:
    void findFontNames();
    void findColors();
    void writeProlog();
    void writeFontTable();
    void writeColorTable();
    void writeStylesheet();
    void writeParagraphStyle(RTFParagraphStyle& style, int32_t number);
    void writeCharacterStyle(RTFCharacterStyle& style, int32_t number);
    void writePreliminaries();
    void writeContent();

    std::vector<std::shared_ptr<RTFCharacterStyle>> characterStyles;
    RTFWriterDictionary colorList;
    std::vector<std::unique_ptr<RTFContext>> contextList;
    RTFContext* currentContext = nullptr;
    std::unique_ptr<RTFContext> defaultContext;
    RTFDocumentAttributes docAttributes;
    RTFWriterDictionary fontList;
    int32_t iHyperlinkColor = -1;
    std::vector<std::shared_ptr<RTFParagraphStyle>> paragraphStyles;
    std::vector<std::string> rtfData;
    RTFContext* subcontext = nullptr;
};
