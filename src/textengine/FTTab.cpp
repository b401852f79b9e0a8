/*
 * Measures, copies and saves a tab, an item whose width is the distance from the pen to its stop.
 * The stop must be set in tabPosition before measuring; it is copied by clone() but not written to
 * the element. The height comes from the view's default font.
 */
#include "textengine/FTTab.h"

#include "textengine/FTDocument.h"
#include "textengine/FTUtilities.h"
#include "textengine/FormattedText.h"

#include <cmath>
#include <stdexcept>

FTTab::FTTab(FormattedText* control, bool newId) : FTObject(control, newId) {}

FTTab::FTTab(FormattedText* control, pugi::xml_node element, bool newId) : FTObject(control, element, newId) {}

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

// Here x is the pen in scaled pixels. A stop at 1.5 with resolution 96, scale 1 and x 100.5 gives
// 144 - 100.5 = 43.5, rounded up to 44.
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

// A tab cannot be split, so the range is ignored.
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
