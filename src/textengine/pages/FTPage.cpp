// Page: its slices, their positions in blocks of 25, hit tests and the
// positions where its text begins and ends.

#include "textengine/pages/FTPage.h"
#include "textengine/core/FTGeometryLimits.h"

#include "platform/system/Errors.h"
#include "platform/system/WorkPulse.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {
// positions[k] holds the height of block k - 1, and positions[0] is 0. With 60 slices the table
// has three entries: 0, the height of slices 0 to 24 and that of slices 25 to 49. The height of
// the last block is not in the table.
constexpr int32_t BlockSize = 25;
// Slices made outside page view that the page keeps: a few screens' worth.
size_t keptSlices = 512;
}

FTPage::FTPage(FormattedText* view) : FTBase(view) {}

FTPage::~FTPage() = default;

// Gives the document or throws, so callers can use the result without a null check.
std::shared_ptr<FTDocument> FTPage::requireDocument() const
{
    std::shared_ptr<FTDocument> document = getDoc();
    if (!document)
        throw NilObjectException("the page has no document");
    return document;
}

double FTPage::displayScale() const
{
    const FormattedText* view = &requireParentControl();
    return view->getDisplayScale();
}

// Outside page view just the slices on the made list are audited. Places without a slice have
// nothing to audit, and none is made for them here.
void FTPage::audit()
{
    for (const auto& slice : paragraphs)
        if (slice)
            slice->audit();
    if (normal)
        for (const auto& slice : normal->made)
            slice->audit();
}

// --- the one page outside page view ----------------------------------------------

void FTPage::NormalView::setX(Place& place, double x)
{
    // Equal x values share one entry of xValues, and a place stores the index of that entry.
    // Values are compared by their bits, so -0.0 is not taken for 0.0 and gets its own entry.
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    // Index 0 stands for an x of 0, so such places need neither the map nor the table.
    if (bits == 0) {
        place.setXIndex(0);
        return;
    }
    // try_emplace adds the next free index when the value is new and otherwise returns the one it
    // already has. That index must fit in the 32 bits less IndexShift that a place has for it,
    // hence the limit below.
    const auto [at, added] = xIndexOf.try_emplace(bits, static_cast<uint32_t>(xValues.size()));
    if (added) {
        if (xValues.size() > (UINT32_MAX >> Place::IndexShift))
            throw std::length_error("too many slice places across");
        xValues.push_back(x);
    }
    place.setXIndex(at->second);
}

// The new slice takes the place's id, x, y and space flag, so it stands for the same slice as one
// given back earlier. The caller decides who holds it: nothing is registered here.
std::shared_ptr<FTParagraphProxy> FTPage::NormalView::sliceFor(const Place& place, int32_t lastLine) const
{
    return std::make_shared<FTParagraphProxy>(place.paragraph, lastLine, place.id, xOf(place), place.y,
                                              place.drawBeforeSpace());
}

// Calls f with the slice at index j without making one that stays. Without a made slice, f gets a
// temporary built from the place, and it is gone when the call returns. So f must not keep a
// pointer or reference to it, and what f sets on it is lost unless the caller also writes it to
// the place. The index must be in range.
template <class F> decltype(auto) FTPage::withSlice(int32_t j, F&& f) const
{
    if (!normal)
        return f(*paragraphs[static_cast<size_t>(j)]);
    if (FTParagraphProxy* slice = madeAt(static_cast<size_t>(j)))
        return f(*slice);
    const Place& place = normal->places[static_cast<size_t>(j)];
    const std::shared_ptr<FTParagraph> paragraph = place.paragraph.lock();
    // A paragraph that is gone gives a last line of -1, a slice with no lines.
    const int32_t lastLine = paragraph ? paragraph->getLineCount() - 1 : -1;
    FTParagraphProxy standing(place.paragraph, lastLine, place.id, normal->xOf(place), place.y,
                              place.drawBeforeSpace());
    return f(standing);
}

// The place's made flag alone is not enough, because the paragraph may have got another slice
// since. The slice counts as this place's just when the ids agree; otherwise the result is null
// and the caller falls back on the place. The caller does not own the returned slice.
FTParagraphProxy* FTPage::madeAt(size_t j) const
{
    const Place& place = normal->places[j];
    if (!place.made())
        return nullptr;
    const std::shared_ptr<FTParagraph> paragraph = place.paragraph.lock();
    FTParagraphProxy* slice = paragraph ? paragraph->madeFullProxy() : nullptr;
    return slice && slice->getProxyId() == place.id ? slice : nullptr;
}

// Gives the index of the paragraph's place, or -1. Needs normal to be set. It also remembers the
// shift, the paragraph's index less its place's index, for the next search.
int32_t FTPage::placeIndexOf(const FTParagraph& paragraph) const
{
    const auto count = static_cast<int32_t>(normal->places.size());
    auto holds = [&](int32_t j) { return normal->places[static_cast<size_t>(j)].paragraph.lock().get() == &paragraph; };
    // Places dropped or paragraphs inserted since the filling move a place
    // below its paragraph's index, mostly by as much as the last one moved
    // or one more (paragraphs cleared one after another): look there first.
    const int32_t index = paragraph.getAbsoluteIndex();
    auto found = [&](int32_t j) {
        normal->lastShift = index - j;
        return j;
    };
    // With a last shift of 3, paragraph 40 is looked for at places 37, 36 and 38, in that order.
    for (const int32_t shift : {normal->lastShift, normal->lastShift + 1, normal->lastShift - 1}) {
        const int32_t j = index - shift;
        if (j >= 0 && j < count && holds(j))
            return found(j);
    }
    // The full search goes down from the paragraph's own index first, since dropped places leave
    // later ones lower, and then up through the rest. With no places the hint is -1 and neither
    // loop runs.
    const int32_t hint = std::min(index, count - 1);
    for (int32_t j = hint; j >= 0; --j)
        if (holds(j))
            return found(j);
    for (int32_t j = std::max(hint + 1, 0); j < count; ++j)
        if (holds(j))
            return found(j);
    return -1;
}

// Starts filling the page outside page view: then comes addNormalParagraph for each paragraph in
// order, and endNormalView last. Until then the replaced page is held, because places are carried
// over from it.
void FTPage::beginNormalView(size_t count, const std::shared_ptr<FTPage>& replaced)
{
    paragraphs.clear();
    normal = std::make_unique<NormalView>();
    normal->places.reserve(count);
    // A page cannot replace itself here: its old places were dropped two lines above. A replaced
    // page that holds slices instead of places has nothing to carry over.
    normal->replacedPage = replaced && replaced.get() != this && replaced->normal ? replaced : nullptr;
    // The slices the replaced page made stay their paragraphs'; this page
    // keeps those it finds made.
    if (normal->replacedPage)
        normal->replacedPage->normal->made.clear();
}

void FTPage::addNormalParagraph(const std::shared_ptr<FTParagraph>& paragraph)
{
    if (!paragraph)
        throw NilObjectException("no paragraph for the page");
    // The block table does not know the new place, so the next computePositions has to walk all of
    // them.
    placesMoved();
    Place place;
    place.paragraph = paragraph;
    if (FTParagraphProxy* slice = paragraph->madeFullProxy()) {
        // Made: its places are the page's.
        place.id = slice->getProxyId();
        normal->setX(place, slice->getXPosition());
        place.y = slice->getYPosition();
        place.setDrawBeforeSpace(slice->getDrawBeforeSpace());
        place.setMade(true);
        // The slice may still point to the page being replaced, so it is moved to this one before
        // the page lists it.
        slice->setPage(*this);
        normal->made.push_back(paragraph->getProxyItem(0));
        normal->places.push_back(std::move(place));
        return;
    }
    const FTParagraphProxy* standIn = paragraph->proxyStandIn();
    if (!standIn)
        throw NilObjectException("the paragraph has no slice over all its lines");
    bool carried = false;
    if (standIn == FTParagraphProxy::placedStandIn().get() && normal->replacedPage) {
        // The replaced page holds the places in the same order but for the
        // paragraphs added and dropped since: look a little ahead, and only
        // when the order changed more than that through all of them.
        const NormalView& replaced = *normal->replacedPage->normal;
        const std::vector<Place>& before = replaced.places;
        auto take = [&](size_t k) {
            if (before[k].paragraph.lock() != paragraph)
                return false;
            place = before[k];
            // The copied index points into the replaced page's xValues, so the value is looked up
            // there and entered in this page's own table.
            normal->setX(place, replaced.xOf(before[k]));
            // The next search starts behind the place just taken. If the third of five paragraphs
            // was removed, the fourth is tried at k = 2, found at k = 3, and the cursor moves to
            // 4. Paragraphs in unchanged order are thus found at the first try.
            normal->carryCursor = k + 1;
            return true;
        };
        constexpr size_t Ahead = 4096;
        for (size_t k = normal->carryCursor; !carried && k < std::min(normal->carryCursor + Ahead, before.size()); ++k)
            carried = take(k);
        if (!carried) {
            // The index is built once per filling, when the look ahead first fails, so a reordered
            // text does not search all the old places again for each paragraph.
            if (normal->carriedIndex.empty())
                for (size_t k = 0; k < before.size(); ++k)
                    normal->carriedIndex.emplace(before[k].paragraph.lock().get(), k);
            const auto at = normal->carriedIndex.find(paragraph.get());
            if (at != normal->carriedIndex.end())
                carried = take(at->second);
        }
    }
    if (!carried) {
        // A slice new to the page, as the one composition would have made.
        place.id = FTUtilities::getNewID();
        place.setXIndex(0);
        place.y = 0;
        place.setDrawBeforeSpace(false);
    }
    // A carried place may have brought the replaced page's made flag with it, but this paragraph
    // has no made slice now.
    place.setMade(false);
    paragraph->placeMadeProxy(FTParagraphProxy::placedStandIn());
    normal->places.push_back(std::move(place));
}

// Must follow the last addNormalParagraph. It lets the replaced page go along with the search
// index, whose keys are plain paragraph pointers, and then applies the bound, which the filling
// itself does not check.
void FTPage::endNormalView()
{
    normal->replacedPage.reset();
    normal->carryCursor = 0;
    normal->carriedIndex = {};
    keepMadeBounded(keptSlices);
}

// Makes the real slice for a paragraph that has a place, or gives null when there is none. During
// filling, a paragraph not yet added is served from the replaced page.
std::shared_ptr<FTParagraphProxy> FTPage::makeNormalSlice(const FTParagraph& paragraph) const
{
    if (!normal)
        return nullptr;
    int32_t j = placeIndexOf(paragraph);
    if (j >= 0)
        return sliceAt(j);
    // While the page is filled the place may still be the replaced page's.
    if (!normal->replacedPage || paragraph.proxyStandIn() != FTParagraphProxy::placedStandIn().get())
        return nullptr;
    j = normal->replacedPage->placeIndexOf(paragraph);
    if (j < 0)
        return nullptr;
    NormalView& replaced = *normal->replacedPage->normal;
    Place& place = replaced.places[static_cast<size_t>(j)];
    const std::shared_ptr<FTParagraph> owner = place.paragraph.lock();
    auto slice = replaced.sliceFor(place, owner->getLineCount() - 1);
    // The slice is handed to its paragraph but not to the replaced page's made list. When the
    // filling reaches this paragraph, addNormalParagraph finds the slice made and takes it, with
    // its id and position, into the new page.
    owner->placeMadeProxy(slice);
    place.setMade(true);
    return slice;
}

// Answers from the place, so asking for an id does not make a slice. It looks in the same order as
// makeNormalSlice: this page, then the replaced one, then -1.
int32_t FTPage::normalSliceId(const FTParagraph& paragraph) const
{
    if (!normal)
        return -1;
    const int32_t j = placeIndexOf(paragraph);
    if (j >= 0)
        return normal->places[static_cast<size_t>(j)].id;
    const int32_t k = normal->replacedPage ? normal->replacedPage->placeIndexOf(paragraph) : -1;
    return k >= 0 ? normal->replacedPage->normal->places[static_cast<size_t>(k)].id : -1;
}

// While a KeptPlaces is in force the place stays, so that renewNormalPlace can fill it again at
// the same index.
void FTPage::dropNormalPlace(const FTParagraph& paragraph)
{
    if (!normal || normal->keepingPlaces)
        return;
    const int32_t j = placeIndexOf(paragraph);
    if (j >= 0) {
        normal->places.erase(normal->places.begin() + j);
        placesMoved();
    }
}

// Checks just the one index and does not search, so a place that has moved gives false.
bool FTPage::holdsNormalPlaceAt(int32_t index, const FTParagraph& paragraph) const
{
    return normal && index >= 0 && static_cast<size_t>(index) < normal->places.size()
           && normal->places[static_cast<size_t>(index)].paragraph.lock().get() == &paragraph;
}

// Keeps places from being dropped while this object lives. The earlier state is remembered, so an
// inner object that ends first does not end the protection of an outer one.
FTPage::KeptPlaces::KeptPlaces(FTPage& page) : onPage(page), before(page.normal && page.normal->keepingPlaces)
{
    if (onPage.normal)
        onPage.normal->keepingPlaces = true;
}

FTPage::KeptPlaces::~KeptPlaces()
{
    // The page may have left or entered the normal view in the meantime, so normal is tested
    // again.
    if (onPage.normal)
        onPage.normal->keepingPlaces = before;
}

// Gives the paragraph's place a new slice id without moving the place. The other places keep their
// order, so computePositions can measure just the blocks concerned.
void FTPage::renewNormalPlace(int32_t index, const std::shared_ptr<FTParagraph>& paragraph)
{
    if (!paragraph || !holdsNormalPlaceAt(index, *paragraph))
        throw OutOfBoundsException("no place " + std::to_string(index) + " for the paragraph");
    const FTParagraphProxy* standIn = paragraph->proxyStandIn();
    if (!standIn)
        throw NilObjectException("the paragraph has no slice over all its lines");
    // As filling the page makes a place for a slice new to it; its height
    // is taken again by the next computePositions.
    Place& place = normal->places[static_cast<size_t>(index)];
    // The old y is left as it is: computeRenewedPositions reads the former top of the block from
    // it.
    place.id = FTUtilities::getNewID();
    place.setXIndex(0);
    place.setDrawBeforeSpace(false);
    place.setMade(false);
    paragraph->placeMadeProxy(FTParagraphProxy::placedStandIn());
    // The same index may be entered more than once; the repeats are removed when the blocks are
    // gathered.
    normal->renewed.push_back(index);
}

void FTPage::placesMoved()
{
    if (!normal)
        return;
    // Adding or removing a place shifts the indexes after it. The renewed indexes would then name
    // other places, so they are dropped and the next computePositions walks the whole page.
    normal->positionsCurrent = false;
    normal->renewed.clear();
}

void FTPage::dropNormalPlaces(const std::function<bool(const FTParagraph&)>& dropping)
{
    // Places kept for their paragraphs' new slices stay, as with one slice.
    if (!normal || normal->keepingPlaces)
        return;
    std::vector<Place>& places = normal->places;
    const auto kept = std::remove_if(places.begin(), places.end(), [&](const Place& place) {
        // A made slice leaves through its own clearing.
        if (place.made())
            return false;
        const std::shared_ptr<FTParagraph> paragraph = place.paragraph.lock();
        if (!paragraph || !dropping(*paragraph))
            return false;
        paragraph->unplaceProxyStandIn();
        return true;
    });
    places.erase(kept, places.end());
    placesMoved();
    // A whole text laid out again drops nearly every place, and the page
    // that follows reserves room for them all: let the room go now, so the
    // two are not held together.
    if (places.size() < places.capacity() / 2)
        places.shrink_to_fit();
    normal->lastShift = 0;
}

// Counts by places, not by the made list, because that list can still hold slices that are no
// longer their paragraph's.
int32_t FTPage::getMadeSliceCount() const
{
    int32_t count = 0;
    if (!normal)
        return 0;
    for (size_t j = 0; j < normal->places.size(); ++j)
        if (madeAt(j))
            ++count;
    return count;
}

// Gives the slice at index j, making it if needed, and enters a new one in the made list. The
// index must be in range. Code that just reads a slice uses withSlice, which leaves nothing
// behind.
std::shared_ptr<FTParagraphProxy> FTPage::sliceAt(int32_t j) const
{
    Place& place = normal->places[static_cast<size_t>(j)];
    const std::shared_ptr<FTParagraph> paragraph = place.paragraph.lock();
    if (!paragraph) {
        // The paragraph is gone: a slice that knows none, as a kept one would.
        return normal->sliceFor(place, -1);
    }
    if (madeAt(static_cast<size_t>(j)))
        return paragraph->getProxyItem(0);
    auto slice = normal->sliceFor(place, paragraph->getLineCount() - 1);
    if (paragraph->proxyStandIn() != FTParagraphProxy::placedStandIn().get()) {
        // The paragraph's slices changed behind the page's back: the page's
        // own slice, which the paragraph does not hold.
        return slice;
    }
    paragraph->placeMadeProxy(slice);
    place.setMade(true);
    normal->made.push_back(slice);
    // The new slice survives even a bound of 0: the local pointer is one holder more than the list
    // and the paragraph, which keepMadeBounded takes as being in use.
    keepMadeBounded(keptSlices);
    return slice;
}

// The bound is shared by all pages and returned as it was before, so a caller can restore it. A
// lower bound lets slices go at the next check, not at once.
size_t FTPage::setKeptSliceBound(size_t bound) { return std::exchange(keptSlices, bound); }

void FTPage::letSlicesGo() const { keepMadeBounded(0); }

// Turns made slices back into places, oldest first, until at most bound are left. More can remain
// when slices are pinned or held elsewhere.
void FTPage::keepMadeBounded(size_t bound) const
{
    if (!normal || normal->made.size() <= bound)
        return;
    // The caret's slice and those of the selection's ends stay made.
    int32_t pinned[3] = {-1, -1, -1};
    if (const std::shared_ptr<FTDocument> document = getDoc()) {
        if (const std::shared_ptr<FTInsertionPoint> caret = document->getInsertionPoint())
            pinned[0] = caret->getOffset().paragraph;
        if (document->isSelected()) {
            FTInsertionOffset start = FTInsertionOffset::unset();
            FTInsertionOffset end = FTInsertionOffset::unset();
            document->getSelectionRange(start, end);
            pinned[1] = start.paragraph;
            pinned[2] = end.paragraph;
        }
    }
    // Each slice is looked at no more than once, so the loop ends even if all must stay. With a
    // bound of 512 and 514 made, the oldest still in use elsewhere, that one goes to the back, the
    // next two are let go, and 512 remain.
    for (size_t looked = normal->made.size(); looked > 0 && normal->made.size() > bound; --looked) {
        std::shared_ptr<FTParagraphProxy> slice = std::move(normal->made.front());
        normal->made.pop_front();
        const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
        if (!paragraph || paragraph->madeFullProxy() != slice.get())
            continue;  // no longer its paragraph's one slice: not the page's to keep
        const int32_t index = paragraph->getAbsoluteIndex();
        // Held by someone besides this list and the paragraph: kept made.
        if (slice.use_count() > 2 || index == pinned[0] || index == pinned[1] || index == pinned[2]) {
            normal->made.push_back(std::move(slice));
            continue;
        }
        // The id must agree too: a renewed place belongs to a new slice, and the old one's
        // position must not overwrite it.
        const int32_t j = placeIndexOf(*paragraph);
        if (j < 0 || normal->places[static_cast<size_t>(j)].id != slice->getProxyId())
            continue;
        Place& place = normal->places[static_cast<size_t>(j)];
        // What the slice knows is written back to its place before the paragraph gives the slice
        // up. A slice made later from this place then has the same position.
        normal->setX(place, slice->getXPosition());
        place.y = slice->getYPosition();
        place.setDrawBeforeSpace(slice->getDrawBeforeSpace());
        place.setMade(false);
        paragraph->returnMadeProxy(*slice);
    }
}



// --- slices -------------------------------------------------------------------

void FTPage::addParagraph(const std::shared_ptr<FTParagraph>& paragraph, double composePosition)
{
    if (!paragraph)
        throw NilObjectException("no paragraph for the page");
    paragraphs.push_back(std::make_shared<FTParagraphProxy>(paragraph, absolutePage, 0, paragraph->getLineCount() - 1,
                                                            composePosition));
}

void FTPage::addParagraph(const std::shared_ptr<FTParagraphProxy>& slice)
{
    if (!slice)
        throw NilObjectException("no slice for the page");
    slice->setPage(*this);
    const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
    // The paragraph's one slice over all its lines can be kept as a place. Another slice, such as
    // one over part of the lines, cannot.
    if (normal && paragraph && paragraph->madeFullProxy() == slice.get()) {
        addNormalParagraph(paragraph);
        return;
    }
    if (normal) {
        // A slice the page cannot keep as a place: the page holds slices again.
        std::vector<std::shared_ptr<FTParagraphProxy>> all;
        all.reserve(normal->places.size() + 1);
        // The places must be turned into slices before normal is reset, since sliceAt reads them.
        // Holding them in this list also keeps the bound from taking them back during the loop.
        for (int32_t j = 0; j < getParagraphCount(); ++j)
            all.push_back(sliceAt(j));
        normal.reset();
        paragraphs = std::move(all);
    }
    paragraphs.push_back(slice);
}

void FTPage::clear()
{
    paragraphs.clear();
    normal.reset();
}

void FTPage::reserveSlices(size_t count)
{
    if (normal)
        normal->places.reserve(count);
    else
        paragraphs.reserve(count);
}

void FTPage::fitSlices()
{
    if (paragraphs.capacity() > paragraphs.size())
        paragraphs.shrink_to_fit();
    if (normal && normal->places.capacity() > normal->places.size())
        normal->places.shrink_to_fit();
}

// An index out of range gives null, not an exception. Outside page view the call can make a slice
// and enter it in the made list.
std::shared_ptr<FTParagraphProxy> FTPage::getParagraph(int32_t index) const
{
    if (index < 0 || index > getParagraphCount() - 1)
        return nullptr;
    if (normal)
        return sliceAt(index);
    return paragraphs[static_cast<size_t>(index)];
}

int32_t FTPage::getPageLineCount() const
{
    int32_t count = 0;
    for (int32_t j = 0; j < getParagraphCount(); ++j)
        count += withSlice(j, [](const FTParagraphProxy& slice) { return slice.getLineCount(); });
    return count;
}

void FTPage::removeParagraph(int32_t index)
{
    if (index < 0 || index > getParagraphCount() - 1)
        throw OutOfBoundsException("no slice " + std::to_string(index) + " on the page");
    // This pointer keeps the slice alive after it leaves the page, so that it can still be cleared
    // below.
    const std::shared_ptr<FTParagraphProxy> slice = getParagraph(index);
    if (normal) {
        normal->places.erase(normal->places.begin() + index);
        placesMoved();
    } else
        paragraphs.erase(paragraphs.begin() + index);
    // The slice's own clear would look for it on this page again: it is gone
    // already, so only its paragraph lets go of it.
    slice->clear();
}

// Takes the slice or place with this id off the page; an id the page does not hold changes
// nothing.
void FTPage::removeProxy(int32_t id)
{
    if (normal) {
        // A slice cleared to be made again keeps its place.
        if (normal->keepingPlaces)
            return;
        const auto at = std::find_if(normal->places.begin(), normal->places.end(), [id](const Place& place) { return place.id == id; });
        if (at != normal->places.end()) {
            normal->places.erase(at);
            placesMoved();
        }
        return;
    }
    const auto at = std::find_if(paragraphs.begin(), paragraphs.end(),
                                 [id](const auto& slice) { return slice->getProxyId() == id; });
    if (at != paragraphs.end())
        paragraphs.erase(at);
}

// Gives -1 for an empty page, a paragraph that is gone or a missing line.
int32_t FTPage::getFirstLineId() const
{
    if (getParagraphCount() == 0)
        return -1;
    return withSlice(0, [](const FTParagraphProxy& first) {
        const std::shared_ptr<FTParagraph> paragraph = first.getParent();
        const std::shared_ptr<FTLine> line = paragraph ? paragraph->getLine(first.getLineStart()) : nullptr;
        return line ? line->getId() : -1;
    });
}

bool FTPage::containsPicture(const FTObject& picture) const
{
    for (int32_t j = 0; j < getParagraphCount(); ++j)
        if (withSlice(j, [&](const FTParagraphProxy& slice) { return slice.containsPicture(picture); }))
            return true;
    return false;
}

// The first slice that contains the picture decides the result, even when it cannot give
// coordinates. x and y are set to 0 here just when no slice contains the picture.
bool FTPage::findPictureCoordinates(const FTObject& picture, int32_t& x, int32_t& y) const
{
    for (int32_t j = 0; j < getParagraphCount(); ++j) {
        bool found = false;
        const bool placed = withSlice(j, [&](const FTParagraphProxy& slice) {
            found = slice.containsPicture(picture);
            return found && slice.findPictureCoordinates(picture, x, y);
        });
        if (found)
            return placed;
    }
    x = 0;
    y = 0;
    return false;
}

void FTPage::markAllParagraphsDirty()
{
    for (int32_t j = 0; j < getParagraphCount(); ++j) {
        const std::shared_ptr<FTParagraph> paragraph =
            withSlice(j, [](const FTParagraphProxy& slice) { return slice.getParent(); });
        if (!paragraph)
            throw NilObjectException("a slice of the page has no paragraph");
        paragraph->makeDirty();
    }
}

// With a stored range of 10 to 40, a page of 20 slices gives 10 to 19. A page of 5 gives 10 to 4,
// so the result is false. An empty page is false as well.
bool FTPage::visibleRange(int32_t& first, int32_t& last) const
{
    // The range was stored by the last drawing; a composition since may have
    // left the page with fewer slices.
    first = std::max(startParagraphNormalMode, 0);
    last = std::min(endParagraphNormalMode, getParagraphCount() - 1);
    return first <= last;
}

void FTPage::markVisibleNormalModeParagraphsDirty()
{
    int32_t first = 0, last = -1;
    if (!visibleRange(first, last))
        return;
    for (int32_t i = first; i <= last; ++i) {
        const std::shared_ptr<FTParagraph> paragraph =
            withSlice(i, [](const FTParagraphProxy& slice) { return slice.getParent(); });
        if (!paragraph)
            throw NilObjectException("a slice of the page has no paragraph");
        paragraph->makeDirty();
    }
}

void FTPage::setInsertionPointToEnd(bool toBeginning)
{
    const FTInsertionOffset position = toBeginning ? getBeginOffset() : getEndOffset();
    requireDocument()->setInsertionPoint(&position, true);
}

// --- positions and hit tests -------------------------------------------------

double FTPage::computePositions()
{
    // Sets each slice's y, fills the block table and returns the summed height of the slices,
    // without the top margin. When just some places were renewed, computeRenewedPositions does
    // this with less measuring.
    const int32_t n = getParagraphCount();
    const double s = displayScale();
    const double top = FTUtilities::getScaledLength(requireDocument()->getTopMargin(), s, 72.0);
    if (normal) {
        double total = 0;
        if (computeRenewedPositions(s, top, total))
            return total;
    }
    // 50 slices give two entries and 51 give three. With none, -1 / 25 is 0 in integer division,
    // so one entry is left.
    positions.resize(static_cast<size_t>((n - 1) / BlockSize + 1));
    double sum = 0;
    double blockSum = 0;
    size_t k = 0;
    for (int32_t j = 0; j < n; ++j) {
        if (j % BlockSize == 0) {
            // A long load lets the windows paint now and then.
            WorkPulse::tick();
            // At the start of a block the height of the block before it is stored: at j = 25,
            // positions[1] gets the sum of slices 0 to 24.
            positions[k] = FTGeometryLimits::saturatedInt(blockSum);
            blockSum = 0;
            ++k;
        }
        double h = 0;
        if (normal) {
            Place& place = normal->places[static_cast<size_t>(j)];
            // The place is set directly because the slice given by withSlice may be a temporary,
            // and its y would be lost.
            place.y = top + sum;
            h = withSlice(j, [&](FTParagraphProxy& slice) {
                slice.setYPosition(top + sum);
                return slice.getHeight(j != 0, s);
            });
        } else {
            const std::shared_ptr<FTParagraphProxy>& slice = paragraphs[static_cast<size_t>(j)];
            slice->setYPosition(top + sum);
            h = slice->getHeight(j != 0, s);
        }
        sum += h;
        blockSum += h;
    }
    // Scale, top and total are kept so that the next call can tell whether the stored positions
    // still hold.
    if (normal) {
        normal->positionsCurrent = true;
        normal->positionsScale = s;
        normal->positionsTop = top;
        normal->positionsTotal = sum;
        normal->renewed.clear();
    }
    return sum;
}

// Updates the positions after some places were renewed. False means that the whole walk is needed;
// nothing has been changed by then, and the renewed list is left for that walk to clear.
bool FTPage::computeRenewedPositions(double s, double top, double& total)
{
    NormalView& view = *normal;
    const auto n = static_cast<int32_t>(view.places.size());
    const size_t blocks = static_cast<size_t>((n - 1) / BlockSize + 1);
    // Another scale or top margin alters every position, and a table of another size no longer
    // matches the places.
    if (!view.positionsCurrent || view.positionsScale != s || view.positionsTop != top || n == 0
        || positions.size() != blocks || view.renewed.size() > static_cast<size_t>(n) / 2)
        return false;
    std::vector<int32_t> changed;
    changed.reserve(view.renewed.size());
    for (const int32_t j : view.renewed)
        if (j >= 0 && j < n)
            changed.push_back(j / BlockSize);
    // The walk below needs the blocks in rising order and without repeats. Of 100 blocks, 25
    // changed ones are still done singly and 26 lead to the whole walk; up to 16 are done singly
    // however short the text is.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // The blocks of the renewed places are measured again; when they make
    // up much of the text, one pass over all costs no more.
    if (changed.size() > blocks / 4 && changed.size() > 16)
        return false;
    view.renewed.clear();
    // The slices of each renewed place's block are measured again from the
    // block's top; every place after it moves by what the block's height
    // changed. Heights are whole pixels: the sums below the top are kept
    // whole, and each y is the top plus its sum, as the whole walk makes it.
    auto sumAt = [&](int32_t j) { return std::round(view.places[static_cast<size_t>(j)].y - top); };
    auto placeAt = [&](int32_t j, double sum) {
        view.places[static_cast<size_t>(j)].y = top + sum;
        if (FTParagraphProxy* slice = madeAt(static_cast<size_t>(j)))
            slice->setYPosition(top + sum);
    };
    double shift = 0;
    size_t next = 0;
    // Blocks before the first renewed one keep their positions. With nothing renewed the loop does
    // not run, and the stored total is returned.
    for (auto block = static_cast<size_t>(changed.empty() ? blocks : changed.front()); block < blocks; ++block) {
        const auto begin = static_cast<int32_t>(block) * BlockSize;
        const int32_t end = std::min(begin + BlockSize, n);
        if (next < changed.size() && static_cast<size_t>(changed[next]) == block) {
            ++next;
            // The place at end still has its old y here, so it tells where this block used to end.
            // It has to be read before the next block is moved; the last block uses the old total
            // instead.
            const double oldEnd = end < n ? sumAt(end) : view.positionsTotal;
            double sum = sumAt(begin) + shift;
            double blockSum = 0;
            for (int32_t j = begin; j < end; ++j) {
                const double y = top + sum;
                view.places[static_cast<size_t>(j)].y = y;
                const double h = withSlice(j, [&](FTParagraphProxy& slice) {
                    slice.setYPosition(y);
                    return slice.getHeight(j != 0, s);
                });
                sum += h;
                blockSum += h;
            }
            if (block + 1 < blocks)
                positions[block + 1] = FTGeometryLimits::saturatedInt(blockSum);
            // The shift is replaced, not added to, because sum already began with the earlier
            // shift. If one block grows by 20, the shift is 20. If a later one ran from 2000 to
            // 2500 and shrinks by 5, it now runs from 2020 to 2515, and the shift becomes 15.
            shift = sum - oldEnd;
            continue;
        }
        if (shift == 0) {
            // Nothing moved: on to the next renewed block, if any.
            if (next == changed.size())
                break;
            // One less, because the loop's own step then lands on the next renewed block.
            block = static_cast<size_t>(changed[next]) - 1;
            continue;
        }
        for (int32_t j = begin; j < end; ++j)
            placeAt(j, sumAt(j) + shift);
    }
    // The shift left at the end is the net change of all the renewed blocks.
    view.positionsTotal += shift;
    total = view.positionsTotal;
    return true;
}

// Finds the block in which y lies and sets blockTop to that block's top. y counts from the top of
// the first slice, without the margin. With positions 0, 500 and 600, a y of 700 gives block 1
// with top 500, and 1200 gives block 2 with top 1100.
int32_t FTPage::findPositionSlot(int32_t y, double& blockTop) const
{
    blockTop = 0;
    const auto count = static_cast<int32_t>(positions.size());
    for (int32_t i = 1; i < count; ++i) {
        blockTop += positions[static_cast<size_t>(i)];
        if (y < blockTop) {
            blockTop -= positions[static_cast<size_t>(i)];
            return i - 1;
        }
    }
    return std::max(count - 1, 0);
}

// Finds the slice at height y by the block table and then slice by slice. A y exactly on a border
// belongs to the slice above: with heights 20 and 30, y = 20 gives index 0 and y = 21 gives 1.
// Beyond the end it is the last slice, and on an empty page 0.
int32_t FTPage::findParagraphIndex(int32_t y) const
{
    double top = 0;
    const int32_t block = findPositionSlot(y, top);
    const double s = displayScale();
    const int32_t last = getParagraphCount() - 1;
    int32_t i = BlockSize * block;
    for (;;) {
        if (i > last)
            return std::max(last, 0);
        if (top >= y)
            return std::max(i - 1, 0);
        top += withSlice(i, [&](const FTParagraphProxy& slice) { return slice.getHeight(i != 0, s); });
        ++i;
    }
}

// Gives the summed height of the slices before this index, without the top margin. For index 60 it
// adds positions[1] and positions[2] and then measures slices 50 to 59. Index 0 is allowed on an
// empty page and gives 0.
int32_t FTPage::findParagraphPosition(int32_t index) const
{
    if (index < 0 || (index > getParagraphCount() - 1 && !(index == 0 && getParagraphCount() == 0)))
        throw OutOfBoundsException("no slice " + std::to_string(index) + " on the page");
    const double s = displayScale();
    // The block table may be older than the slices; use the blocks it has.
    const int32_t block = std::min(index / BlockSize, std::max(static_cast<int32_t>(positions.size()) - 1, 0));
    double sum = 0;
    for (int32_t k = 1; k <= block; ++k)
        sum += positions[static_cast<size_t>(k)];
    for (int32_t j = BlockSize * block; j < index; ++j)
        sum += withSlice(j, [&](const FTParagraphProxy& slice) { return slice.getHeight(j != 0, s); });
    return FTGeometryLimits::saturatedInt(sum);
}

// Gives the slice hit by the point, or null. Slices are tested through withSlice, so at most the
// one that is hit has to be made.
std::shared_ptr<FTParagraphProxy> FTPage::findParagraph(int32_t x, int32_t y, double scale, bool verticalOnly) const
{
    const int32_t count = getParagraphCount();
    if (count == 0)
        return nullptr;
    const FormattedText* view = getParentControl();
    int32_t first = 0;
    int32_t last = count - 1;
    // Outside page view the slices last drawn are tried first, since a point usually lies among
    // them. If that range is empty, the whole page is searched.
    if (!(view && view->isPageViewMode()) && !visibleRange(first, last)) {
        first = 0;
        last = count - 1;
    }
    auto hit = [&](int32_t j) {
        return withSlice(j, [&](const FTParagraphProxy& slice) {
            return slice.isPointInParagraph(j != 0, x, y, verticalOnly, scale);
        });
    };
    for (int32_t j = first; j <= last; ++j)
        if (hit(j))
            return getParagraph(j);
    // The rest of the page is searched just on the side where the point lies, starting with the
    // slices nearest to the range already tried.
    if (withSlice(first, [&](const FTParagraphProxy& slice) { return slice.isPointBeforeParagraph(y); })) {
        for (int32_t j = first - 1; j >= 0; --j)
            if (hit(j))
                return getParagraph(j);
    } else if (withSlice(last, [&](const FTParagraphProxy& slice) { return slice.isPointAfterParagraph(true, y); })) {
        for (int32_t j = last + 1; j < count; ++j)
            if (hit(j))
                return getParagraph(j);
    }
    return nullptr;
}

bool FTPage::isPointBeforeParagraphs(int32_t y) const
{
    return getParagraphCount() > 0
           && withSlice(0, [&](const FTParagraphProxy& slice) { return slice.isPointBeforeParagraph(y); });
}

bool FTPage::isPointAfterParagraphs(int32_t y) const
{
    if (getParagraphCount() == 0)
        return false;
    const int32_t last = getParagraphCount() - 1;
    return withSlice(last, [&](const FTParagraphProxy& slice) { return slice.isPointAfterParagraph(last != 0, y); });
}

FTInsertionOffset FTPage::getBeginOffset() const
{
    if (getParagraphCount() == 0)
        throw OutOfBoundsException("the page has no slice");
    const std::shared_ptr<FTParagraphProxy> slice = getParagraph(0);
    const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
    if (!paragraph)
        throw NilObjectException("the page's first slice has no paragraph");
    return FTInsertionOffset(getDoc(), paragraph->getAbsoluteIndex(),
                             paragraph->getLineLength(0, slice->getLineStart() - 1), false);
}

FTInsertionOffset FTPage::getEndOffset() const
{
    if (getParagraphCount() == 0)
        throw OutOfBoundsException("the page has no slice");
    const std::shared_ptr<FTParagraphProxy> slice = getParagraph(getParagraphCount() - 1);
    const std::shared_ptr<FTParagraph> paragraph = slice->getParent();
    if (!paragraph)
        throw NilObjectException("the page's last slice has no paragraph");
    const int32_t lastLine = slice->getLineEnd();
    int32_t offset = paragraph->getLineLength(0, lastLine);
    // When the paragraph goes on after this slice, the full length is already the offset where the
    // next slice begins. With 30 characters up to the last line here, the next slice begins at 30,
    // so this one ends at 29.
    if (lastLine < paragraph->getLineCount() - 1)
        offset -= 1;
    return FTInsertionOffset(getDoc(), paragraph->getAbsoluteIndex(), offset, false);
}
