// Document: its pages, the clipping picture they are drawn into, and the
// composition that rebuilds lines, slices and pages.

#include "textengine/document/FTDocument.h"

#include "platform/system/Errors.h"
#include "platform/draw/Picture.h"
#include "textengine/pages/FTPageSurfaces.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

std::shared_ptr<FTPage> FTDocument::getPage(int32_t index) const
{
    if (index < 0 || index >= getNumberOfPages())
        return nullptr;
    return pages[static_cast<size_t>(index)];
}

std::shared_ptr<FTPage> FTDocument::addNewPage(int32_t index, bool force)
{
    const int32_t last = getNumberOfPages() - 1;
    if (!force && index >= 1 && index <= last) {
        // The page is redundant when the page after it already begins with
        // the line that follows the page before it.
        const std::shared_ptr<FTPage>& before = pages[static_cast<size_t>(index - 1)];
        const std::shared_ptr<FTParagraphProxy> lastSlice = before->getParagraph(before->getParagraphCount() - 1);
        const std::shared_ptr<FTParagraph> paragraph = lastSlice ? lastSlice->getParent() : nullptr;
        if (paragraph) {
            std::shared_ptr<FTLine> next = paragraph->getLine(lastSlice->getLineEnd() + 1);
            if (!next)
                if (const std::shared_ptr<FTParagraph> following = getParagraph(paragraph->getAbsoluteIndex() + 1))
                    next = following->getLine(0);
            if (next && index + 1 <= last && pages[static_cast<size_t>(index + 1)]->getFirstLineId() == next->getId())
                return nullptr;
        }
        pages[static_cast<size_t>(index)]->clear();
        return pages[static_cast<size_t>(index)];
    }
    if (index >= 0 && index <= last) {
        pages[static_cast<size_t>(index)]->clear();
        return pages[static_cast<size_t>(index)];
    }
    FormattedText* view = &requireParentControl();
    std::shared_ptr<FTPage> page = view->callNewPage();
    if (!page)
        page = std::make_shared<FTPage>(view);
    // The page belongs to this document even when the view holds another one.
    page->setDoc(std::static_pointer_cast<FTDocument>(weak_from_this().lock()));
    pages.push_back(page);
    page->setAbsolutePage(getNumberOfPages() - 1);
    return page;
}

void FTDocument::clearPages()
{
    for (const auto& page : pages)
        page->clear();
    pages.clear();
}

void FTDocument::clippingPageSize(int32_t& width, int32_t& height)
{
    FormattedText* view = &requireParentControl();
    if (view->isPageViewMode()) {
        // The display scale already carries the screen's density (doubled on
        // a high-resolution screen), and so does the document's resolution:
        // the page is measured at the base 72 dots per inch here so that the
        // density counts once, as it does where the page is drawn.
        const double d = view->getDisplayScale();
        width = FTGeometryLimits::saturatedInt(std::floor(FTUtilities::getScaledLength(docMargins.pageWidth, d, 72.0)));
        height = FTGeometryLimits::saturatedInt(std::floor(FTUtilities::getScaledLength(docMargins.pageHeight, d, 72.0)));
    } else {
        const double s = view->getScale();
        const double g = s < 1 ? s : 1.0;
        width = FTGeometryLimits::saturatedInt(view->getDisplayWidth() / g);
        height = FTGeometryLimits::saturatedInt(view->getDisplayHeight() / g);
    }
    // Whatever the page and the zoom, the surface stays within what a screen
    // can show; a page beyond it is drawn as far as the surface reaches.
    FTGeometryLimits::boundSurface(width, height);
}

void FTDocument::adjustClippingPage()
{
    // Nothing is allocated before the first drawing asks for the surface.
    if (!clippingPage)
        return;
    int32_t width = 0;
    int32_t height = 0;
    clippingPageSize(width, height);
    if (clippingPage->width() != width || clippingPage->height() != height)
        clippingPage = FTPageSurfaces::shared(width, height);
}

Picture& FTDocument::getClippingPage()
{
    if (!clippingPage) {
        int32_t width = 0;
        int32_t height = 0;
        clippingPageSize(width, height);
        clippingPage = FTPageSurfaces::shared(width, height);
    }
    if (clippingPage->isNull())
        throw std::bad_alloc();
    return *clippingPage;
}

bool FTDocument::isClippingPage(const Graphics& g) const
{
    return clippingPage && &clippingPage->graphics() == &g;
}

FTDocument::PageSurface::PageSurface(FTDocument& document) : d(document)
{
    Picture& page = d.getClippingPage();
    if (FTPageSurfaces::inUse(page)) {
        // Another drawing is under way on the shared one: a picture of this
        // drawing's own, and the shared one back once it is done.
        auto own = std::make_shared<Picture>(page.width(), page.height());
        if (own->isNull())
            throw std::bad_alloc();
        m_sharedOne = std::exchange(d.clippingPage, std::move(own));
    }
    m_picture = d.clippingPage;
    m_use = std::make_unique<FTPageSurfaces::InUse>(*m_picture);
    m_picture->graphics().resetState();
}

FTDocument::PageSurface::~PageSurface()
{
    m_use.reset();
    if (m_sharedOne && d.clippingPage == m_picture)
        d.clippingPage = std::move(m_sharedOne);
}

bool FTDocument::showMarginGuides() const
{
    const FormattedText* view = &requireParentControl();
    return view->ShowMarginGuides;
}

Color FTDocument::getMarginGuideColor() const
{
    const FormattedText* view = &requireParentControl();
    return view->MarginGuideColor;
}
