// Painting of paragraph items: the two entry points lines call, and the
// decorations the item kinds share: background fill, selection highlight,
// mark, underline, strike-through and link underline. Reals that become
// pixel positions or sizes are truncated toward zero.

#include "platform/draw/Graphics.h"
#include "textengine/items/FTObject.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>

namespace {

// The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2. The value must fit 32 bits,
// because converting a larger one or a NaN is undefined.
int32_t trunc32(double v) { return static_cast<int32_t>(v); }

// Restores the graphics' colour when a decoration is done.
class ColorKeeper {
public:
    // Holds a reference, so the graphics must outlive the keeper. Only the colour is saved; pen
    // sizes set meanwhile stay as they are.
    explicit ColorKeeper(Graphics& g) : m_g(g), m_saved(g.foreColor()) {}
    ~ColorKeeper() { m_g.setForeColor(m_saved); }

private:
    Graphics& m_g;
    Color m_saved;
};

} // namespace

void FTObject::drawBackground(Graphics& g, int32_t x, int32_t y, int32_t leftEdge, int32_t rightEdge, double lineTop,
                              double lineHeight, bool printing, double scale)
{
    Event_PaintBackground(g, x, y, leftEdge, rightEdge, lineTop, lineHeight, printing, scale);
}

void FTObject::drawForeground(Graphics& g, int32_t page, int32_t x, int32_t baseline, int32_t leftEdge,
                              int32_t rightEdge, double spaceBefore, double spaceAfter, bool printing, double scale)
{
    Event_PaintForeground(g, x, baseline, leftEdge, rightEdge, spaceBefore, spaceAfter, printing, scale);
    // Recorded after the hook has run, so a kind's painting still finds the previous place. The
    // baseline is stored as the y coordinate.
    setLastDrawnCoordinates(page, x, baseline);
}

void FTObject::drawObjectBackground(Graphics& g, int32_t x, int32_t rightEdge, double top, double height,
                                    bool printing, double scale)
{
    if (!useBackgroundColor())
        return;
    // On screen the passed scale has no effect: the view's display scale is used instead.
    const double k = getObjectScale(printing, scale);
    int32_t w = trunc32(getWidth(k, 0));
    // Clips the fill at the right edge: x 90 with width 30 and an edge at 100 leaves 10.
    if (x + w > rightEdge)
        w = rightEdge - x;
    ColorKeeper keep(g);
    g.setForeColor(getBackgroundColor());
    // An empty item still shows a narrow strip of its colour.
    g.fillRect(x, trunc32(top), w == 0 ? 5 : w, trunc32(height));
}

void FTObject::drawSelectedBackground(Graphics& g, int32_t x, int32_t rightEdge, double top, double height,
                                      bool printing)
{
    if (printing || !isSelected())
        return;
    int32_t s = 0;
    int32_t e = 0;
    // Must come before the tests of emptySelect below, since this call can set that flag.
    getSelection(s, e);
    const FormattedText* view = getParentControl();
    const double d = view ? view->getDisplayScale() : 1.0;

    // The highlight starts after the positions before s: with s = 3 it skips the width of
    // positions 1 to 2, with s = 1 the range 1 to 0 is empty.
    const int32_t sx = x + trunc32(getWidth(1, s - 1, d, 0));
    int32_t w = 0;
    if (emptySelect) {
        w = 5;
    } else {
        w = (s == 1 && e == getLength()) ? trunc32(getWidth(d, 0)) : trunc32(getWidth(s, e, d, 0));
        // One more pixel closes the gap to the next item.
        w += 1;
        if (sx + w > rightEdge)
            w = rightEdge - sx;
    }
    if (!emptySelect) {
        // Keep the highlight inside the item; one pixel short reaches its end.
        const int32_t rest = trunc32(getWidth(d, 0) - (sx - x));
        // With the whole of a 40 pixel item selected, w is 41 and rest 40, so the extra pixel is
        // taken off again. A partial w of 39 would be raised to 40.
        w = std::min(rest, w);
        if (w == rest - 1)
            w = rest;
    }
    // Saved first because the fill below reads its rectangle back from this box, so what is stored
    // and what is painted agree.
    saveSelectDimensions(sx, trunc32(top), w, trunc32(height));
    ColorKeeper keep(g);
    g.setForeColor(getObjectColor());
    const DrawnPlace& box = drawnPlace();
    g.fillRect(box.selectX, box.selectY, box.selectWidth, box.selectHeight);
}

void FTObject::drawMark(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale)
{
    if (getLength() == 0 || !marked)
        return;
    int32_t ly = 0;
    if (printing) {
        // Pen and offset grow with the print scale: at 4 the pen is 8 and the line lies 4 below y.
        g.setPenHeight(trunc32(2 * scale));
        g.setPenWidth(trunc32(2 * scale));
        ly = y + trunc32(scale);
    } else {
        g.setPenHeight(2);
        ly = y + 1;
    }
    ColorKeeper keep(g);
    g.setForeColor(markColor());
    g.drawLine(x, ly, x + width, ly);
}

void FTObject::drawUnderline(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale)
{
    if (getLength() == 0 || !underline || width <= 0)
        return;
    int32_t ly = 0;
    if (printing) {
        // At print scale 4 the pen is 3 and the line lies 8 below y.
        g.setPenHeight(trunc32(0.75 * scale));
        g.setPenWidth(trunc32(0.75 * scale));
        ly = y + trunc32(2 * scale);
    } else {
        g.setPenHeight(1);
        g.setPenWidth(1);
        ly = y + 1;
    }
    ColorKeeper keep(g);
    // No colour is set here, so the line takes whatever colour the caller left in the graphics.
    g.drawLine(x, ly, x + width, ly);
}

void FTObject::drawStrikethrough(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale)
{
    if (getLength() == 0 || !strikeThrough)
        return;
    if (printing) {
        g.setPenHeight(trunc32(scale));
        g.setPenWidth(trunc32(scale));
    } else {
        g.setPenHeight(1);
        g.setPenWidth(1);
    }
    // The line sits a third of the ascent above y, and the difference is truncated as a whole: y
    // 100 with ascent 10 gives 96.67, hence 96.
    const int32_t ly = trunc32(y - getAscent(scale) / 3);
    ColorKeeper keep(g);
    g.drawLine(x, ly, x + width, ly);
}

void FTObject::drawHyperLink(Graphics& g, int32_t width, int32_t x, int32_t y, bool printing, double scale)
{
    // Only the normal state's underline flag and colour count here; the rollover, visited and
    // disabled ones are not consulted.
    if (getLength() == 0 || noHyperlinkUlNormal() || hyperLink().empty() || width <= 0)
        return;
    int32_t ly = 0;
    // Same pen and offset as drawUnderline, so on an item with both, the two lines fall on the
    // same row.
    if (printing) {
        g.setPenHeight(trunc32(0.75 * scale));
        g.setPenWidth(trunc32(0.75 * scale));
        ly = y + trunc32(2 * scale);
    } else {
        g.setPenHeight(1);
        g.setPenWidth(1);
        ly = y + 1;
    }
    ColorKeeper keep(g);
    Color c = getHyperLinkColor(0);
    // Alpha rises with transparency: 50 percent gives 127.5, cut to 127, and 100 gives 255. The
    // percentage must stay within 0 to 100 for alpha to fit a byte; at 0 the colour is used
    // unchanged.
    if (const double opacity = colorOpacity(); opacity > 0)
        c = c.withAlpha(trunc32(opacity / 100 * 255));
    g.setForeColor(c);
    g.drawLine(x, ly, x + width, ly);
}
