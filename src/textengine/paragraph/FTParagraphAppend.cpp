// Paragraph: filling a paragraph from its end, joining the following
// paragraph to it, and cutting it in two at the caret.

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/Errors.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

using namespace FTItemKind;

namespace {

// Builds up a paragraph at its end and splits it at a position. Items pass through appendItem(),
// which refuses an item, merges it into the last run or stores it through addObjectFast(); its
// callers then mark the paragraph dirty, once for a whole batch. addText() turns plain text into
// styled runs split at tabs and feeds them in the same way. getLeftOvers() goes the other way: it
// takes the items behind a position out and returns them.
bool isLineEnd(char32_t c) { return c == U'\r' || c == U'\n'; }

} // namespace

void FTParagraph::addObject(const std::shared_ptr<FTObject>& item)
{
    if (appendItem(item)) {
        makeDirty();
        makeSpellingDirty();
    }
}

// Returns true only when the item itself was stored; false covers both an item left out and a run
// whose text went into the last run.
bool FTParagraph::appendItem(const std::shared_ptr<FTObject>& item)
{
    if (!item)
        throw NilObjectException("no item to append");
    // Items without length are taken only while the paragraph has fewer than two items; markers
    // are exempt, since they have no length by nature.
    if (getItemCount() >= 2 && item->getLength() <= 0 && !isMarker(item.get()))
        return false;
    if (isPicture(item.get()) && !requireParentControl().AllowPictures)
        return false;
    length = -1;
    FTStyleRun* run = asRun(item.get());
    if (run) {
        // Only a text that holds a line end is rewritten, so that an empty
        // run carrying the typing style keeps its saved state.
        const Text t = run->getText(false);
        if (std::any_of(t.begin(), t.end(), isLineEnd))
            run->lineEndingsToSpaces();
    }
    if (run && !items.empty()) {
        // A run in the last run's style is joined to it: "He" and "llo" become one run "Hello",
        // and the given run is not adopted. Its line ends are already spaces by now.
        if (FTStyleRun* lastRun = asRun(items.back().get()); lastRun && run->isSameStyle(*lastRun)) {
            lastRun->appendText(run->getText(false));
            lastRun->setPosition(lastRun->getStartPosition());
            return false;
        }
    }
    addObjectFast(item);
    return true;
}

// Stores the item without appendItem()'s checks and leaves the length and the dirty marks to the
// caller. Positions are 1-based: after a first item covering 1 to 3, the next starts at 4.
void FTParagraph::addObjectFast(const std::shared_ptr<FTObject>& item)
{
    if (!item)
        throw NilObjectException("no item to append");
    adopt(item);
    item->setPosition(items.empty() ? 1 : items.back()->getEndPosition() + 1);
    items.push_back(item);
}

// Appending many items marks the paragraph dirty once at the end (marking
// drops every item's caches), so that the cost grows with the items added.
void FTParagraph::appendItems(const std::vector<std::shared_ptr<FTObject>>& newItems)
{
    bool appended = false;
    // The call must stand first: the other way round, || would skip every item after the first one
    // stored.
    for (const auto& item : newItems)
        appended = appendItem(item) || appended;
    if (appended) {
        makeDirty();
        makeSpellingDirty();
    }
}

void FTParagraph::addObjects(const std::vector<std::shared_ptr<FTObject>>& newItems)
{
    length = -1;
    appendItems(newItems);
    makeDirty();
    updatePositions(false);
}

void FTParagraph::addParagraph(const FTParagraph& other)
{
    // The other paragraph's own items are appended, not copies of them. Working from a separate
    // list keeps the loop independent of changes to that paragraph's list.
    const std::vector<std::shared_ptr<FTObject>> taken = other.items.toVector();
    appendItems(taken);
    updatePositions(false);
    makeDirty();
}

// Line ends are dropped here, not turned into spaces as appendItem() does: "a\r\nb" becomes "ab",
// and a given length of 4 is replaced by -1.
void FTParagraph::addText(const Text& text, int32_t textLength)
{
    Text cleaned;
    cleaned.reserve(text.size());
    for (char32_t c : text)
        if (!isLineEnd(c))
            cleaned.push_back(c);
    // A length given for the text no longer holds once line ends are gone.
    const int32_t runLength = cleaned.size() == text.size() ? textLength : -1;
    auto run = std::make_shared<FTStyleRun>(&requireParentControl(), cleaned, true, runLength);
    run->updateWithStyle(findParagraphStyle().get());
    appendItems(run->splitOnTabs());
}

// Cuts the paragraph before the character at 'position'. When no item is found there, the
// paragraph stays as it is and the result is one empty run, in the last item's style if that is a
// run.
std::vector<std::shared_ptr<FTObject>> FTParagraph::getLeftOvers(int32_t position)
{
    std::vector<std::shared_ptr<FTObject>> result;
    int32_t i = 0;
    int32_t p = 0;
    findRunItem(position, i, p);
    if (i < 0) {
        std::shared_ptr<FTStyleRun> empty;
        if (FTStyleRun* lastRun = items.empty() ? nullptr : asRun(items.back().get())) {
            empty = lastRun->cloneRun();
            empty->setText(Text(), 0);
        } else {
            empty = std::make_shared<FTStyleRun>(&requireParentControl(), true);
        }
        result.push_back(empty);
        return result;
    }

    FTObject* item = items[static_cast<size_t>(i)].get();
    // The index of the last item that stays: i - 1 when item i moves whole, i when it is a run cut
    // in two. A tab as first item gives -1, so nothing stays.
    int32_t keep = i - 1;
    if (FTStyleRun* run = asRun(item)) {
        // At the very start of a run, the result begins with an empty run in the style of the run
        // before it.
        if (i > 0 && p == 1) {
            if (FTStyleRun* before = asRun(items[static_cast<size_t>(i - 1)].get())) {
                std::shared_ptr<FTStyleRun> empty = before->cloneRun();
                empty->setText(Text(), 0);
                result.push_back(empty);
            }
        }
        // The copy is taken before the run is shortened. With "Hello" and p = 3, the tail keeps
        // "llo" and the run "He"; with p = 1 the run stays behind empty.
        std::shared_ptr<FTStyleRun> tail = run->cloneRun();
        tail->deleteLeft(std::max(p, 1));
        result.push_back(tail);
        run->deleteRight(std::max(p - 1, 0));
        keep = i;
    } else {
        result.push_back(items[static_cast<size_t>(i)]);
    }
    for (size_t j = static_cast<size_t>(i) + 1; j < items.size(); ++j)
        result.push_back(items[j]);
    clearItems(keep);
    // The paragraph keeps an item to type into when everything moved.
    if (items.empty())
        insertItemAt(0, newStyledRun());
    makeDirty();
    return result;
}

// Unstyled text holds one sentence more than 'count', so 2 gives three, and a count below 1 is
// taken as 6. The styled form ignores 'count'.
void FTParagraph::addTestItems(bool styled, const Text& prefix, int32_t count)
{
    const Text sentence = U"This is some test text for testing purposes.";
    const Text sentenceSpace = sentence + U" ";
    if (!styled) {
        if (count < 1)
            count = 6;
        Text text = prefix;
        for (int32_t k = 0; k < count; ++k)
            text += sentenceSpace;
        text += sentence;
        addText(text, static_cast<int32_t>(text.size()));
        return;
    }
    FormattedText* view = &requireParentControl();
    struct Sample {
        int32_t size;
        bool bold, italic, underline;
        Text text;
    };
    // Neighbouring samples differ in size or format, so appendItem() does not join them to each
    // other.
    const Sample samples[] = {
        {12, false, false, false, prefix + sentenceSpace},
        {20, true, false, false, sentenceSpace},
        {12, false, true, false, sentenceSpace},
        {12, false, false, true, sentence},
        {12, false, false, false, U" "},
        {12, true, true, false, sentence},
        {12, false, false, false, U" "},
        {12, false, true, true, sentence},
        {12, false, false, false, U" " + sentence},
    };
    for (const Sample& sample : samples) {
        auto run = std::make_shared<FTStyleRun>(view, sample.text, true, -1);
        run->setFont(U"arial");
        run->setFontSize(sample.size);
        run->bold = sample.bold;
        run->italic = sample.italic;
        run->underline = sample.underline;
        addObject(run);
    }
}
