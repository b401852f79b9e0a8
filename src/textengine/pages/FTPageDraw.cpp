// Page drawing: one page of page view with its stepped border, background,
// slices and margin guides, first into the document's clipping picture and
// then onto the display (or straight into a printer's context); and the
// visible slices of the single page of the other views.

#include "textengine/pages/FTPage.h"
#include "textengine/core/FTGeometryLimits.h"

#include "platform/system/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <optional>

namespace {

// Paints onto an off-screen surface in a fixed order: background, the view's pre-draw callback,
// the slices, the margin guides, the view's post-draw callback, and last the copy to the display.
// Printing runs the same steps on the printer's context itself, without outline, guides or copy.
// Each slice answers the height it took, and the running sum places the next one. The normal-view
// drawing also stores the range of slices it drew, for later calls to use. A page without a view
// raises an exception before anything is drawn.
FormattedText& requireView(const FTPage& page)
{
    FormattedText* view = page.getParentControl();
    if (!view)
        throw NilObjectException("the page has no text view");
    return *view;
}

double pixels(double inches, double scale) { return FTUtilities::getScaledLength(inches, scale, 72.0); }

} // namespace

void FTPage::drawPageViewMode(Graphics& g, FTDocument& document, int32_t x, int32_t y, FTInsertionPoint* caret,
                              bool printing, double scale)
{
    FormattedText& view = requireView(*this);
    // z sizes what lands on g (the outline and the copy), d what is drawn on the surface. Printing
    // has no copy to shrink, so both are the scale passed in.
    const double z = printing ? scale : view.getScale();
    const double d = printing ? scale : view.getDisplayScale();

    // The outline goes straight onto g, ahead of the picture that drawPage puts at the same
    // corner.
    if (view.displayMoved() && !printing) {
        // Seven outlines from the page's corner: their right and bottom edges
        // step outwards from shade 0.
        const double w = document.getPageWidthLength() * z;
        const double h = document.getPageHeightLength() * z;
        g.setPenWidth(2);
        g.setPenHeight(2);
        for (int32_t i = 0; i < 7; ++i) {
            g.setForeColor(document.getPageBorderColor(i));
            g.drawRect(x, y, FTGeometryLimits::saturatedInt(w + i), FTGeometryLimits::saturatedInt(h + i));
        }
        g.setPenWidth(1);
        g.setPenHeight(1);
    }

    // Stays empty when printing; otherwise it must last to the end of the method, because the
    // final drawPage still reads its picture.
    std::optional<FTDocument::PageSurface> onSurface;
    if (!printing)
        onSurface.emplace(document);
    Graphics& surface = printing ? g : onSurface->picture().graphics();
    surface.setForeColor(document.getPageBackgroundColor());
    surface.fillRect(0, 0, surface.width(), surface.height());
    view.callPrePageDraw(surface, *this, printing, scale);

    {
        FTDocument::DrawingScope drawing(document);
        double t = pixels(document.getTopMargin(), d);
        // With t at 72 and a first slice that answers 14, the second is drawn at 86. The flag is
        // false for the page's first slice alone.
        for (int32_t i = 0; i < getParagraphCount(); ++i)
            t += getParagraph(i)->drawPageView(surface, i != 0, t, caret, printing, d);
    }

    if (document.showMarginGuides() && !printing) {
        const double guideScale = view.getDisplayScale();
        const double left = pixels(document.getLeftMargin(), guideScale);
        const double top = pixels(document.getTopMargin(), guideScale);
        const double width = pixels(document.getMarginWidth(), guideScale);
        const double height = pixels(document.getMarginHeight(), guideScale);
        surface.setForeColor(view.MarginGuideColor);
        surface.setPenWidth(1);
        surface.setPenHeight(1);
        // The box stands two pixels outside the margins on every side: left 72 and width 468 give
        // a rectangle from 70 to 542.
        surface.drawRect(FTGeometryLimits::saturatedInt(left - 2), FTGeometryLimits::saturatedInt(top - 2),
                         FTGeometryLimits::saturatedInt(width + 4), FTGeometryLimits::saturatedInt(height + 4));
    }

    // Comes before the copy, so that what the callback draws on the surface reaches the display
    // with the page.
    view.callPostPageDraw(surface, *this, printing, scale);
    if (!printing)
        drawPage(g, onSurface->picture(), x, y, z);
}

void FTPage::drawNormalViewMode(Graphics& g, FTDocument& document, int32_t x, int32_t y, FTInsertionPoint* caret)
{
    FormattedText& view = requireView(*this);
    const double z = view.getScale();
    const double d = view.getDisplayScale();
    FTDocument::PageSurface onSurface(document);
    Picture& clip = onSurface.picture();
    Graphics& surface = clip.graphics();
    const int32_t surfaceHeight = clip.height();

    surface.setForeColor(document.getPageBackgroundColor());
    surface.fillRect(0, 0, surface.width(), surface.height());
    view.callPrePageDraw(surface, *this, false, 1.0);

    const auto margin = FTGeometryLimits::saturatedInt(pixels(document.getTopMargin(), 1.0) * d);
    const int32_t top = y + margin;
    // The content height at the surface's top edge. With y = -500 and a margin of 72, slice 0
    // starts at -428 and the surface shows the content from 428 on. It is negative while the top
    // margin is in view.
    const int32_t contentTop = -top;
    startParagraphNormalMode = findParagraphIndex(contentTop);
    // Two slices past the one at the surface's bottom edge are drawn too, up to the last slice: 40
    // found of 60 gives 42, 40 found of 41 gives 40.
    endParagraphNormalMode = std::min(findParagraphIndex(contentTop + surfaceHeight) + 2, getParagraphCount() - 1);
    // Without slices the end is at most -1, so a start of 0 makes the range empty and the loop
    // below does not run.
    if (getParagraphCount() == 0)
        startParagraphNormalMode = 0;

    {
        FTDocument::DrawingScope drawing(document);
        // The first slice usually begins above the surface: with top -428 and a slice at content
        // height 410, t starts at -18.
        double t = top + (getParagraphCount() > 0 ? findParagraphPosition(startParagraphNormalMode) : 0);
        // The slices drawn are made and kept; the page lets go of others.
        for (int32_t i = startParagraphNormalMode; i <= endParagraphNormalMode; ++i)
            t += getParagraph(i)->drawNormalView(surface, i != 0, t, caret);
    }

    if (document.showMarginGuides()) {
        surface.setForeColor(view.MarginGuideColor);
        surface.setPenWidth(1);
        surface.setPenHeight(1);
        auto e = FTGeometryLimits::saturatedInt(pixels(document.getLeftMargin(), d));
        if (view.isNormalViewMode())
            e += view.getXDisplayPosition();
        auto guideTop = FTGeometryLimits::saturatedInt(y + pixels(document.getTopMargin(), d));
        const auto width = FTGeometryLimits::saturatedInt(pixels(document.getMarginWidth(), d));
        int32_t height = document.getPageHeightLength();
        // For a surface of 600 and a page of 792 with guideTop at -100, bottom is 692. guideTop
        // becomes -1 and height 602, so the lines drawn lie at -3 and 603. bottom has to be taken
        // before guideTop changes.
        if (surfaceHeight < height) {
            // Edges beyond the surface are kept just outside it.
            const int32_t bottom = guideTop + height;
            if (guideTop < 0) {
                guideTop = -1;
                height = bottom + 1;
            }
            if (surfaceHeight < bottom)
                height = guideTop + surfaceHeight + 3;
        }
        surface.drawRect(e - 2, guideTop - 2, width + 4, height + 4);
    }

    view.callPostPageDraw(surface, *this, false, 1.0);
    // The scrolling is already in the slices' positions, so the copy goes to the top of g.
    drawPage(g, clip, x, 0, z);
}

void FTPage::drawPage(Graphics& g, Picture& picture, int32_t x, int32_t y, double scale)
{
    FormattedText& view = requireView(*this);
    // A caret placed on the surface goes where the surface's pixels go.
    const auto placeCaret = [&](double width, double height) {
        // The factors are shown size over surface size: 800 pixels shown as 400 give 0.5. A
        // picture without width or height has no such factor, and the caret is left alone.
        if (picture.width() > 0 && picture.height() > 0)
            view.placeCaretOnDisplay(x, y, width / picture.width(), height / picture.height());
    };
    // Page view must return before the fill of the whole of g below, which would wipe out the
    // outline already drawn there.
    if (view.isPageViewMode()) {
        if (scale < 1) {
            const int32_t width = FTGeometryLimits::saturatedInt(scale * picture.width());
            const int32_t height = FTGeometryLimits::saturatedInt(scale * picture.height());
            g.drawPicture(picture, x, y, width, height, 0, 0, picture.width(), picture.height());
            placeCaret(width, height);
        } else {
            g.drawPicture(picture, x, y);
            placeCaret(picture.width(), picture.height());
        }
        return;
    }
    const std::shared_ptr<FTDocument> document = requireDocument();
    g.setForeColor(document->getPageBackgroundColor());
    g.fillRect(0, 0, g.width(), g.height());
    // placeCaret captured y by reference, so this also puts the caret at the top.
    y = 0;
    if (scale < 1) {
        // Here the scale just chooses the branch; the picture is stretched to g's own size, and
        // the caret's factors follow from that size.
        g.drawPicture(picture, x, 0, g.width(), g.height(), 0, 0, picture.width(), picture.height());
        placeCaret(g.width(), g.height());
    } else {
        g.drawPicture(picture, x, 0);
        placeCaret(picture.width(), picture.height());
    }
}
