// Paragraph: editing of the item list: cutting runs, preparing a range for a
// change, inserting text, tabs, pictures and items at a caret offset,
// deleting characters and ranges, and copying a range.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

using namespace FTItemKind;

namespace {

// Whether the caret offset lies in front of the item's first character (only
// at offset 0, where the item lookup answers the first item).
bool caretInFrontOf(const FTObject& item, int32_t offset)
{
    return item.getLength() > 0 && offset < item.getStartPosition();
}

} // namespace

// --- cutting runs -------------------------------------------------------------------

void FTParagraph::splitItem(int32_t index, int32_t place)
{
    if (index < 0 || index >= getItemCount())
        return;
    // Only style runs are cut: a copy of a tab or a picture would put the same
    // content into the paragraph twice.
    if (FTStyleRun* run = asRun(items[static_cast<size_t>(index)].get())) {
        std::shared_ptr<FTStyleRun> rest = run->cloneRun();
        rest->deleteLeft(std::max(place, 1));
        if (rest->getLength() > 0) {
            run->deleteRight(std::max(place - 1, 0));
            insertItemAt(index + 1, rest);
        }
    }
    updatePositions(false);
}

int32_t FTParagraph::findAndSplitSegment(int32_t position)
{
    int32_t item = 0;
    int32_t place = 0;
    findRunItem(position, item, place);
    if (item < 0)
        return getItemCount();
    if (!isRun(items[static_cast<size_t>(item)].get()))
        return item;
    const int32_t before = getItemCount();
    splitItem(item, place);
    return item + (getItemCount() - before);
}

bool FTParagraph::setupChange(int32_t start, int32_t end, int32_t& first, int32_t& last)
{
    updatePositions(false);
    // A paragraph still being assembled may hold no item at all: nothing to change.
    if (items.empty())
        return false;
    if (getLength() <= 0) {
        first = 0;
        last = 0;
        makeDirty();
        return true;
    }
    start = std::max(start, 0);
    end = std::min(end, getLength());
    if ((start == 0 && end == 0) || start > end)
        return false;
    int32_t s = 0, ps = 0, e = 0, pe = 0;
    findRunItem(start, s, ps);
    findRunItem(end, e, pe);
    if (s < 0 || e < 0)
        return false;

    if (s == e) {
        const FTObject* item = items[static_cast<size_t>(s)].get();
        const int32_t from = ps == 0 ? 1 : ps;
        if (isRun(item) && item->getLength() > 0 && !(from == 1 && pe == item->getLength())) {
            splitItem(s, pe + 1);
            const int32_t before = getItemCount();
            splitItem(s, ps);
            first = last = s + (getItemCount() - before);
        } else {
            first = last = s;
        }
    } else {
        const FTObject* endItem = items[static_cast<size_t>(e)].get();
        if (isRun(endItem) && pe < endItem->getLength())
            splitItem(e, pe + 1);
        last = e;
        first = s;
        if (isRun(items[static_cast<size_t>(s)].get()) && !(s == 0 && ps == 1)) {
            // A cut that leaves the run whole (a start on an empty first run)
            // moves nothing, and the indexes stay.
            const int32_t before = getItemCount();
            splitItem(s, ps);
            const int32_t shift = getItemCount() - before;
            first = s + shift;
            last = e + shift;
        }
    }
    makeDirty();
    return true;
}

// --- insertion ----------------------------------------------------------------------

void FTParagraph::insertString(int32_t offset, const Text& text)
{
    FormattedText& view = requireParentControl();
    // The item at the offset is found by the items' positions, which an
    // insertion of items (a paste) leaves to be renumbered.
    updatePositions(false);
    length = -1;
    int32_t a = findItem(offset, true);
    if (a < 0) {
        insertItemAt(0, std::make_shared<FTStyleRun>(&view, text, true, -1));
        makeDirty();
        return;
    }
    const bool pastEnd = a >= getItemCount();
    int32_t r = getItemCount() - 1;
    if (!pastEnd) {
        FTObject* item = items[static_cast<size_t>(a)].get();
        if (caretInFrontOf(*item, offset)) {
            // Typing in front of a leading tab, picture or link: a run of its
            // own at the caret (a link's attributes without the link).
            if (FTStyleRun* run = asRun(item); run && run->isHyperlink()) {
                std::shared_ptr<FTStyleRun> piece = run->cloneRun();
                piece->setHyperLink({});
                piece->setText(text, -1);
                insertItemAt(a, piece);
                makeDirty();
                return;
            }
            if (item->isMonolithic()) {
                insertItemAt(a, std::make_shared<FTStyleRun>(&view, text, true, -1));
                makeDirty();
                return;
            }
        }
        if (item->isMonolithic()) {
            ++a;
            if (a >= getItemCount())
                insertItemAt(getItemCount(), std::make_shared<FTStyleRun>(&view, Text(), true, -1));
        }
        r = a;
    }

    FTObject* receiving = items[static_cast<size_t>(r)].get();
    FTObject* next = (!pastEnd && r + 1 < getItemCount()) ? items[static_cast<size_t>(r + 1)].get() : nullptr;
    FTStyleRun* run = asRun(receiving);
    if (!run) {
        // A tab, picture or marker takes no text: a new run in front of it, or
        // at the end behind the last item.
        insertItemAt(pastEnd ? getItemCount() : r, std::make_shared<FTStyleRun>(&view, text, true, -1));
        makeDirty();
        return;
    }
    if (run->isHyperlink()) {
        if (caretInFrontOf(*run, offset)) {
            // The caret stands in front of the link (behind a tab or picture):
            // the text goes there, in the link's attributes without the link.
            std::shared_ptr<FTStyleRun> piece = run->cloneRun();
            piece->setHyperLink({});
            piece->setText(text, -1);
            insertItemAt(r, piece);
            makeDirty();
            return;
        }
        const bool inside = run->getStartPosition() <= offset && offset < run->getEndPosition();
        if (!inside) {
            std::shared_ptr<FTStyleRun> pattern;
            if (FTStyleRun* nextRun = next ? asRun(next) : nullptr) {
                pattern = nextRun->cloneRun();
            } else {
                pattern = run->cloneRun();
                pattern->setHyperLink({});
            }
            if (!pattern->isHyperlink()) {
                pattern->setText(text, -1);
                insertItemAt(r + 1, pattern);
                makeDirty();
                return;
            }
        }
    }
    run->insertText(offset, text);
    makeDirty();
}

void FTParagraph::insertTabCharacter(int32_t offset)
{
    FormattedText& view = requireParentControl();
    length = -1;
    const int32_t u = findItem(offset, false);
    int32_t a = getItemCount();
    if (u >= 0 && u < getItemCount()) {
        a = u;
        const FTObject* item = items[static_cast<size_t>(u)].get();
        if (item->isMonolithic() && !caretInFrontOf(*item, offset))
            ++a;
        if (a < getItemCount()) {
            const FTObject* neighbour = items[static_cast<size_t>(a)].get();
            if (isPicture(neighbour)) {
                insertItemAt(a, newStyledRun());
            } else if (isRun(neighbour)) {
                splitItem(a, offset - neighbour->getStartPosition() + 2);
                ++a;
            }
        }
    }
    // A caret behind the last character appends the tab.
    insertItemAt(a, std::make_shared<FTTab>(&view, true));
    a = std::min(a, getItemCount() - 1);

    // Typing after the tab goes on in the style of the text before it.
    std::shared_ptr<FTStyleRun> after = newStyledRun();
    for (int32_t i = a; i >= 0; --i) {
        if (const FTStyleRun* before = asRun(items[static_cast<size_t>(i)].get())) {
            before->copyStyleData(*after);
            break;
        }
    }
    insertItemAt(a + 1, after);
    makeDirty();
    makeSpellingDirty();
}

void FTParagraph::insertPicture(int32_t offset, const std::shared_ptr<FTObject>& picture)
{
    FormattedText& view = requireParentControl();
    if (!view.AllowPictures || !picture)
        return;
    length = -1;
    const int32_t count = getItemCount();
    int32_t g = count;
    const FTObject* neighbour = nullptr;
    if (count > 0) {
        if (offset < 1) {
            g = 0;
            neighbour = items.front().get();
        } else if (offset > getLength()) {
            neighbour = items.back().get();
        } else {
            g = findItem(offset, false);
            if (g >= count) {
                g = count;
                neighbour = items.back().get();
            } else {
                if (items[static_cast<size_t>(g)]->isMonolithic())
                    ++g;
                if (g < count)
                    neighbour = items[static_cast<size_t>(g)].get();
            }
        }
    }
    if (neighbour) {
        if (isPicture(neighbour)) {
            // Two pictures never touch: an empty run stands between them.
            if (g >= count) {
                insertItemAt(count, newStyledRun());
                g = getItemCount();
            } else {
                insertItemAt(g, newStyledRun());
            }
        } else if (!isTab(neighbour)) {
            if (g < count)
                splitItem(g, offset - neighbour->getStartPosition() + 2);
            ++g;
        }
    }
    // Nor does a picture that goes in right behind another picture, or in
    // front of one after a run that the cut left whole.
    if (g > 0 && g <= getItemCount() && isPicture(items[static_cast<size_t>(g - 1)].get()))
        insertItemAt(g++, newStyledRun());
    if (g < getItemCount() && isPicture(items[static_cast<size_t>(g)].get()))
        insertItemAt(g, newStyledRun());
    insertItemAt(g, picture);
    updatePositions(false);
    makeDirty();
}

void FTParagraph::insertPicture(int32_t offset, const Picture& image)
{
    FormattedText& view = requireParentControl();
    if (!view.AllowPictures)
        return;
    insertPicture(offset, std::make_shared<FTPicture>(&view, image, true, false));
}

void FTParagraph::insertObject(int32_t index, const std::shared_ptr<FTObject>& item, bool refresh)
{
    if (!item)
        throw NilObjectException("no item to insert");
    if (isPicture(item.get()) && !requireParentControl().AllowPictures)
        return;
    insertItemAt(std::clamp(index, 0, getItemCount()), item);
    if (refresh)
        updatePositions(false);
    makeDirty();
    makeSpellingDirty();
}

void FTParagraph::insertObjects(int32_t offset, const std::vector<std::shared_ptr<FTObject>>& newItems)
{
    FormattedText& view = requireParentControl();
    length = -1;
    const int32_t l = findItem(offset, true);
    int32_t c = 0;
    if (l >= 0) {
        const int32_t count = getItemCount();
        bool past = l >= count;
        if (!past) {
            c = l;
            const FTObject* item = items[static_cast<size_t>(l)].get();
            if (item->isMonolithic() && !caretInFrontOf(*item, offset))
                ++c;
            past = c >= count;
        }
        if (past)
            c = count;
        const FTObject* neighbour = past ? items.back().get() : items[static_cast<size_t>(c)].get();
        if (isPicture(neighbour) || isTab(neighbour)) {
            insertItemAt(c, newStyledRun());
        } else if (!past) {
            splitItem(c, offset - neighbour->getStartPosition() + 2);
            ++c;
        }
    }
    // All items go in as one range: a paragraph of many runs (an RTF import)
    // costs one move of the items behind the insertion point, not one per item.
    std::vector<std::shared_ptr<FTObject>> taken;
    taken.reserve(newItems.size());
    for (const auto& item : newItems) {
        if (!item || (isPicture(item.get()) && !view.AllowPictures))
            continue;
        adopt(item);
        taken.push_back(item);
    }
    c = std::clamp(c, 0, getItemCount());
    items.insert(items.begin() + c, taken.begin(), taken.end());
    if (items.empty())
        insertItemAt(0, std::make_shared<FTStyleRun>(&view, true));
    makeDirty();
}

// --- deletion -----------------------------------------------------------------------

void FTParagraph::deleteCharacter(int32_t position)
{
    position = std::min(position, getLength());
    length = -1;
    // Offset 0 has no character on its left: the document joins paragraphs.
    if (position < 1 || items.empty())
        return;
    const int32_t i = std::min(findItem(position, false), getItemCount() - 1);
    FTObject* item = items[static_cast<size_t>(i)].get();
    if (isRun(item))
        item->deleteText(position);
    else
        removeItemAt(i);
    makeDirty();
    makeSpellingDirty();
}

void FTParagraph::deleteSegment(int32_t start, int32_t end)
{
    updatePositions(false);
    start = std::max(start, 0);
    end = std::min(end, getLength());
    if (end < start || end < 1)
        return;
    int32_t s = 0, ps = 0, e = 0, pe = 0;
    findRunItem(start, s, ps);
    findRunItem(end, e, pe);
    if (s < 0 || e < 0)
        return;

    if (s == e) {
        FTObject* item = items[static_cast<size_t>(s)].get();
        if (isPicture(item) || isTab(item))
            removeItemAt(s);
        else
            item->deleteMid(std::max(ps, 1), pe);
    } else {
        // A tab or picture at either end is replaced by an empty run in the
        // format of the text before the cut (as typing there goes on), else
        // of the run at the cut's end: should it be all the paragraph keeps,
        // the paragraph keeps that format, not a default one.
        const auto emptyRunLike = [this](const FTStyleRun* source) {
            std::shared_ptr<FTStyleRun> run = newStyledRun();
            if (source)
                source->copyStyleData(*run);
            return run;
        };
        FTObject* startItem = items[static_cast<size_t>(s)].get();
        if (isRun(startItem)) {
            startItem->deleteRight(std::max(ps - 1, 0));
        } else if (startItem->getLength() > 0) {
            const FTStyleRun* source = asRun(items[static_cast<size_t>(e)].get());
            for (int32_t i = s - 1; i >= 0; --i)
                if (const FTStyleRun* before = asRun(items[static_cast<size_t>(i)].get())) {
                    source = before;
                    break;
                }
            // Replaced, not removed, so that the indexes s and e stay valid.
            items[static_cast<size_t>(s)] = emptyRunLike(source);
            adopt(items[static_cast<size_t>(s)]);
        }
        FTObject* endItem = items[static_cast<size_t>(e)].get();
        if (isRun(endItem)) {
            endItem->deleteLeft(pe + 1);
        } else {
            items[static_cast<size_t>(e)] = emptyRunLike(asRun(items[static_cast<size_t>(s)].get()));
            adopt(items[static_cast<size_t>(e)]);
        }
        for (int32_t i = e - 1; i > s; --i)
            removeItemAt(i);
    }
    reset();
    // The items after the cut stand earlier now: a second cut (a copy of
    // part of a paragraph cuts both ends) finds them where they are.
    positionsChanged = true;
    if (getLength() > 0)
        makeSpellingDirty();
    else
        spellingDirty = false;
}

// --- copies of a range --------------------------------------------------------------

std::shared_ptr<FTParagraph> FTParagraph::clone(int32_t first, int32_t last)
{
    std::shared_ptr<FTParagraph> c = cloneParagraph();
    const int32_t n = getLength();
    if (last < n)
        c->deleteSegment(last + 1, n);
    if (first > 1)
        c->deleteSegment(0, first - 1);
    return c;
}
