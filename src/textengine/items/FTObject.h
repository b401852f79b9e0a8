#pragma once
// A paragraph item: the base of style runs, tabs, markers, pictures and
// custom objects. It gives every item its identity, its length and 1-based
// paragraph positions, default text operations, its character attributes and
// the measuring and painting hooks that each kind answers.
//
// Positions: the paragraph numbers its items after every change: the first
// starts at 1, each starts right after the last position of the one before.
// A zero-length item has endPosition = startPosition - 1 and shares its start
// with the next item.

#include "platform/draw/Color.h"
#include "platform/text/Text.h"
#include "textengine/core/FTBase.h"

#include <memory>
#include <string>
#include <vector>

class FTCharacterStyle;
class FTParagraph;
class FTStyleRun;
class Graphics;
class RTFStyleAttributes;
class RTFWriter;
class MenuItem;

class FTObject : public FTBase {
public:
    ~FTObject() override;

    // Identity
    int32_t getId() const { return id; }
    void setParagraph(const std::shared_ptr<FTParagraph>& p) { paragraph = p; }
    std::shared_ptr<FTParagraph> getParagraph() const { return paragraph.lock(); }

    // The item itself at this level; each kind answers with a real copy.
    std::shared_ptr<FTBase> clone() override;
    std::shared_ptr<FTObject> cloneItem();

    // The item as a style run when it is one, and its kind: composition
    // asks this of every item, and a virtual call answers faster than a cast.
    virtual FTStyleRun* styleRun() { return nullptr; }
    virtual const FTStyleRun* styleRun() const { return nullptr; }
    enum class Kind { Run, Tab, Picture, Marker, Other };
    virtual Kind itemKind() const { return Kind::Other; }

    // Positions and length
    virtual int32_t getLength() const { return 1; }
    void setPosition(int32_t p);
    int32_t getStartPosition() const { return startPosition; }
    int32_t getEndPosition() const { return endPosition; }
    // The last item position (1-based) up to which the item from 'start'
    // fits into 'width' (an integer width at scale 1); 0 when nothing fits.
    virtual int32_t seekEndPosition(int32_t start, int32_t width);

    // Measuring (wrappers that raise the kinds' hooks)
    double getAscent(double scale);
    double getHeight(double scale);
    double getDescent(double scale);
    double getWidth(double scale, double x);
    double getWidth(int32_t start, int32_t end, double scale, double x);
    void callScaleChanged();

    // Text
    // U+0000 with the flag, else one space: a non-text item's share of its
    // paragraph's text.
    virtual Text getText(bool flag) const;
    virtual Text getText(int32_t start, int32_t end) const;
    virtual Text getCharacter(int32_t i) const;
    virtual void insertText(int32_t offset, const Text& s) {}
    virtual void deleteLeft(int32_t n) {}
    virtual void deleteMid(int32_t a, int32_t b) {}
    virtual void deleteRight(int32_t n) {}
    virtual void deleteText(int32_t p) {}
    virtual bool isEmpty(bool strict) const { return false; }
    // Whether line composition and range edits must keep the item whole.
    virtual bool isMonolithic() const { return true; }
    virtual bool isResizable() const { return false; }
    // Items of the base kinds count as equal; runs compare their attributes.
    virtual bool isSame(const FTObject& other) const { return true; }

    bool hasLines() const { return underline || strikeThrough || marked; }
    void clearLines();
    // Drops cached measurements.
    virtual void reset() {}
    int32_t getTrimSide() const { return trimSide; }
    void setTrimSide(int32_t v);

    virtual std::string getRTF(int32_t start, int32_t end) const { return {}; }
    // Each kind appends its own element to the paragraph's element.
    virtual void getXML(pugi::xml_document& xml, pugi::xml_node element) {}
    // Writes the attributes every kind shares on the item's own element.
    void getBaseXML(pugi::xml_document& xml, pugi::xml_node element) const;

    // Context menu
    // True when the item filled the menu itself.
    bool callConstructContextualMenu(MenuItem* base, int x, int y);
    bool callContextualMenuAction(const MenuItem* hitItem);

    // Debug
    virtual void dump(std::vector<std::string>& lines) const;

    // Character attributes: setters
    virtual void changeColor(Color c);
    // Sets the background colour and puts it in force.
    virtual void changeBackgroundColor(Color c);
    // Takes the background colour out of force; the colour is kept.
    virtual void changeBackgroundColor();
    virtual void changeMark(Color c);
    // Switches the mark off; its colour is kept.
    virtual void changeMark();
    virtual void ChangeOpacity(double percent);
    virtual void ChangeShadow(bool on, Color colour, double offset, double blur, double opacity, double angle);
    // An empty target makes the item no link; colours and underlines stay.
    virtual void ChangeHyperLink(const Text& target, bool newWindow);
    // Custom link colours come on when any colour differs from the item's
    // current one and go off when all four equal it; the underline flags
    // say whether the link is underlined in each state.
    virtual void ChangeHyperLinkColor(Color normal, Color rollover, Color visited, Color disabled,
                                      bool underlineNormal, bool underlineRollover, bool underlineVisited,
                                      bool underlineDisabled);
    // Style codes: 0 plain, 1 bold, 2 italic, 3 underline, 4 strike-through,
    // 5 superscript, 6 subscript. Items act on 0, 3 and 4 only.
    virtual void changeStyle(int32_t code, bool on);
    // No link, and the view's link colours and underlines.
    virtual void removeHyperlinks();

    // Character attributes: getters
    // The stored colour, in force or not: ask useBackgroundColor first.
    virtual Color getBackgroundColor() const { return backgroundColor; }
    virtual bool useBackgroundColor() const { return useBackgroundColorFlag; }
    // The link colour of a state (0 normal, 1 rollover, 2 visited, 3
    // disabled): the item's own while it has custom colours, else the view's.
    virtual Color getHyperLinkColor(int32_t state) const;
    // The item's own four colours and, per state, whether the link is underlined.
    virtual void getHyperLinkColorAndUnderline(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                               bool& underlineNormal, bool& underlineRollover,
                                               bool& underlineVisited, bool& underlineDisabled) const;
    // The fill of a selected non-text item: the desktop's highlight colour
    // with focus, else light grey; darker by 50 a component (never below 0)
    // over a background colour.
    virtual Color getObjectColor() const;
    // The print scale when printing, else the view's display scale.
    virtual double getObjectScale(bool printing, double printScale) const;

    // Exchange with RTF and named styles
    // Takes strike-through, underline and the colours the record sets, then resets.
    virtual void copyStyleData(const RTFStyleAttributes& attributes);
    // Takes the style's background colour when it defines one; a null style
    // changes nothing.
    virtual void updateWithStyle(const FTCharacterStyle* style);
    // Writes background colour, strike-through, underline and a text colour
    // other than black into the writer's current character state.
    virtual void getRTF(RTFWriter& writer);

    // Selection
    // The item's selected positions, counted from 1 inside the item and not
    // clamped to it; -1, -1 when its paragraph lies outside the selection or
    // is empty (the latter also sets emptySelect).
    void getSelection(int32_t& start, int32_t& end);
    bool isSelected() const;
    bool isFirstPositionSelected();
    bool isLastPositionSelected();
    void saveSelectDimensions(int32_t x, int32_t y, int32_t width, int32_t height);
    void getSelectionDimensions(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    void getLastDrawnCoordinates(int32_t& page, int32_t& x, int32_t& y) const;
    // Where the item would have been drawn, for a line placed out of sight.
    void setLastDrawnCoordinates(int32_t page, int32_t x, int32_t y);
    // Whether the item keeps a place of its own (it was drawn or selected).
    bool hasDrawnPlace() const { return drawn != nullptr; }

    // Painting
    // Raises the background hook.
    void drawBackground(Graphics& g, int32_t x, int32_t y, int32_t leftEdge, int32_t rightEdge, double lineTop,
                        double lineHeight, bool printing, double scale);
    // Raises the foreground hook, then records where the item was drawn.
    void drawForeground(Graphics& g, int32_t page, int32_t x, int32_t baseline, int32_t leftEdge,
                        int32_t rightEdge, double spaceBefore, double spaceAfter, bool printing, double scale);
    // Decorations the kinds draw from their hooks. After each the graphics'
    // colour is what it was before; the pen keeps what the decoration set.
    void drawObjectBackground(Graphics& g, int32_t x, int32_t rightEdge, double top, double height, bool printing,
                              double scale);
    void drawSelectedBackground(Graphics& g, int32_t x, int32_t rightEdge, double top, double height,
                                bool printing);
    void drawMark(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale);
    void drawUnderline(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale);
    void drawStrikethrough(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale);
    void drawHyperLink(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale);

    // The attributes only links, shadows, marks and see-through text use.
    // Most items never set them, so they live apart and come into being on
    // the first write of a value the item does not already have; until then
    // they read as the item's defaults (see RareAttributes).
    const Text& hyperLink() const { return rareAttributes().hyperLink; }
    bool inNewWindow() const { return rareAttributes().inNewWindow; }
    // The item's own link colours (see getHyperLinkColor for the one shown).
    Color hyperLinkColor() const { return rareAttributes().hyperLinkColor; }
    Color hyperLinkColorRollover() const { return rareAttributes().hyperLinkColorRollover; }
    Color hyperLinkColorVisited() const { return rareAttributes().hyperLinkColorVisited; }
    Color hyperLinkColorDisabled() const { return rareAttributes().hyperLinkColorDisabled; }
    bool useCustomHyperLinkColor() const { return rareAttributes().useCustomHyperLinkColor; }
    bool noHyperlinkUlNormal() const { return rareAttributes().noHyperlinkUlNormal; }
    bool noHyperlinkUlRollover() const { return rareAttributes().noHyperlinkUlRollover; }
    bool noHyperlinkUlVisited() const { return rareAttributes().noHyperlinkUlVisited; }
    bool noHyperlinkUlDisabled() const { return rareAttributes().noHyperlinkUlDisabled; }
    bool hasShadow() const { return rareAttributes().hasShadow; }
    Color shadowColor() const { return rareAttributes().shadowColor; }
    double shadowAngle() const { return rareAttributes().shadowAngle; }
    double shadowBlur() const { return rareAttributes().shadowBlur; }
    double shadowOffset() const { return rareAttributes().shadowOffset; }
    double shadowOpacity() const { return rareAttributes().shadowOpacity; }
    // A percentage: 0 opaque ... 100 invisible.
    double colorOpacity() const { return rareAttributes().colorOpacity; }
    Color markColor() const { return rareAttributes().markColor; }

    void setHyperLink(const Text& target);
    void setInNewWindow(bool on);
    void setHyperLinkColor(Color c);
    void setHyperLinkColorRollover(Color c);
    void setHyperLinkColorVisited(Color c);
    void setHyperLinkColorDisabled(Color c);
    void setUseCustomHyperLinkColor(bool on);
    void setHasShadow(bool on);
    void setShadowColor(Color c);
    void setShadowAngle(double v);
    void setShadowBlur(double v);
    void setShadowOffset(double v);
    void setShadowOpacity(double v);
    void setColorOpacity(double percent);
    void setMarkColor(Color c);

protected:
    // Construction
    // Items are made only of the kinds. With newId true the item takes the
    // next id of the engine's counter; otherwise its id stays 0.
    FTObject(FormattedText* control, bool newId);
    // The common reader of the XML form: the attributes every kind shares.
    FTObject(FormattedText* control, pugi::xml_node element, bool newId);

    // Gives a copy the id of the item it stands for.
    void takeId(int32_t itemId) { id = itemId; }
    // Carries the common fields (not doc, view, paragraph, the empty-select
    // flag or the last drawing place) to the target.
    void copy(FTBase& target) const override;

    // Hooks the kinds answer; the defaults measure 0 and paint nothing.
    virtual double Event_Ascent(double scale) { return 0.0; }
    virtual double Event_Height(double scale) { return 0.0; }
    virtual double Event_Width(double scale, double x) { return 0.0; }
    virtual double Event_PartialWidth(int32_t start, int32_t end, double scale, double x) { return 0.0; }
    virtual void Event_ScaleChanged() {}
    virtual bool Event_ConstructContextualMenu(MenuItem* base, int x, int y) { return false; }
    virtual bool Event_ContextualMenuAction(const MenuItem* hitItem) { return false; }
    virtual void Event_PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop,
                                       double lineHeight, bool printing, double scale)
    {
    }
    virtual void Event_PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge,
                                       double spaceBefore, double spaceAfter, bool printing, double scale)
    {
    }

    void setNoHyperlinkUlNormal(bool on);
    void setNoHyperlinkUlRollover(bool on);
    void setNoHyperlinkUlVisited(bool on);
    void setNoHyperlinkUlDisabled(bool on);

    // The attributes few items use (see hyperLink() above).
    struct RareAttributes {
        Text hyperLink;
        double colorOpacity = 0.0;
        double shadowAngle = 0.0;
        double shadowBlur = 0.0;
        double shadowOffset = 0.0;
        double shadowOpacity = 0.0;
        Color hyperLinkColor{0x0000FF};
        Color hyperLinkColorDisabled{0xC0C0C0};
        Color hyperLinkColorRollover{0xFF0000};
        Color hyperLinkColorVisited{0x800080};
        Color markColor{0x000000};
        Color shadowColor{0x000000};
        bool hasShadow = false;
        bool inNewWindow = false;
        bool useCustomHyperLinkColor = false;
        bool noHyperlinkUlNormal = false;
        bool noHyperlinkUlRollover = false;
        bool noHyperlinkUlVisited = false;
        bool noHyperlinkUlDisabled = false;

        // Every value equal, numbers compared bit for bit (so that -0 and a
        // NaN a file held are kept as they were read).
        bool sameAs(const RareAttributes& other) const;
    };
    const RareAttributes& rareAttributes() const { return rare ? *rare : defaultRareAttributes(rareDefaults); }
    // Whether both items read the same default set, neither having a record
    // of its own: their rare attributes are then the same values.
    bool sharesDefaultRareAttributes(const FTObject& other) const
    {
        return !rare && !other.rare && rareDefaults == other.rareDefaults;
    }
    // Changes the attributes through 'change'; an item without its own
    // record gets one only when the result differs from every default set.
    template <class Change> void editRareAttributes(Change&& change)
    {
        if (rare) {
            change(*rare);
            return;
        }
        RareAttributes value = rareAttributes();
        change(value);
        putRareAttributes(std::move(value));
    }
    void putRareAttributes(RareAttributes&& value);
    // Takes the source's attributes whole.
    void copyRareAttributesFrom(const FTObject& source);

private:
    // Where the item was last drawn and the box of its last selection
    // highlight: only drawn items have them, so they live apart and come
    // into being on the first drawing; until then they read as below.
    struct DrawnPlace {
        int32_t lastDrawnPage = 0;
        int32_t lastDrawnX = -11;
        int32_t lastDrawnY = 0;
        int32_t selectHeight = 0;
        int32_t selectWidth = 0;
        int32_t selectX = 0;
        int32_t selectY = 0;
    };
    const DrawnPlace& drawnPlace() const;
    DrawnPlace& drawnPlaceToWrite();

    // The defaults an item without its own record reads, one of six sets:
    // set % 3 gives the link colours (0 those of RareAttributes, 1 white as
    // the reader of the script file gives absent ones, 2 a view's standard
    // ones); sets 3 to 5 have a white mark colour (the reader's) instead of
    // black.
    static constexpr uint8_t DefaultSets = 6;
    static const RareAttributes& defaultRareAttributes(uint8_t set);

    // The fields, widest first across the access sections, so that the
    // many copies a document's lines hold carry no padding.
protected:
    // The paragraph that holds the item (a back reference).
    std::weak_ptr<FTParagraph> paragraph;

private:
    std::unique_ptr<DrawnPlace> drawn;
    std::unique_ptr<RareAttributes> rare;

public:
    // Character attributes (public as the item's users read them)
    Color textColor{0x000000};

protected:
    Color backgroundColor{0xFFFFFF};

private:
    int32_t id = 0;
    int32_t startPosition = 0;
    int32_t endPosition = 0;
    int32_t trimSide = 0;

public:
    bool marked = false;
    bool strikeThrough = false;
    bool underline = false;

protected:
    bool useBackgroundColorFlag = false;
    bool emptySelect = false;

private:
    uint8_t rareDefaults = 0;
};
