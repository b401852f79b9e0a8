#pragma once
// The RTF reader that builds text-engine content: it turns the reader's events
// into style runs, tabs and pictures, splits paragraphs at the paragraph marks,
// gives each paragraph it starts the RTF's paragraph formatting, and at the end
// brings the stylesheet's named styles and, when asked, the page size and page
// margins into the document.
//
// It always works at the document's caret: the RTF's first paragraph merges
// with the text before the caret, its last paragraph with the text after it.
// Items are gathered per RTF paragraph and placed with one insertion at the
// paragraph mark (or at the end of the text).
//
// Two ways of use:
// - a whole-document load (useDocumentAttributes true) takes the page geometry
//   and adds every named style, replacing styles of the same key;
// - an insertion (false) leaves the page geometry alone and adds only the
//   named styles the document does not have yet; runs that name a style the
//   document already has under that name take the document's style id.
//
// The reader catches nothing: an error while reading passes out of parse;
// the document's entry points undo what was done before it.

#include "platform/text/Text.h"
#include "rtf/RTFParagraphAttributes.h"
#include "rtf/RTFReader.h"
#include "rtf/RTFStyleAttributes.h"
#include "textengine/items/FTPicture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class FormattedText;
class FTDocument;
class FTInsertionPoint;
class FTObject;
class FTParagraph;

class FtcRtfReader : public RTFReader {
public:
    // Starts at the paragraph holding the document's caret. 'applyStyles' is
    // the base reader's flag, which reading does not consult.
    FtcRtfReader(const std::shared_ptr<FTDocument>& document, bool useDocumentAttributes, bool applyStyles);
    ~FtcRtfReader() override;

    // Whether the import put any character or paragraph mark into the document.
    bool hasInserted() const { return inserted; }

protected:
    void AddPicture(const Picture& picture) override;
    bool WantsPicture(int32_t width, int32_t height) override;
    void AddPictureGroup(std::string group, int32_t width, int32_t height, bool readable) override;
    void PictureRead(int32_t sourceWidth, int32_t sourceHeight, bool damaged) override;
    void EndOfParsing(const RTFDocumentAttributes& attributes) override;
    void EndOfGroup() override;
    void EscapedCharacter(const Text& text) override;
    void NewParagraph() override;
    void NonbreakingHyphen() override;
    void NonbreakingSpace() override;
    void TextSegment(const Text& text) override;

private:
    FormattedText& control() const;
    FTInsertionPoint& caret() const;
    // A run of the text in the current character formatting, cut at its tabs.
    void addString(const Text& text);
    // Places the gathered items at the caret, formats the paragraph and,
    // unless this is the last placement, splits it at the caret.
    void createNewParagraph(bool last);
    // The paragraph formatting of 'record' onto the current paragraph.
    void updateParagraphAttributes(const RTFParagraphAttributes& record, const RTFStyleAttributes& style);
    // An empty paragraph takes the character formatting of 'style'.
    void updateStyleAttributes(const RTFStyleAttributes& style);
    // Notes the formatting in force at the latest content, for a last
    // paragraph that ends without a paragraph mark (after its group closed).
    void noteContentState();
    // The id under which the document knows the RTF character style number.
    int32_t characterStyleId(int32_t number);
    void addNamedStyles();

    std::shared_ptr<FTParagraph> currentParagraph;
    std::shared_ptr<FTDocument> doc;
    bool firstParagraph = true;
    std::vector<std::shared_ptr<FTObject>> items;
    // How the next picture given was read (PictureRead).
    FTPicture::ReadNote pictureNote;
    // What this read may spend on pictures.
    FTPicture::LoadBudget pictureBudget;
    bool useDocumentAttributes;
    bool inserted = false;
    // The formatting in force at the latest text or picture since the last
    // paragraph mark.
    std::optional<RTFParagraphAttributes> contentParagraphState;
    std::optional<RTFStyleAttributes> contentStyleState;
    // The paragraphs of a whole load, whose indents are checked against the
    // text width of the page the RTF gives, at the end.
    std::vector<std::shared_ptr<FTParagraph>> unverified;
    // RTF character style number -> document style id (insertion only).
    std::map<int32_t, int32_t> characterStyleIds;
};
