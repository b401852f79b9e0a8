// Text view: composition requests, the offscreen display, and display and
// page coordinates.

#include "textengine/view/FormattedText.h"

#include "platform/Picture.h"
#include "textengine/document/FTDocument.h"

#include <algorithm>
#include <cmath>

void FormattedText::update(bool compose, bool redraw)
{
    if (inhibitUpdates)
        return;
    (void)compose;
    (void)redraw;
    // Composition and the offscreen display arrive with the document's
    // pagination; until then a repaint request is all there is to do.
    QWidget::update();
}

bool FormattedText::setInhibitUpdates(bool inhibit)
{
    const bool previous = inhibitUpdates;
    inhibitUpdates = inhibit;
    return previous;
}

Picture& FormattedText::getDisplayPicture()
{
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    if (!m_display || m_display->width() != w || m_display->height() != h)
        m_display = std::make_unique<Picture>(w, h);
    return *m_display;
}

Graphics& FormattedText::getDisplay() { return getDisplayPicture().graphics(); }

void FormattedText::convertDisplayToPageCoordinates(int32_t x, int32_t y, int32_t& page, int32_t& px,
                                                    int32_t& py) const
{
    const double s = m_scale;
    const double X = std::abs(double(xDisplayPosition));
    const double Y = std::abs(double(yDisplayPosition));
    const double A = xDisplayAlignmentOffset;
    if (isPageViewMode()) {
        // Pages stand one below the other, each scale x its height in
        // display pixels, with a gap of 10 pixels between two.
        const double pageSpace = 10;
        const double pageHeightLength =
            m_doc ? std::trunc(m_doc->getDocumentMargins().pageHeight * m_doc->getResolution()) : 0;
        const double d = std::trunc(Y + y);
        const double stride = pageHeightLength * s + pageSpace;
        page = stride > 0 ? int32_t(d / stride) : 0;
        const double top = std::trunc(page * stride);
        if (s < 1) {
            px = int32_t((X - A + x) / s);
            py = int32_t((d - top) / s);
        } else {
            px = int32_t(X - A + x);
            py = int32_t(d - top);
        }
        return;
    }
    page = 0;
    if (s < 1) {
        px = int32_t(X + (x - A) / s);
        py = int32_t(Y + y / s);
    } else {
        px = int32_t(X - A + x);
        py = int32_t(Y + y);
    }
}
