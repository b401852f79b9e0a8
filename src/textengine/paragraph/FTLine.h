#pragma once
// One laid-out line of a paragraph: the pieces of the paragraph's items that
// stand on it, in order, with the line's vertical metrics, its width, its
// type within the paragraph and the paragraph spacing it carries.
//
// Metrics at a scale s are pixels (one pixel at scale 1 is one point); the
// paragraph spacing is kept in inches. The ascent and height caches each
// remember one scale; the width is cached at scale 1 only.
//
// Once its paragraph is composed, a line keeps its pieces of runs as records:
// their characters (in the paragraph's runs' storage) and a format carrier
// the document's lines share. The pieces themselves are made from the
// records when the line is drawn or measured and kept while the line is among
// the ones most recently used; pictures, tabs and other items stay objects.

#include "platform/text/BidiOrder.h"
#include "platform/text/Text.h"
#include "platform/text/TextMetrics.h"
#include "textengine/items/FTRunText.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class FTDocument;
class FTObject;
class FormattedText;
class FTParagraph;
class FTParagraphProxy;
class Graphics;

class FTLine {
public:
    // Line types.
    static constexpr int32_t FirstLine = 1;
    static constexpr int32_t MiddleLine = 2;
    static constexpr int32_t LastLine = 3;
    static constexpr int32_t OnlyLine = 4;

    // Construction
    // A middle line of the paragraph starting at the paragraph position
    // 'offset' (1-based), holding one empty placeholder run until the first
    // item comes. The view is the paragraph's; the line asks its paragraph
    // for it later.
    FTLine(FormattedText* control, const std::shared_ptr<FTParagraph>& paragraph, int32_t offset,
           double lineSpacing);
    // One piece kept as a record.
    struct PieceRecord {
        // A run's format carrier, or the item itself.
        std::shared_ptr<FTObject> item;
        FTRunText text;
        // A run piece's length and id; 0 for any other item (a run kept as
        // a record is never empty).
        int32_t length = 0;
        int32_t itemId = 0;
        bool run() const { return length > 0; }
    };
    // A line of pieces of runs kept as records from the start, composition
    // having measured their tallest height at scale 1 ('height', before the
    // line spacing).
    FTLine(FormattedText* control, const std::shared_ptr<FTParagraph>& paragraph, int32_t offset,
           double lineSpacing, std::vector<PieceRecord>&& runPieces, double height);
    ~FTLine();
    FTLine(const FTLine&) = delete;
    FTLine& operator=(const FTLine&) = delete;

    // The text view that owns the line's document: its paragraph's view (a
    // paragraph makes its lines with its own view), and the document of the
    // line's paragraph.
    FormattedText* getParentControl() const;
    // The text view; a nil-object failure when the line has none.
    FormattedText& requireParentControl() const;
    std::shared_ptr<FTDocument> getDoc() const;

    // Items
    // Appends an item, dropping the placeholder (a sole empty run) first, and
    // numbers it right after the items before it.
    void addObject(const std::shared_ptr<FTObject>& item);
    // Gives every picture of the line the descent of its text, or 5 % of its
    // tallest picture when the line's text has none.
    void computeDecent();
    // Whether an item of the line is a piece of the picture (same item id).
    bool containsPicture(const FTObject& picture) const;
    // The item at an index in 0..getItemCount - 1.
    std::shared_ptr<FTObject> getItem(int32_t index) const;
    int32_t getItemCount() const
    {
        return static_cast<int32_t>(made ? made->size() : recordList().size());
    }
    // A piece as composition compares it, without making it: the item that
    // shows its format (a run's format carrier, or the item), its
    // characters when it is a run, and its length.
    struct PieceView {
        const FTObject* item = nullptr;
        const FTRunText* text = nullptr;
        int32_t length = 0;
        bool run = false;
    };
    PieceView viewPiece(int32_t index) const;

    // Records
    // Keeps the pieces as records, their characters in the storage of the
    // paragraph's runs that hold them ('index' walks the paragraph's items
    // from line to line); a line kept across an edit takes its characters
    // from the runs again. The pieces made so far are let go.
    void keepPieces(std::span<const std::shared_ptr<FTObject>> paragraphItems, size_t& index);
    // Lets go of the pieces made from the records (nothing when the line has
    // no records yet).
    void releasePieces() const;
    bool keepsRecords() const { return recordMode != NoRecords; }
    int32_t getLength() const { return length; }

    // Metrics
    double getAscent(double scale);
    // The height below the ascent, never negative.
    double getDescent(double scale);
    // The tallest item's height times the line spacing.
    double getHeight(double scale);
    // The sum of the item widths, each measured from the pen where it starts.
    double getWidth(double scale);
    // The width the line is shown over, which its alignment places: a line
    // shown in another order than its text's stands its pieces at the widths
    // Qt shapes them with (see shownPieces), which the sum of whole-pixel
    // widths falls short of by a fraction of a pixel a piece; any other
    // line's getWidth.
    double getShownWidth(double scale);
    // The height plus the paragraph spacing the line carries.
    double getLineHeight(bool drawBeforeSpace, double scale);

    // Text
    // The line's characters: runs their text, a tab a tab character, any
    // other item one space.
    Text getText();
    // No characters; or (strict false) nothing but white space.
    bool isEmpty(bool strict) const;
    bool hasTabs() const;

    // Place, type and spacing
    int32_t getId() const { return id; }
    int32_t getLineType() const { return lineType; }
    int32_t getParagraphOffset() const { return paragraphOffset; }
    std::shared_ptr<FTParagraph> getParagraph() const { return paragraph.lock(); }
    // Where the line was last drawn: left x and baseline y.
    int32_t getYPos() const { return yPos; }
    void getDrawnPosition(int32_t& x, int32_t& y) const;

    void setLineSpacing(double factor) { lineSpacing = factor; }
    double getLineSpacing() const { return lineSpacing; }
    // The type and the paragraph spacing (inches) the line carries.
    void setLineType(int32_t type, double spaceBefore, double spaceAfter);
    double getBeforeSpace() const { return beforeSpace; }
    double getAfterSpace() const { return afterSpace; }

    // Trimming and numbering
    // Takes underline, strike-through and mark off the spaces at both ends of
    // the line (splitting decorated runs where needed), then renumbers.
    void trim(int32_t alignment);
    // Numbers the items' spans from the line's paragraph offset.
    void updateLinePositions();
    // Moves the line and its items by 'delta' positions, for a line that
    // stays as it is behind an edit before it.
    void shiftPositions(int32_t delta);
    // The position composition parsed the line from, before the spaces at
    // its start went to the line before or came back from it; -1 when the
    // line was not parsed from the paragraph's items.
    int32_t getParsedFrom() const { return parsedFrom; }
    void setParsedFrom(int32_t position) { parsedFrom = position; }

    // Drawing
    // Draws the line at left x and top y: raises the view's DrawLine event,
    // paints the items' backgrounds, the paragraph mark, the foregrounds on
    // the baseline, and records where the line went. Scale: the view's display
    // scale, or 'scale' when printing. A left-aligned first or only line moves
    // right by 'indent'. Answers the line's height in whole pixels.
    int32_t draw(FTParagraphProxy* proxy, Graphics& g, bool drawBeforeSpace, int32_t indent, int32_t page, double x,
                 double y, int32_t left, int32_t right, int32_t alignment, bool printing, double scale,
                 bool endOfDocument, bool selectedMark);
    // The items' backgrounds over the full line height from y, then the
    // paragraph mark (never when printing or for the document's last
    // paragraph); answers the line height in whole pixels.
    int32_t drawBackgrounds(Graphics& g, double x, double y, int32_t left, int32_t right, bool drawBeforeSpace,
                            bool printing, double scale);
    void drawForegrounds(Graphics& g, int32_t page, double x, double baseline, int32_t left, int32_t right,
                         bool printing, double scale);
    // Top and bottom y of the last drawing, in the document's coordinates
    // outside page view.
    int32_t getTop() const { return top; }
    int32_t getBottom() const { return bottom; }
    // The one rule by which drawing makes a real pixel value whole: the
    // fraction is dropped.
    static int32_t whole(double v);
    // Where and how the line was last drawn: what drawing records for hit
    // tests, the caret and the paragraph mark. A line made again after its
    // paragraph let its lines go is given the place of the one before it.
    struct DrawnPlace {
        int32_t x = 0;
        int32_t y = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        bool beforeSpace = false;
        bool endOfDocument = false;
        bool selectedMark = false;
        bool operator==(const DrawnPlace&) const = default;
    };
    DrawnPlace getDrawnPlace() const
    {
        return {xPos, yPos, top, bottom, drawBeforeSpace, endOfDoc, selectPilcrow};
    }
    void setDrawnPlace(const DrawnPlace& place);

    // Offsets and selection geometry
    // The width of the line's characters before a caret offset (clamped to
    // 0..length), each item measured from the pen where it starts.
    double getOffsetWidth(int32_t offset, double scale);
    // Ascent and descent of the item holding the character before the
    // offset (the first item at offset 0 or past the end).
    double getOffsetAscent(int32_t offset, double scale);
    double getOffsetDecent(int32_t offset, double scale);
    // The caret offset nearest to x: in front of a character left of its
    // middle, behind it from the middle on; -1 left of the line; past the end
    // length + 1 on a paragraph's last line (behind the mark), else length.
    int32_t findOffset(double x, double scale);
    // An offset found at x moved out of the grapheme cluster it falls in, to
    // the cluster's nearer end.
    int32_t clusterOffsetNear(int32_t offset, double x, double scale);
    // The item whose span holds the 1-based paragraph position; null when none does.
    std::shared_ptr<FTObject> getItemFromOffset(int32_t position) const;
    // From the document's current selection, asked afresh on every call.
    bool isFirstPositionSelected();
    bool isLastPositionSelected();
    bool isLineSelected() const;
    // The box of the selected items as they last drew their highlight;
    // false (and INT_MAX, INT_MAX, 0, 0) when no item is selected.
    bool getSelectionDimensions(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    // Where the picture (any piece with its item id) was last drawn: left x
    // and baseline y; false (and 0, 0) when it is not on the line.
    bool findPictureCoordinates(const FTObject& picture, int32_t& x, int32_t& y) const;
    // Whether the point lies on the line as last drawn, bounds included;
    // verticalOnly tests y alone.
    bool isPointInLine(int32_t x, int32_t y, bool verticalOnly);

    // Shown order
    // A line is shown in the order Unicode's bidirectional algorithm gives
    // its characters, with its paragraph's direction and the levels resolved
    // over the whole paragraph (a line of a paragraph that no longer holds
    // its characters: over the line alone): pieces of one level, each within
    // one item, from left to right. A line whose levels are all the
    // left-to-right paragraph's is shown in its text's order, as its items
    // stand.
    struct ShownPiece {
        // The item's index on the line, the piece's first character in the
        // item (from 0) and its count, and its first character on the line.
        int32_t item = 0;
        int32_t first = 0;
        int32_t count = 0;
        int32_t lineStart = 0;
        // Its level by the bidirectional algorithm: odd reads right to left.
        uint8_t level = 0;
        bool rightToLeft = false;
        // From the line's left edge, at the scale asked.
        double x = 0;
        double width = 0;
        // For k = 0..count, the width of the piece's first k characters
        // from its start edge, from its run's shaping; empty where the
        // item's own partial widths answer (not a run, or fixed metrics).
        std::vector<double> prefix;
    };
    bool isReordered();
    // The pieces from left to right; none cut at the 'cuts' (line offsets).
    std::vector<ShownPiece> shownPieces(double scale, std::span<const int32_t> cuts = {});
    // Where the caret at a line offset is drawn, from the line's left edge,
    // as Qt places it: by the character on the side of the lower level
    // (the one of the line's own direction where the direction changes),
    // in front of the character after it on a tie, behind the line's last
    // character at its end. A line shown in its text's order answers
    // getOffsetWidth.
    double getCaretX(int32_t offset, double scale);

    // Diagnostics
    // The line's content on one line: runs their text, a tab as
    // "<tab-WIDTH>" (its width at the view's scale from pen 0), a picture as
    // "<picture>".
    std::string dump() const;
    // Appends the line's paragraph offset and each item's dump.
    void dumpRuns(std::vector<std::string>& lines) const;

private:
    // Trimming
    // One step of each scan of trim; true = stop the scan.
    bool handleLeadingSpaces(size_t index);
    bool handleTrailingSpaces(size_t index);

    // Drawing
    // The paragraph mark of a last or only line: its highlight when selected,
    // its glyph when the view shows it.
    // A paragraph read right to left has its mark left of 'x'.
    void handlePilcrow(Graphics& g, int32_t x, int32_t y, int32_t height, double scale, bool leftOfX = false);

    // Offsets and selection geometry
    FTObject& itemBeforeOffset(int32_t offset) const;

    // Shown order
    // The item a shown piece draws: the line's item when the piece is all
    // of it, else a run of the piece's characters standing at their
    // paragraph positions.
    std::shared_ptr<FTObject> shownPieceItem(const ShownPiece& piece);
    // The width of the first 'count' characters of a shown piece.
    double shownPrefixWidth(const ShownPiece& piece, int32_t count, double scale);
    // The line's characters as its paragraph's analysis holds them (a tab
    // as a tab character, an object as U+FFFC), with where each item starts.
    Text shownText(std::vector<int32_t>* itemStarts = nullptr);
    // The runs of the line's characters from left to right, from the levels
    // of its paragraph; 'cuts' are line offsets no run spans.
    std::vector<BidiOrder::Run> shownRuns(const Text& text, std::span<const int32_t> cuts);
    // The line offsets inside items where the selection starts or ends.
    std::vector<int32_t> selectionCuts();
    double drawShownBackgrounds(Graphics& g, double x, double y, int32_t left, int32_t right, double height,
                                bool printing, double scale, double s);
    void drawShownForegrounds(Graphics& g, int32_t page, double x, double baseline, int32_t left, int32_t right,
                              bool printing, double scale, double s);
    int32_t findShownOffset(double x, double scale);

    // Pieces
    using Pieces = std::vector<std::shared_ptr<FTObject>>;
    // The pieces as objects, made from the records when needed. Valid until
    // the line keeps its pieces as records again or lets them go (never
    // while one of its own calls runs: only other lines' use lets a
    // line's pieces go).
    Pieces& pieces() const;
    // Among the lines most recently used, whose pieces are kept; the
    // pieces of the least recent one are let go.
    void rememberPieces() const;
    // Empties the slots that remember the line, for a line going away.
    void leaveKeptRing() const;
    // The records: a line of one piece (most lines) keeps it in place, a
    // line of more pieces keeps them in a vector.
    union RecordStore {
        RecordStore() {}
        ~RecordStore() {}
        PieceRecord one;
        std::vector<PieceRecord> many;
    };
    enum : uint8_t { NoRecords, OneRecord, ManyRecords };
    std::span<PieceRecord> recordList();
    std::span<const PieceRecord> recordList() const;
    // Keeps the records of the list (none when it is empty).
    void setRecords(std::vector<PieceRecord>&& list);
    void clearRecords();

    // State
    // Wider members first: a document holds one line per laid-out line.
    // The pieces as objects: while the line is composed, then made from the
    // records while the line is in use.
    mutable std::unique_ptr<Pieces> made;
    RecordStore records;
    double afterSpace = 0;
    // The ascent and the height, each -1 until measured, both at
    // metricsScale: a measure at another scale lets both go.
    double ascent = -1;
    double beforeSpace = 0;
    double height = -1;
    double metricsScale = 0;
    double lineSpacing = 1.0;
    double width = -1;
    std::weak_ptr<FTParagraph> paragraph;
    int32_t id = 0;
    int32_t paragraphOffset = 0;
    int32_t bottom = 0;
    int32_t length = 0;
    int32_t parsedFrom = -1;
    int32_t top = 0;
    int32_t xPos = 0;
    int32_t yPos = 0;
    // FirstLine..OnlyLine.
    int8_t lineType = MiddleLine;
    uint8_t recordMode = NoRecords;
    // How many slots of the most recently used lines remember the line (at
    // most all of them).
    mutable uint16_t keptSlots = 0;
    bool drawBeforeSpace = false;
    bool endOfDoc = false;
    bool selectPilcrow = false;
};
