#pragma once
// A style run: the paragraph item that holds text, a run of characters that
// all share one character format (font, size, bold, italic, script level and
// the common item attributes). Characters are numbered from 1 inside the run;
// positions count code points.
//
// The class is implemented in six files: FTStyleRun.cpp (construction and
// text editing), FTStyleRunFormat.cpp (formatting and comparison),
// FTStyleRunShaping.cpp (its characters shaped once, FTRunShaping),
// FTStyleRunFit.cpp (widths and line ends from that shaping),
// FTStyleRunPaint.cpp (ascent, height and painting) and FTStyleRunXML.cpp
// (its element of the script file and its RTF group).

#include "textengine/items/FTObject.h"
#include "textengine/items/FTRunText.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextScripts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <span>
#include <vector>

class FTCharacterStyle;
class FTRunShaping;
class FTParagraphStyle;

class FTStyleRun : public FTObject {
public:
    FTStyleRun* styleRun() override { return this; }
    const FTStyleRun* styleRun() const override { return this; }
    Kind itemKind() const override { return Kind::Run; }
    // An empty run. Every builder passes newId true; only clone passes false.
    FTStyleRun(FormattedText* control, bool newId);
    // A run holding the text; a length of 0 or more is trusted, a negative
    // one means "count the characters".
    FTStyleRun(FormattedText* control, const Text& text, bool newId, int32_t length);
    // Reads the run's element "FTStyleRun" of the script file.
    FTStyleRun(FormattedText* control, pugi::xml_node element, bool newId);
    ~FTStyleRun() override;

    // Script file and RTF
    // Appends the run's element to its paragraph's element.
    void getXML(pugi::xml_document& xml, pugi::xml_node parent) override;
    // Writes the run as one group of the writer's current paragraph.
    void getRTF(RTFWriter& writer) override;

    // A new run with this run's id, attributes, format and text, and its
    // measured height and ascent; not saved, with an empty width cache.
    std::shared_ptr<FTBase> clone() override;
    std::shared_ptr<FTStyleRun> cloneRun();
    // The copy that clone, then deleteRight(keepFirst), then deleteLeft(from)
    // give, made without copying the characters that are cut away, so the
    // copy's text holds only its own characters.
    std::shared_ptr<FTStyleRun> clonePart(int32_t from, int32_t keepFirst);
    // A line's piece of the run: clonePart without the format saved to
    // return to from a named style (only the paragraph's run goes back to
    // it, and a copy in every piece would cost a style object per line).
    std::shared_ptr<FTStyleRun> linePiece(int32_t from, int32_t keepFirst);
    // Makes 'piece' what linePiece(from, keepFirst) gives, in place: a run
    // reused for one piece after another does without a copy per piece.
    void linePieceInto(FTStyleRun& piece, int32_t from, int32_t keepFirst) const;
    // Where that piece's characters lie in the run's text, how many it
    // holds, and whether it is cut (its measures are then dropped).
    struct LinePart {
        int32_t first = 0;
        int32_t length = 0;
        bool cut = false;
    };
    LinePart linePart(int32_t from, int32_t keepFirst) const;
    // A run with this run's format and no text, which laid-out lines share
    // to make their pieces from (see pieceWithText).
    std::shared_ptr<FTStyleRun> formatCarrier();
    // A line's piece of this run's format: the characters given, the item id
    // given, the measured ascent and height kept.
    std::shared_ptr<FTStyleRun> pieceWithText(const FTRunText& characters, int32_t pieceLength, int32_t itemId);
    // The characters of the run from the 0-based place on, count of them,
    // in the run's own storage.
    FTRunText textSlice(int32_t place, int32_t count) const;
    const FTRunText& runText() const { return text; }

    // Font and size
    // An unset font reads (and is from then on) "Arial".
    Text font() const;
    // Trims the name; an empty name, "System" or "SmallSystem" become
    // "Arial". Does not reset the caches.
    void setFont(const Text& name);
    // The font's name as the measuring and drawing of text take it.
    const QString& fontFamily() const;
    // A font's name in both forms; one stored copy per font in use.
    struct FontName {
        Text name;
        QString family;
    };
    // An unset size reads (and is from then on) the view's default size.
    int32_t fontSize() const;
    // A size of 0 or less becomes the view's default size; resets the caches.
    void setFontSize(int32_t size);
    int32_t getFontSize() const { return fontSize(); }
    // The size from before superscript or subscript reduced it.
    double getOriginalFontSize() const { return originalFontSize; }
    void setOriginalFontSize(double size) { originalFontSize = size; }

    // Reading the text
    Text getText(bool flag) const override { return text.str(); }
    // The characters themselves, valid until the run's text changes.
    // Characters start to end, both included; parts outside the run are left out.
    Text getText(int32_t start, int32_t end) const override;
    // The i-th character, or the empty text beyond the run.
    Text getCharacter(int32_t i) const override;
    int32_t getLength() const override { return length; }

    // Changing the text
    void setText(const Text& newText, int32_t newLength);
    void appendText(const Text& s);
    // Appends the characters of the style runs items[first..end) in order,
    // as appendText of each would, copying every character once.
    void appendTextsOf(std::span<const std::shared_ptr<FTObject>> items, size_t first, size_t end);
    // Inserts at a paragraph offset (0 = before the paragraph's first
    // character). Leaves the caches to the paragraph, which marks itself dirty.
    void insertText(int32_t offset, const Text& s) override;
    // Keeps the characters from the n-th on.
    void deleteLeft(int32_t n) override;
    // Keeps the first n characters.
    void deleteRight(int32_t n) override;
    // Removes characters a to b, both included.
    void deleteMid(int32_t a, int32_t b) override;
    // Removes the character at paragraph position p.
    void deleteText(int32_t p) override;
    // A run holds no line ending: each one (CR LF, CR or LF) becomes a
    // space, so that the words on either side stay apart.
    void lineEndingsToSpaces();
    void changeToLowerCase();
    void changeToUpperCase();
    // 'preceding' is the text before the run, context for where words start.
    void changeToTitleCase(const Text& preceding);

    // The run cut at its tab characters into runs and tab items; the run
    // itself is not changed.
    std::vector<std::shared_ptr<FTObject>> splitOnTabs();

    // Flags and queries
    bool isEmpty(bool strict) const override;
    bool isHyperlink() const { return !hyperLink().empty(); }
    bool isMonolithic() const override { return false; }
    void setSaveState(bool flag) { saveRun = flag; }
    bool isSaved() const { return saveRun; }
    int32_t getCharacterStyle() const { return extras ? extras->characterStyle : 0; }

    void dump(std::vector<std::string>& lines) const override;

    // Formatting
    void changeStyle(int32_t code, bool on) override;
    void changeFont(const Text& name);
    void changeSize(int32_t size);
    void makeFontBigger();
    void makeFontSmaller();
    void changeMisspelledWord(bool flag) { misspelled = flag; }
    // Copies this run's format onto the target run, then resets the target.
    void copyStyleData(FTStyleRun& target) const;
    // Defines bold, font, size, italic, text colour, underline, strike-through
    // and script level of the style from this run.
    void copyStyleData(FTCharacterStyle& style) const;
    // Takes the RTF reader's attributes: face, size, script level (reducing
    // the size), named style, link, lines and colours; then resets.
    void copyStyleData(const RTFStyleAttributes& attributes) override;

    // Named character styles
    // Applies the document's style with that id, keeping the run's own format
    // to return to; id 0 returns to it.
    void changeCharacterStyle(int32_t id);
    // Keeps the run's present format as an unnamed style.
    void saveDefaultCharacterStyle();
    // Takes every attribute the style defines; the text turns black when the
    // style defines no text colour. A null style changes nothing.
    void updateWithStyle(const FTCharacterStyle* style) override;
    void updateWithStyle(const FTParagraphStyle* style);
    // Whether the run already shows every attribute the style defines.
    bool isSameCharacterStyle(const FTCharacterStyle& style) const;

    // Comparison
    // Whether two neighbouring runs may be merged into one: the same format
    // and the same spelling mark.
    bool isSameStyle(const FTStyleRun& other) const;
    // Whether two runs carry the same format, their spelling marks aside:
    // the mark is the spell checker's note on the text, no part of its
    // format, and neither the script file nor RTF holds it.
    bool isSameFormat(const FTStyleRun& other) const;
    // A run of the same format whose text is equal, letter case ignored.
    bool isSame(const FTObject& other) const override;
    // Whether every attribute a copy of the run carries besides its text,
    // place and id is equal, names compared exactly: a piece of one run may
    // then be drawn as a piece of the other.
    bool sameFormatAs(const FTStyleRun& other) const;
    // A digest of the main attributes; runs of the same format have the same.
    uint64_t formatHash() const;
    // Twelve attributes of the two runs side by side, for diagnosis.
    std::string findDifference(const FTStyleRun& other) const;

    // Measuring and painting
    // Drops the measured ascent, height and widths; an empty run also loses
    // its misspelling mark.
    void reset() override;
    // The last character from 'start' on that fits into 'room' pixels at
    // scale 1; at least 'start', never past the run (0 for an empty run).
    int32_t seekEndPosition(int32_t start, int32_t room) override;
    // The same for a room that need not be whole: the characters up to the
    // first one whose width from 'start' is more than the room (fitsRoom),
    // and the spaces behind them. Where a line breaks thus depends only on
    // the characters up to the break. Without 'atLeastOne', start - 1 when
    // not even the first character fits and it is no space.
    int32_t fitEndPosition(int32_t start, double room, bool atLeastOne = true);
    // The width at scale 1 of characters start..end (both 1-based,
    // included) in the measuring's own units of 1/64 px: what getWidth
    // gives is its floor.
    double exactWidth(int32_t start, int32_t end);
    // A width of characters start..end that fits 'room' exactly when their
    // exact width does: 'width', what getWidth gave for them (or any width
    // known to be above the room), unless only the exact width can tell
    // (the floored width at most the room and less than a pixel below it).
    double fitWidth(int32_t start, int32_t end, double width, double room)
    {
        // The exact width lies in [width, width + 1): below a pixel under
        // the room, or past it, the floored width tells as much.
        if (!fitsRoom(width, room) || fitsRoom(width + 1, room))
            return width;
        return exactWidth(start, end);
    }
    // Whether a width fits into a room: at most the room, where a difference
    // far below 1/64 px (what working a room out from inches leaves) is none.
    static bool fitsRoom(double width, double room) { return width <= room + kRoomSlack; }
    // The width at scale 1 of the characters from 'start' to the end of the
    // run, as getWidth gives it, when that is not far above 'limit'; when it
    // is, some value above 'limit' (the rest of a long run is not measured
    // part by part, only summed from its shaping).
    double widthFromUpTo(int32_t start, double limit);
    // The run's characters as shaped once at a scale (see ShapedText): the
    // shaping of the paragraph's run that holds them, where the run is a
    // line's piece of one, else the run's own; and where the run's first
    // character stands in it. Widths, caret places and the glyphs drawn all
    // come from it. The last two scales asked are kept.
    struct Shaped {
        std::shared_ptr<const FTRunShaping> text;
        int32_t first = 0;
    };
    Shaped shapedAt(double scale);
    // Lets the kept shapings go (the run's paragraph is far from the view):
    // the next ask shapes the characters again, the same, in the same
    // context. A run that kept nothing else but its ascent and height lets
    // those go too (measured again when asked).
    void letShapingGo();
    // Refers to the characters of 'source' from its 0-based 'place' on
    // instead of its own storage, when they are the same characters (a
    // line's piece of the paragraph's run kept across an edit elsewhere).
    void shareTextOf(const FTStyleRun& source, int32_t place);
    void drawMispelledIndicator(Graphics& g, int32_t x, int32_t baseline, bool printing, double scale);

    // (The fields public as the run's users read them, placed among the
    // others below so that the run carries no padding.)
    bool bold = false;
    bool italic = false;
    // The scale the measurement caches belong to, the ascent and the height
    // measured at it: 0, -1 and -1 while none are kept.
    double measuredScale() const { return extras ? extras->measuredScale : 0.0; }
    double measuredAscent() const { return extras ? extras->ascent : -1.0; }
    double measuredHeight() const { return extras ? extras->height : -1.0; }

protected:
    double Event_Ascent(double scale) override;
    double Event_Height(double scale) override;
    double Event_Width(double scale, double x) override;
    double Event_PartialWidth(int32_t start, int32_t end, double scale, double x) override;
    void Event_ScaleChanged() override;
    void Event_PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop,
                               double lineHeight, bool printing, double scale) override;
    void Event_PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge, double spaceBefore,
                               double spaceAfter, bool printing, double scale) override;

private:
    static constexpr double kRoomSlack = 1e-6;
    void initialize();
    // Empties the caches when they belong to another scale.
    void checkScale(double scale);
    double lookupWidth(int32_t start, int32_t end, double scale);
    // The exact width of start..end at the scale (1-based, both included,
    // clipped to the run's characters).
    double shapedWidth(int32_t start, int32_t end, double scale);
    // The sum of the kept advances of start..end at scale 1: what the
    // search for a line's end narrows its guesses with.
    double summedWidth(const Shaped& shaped, int32_t start, int32_t end) const;
    std::shared_ptr<FTStyleRun> cloneWithText(const FTRunText& part, int32_t partLength,
                                              bool withSavedStyle = true);
    std::shared_ptr<FTStyleRun> clonePartOf(int32_t from, int32_t keepFirst, bool withSavedStyle);
    // Gives the run this run's format and id, the characters given, and the
    // ascent and height measured so far; not saved.
    void giveFormatTo(FTStyleRun& run, const FTRunText& part, int32_t partLength) const;
    double getOriginalAscent(double scale);
    // Whether both runs name the same font, exactly or ignoring case.
    bool sameFontName(const FTStyleRun& other, bool ignoringCase) const;
    double getOriginalDescent(double scale);

    // What a run holds only while it is measured or while it follows a
    // named style: apart from the run, made on first use and let go when
    // its composition ends with no named style in it (the measurements go
    // with it, and are made again on the next use), so that a document's
    // many runs at rest carry one pointer for all of it.
    struct Extras {
        // The scale the measurements below belong to, and the measured
        // ascent and height (-1: not measured).
        double measuredScale = 0.0;
        double ascent = -1.0;
        double height = -1.0;
        // The run's own format, kept to return to from a named style.
        std::shared_ptr<FTCharacterStyle> defaultCharacterStyle;
        // The run's characters shaped at the last two scales asked (see
        // shapedAt), the most recent first.
        struct Shaping {
            std::shared_ptr<const FTRunShaping> text;
            // The characters shaped: the run's own, or those of the
            // paragraph's run the run is a piece of, from 'first' on.
            FTRunText characters;
            int32_t first = 0;
            double scale = 0.0;
            // What of the paragraph it was shaped with (own shaping only):
            // the levels and script runs of the run's characters. Checked
            // again after the paragraph changed (reset).
            std::vector<uint8_t> levels;
            std::vector<TextScripts::Run> scripts;
            uint8_t baseLevel = 0;
            bool contextChecked = true;
            bool fromSource = false;
            bool fixedMetrics = false;
            // Whether the levels and script runs are those the paragraph
            // gave: an edit may then shape again around itself alone, and
            // around what its levels and scripts changed (see FTRunShaping).
            bool contextKnown = false;
            // Where Qt cuts the characters' long items (ShapedText::
            // longItemCuts), found for an edit's shaping.
            std::vector<int32_t> longCuts;
            bool longCutsKnown = false;
        };
        Shaping shaping[2];
        // The named character style the run follows (0: none).
        int32_t characterStyle = 0;
    };
    Extras& extrasToWrite();
    void setCharacterStyleId(int32_t id);
    // The run's face at a scale, as its characters are shaped and drawn.
    FontSpec faceAt(double scale) const;
    // Whether the slot holds the run's characters shaped in that face.
    bool holdsShaping(const Extras::Shaping& slot, const FontSpec& face) const;
    // The shaping of the paragraph's run this run is a piece of, into the
    // slot; false when the run is no piece of a run of its paragraph.
    bool shapingOfSource(Extras::Shaping& slot, double scale);
    // What the paragraph holding the run tells of its characters (their
    // levels and script runs), into the slot; false when the run stands in
    // no paragraph that holds its characters where it stands.
    bool contextInto(Extras::Shaping& slot) const;
    // Lets the kept shaping go (before the text changes in place).
    void dropShaping();
    // The shaping of the run's characters made from the slot's, of the
    // characters before an edit, where the edit can be shaped again alone;
    // null where not.
    std::shared_ptr<const FTRunShaping> editedShaping(const Extras::Shaping& old, Extras::Shaping& made,
                                                      const FontSpec& face) const;

    // Wider members first, so that the many copies a document's lines hold
    // carry no padding.
    std::unique_ptr<Extras> extras;
    // The font's name, shared by every run of that font (null: unset).
    mutable const FontName* mfont = nullptr;
    FTRunText text;
    double originalFontSize = 0.0;

public:
    // 0 normal, 1 superscript, -1 subscript.
    int32_t scriptLevel = 0;

private:
    int32_t length = 0;
    mutable int32_t mfontSize = 0;

public:
    bool misspelled = false;

private:
    bool saveRun = false;
};
