// Paragraph: the normal form of the item list, the renumbering of the items'
// spans, the two cleaning operations and the comparison of two paragraphs.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/ErrorReport.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTStyleRun.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

using namespace FTItemKind;

namespace {

bool isEmptyUnsavedRun(const FTObject* item)
{
    const FTStyleRun* run = asRun(item);
    return run && run->getLength() == 0 && !run->isSaved();
}

} // namespace

bool FTParagraph::optimizeParagraph()
{
    bool succeeded = true;
    try {
        normaliseItems();
    } catch (...) {
        reportFailure(std::current_exception(), "the normalisation of a paragraph");
        succeeded = false;
    }
    // The spans and the length are made current whatever happened above, so
    // that no caller works on positions from before the change.
    try {
        updatePositions(true);
        length = -1;
        getLength();
    } catch (...) {
        reportFailure(std::current_exception(), "the renumbering of a paragraph's items");
        succeeded = false;
    }
    assert(succeeded && "the paragraph could not be brought into its normal form");
    return succeeded;
}

void FTParagraph::normaliseItems()
{
    // 1. The run to use should the paragraph hold no item at all.
    const std::shared_ptr<FTStyleRun> spare = newStyledRun();

    // Steps 2 and 3 each take one pass over the items: a paragraph of tens
    // of thousands of runs (what revision marks leave of a Word file) is
    // normalised on every save.

    // 2. Needless empty runs. Walked from the end: an empty run is judged
    // by the item before it as it stands and by the nearest item after it
    // that stays, as dropping the runs one by one from the end would judge it.
    const int32_t lastAtStart = getItemCount() - 1;
    {
        FTSmallList<std::shared_ptr<FTObject>> kept;
        kept.reserve(items.size());
        for (int32_t i = lastAtStart; i >= 0; --i) {
            FTObject* item = items[static_cast<size_t>(i)].get();
            if (isEmptyUnsavedRun(item)) {
                const auto* run = asRun(item);
                FTObject* prev = i > 0 ? items[static_cast<size_t>(i - 1)].get() : nullptr;
                FTObject* next = kept.empty() ? nullptr : kept.back().get();
                const FTStyleRun* prevRun = prev ? asRun(prev) : nullptr;
                const FTStyleRun* nextRun = next ? asRun(next) : nullptr;
                const bool drop = (prevRun && nextRun) || (prevRun && prevRun->isSameStyle(*run))
                                  || (nextRun && nextRun->isSameStyle(*run)) || (prev && isPicture(prev) && nextRun)
                                  || (prevRun && next && isPicture(next)) || (i == 0 && nextRun)
                                  || (i == lastAtStart && prevRun);
                if (drop)
                    continue;
            }
            kept.push_back(std::move(items[static_cast<size_t>(i)]));
        }
        std::reverse(kept.begin(), kept.end());
        items = std::move(kept);
    }

    // 3. Neighbouring runs of the same style become one: the first run of
    // each group takes the characters of the others, in order. The groups
    // are found from the end, as merging each run into the one before it
    // from the end finds them: a run that took in the runs after it is
    // compared as it then stands (an empty run that took in only empty runs
    // has lost its misspelling mark).
    if (items.size() >= 2) {
        std::vector<bool> joinsPrevious(items.size(), false);
        size_t groupCharacters = 0;  // the characters of the run at i and the runs it takes in
        for (size_t i = items.size() - 1; i >= 1; --i) {
            FTStyleRun* run = asRun(items[i].get());
            FTStyleRun* before = asRun(items[i - 1].get());
            groupCharacters = (i + 1 < items.size() && joinsPrevious[i + 1] ? groupCharacters : 0)
                              + (run ? run->runText().size() : 0);
            if (run && before && run->isSameStyle(*before)) {
                joinsPrevious[i] = true;
                if (before->getLength() + static_cast<int64_t>(groupCharacters) == 0)
                    before->changeMisspelledWord(false);
            }
        }
        // Should a run's text fail to be read, the groups merged so far stay
        // merged and the others stay as they were.
        const size_t count = items.size();
        size_t out = 0;
        size_t i = 0;
        try {
            while (i < count) {
                size_t end = i + 1;
                while (end < count && joinsPrevious[end])
                    ++end;
                if (end > i + 1)
                    asRun(items[i].get())->appendTextsOf(items, i + 1, end);
                items[out++] = std::move(items[i]);
                i = end;
            }
        } catch (...) {
            std::move(items.begin() + static_cast<std::ptrdiff_t>(i), items.end(),
                      items.begin() + static_cast<std::ptrdiff_t>(out));
            items.resize(out + (count - i));
            throw;
        }
        items.resize(out);
    }

    // 4. The ends.
    if (items.empty()) {
        spare->setText(Text(), 0);
        insertItemAt(0, spare);
    } else {
        if (isPicture(items.front().get()))
            insertItemAt(0, newStyledRun());
        if (isPicture(items.back().get()))
            insertItemAt(getItemCount(), newStyledRun());
    }

    // 5. and 6. An empty run at either end beside a run.
    if (getItemCount() >= 2 && isEmptyUnsavedRun(items.back().get()) && isRun(items[items.size() - 2].get()))
        removeItemAt(getItemCount() - 1);
    if (getItemCount() >= 2 && isEmptyUnsavedRun(items.front().get()) && isRun(items[1].get()))
        removeItemAt(0);

    // No room left over from the items merged or dropped.
    items.shrink_to_fit();
}

void FTParagraph::removeEmptyStyleRuns()
{
    erase_if(items, [](const auto& item) { return isEmptyUnsavedRun(item.get()); });
    optimizeParagraph();
}

void FTParagraph::removeMarkers()
{
    erase_if(items, [](const auto& item) { return isMarker(item.get()); });
    optimizeParagraph();
}

void FTParagraph::updatePositions(bool force)
{
    if (!force && !positionsChanged)
        return;
    int32_t b = 1;
    for (const auto& item : items) {
        item->setPosition(b);
        b = item->getEndPosition() + 1;
    }
    positionsChanged = false;
    length = b - 1;
}

int32_t FTParagraph::operator_compare(FTParagraph& other)
{
    optimizeParagraph();
    other.optimizeParagraph();
    if (getLength() != other.getLength())
        return -1;
    // Texts are equal without regard to letter case, as everywhere in the engine.
    if (!TextUtil::equalsIgnoreCase(getText(true), other.getText(true)))
        return -1;
    if (getItemCount() != other.getItemCount())
        return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (!isSameItem(*items[i], *other.items[i]))
            return -1;
    return 0;
}

namespace {

// The attributes that every kind of item saves.
bool sameCommonAttributes(const FTObject& a, const FTObject& b)
{
    if (a.useBackgroundColor() != b.useBackgroundColor())
        return false;
    if (a.useBackgroundColor() && a.getBackgroundColor() != b.getBackgroundColor())
        return false;
    if (a.marked != b.marked || (a.marked && a.markColor() != b.markColor()))
        return false;
    if (a.strikeThrough != b.strikeThrough || a.underline != b.underline || a.textColor != b.textColor)
        return false;
    if (a.hyperLink() != b.hyperLink() || a.inNewWindow() != b.inNewWindow())
        return false;
    if (!a.hyperLink().empty()) {
        Color an, ar, av, ad, bn, br, bv, bd;
        bool aun, aur, auv, aud, bun, bur, buv, bud;
        a.getHyperLinkColorAndUnderline(an, ar, av, ad, aun, aur, auv, aud);
        b.getHyperLinkColorAndUnderline(bn, br, bv, bd, bun, bur, buv, bud);
        if (a.useCustomHyperLinkColor() != b.useCustomHyperLinkColor() || an != bn || ar != br || av != bv
            || ad != bd || aun != bun || aur != bur || auv != buv || aud != bud)
            return false;
    }
    if (a.colorOpacity() != b.colorOpacity() || a.hasShadow() != b.hasShadow())
        return false;
    if (a.hasShadow()
        && (a.shadowColor() != b.shadowColor() || a.shadowBlur() != b.shadowBlur()
            || a.shadowOffset() != b.shadowOffset() || a.shadowOpacity() != b.shadowOpacity()
            || a.shadowAngle() != b.shadowAngle()))
        return false;
    return true;
}

bool samePicture(const FTPicture& a, const FTPicture& b)
{
    if (a.getCurrentWidth() != b.getCurrentWidth() || a.getCurrentHeight() != b.getCurrentHeight()
        || a.getScaledWidthFactor() != b.getScaledWidthFactor()
        || a.getScaledHeightFactor() != b.getScaledHeightFactor())
        return false;
    // A held picture is the same as another holding the same data.
    const FTPicture::Held* ha = a.getHeld();
    const FTPicture::Held* hb = b.getHeld();
    if (ha || hb)
        return ha && hb
               && (ha == hb
                   || (ha->form == hb->form && ha->width == hb->width && ha->height == hb->height
                       && ha->readable == hb->readable && ha->data == hb->data));
    const Picture* pa = a.getOriginalPicture();
    const Picture* pb = b.getOriginalPicture();
    if (!pa || !pb)
        return pa == pb;
    return pa->image() == pb->image();
}

} // namespace

bool FTParagraph::isSameItem(const FTObject& a, const FTObject& b)
{
    if (isRun(&a))
        return a.isSame(b);
    // Items of other kinds are the same only when they are of the same kind,
    // carry the same attributes and, for pictures, show the same picture at
    // the same size.
    if (typeid(a) != typeid(b))
        return false;
    if (!sameCommonAttributes(a, b))
        return false;
    if (const auto* picture = dynamic_cast<const FTPicture*>(&a))
        return samePicture(*picture, dynamic_cast<const FTPicture&>(b));
    if (const auto* marker = dynamic_cast<const FTMarker*>(&a))
        return marker->getType() == dynamic_cast<const FTMarker&>(b).getType();
    return true;
}
