#pragma once
// An inline picture of a paragraph: one character position standing on the
// line's baseline like a tall character. It keeps three rasters:
//   - the original copy, the picture as inserted at its own pixel size;
//   - the display copy, the original drawn at the view's display scale and
//     fitted into the page's margin box;
//   - the resized copy, present only while the user-set size differs from the
//     display copy's.
// Painting copies the display or resized copy pixel for pixel; only printing
// scales, from the original. Two encodings of the original (the pixel text of
// the XML form and the RTF picture group) are cached for saving and rebuilt
// after a change by the document's background data pass.
//
// The item's laid-out size at scale s is s x currentWidth x scaledWidthFactor
// by s x currentHeight x scaledHeightFactor; the XML form saves exactly these
// two products at scale 1.
//
// The call operations (callGotFocus ... callSaveXML) are where the custom
// object FTCustom takes over; a plain picture answers them with defaults.

#include "platform/draw/Color.h"
#include "platform/draw/Picture.h"
#include "platform/draw/PictureLimits.h"
#include "textengine/items/FTObject.h"

#include <Qt>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class RTFWriter;

class FTPicture : public FTObject {
public:
    // A custom object is a kind of picture.
    Kind itemKind() const override { return Kind::Picture; }
    // Handle codes of the resize handles, as isPointInHandle returns them.
    static constexpr int32_t HandleNone = 0;
    static constexpr int32_t HandleRight = 5;       // right-middle, on the right edge
    static constexpr int32_t HandleBottom = 7;      // bottom-middle, on the bottom edge
    static constexpr int32_t HandleBottomRight = 8; // the corner

    // The largest picture the item makes, in pixels: a saved element or a
    // size request asking for more is cut down to it (keeping proportions).
    // The one size rule of PictureLimits: what a script file holds.
    static constexpr int64_t MaxPixels = PictureLimits::MaxPixels;
    static constexpr int32_t MaxSide = PictureLimits::MaxSide;

    // What one load (a script file, a fragment, an RTF text) may spend on
    // pictures, in pixels of all their rasters together (four of the largest
    // pictures, or some ten photographs of 12 megapixels; 512 MB): while a
    // LoadBudget is alive, a picture that no longer fits in what is left is
    // not decoded but held (see Held). Outside one, only the limits above apply.
    static constexpr int64_t LoadPixelBudget = 4 * MaxPixels;
    // The pixels of one band of rows that a held picture read from RTF is
    // decoded in, when a save turns it into pixel text (16 MB of pixels).
    static constexpr int HeldBandPixels = 1 << 22;
    // The largest shown side, in points, of a picture read without a document
    // to give it a text area.
    static constexpr int32_t DefaultShownSide = 4096;
    class LoadBudget {
    public:
        // A load inside another shares the outer one's budget and ignores its own.
        explicit LoadBudget(int64_t pixels = LoadPixelBudget);
        ~LoadBudget();
        LoadBudget(const LoadBudget&) = delete;
        LoadBudget& operator=(const LoadBudget&) = delete;

    private:
        bool owner = false;
    };
    // Takes pixels from the running load's budget: false when they do not fit
    // (nothing is taken then); always true outside a load.
    static bool takeLoadPixels(int64_t pixels);
    // Whether the item makes a picture of width x height pixels (at least 1,
    // at most MaxSide a side and MaxPixels in all).
    static bool pixelSizeUsable(int64_t width, int64_t height);

    // A picture read but not decoded, because its load's budget was spent or
    // it is larger than the item makes pictures, or because its data does not
    // decode (damaged, or no pixel data at all): its data stays as the file
    // gave it, and is written back as it is to the form it came from. The
    // item measures as the decoded picture would and paints an empty frame of
    // that size. A later load of the saved text decodes it when it can.
    struct Held {
        enum class Form {
            Xml, // "data" is the "d" attribute's text (pixel text or PNG)
            Rtf  // "data" is the RTF picture group, braces included
        };
        Form form = Form::Xml;
        std::string data;
        // The pixel size of the picture the data holds.
        int32_t width = 0;
        int32_t height = 0;
        // False when the data holds no picture that decodes: the picture is
        // then never made from it (a save to the other form gives it without
        // pixels, at its size).
        bool readable = true;
    };
    // While one is alive, the XML form a document writes (on this thread)
    // hands its pictures over to the document read from that text in the
    // same scope, in place of their pixel text: each picture's element
    // names its picture ("handover"), with no pixel text, and the reader
    // takes the picture itself, its pixels shared, not copied. The prompter's
    // copy of a script is made so, so that a photograph costs no pixel text
    // at each Prompt. Such a text is for that read alone, never kept: read
    // outside the scope, its pictures have no pixels.
    class Handover {
    public:
        Handover();
        ~Handover();
        Handover(const Handover&) = delete;
        Handover& operator=(const Handover&) = delete;

    private:
        bool owner = false;
    };
    // A held picture shown at its own size, fitted into the text area.
    FTPicture(FormattedText* control, std::shared_ptr<const Held> held, bool newId);
    // Null unless the item holds its picture undecoded.
    const Held* getHeld() const { return held.get(); }
    // How the picture was read at its load, for what the load tells: the
    // size of the picture its data holds when that was larger than kept (the
    // picture is reduced to the size kept; 0 x 0 when not), and whether its
    // data broke off or was damaged part way (the rows missing are white).
    struct ReadNote {
        int32_t reducedFromWidth = 0;
        int32_t reducedFromHeight = 0;
        bool damaged = false;
    };
    const ReadNote& getReadNote() const { return readNote; }
    void setReadNote(const ReadNote& note) { readNote = note; }
    // Holds the given picture. 'inhibit' keeps the picture's cached encodings
    // from being marked stale while it is installed (a clone receives them
    // from its source right after).
    FTPicture(FormattedText* control, const Picture& picture, bool newId, bool inhibit);
    // The reader of the picture's XML element: the common item attributes,
    // then the picture from "w", "h" and "d", shown at "sw" x "sh".
    FTPicture(FormattedText* control, pugi::xml_node element, bool newId);
    ~FTPicture() override;

    // A new picture of the original copy with this item's caches, scale
    // factors, resized copy and common attributes (id included).
    std::shared_ptr<FTBase> clone() override;

    // 1 while the item has a display copy or holds its picture, else 0.
    int32_t getLength() const override { return display || held ? 1 : 0; }
    int32_t seekEndPosition(int32_t start, int32_t width) override { return 0; }
    // A held picture keeps the size it was saved with.
    bool isResizable() const override { return !held; }

    // Measuring
    // Space below the baseline and above the picture, pixels (not scaled).
    void setDescent(double value) { descent = value; }
    // currentHeight x scaledHeightFactor x display scale, truncated.
    int32_t getPictureHeight() const;
    // The item's size at scale 1, truncated; the height includes twice the descent.
    void getCurrentSize(int32_t& width, int32_t& height);

    // Pictures and size
    // Makes the original and display copies from the picture (no resized copy)
    // and marks the cached encodings stale. A picture without pixels leaves
    // the item without copies: it then has length 0 and paints nothing.
    virtual void setPicture(const Picture& picture);
    // Shows the item at width x height (scale 1): drops the resized copy when
    // that is the display copy's size, else makes a new one.
    virtual void setPictureSize(double width, double height);
    // Back to the original copy's pixel size.
    virtual void resetSize();
    // The display copy scaled by the factor becomes the new original.
    virtual void scalePicture(double factor);
    // Fits a size into maxWidth x maxHeight (nothing when either is 0 or
    // less). With keepProportions a picture that is too wide or too tall is
    // cut on both sides as needed along its slope; sides below 3 make the
    // larger side 3. Without, each side lies between 3 and its maximum.
    virtual void checkDimensions(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight,
                                 bool keepProportions);

    const Picture* getOriginalPicture() const { return originalPicture.get(); }
    // The resized copy; null without one.
    const Picture* getScaledPicture() const { return scaledPicture.get(); }
    // What is drawn on screen: the resized copy when present, else the display copy.
    Picture* getPicture() const { return scaledPicture ? scaledPicture.get() : display.get(); }
    const Picture* getDisplayPicture() const { return display.get(); }
    void setNudge(int32_t n) { nudge = n; }

    int32_t getCurrentWidth() const { return currentWidth; }
    int32_t getCurrentHeight() const { return currentHeight; }
    double getScaledWidthFactor() const { return scaledWidthFactor; }
    double getScaledHeightFactor() const { return scaledHeightFactor; }
    double getSlope() const { return slope; }

    // The file the picture was inserted from; nothing in the engine reads it.
    std::filesystem::path associatedFolderItem;

    // Data refresh
    // Marks the cached encodings stale and asks the document for a background
    // data pass; does nothing while updates are inhibited.
    void markForUpdate();
    // Builds the RTF picture and the pixel text when forced or stale; the
    // RTF picture of one larger than HeldBandPixels only when forced.
    void updateData(bool force);
    bool getNeedsUpdate() const { return needsUpdate; }

    // Style
    // Toggles: 3 flips the underline, 4 the strike-through; 0 clears both and
    // makes the text colour black.
    virtual void changeStyle(int32_t code);
    using FTObject::changeStyle;

    // Resize mode
    // Entering the mode gives the item the focus (callGotFocus), leaving it
    // takes it away (callLostFocus); both switch the handles on.
    virtual void setResizeMode(bool flag);
    bool isResizeMode() const { return resizeMode; }
    void setDrawHandles(bool flag) { drawHandles = flag; }
    void setDrawBorder(bool flag) { drawBorder = flag; }
    bool getDrawHandles() const { return drawHandles; }
    // The size the item is drawn at on screen, pixels: its resized copy's,
    // else its display copy's (for a held picture, the sizes they would have).
    void getDrawnSize(int32_t& width, int32_t& height) const;
    // Whether (x, y), relative to the top-left, lies on the drawn picture
    // (both ends included).
    virtual bool isPointWithin(int32_t x, int32_t y) const;
    // The handle under (x, y), relative to the top-left; each hit area is 11
    // pixels across.
    virtual int32_t isPointInHandle(int32_t x, int32_t y) const;
    // Shows the cursor over the view (none: the view's default pointer).
    virtual void setCursor(std::optional<Qt::CursorShape> cursor);
    std::optional<Qt::CursorShape> getCurrentCursor() const { return currentCursor; }
    // One drag step: the picture's top-left in page coordinates, the mouse in
    // view coordinates.
    virtual void resizePictureMouseDrag(int32_t handle, int32_t pictureX, int32_t pictureY, int32_t mouseX,
                                        int32_t mouseY, bool keepProportions);

    // Saving
    void getXML(pugi::xml_document& xml, pugi::xml_node parent) override;
    // One RTF group: the item's character attributes and its picture group;
    // nothing more when callSaveRTF wrote the item itself.
    void getRTF(RTFWriter& writer) override;
    using FTObject::getRTF;
    void dump(std::vector<std::string>& lines) const override;
    // The pixel text of the original copy: for each column, top to bottom,
    // three bytes (red, green, blue) a pixel, as one line of Base64. A held
    // picture gives the text it was read from (read from RTF: its pixel text,
    // made for this call and not kept).
    std::string getPictureHexData();
    // The pixel text of a picture.
    static std::string pixelText(const Picture& picture);
    // The RTF picture group of the resized copy when the item is shown resized,
    // else of the original.
    std::string getPictureRTFData();

    // Calls the view and the writers make; a custom object answers them
    virtual void callGotFocus() {}
    virtual bool callKeyDown(const Text& key) { return false; }
    virtual void callLostFocus() {}
    virtual void callMouseDown(int32_t x, int32_t y) {}
    virtual bool callMouseDrag(int32_t x, int32_t y) { return false; }
    virtual void callMouseMovement(int32_t x, int32_t y) {}
    virtual void callMouseUp(int32_t x, int32_t y) {}
    virtual bool callMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) { return false; }
    virtual void callPaint(Graphics& g, bool printing, double scale) {}
    // Draws the display copy into the resized copy, scaled to its size.
    virtual void callResize();
    // As callResize, then marks the cached encodings stale.
    virtual void callResized();
    // True when the item wrote itself; the standard picture group is then skipped.
    virtual bool callSaveRTF(RTFWriter& writer) { return false; }
    // The element to save in place of the standard one; a null node for none.
    virtual pugi::xml_node callSaveXML(pugi::xml_document& xml) { return {}; }

    // A blank white picture of max(width, 3) x max(height, 3) pixels, cut
    // down (keeping its proportions) to at most MaxSide a side and MaxPixels.
    // A picture the memory cannot hold throws std::bad_alloc.
    static std::shared_ptr<Picture> makeBlankPicture(int32_t width, int32_t height);
    // The size makeBlankPicture gives for width x height.
    static void blankSize(int32_t& width, int32_t& height);

protected:
    // A blank (white) picture of at least 3 x 3 pixels, and at most MaxPixels.
    virtual std::shared_ptr<Picture> createNewPicture(int32_t width, int32_t height, int32_t depth);
    // The proportional drag step: the deltas that bring the item to the point
    // where the line of its slope meets the line through (x, y).
    virtual void findDeltas(int32_t x, int32_t y, int32_t& deltaWidth, int32_t& deltaHeight);

    // Answers to the item hooks.
    double Event_Width(double scale, double x) override;
    double Event_PartialWidth(int32_t start, int32_t end, double scale, double x) override;
    double Event_Ascent(double scale) override;
    double Event_Height(double scale) override;
    void Event_ScaleChanged() override;

    // Hook of the picture for its subclasses: raised at the end of a scale
    // change with the graphics of the drawn picture.
    virtual void ScaleChanged(Graphics& g) {}

    // Painting (answers to the item's paint hooks). The background fills the
    // selection colour behind a selected picture, else the item's background
    // colour when it has one. The foreground draws the picture standing on
    // the baseline (with a translucent highlight when selected), in resize
    // mode the handles and the frame, then underline, mark and strike-through.
    // Printing draws from the original copy at the print scale.
    void Event_PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop,
                               double lineHeight, bool printing, double scale) override;
    void Event_PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge,
                               double spaceBefore, double spaceAfter, bool printing, double scale) override;
    // Hooks of the picture for its subclasses, with the arguments of the
    // item's paint hooks. The foreground one is raised while painting, with
    // the graphics of the picture about to be drawn; the picture itself never
    // raises the background one.
    virtual void PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop,
                                 double lineHeight, bool printing, double scale)
    {
    }
    virtual void PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge,
                                 double spaceBefore, double spaceAfter, bool printing, double scale)
    {
    }
    // The empty frame of a held picture, with the decorations of a picture.
    void paintHeld(Graphics& g, int x, int baseline, bool printing, double scale);
    // True for a custom object, which paints its own look also when printed.
    virtual bool isCustomObject() const { return false; }

    // The reader of a custom object's element, which holds no pixels of its
    // own: without "d" it makes a blank picture of "w" x "h", which the
    // object paints.
    struct CustomElement {};
    FTPicture(FormattedText* control, pugi::xml_node element, bool newId, CustomElement);
    // Reads "w", "h", "d", "sw" and "sh" and installs the picture. An element
    // without pixel data is held (see Held) unless 'blankWithoutPixels'.
    void readPictureXML(pugi::xml_node element, bool blankWithoutPixels = false);
    // Makes an opaque picture the original without a copy, then the display.
    void takeOriginal(std::shared_ptr<Picture> original);
    // Holds the picture undecoded, measured as the decoded one would be:
    // shown at width x height (scale 1) when given, else at its display size.
    void hold(std::shared_ptr<const Held> data, std::optional<std::pair<double, double>> shown);
    // A held picture decoded for one use (a save to the other form); none
    // when its data does not decode.
    std::optional<Picture> decodeHeld() const;
    // The pixel text of a held picture read from RTF, decoded a band of rows
    // at a time; empty when its data does not decode.
    std::string heldPixelText() const;
    // The pixel size of the original copy (of a held picture: of its data).
    void originalSize(int64_t& width, int64_t& height) const;
    // The view's display scale (1 without a view).
    double displayScale() const;
    // The page less its margins in pixels at the display scale.
    void marginBox(int32_t& maxWidth, int32_t& maxHeight) const;

    std::optional<Qt::CursorShape> currentCursor;
    Color borderColor{0x000000};
    int32_t currentHeight = 0;
    int32_t currentWidth = 0;
    double descent = 0.0;
    std::shared_ptr<Picture> display;
    bool drawBorder = true;
    std::shared_ptr<const Held> held;
    bool drawHandles = false;
    ReadNote readNote;
    std::string hexPictureCache;
    bool inhibitUpdates = false;
    bool needsUpdate = false;
    double nudge = 0.0;
    std::shared_ptr<Picture> originalPicture;
    bool resizeMode = false;
    std::string rtfPictData;
    double scaledHeightFactor = 1.0;
    std::shared_ptr<Picture> scaledPicture;
    double scaledWidthFactor = 1.0;
    double slope = 1.0;

private:
    // Fits a display copy for the picture; true when a new (blank) one was made.
    bool adjustDisplay(const Picture* picture);
    void calculateScaleFactor();
    void resetScaled();
    // Makes a picture of width x height from a pixel text and installs it.
    void setPictureHexData(int32_t width, int32_t height, std::string_view text);
    // The picture with the highlight over it when selected; null when not.
    std::shared_ptr<Picture> selectImage(const Picture& picture, bool selected);
    // The highlight colour, partly transparent, over width x height.
    std::shared_ptr<Picture> getHighlightPicture(int32_t width, int32_t height);
};
