// Text view: the offscreen picture, drawing, the update family and painting.

#include "textengine/view/FormattedText.h"

#include "platform/system/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/system/Timer.h"
#include "platform/system/WorkPulse.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPageSurfaces.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FTUpdateTimer.h"

#include <algorithm>
#include <cmath>

bool FormattedText::hasVisibleHScrollbar() const { return hScrollbar && !hScrollbar->isHidden(); }

bool FormattedText::hasVisibleVScrollbar() const { return vScrollbar && !vScrollbar->isHidden(); }

void FormattedText::wantedPictureSize(int& w, int& h) const
{
    // The bars are the view's children, so the view's own left and top are 0
    // here; the picture leaves a frame of one pixel on each side.
    const int v = hasVisibleVScrollbar() ? width() - vScrollbar->x() - 1 : 0;
    const int hr = hasVisibleHScrollbar() ? height() - hScrollbar->y() - 1 : 0;
    w = std::max(width() - v - 2, 1);
    h = std::max(height() - hr - 2, 1);
    if (IsHiDPT) {
        w *= 2;
        h *= 2;
    }
}

void FormattedText::adjustDisplayPicture()
{
    const bool high = devicePixelRatioF() != 1.0;
    if (high != IsHiDPT) {
        IsHiDPT = high;
        // Another density: the document measures at the other resolution,
        // so everything is laid out again before the next drawing.
        if (m_doc) {
            m_doc->setResolution(static_cast<int32_t>(GetResolution()));
            m_doc->markAllParagraphsDirty();
            m_doc->markAllPagesDirty();
            m_relayoutPending = true;
        }
    }
    int w = 0;
    int h = 0;
    wantedPictureSize(w, h);
    if (!picDisplay || picDisplay->width() != w || picDisplay->height() != h) {
        // Off screen the view draws into the hidden views' shared picture.
        displayShared = !isVisible();
        picDisplay = displayShared ? FTPageSurfaces::shared(w, h, FTPageSurfaces::Kind::HiddenView)
                                   : std::make_shared<Picture>(w, h);
    }
    if (m_doc)
        m_doc->adjustClippingPage();
}

void FormattedText::ownDisplayPicture()
{
    if (!picDisplay || !displayShared)
        return;
    picDisplay = std::make_shared<Picture>(picDisplay->width(), picDisplay->height());
    displayShared = false;
    // Nothing of the shared picture is this view's: all of it is drawn.
    hasMoved = true;
}

void FormattedText::shareDisplayPicture()
{
    if (!picDisplay || displayShared || !m_openStarted)
        return;
    picDisplay = FTPageSurfaces::shared(picDisplay->width(), picDisplay->height(), FTPageSurfaces::Kind::HiddenView);
    displayShared = true;
    hasMoved = true;
}

Picture& FormattedText::getDisplayPicture()
{
    if (!m_openStarted) {
        // A view that was never opened (the engine's tests build such views)
        // draws into a picture the size of the widget.
        const int w = std::max(width(), 1);
        const int h = std::max(height(), 1);
        if (!picDisplay || picDisplay->width() != w || picDisplay->height() != h)
            picDisplay = std::make_shared<Picture>(w, h);
    }
    if (!picDisplay)
        throw NilObjectException("the text view has no display picture");
    return *picDisplay;
}

Graphics& FormattedText::getDisplay() { return getDisplayPicture().graphics(); }

int32_t FormattedText::getDisplayWidth()
{
    if (!m_openStarted)
        return width();
    return getDisplayPicture().width();
}

int32_t FormattedText::getDisplayHeight()
{
    if (!m_openStarted)
        return height();
    return getDisplayPicture().height();
}

int32_t FormattedText::calculateDisplayAlignmentOffset(int32_t alignment) const
{
    if (alignment != 1 && alignment != 2)
        return 0;
    if (!m_doc || !picDisplay)
        throw NilObjectException("the text view is not open");
    const double p = picDisplay->width();
    const double d = m_doc->getPageWidthLength() * getScale();
    const double offset = alignment == 1 ? std::trunc((p - d) / 2) : std::trunc(p - d);
    return static_cast<int32_t>(std::max(offset, 0.0));
}

void FormattedText::setDisplayAlignment(int32_t alignment)
{
    DisplayAlignment = alignment;
    hasMoved = true;
    update(true, true);
}

void FormattedText::draw()
{
    if (inhibitUpdates || !m_doc || m_doc->isHeldFromLayout())
        return;
    // The caret is placed again by the drawing, where it is in sight.
    caretOnSurface.reset();
    caretLine.reset();
    const FTInsertionOffset caret = m_doc->getInsertionOffset();
    caretDrawnAt = {caret.paragraph, caret.offset, caret.bias};
    if (displayShared && isVisible())
        ownDisplayPicture();
    hasMoved = hasMoved || lastYDisplayPosition != yDisplayPosition || lastXDisplayPosition != xDisplayPosition;
    drawBackground();
    Graphics& g = getDisplay();
    raisePreDisplayDraw(g);
    xDisplayAlignmentOffset = calculateDisplayAlignmentOffset(DisplayAlignment);
    // Single view keeps its page where it is, whatever the horizontal bar says.
    const int32_t x = isSingleViewMode() ? xDisplayAlignmentOffset : xDisplayPosition + xDisplayAlignmentOffset;
    m_doc->draw(x, yDisplayPosition, getDisplayPicture().height());
    raisePostDisplayDraw(g);
    lastYDisplayPosition = yDisplayPosition;
    lastXDisplayPosition = xDisplayPosition;
    hasMoved = false;
}

void FormattedText::drawBackground()
{
    // In page view without a move each page repaints its own rectangle; the
    // surround and the shadows drawn before stay.
    if (hasMoved || !isPageViewMode())
        getDisplayPicture().fill(isPageViewMode() ? BackgroundColor : Color(0xFFFFFF));
}

void FormattedText::update()
{
    if (inhibitUpdates)
        return;
    updateFlag = true;
    if (updateTimer)
        updateTimer->wake();
}

void FormattedText::update(bool compose, bool redraw)
{
    if (inhibitUpdates || !initialized || !m_doc)
        return;
    if (m_doc->isHeldFromLayout()) {
        // Asked from the event loop of a layout under way: after it.
        update();
        return;
    }
    if (m_resizeWaiting) {
        // A new size came during a layout: the text is laid out at it now.
        m_resizeWaiting = false;
        resize();
        return;
    }
    updateFlag = false;
    // A paragraph added or removed anywhere always repaginates.
    const int32_t last = m_doc->getParagraphCount() - 1;
    if (last != lastParagraphCount) {
        m_doc->markAllPagesDirty();
        lastParagraphCount = last;
    }
    if (compose) {
        const QPointer<FormattedText> self(this);
        const bool composed = composeDocument();
        if (!self)
            return;  // the view went while the text was laid out
        if (!composed) {
            // Laid out in a moment: the view shows what it drew last.
            QWidget::update();
            return;
        }
        if (m_resizeWaiting) {
            m_resizeWaiting = false;
            resize();
            return;
        }
        adjustScrollbarParameters();
    }
    if (redraw)
        draw();
    QWidget::update();
}

bool FormattedText::composeDocument()
{
    // Inside long work (a load composing this text), its ticks keep the
    // windows alive already.
    if (!LongLayout || WorkPulse::inWork() || m_doc->getDirtyIndexes().size() < kLongLayoutParagraphs) {
        m_doc->compose();
        return true;
    }
    // Reached from the event loop of other long work (a load, a copy, a
    // layout of another view): laid out once that work is over, never as
    // work of its own inside it.
    if (!m_longLayoutNow || WorkPulse::underWay()) {
        // One request waits at a time: it lays out whatever is dirty then.
        if (!m_longLayoutWaiting) {
            m_longLayoutWaiting = true;
            WorkPulse::afterWork(this, [this] {
                m_longLayoutWaiting = false;
                const QPointer<FormattedText> self(this);
                m_longLayoutNow = true;
                try {
                    update(true, true);
                } catch (...) {
                    if (self)
                        m_longLayoutNow = false;
                    throw;
                }
                if (self)
                    m_longLayoutNow = false;
            });
        }
        return false;
    }
    // The windows paint on while the text is laid out: the view shows the
    // picture it last drew, and neither draws nor lays out anew meanwhile.
    const bool inhibited = setInhibitUpdates(true);
    const std::shared_ptr<FTDocument> doc = m_doc;
    const QPointer<FormattedText> self(this);
    try {
        LongLayout([doc] { doc->compose(); });
    } catch (...) {
        // Gone meanwhile, the view's layout stopped at its next pause (the
        // work no longer wanted): nothing is left to tell.
        if (!self)
            return true;
        setInhibitUpdates(inhibited);
        throw;
    }
    if (self)
        setInhibitUpdates(inhibited);
    return true;  // the caller looks whether the view is still there
}

void FormattedText::updateDraw()
{
    if (inhibitUpdates || !m_doc)
        return;
    if (updateFlag)
        update(m_doc->hasDirtyParagraphs(), true);
    if (scrollToCaretFlag) {
        scrollToCaret();
        scrollToCaretFlag = false;
    }
}

void FormattedText::updateFull()
{
    if (inhibitUpdates)
        return;
    hasMoved = true;
    if (m_doc)
        m_doc->markAllParagraphsDirty();
    update(true, true);
}

void FormattedText::updatePages(bool compose, bool redraw)
{
    if (m_doc)
        m_doc->markAllPagesDirty();
    update(compose, redraw);
}

void FormattedText::updatePartial(int32_t pagesBefore, int32_t pagesAfter)
{
    hasMoved = true;
    if (m_doc)
        m_doc->markAllVisibleParagraphsDirty(pagesBefore, pagesAfter);
    update(true, true);
}

void FormattedText::Refresh(bool) { update(true, true); }

void FormattedText::resize()
{
    if (!initialized || !m_doc)
        return;
    if (m_doc->isHeldFromLayout()) {
        // The page width must not change under a layout under way.
        m_resizeWaiting = true;
        return;
    }
    m_resizeWaiting = false;
    adjustScrollbars();
    adjustDisplayPicture();
    if (isEditViewMode() || isSingleViewMode())
        m_doc->addDefaultTabStops(1, mDefaultTabStop);
    if (isEditViewMode()) {
        m_relayoutPending = false;
        fitPageWidthToView();
        update(true, true);
        return;
    }
    hasMoved = true;
    if (m_relayoutPending && !inhibitUpdates) {
        m_relayoutPending = false;
        update(true, true);
        return;
    }
    adjustScrollbarParameters();
    draw();
}

void FormattedText::fitPageWidthToView()
{
    if (!m_doc || !isEditViewMode() || !picDisplay || picDisplay->width() <= 0)
        return;
    const double pageWidth = picDisplay->width() / m_doc->getResolution();
    if (pageWidth == m_doc->getPageWidth())
        return;
    m_doc->setPageWidth(pageWidth);
    m_doc->markAllParagraphsDirty();
}

void FormattedText::Event_Resized(int, int) { resize(); }

void FormattedText::Event_Paint(Graphics& g)
{
    // A window moved to a screen of another density: a new picture, the
    // document's resolution, and the text laid out again at it.
    if (initialized && (g.devicePixelRatio() != 1.0) != IsHiDPT)
        resize();
    // Back on screen after drawing into the hidden views' shared picture.
    if (displayShared && m_openStarted) {
        ownDisplayPicture();
        if (initialized)
            draw();
    }
    if (picDisplay && m_openStarted) {
        if (IsHiDPT)
            g.drawPicture(*picDisplay, 1, 1, picDisplay->width() / 2.0, picDisplay->height() / 2.0, 0, 0,
                          picDisplay->width(), picDisplay->height());
        else
            g.drawPicture(*picDisplay, 1, 1);
    }
    drawCaret(g);
    drawCorner(g);
    drawBorder(g);
    raisePaint(g);
}

void FormattedText::placeCaretOnDisplay(double x, double y, double sx, double sy)
{
    if (!caretOnSurface)
        return;
    const CaretLine c = *caretOnSurface;
    caretOnSurface.reset();
    caretLine = CaretLine{x + c.x * sx, y + c.top * sy, std::max(1.0, c.width * sx), c.height * sy};
}

QRectF FormattedText::caretOnWidget() const
{
    if (!caretLine || !picDisplay)
        return {};
    // The picture stands at (1, 1), at half its size on a dense screen.
    const double r = IsHiDPT ? 0.5 : 1.0;
    const QRectF line(1 + caretLine->x * r, 1 + caretLine->top * r, caretLine->width * r, caretLine->height * r);
    return line.intersected(QRectF(1, 1, picDisplay->width() * r, picDisplay->height() * r));
}

QRect FormattedText::caretWidgetRect() const { return caretOnWidget().toAlignedRect(); }

void FormattedText::drawCaret(Graphics& g)
{
    if (!caretLine || !m_openStarted || !m_doc)
        return;
    if (ReadOnly || !m_focusState || m_doc->isSelected() || m_doc->isInResizeMode())
        return;
    const std::shared_ptr<FTInsertionPoint> caret = m_doc->getInsertionPoint();
    if (!caret || !caret->getCaretState())
        return;
    const QRectF r = caretOnWidget();
    g.setForeColor(CaretColor);
    g.fillRect(r.x(), r.y(), r.width(), r.height());
}

void FormattedText::drawCorner(Graphics& g)
{
    if (!hasVisibleHScrollbar() || !hasVisibleVScrollbar())
        return;
    const int x = hScrollbar->x() + hScrollbar->width();
    const int y = vScrollbar->y() + vScrollbar->height();
    g.setForeColor(Color(0xFFFFFF));
    g.fillRect(x, y, width() - x, height() - y);
}

void FormattedText::drawBorder(Graphics& g)
{
    if (!DrawControlBorder)
        return;
    g.setPenWidth(1);
    g.setPenHeight(1);
    g.setForeColor(BorderColor);
    g.drawRect(0, 0, g.width(), g.height());
}
