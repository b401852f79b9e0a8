// Paragraph: construction and copies, the attribute record and its point
// lengths, dirty state and caches, tab stops, re-parenting and the repair of
// margins that leave no room for text.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/items/FTTab.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

// A long text holds one paragraph per line: its size is what a script costs
// beside its characters. A field added or moved that costs a word fails here
// (64-bit builds); a smaller paragraph may lower the bound.
static_assert(sizeof(void*) != 8 || sizeof(FTParagraph) <= 136, "a paragraph grew: every line of a text pays for it");

namespace {

using Attributes = FTUtilities::ParagraphAttributes;

// Throws instead of returning null, so callers such as makeDirty and verifyAttibutes fail before
// they have changed anything.
FTDocument& requireDocument(const FTParagraph& paragraph)
{
    const std::shared_ptr<FTDocument> document = paragraph.getDoc();
    if (!document)
        throw NilObjectException("the paragraph has no document");
    return *document;
}

FormattedText& requireView(const FTParagraph& paragraph)
{
    FormattedText* view = paragraph.getParentControl();
    if (!view)
        throw NilObjectException("the paragraph has no text view");
    return *view;
}

} // namespace

// --- construction -------------------------------------------------------------

FTParagraph::FTParagraph(FormattedText* control, int32_t index) : FTBase(control)
{
    initialiseAttributes();
    setAbsoluteIndex(index);
    id = FTUtilities::getNewID();
}

// Works only for a view that leads to a document: without one setParagraphStyle stops early, but
// the closing makeDirty throws. The run has no back reference yet, because weak_from_this is empty
// during construction; create supplies it.
FTParagraph::FTParagraph(Passkey, FormattedText* control, int32_t index, int32_t styleId) : FTBase(control)
{
    initialiseAttributes();
    setAbsoluteIndex(index);
    id = FTUtilities::getNewID();
    // The run must be in the list before setParagraphStyle, which hands the style's character
    // attributes to the items it finds there.
    items.push_back(std::make_shared<FTStyleRun>(control, true));
    setParagraphStyle(styleId, true);
    makeDirty();
}

FTParagraph::FTParagraph(Passkey, FormattedText* control, int32_t index, const FTParagraph& source)
    : FTBase(control)
{
    initialiseAttributes();
    setAbsoluteIndex(index);
    id = FTUtilities::getNewID();
    items.push_back(std::make_shared<FTStyleRun>(control, true));
    // This call is for the run, which takes the character attributes of the source's style. The
    // paragraph values it sets are then replaced by the source's own record in copyParagraphStyle.
    setParagraphStyle(source.getParagraphStyle(), true);
    copyParagraphStyle(source, true);
    makeDirty();
}

std::shared_ptr<FTParagraph> FTParagraph::create(FormattedText* control, int32_t index, const FTParagraph& source)
{
    // The shared owner exists only once make_shared returns, so the items are adopted here and not
    // in the constructor.
    auto paragraph = std::make_shared<FTParagraph>(Passkey(), control, index, source);
    for (const auto& item : paragraph->items)
        paragraph->adopt(item);
    return paragraph;
}

std::shared_ptr<FTParagraph> FTParagraph::create(FormattedText* control, int32_t index, int32_t styleId)
{
    auto paragraph = std::make_shared<FTParagraph>(Passkey(), control, index, styleId);
    for (const auto& item : paragraph->items)
        paragraph->adopt(item);
    return paragraph;
}

FTParagraph::~FTParagraph()
{
    // The cached text and the line keeper's entry live outside the paragraph, so both have to be
    // dropped before the object goes.
    forgetText();
    FTLineKeeper::forget(*this);
}

// Static, since the member initialiser of pa calls it while the paragraph is still being built.
FTUtilities::ParagraphAttributes FTParagraph::viewDefaultAttributes()
{
    Attributes defaults;
    defaults.alignment = 1;
    defaults.lineSpacing = 1.0;
    defaults.backgroundColor = Color(0xFFFFFF);
    return defaults;
}

void FTParagraph::initialiseAttributes()
{
    pa.assign(viewDefaultAttributes());
}

std::shared_ptr<FTBase> FTParagraph::clone() { return cloneParagraph(); }

std::shared_ptr<FTParagraph> FTParagraph::cloneParagraph()
{
    // Index -1 says that the copy has no place in a document yet; whoever inserts it must set the
    // real one.
    std::shared_ptr<FTParagraph> c = create(&requireView(*this), -1, *this);
    // create has put in an empty style run. It is removed here, or the copy would start with an
    // item that the original does not have.
    c->clearItems(-1);
    copy(*c);
    for (const auto& item : items) {
        auto copyOfItem = std::dynamic_pointer_cast<FTObject>(item->clone());
        if (!copyOfItem)
            throw NilObjectException("an item of the paragraph cannot be copied");
        // Each copy is given its back reference to the new paragraph, never to the one being
        // cloned.
        c->adopt(copyOfItem);
        c->items.push_back(copyOfItem);
    }
    return c;
}

// --- identity and items ---------------------------------------------------------

std::shared_ptr<FTObject> FTParagraph::getItem(int32_t index) const
{
    if (index < 0 || index >= getItemCount())
        return nullptr;
    return items[static_cast<size_t>(index)];
}

// Sums the items on the first call after reset has put length back to -1. An empty paragraph
// caches 0, which counts as a valid value and is not summed again.
int32_t FTParagraph::getLength() const
{
    if (length == -1) {
        int32_t sum = 0;
        for (const auto& item : items)
            sum += item->getLength();
        length = sum;
    }
    return length;
}

bool FTParagraph::HasContent() const
{
    if (items.empty())
        return false;
    // Two or more items count as content without a look at what they hold; only a single item is
    // examined.
    if (items.size() >= 2)
        return true;
    const FTObject* only = items.front().get();
    if (const FTStyleRun* run = FTItemKind::asRun(only))
        return !run->getText(false).empty();
    // A tab, a picture or a custom object shows; a marker does not.
    return FTItemKind::isTab(only) || FTItemKind::isPicture(only);
}

bool FTParagraph::hasTabs() const
{
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return FTItemKind::isTab(item.get()); });
}

bool FTParagraph::containsPicture(const FTObject& picture) const
{
    // Compares ids and not addresses, so a different object carrying the same id is found too.
    const int32_t wanted = picture.getId();
    return std::any_of(items.begin(), items.end(), [wanted](const auto& item) { return item->getId() == wanted; });
}

// Drops the cached text but not the cached length, which stays until reset runs. A last at or
// beyond the final index removes nothing, and anything below -1 acts as -1.
void FTParagraph::clearItems(int32_t last)
{
    forgetText();
    if (last < getItemCount() - 1)
        items.resize(static_cast<size_t>(std::max(last + 1, 0)));
}

void FTParagraph::clearLines(int32_t last)
{
    last = std::max(last, -1);
    // Lines that were let go must be made again before some of them can be kept. For -1 all of
    // them go anyway, so the work of remaking them is saved.
    if (last >= 0)
        ensureLines();
    // getLineCount also answers for lines let go: a composedItemCount of -4 stands for -1 - (-4) =
    // 3 lines.
    if (last < getLineCount() - 1)
        lines().resize(static_cast<size_t>(last + 1));
}

void FTParagraph::adopt(const std::shared_ptr<FTObject>& item)
{
    // The constructors run before a shared owner exists; the factories
    // give the first item its back reference afterwards.
    if (auto self = std::dynamic_pointer_cast<FTParagraph>(weak_from_this().lock()))
        item->setParagraph(self);
}

// Unlike cloneParagraph, which clones every item, this hands a picture back as the same shared
// object, so a change to it shows in both places.
std::shared_ptr<FTObject> FTParagraph::cloneItem(const std::shared_ptr<FTObject>& item)
{
    if (FTItemKind::isPicture(item.get()))
        return item;
    auto copyOfItem = std::dynamic_pointer_cast<FTObject>(item->clone());
    if (!copyOfItem)
        throw NilObjectException("an item of the paragraph cannot be copied");
    return copyOfItem;
}

void FTParagraph::insertItemAt(int32_t index, const std::shared_ptr<FTObject>& item)
{
    adopt(item);
    if (index < 0)
        index = 0;
    // An index past the end has to take this branch, as begin() + index would lie outside the
    // list.
    if (index >= getItemCount())
        items.push_back(item);
    else
        items.insert(items.begin() + index, item);
}

// Throws on a bad index, where getItem answers null. It neither renumbers the items nor drops a
// cache; that is left to the caller.
void FTParagraph::removeItemAt(int32_t index)
{
    if (index < 0 || index >= getItemCount())
        throw OutOfBoundsException("no item at index " + std::to_string(index));
    items.erase(items.begin() + index);
}

// --- attributes -------------------------------------------------------------------

// Computed on every call: a product is cheaper to keep than a cached copy in
// every paragraph.
double FTParagraph::getAfterParagraphSpaceLength() const
{
    return FTUtilities::getScaledLength(pa->afterSpace, 1, 72);
}

double FTParagraph::getBeforeParagraphSpaceLength() const
{
    return FTUtilities::getScaledLength(pa->beforeSpace, 1, 72);
}

// Attributes are stored in inches and a point is 1/72 inch: an indent of 0.5 at scale 2 gives 2 *
// (0.5 * 72) = 72.
double FTParagraph::getFirstIndentWidth(double scale) const { return scale * (pa->firstIndent * 72); }

double FTParagraph::getLeftMarginWidth() const { return pa->leftMargin * 72; }

double FTParagraph::getRightMarginWidth() const { return pa->rightMargin * 72; }

void FTParagraph::setAlignment(int32_t alignment)
{
    pa.update([alignment](Attributes& a) { a.alignment = (alignment >= 1 && alignment <= 3) ? alignment : 1; });
    makeDirty();
}

void FTParagraph::setLineSpacing(double spacing)
{
    pa.update([&](Attributes& a) { a.lineSpacing = FTGeometryLimits::boundLineSpacing(spacing); });
    makeDirty();
}

void FTParagraph::setBeforeSpace(double inches)
{
    pa.update([&](Attributes& a) { a.beforeSpace = FTGeometryLimits::boundSpace(inches); });
    makeDirty();
}

void FTParagraph::setAfterSpace(double inches)
{
    pa.update([&](Attributes& a) { a.afterSpace = FTGeometryLimits::boundSpace(inches); });
    makeDirty();
}

void FTParagraph::setFirstIndent(double inches)
{
    pa.update([&](Attributes& a) { a.firstIndent = FTGeometryLimits::boundIndent(inches); });
    makeDirty();
}

void FTParagraph::setLeftMargin(double inches)
{
    pa.update([&](Attributes& a) { a.leftMargin = FTGeometryLimits::boundMargin(inches); });
    // The margin is already stored when the view is asked for, so a paragraph without a view keeps
    // the new value and then throws.
    if (!requireView(*this).isSingleViewMode())
        makeDirty();
}

void FTParagraph::setRightMargin(double inches)
{
    pa.update([&](Attributes& a) { a.rightMargin = FTGeometryLimits::boundMargin(inches); });
    if (!requireView(*this).isSingleViewMode())
        makeDirty();
}

void FTParagraph::setBackgroundColor()
{
    pa.update([](Attributes& a) { a.backgroundColor = Color(0xFFFFFF); });
}

void FTParagraph::setBackgroundColor(Color c)
{
    pa.update([c](Attributes& a) { a.backgroundColor = c; });
}

std::shared_ptr<FTParagraphStyle> FTParagraph::findParagraphStyle() const
{
    const std::shared_ptr<FTDocument> document = getDoc();
    return document ? document->getParagraphStyle(pa->paragraphStyle) : nullptr;
}

// The run belongs to no paragraph yet; insertItemAt adopts it when it is put in.
std::shared_ptr<FTStyleRun> FTParagraph::newStyledRun() const
{
    auto run = std::make_shared<FTStyleRun>(&requireView(*this), true);
    run->updateWithStyle(findParagraphStyle().get());
    return run;
}

void FTParagraph::setParagraphStyle(int32_t styleId, bool withItems)
{
    // The id goes in first because findParagraphStyle looks the style up by the id in the record.
    // Without a document only the id changes and nothing is marked dirty.
    pa.update([&](Attributes& a) { a.paragraphStyle = styleId; });
    const std::shared_ptr<FTParagraphStyle> style = findParagraphStyle();
    if (!style)
        return;
    if (withItems)
        for (const auto& item : items)
            item->updateWithStyle(style.get());
    // An undefined value is written as 0 and not skipped, so that nothing of the previous style
    // lingers.
    setFirstIndent(style->isFirstIndentDefined() ? style->getFirstIndent() : 0.0);
    setLeftMargin(style->isLeftMarginDefined() ? style->getLeftMargin() : 0.0);
    setRightMargin(style->isRightMarginDefined() ? style->getRightMargin() : 0.0);
    // Stored as the style gives it, not through setAlignment.
    const int32_t alignment = style->isAlignmentDefined() ? style->getAlignment() : 1;
    pa.update([alignment](Attributes& a) { a.alignment = alignment; });
    setBeforeSpace(style->getBeforeSpace());
    setAfterSpace(style->getAfterSpace());
    setLineSpacing(style->getLineSpacing());
    makeDirty();
}

// The style step comes first because the source's record then overwrites everything it set, direct
// formatting included. With style false nothing here marks the paragraph dirty.
void FTParagraph::copyParagraphStyle(const FTParagraph& source, bool style)
{
    if (style)
        setParagraphStyle(source.getParagraphStyle(), false);
    pa = source.pa;
    const TabStopList& from = source.ownTabStops();
    // Leaves before tabStopList would create a list for a paragraph that needs none.
    if (from.empty() && ownTabStops().empty())
        return;
    TabStopList& to = tabStopList();
    to.clear();
    to.reserve(from.size());
    // Each stop is cloned, so that the two paragraphs never share a stop object.
    for (const auto& stop : from)
        to.push_back(stop->cloneStop());
    // When the source has no stops the list is empty by now, and settle lets it go.
    extras.settle();
}

// Gives up the margin away from the aligned edge first, and both only if that is not enough. With
// a width of 6.5, left aligned, margins 2 and 5 become 2 and 0; margins 7 and 1 first become 7 and
// 0, which still leaves no room, and end as 0 and 0.
void FTParagraph::verifyAttibutes()
{
    const FTDocument& document = requireDocument(*this);
    if (pa->leftMargin + pa->rightMargin < document.getMarginWidth())
        return;
    Attributes repaired = *pa;
    switch (repaired.alignment) {
    case 1:
        repaired.rightMargin = 0;
        break;
    case 2:
        repaired.leftMargin = 0;
        repaired.rightMargin = 0;
        break;
    case 3:
        repaired.leftMargin = 0;
        break;
    // A style's alignment is stored unchecked, so other values can arrive here; the test below
    // still repairs their margins.
    default:
        break;
    }
    if (repaired.leftMargin + repaired.rightMargin >= document.getMarginWidth()) {
        repaired.leftMargin = 0;
        repaired.rightMargin = 0;
    }
    pa.assign(repaired);
    // Drops the caches only: the document is not told and the dirty flag stays as it was.
    reset();
}

// --- dirty state and caches -----------------------------------------------------

void FTParagraph::makeDirty()
{
    // Comes first because it throws without a document, which leaves caches and flags untouched.
    // The document is told the index, so absoluteIndex must be current.
    requireDocument(*this).setDirtyParagraph(absoluteIndex);
    reset();
    dirty = true;
    // Tells updatePositions that the items' spans need numbering again, even when it is not
    // forced.
    positionsChanged = true;
}

void FTParagraph::reset()
{
    for (const auto& item : items)
        item->reset();
    wordCountCache = -1;
    length = -1;
    forgetText();
    // The analysis stays, told stale by its look at the items: the next one
    // takes from it what lies away from the change.
}

void FTParagraph::makeSpellingDirty()
{
    // Assigns and does not merely set: a paragraph that has become empty stops waiting for a
    // check. With checking while typing off, the flag keeps its value.
    if (requireView(*this).SpellCheckWhileTyping)
        spellingDirty = getLength() > 0;
}

// --- tab stops ------------------------------------------------------------------

const FTParagraph::TabStopList& FTParagraph::ownTabStops() const { return extras.tabStops(); }

FTParagraph::TabStopList& FTParagraph::tabStopList() { return extras.tabStopsToChange(); }

namespace {

void removeDefaultStops(std::vector<std::shared_ptr<FTTabStop>>& stops)
{
    stops.erase(std::remove_if(stops.begin(), stops.end(), [](const auto& stop) { return stop->isDefault; }),
                stops.end());
}

} // namespace

// Keeps the list sorted by position, which getTabStops relies on. It does not mark the paragraph
// dirty, as setTabStops and clearTabStops do.
void FTParagraph::addTabStop(int32_t type, double position)
{
    auto stop = std::make_shared<FTTabStop>(&requireView(*this), type, position, false);
    TabStopList& tabStops = tabStopList();
    removeDefaultStops(tabStops);
    if (tabStops.empty()) {
        tabStops.push_back(stop);
        return;
    }
    if (position < tabStops.front()->getTabStop()) {
        tabStops.insert(tabStops.begin(), stop);
        return;
    }
    // Looks for the pair of neighbours around the position: with stops at 1 and 3, a new one at 2
    // matches i = 0 and goes in at index 1. With a single stop the loop does not run and the new
    // one is appended.
    for (size_t i = 0; i + 1 < tabStops.size(); ++i) {
        if (tabStops[i]->getTabStop() <= position && position <= tabStops[i + 1]->getTabStop()) {
            tabStops.insert(tabStops.begin() + static_cast<std::ptrdiff_t>(i + 1), stop);
            return;
        }
    }
    tabStops.push_back(stop);
}

void FTParagraph::setTabStops(std::vector<std::pair<int32_t, double>> stops)
{
    // Sorting before the cut means that the stops furthest to the right are the ones dropped.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (stops.size() > maximumTabStops)
        stops.resize(maximumTabStops);
    // Fetched before the list is cleared, so a paragraph without a view throws with its old stops
    // intact.
    FormattedText* view = &requireView(*this);
    if (!stops.empty() || !ownTabStops().empty()) {
        TabStopList& list = tabStopList();
        list.clear();
        list.reserve(stops.size());
        for (const auto& [type, position] : stops)
            list.push_back(std::make_shared<FTTabStop>(view, type, position, false));
        extras.settle();
    }
    makeDirty();
}

void FTParagraph::clearTabStops()
{
    // Without own stops nothing changes, so the paragraph is not marked dirty and need not be
    // composed again.
    if (ownTabStops().empty())
        return;
    tabStopList().clear();
    extras.settle();
    makeDirty();
}

std::vector<std::shared_ptr<FTTabStop>> FTParagraph::getTabStops() const
{
    // Made for the caller: the paragraph keeps only its own stops, and the
    // document's default stops stay the document's.
    std::vector<std::shared_ptr<FTTabStop>> stops;
    double limit = 0.0;
    for (const auto& stop : ownTabStops()) {
        if (stop->isDefault)
            continue;
        stops.push_back(stop);
        limit = stop->getTabStop();
    }
    // Only default stops strictly beyond the last own stop follow: an own stop at 1.2 with
    // defaults at 0.5, 1, 1.5 and 2 gives 1.2, 1.5, 2. Without own stops the limit is 0, so every
    // default above 0 is in force.
    for (const auto& stop : requireDocument(*this).getDefaultTabStops())
        if (stop->getTabStop() > limit)
            stops.push_back(stop);
    return stops;
}

// --- views ------------------------------------------------------------------------

void FTParagraph::setParent(FormattedText* control)
{
    FTBase::setParent(control);
    for (const auto& item : items)
        item->setParent(control);
}
