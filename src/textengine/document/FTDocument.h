#pragma once
// The formatted-text document: its paragraphs and its page geometry.

#include "textengine/core/FTBase.h"
#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/core/FTRecords.h"
#include "textengine/document/FTDirtyIndexes.h"

#include <functional>
#include <optional>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FTCharacterStyle;
class FTObject;
class FTStyleRun;
class FTSpellCheckTimer;
class FTUpdateDataTimer;
class FTInsertionPoint;
class FTPage;
class FTPicture;
class Picture;
class Graphics;
namespace FTPageSurfaces {
class InUse;
}
class Printer;
class FTParagraph;
class FTParagraphStyle;
class FTSegment;
class FTStyleRun;
class FTTabStop;
class FTRunFormats;

class FTDocument : public FTBase {
public:
    // Construction and lifecycle
    explicit FTDocument(FormattedText* control);
    // A document for the view, its page border shaded from the given colour
    // (the view's BackgroundColor). No paragraph and no page yet; the caret,
    // the default paragraph style, the default geometry and both background
    // timers (stopped) exist.
    FTDocument(FormattedText* control, Color background);
    ~FTDocument() override;
    // A plain document for the view holding clones of this one's paragraphs;
    // styles, tab stops, geometry and selection are its own defaults.
    using FTBase::clone;
    std::shared_ptr<FTDocument> clone(FormattedText* view);
    // The view's reference changes; the base's document reference does not.
    void setParentControl(FormattedText* control);
    // Binds the caret, the selection positions and the timers to this
    // document once a shared owner exists (the constructor runs before one
    // does); the view does this when it takes the document.
    void bindOwnParts();
    // Breaks the document's references: pages and paragraphs are cleared, the
    // tables, caret, selection, timers and view dropped. A second call does
    // nothing more. The view stops the timers (releaseThreads) before.
    void dispose();

    // Paragraphs
    // The paragraph at the index (from 0); null outside the document.
    std::shared_ptr<FTParagraph> getParagraph(int32_t index) const;
    int32_t getParagraphCount() const { return static_cast<int32_t>(paragraphs.size()); }
    std::shared_ptr<FTParagraph> getNextParagraph(int32_t index) const { return getParagraph(index + 1); }
    std::shared_ptr<FTParagraph> getPreviousParagraph(int32_t index) const { return getParagraph(index - 1); }
    int32_t getNextAbsoluteIndex() const { return getParagraphCount(); }
    void addParagraph(const std::shared_ptr<FTParagraph>& paragraph);
    // Binds a paragraph made through a view (and its items) to this document
    // and its view, whatever document that view holds now.
    void bindParagraph(FTParagraph& paragraph);
    // Without a model: appends an empty paragraph in the default paragraph
    // style. With one: inserts right after the model a paragraph that
    // continues it (its style, attributes and tab stops, one empty run) and
    // renumbers the paragraphs behind it. The new paragraph is dirty; the
    // caret does not move.
    std::shared_ptr<FTParagraph> addNewParagraph(const std::shared_ptr<FTParagraph>& model);
    // Splits the paragraph at a caret offset: what lies behind the offset
    // moves into a new paragraph made like it, right after it; the caret goes
    // to the start of the new paragraph, which is returned. Nothing is composed.
    std::shared_ptr<FTParagraph> insertNewParagraph(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset);
    // Drops the paragraph at the index and its items; no renumbering. An
    // index outside the paragraphs throws OutOfBoundsException.
    void removeParagraph(int32_t index);
    // Empties the list; caret and style tables stay. Callers add a paragraph at once.
    void clearParagraphs();
    // Gives the paragraphs from 'first' on their place in the list as index.
    void updateParagraphIndexes(int32_t first);
    // One empty paragraph in the default paragraph style, composed onto one
    // page: nothing selected, resize mode off, nothing dirty, the caret at
    // its start.
    void deleteAll();
    // Empty runs removed and like runs merged in every paragraph; marks nothing.
    void optimizeAllParagraphs();

    // Paragraph structure and plain text
    // A new empty first paragraph in the default paragraph style; the others
    // are renumbered.
    std::shared_ptr<FTParagraph> insertNewParagraph();
    // Splits the position's paragraph at its offset; null (and nothing
    // changes) when the position names no paragraph.
    std::shared_ptr<FTParagraph> insertNewParagraph(const FTInsertionOffset& position);
    // Puts a clone of the paragraph at the index and answers it; its index,
    // the others' and its dirty state are the caller's. An index outside
    // 0..count throws OutOfBoundsException.
    std::shared_ptr<FTParagraph> insertParagraph(const std::shared_ptr<FTParagraph>& paragraph, int32_t index);
    // Joins the next paragraph's items onto the paragraph at the index, which
    // keeps its attributes; nothing for the last paragraph.
    void combineParagraphs(int32_t index);
    // Removes the paragraph with the id and renumbers; an unknown id does nothing.
    void deleteParagraph(int32_t id);
    // Delete (forward) or Backspace at the caret. At a paragraph end it joins
    // two paragraphs and answers true, handing back in 'removed' an empty
    // paragraph with the attributes of the one that disappeared (index -1,
    // for undo); otherwise 'removed' is null. In resize mode the picture is
    // deleted and the caret takes its place. Nothing is composed.
    bool deleteCharacter(bool forward, std::shared_ptr<FTParagraph>& removed);
    // Replaces the content by plain text: line endings (CR, LF, CR LF) split
    // paragraphs, tabs become tab items. The selection and resize mode end;
    // the caret goes to the start; nothing is composed.
    virtual void setText(const Text& text);
    // The same from UTF-8: the bytes are split into lines and each line is
    // decoded on its own, so a big text is never held whole as code points.
    // Gives the same paragraphs as the form above given the decoded text.
    virtual void setText(std::string_view utf8);
    // The same from UTF-8 handed over a slice at a time: 'next' gives the
    // next slice, an empty one at the end. A slice may end inside a line or
    // a character; it is read before the next is asked for, so the giver
    // may let it go then. Gives the paragraphs the whole text would.
    virtual void setTextFrom(const std::function<std::string_view()>& next);
    // The content as plain text, paragraphs separated by CR.
    Text getText() const;
    // The text between two positions (taken in order), CR between paragraphs.
    Text getText(const FTInsertionOffset& start, const FTInsertionOffset& end) const;

    // Content queries
    // Characters of all paragraphs; paragraph ends count nothing.
    int32_t getLength() const;
    // Laid-out lines of all paragraphs (a paragraph not composed counts 0).
    int32_t getLineCount() const;
    int32_t getWordCount() const;
    // Whether the first paragraph holds anything; later ones are not looked at.
    bool HasContent() const;
    // 0 when both documents hold the same paragraphs (text compared without
    // regard to case, items alike), -1 otherwise and against null. Both
    // documents' paragraphs are normalised up to the first difference.
    int32_t operator_compare(const FTDocument* other) const;

    // Changes
    // A count that moves on with every change of the text or its formatting
    // that the view reports (its TextChanged) and every time the paragraphs
    // are replaced wholesale (a file read in, deleteAll): a copy made of the
    // document while the count stood at one value still matches it while
    // the count stays there. Layout, caret and spelling marks do not count.
    uint64_t getRevision() const { return revision; }
    void noteChange() { ++revision; }

    // Diagnostics
    // Audits every paragraph and page; a paragraph without slices fails here.
    void audit() override;
    // Every paragraph's dump followed by an empty line.
    std::string dump() const;

    // Page geometry
    // Lengths in inches unless named otherwise. A margin "width" is points
    // (inches x 72) whatever the resolution; a page "length" is pixels at
    // zoom 1 (inches x resolution). Nothing is validated here.
    double getTopMargin() const { return margins.topMargin; }
    double getBottomMargin() const { return margins.bottomMargin; }
    double getLeftMargin() const { return margins.leftMargin; }
    double getRightMargin() const { return margins.rightMargin; }
    double getTopMarginWidth() const;
    double getBottomMarginWidth() const;
    double getLeftMarginWidth() const;
    double getRightMarginWidth() const;
    // The single writers only store; the caller marks paragraphs dirty.
    void setTopMargin(double inches) { margins.topMargin = inches; }
    void setBottomMargin(double inches) { margins.bottomMargin = inches; }
    void setLeftMargin(double inches) { margins.leftMargin = inches; }
    void setRightMargin(double inches) { margins.rightMargin = inches; }
    // Sets all four and marks every paragraph dirty.
    void setMargins(double left, double right, double top, double bottom);
    void setMargins(const FTUtilities::DisplayMargins& m);
    FTUtilities::DisplayMargins getDisplayMargins() const { return margins; }
    // Replaces all four at once and marks nothing dirty (undo and redo).
    void setDisplayMargins(const FTUtilities::DisplayMargins& m) { margins = m; }
    // The text area: page less margins.
    double getMarginWidth() const;
    double getMarginHeight() const;
    // The text area's width in whole inches.
    int32_t getDocumentWidth() const;

    double getPageWidth() const { return docMargins.pageWidth; }
    double getPageHeight() const { return docMargins.pageHeight; }
    void setPageWidth(double inches) { docMargins.pageWidth = inches; }
    void setPageHeight(double inches) { docMargins.pageHeight = inches; }
    void setPageSize(double width, double height);
    FTUtilities::DocumentMargins getDocumentMargins() const { return docMargins; }
    void setDocumentMargins(const FTUtilities::DocumentMargins& m);
    double getPageWidthLength() const;
    // The page height in page view, the composed height in the other views.
    int32_t getPageHeightLength() const;
    void setNormalViewLength(double inches) { normalViewPageHeight = inches; }
    int32_t getPageSpace() const { return pageSpace; }
    void setPageSpace(int32_t pixels) { pageSpace = pixels; }

    // Dots per inch of the view: 72, or 144 on a high-resolution screen.
    double getResolution() const { return resolution; }
    void setResolution(int32_t dotsPerInch) { resolution = dotsPerInch; }
    Color getPageBackgroundColor() const { return pageBackgroundColor; }
    void setPageBackgroundColor(Color c) { pageBackgroundColor = c; }
    // The seven shades of the page border, 0 darkest.
    Color getPageBorderColor(int32_t index) const;
    void computeBorderColors(Color base);
    // Printing adds no offsets to the margins: the four values are accepted
    // and not stored.
    void setPrintMarginOffsets(double left, double right, double top, double bottom) {}
    FTUtilities::PrintMarginOffset getPrintMarginOffset() const { return printOffset; }

    // Default tab stops
    // Inserts one default stop in order of position.
    void addDefaultTabStop(int32_t type, double position);
    // Rebuilds the default stops every 'interval' inches, at least 200 of them.
    void addDefaultTabStops(int32_t type, double interval);
    const std::vector<std::shared_ptr<FTTabStop>>& getDefaultTabStops() const { return defaultTabStops; }

    // Named styles
    // Character styles are keyed by id, paragraph styles by name without
    // regard to case; adding a style under a key present replaces that entry
    // in its place. The key is read once, when the style is added. Scans by
    // the other key walk the table in the order the styles were first added.
    void addCharacterStyle(const std::shared_ptr<FTCharacterStyle>& style);
    void addParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style);
    void clearCharacterStyles();
    // The default paragraph style stays.
    void clearParagraphStyles();
    // Null when no style has that id or name.
    std::shared_ptr<FTCharacterStyle> getCharacterStyle(int32_t id) const;
    std::shared_ptr<FTCharacterStyle> getCharacterStyle(const Text& name) const;
    bool hasCharacterStyle(const Text& name) const;
    // The default paragraph style when no style has that id or name.
    std::shared_ptr<FTParagraphStyle> getParagraphStyle(int32_t id) const;
    std::shared_ptr<FTParagraphStyle> getParagraphStyle(const Text& name) const;
    bool hasParagraphStyle(const Text& name) const;
    // The style becomes the default as it is: its id is kept, the table untouched.
    void setDefaultParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style);
    std::shared_ptr<FTParagraphStyle> getDefaultParagraphStyle() const { return defaultParagraphStyle; }
    // The view's own default paragraph style or, when it gives none, one that
    // defines the view's default font, size and text colour and a space after
    // of 0.15 in; either way with id 0.
    std::shared_ptr<FTParagraphStyle> createDefaultParagraphStyle();
    // The tables in their order, for the writers of the XML and RTF forms.
    const std::vector<std::shared_ptr<FTCharacterStyle>>& getCharacterStyles() const { return characterStyles; }
    const std::vector<std::shared_ptr<FTParagraphStyle>>& getParagraphStyles() const { return paragraphStyles; }

    // Caret
    // Which end of the selection the caret stands at.
    enum AnchorTag : int32_t { AnchorLeft = 0, AnchorRight = 1, AnchorNone = 2 };
    // The caret (null after dispose).
    std::shared_ptr<FTInsertionPoint> getInsertionPoint();
    // A copy of the caret's position.
    FTInsertionOffset getInsertionOffset();
    // Moves the caret; a null position changes nothing.
    void setInsertionPoint(const FTInsertionOffset* position, bool recalc);
    void setInsertionPoint(int32_t paragraph, int32_t offset, bool recalc);
    // Resets the caret and puts it at the start of the first paragraph.
    void resetInsertionCaret();
    // The blink timer's phase for the caret.
    void blinkCaret(bool show);
    AnchorTag getAnchor() const { return anchor; }
    // A new position of this document; negative values become 0, bias false.
    FTInsertionOffset newInsertionOffset(int32_t paragraph, int32_t offset);
    // Set by the view around the insertion of typed text.
    bool isTyping = false;

    // Caret placement
    // Moves the caret to the offset of the paragraph (its current index),
    // bias false; a null paragraph changes nothing.
    void setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool recalc);
    // A new position of this document at the other's paragraph and offset
    // (negative values become 0), bias false.
    FTInsertionOffset newInsertionOffset(const FTInsertionOffset& position);

    // Selection
    // Copies of the selection's start and end (start not after end; both
    // (0, 0) when nothing is selected: ask isSelected first). A picture in
    // resize mode is selected: the range runs from the place before it to
    // the place after it.
    void getSelectionRange(FTInsertionOffset& start, FTInsertionOffset& end) const;
    void setSelectionRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset);
    // Clears the selection; the caret and the anchor stay.
    void setSelectionRange();
    // Stores copies of both ends with their biases normalised; a null end or
    // a start after the end clears the selection instead.
    void setSelectionRange(const FTInsertionOffset* start, const FTInsertionOffset* end);
    // A picture in resize mode counts as a selection.
    bool isSelected() const;
    // Drops the selection; the caret stays where it is.
    void deselectAll();
    // Selects the range between the two positions, taken in either order (the
    // caller's positions get the normalised biases) and hides the caret; an
    // unset position selects nothing.
    void selectSegment(FTInsertionOffset& start, FTInsertionOffset& end);
    void selectSegment(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset);
    // Copies of the paragraphs of the range start..end, the first and the last
    // cut at the range's ends; empty when an end is unset or names no
    // paragraph, or start is not before end.
    FTSegment getSegment(const FTInsertionOffset& start, const FTInsertionOffset& end);
    // Deletes the characters between two ordered positions, joining the end
    // paragraph's rest to the start paragraph; neither the caret nor the
    // selection moves and nothing is composed.
    void deleteSegment(const FTInsertionOffset& start, const FTInsertionOffset& end);
    // Deletes the selection (in picture resize mode the picture), leaves
    // resize mode, puts the caret where the selection began and composes.
    void deleteSelected();

    // Insertion
    // Inserts plain text at the caret in place of the selection. Line endings
    // split the paragraph (the new paragraph never carries a page break), tabs
    // become tab items. A style not already in force at the caret becomes an
    // empty saved run there that the text goes into. The caret ends after the
    // text; nothing is composed.
    virtual void insertString(const Text& text, const FTCharacterStyle* style);
    // The text cut at CR and tab, each separator a piece of its own.
    static std::vector<Text> segmentString(const Text& text);
    // The text cut at the separator, the separators kept as pieces and empty
    // parts left out; a text without the separator comes back whole.
    static std::vector<Text> splitString(const Text& text, const Text& separator);
    // Puts an empty saved run in the style at the offset, unless the run there
    // already has it or no run stands there.
    void insertStyleAtInsertion(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset,
                                const FTCharacterStyle* style);
    // A tab item at the position, the caret after it; the selection stays.
    void insertTabCharacter(const FTInsertionOffset& position);
    // The item at the caret in place of the selection; the caret one place
    // on, whatever the item's length. A picture the view does not allow
    // changes nothing.
    void insertObject(const std::shared_ptr<FTObject>& item);
    // The picture, shrunk to the text area unless the view's InsertImage
    // answers true, at the caret in place of the selection. A picture the
    // view does not allow changes nothing.
    void insertPicture(const std::shared_ptr<FTPicture>& picture);
    void insertPicture(const Picture& image);
    // Splits the paragraph at the position; the second part starts a new page.
    void insertPageBreak(const FTInsertionOffset& position);
    // The style run at the caret (one character further back when a tab or a
    // picture stands there); null in resize mode or when none.
    std::shared_ptr<FTStyleRun> getCurrentStyleRun();
    // The run at the caret hands its style to the given run.
    void copyStyleAtInsertion(FTStyleRun& run);
    // Whether the view refuses the item (a picture while pictures are off).
    bool refusesItem(const FTObject& item) const;
    FTInsertionOffset selectStart = FTInsertionOffset::unset();
    FTInsertionOffset selectEnd = FTInsertionOffset::unset();

    // Selection state
    // Every change of the stored range raises the view's SelectionChanged:
    // clearing too, and a selection made over another one twice.
    // The selection's length: characters between the ends (a paragraph mark
    // counts nothing), an empty paragraph at either end or between counting
    // one; 0 without a selection.
    int32_t getSelectionLength() const;
    // Whether the position lies within the selection, both ends included.
    bool isPositionSelected(const FTInsertionOffset& position) const;
    // The anchor from the caret: Left at or before the selection's start,
    // Right otherwise, None without a selection.
    void setAnchor();
    // Selects the whole document and hides the caret (not while the view
    // inhibits selections); ends resize mode; the caret and anchor stay.
    void selectAll();
    // Selects the current selection again (biases normalised, the caret hidden).
    void reselect();
    // The first and last paragraph of the selection, or the caret's twice.
    void getSelectedParagraphIndexes(int32_t& first, int32_t& last);
    // The document's own paragraphs the selection touches, in order; the
    // caret's paragraph without a selection.
    std::vector<std::shared_ptr<FTParagraph>> getSelectedParagraphs();
    // The last step of a keyboard extension: the selection dropped, then
    // with keep the range selected and the caret put on the end the anchor
    // names (the start unless Right); without keep the anchor becomes None.
    void updateSelectionAndAnchor(bool keep, FTInsertionOffset& start, FTInsertionOffset& end);
    // Whether the view forbids selectAll and selectSegment for now.
    bool selectionsInhibited() const;

    // Picture resize mode
    bool isInResizeMode() const { return resizePicture != nullptr; }
    // Handle codes of the picture in resize mode: 0 none, 5 right edge,
    // 7 bottom edge, 8 bottom-right corner; -1 after resize mode was left.
    std::shared_ptr<FTPicture> getResizePicture() const { return resizePicture; }
    std::shared_ptr<FTParagraph> getResizeParagraph() const { return resizeParagraph; }
    int32_t getResizeHandle() const { return resizeHandle; }
    // Leaves resize mode: the resize paragraph's pictures lose their resize
    // flag; handle -1.
    void setResizePicture();
    // Selects the picture for resizing (not in a read-only view): handle 0,
    // its flag on, the selection collapsed onto it.
    void setResizePicture(const std::shared_ptr<FTPicture>& picture, const std::shared_ptr<FTParagraph>& paragraph);
    // Selects the picture with the handle under a display point; the
    // selection does not change.
    void setResizePicture(const std::shared_ptr<FTPicture>& picture, const std::shared_ptr<FTParagraph>& paragraph,
                          int32_t x, int32_t y);
    // Selects the picture at a 1-based item position of the paragraph; any
    // other item there leaves resize mode.
    void setResizePicture(const std::shared_ptr<FTParagraph>& paragraph, int32_t itemPosition, int32_t x, int32_t y);
    // Selects the picture right after the position, or leaves resize mode
    // (handle -1, no flag changed) when none stands there.
    void setResizePictureAtOffset(const FTInsertionOffset& position);
    // Forgets the picture without touching any flag; handle 0.
    void clearResizePicture();
    // Resize mode ends when its picture is no longer in the document (the
    // picture deleted or its paragraph removed): the picture's flag goes off
    // and the handle is 0.
    void leaveResizeModeIfPictureGone();
    // Every picture of the document loses its resize flag, then resize mode ends.
    void deselectResizePictures();
    // Mouse down: the first picture with its resize flag on is selected with
    // the handle under the point; without one resize mode is cleared.
    void findResizeModePicture(int32_t x, int32_t y);
    // Whether a picture is under a display point; hands back the picture and
    // its paragraph (null both when the point is on a slice but no picture).
    bool isPointInPicture(int32_t x, int32_t y, int32_t scrollPosition, int32_t displayHeight,
                          std::shared_ptr<FTParagraph>& paragraph, std::shared_ptr<FTPicture>& picture);
    std::shared_ptr<FTPage> findPageContainingPicture(const std::shared_ptr<FTPicture>& picture) const;
    std::shared_ptr<FTParagraph> findParagraphContainingPicture(const std::shared_ptr<FTPicture>& picture) const;
    // Shrinks an inserted picture that does not fit the text area, unless the
    // view's owner takes care of it.
    void checkPicture(const std::shared_ptr<FTPicture>& picture);
    // Shrinks every picture that does not fit the text area.
    void checkPictureSizes();

    // Dirty tracking
    // Marks every paragraph for composition.
    void markAllParagraphsDirty();
    // Records a paragraph index for the next composition pass; an index
    // outside the paragraphs is ignored. The indexes are plain numbers: they
    // do not move when paragraphs are inserted or removed.
    void setDirtyParagraph(int32_t index)
    {
        if (index >= 0 && index < getParagraphCount())
            dirtyParagraphs.insert(index);
    }
    bool hasDirtyParagraphs() const { return !dirtyParagraphs.empty(); }
    // A paragraph may hold no slice (one came in, or its slices were
    // cleared outside a composition): the next composition looks through
    // all for such paragraphs, which it otherwise need not do.
    void noteParagraphsUnsliced() { unslicedParagraphs = true; }
    const FTDirtyIndexes& getDirtyIndexes() const { return dirtyParagraphs; }
    // Takes an index out of the set; an absent one changes nothing.
    void setCleanParagraph(int32_t index) { dirtyParagraphs.erase(index); }
    void clearDirtyParagraphs() { dirtyParagraphs.clear(); }
    // The set becomes the indexes of the paragraphs whose own dirty flag is
    // set (while a BulkEdit holds the document: once it ends).
    void scanForDirtyParagraphs();
    // How many paragraphs the walks that keep the marks have looked at (the
    // rebuilding of the dirty set, which reads every paragraph, and the
    // queueing of the marked ones for the spelling check), in all documents
    // of the process: tests count them.
    static uint64_t dirtyScanVisitCount() { return s_dirtyScanVisits; }
    // Many edits in a row that nothing lays out or draws until the last
    // (Replace All): while one lives, the dirty set is rebuilt from the
    // paragraphs' own marks and the marked paragraphs are queued for the
    // spelling check once, when the last one goes, rather than after every
    // edit (each a walk of the whole text or of every paragraph marked so
    // far); and the document is held from layout (isHeldFromLayout), so no
    // view lays it out or draws it and the background passes wait, also
    // while a progress window lets the event loop run. Nothing may read the
    // dirty set meanwhile.
    //
    // Given a name, a bulk edit is also one undo step, as an edit block is:
    // the edits inside it are a plain loop of document edits, and however it
    // ends (finished, cancelled, an exception part way) the view's history
    // gets one step of that name that takes back everything it changed and
    // redoes it whole; the steps the edits would file on their own are not
    // kept meanwhile. The step keeps the paragraphs first..last (last -1: to
    // the end of the text) as they are when it starts and as the edits leave
    // them, so the edits must stay within them; one reported (touched)
    // beyond them leaves a history that no longer fits the text, which is
    // then cleared. A bulk edit that reported no edit (touched) and changed
    // nothing files nothing. Only the outermost named one files a step.
    class BulkEdit {
    public:
        explicit BulkEdit(FTDocument& document);
        BulkEdit(FTDocument& document, const Text& undoName, int32_t first = 0, int32_t last = -1);
        ~BulkEdit();
        BulkEdit(const BulkEdit&) = delete;
        BulkEdit& operator=(const BulkEdit&) = delete;

        // Where an undo of the step leaves the selection (equal ends: the
        // caret alone) and where a redo leaves it; both at the span's start
        // unless set.
        void setUndoSelection(const FTInsertionOffset& start, const FTInsertionOffset& end);
        void setRedoSelection(const FTInsertionOffset& start, const FTInsertionOffset& end);
        // An edit reached this paragraph, numbered as the text is now.
        void touched(int32_t paragraph);

    private:
        struct UndoGroup;
        void fileUndoStep() noexcept;
        FTDocument& doc;
        std::unique_ptr<UndoGroup> group;
    };
    // True while a named bulk edit groups the edits into its undo step: the
    // history files none of their own steps.
    bool isGroupingUndo() const { return undoGroupDepth > 0; }
    // Asks the next page-view composition to paginate from the first dirty
    // paragraph (or the first paragraph) to the end.
    void markAllPagesDirty() { allPagesDirty = true; }
    bool areAllPagesDirty() const { return allPagesDirty; }
    // Marks the paragraphs of the visible pages and of the given numbers of
    // pages before and after them (outside page view: the slices the last
    // drawing drew).
    void markAllVisibleParagraphsDirty(int32_t pagesBefore, int32_t pagesAfter);
    // Marks the paragraphs of the selection, or the caret's paragraph.
    void markDirtySelectedParagraphs();
    // Tells every item that the zoom changed.
    void notifyChangeScale();
    // After a change of zoom: every paragraph dirty, every item told.
    void scale();

    // Composition
    // Lays out the dirty paragraphs and rebuilds the slices and the page.
    // Not entered again while it runs (a long one lets the event loop run
    // between paragraphs), nor run while a BulkEdit holds the document: such
    // a call does nothing.
    virtual void compose();
    // True while compose runs: nothing may mark, lay out or draw the
    // paragraphs then; a view waits for its end.
    bool isComposing() const { return composingDepth > 0; }
    // True while compose runs or a BulkEdit holds the document: no view may
    // lay it out or draw it, and the background passes wait.
    bool isHeldFromLayout() const { return composingDepth > 0 || bulkEditDepth > 0; }
    // Called for every paragraph a composition lays out (tests slow it down).
    static std::function<void()>& composeStepHook();
    // How many compositions (compose calls that got to work) all documents
    // of the process have run: a program at rest runs none, which tests and
    // benches watch through this count.
    static uint64_t compositionCount() { return s_compositions; }
    // How many paragraphs compositions outside page view have given a
    // place on the page, in all documents of the process: a composition
    // that fills the page anew places every paragraph, one that keeps the
    // places only those it composed (tests and benches count them).
    static uint64_t placedParagraphCount() { return s_placedParagraphs; }
    // Page view: the dirty paragraphs are composed into lines and cut into
    // slices page by page (points at zoom 1 below the text area's top); only
    // the pages around them are refilled unless a paragraph changed its line
    // count or height. A line taller than the text area stands alone on a
    // page; every line of every paragraph gets a slice.
    void composePageViewPages();
    // Composes the lines of the dirty paragraphs and empties the set: first
    // and last are the lowest and highest index composed (0 and 0 for none),
    // changed tells whether a line count or height changed.
    // 'composed', when given, is called with each paragraph's index once it
    // is composed (also when it failed), while its lines are still held.
    void composeParagraphs(int32_t& first, int32_t& last, bool& changed,
                           const std::function<void(int32_t)>& composed = {});
    // The same, handing a failure back instead of raising it, for callers
    // that place the paragraphs on the pages before they pass it on.
    std::exception_ptr composeParagraphsHoldingFailure(int32_t& first, int32_t& last, bool& changed,
                                                       const std::function<void(int32_t)>& composed = {});
    // The range composeParagraphs reports, made whole from what it noted:
    // 0 and 0 for none, within the paragraphs.
    void settleComposedRange(int32_t& first, int32_t& last) const;
    // A first paragraph with a page break gets an empty paragraph before it.
    void checkFirstParagraph();
    void composePageProxies(int32_t first, int32_t last, bool changed);
    // Where page-view placing goes on: the page and the position on it below
    // its text area's top where the next paragraph starts.
    struct PagePlace {
        int32_t page = 0;
        double y = 0;
        // Paragraphs placed without lines that failed to compose.
        std::vector<int32_t> uncomposed;
        // False once the composition was stopped (its work cancelled): a
        // paragraph without lines is placed so, and stays marked, rather
        // than composed after all.
        bool composeMissing = true;
    };
    // The place after the paragraph before 'first'; 'first' becomes 0 when
    // that paragraph has no slice to start from.
    PagePlace pagePlaceBefore(int32_t& first) const;
    // Cuts the paragraphs first..last into page slices from 'place' on,
    // which then stands after the last of them.
    void placePageProxies(int32_t first, int32_t last, PagePlace& place);
    void composePagePages(int32_t startPage, int32_t endPage, bool changed);
    // Composition outside page view: one page with one slice per paragraph.
    void composeNormalViewPages();
    void composeNormalProxies(int32_t first, int32_t last);
    // Composes the few marked paragraphs of a text laid out outside page
    // view keeping their places on its page; false (nothing done) when the
    // page must be filled anew.
    bool composeNormalInPlace();
    void composeNormalPages();
    // Composes the dirty paragraphs and paginates the whole document again.
    void composePartial();
    // The paragraph just before the first one with a slice on the page (or 0).
    int32_t findStartParagraph(int32_t page) const;
    // Drops every paragraph's slices.
    void clearParagraphProxies();
    // The page that shows the place; the hint page and its neighbours are
    // tried first (-1: none); 0 when no page shows it.
    int32_t findParagraphPage(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool bias,
                              int32_t hintPage) const;
    // Points from the top of the document to the paragraph with the id; -1 for none.
    int32_t findParagraphHeightOffset(int32_t paragraphId) const;
    // The page's text height in points at zoom 1.
    double getTextAreaHeight() const;

    // Hit testing and position conversion
    // The position under a display point; nothing right of the page, beyond
    // the last page or where no slice's band holds the point. The caret does
    // not move.
    std::optional<FTInsertionOffset> findXYOffset(int32_t x, int32_t y);
    // Where a click puts the caret: the position under the point; above or
    // below a page's text that page's first or last place; below the last
    // page the end of the document; nothing between slices.
    std::optional<FTInsertionOffset> findInsertionOffset(int32_t x, int32_t y);
    // The position under the point for the text-input protocol; nothing
    // outside the slices.
    std::optional<FTInsertionOffset> findCharacterOffset(int32_t x, int32_t y);
    // Places the caret for a click; false (caret and bias untouched) when the
    // point gives no place.
    bool findInsertionPoint(int32_t x, int32_t y, bool& bias);
    // Whether the offset begins a laid-out line (offset 0 always does).
    bool isOffsetBetweenLines(const FTInsertionOffset& position) const;
    // A copy of the item holding the character before the position, a run
    // cut to that one character (empty at offset 0); null past the last item.
    std::shared_ptr<FTObject> getObjectAtOffset(const FTInsertionOffset& position) const;
    // The document's own picture just before the position, or null.
    std::shared_ptr<FTPicture> getPictureAtOffset(const FTInsertionOffset& position) const;
    // The character after the position (a picture or marker as character 0,
    // a tab as a tab); empty at the paragraph's end.
    Text getCharacter(const FTInsertionOffset& position) const;
    // The index of the paragraph with the id, or -1.
    int32_t findParagraphIndex(int32_t id) const;
    // The characters before the paragraph with the id (marks count nothing), or -1.
    int32_t findParagraphOffset(int32_t id) const;
    // The characters before the paragraph; for one not in the document the
    // document's length.
    int32_t getParagraphStart(const std::shared_ptr<FTParagraph>& paragraph) const;
    // The characters before the paragraph at the index.
    int32_t getParagraphStart(int32_t index) const;
    // The characters before a position (the offset clamped to its paragraph);
    // an index past the last paragraph is the end of the document.
    int32_t insertionPointToOffset(int32_t paragraph, int32_t offset) const;
    // A display point on its page, and the position its slice gives (none
    // when no slice's band holds it).
    struct PointOnPage {
        double scale = 1;
        int32_t pageIndex = 0;
        int32_t x = 0;
        int32_t y = 0;
        std::shared_ptr<FTPage> page;
        std::optional<FTInsertionOffset> position;
    };
    PointOnPage locatePoint(int32_t x, int32_t y);

    // Word and hyperlink boundaries
    // From the caret, the next word boundary in the direction: dividers
    // (and paragraph ends) are skipped, then the word; with skipTrailing the
    // dividers after it too. At the document's end (forward) or start
    // (backward) the caret's own position.
    FTInsertionOffset findWordBoundaryAtInsertion(bool forward, bool skipTrailing);
    // The word around the caret, as findWordBoundaryAtOffset.
    bool findWordBoundaryAtInsertion(FTInsertionOffset& start, FTInsertionOffset& end);
    // True when the position has a word character on both sides; then the
    // offsets of start and end are set to the word's ends (their paragraph
    // and bias stay; an unset one starts as a copy of the position).
    bool findWordBoundaryAtOffset(const FTInsertionOffset& position, FTInsertionOffset& start,
                                  FTInsertionOffset& end);
    // Whether no divider (a picture counting as one) lies between two
    // positions of one paragraph.
    bool inSameWord(const FTInsertionOffset& a, const FTInsertionOffset& b) const;
    // The link around the position: the run there, or the one after it, or
    // the one holding the third character before it, extended over every
    // non-empty run with the same link text (letter case ignored), across
    // other items and paragraph ends. False (start and end untouched) when
    // none carries a link.
    bool findHyperLinkBoundaryAtOffset(const FTInsertionOffset& position, FTInsertionOffset& start,
                                       FTInsertionOffset& end);

    // Pages
    // Null outside 0..getNumberOfPages - 1.
    std::shared_ptr<FTPage> getPage(int32_t index) const;
    int32_t getNumberOfPages() const { return static_cast<int32_t>(pages.size()); }
    // The page object for an index: a page past the last is made (the view's
    // NewPage event may supply it) and appended; an existing one is cleared
    // and given, unless (without force) it already starts right where the
    // page before it ends, which gives null.
    std::shared_ptr<FTPage> addNewPage(int32_t index, bool force);
    // Clears every page and empties the list.
    void clearPages();

    // Drawing
    // True while a page draws its slices; nothing may rebuild them then.
    bool isDrawing() const { return drawingDepth > 0; }
    class DrawingScope {
    public:
        explicit DrawingScope(FTDocument& document) : d(document) { ++d.drawingDepth; }
        ~DrawingScope() { --d.drawingDepth; }
        DrawingScope(const DrawingScope&) = delete;
        DrawingScope& operator=(const DrawingScope&) = delete;

    private:
        FTDocument& d;
    };
    // Draws the visible pages (page view) or the one page into the view's
    // display; x and y are the display position (y 0 or negative).
    void draw(int32_t x, int32_t y, int32_t height);
    void drawPageViewMode(int32_t x, int32_t y, int32_t height);
    void drawNormalViewMode(int32_t x, int32_t y);
    // The offscreen picture a page is drawn into before it is copied to the
    // display: one page at display scale in page view, the display (enlarged
    // below zoom 1) in the other views. Replaced only when that size changes;
    // made when first drawn, and never larger than a screen can show. The
    // documents that draw at one size share it (FTPageSurfaces).
    void adjustClippingPage();
    Picture& getClippingPage();
    bool hasClippingPage() const { return clippingPage != nullptr; }
    // Whether the context is that of the picture this document's page is
    // being drawn on.
    bool isClippingPage(const Graphics& g) const;
    // The clipping picture for one page's drawing, with the drawing state of
    // a new context; while it lives the picture is this drawing's alone (a
    // drawing of another document reached meanwhile takes one of its own).
    class PageSurface {
    public:
        explicit PageSurface(FTDocument& document);
        ~PageSurface();
        PageSurface(const PageSurface&) = delete;
        PageSurface& operator=(const PageSurface&) = delete;
        Picture& picture() { return *m_picture; }

    private:
        FTDocument& d;
        std::shared_ptr<Picture> m_picture;
        std::shared_ptr<Picture> m_sharedOne;  // given back afterwards
        std::unique_ptr<FTPageSurfaces::InUse> m_use;
    };
    // The view's margin guides: whether they are shown, and their colour.
    bool showMarginGuides() const;
    Color getMarginGuideColor() const;

    // Page arithmetic
    // The page under a distance from the document's top, in display pixels
    // (not limited to the pages there are); 0 outside page view.
    int32_t findVisiblePage(int32_t y) const;
    bool isPageVisible(int32_t index, int32_t y, int32_t height) const;
    // The display distance from the document's top to the page's top.
    int32_t getPageTop(int32_t index, double scale) const;
    int32_t getStartOfPageDistance(int32_t index) const;
    // The height of everything to scroll through, in display pixels.
    double getTotalPageLength() const;
    // From one page's top to the next page's top, in display pixels.
    int32_t getPageStride() const;

    // Printing
    // Prints the pages first..last (0-based, limited to the document) onto the
    // job: the document is paginated for the printable area with margins that
    // keep the text where it stands on the paper, at the printer's resolution
    // (heights by its vertical resolution), in page view. Page size, margins,
    // zoom, view mode and the view's update state are restored afterwards,
    // also when drawing fails; every paragraph is dirty then.
    void print(Printer& job, int32_t first, int32_t last);
    // The job being printed; null outside print.
    Printer* getPrinterSetup() const { return printer; }

    // Background passes
    // Makes the two background timers, stopped: the data update every 25 ms
    // and the spell check every 1 ms, one paragraph per tick.
    void startThreads();
    // Stops both timers for good and drops them.
    void releaseThreads();
    // Null before startThreads and after releaseThreads.
    FTUpdateDataTimer* getUpdateDataTimer();
    FTSpellCheckTimer* getSpellCheckTimer();
    // Asks for one more pass of the background data update over the
    // paragraphs (pictures rebuild their saved encodings); without the
    // document's data-update timer nothing happens.
    void restartUpdateData();

    // Spelling
    // In the background: one more pass of the spell-check timer over the
    // paragraphs (a pass already running finishes first), when any paragraph
    // is not current (FTParagraph::isSpellCheckCurrent); otherwise nothing.
    // Not in the background: every paragraph is checked now.
    void checkSpelling(bool inBackground);
    // Clears every run's misspelling mark and marks every paragraph dirty.
    void clearMisspelledIndicators();
    // While the view checks spelling as the user types: the paragraphs
    // waiting for composition are checked again when they are composed.
    void markDirtyParagraphsForSpellCheck();
    // A paragraph composed anew: the background check takes it into its next
    // pass (nothing without the spell-check timer).
    void noteSpellingStale(FTParagraph& paragraph);

    // XML form
    // The document's XML form is the script file: "root" holding "version",
    // "FTDocument", "ParagraphStyles", "CharacterStyles" and "Paragraphs", all
    // data in attributes. Texts are UTF-8 without a byte-order mark, with
    // nothing between the elements.

    // The whole document; raises SaveXML before the text is taken.
    std::string getXML();
    // Replaces the paragraphs, the style tables, the page geometry and the
    // version strings by those of the text; the selection and resize mode
    // end and the caret goes to the start, whatever the text. A blank text
    // gives one empty paragraph and changes nothing else. A load
    // always leaves at least one paragraph. On a failure (XmlException for a
    // text that is not well-formed or a broken tree, or what a reader throws)
    // the document is one empty paragraph with the style tables, geometry and
    // version strings it had before, and the failure is passed on.
    void setXML(std::string_view text);

    // Builds a new XML document holding "root" with "version", "FTDocument",
    // "ParagraphStyles" and "CharacterStyles" filled.
    virtual void createXmlDocument(pugi::xml_document& xml, pugi::xml_node& root);
    virtual void getXMLVersionAttributes(pugi::xml_node element);
    virtual void getXMLDocumentAttributes(pugi::xml_node element);
    // The default paragraph style first, then every named one.
    virtual void getXMLParagraphStyleAttributes(pugi::xml_document& xml, pugi::xml_node element);
    virtual void getXMLCharacterStyleAttributes(pugi::xml_document& xml, pugi::xml_node element);

    // The readers of the root's children.
    virtual void xmlHandleVersion(pugi::xml_node element);
    // Page size, margins and page colour. Values that give no usable page
    // (not finite, a page outside 1 to 1000 inches, negative margins or a
    // negative text area) are replaced by the defaults.
    virtual void xmlHandleDocument(pugi::xml_node element);
    // The first child becomes the default paragraph style, the others the
    // named paragraph styles; an element without children is an XmlException.
    virtual void xmlHandleParagraphStyle(pugi::xml_node element);
    virtual void xmlHandleCharacterStyle(pugi::xml_node element);
    // Appends one paragraph per child element.
    virtual void xmlHandleAddParagraphs(pugi::xml_node element);

    // The version strings of the last file loaded; empty in a new document.
    const Text& getXMLCreator() const { return xmlCreator; }
    const Text& getXMLFileType() const { return xmlFileType; }
    const Text& getXMLFileVersion() const { return xmlFileVersion; }
    const Text& getXMLDocumentTag() const { return xmlDocumentTag; }
    void setXMLCreator(const Text& value) { xmlCreator = value; }
    void setXMLFileType(const Text& value) { xmlFileType = value; }
    void setXMLFileVersion(const Text& value) { xmlFileVersion = value; }
    void setXMLDocumentTag(const Text& value) { xmlDocumentTag = value; }

    // Raised after every child of a loaded root was handled.
    std::function<void()> EndXMLLoad;
    // Raised for a child of a loaded root that the reader does not know.
    std::function<void(pugi::xml_node element)> LoadXMLItem;
    // Raised when the whole document's tree is complete, before its text is taken.
    std::function<void(pugi::xml_document& xml, pugi::xml_node root)> SaveXML;

    // Parses an XML text into the document (no DOCTYPE is read and no entity
    // other than the five predefined ones and character references is
    // expanded) and answers its document element; XmlException when the text
    // is not well-formed.
    static pugi::xml_node parseXml(pugi::xml_document& xml, std::string_view text);
    // The XML document's text: UTF-8 with a declaration, no byte-order mark,
    // no whitespace added.
    static std::string xmlText(const pugi::xml_document& xml);

    // XML fragments
    // The XML of the range start..end: the whole tree (version, geometry and
    // every style) with the range's paragraphs, the first and the last cut at
    // the range's ends. An empty or reversed range gives no paragraph.
    std::string getXML(const FTInsertionOffset& start, const FTInsertionOffset& end);
    // The XML of the whole paragraphs first..last, their attributes with
    // them.
    std::string getParagraphsXML(int32_t first, int32_t last);
    // The XML of the selection and its two ends; without a selection empty
    // text and two copies of the caret's position. The start is where an
    // edit replacing the selection puts its text: a start behind its
    // paragraph's mark is that paragraph's end.
    std::string getSelectedXML(FTInsertionOffset& start, FTInsertionOffset& end);
    // Puts the paragraphs of an XML fragment in at the caret, in place of the
    // selection. The first fragment paragraph continues the caret's paragraph
    // (taking its attributes always with applyFirst, with two or more
    // paragraphs when the caret is at the paragraph's start, else with
    // applySingle); the others become paragraphs of their own. The text is
    // parsed before anything is deleted: a malformed one (XmlException)
    // changes nothing. Composes nothing.
    void insertXml(std::string_view text, bool applySingleParagraphAttributes, bool applyFirstParagraphAttributes);
    virtual void xmlHandleInsertParagraphs(pugi::xml_node element, bool applySingleParagraphAttributes,
                                           bool applyFirstParagraphAttributes);
    // Appends the other view's whole document at the end of this one.
    void appendFTC(FormattedText& view);

    // RTF form
    // The document, or the range start..end (empty when either end is unset
    // or start is not before end), as RTF: named styles, page size, margins
    // and paragraphs, through one writer per call.
    std::string getRTF();
    std::string getRTF(const FTInsertionOffset& start, const FTInsertionOffset& end);
    // Reads the RTF in at the caret, taking its page size and margins and
    // its named styles, then puts the caret at the start. The view empties
    // the document first. On a failure the document is left as one empty
    // paragraph with the geometry and styles it had before, and the failure
    // is passed on.
    void setRTF(std::string_view rtf);
    // Reads the RTF in at the caret (a selection is deleted first, in resize
    // mode the picture); only named styles the document does not have yet
    // are added. Answers whether anything was inserted. Afterwards the
    // changed paragraphs await a spelling check. On a failure the document,
    // the caret, the selection and resize mode are put back as they were
    // before and the failure is passed on.
    bool insertRtfString(std::string_view rtf);

    // Range character formatting
    // Each gives the characters between two ordered positions one attribute:
    // the end paragraphs through the paragraph's range form (a start at
    // offset 0 and an end at or past its paragraph's length take the whole
    // form), the paragraphs between through the whole form. Afterwards the
    // document's own selection, if any, is selected again. Nothing changes
    // when either position names no paragraph or the start lies after the
    // end. Nothing is composed; the changed paragraphs are dirty.
    void changeTextColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c);
    // Switches the background colour on (every item).
    void changeBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c);
    // Switches it off, the stored colour kept; both ends always take the
    // range form, so an end at offset 0 of a paragraph leaves it alone.
    void changeBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end);
    void changeFont(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end);
    void changeSize(int32_t size, const FTInsertionOffset& start, const FTInsertionOffset& end);
    // One point larger (at most 1000) or smaller (at least 1).
    void makeFontBigger(const FTInsertionOffset& start, const FTInsertionOffset& end);
    void makeFontSmaller(const FTInsertionOffset& start, const FTInsertionOffset& end);
    // Codes 0 plain (and black), 1 bold, 2 italic, 3 underline,
    // 4 strike-through, 5 superscript, 6 subscript; another code changes nothing.
    void changeStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, int32_t code, bool on);
    void changePlainStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on);
    void changeBoldStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on);
    void changeItalicStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on);
    void changeUnderlineStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on);
    void changeStrikeThrough(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on);
    void changeSuperscript(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on);
    void changeSubscript(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on);
    // The named character style with the id; 0 gives back the look saved
    // when a style was last applied.
    void changeCharacterStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, int32_t styleId);
    // Every attribute the style defines (black text where it defines no
    // colour); the selection is not selected again.
    void updateWithStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, const FTCharacterStyle* style);
    void ChangeHyperLink(const FTInsertionOffset& start, const FTInsertionOffset& end, const Text& target,
                         bool newWindow);
    void ChangeHyperLinkColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color normal,
                              Color rollover, Color visited, Color disabled, bool underlineNormal,
                              bool underlineRollover, bool underlineVisited, bool underlineDisabled);
    void removeHyperLink(const FTInsertionOffset& start, const FTInsertionOffset& end);
    void changeMark(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c);
    void changeMark(const FTInsertionOffset& start, const FTInsertionOffset& end);
    void changeOpacity(double percent, const FTInsertionOffset& start, const FTInsertionOffset& end);
    void ChangeShadow(bool on, Color colour, double offset, double blur, double opacity, double angle,
                      const FTInsertionOffset& start, const FTInsertionOffset& end);
    // Case changes map one character to one, so the range keeps its length.
    void changeToLowerCase(const FTInsertionOffset& start, const FTInsertionOffset& end);
    void changeToUpperCase(const FTInsertionOffset& start, const FTInsertionOffset& end);
    // The range's first run reads the character before the range, so a
    // range that begins inside a word does not capitalise its first letter.
    void changeToTitleCase(const FTInsertionOffset& start, const FTInsertionOffset& end);

    // Paragraph formatting
    // The paragraphs from start's to end's, both included, whatever the
    // offsets; then the selection, if any, is selected again. The colour only
    // draws: no paragraph is marked dirty.
    void changeParagraphBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end);
    void changeParagraphBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c);
    // On the paragraphs the selection touches (an end at offset 0 of a
    // paragraph included), or the caret's paragraph; the selection stays.
    // A spacing of 0 or less stores 1, an alignment outside 1..3 stores 1.
    void setLineSpacing(double spacing);
    void setParagraphAlignment(int32_t alignment);
    // The named paragraph style (the default one when no style has the id,
    // the id stored in any case) with its character attributes on every
    // item; the selection is selected again.
    void setParagraphStyle(int32_t styleId);

    // Selection queries
    // What the selection carries or, with nothing selected, what applies at
    // the caret. The selection is read where it lies: an item counts when it
    // holds a selected character (a style run with text for the run
    // queries; any item of non-zero length for strike-through, underline,
    // mark and shadow), in document order, and the walk stops at the first
    // item that decides. A selection whose ends meet counts nothing.
    // The boolean queries: 'any' true asks whether some counted item has the
    // attribute, false whether all have it; with no counted item the answer
    // is !any. On the caret path the typing style decides when there is one
    // (the attribute only where it defines it), else the run at the caret;
    // the mark is always the run's.
    bool selectionBold(bool any);
    bool selectionItalic(bool any);
    bool selectionSubscript(bool any);
    bool selectionSuperscript(bool any);
    bool selectionStrikethrough(bool any);
    bool selectionUnderline(bool any);
    bool selectionMarked(bool any);
    // Over the selected paragraphs (also an end paragraph without a selected
    // character): the sought value as soon as a paragraph has it, else the
    // one value they share, 0 when they differ or none is selected. With
    // nothing selected the caret's paragraph's (0 and 1.0 without one).
    int32_t selectionAlignment(int32_t sought);
    double selectionLineSpacing(double sought);
    // Over the counted runs: the sought value as soon as a run has it (names
    // without regard to case), else the one value they share, empty or 0
    // when they differ. With nothing selected the run at the caret's.
    Text selectionFontName(const Text& sought);
    int32_t selectionFontSize(int32_t sought);
    int32_t selectionOpacity(int32_t sought);
    // The first counted run's value; 'single' tells whether every counted
    // run has it (0 or false, single true, with no counted run). With
    // nothing selected the run at the caret's, single false without one.
    Color selectionFontColor(bool& single);
    Color selectionBackgroundColor(bool& single);
    bool selectionIsBackgroundColorDefined(bool& single);
    // The first counted run's link (empty too) and its new-window flag; the
    // flag is left alone when no run counts.
    Text selectionHyperLink(bool& newWindow);
    // The colours and underline flags of the first counted run that is a
    // link; false, the arguments left alone, when none is.
    bool selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                 bool& underlineNormal, bool& underlineRollover, bool& underlineVisited,
                                 bool& underlineDisabled);
    // Any or all counted items have a shadow; the values are those of the
    // item that decided (or the last one), left alone when no item counts.
    bool selectionShadow(Color& colour, double& blur, double& offset, double& angle, double& opacity, bool any);
    // Where the caret path finds the style run at the caret and the view's
    // typing style (the character style the next typed text takes). Without
    // a handler: getCurrentStyleRun and the view's current style binding.
    std::function<std::shared_ptr<FTStyleRun>()> styleRunAtCaret;
    std::function<std::shared_ptr<FTCharacterStyle>()> typingStyle;

    // Fragments
    // Puts a fragment in at the caret, in place of the selection, as a paste
    // of its XML form would: the first paragraph continues the caret's
    // paragraph, each further one becomes a paragraph of its own (with its
    // own attributes and named style), and the caret ends after the inserted
    // content. Named paragraph styles are carried by name, and the fragment
    // is not changed. An empty fragment only deletes the selection. Without
    // a caret paragraph nothing is inserted. Nothing is composed.
    void insertSegment(const FTSegment& fragment);

    // Caret moves
    // None reads or changes the selection or the anchor; every change of the
    // caret's place is announced to the view before the move returns.
    // By characters, a paragraph mark counting one, stopping at the
    // document's ends; a caret arriving at offset 0 or at a soft wrap (from
    // either side) stands at the start of the later line.
    void moveInsertionPoint(int32_t count, bool recalc);
    // The position count characters the user sees (grapheme clusters) on,
    // or back for a negative count; a paragraph mark counts one. Nothing
    // where the position cannot move at all.
    std::optional<FTInsertionOffset> stepByClusters(const FTInsertionOffset& position, int32_t count) const;
    // By lines towards column x (the remembered horizontal position, display
    // pixels). The column is taken relative to the start of the target
    // line's text, so it holds on centred, right-aligned and indented lines;
    // a column past the line's end gives the line's end; a column at or left
    // of the text's start gives the line's start, shown on that line. Off
    // the first or last line the caret goes to the document's start or end.
    // Vertical moves keep the remembered position.
    void moveInsertionPointByLine(int32_t count, int32_t x, double scale);
    // Where moveInsertionPointByLine takes a caret standing at 'from' (its
    // bias telling the line at a soft wrap), with the bias it gets there;
    // nothing where the caret would not move. Shift+Up and Shift+Down move
    // a selection's end by it too.
    std::optional<FTInsertionOffset> lineMoveTarget(const FTInsertionOffset& from, int32_t count, int32_t x,
                                                    double scale);
    // Where moveToLine puts the caret, with its bias; nothing for a line the
    // paragraph does not have.
    std::optional<FTInsertionOffset> placeOnLine(const std::shared_ptr<FTParagraph>& paragraph, int32_t line,
                                                 int32_t x, double scale);
    void moveInsertionPointInCurrentLine(int32_t x, double scale);
    void moveToLine(const std::shared_ptr<FTParagraph>& paragraph, int32_t line, int32_t x, double scale);
    void moveInsertionPointToBeginning(bool recalc);
    void moveInsertionPointToEnd(bool recalc);
    // The start or the end of the line the caret is shown on.
    void moveInsertionPointToLineStart(bool recalc);
    void moveInsertionPointToLineEnd(bool recalc);

    // Selection by lines
    // The caret offset at column x of a laid-out line (x from the start of
    // the line's text): 0 above the first line, length + 1 below the last or
    // right of the last line's end.
    int32_t findLineOffset(const std::shared_ptr<FTParagraph>& paragraph, int32_t x, int32_t line, double scale);

    // Selection by characters (Shift+Left -1, Shift+Right +1): the end the
    // caret stands on moves one place; a selection opens from the caret when
    // the anchor is None. Growing across a paragraph break takes one more
    // step, so the moving end takes in the character beyond the break (the
    // first press from a bare caret excepted). The caret ends on the moving
    // end and its remembered horizontal position is taken from there.
    void addToSelection(int32_t count);
    // The three anchor cases; start and end may be replaced. The answer
    // tells whether a selection remains.
    bool addToSelectionAnchorLeft(int32_t count, int32_t length, FTInsertionOffset& start, FTInsertionOffset& end);
    bool addToSelectionAnchorRight(int32_t count, int32_t length, FTInsertionOffset& start, FTInsertionOffset& end);
    bool addToSelectionAnchorNone(int32_t count, int32_t length, FTInsertionOffset& start, FTInsertionOffset& end);

    // Selection by lines (Shift+Up -1, Shift+Down +1): the end the caret
    // stands on moves to the neighbouring line at the caret's remembered
    // column, which stays as it is; without a selection one opens from the
    // caret. Ends may rest above the first line (the document's start) or
    // below the last (after the last paragraph's mark) and come back.
    void addToSelectionByLine(int32_t count);
    // Where the moving end stands in, or reaches, a paragraph that reads
    // right to left or whose lines are centred or right-aligned, it goes
    // exactly where Up and Down take the caret (lineMoveTarget), the caret
    // with it; ends that meet leave a caret there. False, and nothing done,
    // where the left-to-right rules above apply.
    bool addToSelectionByLineAsCaret(int32_t count);
    bool addToSelectionByLineAnchorLeft(int32_t count, FTInsertionOffset& start, FTInsertionOffset& end);
    bool addToSelectionByLineAnchorRight(int32_t count, FTInsertionOffset& start, FTInsertionOffset& end);
    bool addToSelectionByLineAnchorNone(int32_t count, FTInsertionOffset& start, FTInsertionOffset& end);
    // Brings a line address that ran off its paragraph into the neighbouring
    // one (true), or to line -1 of the first paragraph or one past the last
    // line of the last paragraph (false).
    bool addToSelectionByLineRangeCheck(int32_t& paragraph, int32_t& line);
    // Ends that meet collapse to a caret there (bias set when the column is
    // 0) with the anchor None: false. Otherwise true, nothing changed.
    bool addToSelectionCheck(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset,
                             double caretColumn);
    // The lines the selection's ends stand on (an end at a paragraph's
    // beginning counted after the previous paragraph's mark), or the caret's.
    void findSelectionLines(int32_t& startParagraph, int32_t& startLine, int32_t& endParagraph, int32_t& endLine);

    // Scrolls the view to the top of a page (0-based; the page count reaches
    // the bottom), no further than the vertical scroll bar goes. The caret
    // stays where it is.
    void moveToPage(int32_t page);

    // The shared formats of the runs on the document's laid-out lines.
    FTRunFormats& getRunFormats();

protected:
    // setText's UTF-8 form for a document that takes in only the characters
    // 'kept' accepts: the others are dropped before the text is split, as if
    // it had never held them (so CR, a dropped character, LF end one line).
    void setTextKeeping(std::string_view utf8, bool (*kept)(char32_t));
    void setTextKeeping(const std::function<std::string_view()>& next, bool (*kept)(char32_t));

private:
    // Adds a paragraph for each line of the text from its start (its lines
    // as setTextKeeping splits them) and answers the bytes read. Unless at
    // the end of the text, it stops before a line (or a line ending) that
    // may run on past the bytes given.
    size_t addTextLines(std::string_view utf8, bool (*kept)(char32_t), bool atEnd);

    static inline uint64_t s_compositions = 0;
    static inline uint64_t s_placedParagraphs = 0;
    static inline uint64_t s_dirtyScanVisits = 0;
    // Printing
    Printer* printer = nullptr;

    // XML form
    Text xmlCreator;
    Text xmlFileType;
    Text xmlFileVersion;
    Text xmlDocumentTag;

    // Paragraphs
    std::vector<std::shared_ptr<FTParagraph>> paragraphs;

    // Page geometry
    FTUtilities::DisplayMargins margins{1, 1, 1, 1};
    FTUtilities::DocumentMargins docMargins{8.5, 11};
    FTUtilities::PrintMarginOffset printOffset;
    double normalViewPageHeight = 0;
    int32_t pageSpace = 10;
    Color pageBackgroundColor{0xFFFFFF};
    Color borderColors[7];
    double resolution = 72;

    // Default tab stops
    std::vector<std::shared_ptr<FTTabStop>> defaultTabStops;

    // Named styles
    std::vector<std::shared_ptr<FTCharacterStyle>> characterStyles;
    std::vector<int32_t> characterStyleKeys;
    std::vector<std::shared_ptr<FTParagraphStyle>> paragraphStyles;
    std::vector<Text> paragraphStyleKeys;
    std::shared_ptr<FTParagraphStyle> defaultParagraphStyle;
    // The tables' positions by key (names in lower case; the first style
    // where several share a key), so that thousands of styles load and are
    // found without scanning. A change that moves keys marks them stale and
    // the next look-up indexes the tables again.
    std::vector<int32_t> paragraphStyleIds;
    mutable std::unordered_map<int32_t, size_t> characterStyleById;
    mutable std::unordered_map<Text, size_t> characterStyleByName;
    mutable std::unordered_map<int32_t, size_t> paragraphStyleById;
    mutable std::unordered_map<Text, size_t> paragraphStyleByName;
    mutable bool styleIndexStale = false;
    void indexStyles() const;

    uint64_t revision = 0;

    // Dirty tracking
    FTDirtyIndexes dirtyParagraphs;
    bool unslicedParagraphs = true;
    bool allPagesDirty = false;
    // A BulkEdit's depth, and what it put off until it ends.
    int32_t bulkEditDepth = 0;
    int32_t undoGroupDepth = 0;
    bool dirtyScanDue = false;
    bool spellingMarksDue = false;

    // Caret and picture resize mode
    AnchorTag anchor = AnchorNone;
    std::shared_ptr<FTInsertionPoint> insertionPoint;
    std::shared_ptr<FTPicture> resizePicture;
    std::shared_ptr<FTParagraph> resizeParagraph;
    int32_t resizeHandle = 0;

    // Pages and drawing
    std::vector<std::shared_ptr<FTPage>> pages;
    std::shared_ptr<Picture> clippingPage;
    void clippingPageSize(int32_t& width, int32_t& height);
    int32_t drawingDepth = 0;
    int32_t composingDepth = 0;

    // Background passes
    // Between startThreads and releaseThreads; the timers themselves are
    // made once the document has its owner.
    bool threadsWanted = false;
    std::unique_ptr<FTUpdateDataTimer> updateDataTimer;
    std::unique_ptr<FTSpellCheckTimer> spellCheckTimer;

    // Made when a line first keeps its pieces.
    std::unique_ptr<FTRunFormats> runFormats;
};
