/*
 * Measures, paints and saves a tab, an item whose width is the gap between the pen and its tab
 * stop. The same tab therefore has different widths at different pen positions, and tabPosition
 * must hold the stop before it is measured or painted. Painting works out the pen from x and the
 * line's left edge and measures again. Ascent and height come from the view's default font.
 * Measuring throws a logic_error when the document or view it needs is gone.
 */
#include "textengine/items/FTTab.h"

#include "platform/draw/Graphics.h"
#include "rtf/RTFWriter.h"
#include "textengine/document/FTDocument.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <cmath>
#include <stdexcept>

FTTab::FTTab(FormattedText* control, bool newId) : FTObject(control, newId) {}

FTTab::FTTab(FormattedText* control, pugi::xml_node element, bool newId) : FTObject(control, element, newId) {}

// The stop is assigned separately after copy, so that the clone has the same width at the same pen
// position.
std::shared_ptr<FTBase> FTTab::clone()
{
    auto tab = std::make_shared<FTTab>(getParentControl(), false);
    copy(*tab);
    tab->tabPosition = tabPosition;
    return tab;
}

void FTTab::getXML(pugi::xml_document& xml, pugi::xml_node parent)
{
    pugi::xml_node element = parent.append_child("FTTab");
    getBaseXML(xml, element);
}

double FTTab::Event_Width(double scale, double x)
{
    const std::shared_ptr<FTDocument> document = getDoc();
    if (!document)
        throw std::logic_error("a tab is measured without its document");
    // A pen already at or past the stop (only possible beyond the last stop)
    // gives no width rather than a negative one.
    const double width = std::ceil(tabPosition * document->getResolution() * scale - x);
    return width < 0 ? 0.0 : width;
}

// A tab cannot be split, so the character range is ignored and the whole width returned.
double FTTab::Event_PartialWidth(int32_t, int32_t, double scale, double x) { return Event_Width(scale, x); }

double FTTab::Event_Ascent(double scale)
{
    FormattedText* view = getParentControl();
    if (!view)
        throw std::logic_error("a tab is measured without its view");
    return FTUtilities::getStringAscent(view->DefaultFont(), view->DefaultFontSize(), scale);
}

double FTTab::Event_Height(double scale)
{
    FormattedText* view = getParentControl();
    if (!view)
        throw std::logic_error("a tab is measured without its view");
    return FTUtilities::getStringHeight(view->DefaultFont(), view->DefaultFontSize(), scale);
}

void FTTab::getRTF(RTFWriter& writer)
{
    // The group keeps the formatting written for the tab from reaching the text after it.
    writer.startGroup();
    FTObject::getRTF(writer);
    writer.setText(U"\t");
    writer.endGroup();
}

int32_t FTTab::paintWidth(int x, int leftEdge, bool printing, double scale)
{
    // The pen counts from the line's left edge, less one: x 51 with an edge at 10 gives 40.
    const double pen = x - leftEdge - 1;
    return static_cast<int32_t>(getWidth(getObjectScale(printing, scale), pen));
}

void FTTab::Event_PaintBackground(Graphics& g, int x, int y, int leftEdge, int rightEdge, double lineTop,
                                  double lineHeight, bool printing, double scale)
{
    int32_t w = paintWidth(x, leftEdge, printing, scale);
    const auto top = static_cast<int32_t>(lineTop);
    const auto height = static_cast<int32_t>(lineHeight);
    Color colour;
    // On screen the selection colour wins over the tab's own background; in print the selection is
    // ignored.
    if (isSelected() && !printing) {
        colour = getObjectColor();
        saveSelectDimensions(x, top, w, height);
    } else if (useBackgroundColor()) {
        colour = getBackgroundColor();
    } else {
        return;
    }
    // Cuts the fill at the right edge: x 90 and width 40 with an edge at 100 fill 10. The
    // selection dimensions saved above keep the uncut width.
    if (x + w > rightEdge)
        w = rightEdge - x;
    g.setForeColor(colour);
    g.fillRect(x, top, w, height);
}

void FTTab::Event_PaintForeground(Graphics& g, int x, int baseline, int leftEdge, int rightEdge,
                                  double spaceBefore, double spaceAfter, bool printing, double scale)
{
    const int32_t w = paintWidth(x, leftEdge, printing, scale);
    // The lines run across the whole gap, so an underline continues unbroken through the tab.
    drawUnderline(g, w, x, baseline, printing, scale);
    drawMark(g, w, x, baseline, printing, scale);
    drawStrikethrough(g, w, x, baseline, printing, scale);

    FormattedText* view = getParentControl();
    if (!view)
        throw std::logic_error("a tab is painted without its view");
    if (view->ShowInvisibles && !printing) {
        // The dot at the tab's start sets every text attribute itself, since g may still hold
        // those of an item drawn before.
        g.setForeColor(view->InvisiblesColor);
        g.setTextFont(QStringLiteral("Arial"));
        g.setTextSize(24 * scale);
        g.setUnderline(false);
        g.setBold(false);
        g.setItalic(false);
        g.drawString(U".", x, baseline);
    }
}
