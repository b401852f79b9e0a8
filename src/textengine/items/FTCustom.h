#pragma once
// A custom embedded object: a picture item whose content the application
// paints and whose behaviour it defines. It keeps everything the picture
// does (one character position, measuring, resize mode, painting on its line,
// saving) and turns the picture's call operations into hooks for its
// subclass: painting, mouse, keys, focus, idle time, drops, resizing and
// saving, with mouse positions in the object's own coordinates (relative to
// its top-left corner).
//
// Objects are made with FTCustom::create<Subclass>(arguments of one of the
// two constructors): a C++ base class cannot reach its subclass's hooks
// while the subclass is still being built, so create raises OpenXML (for an
// object read from XML), then Open, and paints the original copy once the
// whole object exists.
//
// While the object has the focus and its GotFocus hook asks for idle time, an
// idle timer (FTCustomTimer) raises the Idle hook at the period it gives.

#include "textengine/items/FTPicture.h"

#include <memory>
#include <vector>

class FTCustomTimer;
class DragData;

class FTCustom : public FTPicture {
public:
    template <class T, class... Args> static std::shared_ptr<T> create(Args&&... args)
    {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<FTCustom&>(*object).opened();
        return object;
    }

    // A blank object of width x height (at least 3 x 3) pixels.
    FTCustom(FormattedText* control, int32_t width, int32_t height, bool newId);
    // An object read from its XML element (common attributes, "w", "h", "d",
    // "sw", "sh"); its subclass reads its own attributes in OpenXML.
    FTCustom(FormattedText* control, pugi::xml_node element, bool newId);
    ~FTCustom() override;

    // Painting
    // Fills the graphics white, then raises Paint.
    void callPaint(Graphics& g, bool printing, double scale) override;
    // Repaints the original copy (the look that is saved) and redraws the view.
    void updateContents();
    // Back to the original's size; the original copy is repainted.
    void resetSize() override;
    // Raise Resize / Resized with the graphics of the drawn copy.
    void callResize() override;
    void callResized() override;

    // Saving
    pugi::xml_node callSaveXML(pugi::xml_document& xml) override;
    bool callSaveRTF(RTFWriter& writer) override;

    // Mouse
    void callMouseDown(int32_t x, int32_t y) override;
    void callMouseUp(int32_t x, int32_t y) override;
    bool callMouseDrag(int32_t x, int32_t y) override;
    bool callMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) override;
    // Enter and exit reports, then MouseMove with the local point.
    void callMouseMovement(int32_t x, int32_t y) override;
    // A point of the view's display in the object's own coordinates.
    void convertToLocalCoordinates(int32_t& x, int32_t& y) const;
    bool isMouseInsideControl() const { return mouseInside; }

    // Keys, focus, idle time, drops
    bool callKeyDown(const Text& key) override;
    void callGotFocus() override;
    void callLostFocus() override;
    void callIdle();
    void callDropObject(const DragData* item, int32_t action);
    // The period of the running idle timer in milliseconds; 0 without one.
    int32_t getIdlePeriod() const;

protected:
    // In page view, whether the display point lies on the page the object
    // was last drawn on; true in the other view modes.
    bool isPointOnSamePage(int32_t x, int32_t y) const;

    // The tick count (1/60 s) and the double-click time in ticks.
    virtual int32_t currentTicks() const;
    virtual int32_t doubleClickTicks() const;

    // Hooks for the subclass; unanswered, each gives the default below.
    virtual void DropObject(const DragData* item, int32_t action) {}
    // The idle period in milliseconds; 0 or less: no idle timer.
    virtual int32_t GotFocus() { return 0; }
    // A new idle period in milliseconds; 0 or less keeps the period.
    virtual int32_t Idle() { return 0; }
    virtual bool KeyDown(const Text& key) { return false; }
    virtual void LostFocus() {}
    virtual void MouseDown(int32_t x, int32_t y) {}
    virtual bool MouseDrag(int32_t x, int32_t y) { return false; }
    virtual void MouseEnter() {}
    virtual void MouseExit() {}
    virtual void MouseMove(int32_t x, int32_t y) {}
    virtual void MouseUp(int32_t x, int32_t y) {}
    virtual bool MouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) { return false; }
    virtual void Open() {}
    virtual void OpenXML(pugi::xml_node element) {}
    virtual void Paint(Graphics& g, bool printing, double scale) {}
    virtual void Resize(Graphics& g) {}
    virtual void Resized(Graphics& g) {}
    virtual bool SaveRTF(RTFWriter& writer) { return false; }
    // The element to save in place of the standard picture element; a null
    // node for none. Make it in the given document; it is moved into place.
    virtual pugi::xml_node SaveXML(pugi::xml_document& xml) { return {}; }

    // The picture's hooks: the object paints into its own drawn copy on
    // screen and into the picture it is handed when printed.
    void PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop, double lineHeight,
                         bool printing, double scale) override
    {
    }
    void PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge, double spaceBefore,
                         double spaceAfter, bool printing, double scale) override;
    bool isCustomObject() const override { return true; }

private:
    // The end of construction, once the subclass exists: OpenXML, Open and
    // the first paint of the original copy.
    void opened();
    // Repaints the original copy and marks the saved encodings stale.
    void repaintOriginal();
    // The point relative to the top-left of the object as last drawn.
    void toLocal(int32_t& x, int32_t& y) const;
    // Stops and lets go of the idle timer (later, when its own tick is running).
    void dropIdleTimer();

    std::unique_ptr<FTCustomTimer> idleTimer;
    int32_t iLastClickTime = 0;
    bool mouseInside = false;
    pugi::xml_node pendingElement;
    int32_t idleDepth = 0;
};
