#pragma once
// One paragraph of a document: an ordered list of items (style runs, tabs,
// markers, pictures, custom objects), one record of paragraph attributes, its
// tab stops, the laid-out lines composed from its items and caches of values
// derived from all of these.
//
// Positions inside a paragraph:
// - a caret offset runs from 0 (before the first character) to getLength
//   (after the last); getLength + 1 stands for the place behind the mark;
// - a character position is 1-based: character n lies between caret offsets
//   n - 1 and n; a place is the 1-based index of a character in one item;
// - every item carries its 1-based span startPosition..endPosition, numbered
//   from 1 in item order by updatePositions; a zero-length item has
//   end = start - 1.
//
// A cached value holds -1 (a cached text: the empty string) while stale.
//
// The class is implemented over several files by topic: FTParagraph.cpp
// (construction, attributes, dirty state, tab stops), FTParagraphMeasures.cpp
// (heights, widths, line access), FTParagraphPositions.cpp (item and line
// lookup), FTParagraphText.cpp (texts and word count), FTParagraphNormalise.cpp
// (normal form and comparison), FTParagraphEditing.cpp (insertion, deletion,
// splitting), FTParagraphAppend.cpp (appending, joining, cutting in two) and
// FTParagraphKeptLines.cpp (lines let go while out of use, made again on use).

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "platform/text/TextScripts.h"
#include "textengine/core/FTBase.h"
#include "textengine/core/FTParagraphAttributesRef.h"
#include "textengine/core/FTRecords.h"
#include "textengine/core/FTSmallList.h"
#include "textengine/items/FTRunText.h"
#include "textengine/paragraph/FTLineCut.h"
#include "textengine/paragraph/FTLineList.h"
#include "textengine/paragraph/FTParagraphExtras.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FTCharacterStyle;
class FTInsertionPoint;
class FTLine;
class FTObject;
class FTParagraphProxy;
struct FTParagraphAnalysis;
class FTParagraphStyle;
class FTPicture;
struct FTSpellCheckWord;
class FTStyleRun;
class FTTabStop;
class Picture;
class RTFWriter;

class FTParagraph : public FTBase {
    // Only the factories below build a styled paragraph, so that its first
    // item can be given its back reference to the paragraph.
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    // Construction and copies
    // A bare paragraph without items, in the view's default attributes (left,
    // single spacing, no background, style id 0), for assembling item by
    // item. It is not marked dirty.
    FTParagraph(FormattedText* control, int32_t absoluteIndex);

    // A paragraph following 'source': one empty style run in the character
    // attributes of the source's paragraph style, the source's attributes and
    // copies of its tab stops. Marked dirty.
    static std::shared_ptr<FTParagraph> create(FormattedText* control, int32_t absoluteIndex,
                                               const FTParagraph& source);
    // A paragraph in the document's paragraph style with that id (its default
    // paragraph style when none has it): one empty style run in the style's
    // character attributes. Marked dirty.
    static std::shared_ptr<FTParagraph> create(FormattedText* control, int32_t absoluteIndex, int32_t styleId);

    FTParagraph(Passkey, FormattedText* control, int32_t absoluteIndex, int32_t styleId);
    FTParagraph(Passkey, FormattedText* control, int32_t absoluteIndex, const FTParagraph& source);
    ~FTParagraph() override;
    // Clones of all items, the same attributes, tab stops and tag; a new id
    // and index -1.
    std::shared_ptr<FTBase> clone() override;
    std::shared_ptr<FTParagraph> cloneParagraph();
    // A copy holding only characters first..last (1-based, inclusive); first
    // of 1 or less keeps from the first character, last past the end to the end.
    std::shared_ptr<FTParagraph> clone(int32_t first, int32_t last);

    // Identity and items
    int32_t getId() const { return id; }
    int32_t getAbsoluteIndex() const { return absoluteIndex; }
    // Stores the index; marks nothing.
    void setAbsoluteIndex(int32_t index) { absoluteIndex = index; }
    int32_t getItemCount() const { return static_cast<int32_t>(items.size()); }
    // Null outside 0..getItemCount - 1.
    std::shared_ptr<FTObject> getItem(int32_t index) const;
    // The number of characters, cached.
    int32_t getLength() const;
    // Whether the paragraph holds anything visible.
    bool HasContent() const;
    bool hasTabs() const;
    // Whether an item has the picture's item id.
    bool containsPicture(const FTObject& picture) const;
    // Keeps items 0..last (-1 empties the list); empties the cached texts.
    void clearItems(int32_t last);

    // Paragraph attributes
    int32_t getAlignment() const { return pa->alignment; }
    // Whether the paragraph reads right to left: its first strong character
    // (a letter that has a direction of its own) is a right-to-left one.
    bool isRightToLeft() const;
    // The alignment its lines are placed by: a left-aligned (start-aligned)
    // paragraph that reads right to left stands at the right edge.
    int32_t getShownAlignment() const;
    // The alignment a line's break is cut by: a right-aligned paragraph
    // that reads right to left keeps the spaces of a break at the end of
    // the line, as a left-aligned one does (they are shown at its left).
    int32_t getBreakAlignment() const;
    // The analysis of the present text that the lines read: its levels
    // resolved over the whole paragraph, its script runs (see
    // FTParagraphAnalysis). Kept by the paragraph; made again when the text
    // has changed.
    std::shared_ptr<const FTParagraphAnalysis> analysis() const;
    // What the analysis tells of the characters from the 0-based place 'at'
    // on, when they are 'characters': their levels (left empty where
    // nothing in the paragraph reorders) and their script runs, both over
    // those characters alone. False when the paragraph does not hold them
    // there.
    bool contextOf(int32_t at, std::u32string_view characters, std::vector<uint8_t>& levels,
                   std::vector<TextScripts::Run>& scripts) const;
    // The grapheme boundaries of those characters within the paragraph,
    // counted from 'at' (0 and their count included); false as above, and
    // where the paragraph keeps no analysis.
    bool graphemesOf(int32_t at, std::u32string_view characters, std::vector<int32_t>& into) const;
    double getLineSpacing() const { return pa->lineSpacing; }
    int32_t getParagraphStyle() const { return pa->paragraphStyle; }
    double getAfterParagraphSpace() const { return pa->afterSpace; }
    double getBeforeParagraphSpace() const { return pa->beforeSpace; }
    double getFirstIndent() const { return pa->firstIndent; }
    double getLeftMargin() const { return pa->leftMargin; }
    double getRightMargin() const { return pa->rightMargin; }
    Color getBackgroundColor() const { return pa->backgroundColor; }
    bool getPageBreak() const { return pa->pageBreak; }
    FTUtilities::ParagraphAttributes getParagraphAttributes() const { return *pa; }

    // Points at scale 1.
    double getAfterParagraphSpaceLength() const;
    double getBeforeParagraphSpaceLength() const;
    // Points x scale, and points; computed on every call.
    double getFirstIndentWidth(double scale) const;
    double getLeftMarginWidth() const;
    double getRightMarginWidth() const;

    // 1..3, anything else becomes 1 (left).
    void setAlignment(int32_t alignment);
    // Above 0, anything else becomes 1.
    void setLineSpacing(double spacing);
    void setBeforeSpace(double inches);
    void setAfterSpace(double inches);
    void setFirstIndent(double inches);
    // Negative margins become 0. In single view mode the paragraph is not
    // marked dirty.
    void setLeftMargin(double inches);
    void setRightMargin(double inches);
    // No background (white); neither marks the paragraph dirty.
    void setBackgroundColor();
    void setBackgroundColor(Color c);
    void setPageBreak(bool flag)
    {
        pa.update([flag](FTUtilities::ParagraphAttributes& a) { a.pageBreak = flag; });
    }
    // Overwrites the whole record unchecked; marks nothing.
    void setParagraphAttributes(const FTUtilities::ParagraphAttributes& attributes) { pa.assign(attributes); }

    // Takes the document's paragraph style with that id (its default style
    // when none has it): its indents, margins and alignment where it defines
    // them (else 0, 0, 0 and left), its spacing always; with 'items' its
    // character attributes go to every item too. The id is stored in any case.
    void setParagraphStyle(int32_t styleId, bool items);
    // With 'style' first the source's style without touching the items; then
    // the source's whole attribute record and copies of its tab stops.
    void copyParagraphStyle(const FTParagraph& source, bool style);
    // Repairs left and right margins that leave the page no text width.
    void verifyAttibutes();

    // Dirty state and caches
    // Tells the document, drops the caches, marks lines and spans stale.
    void makeDirty();
    bool isDirty() const { return dirty; }
    // Drops every cache but the composed height.
    void reset();
    // While the view checks spelling as the user types: the paragraph waits
    // for the background spell check when it holds a character.
    void makeSpellingDirty();
    bool isSpellingDirty() const { return spellingDirty; }
    // Where the next composition restarts (a caret offset; -1 = first line).
    void setComposeLinesHint(int32_t offset) { characterInsertionPoint = offset; }
    int32_t getComposeLinesHint() const { return characterInsertionPoint; }

    // Tab stops
    // Drops the merged default stops and inserts a stop of its own in order.
    void addTabStop(int32_t type, double position);
    void clearTabStops();
    // Replaces the own stops by a list read from a file (type, inches): sorted
    // once by position (stops at one position keep their order) and cut to
    // the first maximumTabStops, more than any page can show.
    void setTabStops(std::vector<std::pair<int32_t, double>> stops);
    static constexpr size_t maximumTabStops = 1000;
    // The stops in force: the paragraph's own, then the document's default
    // stops beyond the last of them. A read: the list is made for the
    // caller, and the paragraph keeps no copy of the default stops.
    std::vector<std::shared_ptr<FTTabStop>> getTabStops() const;

    // Views
    // Moves the paragraph and its items to the view and its document.
    void setParent(FormattedText* control) override;
    void changeParent(FormattedText* control) { setParent(control); }

    // Measures and lines
    // Points at scale 1 unless scaled.
    // The composed height, space after included, space before when asked.
    double getHeight(bool withBeforeSpace) const;
    // Lines first..last (stopping at the last line), the space before when
    // asked, the space after when the range ends at the last line, x scale.
    double getHeight(bool withBeforeSpace, int32_t first, int32_t last, double scale) const;
    // Baseline of line first - 1 to baseline of line last at the view's scale.
    double getBaseLineOffset(int32_t first, int32_t last) const;
    // The width of all items on one line; computed on every call.
    double getSingleLineWidth();
    // Null outside the lines.
    std::shared_ptr<FTLine> getLine(int32_t index) const;
    // Also while the lines are let go: the number there were.
    int32_t getLineCount() const
    {
        return linesLetGo() ? -1 - composedItemCount : static_cast<int32_t>(lines().size());
    }
    // The characters of lines first..last; 0 when last < first.
    int32_t getLineLength(int32_t first, int32_t last) const;
    // Appends a composed line.
    void appendLine(const std::shared_ptr<FTLine>& line);
    // Lets the composed lines go, keeping the height, the slices, the number
    // of lines and where they were drawn; every read of the lines makes them
    // again first, the same. A paragraph waiting to be composed or for its
    // spell check, one composing and one holding its document's caret or an
    // end of its selection keep them. Answers whether they went.
    bool letLinesGo();
    // Lets the shapings its runs keep and the analysis of its text go (the
    // lines stay); both are made again, the same, when next asked for. A
    // paragraph composing, waiting to be composed or holding its document's
    // caret or an end of its selection keeps them. Answers whether they went.
    bool letShapingsGo();
    // A run of the paragraph shaped its characters: the paragraph counts
    // among those keeping shapings, which a sweep lets go once they are far
    // from the view (FTLineKeeper).
    void runShaped() const;
    // Whether the lines are held now (false while they are let go).
    bool holdsLines() const { return !lines().empty(); }
    // Whether the lines were let go (and not yet made again).
    bool linesLetGo() const { return lines().empty() && composedItemCount < -1; }
    // How many times any paragraph of the process made its lines again
    // after letting them go (tests and benches watch it).
    static uint64_t linesMadeAgainCount() { return s_linesMadeAgain; }
    // Whether compositions keep the lines that hold only pieces of
    // undecorated runs as records straight away (the default), or make
    // every line of pieces as lines with decorations are made. The lines
    // come out the same; tests and benches compare the two ways.
    static void keepLinesAsRecordsWhileComposing(bool keep) { s_recordLines = keep; }
    bool holdsCaretOrSelectionEnd() const;
    // Passes a change of display scale on to the items.
    void notifyChangeScale();
    // The whole-pixel width at the view's scale of a tab right before item n
    // (empty items, markers and pictures between count as nothing); 0 when
    // text stands between or there is no tab.
    int32_t isPreviousItemTab(int32_t n) const;

    // Line composition
    // Composes the lines again when the paragraph is dirty: from one line
    // before the line of the last insertion (the compose hint) when there is
    // one, else from the first line. Leaves at least one line and the
    // paragraph's height. A failure keeps the lines of the last composition
    // and leaves the paragraph dirty.
    void composeLines();
    // The height (points at scale 1) of all lines plus the space before and after.
    void computeHeight();
    // Width for every line but the first, points at scale 1; never below
    // MinimumLineWidth, also when the margins leave no room.
    double getWrapWidth();
    // Width for the first line (the first indent taken off), points x scale;
    // never below MinimumLineWidth x scale.
    double getFirstLineWidth(double scale) const;
    // The stop (inches) that a tab starting at x (points from the line's
    // start) reaches: the first stop beyond x, else the page's text width.
    double findTabStop(double x);
    static constexpr double MinimumLineWidth = 1.0;

    // Page slices
    // The paragraph's slices, in the order they were added (page order).
    // Outside page view (page 0, no compose position) the one slice is made
    // only when it is asked for: the list holds a stand-in meanwhile, and
    // every query below answers as for the slice.
    // Drops every slice, then adds one for all lines.
    void addFullProxy(int32_t page, double composePosition);
    // Adds one slice after the existing ones.
    void addPartialProxy(int32_t page, int32_t firstLine, int32_t lastLine, double composePosition);
    // Clears every slice on that page or a later one (-1: all of them); a
    // cleared slice leaves this list and its page.
    void clearProxies(int32_t page);
    // Takes the first slice with the id out of the list.
    void removeProxy(int32_t id);
    // Tells the document when the paragraph is left without a slice outside
    // a composition, so that the next one gives it one.
    void noteIfUnsliced() const;
    // Null when no slice has the id.
    std::shared_ptr<FTParagraphProxy> getProxyById(int32_t id) const;
    // Out of range: an out-of-bounds failure.
    std::shared_ptr<FTParagraphProxy> getProxyItem(int32_t index) const;
    int32_t getProxyItemCount() const { return static_cast<int32_t>(extras.slices().size()); }
    // One slice over all the lines, made or standing in.
    bool hasOneFullProxy() const;
    // The one slice outside page view when it is made (null otherwise), and
    // the stand-in when it is not.
    FTParagraphProxy* madeFullProxy() const;
    const FTParagraphProxy* proxyStandIn() const;
    // A placed stand-in becomes one without a place (its page dropped it).
    void unplaceProxyStandIn() const;
    // The made slice takes the stand-in's place; the page gives a made slice
    // back for a placed stand-in. Either changes nothing unless the list
    // holds that one element.
    void placeMadeProxy(const std::shared_ptr<FTParagraphProxy>& slice) const;
    void returnMadeProxy(const FTParagraphProxy& slice) const;
    // Which of the lines that no slice holds yet fit into the height (points
    // at scale 1, a line fits while the running sum stays below it): first
    // is the line after the last slice (set in every outcome), last the last
    // line that fits. False when no line is left or not even the first fits.
    bool getProxyLines(int32_t height, int32_t& firstLine, int32_t& lastLine, bool clearFirst);
    // The page of the first and the last slice; the paragraph must have one.
    int32_t getFirstProxyPage() const;
    int32_t getLastProxyPage() const;
    bool hasPageProxy(int32_t page) const;
    // Empties the paragraph: items, slices and lines. Marks nothing.
    void clear();

    // Item lookup and positions
    // The item holding a character position and the place in it; 0, 0 for a
    // position of 0 or less; -1, -1 when no item holds it.
    void findRunItem(int32_t position, int32_t& item, int32_t& place) const;
    // The item left of a caret offset (with preferEmpty an empty item right at
    // the caret wins); the item count past the end; -1 without items.
    int32_t findItem(int32_t n, bool preferEmpty) const;
    int32_t findItemReverse(int32_t n, bool preferEmpty) const;
    void getIndexOffsetFromPosition(int32_t position, int32_t& item, int32_t& place) const;
    int32_t getPosition(int32_t item, int32_t place) const;
    // The line holding a caret offset, searching from firstLine; with bias an
    // offset at a soft wrap belongs to the later line.
    void findLine(int32_t firstLine, int32_t offset, bool bias, int32_t& line, int32_t& offsetInLine) const;

    // Caret, selection and pictures
    // The line of a caret offset (the bias choosing the side of a soft wrap)
    // and the offset within it.
    int32_t getInsertionLine(int32_t offset, bool bias, int32_t& offsetInLine) const;
    // The caret's x within its line at the view's scale, whole pixels.
    int32_t getCaretOffset(int32_t offset, bool bias) const;
    // The caret offset within the line nearest to x (pixels from the line's start).
    int32_t findOffsetInLine(int32_t line, int32_t x, double scale) const;
    // The caret's place from the left margin edge (x) and from the baseline
    // of 'firstLine' (y), and its ascent and descent, at the view's scale.
    // Without lines the outputs keep what was passed in.
    void getInsertionPoint(int32_t firstLine, const FTInsertionPoint& caret, double& x, double& y, double& ascent,
                           double& descent);
    // The paragraph's part of the document's current selection.
    bool hasSelection() const;
    int32_t getSelectionStartOffset() const;
    int32_t getSelectionEndOffset() const;
    bool isAllSelected() const;
    bool isFirstPositionSelected() const;
    bool isLastPositionSelected() const;
    // The first item ending at or after the position; the item count when none.
    int32_t findPictureItem(int32_t position) const;
    // The picture under a point, as the pictures were last drawn; null when none.
    std::shared_ptr<FTPicture> findPictureItem(int32_t x, int32_t y) const;
    // The picture's character position; -1 when it is not an item of this paragraph.
    int32_t findOffsetOfPicture(const FTPicture& picture) const;
    bool isOffsetPicture(int32_t position) const;
    std::shared_ptr<FTPicture> hasResizeModePicture() const;
    void deselectResizePictures();
    // Fits pictures larger than the page's text area into it, keeping their proportions.
    void checkPictureSizes();
    // Whether a page slice of the paragraph begins with the line of that id.
    bool hasLineId(int32_t lineId) const;

    // Text
    // The whole text; a picture or marker reads as NUL with pictures, as a
    // space without; a tab is a tab character in both. Cached for the few
    // paragraphs last asked (see FTParagraphText.cpp).
    Text getText(bool withPictures) const;
    // Characters start..end (1-based, inclusive); an end past the paragraph
    // runs to its end; a start past it gives the empty text.
    Text getText(int32_t start, int32_t end) const;
    int32_t getWordCount() const;
    // Caret offsets (0 .. length) one character the user sees (a grapheme
    // cluster) on from, or back from, an offset (which may lie inside one).
    int32_t nextCaretOffset(int32_t offset) const;
    int32_t previousCaretOffset(int32_t offset) const;

    // Normal form and comparison
    // Brings the items into their normal form and renumbers them. Never lets
    // a failure out; answers false when one happened (the items then stand as
    // far as normalisation got, but are numbered and the length is current).
    bool optimizeParagraph();
    void removeEmptyStyleRuns();
    void removeMarkers();
    // Renumbers the spans when forced or when they are marked stale.
    void updatePositions(bool force = true);
    // 0 when both paragraphs hold the same content, -1 otherwise; normalises both.
    int32_t operator_compare(FTParagraph& other);

    // Editing
    // Cuts a style run before the place: the run keeps places 1..place - 1,
    // a copy at index + 1 the rest. Other kinds of item are never cut.
    void splitItem(int32_t index, int32_t place);
    // The index of the item that begins with the character at the position.
    int32_t findAndSplitSegment(int32_t position);
    // Cuts runs so that items first..last hold exactly characters start..end;
    // false (nothing changed) when the range holds no character.
    bool setupChange(int32_t start, int32_t end, int32_t& first, int32_t& last);
    void insertString(int32_t offset, const Text& text);
    void insertTabCharacter(int32_t offset);
    void insertPicture(int32_t offset, const std::shared_ptr<FTObject>& picture);
    void insertPicture(int32_t offset, const Picture& image);
    void insertObject(int32_t index, const std::shared_ptr<FTObject>& item, bool refresh);
    void insertObjects(int32_t offset, const std::vector<std::shared_ptr<FTObject>>& newItems);
    void deleteCharacter(int32_t position);
    void deleteSegment(int32_t start, int32_t end);

    // Appending, joining, cutting in two
    // Appends an item, merging a run into a last run of the same style.
    void addObject(const std::shared_ptr<FTObject>& item);
    // Appends the item as it is (numbered right after the last item).
    void addObjectFast(const std::shared_ptr<FTObject>& item);
    void addObjects(const std::vector<std::shared_ptr<FTObject>>& newItems);
    // Takes over the other paragraph's items; keeps its own attributes.
    void addParagraph(const FTParagraph& other);
    // One line of plain text in the paragraph's style, tabs as tab items.
    void addText(const Text& text, int32_t length);
    // Cuts the paragraph in front of the character at 'position' and hands
    // back what lies behind it (one empty run when nothing does).
    std::vector<std::shared_ptr<FTObject>> getLeftOvers(int32_t position);
    // Sample content.
    void addTestItems(bool styled, const Text& prefix, int32_t count);

    // Range formatting
    // Each change has a whole-paragraph form (every item, then the paragraph
    // is marked dirty) and a range form over characters start..end (1-based,
    // inclusive; start 0 or less from the first character, end cut to the
    // length), which cuts the runs at the range's ends first. Font, size,
    // colour, named styles and bigger/smaller reach style runs only; the rest
    // reach every item.
    void changeBackgroundColor();
    void changeBackgroundColor(Color c);
    void changeBackgroundColor(int32_t start, int32_t end);
    void changeBackgroundColor(int32_t start, int32_t end, Color c);
    void changeCharacterStyle(int32_t styleId);
    void changeCharacterStyle(int32_t start, int32_t end, int32_t styleId);
    void changeColor(Color c);
    void changeColor(int32_t start, int32_t end, Color c);
    void changeFont(const Text& name);
    void changeFont(int32_t start, int32_t end, const Text& name);
    void ChangeHyperLink(const Text& target, bool newWindow);
    void ChangeHyperLink(int32_t start, int32_t end, const Text& target, bool newWindow);
    void ChangeHyperLinkColor(Color normal, Color rollover, Color visited, Color disabled, bool underlineNormal,
                              bool underlineRollover, bool underlineVisited, bool underlineDisabled);
    void ChangeHyperLinkColor(int32_t start, int32_t end, Color normal, Color rollover, Color visited,
                              Color disabled, bool underlineNormal, bool underlineRollover, bool underlineVisited,
                              bool underlineDisabled);
    void changeMark();
    void changeMark(Color c);
    void changeMark(int32_t start, int32_t end);
    void changeMark(int32_t start, int32_t end, Color c);
    void ChangeOpacity(double percent);
    void ChangeOpacity(int32_t start, int32_t end, double percent);
    void ChangeShadow(bool on, Color colour, double offset, double blur, double opacity, double angle);
    void ChangeShadow(int32_t start, int32_t end, bool on, Color colour, double offset, double blur,
                      double opacity, double angle);
    void changeSize(int32_t size);
    void changeSize(int32_t start, int32_t end, int32_t size);
    // Codes 0 plain, 1 bold, 2 italic, 3 underline, 4 strike-through,
    // 5 superscript, 6 subscript; items other than runs take 0, 3 and 4.
    void changeStyle(int32_t code, bool on);
    void changeStyle(int32_t start, int32_t end, int32_t code, bool on);
    void makeFontBigger();
    void makeFontBigger(int32_t start, int32_t end);
    void makeFontSmaller();
    void makeFontSmaller(int32_t start, int32_t end);
    void removeHyperlinks();
    void removeHyperlinks(int32_t start, int32_t end);
    void updateWithStyle(const FTCharacterStyle* style);
    void updateWithStyle(int32_t start, int32_t end, const FTCharacterStyle* style);
    // Gives the run the format of the style run left of the caret offset
    // (the first item at offset 0); the run stays as it is when no style run
    // is found there. The paragraph does not change.
    void copyStyleAtOffset(int32_t offset, FTStyleRun& run) const;
    // Spacing, indents, margins and alignment from the style object, and its
    // background colour when it defines one; the style id stays.
    void updateSettings(const FTParagraphStyle& style);

    // Case changes
    // Style runs only, over the whole paragraph or characters start..end.
    // Title case reads the character before each run, so that a word split
    // over runs of different styles keeps one capital.
    void changeToLowerCase();
    void changeToLowerCase(int32_t start, int32_t end);
    void changeToUpperCase();
    void changeToUpperCase(int32_t start, int32_t end);
    void changeToTitleCase();
    void changeToTitleCase(int32_t start, int32_t end);

    // XML form
    // Fills the paragraph's element of the script file ("FTParagraph", made
    // by the document): normalises the paragraph, then writes its attributes,
    // its own tab stops, one child element per item and its tag. Runs split
    // by spelling marks alone are one element: the marks leave no trace.
    void getXML(pugi::xml_document& xml, pugi::xml_node element);
    // Reads attributes, tag, tab stops and items of an element; the items
    // follow those the paragraph already holds. Attributes are repaired as
    // the setters repair them and checked against the page afterwards.
    void addXmlNode(pugi::xml_node element);
    // Inserts the element's items at a caret offset (an empty paragraph gives
    // up its items for them), with its attributes, tab stops and tag when
    // asked. Answers the caret positions added.
    int32_t insertXmlNode(pugi::xml_node element, int32_t offset, bool takeAttributes);

    // RTF form
    // Opens a paragraph in the writer, sets the paragraph's attributes and
    // own tab stops on it (an empty paragraph also its typing style), then
    // lets every item write itself (runs of one format as one group).
    void getRTF(RTFWriter& writer);

    // Spelling and background data update
    // Sends the text to the view's SpellCheckParagraph event and marks the
    // words it answers; with redraw the view is laid out and drawn again when
    // a mark came or went. Marks that already stand as answered are left
    // alone: the paragraph is then neither composed nor drawn again. An empty
    // or blank paragraph is not sent. Answers whether a mark came or went
    // (the paragraph then waits to be composed again).
    bool spellCheckParagraph(bool redraw);
    // True when the paragraph's text, the view's spellCheckVersion and the
    // marks on its runs are what its last check saw and left: a check now
    // would answer the same and change nothing. Runs put back without their
    // marks (an undo, a paste of the same text) are not current.
    bool isSpellCheckCurrent() const;
    // Sets the misspelling flag on the style runs of characters start..end.
    void changeMisspelledWord(int32_t start, int32_t end, bool flag);
    void clearMisspelledIndicators();
    // Lets every picture rebuild its saved encodings when they are stale,
    // while the view allows background updates.
    void updateData();

    // Diagnostics
    // Runs the consistency checks; a failed check changes nothing (a
    // development build logs it).
    void audit() override;
    // The failed checks, one description each; empty when all pass.
    std::vector<std::string> auditFailures() const;
    // The paragraph's header and each item's dump, one text line per line.
    std::string dump() const;
    // The header and, per composed line, a line header and the line's items.
    std::string dumpLines() const;

private:
    // Tab stops
    using TabStopList = FTParagraphExtras::TabStops;
    // The list as it stands (empty when the paragraph never had one).
    const TabStopList& ownTabStops() const;
    // The list to change, made on first use; extras.settle() once changed
    // lets it go again when it was left empty.
    TabStopList& tabStopList();

    // Items
    // The view's default attributes: left, single spacing, no background,
    // style id 0.
    static FTUtilities::ParagraphAttributes viewDefaultAttributes();
    void initialiseAttributes();
    // The paragraph's document paragraph style (the default one for an
    // unknown id); null only without a document.
    std::shared_ptr<FTParagraphStyle> findParagraphStyle() const;
    // A new empty run in the paragraph's named style.
    std::shared_ptr<FTStyleRun> newStyledRun() const;
    // Inserts at the index (appends at or past the end) and takes the item in.
    void insertItemAt(int32_t index, const std::shared_ptr<FTObject>& item);
    void removeItemAt(int32_t index);
    void adopt(const std::shared_ptr<FTObject>& item);
    // What a line shows of an item: a picture (or custom object) itself, a
    // copy of any other item.
    static std::shared_ptr<FTObject> cloneItem(const std::shared_ptr<FTObject>& item);

    // Drops the cached text of getText (a change of the items).
    void forgetText() const;

    // Spelling
    // The text a check sends: one character per character position (a
    // picture reads as a space; an item without characters adds nothing).
    Text spellCheckText() const;
    // The key of a check of that text with the marks as they stand: none
    // when the view keeps no version.
    std::optional<uint64_t> spellCheckKeyFor(const Text& text) const;
    // A digest of the marked stretches of characters (where they start and
    // how long they are), however the runs are cut.
    uint64_t marksDigest() const;
    // Keeps the key of a check (none: the paragraph counts as unchecked).
    void rememberSpellCheck(std::optional<uint64_t> key);
    // True when the runs' misspelling flags mark exactly the characters of
    // these words (positions from 1 in a text of that length).
    bool marksShow(const std::vector<FTSpellCheckWord>& words, size_t length) const;

    // Slices, as they stand; changed through extras.
    const FTParagraphExtras::Slices& proxies() const { return extras.slices(); }

    // Lines
    // The lines to change (in a const member: to read).
    FTLineList lines() { return FTLineList(extras); }
    const FTParagraphExtras::Lines& lines() const { return extras.lines(); }
    // Cuts the line list back to lines 0..last.
    void clearLines(int32_t last);
    // The line at the index; out of bounds otherwise.
    FTLine& requireLine(int32_t index) const;
    // Makes the lines let go again before they are read.
    void ensureLines() const
    {
        if (linesLetGo())
            remakeLines();
    }
    void remakeLines() const;
    static inline uint64_t s_linesMadeAgain = 0;
    static inline bool s_recordLines = true;

    // Normal form
    // The normalisation steps, which may fail.
    void normaliseItems();
    // Whether two items carry the same content (kinds, text, attributes,
    // picture content and size).
    static bool isSameItem(const FTObject& a, const FTObject& b);

    // Line composition
    // Held by a composition on its stack while it runs, and found through
    // the thread's chain of compositions under way (no paragraph keeps a
    // field for it): the characters by position (a view of the run's own
    // characters when the paragraph is one run, else of a buffer composition
    // reuses) and the last tab's item index.
    struct ComposeScratch {
        const FTParagraph* owner = nullptr;
        ComposeScratch* outer = nullptr;
        std::u32string_view characters;
        int32_t lastTabItem = -1;
        // The run that each piece of a line kept as records is shaped in
        // before it is recorded (see recordedLine); the run whose cut piece
        // it was shaped as last, with that piece's format carrier and height.
        mutable std::shared_ptr<FTStyleRun> pieceShape;
        mutable const FTObject* shapedCutOf = nullptr;
        mutable std::shared_ptr<FTObject> shapedCarrier;
        mutable double shapedHeight = 0;
        // The paragraph's analysis, fetched when a line first reads it.
        mutable std::shared_ptr<const FTParagraphAnalysis> analysis;
        // Whether the characters are all simple ones (none breaks without
        // spaces, none is beyond U+02FF or a carriage return): told once,
        // -1 until then (see scriptBreaks).
        mutable int8_t allSimple = -1;
    };
    // The compositions under way on this thread, the latest first.
    static thread_local ComposeScratch* innermostComposition;
    // The paragraph's composition under way; null between compositions.
    const ComposeScratch* composing() const;
    std::u32string_view composeText() const
    {
        const ComposeScratch* scratch = composing();
        return scratch ? scratch->characters : std::u32string_view();
    }
    // Remaking composes the lines let go again, at the widths they had,
    // and changes nothing else: no slice, no mark, no measure.
    void composeAllLines(bool remaking = false);
    // One line from the 1-based position 'offset' (advanced past the line);
    // null when nothing is left or the width is not positive.
    std::shared_ptr<FTLine> parseLine(int32_t& offset, double width, bool firstLine);
    // Whether lines 0..count - 1 follow one another from position 1 and
    // show the paragraph's present characters.
    bool linesShowText(int32_t count);
    // Rebuilds the last composed line to end at position 'end'.
    void moveEndOfLastLine(int32_t end);
    // After a line was composed and the next is to be parsed from
    // 'parsedFrom': takes over the old lines from old[next] on (moved by
    // 'shift') when they are what composing on would give; true when it did.
    bool resumeOldLines(const std::vector<std::shared_ptr<FTLine>>& old, size_t& next, int32_t& checks,
                        int32_t parsedFrom, int32_t shift);
    // Whether the old lines from 'first' on, moved by 'shift', show the
    // paragraph's items from there to the end: the same characters in runs
    // of the same format cut at the same item ends, and tabs.
    bool oldLinesShowText(const std::vector<std::shared_ptr<FTLine>>& old, size_t first, int32_t shift);
    // Places the tabs from (item, place) on, as far as the width reaches.
    void populateTabs(int32_t item, int32_t place, double width);
    void findEndPosition(int32_t startItem, int32_t startPlace, int32_t& endItem, int32_t& endPlace, double width);
    void trimStartPosition(int32_t& item, int32_t& place);
    void trimEndPosition(int32_t startItem, int32_t startPlace, int32_t& endItem, int32_t& endPlace);
    // Where a line from position start reaching to last may break inside
    // text written without spaces, as Unicode's line breaking allows over
    // the whole paragraph (the breaks its analysis holds); and whether the
    // stretch holds characters beyond the simple ones.
    struct ScriptBreaks {
        bool complex = false;
        int32_t first = 0;
        std::u32string_view text;
        // The breaks of the paragraph's analysis, or, where that does not
        // hold the characters composed, those of the stretch alone.
        std::shared_ptr<const FTParagraphAnalysis> analysis;
        std::vector<int32_t> opportunities;
        // Whether the line may end behind that (1-based) position.
        bool allowedAfter(int32_t position) const;
    };
    ScriptBreaks scriptBreaks(int32_t start, int32_t last) const;
    // The last position at or before 'last' that ends a grapheme cluster;
    // the end of the cluster at 'start' when that one reaches past 'last'.
    int32_t clusterEndAtOrBefore(int32_t start, int32_t last) const;
    static bool isSpace(char32_t c);
    // The character at a 1-based position: a picture reads as NUL, a tab as
    // a tab character.
    char32_t composeCharacterAt(int32_t position) const;
    // The line of the items from (a, p) to (b, q), starting at 'offset'.
    std::shared_ptr<FTLine> getSubRun(int32_t offset, int32_t a, int32_t p, int32_t b, int32_t q);
    // That line kept as records straight away, when it holds nothing but
    // pieces of undecorated runs and is composed to be kept so (the lines of
    // the paragraph's own composition outside single-view mode): the records
    // and the line's height that its pieces would give, without a copy of
    // the run per piece. Null when the line must be made of pieces.
    std::shared_ptr<FTLine> recordedLine(FormattedText& view, const std::shared_ptr<FTParagraph>& self,
                                         int32_t offset, const FTLineCut& cut);
    // The piece of an item that a line holds: the part of it the line's cut gives.
    std::shared_ptr<FTObject> cutPiece(const std::shared_ptr<FTObject>& item, FTLineCut::Part part);
    void trimLines();
    // Lets every line keep its pieces as records whose characters are those
    // of the paragraph's runs they were cut from, so that lines kept or taken
    // over across an edit hold no older copy of the text.
    void keepLinePieces();

    // XML and RTF form
    // Hands write each item as the file holds it: neighbouring style runs
    // that differ in their spelling marks alone (the marks split them) go as
    // one run of their text, since the mark is no part of the file and a run
    // read back takes in a neighbour of its format. Any other item goes as
    // it stands.
    void forEachItemAsWritten(const std::function<void(FTObject&)>& write);
    // The ten attributes "as" .. "pb" into the record, repaired and checked.
    void addXMLParagraphAttributes(pugi::xml_node element);
    // Replaces the tab stops by those of "ts".
    void addXMLTabstops(pugi::xml_node element);
    // Whether an empty style run read between prev and next (either null at
    // an end of the paragraph) is one that normalisation keeps; false for
    // any other item.
    static bool normalFormKeepsEmptyRun(const FTObject* prev, const FTObject* item, const FTObject* next);
    // The item a child element stands for; null (after telling the view) for
    // an element no item is built from.
    std::shared_ptr<FTObject> itemFromXml(pugi::xml_node child);
    // addObject without marking the paragraph dirty, for appending many items
    // in a row; answers whether an item was appended (not merged or refused).
    bool appendItem(const std::shared_ptr<FTObject>& item);
    // addObject of every item, the paragraph marked dirty once at the end.
    void appendItems(const std::vector<std::shared_ptr<FTObject>>& newItems);

    // State
    // A document holds one paragraph per paragraph of its text, so every
    // byte counts here.
    // Items: nearly always one, kept in place. The list leaves the last
    // bytes of its size unused; declared [[no_unique_address]], it lets the
    // flags that follow (one byte of bit-fields) be laid out in them, which
    // saves the paragraph a word.
    [[no_unique_address]] FTSmallList<std::shared_ptr<FTObject>> items;
    bool dirty : 1 = false;
    bool positionsChanged : 1 = false;
    bool spellingDirty : 1 = false;
    // Whether spellCheckedKey holds what the last check saw and left: a hash
    // of the text, the view's version and the marks.
    bool spellChecked : 1 = false;

public:
    // Handed to line drawing as the selected state of the paragraph mark
    // (kept with the flags above).
    bool selectPilcrow : 1 = false;

private:
    // Lines, slices and own tab stops, which a paragraph at rest seldom
    // holds (see FTParagraphExtras). A stand-in in place of a slice not made
    // yet is made on a const query.
    mutable FTParagraphExtras extras;
    // Shared with the paragraphs of equal attributes.
    FTParagraphAttributesRef pa{viewDefaultAttributes()};
    double height = -1;
    // The sum of the lines' heights (points at scale 1), which the layout
    // reads while the lines are let go.
    double linesHeight = -1;
    // The widths the present lines were composed for.
    double composedWrapWidth = -1;
    double composedFirstWidth = -1;
    int32_t absoluteIndex = 0;
    int32_t characterInsertionPoint = 0;
    int32_t id = 0;
    mutable int32_t length = -1;
    mutable int32_t wordCountCache = -1;
    // The number of items when the present lines were composed; while the
    // lines are let go (the list is empty then), -1 minus their number.
    int32_t composedItemCount = -1;
    uint64_t spellCheckedKey = 0;
};
