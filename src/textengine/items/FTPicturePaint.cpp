// How a picture item paints on its line: the fill behind it, the picture on
// the baseline with the highlight of a selected picture, the print path from
// the full-resolution original, and the handles and frame of resize mode. A
// held picture (not decoded) is drawn as an empty frame of its size.

#include "textengine/items/FTPicture.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Color.h"
#include "textengine/items/FTPictureSupport.h"
#include "textengine/view/FormattedText.h"

#include <vector>

using FTPictureSupport::toInt;

namespace {

// The translucency of the highlight over a selected picture (0 opaque, 255 invisible).
constexpr int HighlightAlpha = 100;
// Also sets when the middle handles appear: a side of 20 or less gets no middle handle, only the
// corner one.
constexpr int HandleSize = 10;
// The empty frame of a held picture: a light fill, a grey border and its diagonals.
const Color HeldFill(0xF0F0F0);
const Color HeldLine(0xA0A0A0);

} // namespace

// Picks a colour and a width first and draws after. Width stays 0 when neither the selection nor a
// background colour applies, and that is what ends the method without a fill.
void FTPicture::Event_PaintBackground(Graphics& g, int x, int, int, int, double lineTop, double lineHeight,
                                      bool printing, double scale)
{
    // A held picture has a drawn size without a display copy, so it still gets its selection or
    // background fill.
    if (!display && !held)
        return;
    int32_t drawnWidth = 0;
    int32_t drawnHeight = 0;
    getDrawnSize(drawnWidth, drawnHeight);
    const int32_t top = toInt(lineTop);
    const int32_t height = toInt(lineHeight);
    Color colour;
    int32_t width = 0;
    // The selection colour wins over the item's own background colour. In resize mode and in print
    // a selected picture falls through to the background case, so neither shows the selection
    // fill.
    if (isSelected() && !resizeMode && !printing) {
        colour = getObjectColor();
        saveSelectDimensions(x, top, drawnWidth, height);
        width = drawnWidth;
    } else if (useBackgroundColor()) {
        colour = getBackgroundColor();
        // In print the width has to follow the print scale; the drawn size is the one on screen.
        width = printing ? toInt(getWidth(scale, 0)) : drawnWidth;
    }
    if (width <= 0)
        return;
    const Color saved = g.foreColor();
    g.setForeColor(colour);
    g.fillRect(x, top, width, height);
    g.setForeColor(saved);
}

void FTPicture::Event_PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge,
                                      double spaceBefore, double spaceAfter, bool printing, double scale)
{
    // Comes before the test of display, because paintHeld needs only sizes and no pixels.
    if (held) {
        paintHeld(g, x, baseline, printing, scale);
        return;
    }
    if (!display)
        return;
    const double k = getObjectScale(printing, scale);
    Picture* drawn = getPicture();
    // Owns the highlighted copy until the method returns: drawn is a plain pointer into it and is
    // used down to the drawing below.
    std::shared_ptr<Picture> composed;
    if (!printing && !resizeMode) {
        composed = selectImage(*drawn, isSelected());
        if (composed)
            drawn = composed.get();
    }
    // On screen the picture is drawn one to one, so its own pixel size counts. In print the size
    // is worked out anew: at k = 2, a current width of 100 and a factor of 0.5 give 100.
    int32_t width = drawn->width();
    int32_t height = drawn->height();
    if (printing) {
        width = toInt(k * currentWidth * scaledWidthFactor);
        height = toInt(k * currentHeight * scaledHeightFactor);
    }
    // The nudge scales with the picture, and a positive one moves it down: baseline 200, height
    // 50, k = 2 and nudge 3 give a top of 156.
    const int32_t top = toInt(baseline - height + k * nudge);

    if (!printing) {
        PaintForeground(drawn->graphics(), x, baseline, leftEdge, rightEdge, spaceBefore, spaceAfter, printing,
                        scale);
        g.drawPicture(*drawn, x, top);
    } else if (isCustomObject()) {
        // A custom object prints what PaintForeground draws into a new picture of the print size,
        // not the original's pixels.
        auto printed = createNewPicture(width, height, 32);
        PaintForeground(printed->graphics(), x, baseline, leftEdge, rightEdge, spaceBefore, spaceAfter, printing,
                        scale);
        g.drawPicture(*printed, x, baseline - printed->height());
    } else if (originalPicture) {
        // The whole original is stretched to the print size, so paper gets its full detail and not
        // that of the display copy.
        g.drawPicture(*originalPicture, x, baseline - height, width, height, 0, 0, originalPicture->width(),
                      originalPicture->height());
    }

    const Color saved = g.foreColor();
    if (resizeMode && !printing) {
        g.setPenWidth(1);
        g.setPenHeight(1);
        if (drawHandles && isResizable()) {
            // With x = 0, baseline 50, no nudge and a size of 100 x 50, the handles start at (45,
            // 40), (90, 40) and (90, 20): bottom middle, corner and right middle.
            std::vector<std::pair<int32_t, int32_t>> handles;
            if (width > 2 * HandleSize)
                handles.emplace_back(x + (width - HandleSize) / 2, baseline - HandleSize);
            handles.emplace_back(x + width - HandleSize, baseline - HandleSize);
            if (height > 2 * HandleSize)
                handles.emplace_back(x + width - HandleSize, top + (height - HandleSize) / 2);
            g.setForeColor(Color(0xCACACA));
            for (const auto& [hx, hy] : handles)
                g.fillRect(hx, hy, HandleSize, HandleSize);
            g.setForeColor(Color(0x000000));
            for (const auto& [hx, hy] : handles)
                g.drawRect(hx, hy, HandleSize, HandleSize);
        }
        if (drawBorder) {
            g.setForeColor(borderColor);
            g.drawRect(x, top, width, height);
        }
    }

    // The lines under and through a picture take the item's text colour.
    g.setForeColor(textColor);
    drawUnderline(g, width, x, baseline, printing, scale);
    drawMark(g, width, x, baseline, printing, scale);
    drawStrikethrough(g, width, x, baseline, printing, scale);
    g.setForeColor(saved);
}

// Uses the same size and top formulas in print as a decoded picture, so the frame stands in the
// picture's place. The pen size is restored last, after the text lines are drawn.
void FTPicture::paintHeld(Graphics& g, int x, int baseline, bool printing, double scale)
{
    const double k = getObjectScale(printing, scale);
    int32_t width = 0;
    int32_t height = 0;
    if (printing) {
        width = toInt(k * currentWidth * scaledWidthFactor);
        height = toInt(k * currentHeight * scaledHeightFactor);
    } else {
        getDrawnSize(width, height);
    }
    const int32_t top = toInt(baseline - height + k * nudge);
    const Color saved = g.foreColor();
    const int penWidth = g.penWidth();
    const int penHeight = g.penHeight();
    g.setPenWidth(1);
    g.setPenHeight(1);
    g.setForeColor(HeldFill);
    g.fillRect(x, top, width, height);
    g.setForeColor(HeldLine);
    g.drawRect(x, top, width, height);
    // The far ends lie on the last pixel inside the frame: x = 10 and width 40 end at 49.
    g.drawLine(x, top, x + width - 1, top + height - 1);
    g.drawLine(x, top + height - 1, x + width - 1, top);
    // Painted after the frame so that the translucent colour tints it; there is no picture here to
    // compose a highlighted copy from.
    if (isSelected() && !printing && !resizeMode) {
        const FormattedText* view = getParentControl();
        const Color colour = (view && view->getFocusState()) ? Color::systemHighlight() : Color(0xDADADA);
        g.setForeColor(colour.withAlpha(HighlightAlpha));
        g.fillRect(x, top, width, height);
    }
    if (resizeMode && !printing && drawBorder) {
        g.setForeColor(borderColor);
        g.drawRect(x, top, width, height);
    }
    g.setForeColor(textColor);
    drawUnderline(g, width, x, baseline, printing, scale);
    drawMark(g, width, x, baseline, printing, scale);
    drawStrikethrough(g, width, x, baseline, printing, scale);
    g.setForeColor(saved);
    g.setPenWidth(penWidth);
    g.setPenHeight(penHeight);
}

// Gives null for an unselected picture, and the caller then goes on with its own. The highlight
// goes onto a new picture, so the one passed in stays unmarked and needs no repair when the
// selection ends.
std::shared_ptr<Picture> FTPicture::selectImage(const Picture& picture, bool selected)
{
    if (!selected)
        return nullptr;
    auto composed = createNewPicture(picture.width(), picture.height(), 32);
    Graphics& cg = composed->graphics();
    cg.drawPicture(picture, 0, 0);
    cg.drawPicture(*getHighlightPicture(picture.width(), picture.height()), 0, 0);
    cg.flush();
    return composed;
}

// Made anew at each call, so the colour follows the focus: the system highlight while the control
// has it, grey when it has not or when there is no control.
std::shared_ptr<Picture> FTPicture::getHighlightPicture(int32_t width, int32_t height)
{
    const FormattedText* view = getParentControl();
    const Color colour = (view && view->getFocusState()) ? Color::systemHighlight() : Color(0xDADADA);
    auto highlight = createNewPicture(width, height, 32);
    highlight->fill(colour.withAlpha(HighlightAlpha));
    return highlight;
}
