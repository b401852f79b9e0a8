#pragma once
// The formatted-text view: the widget that shows and edits one document.
// It owns its document; the engine's objects call back into it for the
// display scale, its defaults and the events it raises to its owner.
// It stands on the platform's text-input canvas: keys, text input, mouse,
// focus and painting reach it as the canvas's Event_* hooks.
//
// Implementation by topic: FormattedText.cpp (construction, the document,
// scale and modes, services), FormattedTextDisplay.cpp (composition requests,
// the offscreen display, display and page coordinates), FormattedTextInput.cpp
// (focus, caret blink, word completion), FormattedTextEvents.cpp (the events
// raised to the owner), FormattedTextPictures.cpp (pictures in the document).

#include "platform/Color.h"
#include "platform/Text.h"
#include "platform/TextInputCanvas.h"

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

class FTBase;
class FTCharacterStyle;
class FTDocument;
class FTInsertionOffset;
class FTInsertionPointTimer;
class FTLine;
class FTObject;
class FTPage;
class FTParagraphProxy;
class FTParagraphStyle;
class FTPicture;
class Graphics;
class Picture;
struct FTSpellCheckWord;

class FormattedText : public TextInputCanvas {
    Q_OBJECT
public:
    // --- construction and the document ------------------------------------------
    explicit FormattedText(QWidget* parent = nullptr);
    ~FormattedText() override;
    std::shared_ptr<FTDocument> getDoc() const { return m_doc; }
    void setDoc(std::shared_ptr<FTDocument> document);

    // --- canvas hooks -------------------------------------------------------------
    // Focus gained: the caret's blink timer starts.
    void Event_GotFocus() override;
    // Focus lost: the blink timer stops while the view still counts as focused.
    void Event_LostFocus() override;
    // Always true, also for a read-only view.
    bool Event_IsEditable() override { return true; }

    // --- scale and view modes -------------------------------------------------------
    // The zoom (1.0 at 100 %).
    double getScale() const { return m_scale; }
    void setScale(double scale);
    // Sets the zoom; in edit and single view the zoom stays. With update the
    // document's clipping picture follows, every paragraph is composed again
    // for the new zoom and the view redraws (unless its updates are off).
    void setScale(double scale, bool update);
    // The scale of screen lengths: the zoom, doubled on a high-resolution screen.
    double getDisplayScale() const;
    bool IsHiDPT = false;
    // View mode: 0 page view, 1 normal, 2 edit, 3 single.
    int Mode = 0;
    bool isPageViewMode() const { return Mode == 0; }
    bool isNormalViewMode() const { return Mode == 1; }
    bool isSingleViewMode() const { return Mode == 3; }

    // --- display and page coordinates -------------------------------------------
    // The scroll position (0 or negative) and the horizontal offset of the
    // centred display, in display pixels.
    int32_t xDisplayPosition = 0;
    int32_t yDisplayPosition = 0;
    int32_t xDisplayAlignmentOffset = 0;
    int32_t getXDisplayPosition() const { return xDisplayPosition; }
    int32_t getYDisplayPosition() const { return yDisplayPosition; }
    // The size of the view's display in pixels.
    int32_t getDisplayWidth() const { return width(); }
    int32_t getDisplayHeight() const { return height(); }
    // A point of the view's display as a page index and a point on that page
    // in unzoomed page pixels (the page is always 0 outside page view).
    void convertDisplayToPageCoordinates(int32_t x, int32_t y, int32_t& page, int32_t& px, int32_t& py) const;
    // The display position of the top of the first page last drawn in page view.
    int32_t TIC_PageTop = 0;

    // --- composition and the offscreen display -----------------------------------
    // Recomposes the document (compose) and redraws (redraw), unless updates
    // are inhibited or the view is not set up yet.
    using QWidget::update;
    void update(bool compose, bool redraw);
    bool inhibitUpdates = false;
    // Turns the view's updates off (true) or on; answers the previous value.
    bool setInhibitUpdates(bool inhibit);
    // The next drawing repaints the whole display background.
    void invalidateBackground() { backgroundInvalid = true; }
    bool backgroundInvalid = false;
    // Set by the view's drawing when the whole display was refilled.
    bool hasMoved = false;
    bool displayMoved() const { return hasMoved; }
    // The offscreen display the document draws into, the size of the view
    // (at least one pixel each way).
    Picture& getDisplayPicture();
    Graphics& getDisplay();

    // --- focus and caret ---------------------------------------------------------
    bool getFocusState() const { return m_focusState; }
    // Set once the view is fully built; before that caret moves raise nothing.
    bool initialized = false;
    // The blink timer's tick: hands the phase to the document's caret and asks
    // for a repaint while the view is editable, focused, selects nothing, is
    // not dragging and has no picture in resize mode.
    void blinkCaret(bool show);
    // The caret's blink timer: started when the view gains the focus and
    // stopped when it loses it.
    std::unique_ptr<FTInsertionPointTimer> insertionPointTimer;
    bool inMouseDrag = false;
    Color CaretColor{0x000000};
    // The caret's top point as last drawn, in the drawing's pixels.
    int32_t TIC_xCaret = 0;
    int32_t TIC_yCaret = 0;

    // --- defaults and appearance ---------------------------------------------------
    Text DefaultFont() const { return m_defaultFont; }
    void setDefaultFont(const Text& name) { m_defaultFont = checkFontName(name); }
    int DefaultFontSize() const { return m_defaultFontSize; }
    void setDefaultFontSize(int size) { m_defaultFontSize = size; }
    // Around the pages in page view; the base of the page border's shades.
    Color BackgroundColor{0xA0ADCD};
    Color MarginGuideColor{0xCACACA};
    bool ShowMarginGuides = false;
    Color DefaultTextColor{0x000000};
    Color defaultHyperLinkColor{0x0000FF};
    Color defaultHyperLinkColorRollover{0xFF0000};
    Color defaultHyperLinkColorVisited{0x800080};
    Color defaultHyperLinkColorDisabled{0xCCCCCC};
    Color InvisiblesColor{0x526AFF};
    bool ShowInvisibles = false;
    bool ShowPilcrows = false;
    bool AllowPictures = false;
    bool AllowBackgroundUpdates = true;
    bool ReadOnly = false;
    // Paragraphs are marked for the background spell check as they change.
    bool SpellCheckWhileTyping = false;
    // While true the document's selectAll and selectSegment select nothing.
    bool InhibitSelections = false;
    // The pending typing style: the character style the next typed text takes
    // (null for none); the view drops it after each typed insertion.
    std::shared_ptr<FTCharacterStyle> styleBinding;
    std::shared_ptr<FTCharacterStyle> getCurrentStyleBinding() const { return styleBinding; }

    // --- word completion ----------------------------------------------------------
    // As far as drawing uses it: the handler fills the completions of the
    // word before the caret (an empty list means none); the window position
    // is where the completion window was last placed.
    bool AutoComplete = false;
    bool m_bAutoCompleteVisible = false;
    std::function<void(Text& prefix, std::vector<Text>& options)> AutoCompleteOptions;
    void getAutoCompleteOptions(Text& prefix, std::vector<Text>& options);
    void PositionAutoCompleteWindow(int32_t x, int32_t y);
    int32_t autoCompleteX = 0;
    int32_t autoCompleteY = 0;

    // --- events raised to the owner -------------------------------------------------
    // Gives the text under which an object's tag is saved ("" = no tag).
    std::function<std::string(const FTBase& object)> xmlEncodeTag;
    // Receives the saved text of an object's tag, to give the object its tag back.
    std::function<void(const std::string& data, FTBase& object)> xmlDecodeTag;
    // A double click on a picture or custom object.
    std::function<void(FTObject& item)> objectDoubleClick;
    // Asked for the view's default paragraph style when a document is built;
    // a null answer lets the document make its own.
    std::function<std::shared_ptr<FTParagraphStyle>()> defaultParagraphStyle;
    // Answers the misspelled words of one paragraph's text (without its
    // pictures); no handler means no misspelled words.
    std::function<std::vector<FTSpellCheckWord>(const Text& text)> spellCheckParagraph;
    // Builds an item from a child element of a paragraph that is none of the
    // built-in items; null for none.
    std::function<std::shared_ptr<FTObject>(pugi::xml_node element)> xmlObjectCreate;
    // Told of a paragraph's child element that no item was built from.
    std::function<void(pugi::xml_node element)> unrecognizedXmlObject;
    // Raised when a picture is inserted into the document; true means the
    // owner dealt with it and the document leaves its size alone.
    std::function<bool(const std::shared_ptr<FTPicture>& picture)> InsertImage;
    // The caret moved to another place (old, new: the caret's own positions;
    // a handler that keeps them takes clones).
    std::function<void(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition)>
        InsertionPointChanged;
    // The document's selection was set or cleared.
    std::function<void()> SelectionChanged;
    // Supplies a page of the owner's own class for the document; null for a plain page.
    std::function<std::shared_ptr<FTPage>()> NewPage;
    // Drawn under and over a page's content.
    std::function<void(Graphics& g, FTPage& page, bool printing, double scale)> PrePageDraw;
    std::function<void(Graphics& g, FTPage& page, bool printing, double scale)> PostPageDraw;
    // Raised before a laid-out line draws itself, with the arguments the line
    // was given (the page slice is null for the prompter's rows); what the
    // handler paints lies beneath the line.
    std::function<void(FTParagraphProxy* proxy, FTLine& line, Graphics& g, bool drawBeforeSpace, int32_t indent,
                       int32_t page, double x, double y, int32_t left, int32_t right, int32_t alignment,
                       bool printing, double scale)>
        DrawLine;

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
    std::shared_ptr<FTObject> callXmlObjectCreate(pugi::xml_node element);
    void callUnrecognizedXmlObject(pugi::xml_node element);
    void callInsertionPointChangedEvent(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition);
    std::shared_ptr<FTPage> callNewPage();
    void callSelectionChangedEvent()
    {
        if (SelectionChanged)
            SelectionChanged();
    }
    void callPrePageDraw(Graphics& g, FTPage& page, bool printing, double scale);
    void callPostPageDraw(Graphics& g, FTPage& page, bool printing, double scale);
    void callDrawLine(FTParagraphProxy* proxy, FTLine& line, Graphics& g, bool drawBeforeSpace, int32_t indent,
                      int32_t page, double x, double y, int32_t left, int32_t right, int32_t alignment,
                      bool printing, double scale)
    {
        if (DrawLine)
            DrawLine(proxy, line, g, drawBeforeSpace, indent, page, x, y, left, right, alignment, printing, scale);
    }

    // --- pictures in the document -------------------------------------------------
    bool checkPicture(const std::shared_ptr<FTPicture>& picture);
    // The page that shows the picture and the picture's top-left corner on it
    // in page coordinates; false (0, 0, no page) when no page shows it.
    bool findPictureCoordinates(const std::shared_ptr<FTPicture>& picture, std::shared_ptr<FTPage>& page,
                                int32_t& x, int32_t& y);

    // --- services -----------------------------------------------------------------
    // The name trimmed; empty, "System" or "SmallSystem" become "Arial".
    static Text checkFontName(const Text& name);
    // The misspelling mark: a line 1 wide and 2 high in light red.
    static void drawMisspelledIndicator(Graphics& g, int x1, int y1, int x2, int y2);

private:
    std::shared_ptr<FTDocument> m_doc;
    double m_scale = 1.0;
    bool m_focusState = false;
    Text m_defaultFont;
    int m_defaultFontSize = 0;
    std::unique_ptr<Picture> m_display;
};
