#pragma once
// Reads one RTF text and reports its content as events: text pieces,
// paragraph breaks, special characters and pictures, in document order. It
// builds no document; a subclass implements the event hooks (whose base
// versions do nothing) and reads the current character and paragraph state
// while an event is raised.
//
// Character and paragraph formatting belong to the group they are set in: the
// state is saved at "{" and restored at "}", up to a bounded depth (deeper
// braces are only counted). Malformed RTF never raises an error; what cannot be
// read is passed over.
//
// "\page" and "\sect" end the paragraph they stand in (when it has content)
// and mark the next paragraph as starting a page, as "\pagebb" does; a
// section whose formatting says "\sbknone" starts no page.
//
// The work is spread over several files: the token loop, groups and text
// (RTFReader.cpp), the control words of the body (RTFReaderControlWords.cpp),
// the font table, colour table and stylesheet (RTFReaderTables.cpp), fields
// (RTFReaderFields.cpp) and pictures (RTFReaderPictures.cpp).

#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"
#include "platform/text/Text.h"
#include "rtf/RTFDocumentAttributes.h"
#include "rtf/RTFFont.h"
#include "rtf/RTFLexer.h"
#include "rtf/RTFParagraphAttributes.h"
#include "rtf/RTFStyleAttributes.h"
#include "rtf/RTFTextDecoder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RTFCharacterStyle;
class RTFParagraphStyle;

class RTFReader {
public:
    // Groups nested deeper than this keep the state of their parent group.
    static constexpr int kMaxSavedGroups = 512;
    // Upper bound on the memory that saved group states may take.
    static constexpr size_t kMaxSavedStateBytes = 64u * 1024u * 1024u;
    // Fields nested deeper than this are passed over whole, instruction and
    // result alike.
    static constexpr int kMaxOpenFields = 32;
    // Text boxes read inside text boxes; deeper ones are passed over.
    static constexpr int kMaxTextBoxDepth = 8;
    // Entries beyond these counts are not kept.
    static constexpr size_t kMaxColors = 65536;
    static constexpr size_t kMaxFonts = 65536;
    static constexpr size_t kMaxStyles = 65536;

    // 'applyStyles' is kept for the subclass; the reading does not consult it.
    explicit RTFReader(bool applyStyles = true);
    virtual ~RTFReader();
    RTFReader(const RTFReader&) = delete;
    RTFReader& operator=(const RTFReader&) = delete;

    // Reads the whole text and raises the events; a reader serves one text.
    void parse(std::string_view rtf);

    // The live state records (not copies), valid during every event.
    RTFStyleAttributes& getCurrentStyle() { return oStyleAttributes; }
    RTFParagraphAttributes& getCurrentParagraphAttributes() { return oParagraphAttributes; }
    const RTFDocumentAttributes& getDocumentAttributes() const { return oDocumentAttributes; }

    // The stylesheet's styles, one per name, in the order first read.
    std::vector<std::shared_ptr<RTFCharacterStyle>> getCharacterStyles() const;
    std::vector<std::shared_ptr<RTFParagraphStyle>> getParagraphStyles() const;

    // The colour of an RTF colour number (its position in the colour table);
    // none for the automatic colour and for numbers outside the table.
    std::optional<Color> LookUpColor(int32_t number) const;
    // A copy of the font-table entry; an empty font without character set
    // for a number the table does not hold.
    RTFFont LookUpFont(int32_t number) const;

    // The colour table by position; an automatic (empty) entry is none.
    std::vector<std::optional<Color>> arColors;

    // The target of a field instruction: for HYPERLINK "url" \l "anchor" it
    // is url#anchor; empty when the instruction is no hyperlink.
    static Text hyperlinkTarget(const Text& instruction);

    // Whether bApplyStyles was set at construction.
    bool appliesStyles() const { return bApplyStyles; }

protected:
    // Events. The base versions do nothing.
    virtual void AddPicture(const Picture& picture) {}
    // Asked before a picture of width x height pixels is decoded: a reader
    // that answers false receives it undecoded through AddPictureGroup.
    virtual bool WantsPicture(int32_t width, int32_t height) { return true; }
    // A picture not decoded: its group as the text writes it ("{\pict",
    // its words and data, "}") and the pixel size it decodes to. 'readable'
    // is false for data that does not decode (damaged, or beyond the limits
    // of a picture read from RTF): a picture whose header tells its size is
    // never dropped for that, only kept undecoded.
    virtual void AddPictureGroup(std::string group, int32_t width, int32_t height, bool readable) {}
    // Raised just before the AddPicture or AddPictureGroup of a picture that
    // decodes: the size of the picture its data holds (larger than the
    // picture given when it was reduced to the size kept), and whether the
    // data broke off or was damaged part way (the rows missing are white).
    virtual void PictureRead(int32_t sourceWidth, int32_t sourceHeight, bool damaged) {}
    // A reader that answers true receives each picture's data as bytes,
    // through AddPictureBytes, in place of any other picture event.
    virtual bool WantsPictureBytes() { return false; }
    // The image bytes of a picture and the size it is shown at: its own size
    // when 'ownSize' (PNG, JPEG; reduced to the size kept when larger, see
    // PictureLimits), else the size its group asks, to which the decoded
    // picture is drawn.
    virtual void AddPictureBytes(std::string bytes, bool ownSize, int32_t width, int32_t height) {}
    virtual void EndOfParsing(const RTFDocumentAttributes& attributes) {}
    // A group inside the document's group is about to close: the current
    // state is still the group's.
    virtual void EndOfGroup() {}
    virtual void EscapedCharacter(const Text& text) {}
    virtual void HyphenationPoint() {}
    virtual void NewParagraph() {}
    virtual void NonbreakingHyphen() {}
    virtual void NonbreakingSpace() {}
    virtual void StartOfParsing() {}
    virtual void TextSegment(const Text& text) {}

private:
    using Token = RTFLexer::Token;
    using Kind = RTFLexer::Kind;

    struct SavedState {
        RTFStyleAttributes style;
        RTFParagraphAttributes paragraph;
        size_t bytes = 0;
    };

    struct OpenField {
        int32_t level = 0;                // group level of the "\field" word
        Text instruction;                 // text of its "\fldinst" group
        int32_t instructionLevel = 0;     // group level of "\fldinst"
        bool inInstruction = false;
        bool setsLink = false;            // its result made a link current
        Text link;                        // that link
        Text linkBefore;                  // the link current before it
    };

    // --- token loop, groups and text (RTFReader.cpp) ---
    void dispatch(const Token& token);
    void openGroup();
    void closeGroup();
    // Reads and drops the rest of the current group, its closing brace included.
    void skipGroup();
    void ParseControlSymbol(const Token& token);
    void ParseText(const Token& token);
    void ParseHexRun(const Token& first);
    Text DecodeTextData(std::string_view bytes);
    int currentCodePage();
    int codePageOf(const RTFFont& font);
    // Where text goes: the document, a field instruction, or nowhere.
    enum class Sink { Document, Instruction, None };
    Sink sink();
    OpenField* instructionTarget();
    void EmitTextSegment(const Text& text);
    void EmitEscapedCharacter(const Text& text);
    // Decoded text from escapes: a CR, an LF or a CR LF pair in it is a
    // paragraph mark, as "\line" is, never a character of the text.
    void EmitDecodedText(const Text& text);
    void emitParagraphBreak();
    // Called before the document receives text or a picture: the paragraph
    // now has content, and a page break waiting for it becomes its own.
    void noteContent();
    // "\page" and "\sect": end a paragraph that has content; the paragraph
    // that follows starts a new page ("\sect" unless the section is "\sbknone").
    void pageBreakWord(bool section);
    // Settles a section break into a page break or none.
    void settleSectionBreak();
    // Passes over the fallback after a "\u"; returns the bytes left over of a
    // text token that the fallback ended in.
    std::string Skip(int32_t count);
    static int32_t scriptValue(int32_t level, std::string_view parameter);
    // A toggle word is off only for the parameter "0".
    static bool toggle(std::string_view parameter) { return parameter != "0"; }
    // "\fs" half-points as whole points, to the nearest integer.
    static int32_t halfPointsToPoints(std::string_view parameter);
    size_t stateBytes() const;

    // --- control words of the body (RTFReaderControlWords.cpp) ---
    // 'starred': the word follows "\*"; an unknown starred destination is skipped.
    void ParseControlWord(const Token& token, bool starred);
    void ParseUnicodeRun(const Token& first);
    void applyDefaultFont();

    // --- tables (RTFReaderTables.cpp) ---
    void ParseFontTable();
    void ParseColorTable();
    void ParseStyleSheet();

    // --- fields (RTFReaderFields.cpp) ---
    void beginField();
    void beginFieldInstruction();
    void beginFieldResult();
    void closeFields();

    // --- pictures (RTFReaderPictures.cpp) ---
    // Whether the group gave the document a picture (or a picture held as read).
    bool ParsePicture();
    // A shape's properties ({\*\shpinst ... {\sp{\sn NAME}{\sv VALUE}} ...}):
    // the picture of a picture frame (the property "pib") is read as a
    // picture group and a text box's text ("\shptxt") as the document's text,
    // where the shape stands; every other property and picture is passed over.
    void ParseShapeInstructions();

    bool bApplyStyles;
    RTFParagraphAttributes oParagraphAttributes;
    RTFStyleAttributes oStyleAttributes;
    RTFDocumentAttributes oDocumentAttributes;
    std::map<int32_t, RTFFont> dictFonts;
    std::vector<std::shared_ptr<RTFParagraphStyle>> dictParagraphStyles;
    std::vector<std::shared_ptr<RTFCharacterStyle>> dictCharacterStyles;

    int32_t iGroupLevel = 0;
    int oEncoding = RTFTextDecoder::kAnsi;   // code page of text in fonts without one
    int32_t mDefaultFont = -1;               // "\deff"
    bool mPendingStar = false;               // "\*" just read

    std::vector<SavedState> mSavedStates;
    int32_t mUnsavedGroups = 0;
    size_t mSavedBytes = 0;
    std::vector<OpenField> mFields;
    // Group level of the shape ("\shp") whose properties gave a picture or
    // the text of a text box, else 0: that shape's result group shows the
    // same again.
    int32_t mShapeShownLevel = 0;
    int32_t mTextBoxDepth = 0;               // text boxes being read, one inside the other
    // Group level of the "\listtext" group being read (the number or
    // bullet a word processor wrote before a list item), else 0.
    int32_t mListTextLevel = 0;
    // The text of that group, held until it closes: a marker of only spaces
    // and tabs (a heading's outline numbering without a number, as
    // LibreOffice writes it) adds nothing. Anything else the group brings
    // lets the held text go first, and so does a marker of more pieces than
    // any list writes.
    struct HeldText {
        Text text;
        RTFStyleAttributes style;
        bool escaped = false;
    };
    static constexpr size_t kMaxHeldListText = 64;
    std::vector<HeldText> mListText;
    bool mListTextShown = false;             // some of the marker went into the document
    void holdListText(const Text& text, bool escaped);
    // Passes the held text on (unless 'dropBlank' and it is only spaces and tabs).
    void releaseListText(bool dropBlank);

    bool mParagraphHasContent = false;       // content since the last paragraph mark
    bool mParagraphPageBreak = false;        // the current paragraph starts a new page
    bool mPageBreakPending = false;          // "\page" read, for the paragraph to come
    bool mSectionBreakPending = false;       // "\sect" read, its kind not settled yet
    bool mSectionBreakNone = false;          // "\sbknone" in force

    std::unique_ptr<RTFLexer> mLexer;
    RTFTextDecoder mDecoder;
};
