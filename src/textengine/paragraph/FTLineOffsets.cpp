// Laid-out line: between caret offsets and pixels, the item at a paragraph
// position, the line's share of the selection and its box, and where the line
// and its pictures were last drawn.
//
// A caret offset within the line runs 0..length; an x is measured from the
// left edge of the line's first item, at the scale passed.

#include "textengine/paragraph/FTLine.h"

#include "platform/text/TextBoundaries.h"
#include "textengine/items/FTObject.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <climits>
#include <cmath>

double FTLine::getOffsetWidth(int32_t offset, double scale)
{
    Pieces& items = pieces();
    if (offset <= 0)
        return 0;
    offset = std::min(offset, length);
    int32_t c = 0;
    double w = 0;
    for (const auto& item : items) {
        const int32_t next = c + item->getLength();
        if (next >= offset) {
            // The pen position matters to a tab, which reaches its stop.
            w += item->getWidth(1, offset - c, scale, w);
            break;
        }
        w += item->getWidth(scale, w);
        c = next;
    }
    return w;
}

FTObject& FTLine::itemBeforeOffset(int32_t offset) const
{
    Pieces& items = pieces();
    int32_t c = 0;
    for (const auto& item : items) {
        c += item->getLength();
        if (c >= offset)
            return *item;
    }
    return *items.front();
}

double FTLine::getOffsetAscent(int32_t offset, double scale) { return itemBeforeOffset(offset).getAscent(scale); }

double FTLine::getOffsetDecent(int32_t offset, double scale) { return itemBeforeOffset(offset).getDescent(scale); }

int32_t FTLine::findOffset(double x, double scale)
{
    if (length > 0 && isReordered())
        return findShownOffset(x, scale);
    const int32_t n = length;
    auto round = [](double v) { return static_cast<int32_t>(std::lround(v)); };
    int32_t lo = 0;
    int32_t hi = n;
    int32_t m = round(n / 2.0);
    while (lo <= hi) {
        const double w = std::floor(getOffsetWidth(m, scale));
        if (x < w) {
            hi = m - 1;
        } else if (x == w) {
            break;
        } else {
            lo = m + 1;
        }
        m = round((lo + hi) / 2.0);
    }
    if (hi < m)
        m = hi;
    // In front of a character left of its middle, behind it from the middle on.
    const double w0 = getOffsetWidth(m, scale);
    const double w1 = getOffsetWidth(m + 1, scale);
    if (x - w0 >= (w1 - w0) / 2)
        ++m;
    if (m > n)
        m = (lineType == LastLine || lineType == OnlyLine) ? n + 1 : n;
    return clusterOffsetNear(m, x, scale);
}

int32_t FTLine::clusterOffsetNear(int32_t offset, double x, double scale)
{
    // Inside a character the user sees as one (a grapheme cluster), the
    // caret goes in front of it left of its middle, behind it from there.
    if (offset <= 0 || offset >= length)
        return offset;
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    if (!owner || paragraphOffset < 1)
        return offset;
    const Text all = owner->getText(true);
    const size_t from = static_cast<size_t>(paragraphOffset - 1);
    if (from + static_cast<size_t>(length) > all.size())
        return offset;
    const std::u32string_view text = std::u32string_view(all).substr(from, static_cast<size_t>(length));
    const int32_t start = TextBoundaries::clusterStartAtOrBefore(text, offset);
    if (start == offset)
        return offset;
    const int32_t end = TextBoundaries::nextClusterBoundary(text, start);
    const double w0 = getOffsetWidth(start, scale);
    const double w1 = getOffsetWidth(end, scale);
    return x - w0 >= (w1 - w0) / 2 ? end : start;
}

std::shared_ptr<FTObject> FTLine::getItemFromOffset(int32_t position) const
{
    Pieces& items = pieces();
    for (const auto& item : items)
        if (item->getStartPosition() <= position && position <= item->getEndPosition())
            return item;
    return nullptr;
}

bool FTLine::isFirstPositionSelected() {
    return pieces().front()->isFirstPositionSelected();
}

bool FTLine::isLastPositionSelected() {
    return pieces().back()->isLastPositionSelected();
}

bool FTLine::isLineSelected() const
{
    Pieces& items = pieces();
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->isSelected(); });
}

bool FTLine::getSelectionDimensions(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const
{
    Pieces& items = pieces();
    x = INT_MAX;
    y = INT_MAX;
    w = 0;
    h = 0;
    bool any = false;
    for (const auto& item : items) {
        if (!item->isSelected())
            continue;
        any = true;
        int32_t ix = 0, iy = 0, iw = 0, ih = 0;
        item->getSelectionDimensions(ix, iy, iw, ih);
        x = std::min(x, ix);
        y = std::min(y, iy);
        w += iw;
        h = std::max(h, ih);
    }
    return any;
}

bool FTLine::findPictureCoordinates(const FTObject& picture, int32_t& x, int32_t& y) const
{
    Pieces& items = pieces();
    const int32_t wanted = picture.getId();
    for (const auto& item : items) {
        if (item->getId() == wanted) {
            int32_t page = 0;
            item->getLastDrawnCoordinates(page, x, y);
            return true;
        }
    }
    x = 0;
    y = 0;
    return false;
}

bool FTLine::isPointInLine(int32_t x, int32_t y, bool verticalOnly)
{
    if (y < top || y > bottom)
        return false;
    if (verticalOnly)
        return true;
    // The line's extent as it was drawn: its width at the drawing's scale.
    const FormattedText* view = getParentControl();
    const double drawnWidth = getWidth(view ? view->getDisplayScale() : 1.0);
    return xPos <= x && x <= xPos + drawnWidth;
}
