// Style run: its ascent and height, and painting of its text with colour,
// transparency, drop shadow, script level, decorations and misspelling mark.
// Widths and the search for a line's end are in FTStyleRunFit.cpp, the
// shaping both draw from in FTStyleRunShaping.cpp.

#include "textengine/items/FTStyleRun.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "textengine/items/FTRunShaping.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTStyleRunMetrics.h"
#include "textengine/view/FormattedText.h"
#include "textengine/core/GraphicsStuff.h"

#include <algorithm>
#include <cmath>

// Puts ascent and height back to -1, which Event_Ascent and Event_Height read as not yet measured.
// Clearing contextChecked makes shapedAt compare levels and scripts once more before it reuses a
// shaping.
void FTStyleRun::reset()
{
    if (extras) {
        extras->height = -1.0;
        extras->ascent = -1.0;
        // The shaping stays while the run's characters and face do: only
        // what the paragraph told of them is looked at again.
        for (Extras::Shaping& slot : extras->shaping)
            slot.contextChecked = false;
    }
    if (length == 0)
        misspelled = false;
}

// Id 0 on a run without extras stores nothing, so a plain run allocates no block; where extras
// exist, 0 must still be written to clear an earlier id.
void FTStyleRun::setCharacterStyleId(int32_t id)
{
    if (id != 0 || extras)
        extrasToWrite().characterStyle = id;
}

// Creates the block on first write. letShapingGo can free it, so the reference must not be held
// across that call.
FTStyleRun::Extras& FTStyleRun::extrasToWrite()
{
    if (!extras)
        extras = std::make_unique<Extras>();
    return *extras;
}

// The kept ascent and height belong to one scale. Asking at another, say 2.0 after 1.0, drops both
// before the new scale is noted, so neither is returned for the wrong size.
void FTStyleRun::checkScale(double scale)
{
    if (measuredScale() != scale) {
        reset();
        extrasToWrite().measuredScale = scale;
    }
}

double FTStyleRun::Event_Ascent(double scale)
{
    checkScale(scale);
    Extras& kept = extrasToWrite();
    // Anything above -1 counts as measured, so an ascent of 0 is kept too.
    if (kept.ascent > -1)
        return kept.ascent;
    const double ascent = FTUtilities::getStringAscent(*this, scale);
    extrasToWrite().ascent = ascent;
    return ascent;
}

double FTStyleRun::Event_Height(double scale)
{
    checkScale(scale);
    Extras& kept = extrasToWrite();
    if (kept.height > -1)
        return kept.height;
    const double height = FTUtilities::getStringHeight(*this, scale);
    extrasToWrite().height = height;
    return height;
}

// Characters count from 1 with both ends included, so 1 to length is the whole run. The pen
// position x has no effect on a run's width.
double FTStyleRun::Event_Width(double scale, double x) { return lookupWidth(1, length, scale); }

double FTStyleRun::Event_PartialWidth(int32_t start, int32_t end, double scale, double x)
{
    return lookupWidth(start, end, scale);
}

void FTStyleRun::Event_ScaleChanged() { reset(); }

// Sets the size from before the script level for the measurement, then puts the shown size back.
// It asks FTUtilities directly because Event_Ascent would answer with the value kept for the shown
// size.
double FTStyleRun::getOriginalAscent(double scale)
{
    const int32_t kept = fontSize();
    setFontSize(static_cast<int32_t>(originalFontSize));
    const double a = FTUtilities::getStringAscent(*this, scale);
    setFontSize(kept);
    return a;
}

double FTStyleRun::getOriginalDescent(double scale)
{
    const int32_t kept = fontSize();
    setFontSize(static_cast<int32_t>(originalFontSize));
    // Truncated to whole units: a height of 14.6 with an ascent of 11 gives 3.
    const double d = static_cast<int32_t>(FTUtilities::getStringHeight(*this, scale)
                                          - FTUtilities::getStringAscent(*this, scale));
    setFontSize(kept);
    return d;
}

void FTStyleRun::Event_PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop,
                                       double lineHeight, bool printing, double scale)
{
    // The selection goes on after the object's own background and so lies over it.
    drawObjectBackground(g, x, rightEdge, lineTop, lineHeight, printing, scale);
    drawSelectedBackground(g, x, rightEdge, lineTop, lineHeight, printing);
}

void FTStyleRun::Event_PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge,
                                       double spaceBefore, double spaceAfter, bool printing, double scale)
{
    const FormattedText* view = getParentControl();
    // On screen the view's display scale replaces the scale passed in, which counts only for
    // printing.
    const double s = printing ? scale : (view ? view->getDisplayScale() : 1.0);

    int32_t y = baseline;
    // Script levels shift the baseline by the full-size metrics, not the reduced ones. With a
    // baseline of 100, an ascent of 20 raises superscript to 94, and a descent of 5 lowers
    // subscript to 103.
    if (scriptLevel > 0)
        y = static_cast<int32_t>(baseline - getOriginalAscent(s) * 0.3);
    else if (scriptLevel < 0)
        y = static_cast<int32_t>(baseline + getOriginalDescent(s) * 0.7);

    const RareAttributes& rareLook = rareAttributes();
    double w = 0.0;
    // The width is measured only when a decoration, link or shadow needs it; otherwise it stays 0.
    if (underline || marked || strikeThrough || !rareLook.hyperLink.empty() || rareLook.hasShadow)
        w = getWidth(s, 0);
    const int32_t W = static_cast<int32_t>(w);

    // The mark comes before the glyphs so that the text lies over it. The misspelling mark changes
    // the drawing colour, so it must precede the text colour set below.
    drawMark(g, W, x, y, printing, s);
    drawMispelledIndicator(g, x, y, printing, s);

    g.setTextFont(fontFamily());
    g.setBold(bold);
    g.setItalic(italic);
    const Color base = rareLook.hyperLink.empty() ? textColor : getHyperLinkColor(0);
    const double colorOpacity = rareLook.colorOpacity;
    // The opacity is a percentage: 50 gives an alpha of 128. At 0 the colour is used as it stands.
    if (colorOpacity > 0)
        g.setForeColor(base.withAlpha(static_cast<int>(std::lround(colorOpacity / 100 * 255))));
    else
        g.setForeColor(base);
    // Rounded just as faceAt rounds it, so the size set here matches the shaped font: size 11 at
    // scale 1.5 gives 17.
    const double textSize = std::round(s * fontSize());
    g.setTextSize(textSize);
    const Shaped shaped = shapedAt(s);
    const auto shownCount = static_cast<int32_t>(text.size());

    // The shadow is made from a picture of the glyphs and drawn before the text, which then covers
    // it.
    if (rareLook.hasShadow && w > 0) {
        const int a = g.textAscent();
        Picture shape(W, static_cast<int>(getHeight(s)));
        Graphics& pg = shape.graphics();
        pg.setTextFont(fontFamily());
        pg.setBold(bold);
        pg.setItalic(italic);
        pg.setForeColor(textColor);
        pg.setTextSize(textSize);
        pg.setRightToLeft(g.rightToLeft());
        // The baseline inside the picture is at the ascent a, so placing the picture at y - a
        // brings it back onto the run's baseline.
        shaped.text->draw(pg, shaped.first, shaped.first + shownCount, 0, a, g.rightToLeft());
        const float opacity = static_cast<float>(rareLook.shadowOpacity * (1 - colorOpacity / 100));
        const Picture shadow =
            GraphicsStuff::GetPictureShadow(shape, rareLook.shadowColor, rareLook.shadowBlur, opacity);
        // Degrees to radians. As y grows downwards, the sine is subtracted: an offset of 4 at 90
        // degrees moves the shadow up by 4, at 0 degrees to the right.
        const double theta = rareLook.shadowAngle * 0.01745329252;
        const double offset = rareLook.shadowOffset;
        g.drawPicture(shadow, static_cast<int32_t>(x + offset * std::cos(theta)),
                      static_cast<int32_t>(y - a - offset * std::sin(theta)));
    }

    // The glyphs the run's widths were summed from, so that what is drawn
    // is what was measured.
    shaped.text->draw(g, shaped.first, shaped.first + shownCount, x, y, g.rightToLeft());

    // Drawn after the glyphs, so these lines lie over them, at the shifted baseline y of a script
    // level.
    drawUnderline(g, W, x, y, printing, s);
    drawStrikethrough(g, W, x, y, printing, s);
    drawHyperLink(g, W, x, y, printing, s);
}

void FTStyleRun::drawMispelledIndicator(Graphics& g, int32_t x, int32_t baseline, bool printing, double scale)
{
    if (!misspelled || printing || length <= 0)
        return;
    g.setPenHeight(2);
    g.setForeColor(Color(0xFF7F7F));
    const FormattedText* view = getParentControl();
    const double d = view ? view->getDisplayScale() : 1.0;
    // The mark spans the run's width at the display scale, rounded to the nearest unit, and sits
    // one unit below the baseline.
    const int32_t w = static_cast<int32_t>(std::lround(getWidth(d, 0)));
    FormattedText::drawMisspelledIndicator(g, x, baseline + 1, x + w, baseline + 1);
}
