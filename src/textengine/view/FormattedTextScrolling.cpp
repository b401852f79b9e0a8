// Text view: the scroll bars, scrolling and the conversions between display
// and page coordinates.

#include "textengine/view/FormattedText.h"

#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FTScrollbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A bar handed over by the owner becomes the view's child, at the thickness
// the owner gave it or else the style's.
void adoptBar(FormattedText& view, FTScrollbar* bar)
{
    bar->setTarget(&view);
    // Qt sets this attribute once a widget has been given a size explicitly. It is read before the
    // resize below, which would set it as well.
    const bool sized = bar->testAttribute(Qt::WA_Resized);
    bar->setParent(&view);
    if (!sized)
        bar->QWidget::resize(bar->sizeHint());
    // Qt hides a widget when its parent changes, so the bar has to be shown again.
    bar->show();
}

} // namespace

// The owner may supply both bars, one or none. A missing bar stays null, which is why the
// scrolling methods test for it.
void FormattedText::openScrollbars()
{
    hScrollbar = raiseGetHorizontalScrollbar();
    vScrollbar = raiseGetVerticalScrollbar();
    if (hScrollbar)
        adoptBar(*this, hScrollbar);
    if (vScrollbar)
        adoptBar(*this, vScrollbar);
}

void FormattedText::adjustScrollbars()
{
    // The bars are children of the view: its own left and top are 0.
    const bool hVisible = hasVisibleHScrollbar();
    const bool vVisible = hasVisibleVScrollbar();
    const int hThickness = hScrollbar ? hScrollbar->height() : 0;
    const int vThickness = vScrollbar ? vScrollbar->width() : 0;
    // In a view of 400 x 300 with both bars visible and 16 thick, the vertical bar starts at x =
    // 384 and is 284 high, leaving the corner free; without the horizontal one it is 298 high. The
    // lower bound of 0 keeps a very small view from giving a negative length.
    if (vScrollbar)
        vScrollbar->setGeometry(width() - vThickness, 1, vThickness,
                                std::max(hVisible ? height() - hThickness : height() - 2, 0));
    if (hScrollbar)
        hScrollbar->setGeometry(1, height() - hThickness, std::max(vVisible ? width() - vThickness : width() - 2, 0),
                                hThickness);
}

void FormattedText::adjustScrollbarParameters()
{
    if (!m_doc)
        return;
    // Set only when a bar appears or goes away, so the view is laid out again once for both bars
    // and not after a mere change of range.
    bool changed = false;
    if (vScrollbar) {
        const double length = m_doc->getTotalPageLength();
        const double height = getDisplayPicture().height();
        if (height < length) {
            // The maximum is the part that does not fit: a length of 1000 in a display of 400
            // gives 600, at which the last 400 are in view. The page step is then 300, which keeps
            // a quarter of the old display visible.
            vScrollbar->setMaximum(static_cast<int>(length - height));
            vScrollbar->setPageStep(static_cast<int>(0.75 * height));
            // isHidden tells whether the bar itself was hidden; isVisible would also be false
            // while a parent is not shown.
            if (VScrollbarAutoHide && vScrollbar->isHidden()) {
                vScrollbar->show();
                changed = true;
            }
        } else {
            vScrollbar->setMaximum(0);
            vScrollbar->setPageStep(0);
            if (VScrollbarAutoHide && !vScrollbar->isHidden()) {
                vScrollbar->hide();
                changed = true;
            }
        }
    }
    if (hScrollbar) {
        // Only the page width is scaled, not the space: 600 wide at zoom 0.5 with a space of 20
        // needs 320.
        const double content = m_scale * m_doc->getPageWidthLength() + m_doc->getPageSpace();
        const double width = getDisplayPicture().width();
        if (width < content) {
            hScrollbar->setMaximum(static_cast<int>(content - width));
            hScrollbar->setPageStep(static_cast<int>(content / 2));
            if (HScrollbarAutoHide && hScrollbar->isHidden()) {
                hScrollbar->show();
                changed = true;
            }
        } else {
            hScrollbar->setMaximum(0);
            hScrollbar->setPageStep(0);
            if (HScrollbarAutoHide && !hScrollbar->isHidden()) {
                hScrollbar->hide();
                changed = true;
            }
        }
    }
    if (changed)
        resize();
}

void FormattedText::showHorizontalScrollbar(bool show)
{
    // Nothing is laid out again when the bar is already in the wanted state.
    if (!hScrollbar || hScrollbar->isHidden() == !show)
        return;
    // The visibility changes first, because adjustScrollbars sizes each bar by whether the other
    // is visible.
    hScrollbar->setVisible(show);
    adjustScrollbars();
    adjustDisplayPicture();
    resize();
}

void FormattedText::showVerticalScrollbar(bool show)
{
    if (!vScrollbar || vScrollbar->isHidden() == !show)
        return;
    vScrollbar->setVisible(show);
    adjustScrollbars();
    adjustDisplayPicture();
    resize();
}

void FormattedText::hScrollTo(int32_t position)
{
    if (!hScrollbar)
        return;
    // Positions outside the range are clamped, so callers may pass computed values unchecked. Only
    // the bar is moved here; xDisplayPosition itself is set in hScroll.
    const int32_t c = std::min(std::max(position, 0), hScrollbar->maximum());
    if (c != hScrollbar->value())
        hScrollbar->setValue(c);
}

void FormattedText::vScrollTo(int32_t position)
{
    if (!vScrollbar)
        return;
    const int32_t c = std::min(std::max(position, 0), vScrollbar->maximum());
    if (c != vScrollbar->value())
        vScrollbar->setValue(c);
}

// The position is the negated bar value: 120 gives -120, but at zoom 0.5 outside page view it
// gives -240. Code that needs the distance takes the absolute value. With inhibitScroll set, the
// position stays as it was and the owner hears nothing.
void FormattedText::vScroll(int32_t value)
{
    if (inhibitScroll)
        return;
    // Below zoom 1 outside page view the position is held unscaled.
    if (!isPageViewMode() && m_scale < 1)
        yDisplayPosition = static_cast<int32_t>(-(value / m_scale));
    else
        yDisplayPosition = -value;
    update(false, true);
    raiseScrollChanged(yDisplayPosition, xDisplayPosition);
}

void FormattedText::hScroll(int32_t value)
{
    if (inhibitScroll)
        return;
    xDisplayPosition = -value;
    update(false, true);
    raiseScrollChanged(yDisplayPosition, xDisplayPosition);
}

void FormattedText::mouseWheelScroll(FTScrollbar* hbar, FTScrollbar* vbar, int32_t deltaX, int32_t deltaY,
                                     int32_t factor)
{
    if (hbar && deltaX != 0)
        hbar->setValue(hbar->value() + deltaX * factor);
    if (vbar && deltaY != 0)
        vbar->setValue(vbar->value() + deltaY * factor);
}

void FormattedText::convertDisplayToPageCoordinates(int32_t x, int32_t y, int32_t& page, int32_t& px,
                                                    int32_t& py) const
{
    const double s = m_scale;
    const double X = std::abs(double(xDisplayPosition));
    const double Y = std::abs(double(yDisplayPosition));
    const double A = xDisplayAlignmentOffset;
    if (isPageViewMode() && m_doc) {
        const double d = std::trunc(Y + y);
        // One stride is a scaled page with its space. At zoom 0.5, a height of 800 and a space of
        // 20 give 420, so 450 down the document falls on page 1; with that page's top at 420, py
        // is 30 / 0.5 = 60. A stride of 0 or less gives page 0 instead of a division by zero.
        const double stride = m_doc->getPageHeightLength() * s + m_doc->getPageSpace();
        page = stride > 0 ? static_cast<int32_t>(d / stride) : 0;
        const double top = m_doc->getPageTop(page, s);
        // Only below zoom 1 are the results divided by the zoom; from 1 upwards page coordinates
        // stay in display pixels.
        if (s < 1) {
            px = static_cast<int32_t>((X - A + x) / s);
            py = static_cast<int32_t>((d - top) / s);
        } else {
            px = static_cast<int32_t>(X - A + x);
            py = static_cast<int32_t>(d - top);
        }
        return;
    }
    page = 0;
    // Outside page view everything counts as page 0. Below zoom 1 vScroll has already divided the
    // position, so only the mouse part is divided here: Y = 240 and y = 30 at zoom 0.5 give 300.
    if (s < 1) {
        px = static_cast<int32_t>(X + (x - A) / s);
        py = static_cast<int32_t>(Y + y / s);
    } else {
        px = static_cast<int32_t>(X - A + x);
        py = static_cast<int32_t>(Y + y);
    }
}

void FormattedText::convertPageToDisplayCoordinates(int32_t page, int32_t px, int32_t py, int32_t& x,
                                                    int32_t& y) const
{
    const double s = m_scale;
    const double length = m_doc ? m_doc->getPageHeightLength() : 0;
    const double space = m_doc ? m_doc->getPageSpace() : 0;
    x = px + xDisplayPosition;
    if (s < 1)
        y = static_cast<int32_t>(page * (length + space) + py + yDisplayPosition / s);
    else
        y = static_cast<int32_t>(page * (s * length + space) + py + yDisplayPosition);
}

int32_t FormattedText::convertDisplayToAbsoluteCoordinates(int32_t y) const
{
    return static_cast<int32_t>(std::abs(double(yDisplayPosition)) + y);
}

void FormattedText::constrainToDisplay(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const
{
    // Window coordinates: the view's own left and top in its parent.
    const int32_t left = this->x();
    const int32_t top = this->y();
    if (x < left) {
        // The width is cut before x moves, since it needs the old x. The right edge stays put:
        // with left at 10, x = 4 and w = 50 become x = 10 and w = 44, both ending at 54. A
        // rectangle wholly to the left comes out with a width of 0 or less.
        w = w + x - left;
        x = left;
    }
    if (y < top) {
        h = h + y - top;
        y = top;
    }
    // A hidden bar takes no room, so the rectangle may then reach the view's edge.
    const int32_t v = hasVisibleVScrollbar() ? vScrollbar->width() : 0;
    if (left + width() - v < x + w)
        w = left + width() - v - x;
    const int32_t hb = hasVisibleHScrollbar() ? hScrollbar->height() : 0;
    if (top + height() - hb < y + h)
        h = top + height() - hb - y;
}

void FormattedText::scrollToCaret()
{
    if (!m_doc)
        return;
    const std::shared_ptr<FTInsertionPoint> caret = m_doc->getInsertionPoint();
    const std::shared_ptr<FTParagraphProxy> slice = caret ? caret->getCurrentProxyParagraph() : nullptr;
    // An unset caret has no line to bring into view.
    if (!slice)
        return;
    // The margin kept between the caret and the edges of the display, used for both directions.
    const int32_t g = static_cast<int32_t>(30 * displayScale);
    const int32_t offset = caret->getOffset().offset;
    const double b = std::trunc(slice->findLineHeightToOffset(offset, false, m_scale));
    const double G = isPageViewMode()
                         ? std::trunc(m_doc->getStartOfPageDistance(slice->getAbsolutePage()) + slice->getYPosition() + b)
                         : std::trunc(slice->getYPosition() + b);
    if (G < 0)
        return;
    const double Y = std::abs(double(yDisplayPosition));
    const double H = getDisplayHeight();
    // With Y = 100, H = 400 and g = 30, a G from 131 to 470 needs no scrolling. A G of 500 scrolls
    // to 500 + 30 - 400 = 130, just enough to keep the margin below; a G of 130 or less takes the
    // upward branch.
    if (Y + g < G) {
        if (Y + H - g < G)
            vScrollTo(static_cast<int32_t>(G + g - H));
    } else {
        const double t = slice->findLineHeightToOffset(offset, true, m_scale);
        vScrollTo(static_cast<int32_t>(G - b + t - g));
    }
    // Edit view never scrolls sideways to follow the caret.
    if (isEditViewMode())
        return;
    const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
    const double cx = std::trunc(m_doc->getLeftMarginWidth() + (paragraph ? paragraph->getLeftMarginWidth() : 0)
                                 + caret->getCaretOffset(false));
    const double X = std::abs(double(xDisplayPosition));
    const double W = getDisplayWidth();
    // The same test across: with X = 0, W = 300 and g = 30, a caret at 290 lies past 270 and
    // scrolls to 20.
    if (X + g < cx) {
        if (cx >= X + W - g)
            hScrollTo(static_cast<int32_t>(std::max(g + cx - W, 0.0)));
    } else {
        hScrollTo(static_cast<int32_t>(std::max(cx - g, 0.0)));
    }
}

void FormattedText::scrollToMouse(int32_t x, int32_t y)
{
    const int32_t h = getDisplayHeight();
    const int32_t w = getDisplayWidth();
    // Nothing moves while the mouse is inside the display. Outside it, the text follows by the
    // distance overshot: from position 100 with a height of 400, y = -20 scrolls to 80 and y = 420
    // to 120. So the further out the mouse is, the larger each step.
    if (y < 0 || y > h) {
        const int32_t Y = std::abs(yDisplayPosition);
        const int32_t c = std::max(Y + y, 0);
        if (Y < c) {
            if (Y + h < c)
                vScrollTo(c - h);
        } else {
            vScrollTo(c);
        }
    }
    if (x < 0 || x > w) {
        const int32_t X = std::abs(xDisplayPosition);
        const int32_t c = std::max(X + x, 0);
        if (X < c) {
            if (X + w < c)
                hScrollTo(c - w);
        } else {
            hScrollTo(c);
        }
    }
}

void FormattedText::scrollToSelection()
{
    if (!m_doc || !m_doc->isSelected())
        return;
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    // The range is read before the caret is placed, because scrollToCaret follows the caret and it
    // has to stand at the start of the selection for that. The range is then selected again. A
    // selection longer than the display shows its start, not its end.
    m_doc->getSelectionRange(start, end);
    m_doc->setInsertionPoint(&start, false);
    scrollToCaret();
    m_doc->selectSegment(start, end);
    update(true, true);
}
