// Laid-out line: drawing for the views, printing and the prompter. The view's
// DrawLine event comes first, then the items' backgrounds from left to right,
// the paragraph mark behind the last item of a paragraph's last line, the
// items' foregrounds on the baseline, and finally the record of where the
// line went, which hit tests, the caret and the selection box read.

#include "textengine/paragraph/FTLine.h"

#include "platform/system/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Color.h"
#include "textengine/items/FTObject.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <cmath>
#include <cstdlib>

namespace {

// The paragraph mark.
constexpr char32_t Pilcrow[] = U"\u00B6";

} // namespace

int32_t FTLine::whole(double v)
{
    // Drops the fraction, as the items do with their own pixel values.
    return static_cast<int32_t>(v);
}

void FTLine::setDrawnPlace(const DrawnPlace& place)
{
    xPos = place.x;
    yPos = place.y;
    top = place.top;
    bottom = place.bottom;
    drawBeforeSpace = place.beforeSpace;
    endOfDoc = place.endOfDocument;
    selectPilcrow = place.selectedMark;
}

int32_t FTLine::draw(FTParagraphProxy* proxy, Graphics& g, bool withBeforeSpace, int32_t indent, int32_t page,
                     double x, double y, int32_t left, int32_t right, int32_t lineAlignment, bool printing,
                     double scale, bool endOfDocument, bool selectedMark)
{
    FormattedText& view = requireParentControl();
    view.callDrawLine(proxy, *this, g, withBeforeSpace, indent, page, x, y, left, right, lineAlignment, printing,
                      scale);

    drawBeforeSpace = withBeforeSpace;
    selectPilcrow = selectedMark;
    endOfDoc = endOfDocument;

    const double s = printing ? scale : view.getDisplayScale();
    if ((lineType == FirstLine || lineType == OnlyLine) && lineAlignment == 1)
        x += indent;
    double a = getAscent(s);
    if (withBeforeSpace)
        a += FTUtilities::getScaledLength(beforeSpace, s, 72);

    // A line wholly above or below the surface is only placed: in a long
    // paragraph the lines out of sight would otherwise be measured on every
    // redraw. Its items are placed on its baseline, out of sight too, so
    // that no hit test finds them where they were drawn before.
    int32_t h = whole(getLineHeight(withBeforeSpace, s));
    const int32_t surface = g.height();
    if (surface <= 0 || (y < surface && y + h > 0)) {
        h = drawBackgrounds(g, x, y, left, right, withBeforeSpace, printing, scale);
        drawForegrounds(g, page, x, y + a, left, right, printing, scale);
    } else if (made) {
        for (const auto& item : *made)
            item->setLastDrawnCoordinates(page, whole(x), whole(y + a));
    } else {
        for (const PieceRecord& record : recordList())
            if (!record.run())
                record.item->setLastDrawnCoordinates(page, whole(x), whole(y + a));
    }

    xPos = whole(x);
    yPos = whole(y + a);
    top = whole(y);
    if (!view.isPageViewMode())
        top += std::abs(view.yDisplayPosition);
    bottom = top + h;
    return h;
}

int32_t FTLine::drawBackgrounds(Graphics& g, double x, double y, int32_t left, int32_t right, bool withBeforeSpace,
                                bool printing, double scale)
{
    Pieces& items = pieces();
    const FormattedText& view = requireParentControl();
    const double s = printing ? scale : view.getDisplayScale();
    const double h = getLineHeight(withBeforeSpace, s);
    if (isReordered()) {
        const double end = drawShownBackgrounds(g, x, y, left, right, h, printing, scale, s);
        const std::shared_ptr<FTParagraph> owner = paragraph.lock();
        const bool rtl = owner && owner->isRightToLeft();
        if (!endOfDoc && !printing)
            handlePilcrow(g, whole(rtl ? x : end), whole(y), whole(h), s, rtl);
        return whole(h);
    }
    double cx = x;
    for (const auto& item : items) {
        item->drawBackground(g, whole(cx), whole(y), left, right, y, h, printing, scale);
        cx += item->getWidth(s, cx - x);
    }
    if (!endOfDoc && !printing)
        handlePilcrow(g, whole(cx), whole(y), whole(h), s);
    return whole(h);
}

void FTLine::drawForegrounds(Graphics& g, int32_t page, double x, double baseline, int32_t left, int32_t right,
                             bool printing, double scale)
{
    Pieces& items = pieces();
    const FormattedText& view = requireParentControl();
    const double s = printing ? scale : view.getDisplayScale();
    if (isReordered()) {
        drawShownForegrounds(g, page, x, baseline, left, right, printing, scale, s);
        return;
    }
    double cx = x;
    for (const auto& item : items) {
        item->drawForeground(g, page, whole(cx), whole(baseline), left, right, beforeSpace, afterSpace, printing,
                             scale);
        cx += item->getWidth(s, cx - x);
    }
}

void FTLine::handlePilcrow(Graphics& g, int32_t x, int32_t y, int32_t lineHeight, double s, bool leftOfX)
{
    if (lineType != LastLine && lineType != OnlyLine)
        return;
    const FormattedText& view = requireParentControl();
    g.setTextFont(QStringLiteral("Arial"));
    g.setTextSize(10 * s);
    g.setBold(false);
    g.setItalic(false);
    if (leftOfX)
        x -= whole(g.stringWidth(Pilcrow) + 1);
    if (selectPilcrow) {
        g.setForeColor(view.getFocusState() ? Color::systemHighlight() : Color(0xDADADA));
        g.fillRect(x, y, whole(g.stringWidth(Pilcrow) + 1), lineHeight);
    }
    if (view.ShowPilcrows && (view.ShowInvisibles || selectPilcrow)) {
        if (lineType == OnlyLine && drawBeforeSpace)
            y = whole(y + FTUtilities::getScaledLength(beforeSpace, s, 72));
        g.setForeColor(view.InvisiblesColor);
        g.drawString(Pilcrow, x, whole(y + getAscent(s)));
    }
}
