#pragma once
// The formatted-text view: the widget that shows and edits one document.
// It owns its document; the engine's objects call back into it for the
// display scale, its defaults and the events it raises to its owner.
// It stands on the platform's text-input canvas: keys, text input, mouse,
// focus and painting reach it as the canvas's Event_* hooks.
//
// Every event the view raises is a std::function member named after it; an
// empty one means no handler. Each is raised through one protected virtual
// raise* function whose base calls the member, so that a subclass can take an
// event over (FTEditField takes Open and GetHorizontalScrollbar).
//
// Implementation by topic: FormattedText.cpp (construction, properties,
// services), FormattedTextLifecycle.cpp (open, close, focus, wheel, pointer),
// FormattedTextDisplay.cpp (the offscreen picture, drawing, the update
// family, painting), FormattedTextModes.cpp (view modes, scale, page
// geometry, read-only), FormattedTextScrolling.cpp (scroll bars, scrolling,
// coordinates), FormattedTextSelection.cpp (selection rectangle, timing
// report), FormattedTextPrinting.cpp (print), FormattedTextEvents.cpp (the
// hooks the engine calls and the raise* functions), FormattedTextPictures.cpp
// (pictures). The caret's blink and word completion sit with the lifecycle.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "platform/draw/TextInputCanvas.h"
#include "textengine/core/FTRecords.h"

#include <QPointer>
#include <QRect>
#include <array>
#include <filesystem>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <vector>

class DragData;
class FTAutoCompleteWindow;
class FTTestDragItem;
class QDrag;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class MenuItem;
class QAction;
class QContextMenuEvent;
class QString;
class FTBase;
class FTCharacterStyle;
class FTCUndoManager;
class FTCustom;
class FTDocument;
class FTInsertionOffset;
class FTInsertionPoint;
class FTInsertionPointTimer;
class FTLine;
class FTObject;
class FTStyleRun;
class FTPage;
class FTParagraph;
class FTParagraphProxy;
class FTParagraph;
class FTParagraphStyle;
class FTPicture;
class FTScrollbar;
class FTUpdateTimer;
class Timer;
class Graphics;
class Picture;
class Printer;
class QWheelEvent;
struct FTSpellCheckWord;

class FormattedText : public TextInputCanvas {
    Q_OBJECT
public:
    // --- construction and the document ------------------------------------------
    explicit FormattedText(QWidget* parent = nullptr);
    // Runs the close sequence (without raising Close) when nobody closed the
    // view: the owner may be gone.
    ~FormattedText() override;
    // The view's document: null before Open and after Close.
    std::shared_ptr<FTDocument> getDoc() const { return m_doc; }
    // Gives the view a document without opening it (the engine's tests build
    // views this way): the document's own parts are bound to it and the
    // caret's blink timer exists.
    void setDoc(std::shared_ptr<FTDocument> document);
    FTCUndoManager* getUndoManager() const { return undo.get(); }
    // A named bulk edit of the document ended (FTDocument::BulkEdit): its
    // one undo step over start..end (newEnd after it), whose undo leaves
    // undoStart..undoEnd selected and whose redo redoStart..redoEnd.
    void saveBulkEditStep(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end,
                          const FTInsertionOffset& newEnd, const std::string& before, const std::string& after,
                          const FTUtilities::ParagraphAttributes& firstPa, const FTInsertionOffset& undoStart,
                          const FTInsertionOffset& undoEnd, const FTInsertionOffset& redoStart,
                          const FTInsertionOffset& redoEnd);
    // The history no longer fits the text (an edit it cannot take back).
    void forgetUndoHistory();

    // --- canvas hooks -------------------------------------------------------------
    // Builds the document, the positions, the undo manager, the scroll bars,
    // the view mode and the two timers, then raises Open and lays the view
    // out. A second call does nothing.
    void Event_Open() override;
    // Only with a document: stops its background timers, raises Close, then
    // disposes of the document and the undo manager and releases the rest.
    void Event_Close() override;
    void Event_GotFocus() override;
    // Ignored while the completion list is showing.
    void Event_LostFocus() override;
    // Doubles all four values on a high-resolution screen.
    bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;
    // Copies the offscreen picture to the widget at (1, 1), then the corner
    // and the frame, then raises Paint.
    void Event_Paint(Graphics& g) override;
    void Event_Resized(int width, int height) override;
    // The mouse: points doubled on a high-resolution screen, then the call*
    // hook, which raises the event.
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    // Always true, also for a read-only view.
    bool Event_IsEditable() override { return true; }

    // --- lifecycle, focus and the pointer (public hooks) -----------------------------
    bool isInitialized() const { return initialized; }
    void callGotFocus();
    void callLostFocus();
    bool callMouseWheel(int x, int y, int deltaX, int deltaY);
    bool callMouseDown(int x, int y);
    void callMouseDrag(int x, int y);
    void callMouseUp(int x, int y);
    void callMouseMove(int x, int y);
    void callMouseEnter();
    void callMouseExit();
    // One step of the caret's blink: hands the phase to the document and asks
    // for a deferred redraw while the view is editable, focused, selects
    // nothing, is not dragging and has no picture in resize mode.
    void blinkCaret(bool state);
    void audit() {}

    // --- the offscreen display and the update family -----------------------------
    // The deferred redraw: sets updateFlag (unless updates are inhibited);
    // the update timer does the work. Qt's own repaint request is
    // QWidget::update().
    void update();
    // The immediate redraw: composes (compose), redraws the picture (redraw)
    // and repaints the widget; nothing before Open has finished or while
    // updates are inhibited. Asked while the document composes (from the
    // event loop a long layout runs), it becomes a deferred redraw. A
    // composition of kLongLayoutParagraphs or more goes through LongLayout
    // when a handler is set and no other long work is under way: the view
    // neither draws nor lays out meanwhile, and a resize asked meanwhile
    // follows once it is done.
    void update(bool compose, bool redraw);
    static constexpr size_t kLongLayoutParagraphs = 4096;
    // The update timer's work: a pending deferred redraw, then a pending
    // scroll to the caret.
    void updateDraw();
    void updateFull();
    void updatePages(bool compose, bool redraw);
    void updatePartial(int32_t pagesBefore, int32_t pagesAfter);
    // Recomposes and redraws (the argument is not used).
    void Refresh(bool eraseBackground = true);
    // The next drawing repaints the whole background and the page shadows.
    void invalidateBackground() { hasMoved = true; }
    bool displayMoved() const { return hasMoved; }
    void setDisplayAlignment(int32_t alignment);
    int32_t getDisplayAlignment() const { return DisplayAlignment; }
    // The pages' horizontal offset for an alignment (0 left, 1 centre, 2
    // right); never negative.
    int32_t calculateDisplayAlignmentOffset(int32_t alignment) const;
    // Redraws the whole picture; the widget is repainted later.
    void draw();
    void drawBackground();
    // Relays the view after its size or its scroll bars changed. Qt's
    // resize(w, h) stays available beside it. While the document composes
    // (a long layout lets the event loop run) it waits for the layout's end.
    using QWidget::resize;
    void resize();
    // In the edit view the text wraps at the view's width, whatever page
    // width a file was saved with (the page view keeps that): a width that
    // differs becomes the page width and every paragraph is laid out again.
    void fitPageWidthToView();
    // The offscreen picture the document draws into; a view that was never
    // opened makes it on first use. A view that is not on screen draws into
    // a picture shared by the hidden views of its size (FTPageSurfaces) and
    // takes one of its own, drawn afresh, when it is painted.
    Picture& getDisplayPicture();
    bool hasOwnDisplayPicture() const { return picDisplay && !displayShared; }
    Graphics& getDisplay();
    // The picture's size in pixels (doubled on a high-resolution screen).
    int32_t getDisplayWidth();
    int32_t getDisplayHeight();
    // The scale of screen lengths: displayScale, doubled on a high-resolution screen.
    double getDisplayScale() const { return IsHiDPT ? displayScale * 2.0 : displayScale; }
    bool getFocusState() const { return m_focusState; }
    // The mouse pointer is shown (it hides while the user types).
    bool isCursorVisible() const { return cursorVisible; }

    // --- view modes, scale and page geometry ------------------------------------------
    // 144 on a high-resolution screen, else 72.
    double GetResolution() const { return IsHiDPT ? 144.0 : 72.0; }
    double getScale() const { return m_scale; }
    double getScaledValue(double value) const { return value * m_scale; }
    // Sets the zoom alone, in any mode (a positive value; the engine and its
    // tests use it around layout passes).
    void setScale(double scale);
    // Sets the zoom in page and normal view; with update the document is
    // composed again for it, TextChanged is raised and the view redraws.
    void setScale(double scale, bool update);
    bool isPageViewMode() const { return Mode == 0; }
    bool isNormalViewMode() const { return Mode == 1; }
    bool isEditViewMode() const { return Mode == 2; }
    bool isSingleViewMode() const { return Mode == 3; }
    void setPageViewMode();
    void setNormalViewMode();
    void setEditViewMode(double margin);
    void setEditViewMode(double left, double right, double top, double bottom);
    void setSingleViewMode(double margin);
    void setSingleViewMode(double left, double right, double top, double bottom);
    // Stores the flag and answers the one it replaces.
    bool setInhibitUpdates(bool inhibit);
    // The document's margins and page size, each change one undo step.
    void setMargins(double left, double right, double top, double bottom);
    void setPageSize(double width, double height);
    void setPrintMarginOffsets(double, double, double, double) {}
    void setReadOnly(bool readOnly);

    // --- printing --------------------------------------------------------------------
    // Prints the pages first..last (from 1; a negative first takes the job's
    // own range, a negative last runs to the end) in page view on the job's
    // page, then puts mode, margins, page size and the update state back,
    // also when printing fails. A null job does nothing.
    void print(Printer* job, int32_t first, int32_t last);

    // --- scroll bars, scrolling and coordinates ---------------------------------------
    void adjustScrollbarParameters();
    void showHorizontalScrollbar(bool show);
    void showVerticalScrollbar(bool show);
    // The bound bars; null when the owner gave none (or deleted it).
    FTScrollbar* getHScrollbar() const;
    FTScrollbar* getVScrollbar() const;
    int32_t getXDisplayPosition() const { return xDisplayPosition; }
    int32_t getYDisplayPosition() const { return yDisplayPosition; }
    // Moves a bar to the position (clamped to its range); the view follows
    // through the bar. Without the bar nothing moves.
    void hScrollTo(int32_t position);
    void vScrollTo(int32_t position);
    // A bar's value became the scroll position: redraw, raise ScrollChanged.
    void hScroll(int32_t value);
    void vScroll(int32_t value);
    void scrollToCaret();
    // The caret is shown (scrolled to) at the next update of the view, which
    // is asked for now.
    void scrollToCaretAtNextUpdate();
    void scrollToMouse(int32_t x, int32_t y);
    void scrollToSelection();
    // A point of the display as a page index and a point on that page (page
    // 0 outside page view), and back.
    void convertDisplayToPageCoordinates(int32_t x, int32_t y, int32_t& page, int32_t& px, int32_t& py) const;
    void convertPageToDisplayCoordinates(int32_t page, int32_t px, int32_t py, int32_t& x, int32_t& y) const;
    int32_t convertDisplayToAbsoluteCoordinates(int32_t y) const;
    // The display position of the top of the first page last drawn in page view.
    int32_t TIC_PageTop = 0;

    // --- selection rectangle and timing report ----------------------------------------
    // The selection's rectangle in window coordinates: the view's own without
    // a selection (or when no selected line was drawn), the picture's while
    // one is resized.
    void findSelectionRectangle(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
    // The page that shows the picture and the picture's top-left corner on it
    // in page coordinates; false (0, 0, no page) when no page shows it.
    bool findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, std::shared_ptr<FTPage>& page,
                                int32_t& x, int32_t& y);
    std::string getOptimizationData() const;
    void clearKeyStrokeTiming()
    {
        keyStrokesTotal = 0;
        keyTimeTotal = 0;
    }

    // --- appearance (public) -------------------------------------------------------------
    Color BackgroundColor{0xA0ADCD};
    Color BorderColor{0xA0A0A0};
    bool DrawControlBorder = true;
    Color CaretColor{0x000000};
    Color DefaultTextColor{0x000000};
    Color defaultHyperLinkColor{0x0000FF};
    Color defaultHyperLinkColorDisabled{0xCCCCCC};
    Color defaultHyperLinkColorRollover{0xFF0000};
    Color defaultHyperLinkColorVisited{0x800080};
    bool ShowPilcrows = false;
    bool ShowInvisibles = false;
    Color InvisiblesColor{0x526AFF};
    bool ShowMarginGuides = false;
    Color MarginGuideColor{0xCACACA};
    int32_t DisplayAlignment = 0;
    // Recomputed whenever the picture is adjusted: the widget's device pixel
    // ratio is not 1.
    bool IsHiDPT = false;

    // --- page geometry handed to the document when the view opens (inches) ------------
    double PageWidth = 8.5;
    double PageHeight = 11.0;
    double LeftMargin = 0;
    double RightMargin = 0;
    double TopMargin = 0;
    double BottomMargin = 0;
    double EditViewMargin = 0.06;
    double EditViewPrintMargin = 0;
    // Spacing of the document's default tab stops; not above 0 (or NaN) gives
    // 0.5. With a document its default stops are rebuilt at once.
    double DefaultTabStop() const { return mDefaultTabStop; }
    void setDefaultTabStop(double inches);
    // Trimmed; empty, "System" or "SmallSystem" give "Arial".
    Text DefaultFont() const { return m_defaultFont; }
    void setDefaultFont(const Text& name) { m_defaultFont = checkFontName(name); }
    // 0 or less gives 12.
    int DefaultFontSize() const { return m_defaultFontSize; }
    void setDefaultFontSize(int size) { m_defaultFontSize = size > 0 ? size : 12; }

    // --- behaviour (public) --------------------------------------------------------------
    // View mode: 0 page view, 1 normal, 2 edit, 3 single. The owner's value
    // is applied when the view opens; then only the switches change it.
    int Mode = 0;
    bool ReadOnly = false;
    bool AllowPictures = false;
    bool AllowBackgroundUpdates = true;
    bool AutoComplete = false;
    bool DragAndDrop = true;
    bool InhibitSelections = false;
    // The pending typing style: the character style the next typed text
    // takes (null for none); the view drops it after each typed insertion.
    // --- typing style, content insertion and replacement ------------------------------
    // The typing style: a style run makes a new binding from its attributes,
    // null drops it, any other item changes nothing.
    void setStyleBinding(const std::shared_ptr<FTBase>& item);
    // With a selection, the binding from the style run at its end.
    void setSelectStyleBinding();
    // Makes sure a binding exists (from the style run at the caret, made
    // empty there when there is none) and hands it out with that run.
    void findInsertionReferences(std::shared_ptr<FTCharacterStyle>& style, std::shared_ptr<FTStyleRun>& run);
    // Files a step for the deletion of the selection about to happen;
    // nothing without a selection.
    void saveUndoDelete(const Text& name);
    // Plain insertions in place of the selection: they record no undo step
    // and leave the history alone, so a caller that files no step of its own
    // must clear it (getUndoManager()->clear()).
    void insertText(const Text& text);
    void insertXML(std::string_view xml);
    void insertRTF(std::string_view rtf);
    void insertObject(const std::shared_ptr<FTObject>& item);
    // The same as one "Paste" step each; nothing in a read-only view, and no
    // step when the text did not change.
    void InsertTextWithUndo(const Text& text);
    void InsertRTFWithUndo(std::string_view rtf);
    void insertCustomObject(const std::shared_ptr<FTObject>& item, const Text& name);
    // A page break at the selection's start (the selection goes), one step.
    void insertPageBreak();
    void deleteSelected();
    // Empties the document; the history is left to the caller.
    void deleteAll();
    // The whole content replaced; both undo lists are emptied.
    void setText(const Text& text);
    // The same from UTF-8 (see FTDocument::setText).
    void setText(std::string_view utf8);
    // The same handed over a slice at a time (see FTDocument::setTextFrom).
    void setTextFrom(const std::function<std::string_view()>& next);
    void setRTF(std::string_view rtf);
    void setXML(std::string_view xml);
    // Appends the other view's document; no undo step, so the history is
    // emptied.
    void appendFTC(FormattedText& other);
    // A copy of this view's document made for the other view.
    std::shared_ptr<FTDocument> clone(FormattedText* other);

    std::shared_ptr<FTCharacterStyle> getCurrentStyleBinding() const { return styleBinding; }
    void setCurrentStyleBinding(std::shared_ptr<FTCharacterStyle> style) { styleBinding = std::move(style); }
    // Paragraphs are marked for the background spell check as they change.
    bool SpellCheckWhileTyping = false;
    bool HScrollbarAutoHide = false;
    bool VScrollbarAutoHide = false;
    // The undo manager's limit when the view opens (0 is 1, -1 or less none).
    int32_t UndoLimit = 128;

    // --- published state ------------------------------------------------------------------
    bool updateFlag = false;
    std::unique_ptr<FTUpdateTimer> updateTimer;
    int32_t xDisplayAlignmentOffset = 0;
    // The caret's top point as last drawn, in the drawing's pixels.
    int32_t TIC_xCaret = 0;
    int32_t TIC_yCaret = 0;
    // The rectangle of the caret's line, in pixels.
    struct CaretLine {
        double x = 0;
        double top = 0;
        double width = 1;
        double height = 0;
    };
    // The live caret is not drawn into the display picture: the drawing
    // places it (placeCaret on the page surface, then placeCaretOnDisplay as
    // the page goes onto the display picture) and every paint draws it over
    // the picture while it shows. So a blink repaints the caret's rectangle
    // only, and the picture, the pages and the layout stay as they are.
    void placeCaret(const CaretLine& onSurface) { caretOnSurface = onSurface; }
    // Takes the line placed on the surface just drawn to the display picture
    // at (x, y), each surface pixel scaled by sx, sy.
    void placeCaretOnDisplay(double x, double y, double sx, double sy);
    // Where the last drawing put the caret in the display picture; none when
    // it drew no caret (no focus, a selection, read-only, out of sight).
    const std::optional<CaretLine>& caretOnDisplay() const { return caretLine; }
    // The widget's rectangle that the caret's line covers, empty when none.
    QRect caretWidgetRect() const;
    std::optional<TextRange> TIC_m_incompleteTextRange;
    // The scroll position (0 or negative) in display pixels.
    int32_t xDisplayPosition = 0;
    int32_t yDisplayPosition = 0;
    bool hasMoved = false;
    bool scrollToCaretFlag = false;
    bool inhibitUpdates = false;
    // Set at the end of Open; before it caret moves raise nothing and the
    // immediate redraw and the relayout do nothing.
    bool initialized = false;
    bool inMouseDrag = false;
    // The caret's blink timer, made with the document.
    std::unique_ptr<FTInsertionPointTimer> insertionPointTimer;
    // Ticks (1/60 s) for the click counting; the program's clock unless a
    // test puts its own.
    std::function<int64_t()> tickClock;
    int32_t getTripleClickTime() const { return tripleClickTime; }

    // --- word completion ----------------------------------------------------------
    // As far as drawing uses it: the handler may fill the completions of the
    // word before the caret and answer true (an empty list then means none);
    // answering false leaves the completions to the stored word list. The
    // window position is where the completion window was last placed.
    bool m_bAutoCompleteVisible = false;
    std::function<bool(Text& prefix, std::vector<Text>& options)> AutoCompleteOptions;
    void getAutoCompleteOptions(Text& prefix, std::vector<Text>& options);
    void PositionAutoCompleteWindow(int32_t x, int32_t y);
    int32_t autoCompleteX = 0;
    int32_t autoCompleteY = 0;

    // --- events raised to the owner (in name order) -------------------------------------
    // AutoCompleteOptions: above, with the completion.
    std::function<void()> Close;
    std::function<bool(std::vector<Canvas::MenuItem>& base, int x, int y)> ConstructContextualMenu;
    std::function<bool(const Canvas::MenuItem& item)> ContextualMenuAction;
    // Asked for the view's default paragraph style when a document is built;
    // a null answer lets the document make its own.
    std::function<std::shared_ptr<FTParagraphStyle>()> defaultParagraphStyle;
    std::function<bool(const std::string& command)> DoCommand;
    std::function<void(int x, int y)> DoubleClick;
    std::function<bool(const DragData& item, int action)> DragEnter;
    std::function<void(const DragData& item, int action)> DragExit;
    // Raised before a laid-out line draws itself, with the arguments the line
    // was given (the page slice is null for the prompter's rows); what the
    // handler paints lies beneath the line.
    std::function<void(FTParagraphProxy* proxy, FTLine& line, Graphics& g, bool drawBeforeSpace, int32_t indent,
                       int32_t page, double x, double y, int32_t left, int32_t right, int32_t alignment,
                       bool printing, double scale)>
        DrawLine;
    std::function<void(const std::string& path, const FTInsertionOffset& position)> DropFolderItem;
    std::function<bool(const DragData& item, int action)> DropObject;
    std::function<void()> EnableMenuItems;
    // Asked once while the view opens; the bar becomes the view's child.
    std::function<FTScrollbar*()> GetHorizontalScrollbar;
    std::function<FTScrollbar*()> GetVerticalScrollbar;
    std::function<void()> GotFocus;
    std::function<void(const Text& link)> HyperlinkClick;
    // Raised when a picture is inserted into the document; true means the
    // owner dealt with it and the document leaves its size alone.
    std::function<bool(const std::shared_ptr<FTPicture>& picture)> InsertImage;
    // The caret moved to another place (old, new: the caret's own positions;
    // a handler that keeps them takes clones).
    std::function<void(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition)>
        InsertionPointChanged;
    std::function<void(Text& key)> KeyPress;
    std::function<void()> LostFocus;
    // True takes the whole click: the view leaves it alone.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<void(int x, int y)> MouseMove;
    std::function<void(int x, int y)> MouseUp;
    // After the view scrolled by the wheel itself.
    std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;
    // The view's document, asked once as it opens; null for a plain document.
    std::function<std::shared_ptr<FTDocument>()> NewDocument;
    // Supplies a page of the owner's own class for the document; null for a plain page.
    std::function<std::shared_ptr<FTPage>()> NewPage;
    // A double click on a picture or custom object.
    std::function<void(FTObject& item)> objectDoubleClick;
    std::function<void()> Open;
    std::function<void(Graphics& g)> Paint;
    std::function<bool()> PasteAction;
    std::function<void(Graphics& g)> PostDisplayDraw;
    // Drawn under and over a page's content.
    std::function<void(Graphics& g, FTPage& page, bool printing, double scale)> PostPageDraw;
    std::function<void(Graphics& g)> PreDisplayDraw;
    std::function<void(Graphics& g, FTPage& page, bool printing, double scale)> PrePageDraw;
    // The vertical position first, then the horizontal one.
    std::function<void(int32_t y, int32_t x)> ScrollChanged;
    std::function<void()> SelectionChanged;
    std::function<void(int x, int y)> SingleClick;
    // Answers the misspelled words of one paragraph's text (without its
    // pictures); no handler means no misspelled words.
    std::function<std::vector<FTSpellCheckWord>(const Text& text)> spellCheckParagraph;
    std::function<bool(const Text& word)> SpellCheckWord;
    std::function<void()> TextChanged;
    // A layout of many paragraphs at once is due (a new width, everything
    // marked dirty): the handler runs layOut with the windows alive (the
    // event loop going on, progress shown after a while) and passes on its
    // failure. Without a handler the layout runs at once.
    std::function<void(const std::function<void()>& layOut)> LongLayout;
    std::function<void(int x, int y)> TripleClick;
    // Told of a paragraph's child element that no item was built from.
    std::function<void(pugi::xml_node element)> unrecognizedXmlObject;
    // Receives the saved text of an object's tag, to give the object its tag back.
    std::function<void(const std::string& data, FTBase& object)> xmlDecodeTag;
    // Gives the text under which an object's tag is saved ("" = no tag).
    std::function<std::string(const FTBase& object)> xmlEncodeTag;
    // Builds an item from a child element of a paragraph that is none of the
    // built-in items; null for none.
    std::function<std::shared_ptr<FTObject>(pugi::xml_node element)> xmlObjectCreate;

    // --- hooks the engine calls (each raises its event) -------------------------------
    std::string callXmlEncodeTag(const FTBase& object);
    // Does nothing for an empty text; otherwise Base64-decodes it and raises xmlDecodeTag.
    void callXmlDecodeTag(const std::string& text, FTBase& object);
    void CallObjectDoubleClick(FTObject& item);
    // The style the defaultParagraphStyle handler gives; null without a handler.
    std::shared_ptr<FTParagraphStyle> callDefaultParagraphStyle();
    // The handler's words; an empty list without a handler. What the handler
    // throws reaches the caller.
    std::vector<FTSpellCheckWord> callSpellCheckParagraphEvent(const Text& text);
    // A number that changes whenever raiseSpellCheckParagraph may answer
    // otherwise for the same text (another dictionary, a word learned,
    // checking switched on or off). The background check passes over a
    // paragraph whose text and this number are what they were at its last
    // check. None (the default): the answers may change at any time, and
    // every pass checks every paragraph.
    virtual std::optional<uint64_t> spellCheckVersion() const { return std::nullopt; }
    std::shared_ptr<FTObject> callXmlObjectCreate(pugi::xml_node element);
    void callUnrecognizedXmlObject(pugi::xml_node element);
    // Nothing before Open has finished; then InsertionPointChanged and the
    // live spelling check of the words the caret left.
    void callInsertionPointChangedEvent(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition);
    void callSelectionChangedEvent();
    void callTextChanged();
    std::shared_ptr<FTPage> callNewPage();
    void callPrePageDraw(Graphics& g, FTPage& page, bool printing, double scale);
    void callPostPageDraw(Graphics& g, FTPage& page, bool printing, double scale);
    void callDrawLine(FTParagraphProxy* proxy, FTLine& line, Graphics& g, bool drawBeforeSpace, int32_t indent,
                      int32_t page, double x, double y, int32_t left, int32_t right, int32_t alignment,
                      bool printing, double scale);

    // --- pictures in the document -------------------------------------------------
    bool checkPicture(const std::shared_ptr<FTPicture>& picture);

    // --- services -----------------------------------------------------------------
    // The name trimmed; empty, "System" or "SmallSystem" become "Arial".
    static Text checkFontName(const Text& name);
    // The misspelling mark: a line 1 wide and 2 high in light red.
    static void drawMisspelledIndicator(Graphics& g, int x1, int y1, int x2, int y2);
    // Live spell checking of the words around the position the caret left.
    virtual void checkSpellingLive(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition)
    {
        checkSpellingLiveWords(oldPosition, newPosition);
    }

    // --- keyboard and commands --------------------------------------------------------
    // The whole document selected (nothing while selections are inhibited),
    // then the immediate redraw.
    void selectAll();
    // Drops the selection (the caret stays) and redraws; nothing without one.
    void deselectAll();
    // Selects between the two positions, taken in either order (nothing while
    // selections are inhibited or with an unset end), then redraws.
    void selectSegment(const FTInsertionOffset& start, const FTInsertionOffset& end);
    void selectSegment(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset);
    // The modifier state of the key being handled, set by the key press for
    // its handling (and by callers that hand a key on): the caret, delete
    // and page handlers read it, never the keyboard. Option is Ctrl on this
    // platform; key is the Qt key of the press (0 for none).
    struct KeyContext {
        bool shift = false;
        bool option = false;
        bool command = false;
        int key = 0;
    };
    KeyContext keyContext;
    // True while the mouse press handler runs: keys that arrive meanwhile
    // are swallowed.
    bool inMouseDownEvent = false;
    // The canvas's text commands and typed text. DoCommand's handler may take
    // a command first; the pending marked text is the range of text without
    // one, and is gone afterwards.
    bool Event_DoCommand(const std::string& command) override;
    void Event_InsertText(const Text& text, std::optional<TextRange> range) override;
    bool callDoCommand(const std::string& command) { return TIC_DoCommand(command); }
    void callInsertTextEvent(const Text& text, std::optional<TextRange> range) { Event_InsertText(text, range); }
    // The command table: true when the selector is one of the view's.
    bool TIC_DoCommand(const std::string& command);
    // Inserts typed text in place of the range (a flat range of the text),
    // the selection or at the caret, as one typing step; replaced text other
    // than the pending marked text is filed as a Delete step first.
    void TIC_InsertText(const Text& text, std::optional<TextRange> range);
    void TIC_DeleteText(TextRange range) { TIC_InsertText(Text(), range); }
    void TIC_DeleteBackward();
    // One key through the key path (the Return key, keys handed on by the
    // completion list); false leaves it to the menus.
    bool callKeyDown(Text key);
    // True for a key that is dropped: control characters other than CR and
    // tab, and characters above 127 typed with a function key down.
    bool filterKeys(const Text& key) const;
    // count tab items at the caret, one "Typing" step.
    void insertTab(int32_t count);
    bool isArrowKeyPressed() const;
    bool isCommandKeyPressed() const { return keyContext.command; }
    bool isOptionKeyPressed() const { return keyContext.option; }
    // Caret and selection keys.
    bool handleArrowKeys();
    void handleLeftArrowKey();
    void handleRightArrowKey();
    void handleUpArrowKey();
    void handleDownArrowKey();
    void handleShiftOptionLeftArrowKey();
    void handleShiftOptionRightArrowKey();
    void handleShiftOptionUpArrowKey();
    void handleShiftOptionDownArrowKey();
    void handleHomeKey();
    void handleEndKey();
    // Home and End on this platform: the caret to its line's start or end
    // (with Shift the selection extends there); Ctrl+End: the caret to the
    // document's end, shown.
    void handleLineBoundaryKey(bool end);
    void handleDocumentEndKey();
    bool handlePageKeys(bool restore);
    // Page Down and Page Up: the caret moves by the view's height, keeping
    // its column, and the view scrolls as far, so the caret keeps its place
    // on the screen; on the first or last page it goes on to the text's
    // start or end. Without Shift the selection goes first (the caret leaves
    // from its end, or its start going up); with Shift the selection's
    // moving end goes and the other end stays. restore is the update state
    // given back before the view scrolls.
    void HandlePageDown(bool restore);
    void HandlePageUp(bool restore);
    // Ctrl with a page key: the view scrolls by its height, the caret and
    // the selection stay.
    void scrollPage(int direction, bool restore);
    // The caret there; newX recomputes the remembered horizontal position.
    // A null position changes nothing; the other forms take bias false.
    void setInsertionPoint(const FTInsertionOffset* position, bool newX);
    void setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, int32_t offset, bool newX);
    void setInsertionPoint(int32_t paragraph, int32_t offset, bool newX);
    void moveCaretToBeginning() { setInsertionPoint(0, 0, true); }
    // Delete keys: character 8 and 127 (true), anything else false.
    bool handleDeleteKeys(const Text& key);
    void handleBackwardDelete();
    void handleForwardDelete();
    void handleOptionDeleteWord(bool forward);
    // Tab with AutoComplete set goes to word completion
    // (handleAutoCompleteKey), which inserts a tab when nothing completes.
    // Character formatting: on the selection, else the word around the
    // caret (left unselected), else the typing style; one named step per
    // change of the document. Nothing in a read-only view.
    void changeBackgroundColor();
    void changeBackgroundColor(Color colour);
    void changeBoldStyle();
    void changeCharacterStyle(int32_t id);
    void changeFont(const Text& name);
    // The selection, else the hyperlink around the caret.
    void changeHyperLink(const Text& url, bool inNewWindow);
    // Always the hyperlink around the caret.
    void changeHyperLinkColor(Color normal, Color rollover, Color visited, Color disabled, bool underlineNormal,
                              bool underlineRollover, bool underlineVisited, bool underlineDisabled);
    void changeItalicStyle();
    void changeMark();
    void changeMark(Color colour);
    void ChangeOpacity(double value);
    void changePlainStyle();
    void ChangeShadow(bool hasShadow, Color colour, double offset, double blur, double opacity, double angle);
    void changeSize(int32_t points);
    void changeStrikeThrough();
    void changeSubscript();
    void changeSuperscript();
    void changeTextColor(Color colour);
    void changeToLowerCase();
    void changeToTitleCase();
    void changeToUpperCase();
    void changeUnderlineStyle();
    void makeFontBigger();
    void makeFontSmaller();
    void removeHyperLink();
    // Paragraph formatting: the selection's paragraphs or the caret's, one step each.
    void changeLeftAlignment();
    void changeCenterAlignment();
    void changeRightAlignment();
    void changeLineSpacing(double spacing);
    void changeParagraphBackgroundColor();
    void changeParagraphBackgroundColor(Color colour);
    void setParagraphStyle(int32_t id);
    // The margins of the given paragraphs (not checked against ReadOnly);
    // nothing when isValidParagraphMargins refuses them. The step covers
    // the paragraphs changed.
    void changeParagraphMarigns(const std::shared_ptr<FTParagraph>& paragraph, double firstIndent, double left,
                                double right, double before, double after);
    void changeParagraphMarigns(int32_t firstIndex, int32_t lastIndex, double firstIndent, double left,
                                double right, double before, double after);
    // The lines keep a positive width and the first line starts on the page.
    bool isValidParagraphMargins(double left, double right, double firstIndent) const;
    void changeMarginGuides(bool show);
    // The picture in resize mode back to its own size, one step.
    void resetImageSize();
    // What the selection carries; without one, what typing at the caret gets.
    int32_t selectionAlignment();
    double selectionLineSpacing();
    Text selectionFontName();
    int32_t selectionFontSize();
    double SelectionOpacity();
    Color selectionFontColor(bool& uniform);
    Color selectionBackgroundColor(bool& uniform);
    bool selectionHasBackgroundColor(bool& uniform);
    bool selectionBold(bool any);
    bool selectionItalic(bool any);
    bool selectionUnderline(bool any);
    bool selectionStrikethrough(bool any);
    bool selectionSubscript(bool any);
    bool selectionSuperscript(bool any);
    bool selectionMarked(bool any);
    Text selectionHyperLink(bool& inNewWindow);
    bool selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                 bool& underlineNormal, bool& underlineRollover, bool& underlineVisited,
                                 bool& underlineDisabled);
    bool SelectionShadow(Color& colour, double& blur, double& offset, double& angle, double& opacity, bool any);
    // Spelling: the whole document now (false) or in the background (true);
    // the live check of the word the caret left, through SpellCheckWord
    // (what its handler throws is ignored, the word keeps its mark).
    void checkSpelling(bool background);
    void checkSpellingLiveWords(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition);
    void checkSpellingLiveWord(const FTInsertionOffset& position);
    void clearMisspelledIndicators();
    // The first occurrence of find (letter case ignored, never across a
    // paragraph end) from start up to end (null: the document's ends); the
    // found range, or none, goes to foundStart and foundEnd. Nothing found
    // leaves them alone when start is not before end.
    bool search(const Text& find, const FTInsertionOffset* start, const FTInsertionOffset* end,
                std::optional<FTInsertionOffset>& foundStart, std::optional<FTInsertionOffset>& foundEnd);
    // Every occurrence in the range replaced, as one "Replace All" step; an
    // empty find text does nothing.
    void replaceAll(const Text& find, const Text& replacement, const FTInsertionOffset* start,
                    const FTInsertionOffset* end);
    int32_t getWordCount() const;

    // --- input methods, completion, drag and drop -----------------------------------
    // The flat index counts characters over the whole document, each break
    // between two paragraphs counting one; canvas ranges are flat indexes
    // and a caret is a range of length 0.
    int32_t TIC_GetOffsetFromInsertionOffset(const FTInsertionOffset& position) const;
    // Never unset: a negative index is the start, one past the end the end.
    FTInsertionOffset TIC_GetInsertionOffsetFromOffset(int32_t index) const;
    // The laid-out line holding the index and the offset within it (a line
    // end counts as offset 0); false, arguments untouched, for none.
    bool TIC_GetLineAtCharacterIndex(const std::shared_ptr<FTDocument>& document, int32_t index,
                                     std::shared_ptr<FTLine>& line, int32_t& lineOffset) const;
    // The style run of the character that begins at the index; null for none.
    std::shared_ptr<FTStyleRun> TIC_GetStyleRunAtOffset(int32_t index) const;
    int Event_TextLength() override;
    TextRange Event_SelectedRange() override;
    Text Event_TextForRange(std::optional<TextRange> range) override;
    // At the caret as last drawn, in the drawing's pixels, with the height of
    // the range's line; shortens the range to that line.
    std::optional<Rect> Event_RectForRange(TextRange& range) override;
    // Takes a point in the drawing's pixels.
    int Event_CharacterAtPoint(int x, int y) override;
    int Event_BaselineAtIndex(int index) override;
    Text Event_FontNameAtLocation(int index) override;
    int Event_FontSizeAtLocation(int index) override;
    // Marked text stands in the document as ordinary text but records no
    // undo step; its commit files one typing step, a discard none.
    std::optional<TextRange> Event_IncompleteTextRange() override;
    void Event_SetIncompleteText(const Text& text, std::optional<TextRange> replacement,
                                 std::optional<TextRange> selection) override;
    void Event_DiscardIncompleteText() override;
    // The input method's final text: in place of the marked text, or of the
    // range when one is given, through the typing path.
    void commitIncompleteText(const Text& text, std::optional<TextRange> replacement);
    // Ends a composition where it stands: its text stays as typed text and
    // the input method starts afresh. Nothing without marked text.
    void finishComposition();
    // Called when the caret moved or the text changed: a composition the
    // change did not come from ends, and the input method is told.
    void inputMethodCaretMoved();
    void inputMethodTextChanged();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Word completion. The stored list is kept sorted (the caller's array
    // is sorted too); an AutoCompleteOptions handler, when there is one,
    // answers in its place.
    void setAutoCompleteOptions(std::vector<Text>& options);
    const std::vector<Text>& getStoredAutoCompleteOptions() const { return m_arsAutoCompleteOption; }
    // The word part before the caret: characters matching the pattern, or
    // equal to the first of extraCharacters, back from the caret.
    Text getAutoCompletePrefix(const FTInsertionOffset& caret, const Text& wordPattern,
                               const Text& extraCharacters) const;
    // The first entry of a sorted list beginning with the prefix (letter
    // case ignored), -1 for none.
    static int32_t PrefixBinarySearch(const std::vector<Text>& list, const Text& prefix);
    // Tab with AutoComplete: a tab, the one completion, or the list.
    void handleAutoCompleteKey();
    void showAutoComplete(const Text& prefix, const std::vector<Text>& options);
    void hideAutoComplete();
    FTAutoCompleteWindow* getAutoCompleteWindow() const;
    // Inserts a chosen completion at the caret as one undo step ("Typing");
    // the history before it stays.
    void insertCompletion(const Text& text);
    // A key typed into the completion list goes to the view's key path;
    // true when the view took it.
    bool forwardKeyFromCompletion(QKeyEvent& event);

    // Drag sources. A content drag carries the selection's text, "FTCx",
    // "RTF " and "FTCp" (this view's handle); a picture drag the picture,
    // "FTCx", "RTF " and "FTCp" (handle/paragraph/position). The recording
    // item is returned; with recordOnly nothing is dragged.
    std::shared_ptr<FTTestDragItem> handleContentDrag(int32_t x, int32_t y, bool recordOnly);
    void handlePictureDrag(int32_t x, int32_t y);
    // Runs a drag: QDrag::exec by default; tests deliver the drop events
    // inside the call, as Qt's nested loop does.
    std::function<Qt::DropAction(QDrag& drag)> dragExecutor;
    // Set once a drag was handed on; the next press or release clears it.
    bool inDragAndDrop = false;
    // The decimal handle naming this view in "FTCp".
    std::string getDragHandle() const;

    // The drop target. The point is in the view's pixels, doubled on a
    // high-resolution screen like mouse points. "FTCp" is trusted only for
    // the drag this view started and whose data it receives.
    bool Event_DragEnter(const DragData& item, int action);
    void Event_DragExit(const DragData& item, int action);
    // False, changing nothing, while long work is under way: the drop is refused.
    bool Event_DropObject(const DragData& item, int action, int x, int y, bool ownDrag);
    void callDropObject(const DragData& item, int action, int x, int y, bool ownDrag);
    bool handleFolderDrop(const std::filesystem::path& file, const FTInsertionOffset& position);
    void handleMoveContent(const FTInsertionOffset& start, const FTInsertionOffset& end,
                           const FTInsertionOffset& drop);
    void handleMoveContentUp(const std::string& content, const FTInsertionOffset& drop);
    void handleMoveContentDown(const std::string& content, const FTInsertionOffset& start,
                               const FTInsertionOffset& end, const FTInsertionOffset& drop);
    void handleMovePicture(const FTInsertionOffset& picturePosition, const FTInsertionOffset& drop);
    // Dropped files larger than this are not read.
    static constexpr std::uintmax_t MaxDroppedFileSize = 64u * 1024u * 1024u;


    // --- Mouse and clipboard ------------------------------------------------------------
    // inMouseDownEvent (above) is set from an accepted press (a contextual one
    // included) until its release or the close of the context menu.
    // Selects the word at the caret as a double click does; raises nothing.
    void selectWordFromInsertionPoint();
    // The context menu: a picture or custom object under the point is asked
    // first, then the owner (ConstructContextualMenu). The point is doubled on
    // a high-resolution screen, as every mouse point is.
    bool Event_ConstructContextualMenu(std::vector<Canvas::MenuItem>& base, int x, int y) override;
    bool Event_ContextualMenuAction(const Canvas::MenuItem& hitItem) override;
    bool callConstructContexualMenu(std::vector<Canvas::MenuItem>& base, int x, int y);
    bool callContextualMenuAction(const Canvas::MenuItem& hitItem);
    // The pointer for a point of the view (doubled on a high-resolution
    // screen): nothing without the focus; the default over the bars' band;
    // the resize picture's while one is in resize mode; the pointing hand
    // over a link; the I-beam elsewhere.
    virtual void setMousePointer(int32_t x, int32_t y);
    // The grabbed handle's pointer (5, 7 or 8) on the resize picture.
    virtual void setHandleCursor(int32_t handle);
    // The pointer the view shows; none for the default arrow.
    std::optional<Qt::CursorShape> getMouseCursor() const { return m_pointerShape; }

    // The Edit menu. Its six items ("EditUndo", "EditRedo", "EditCut",
    // "EditCopy", "EditPaste", "EditClear") are found by name through
    // editMenuAccess(): the application installs its menu bar's look-up there;
    // without it they are looked for among the actions of the view's window,
    // and the automatic-enable flag is the action's "autoEnable" property.
    struct EditMenuAccess {
        std::function<QAction*(const QWidget* view, const QString& name)> item;
        std::function<bool(const QAction* action)> autoEnable;
        std::function<void(QAction* action, bool on)> setAutoEnable;
    };
    static EditMenuAccess& editMenuAccess();
    static const std::array<const char*, 6>& editMenuItemNames();
    // Enables the items the view can carry out and names Undo and Redo after
    // their steps, then raises EnableMenuItems.
    // The keyboard is the view's: it has the focus, or a menu of its window
    // holds the keys for now (opened with the mouse, Alt+letter or F10) and
    // gives them back when it closes. The Edit items follow the view then.
    bool hasKeys() const;
    void callEnableMenuItems();
    // Runs the Edit command of the item with that name; true for every one of
    // the six (handled, whatever the command did), false for any other name.
    bool handleEditMenuItem(const std::string& name);
    bool isUndoActionAvailable() const;
    bool isRedoActionAvailable() const;
    bool isCutActionAvailable() const;
    bool isClearActionAvailable() const;
    bool isCopyActionAvailable() const;
    // A clipboard holding the view's XML, RTF, text or a picture (a file list
    // alone does not count).
    bool isPasteActionAvailable() const;
    void editUndoAction();
    void editRedoAction();
    void editCutAction();
    void editCopyAction();
    void editClearAction();
    // Offers the paste to the owner (PasteAction), else inserts the richest
    // flavour of the clipboard; one "Paste" step when the document changed.
    void editPasteAction();
    // Puts the selection on the clipboard: the XML form, then the RTF and the
    // text, or the picture while one is resized. Nothing without a selection.
    void copySelected();
    // The largest file a paste reads, in bytes.
    static constexpr int64_t MaxPastedFileBytes = int64_t(64) << 20;
    // Inserts what a file holds, by its kind: a picture, a text file (as RTF
    // when it starts so), else its name. Only existing local regular files up
    // to MaxPastedFileBytes insert anything; answers whether one did.
    bool insertFile(const std::filesystem::path& file);

    // Pictures: a copy of the picture (32 bits) as a new picture item at the
    // caret in place of the selection, shrunk to the text area unless the
    // InsertImage handler answers true; nothing for a null picture. The
    // second is one "Paste" step and shows the wait pointer while it runs.
    void insertPicture(const Picture* picture, const std::filesystem::path& file = {});
    void insertPictureWithUndo(const Picture* picture);

protected:
    // --- raising the events (a subclass may take one over) ---------------------------
    virtual void raiseClose();
    virtual bool raiseConstructContextualMenu(std::vector<Canvas::MenuItem>& base, int x, int y);
    virtual bool raiseContextualMenuAction(const Canvas::MenuItem& item);
    virtual std::shared_ptr<FTParagraphStyle> raiseDefaultParagraphStyle();
    virtual bool raiseDoCommand(const std::string& command);
    virtual void raiseDoubleClick(int x, int y);
    virtual bool raiseDragEnter(const DragData& item, int action);
    virtual void raiseDragExit(const DragData& item, int action);
    virtual void raiseDrawLine(FTParagraphProxy* proxy, FTLine& line, Graphics& g, bool drawBeforeSpace,
                               int32_t indent, int32_t page, double x, double y, int32_t left, int32_t right,
                               int32_t alignment, bool printing, double scale);
    virtual void raiseDropFolderItem(const std::string& path, const FTInsertionOffset& position);
    virtual bool raiseDropObject(const DragData& item, int action);
    virtual void raiseEnableMenuItems();
    virtual FTScrollbar* raiseGetHorizontalScrollbar();
    virtual FTScrollbar* raiseGetVerticalScrollbar();
    virtual void raiseGotFocus();
    virtual void raiseHyperlinkClick(const Text& link);
    virtual bool raiseInsertImage(const std::shared_ptr<FTPicture>& picture);
    virtual void raiseInsertionPointChanged(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition);
    virtual void raiseKeyPress(Text& key);
    virtual void raiseLostFocus();
    virtual bool raiseMouseDown(int x, int y);
    virtual void raiseMouseDrag(int x, int y);
    virtual void raiseMouseEnter();
    virtual void raiseMouseExit();
    virtual void raiseMouseMove(int x, int y);
    virtual void raiseMouseUp(int x, int y);
    virtual bool raiseMouseWheel(int x, int y, int deltaX, int deltaY);
    virtual std::shared_ptr<FTDocument> raiseNewDocument();
    virtual std::shared_ptr<FTPage> raiseNewPage();
    virtual void raiseObjectDoubleClick(FTObject& item);
    virtual void raiseOpen();
    virtual void raisePaint(Graphics& g);
    virtual bool raisePasteAction();
    virtual void raisePostDisplayDraw(Graphics& g);
    virtual void raisePostPageDraw(Graphics& g, FTPage& page, bool printing, double scale);
    virtual void raisePreDisplayDraw(Graphics& g);
    virtual void raisePrePageDraw(Graphics& g, FTPage& page, bool printing, double scale);
    virtual void raiseScrollChanged(int32_t y, int32_t x);
    virtual void raiseSelectionChanged();
    virtual void raiseSingleClick(int x, int y);
    virtual std::vector<FTSpellCheckWord> raiseSpellCheckParagraph(const Text& text);
    virtual bool raiseSpellCheckWord(const Text& word);
    virtual void raiseTextChanged();
    virtual void raiseTripleClick(int x, int y);
    virtual void raiseUnrecognizedXmlObject(pugi::xml_node element);
    virtual void raiseXmlDecodeTag(const std::string& data, FTBase& object);
    virtual std::string raiseXmlEncodeTag(const FTBase& object);
    virtual std::shared_ptr<FTObject> raiseXmlObjectCreate(pugi::xml_node element);
    virtual bool raiseAutoCompleteOptions(Text& prefix, std::vector<Text>& options);

    // --- protected operations ----------------------------------------------------------
    void adjustDisplayPicture();
    virtual void adjustScrollbars();
    void checkDisplayMode();
    void constrainToDisplay(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    void drawBorder(Graphics& g);
    void drawCorner(Graphics& g);
    // The caret's line over the picture, while the caret shows.
    void drawCaret(Graphics& g);
    // caretOnDisplay in widget pixels, inside the picture; empty when none.
    QRectF caretOnWidget() const;
    void mouseWheelScroll(FTScrollbar* hbar, FTScrollbar* vbar, int32_t deltaX, int32_t deltaY, int32_t factor);
    void openScrollbars();
    // Hides the mouse pointer while typing (never in a read-only view, and
    // only while it is over the view); true shows it again.
    void setVisibleCursorState(bool visible);
    // The pointer over the view; none for the default arrow.
    void setMouseCursor(std::optional<Qt::CursorShape> shape);
    // Saves the Edit menu's automatic enabling and switches it off (false), or
    // gives it back (true). The menu belongs to the window that holds the
    // view: the base view has none and does nothing.
    virtual void setEditMenuAutoEnable(bool restore);
    // Registers the drop flavours when the view is editable and takes drops.
    void setUpAcceptDrops();
    void wheelEvent(QWheelEvent* event) override;
    // A view hidden by its window (minimised, or taken off the screen by
    // the desktop) shows no caret: the blink rests until the view is shown
    // again, when a focused view blinks anew.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // --- keyboard and commands --------------------------------------------------------
    // Keys go through one mapping table (FTKeyMap) into a command or text;
    // the editing keys are claimed before the menus' shortcuts, and Tab never
    // leaves the view.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Notes why the focus goes: to a menu that opens (it comes back when the
    // menu closes), the view keeps the Edit menu's items.
    // A focus going to a menu (a popup, or the menu bar taking the keys for
    // Alt or F10) is lent: the Edit items stay the view's until the keys
    // come back or go to another widget.
    void focusOutEvent(QFocusEvent* event) override;
    // The steps every key begins and ends with (FormattedTextKeyHold.h).
    class KeyHold;

    int32_t Lastinsertion = -1;
    int32_t mouseDownX = 0;
    int32_t mouseDownY = 0;
    int32_t mouseDragX = 0;
    int32_t mouseDragY = 0;
    // The picture being resized by the current drag, and the one in resize
    // mode when the mouse went down.
    std::shared_ptr<FTPicture> targetResizePicture;
    std::shared_ptr<FTPicture> currentResizePicture;

    // --- input methods, completion, drag and drop -----------------------------------
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // --- Mouse and clipboard -----------------------------------------------------------
    // The steps of a press, in the order the press runs them.
    virtual void handleMouseDown(int32_t x, int32_t y);
    virtual void handleClickCount(int32_t x, int32_t y);
    virtual void handleClicks(int32_t x, int32_t y);
    virtual bool handleSingleClick(int32_t x, int32_t y);
    virtual void handleDoubleClick(int32_t x, int32_t y);
    virtual void handleTripleClick(int32_t x, int32_t y);
    // False when the press grabbed a handle of the picture in resize mode.
    virtual bool handlePictureResize(int32_t x, int32_t y);
    // One step of a drag selection, and the Shift press.
    virtual void mouseDragSelection(int32_t x, int32_t y);
    virtual void mouseShiftDragSelection(int32_t x, int32_t y);
    // The left or right boundary of the word (type 2) or paragraph (type 3)
    // at a position; none when its paragraph does not exist.
    virtual std::optional<FTInsertionOffset> findAnchorPosition(int32_t type, const FTInsertionOffset& position,
                                                                bool right);
    // The menu closes with the press flag cleared, whether or not an entry
    // was chosen.
    void contextMenuEvent(QContextMenuEvent* event) override;
    int32_t clickCount = 0;
    int32_t anchorType = 0;

private:
    void closeSequence(bool raise);
    // The picture's wanted pixel size from the widget and its visible bars.
    void wantedPictureSize(int& width, int& height) const;
    // A picture of the view's own in place of the shared one; the shared
    // one in place of its own.
    void ownDisplayPicture();
    void shareDisplayPicture();
    bool hasVisibleHScrollbar() const;
    bool hasVisibleVScrollbar() const;
    // The page keys' work: direction 1 down, -1 up.
    void pageKey(int direction, bool restore);
    // Moves the caret line by line, at its remembered column, as far as the
    // view's height reaches (at least one line); answers how far its line
    // moved, in the vertical bar's pixels.
    double moveCaretByPage(int direction);
    // The top of the caret's line in the vertical bar's pixels; none while
    // the caret has no slice.
    std::optional<double> caretLineTop();

    std::shared_ptr<FTDocument> m_doc;
    std::unique_ptr<FTCUndoManager> undo;
    std::shared_ptr<Picture> picDisplay;
    bool displayShared = false;
    QPointer<FTScrollbar> hScrollbar;
    QPointer<FTScrollbar> vScrollbar;
    double m_scale = 1.0;
    double displayScale = 1.0;
    int32_t lastXDisplayPosition = -100000;
    int32_t lastYDisplayPosition = -100000;
    int32_t lastParagraphCount = -1;
    bool inhibitScroll = false;
    // The density changed: the next relayout composes everything.
    bool m_relayoutPending = false;
    // A resize came while the document composed: it follows the layout.
    bool m_resizeWaiting = false;
    // Composes the dirty paragraphs; false when a long layout was put off.
    // A long layout runs through LongLayout from the event loop, never
    // inside the call that asked for it: that may be a resize in the middle
    // of the window's own layout, which must not see the event loop run.
    // It runs once no long work is under way (WorkPulse::afterWork: at once
    // from the event loop when none is), and is asked for once while it waits.
    bool composeDocument();
    bool m_longLayoutWaiting = false;
    bool m_longLayoutNow = false;
    bool m_openStarted = false;
    bool m_focusState = false;
    // The focus is away while a menu is open.
    bool m_focusInMenu = false;
    // The keys went to a menu of the window and have not gone elsewhere since.
    bool m_keysWithMenu = false;
    QMetaObject::Connection m_menuFocusWatch;
    void lendKeysToMenu();
    void endKeysLoan(bool giveBackEditMenu);
    // The caret as the drawing in progress placed it on a page surface, and
    // as the last drawing left it in the display picture.
    std::optional<CaretLine> caretOnSurface;
    std::optional<CaretLine> caretLine;
    // The caret's position (paragraph, offset, bias) at the last drawing.
    std::tuple<int32_t, int32_t, bool> caretDrawnAt{-1, -1, false};
    bool cursorVisible = true;
    std::optional<Qt::CursorShape> m_pointerShape;
    int32_t tripleClickTime = 0;
    Text m_defaultFont;
    int m_defaultFontSize = 0;
    double mDefaultTabStop = 0.5;
    std::unique_ptr<FTInsertionOffset> anchorLeft;
    std::unique_ptr<FTInsertionOffset> anchorRight;
    std::unique_ptr<FTInsertionOffset> anchorOffset;
    std::unique_ptr<FTInsertionOffset> lastEndPosition;
    std::unique_ptr<FTInsertionOffset> currentInsertionOffset;
    std::unique_ptr<FTInsertionOffset> contextualInsertionOffset;
    std::unique_ptr<FTInsertionOffset> imageResizeOffset;
    std::shared_ptr<FTCharacterStyle> styleBinding;
    int32_t keyStrokesTotal = 0;
    double keyTimeTotal = 0;
    int32_t updateCallsTotal = 0;
    double updateTimeTotal = 0;
    int m_wheelRestX = 0;
    int m_wheelRestY = 0;


    // --- input methods, completion, drag and drop -----------------------------------
    // Typed text through the typing path: one typing step (a replaced
    // selection files a delete step first).
    void typeText(const Text& text);
    // Removes the marked text without an undo step.
    void removeMarkedText();
    void dropInsertPicture(const Picture& image);
    // The marked text as it was put in, and the document's length then.
    Text m_incompleteText;
    int32_t m_lengthAfterComposition = 0;
    // The view is changing its own marked text.
    bool m_composingEdit = false;
    std::vector<Text> m_arsAutoCompleteOption;
    QPointer<FTAutoCompleteWindow> m_wAutoComplete;
    // The data of the drag this view runs now (identity only, never read).
    const QMimeData* m_dragMime = nullptr;
    mutable int m_dragSerial = 0;
    // --- Mouse and clipboard -------------------------------------------------------------
    bool mousePress(int32_t x, int32_t y);
    void mouseDragStep(int32_t x, int32_t y);
    void mouseRelease(int32_t x, int32_t y);
    void mouseMoveOver(int32_t x, int32_t y);
    void mouseExitView();
    void selectPictureUnderPress(const std::shared_ptr<FTPicture>& picture,
                                 const std::shared_ptr<FTParagraph>& paragraph, int32_t x, int32_t y);
    // The word at the caret; 'pointBeforeCaret': the point clicked lies in
    // the character before the caret (a word of one ideograph is that one).
    void selectWordAtCaret(bool pointBeforeCaret = false);
    // Whether a double-click's point lies in the character before the caret
    // it placed (asked in text beyond the simple characters only).
    bool pointBeforeCaret(int32_t x, int32_t y);
    void pictureResizeStep(int32_t x, int32_t y);
    void recordPictureSize();
    void endPictureResize();
    void editMenuTakeOver();
    void editMenuGiveBack();
    // Inserts the first flavour the clipboard holds; true when it held one.
    bool pasteFromClipboard();
    int64_t mouseDownStartTime = 0;
    int64_t absoluteMouseDownTime = 0;
    // The anchor of the first press of the click series.
    std::unique_ptr<FTInsertionOffset> lastClickOffset;
    // The paragraph of the caret when a single click last raised SelectionChanged.
    int32_t lastInsertionParagraph = -1;
    std::shared_ptr<FTCustom> targetCustomObject;
    std::shared_ptr<FTPicture> targetContextualMenuPicture;
    // What the picture under a context click put into its own menu.
    std::shared_ptr<::MenuItem> pictureContextMenu;
    bool m_contextMenuFromPicture = false;
    // One "Paste" step around an insertion: the selection and its paragraph's
    // attributes before, the inserted range after; no step when the document
    // did not change. The wait pointer shows meanwhile.
    void pasteWithUndo(const std::function<void()>& insert);
    // The choice of a context menu: the picture's own entry (null when the
    // owner built the menu) and the same as the owner sees it.
    bool contextualChoice(const ::MenuItem* pictureItem, const Canvas::MenuItem& ownerItem);
    int32_t imageResizeWidthOld = -1;
    int32_t imageResizeHeightOld = -1;
    int32_t imageResizeWidthNew = -1;
    int32_t imageResizeHeightNew = -1;
    // The six items' automatic-enable flags while the view has the focus.
    std::array<bool, 6> editMenuAutoEnableState{};
    bool m_editMenuTaken = false;

    friend class FTScrollbar;
};
