/*
 * Passes what the view does to an embedded picture item on to hooks that a subclass fills in.
 * Painting whitens the target and raises Paint, for the original copy that is saved, the drawn
 * copy on screen or the graphics of a print. Mouse points are first turned into the object's own
 * coordinates. Gaining the focus can start an idle timer, whose ticks return through callIdle
 * until the focus goes. opened has to run once after construction.
 */
#include "textengine/items/FTCustom.h"

#include "platform/system/Clock.h"
#include "platform/draw/Graphics.h"
#include "textengine/items/FTCustomTimer.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <QTimer>

FTCustom::FTCustom(FormattedText* control, int32_t width, int32_t height, bool newId)
    : FTPicture(control, *makeBlankPicture(width, height), newId, false)
{
}

// The subclass's hook cannot be raised yet, so the element waits in pendingElement until opened.
// The node is a handle into its document, which must live until then.
FTCustom::FTCustom(FormattedText* control, pugi::xml_node element, bool newId)
    : FTPicture(control, element, newId, CustomElement{}), pendingElement(element)
{
}

// Defined here, where FTCustomTimer is a complete type, because the unique_ptr must be able to
// delete it.
FTCustom::~FTCustom() = default;

void FTCustom::opened()
{
    if (pendingElement) {
        const pugi::xml_node element = pendingElement;
        pendingElement = pugi::xml_node();
        OpenXML(element);
    }
    Open();
    // Last, so that the first paint sees what OpenXML and Open have set up.
    repaintOriginal();
}

void FTCustom::repaintOriginal()
{
    if (!originalPicture)
        return;
    callPaint(originalPicture->graphics(), false, 1.0);
    originalPicture->graphics().flush();
    // The original copy is what the pixel text and the RTF picture are made
    // from: a new look must reach the next save.
    markForUpdate();
}

// --- painting ------------------------------------------------------------------------

void FTCustom::callPaint(Graphics& g, bool printing, double scale)
{
    g.setForeColor(Colors::White);
    g.fillRect(0, 0, g.width(), g.height());
    Paint(g, printing, scale);
}

void FTCustom::PaintForeground(Graphics& g, int, int, int, int, double, double, bool printing, double scale)
{
    if (printing) {
        callPaint(g, true, scale);
        return;
    }
    if (Picture* drawn = getPicture())
        callPaint(drawn->graphics(), false, scale);
}

void FTCustom::updateContents()
{
    repaintOriginal();
    if (FormattedText* view = getParentControl())
        view->update(true, true);
}

void FTCustom::resetSize()
{
    FTPicture::resetSize();
    repaintOriginal();
}

void FTCustom::callResize()
{
    if (Picture* drawn = getPicture())
        Resize(drawn->graphics());
}

void FTCustom::callResized()
{
    if (Picture* drawn = getPicture())
        Resized(drawn->graphics());
    // A resized object goes to RTF at its new size.
    markForUpdate();
}

// --- saving ----------------------------------------------------------------------------

pugi::xml_node FTCustom::callSaveXML(pugi::xml_document& xml) { return SaveXML(xml); }

bool FTCustom::callSaveRTF(RTFWriter& writer) { return SaveRTF(writer); }

// --- mouse -----------------------------------------------------------------------------

void FTCustom::toLocal(int32_t& x, int32_t& y) const
{
    int32_t page = 0, lastX = 0, lastY = 0;
    getLastDrawnCoordinates(page, lastX, lastY);
    x = x - lastX;
    // The last drawn y is the bottom edge, so the height is added back: for a picture 40 high
    // drawn at (100, 300), the point (110, 270) becomes (10, 10).
    y = y - lastY + getPictureHeight();
}

void FTCustom::callMouseDown(int32_t x, int32_t y)
{
    toLocal(x, y);
    MouseDown(x, y);

    const int32_t now = currentTicks();
    const int32_t elapsed = now - iLastClickTime;
    // With a limit of 30 ticks, presses at 1000, 1020 and 1029 give a first click and two double
    // clicks; one at 1030 starts anew.
    if (elapsed < doubleClickTicks()) {
        // The first click's time stays: every further click within the
        // double-click time of it counts as a double click again.
        if (FormattedText* view = getParentControl())
            view->CallObjectDoubleClick(*this);
    } else {
        iLastClickTime = now;
    }
}

void FTCustom::callMouseUp(int32_t x, int32_t y)
{
    toLocal(x, y);
    MouseUp(x, y);
}

bool FTCustom::callMouseDrag(int32_t x, int32_t y)
{
    // Must come first: it converts its own copy of the display point, while toLocal changes x and
    // y in place.
    callMouseMovement(x, y);
    toLocal(x, y);
    return MouseDrag(x, y);
}

bool FTCustom::callMouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY)
{
    toLocal(x, y);
    return MouseWheel(x, y, deltaX, deltaY);
}

void FTCustom::convertToLocalCoordinates(int32_t& x, int32_t& y) const
{
    const FormattedText* view = getParentControl();
    if (!view)
        return;
    const double s = view->getScale();
    int32_t page = 0, lastX = 0, lastY = 0;
    getLastDrawnCoordinates(page, lastX, lastY);
    view->convertDisplayToPageCoordinates(x, y, page, x, y);
    // Outside page view the last drawn position goes through the same conversion as the point, so
    // that both can be subtracted. Below scale 1 it is scaled first: at 0.5, 201 becomes 100.
    if (!view->isPageViewMode()) {
        int32_t px = lastX, py = lastY;
        if (s < 1) {
            px = int32_t(lastX * s);
            py = int32_t(lastY * s);
        }
        view->convertDisplayToPageCoordinates(px, py, page, lastX, lastY);
    }
    x = x - lastX;
    y = y - lastY + getPictureHeight();
}

bool FTCustom::isPointOnSamePage(int32_t x, int32_t y) const
{
    const FormattedText* view = getParentControl();
    if (!view || !view->isPageViewMode())
        return true;
    int32_t page = 0, px = 0, py = 0;
    view->convertDisplayToPageCoordinates(x, y, page, px, py);
    int32_t lastPage = 0, lastX = 0, lastY = 0;
    getLastDrawnCoordinates(lastPage, lastX, lastY);
    return page == lastPage;
}

void FTCustom::callMouseMovement(int32_t x, int32_t y)
{
    if (!isPointOnSamePage(x, y))
        return;
    convertToLocalCoordinates(x, y);
    const Picture* drawn = getPicture();
    const int32_t w = drawn ? drawn->width() : 0;
    const int32_t h = drawn ? drawn->height() : 0;
    // Both edges count as inside: a width of 100 accepts x from 0 to 100. mouseInside holds the
    // last answer, so enter and exit are raised on a change.
    const bool inside = x >= 0 && x <= w && y >= 0 && y <= h;
    if (inside && !mouseInside) {
        mouseInside = true;
        MouseEnter();
    } else if (!inside && mouseInside) {
        mouseInside = false;
        MouseExit();
    }
    MouseMove(x, y);
}

int32_t FTCustom::currentTicks() const { return int32_t(Clock::ticks()); }

int32_t FTCustom::doubleClickTicks() const { return FTUtilities::getDoubleClickTime(); }

// --- keys, focus, idle time, drops -----------------------------------------------------

bool FTCustom::callKeyDown(const Text& key) { return KeyDown(key); }

void FTCustom::callGotFocus()
{
    const int32_t period = GotFocus();
    if (period <= 0)
        return;
    dropIdleTimer();
    idleTimer = std::make_unique<FTCustomTimer>(this);
    idleTimer->setPeriod(period);
    idleTimer->setMode(Timer::Mode::Multiple);
}

void FTCustom::callIdle()
{
    // Tells dropIdleTimer that the hook is running. A throw counts it down too, or later drops
    // would be put off needlessly.
    ++idleDepth;
    int32_t period = 0;
    try {
        period = Idle();
    } catch (...) {
        --idleDepth;
        throw;
    }
    --idleDepth;
    // The hook may have lost the focus and with it the timer.
    if (period > 0 && idleTimer)
        idleTimer->setPeriod(period);
}

void FTCustom::callLostFocus()
{
    // The timer goes before the hook runs, so getIdlePeriod gives 0 there. mouseInside is cleared
    // without a MouseExit.
    dropIdleTimer();
    mouseInside = false;
    LostFocus();
}

void FTCustom::dropIdleTimer()
{
    if (!idleTimer)
        return;
    idleTimer->setMode(Timer::Mode::Off);
    if (idleDepth > 0) {
        // The timer's own tick is running: let go of it once that is over.
        std::shared_ptr<FTCustomTimer> retired(std::move(idleTimer));
        // The lambda holds the last reference, so the timer is deleted with it, after control is
        // back in the event loop.
        QTimer::singleShot(0, [retired] {});
    }
    idleTimer.reset();
}

int32_t FTCustom::getIdlePeriod() const
{
    return (idleTimer && idleTimer->mode() != Timer::Mode::Off) ? idleTimer->period() : 0;
}

void FTCustom::callDropObject(const DragData* item, int32_t action) { DropObject(item, action); }
