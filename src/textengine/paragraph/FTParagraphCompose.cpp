// Paragraph: composition of the items into laid-out lines, with word wrap,
// tab positions, the first-line indent, alignment-dependent handling of the
// spaces at a break, line spacing and the space before and after.
//
// All widths here are points at scale 1; lengths of the model are inches.
//
// Lines cover consecutive positions: line k starts right after line k - 1
// ends, and the lengths of all lines add up to the paragraph's length. The
// start trim of a continuation line keeps to this: spaces that it skips
// forward (left and centre alignment) are handed to the end of the previous
// line, spaces that it takes back (right alignment) are taken off the end of
// the previous line. Restarting composition in the middle of a paragraph and
// every caret query rely on it.

#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphAnalysis.h"

#include "platform/system/Errors.h"
#include "platform/text/BidiOrder.h"
#include "platform/text/TextBoundaries.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTRunFormats.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/paragraph/FTParagraphCounts.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <cmath>

namespace {

FTDocument& composedDocumentOf(const FTParagraph& paragraph)
{
    const std::shared_ptr<FTDocument> document = paragraph.getDoc();
    if (!document)
        throw NilObjectException("the paragraph has no document");
    return *document;
}

// A whole item as a line holds it: a copy of its own (a style run's piece
// shares the run's characters).
std::shared_ptr<FTObject> ownCopyOf(const std::shared_ptr<FTObject>& item)
{
    if (FTStyleRun* run = FTItemKind::asRun(item.get()))
        return run->linePiece(0, -1);
    auto piece = std::dynamic_pointer_cast<FTObject>(item->clone());
    if (!piece)
        throw NilObjectException("an item of the paragraph cannot be copied");
    return piece;
}

// The width at scale 1 of an item from a place to its end, as getWidth gives
// it; for a style run whose rest is surely wider than 'limit', some value
// above 'limit' instead, so that a long run is not measured whole per line.
double widthOfRest(FTObject& item, int32_t place, double limit)
{
    if (FTStyleRun* run = FTItemKind::asRun(&item))
        return run->widthFromUpTo(place, limit);
    return item.getWidth(place, item.getLength(), 1.0, 0.0);
}

// The characters of a paragraph being composed, gathered in a buffer that
// the compositions of all paragraphs reuse: a fresh copy of a long paragraph
// per keystroke costs more than composing its changed lines. A composition
// started while another holds the buffer gathers into one of its own.
class ComposeCharacterBuffer {
public:
    ComposeCharacterBuffer() : shared(!sharedInUse())
    {
        if (shared)
            sharedInUse() = true;
    }
    ~ComposeCharacterBuffer()
    {
        if (!shared)
            return;
        sharedText().clear();
        sharedInUse() = false;
    }
    ComposeCharacterBuffer(const ComposeCharacterBuffer&) = delete;
    ComposeCharacterBuffer& operator=(const ComposeCharacterBuffer&) = delete;

    Text& text() { return shared ? sharedText() : own; }

private:
    static Text& sharedText()
    {
        static thread_local Text buffer;
        return buffer;
    }
    static bool& sharedInUse()
    {
        static thread_local bool inUse = false;
        return inUse;
    }
    bool shared;
    Text own;
};

} // namespace

// --- widths -------------------------------------------------------------------------

double FTParagraph::getWrapWidth()
{
    const double room = composedDocumentOf(*this).getMarginWidth() - pa->leftMargin - pa->rightMargin;
    // Margins that leave no room still leave a sliver, so that every
    // character finds a line.
    return std::max(FTUtilities::getScaledLength(room, 1, 72), MinimumLineWidth);
}

double FTParagraph::getFirstLineWidth(double scale) const
{
    const double room = composedDocumentOf(*this).getMarginWidth() - pa->leftMargin - pa->rightMargin - pa->firstIndent;
    return std::max(room * 72 * scale, MinimumLineWidth * scale);
}

double FTParagraph::findTabStop(double x)
{
    // The stops getTabStops lists, read where they are: the paragraph's own,
    // then the document's default stops beyond the last of them. A copy of
    // the default stops in every paragraph with a tab would cost each some
    // hundred pointers.
    FTDocument& document = composedDocumentOf(*this);
    double limit = 0.0;
    for (const auto& stop : ownTabStops()) {
        if (stop->isDefault)
            continue;
        if (stop->getTabStop() * 72 > x)
            return stop->getTabStop();
        limit = stop->getTabStop();
    }
    for (const auto& stop : document.getDefaultTabStops())
        if (stop->getTabStop() > limit && stop->getTabStop() * 72 > x)
            return stop->getTabStop();
    return document.getMarginWidth();
}

// --- composing ----------------------------------------------------------------------

thread_local FTParagraph::ComposeScratch* FTParagraph::innermostComposition = nullptr;

const FTParagraph::ComposeScratch* FTParagraph::composing() const
{
    for (const ComposeScratch* s = innermostComposition; s; s = s->outer)
        if (s->owner == this)
            return s;
    return nullptr;
}

void FTParagraph::composeLines()
{
    if (!dirty)
        return;
    optimizeParagraph();
    dirty = false;

    // A failure keeps the lines of the last composition and the paragraph
    // dirty, so that the next composition pass tries again.
    const FTParagraphExtras::Lines previousLines = lines();
    const int32_t previousItemCount = composedItemCount;
    try {
        composeAllLines();
    } catch (...) {
        lines() = previousLines;
        composedItemCount = previousItemCount;
        dirty = true;
        if (const std::shared_ptr<FTDocument> document = getDoc())
            document->setDirtyParagraph(absoluteIndex);
        throw;
    }
}

void FTParagraph::composeAllLines(bool remaking)
{
    if (!remaking) {
        ++FTParagraphCounts::lineCompositions;
        if (linesLetGo()) {
            // The lines let go are composed anew: where they were drawn no
            // longer counts.
            FTLineKeeper::takeDrawnPlaces(*this);
            composedItemCount = -1;
        }
        if (spellingDirty) {
            spellCheckParagraph(false);
            // Marks found change no width; the composition below takes them in.
            dirty = false;
        }
        // Text composed anew may no longer be what its marks were found
        // for: the document's background check learns of it.
        if (const std::shared_ptr<FTDocument> document = getDoc())
            document->noteSpellingStale(*this);
        // Pagination cuts the new lines into slices again.
        clearProxies(-1);
    }

    // A one-run paragraph is read in place; composition changes no item's text.
    ComposeCharacterBuffer gathered;
    ComposeScratch scratch;
    const FTStyleRun* onlyRun = items.size() == 1 ? FTItemKind::asRun(items.front().get()) : nullptr;
    if (onlyRun) {
        // In place when the run keeps UTF-32, else widened into the buffer.
        const std::u32string_view all = onlyRun->runText().view(gathered.text());
        scratch.characters = all.substr(0, static_cast<size_t>(std::max(onlyRun->getLength(), 0)));
    } else {
        Text& characters = gathered.text();
        for (const auto& item : items) {
            const int32_t n = item->getLength();
            if (n <= 0)
                continue;
            if (const FTStyleRun* run = FTItemKind::asRun(item.get()))
                run->runText().appendTo(characters, static_cast<size_t>(n));
            else
                characters.append(item->getText(true).substr(0, static_cast<size_t>(n)));
        }
        scratch.characters = characters;
    }
    // Read only while composing: the view is dropped on every way out.
    struct ForgetCharacters {
        ComposeScratch& scratch;
        ~ForgetCharacters() { innermostComposition = scratch.outer; }
    } forget{scratch};
    scratch.owner = this;
    scratch.outer = innermostComposition;
    innermostComposition = &scratch;
    for (int32_t i = getItemCount() - 1; i >= 0; --i) {
        if (FTItemKind::isTab(items[static_cast<size_t>(i)].get())) {
            scratch.lastTabItem = i;
            break;
        }
    }

    // Whether the characters from the 0-based start on are all spaces and tabs.
    const std::u32string_view composeCharacters = scratch.characters;
    const auto onlyBlanks = [composeCharacters](int32_t start, int32_t length) {
        if (start < 0 || length <= 0 || start + length > static_cast<int32_t>(composeCharacters.size()))
            return false;
        return std::all_of(composeCharacters.begin() + start, composeCharacters.begin() + start + length,
                           [](char32_t c) { return c == U' ' || c == U'\t'; });
    };

    // Where to start: one line before the line of the last insertion, or the
    // first line. The lines kept must still show the paragraph's text (a
    // change elsewhere since the insertion leaves them stale); otherwise, or
    // when the restart would begin past the text, composition starts over.
    int32_t k = 0;
    int32_t p = 1;
    // The old lines behind the restart, and how far the edit moved the text
    // behind it: once a recomposed line ends where an old one did, the old
    // lines from there on are taken over (see resumeOldLines).
    std::vector<std::shared_ptr<FTLine>> oldLines;
    int32_t shift = 0;
    if (characterInsertionPoint >= 0 && !lines().empty()) {
        int32_t line = 0;
        int32_t offsetInLine = 0;
        findLine(0, characterInsertionPoint, true, line, offsetInLine);
        k = std::max(line - 1, 0);
        // A line of nothing but spaces and tabs holds no word that keeps the
        // break before it in place: a word typed after it may now fit on the
        // line before, so the restart goes back past such lines.
        while (k > 0 && onlyBlanks(getLineLength(0, k - 1), getLineLength(k, k)))
            --k;
        // A line's break is found by measuring about a line's width from its
        // start, and where its run ends within that reach: when the lines from
        // the one before the restart up to the typed line are narrower than
        // that together, that line saw the typed text too (a short line of a
        // word and its spaces before a full one), so the restart goes back.
        const double reach = getWrapWidth();
        while (k > 0) {
            double span = 0;
            for (int32_t j = k - 1; j < line && span <= reach; ++j)
                span += lines()[static_cast<size_t>(j)]->getWidth(1.0);
            if (span > reach)
                break;
            --k;
        }
        // A break found inside a run depends on the width of the run from
        // the line's start to the run's end. When the edit cut a run or
        // joined two, the lines of the run it happened in are composed again
        // from the run's first line.
        if (getItemCount() != composedItemCount) {
            const int32_t edited = findItem(characterInsertionPoint, false);
            if (edited >= 0 && edited < getItemCount()) {
                const int32_t from = items[static_cast<size_t>(edited)]->getStartPosition();
                while (k > 0 && lines()[static_cast<size_t>(k)]->getParagraphOffset() > from)
                    --k;
                k = std::max(k - 1, 0);
            }
        }
        p = getLineLength(0, k - 1) + 1;
        if (p > getLength() || !linesShowText(k)) {
            k = 0;
            p = 1;
        }
        if (getWrapWidth() == composedWrapWidth && getFirstLineWidth(1.0) == composedFirstWidth) {
            shift = getLength() - getLineLength(0, getLineCount() - 1);
            oldLines.assign(lines().begin() + k, lines().end());
        }
    }
    clearLines(k - 1);
    updatePositions(false);

    FormattedText& view = requireParentControl();
    const auto self = std::static_pointer_cast<FTParagraph>(shared_from_this());
    const double firstWidth = remaking ? composedFirstWidth : getFirstLineWidth(1.0);

    std::shared_ptr<FTLine> line;
    if (view.isSingleViewMode()) {
        clearLines(-1);
        line = parseLine(p, 0.0, true);
        if (line)
            lines().push_back(line);
    } else {
        int32_t from = p;
        line = k == 0 ? parseLine(p, firstWidth, true) : parseLine(p, getWrapWidth(), false);
        if (line) {
            line->setParsedFrom(from);
            lines().push_back(line);
            const double width = remaking ? composedWrapWidth : getWrapWidth();
            size_t next = 0;
            int32_t checks = 0;
            while (!resumeOldLines(oldLines, next, checks, p, shift)) {
                from = p;
                line = parseLine(p, width, false);
                if (!line)
                    break;
                line->setParsedFrom(from);
                lines().push_back(line);
            }
        }
    }
    if (lines().empty()) {
        // Nothing to parse (an empty paragraph): one line holding a copy of
        // the first item.
        auto only = std::make_shared<FTLine>(&view, self, 0, getLineSpacing());
        if (!items.empty())
            only->addObject(ownCopyOf(items.front()));
        only->computeDecent();
        lines().push_back(only);
    }

    const double before = getBeforeParagraphSpace();
    const double after = getAfterParagraphSpace();
    if (lines().size() == 1) {
        lines().front()->setLineType(FTLine::OnlyLine, before, after);
    } else {
        for (size_t i = 1; i + 1 < lines().size(); ++i)
            lines()[i]->setLineType(FTLine::MiddleLine, 0, 0);
        lines().front()->setLineType(FTLine::FirstLine, before, 0);
        lines().back()->setLineType(FTLine::LastLine, 0, after);
    }
    trimLines();
    // The list stays as long as the paragraph is: room for more lines would
    // be kept by every paragraph of a document until its next composition.
    if (lines().capacity() > lines().size())
        lines().shrink_to_fit();
    computeHeight();
    keepLinePieces();
    if (remaking)
        return;
    characterInsertionPoint = -1;
    composedWrapWidth = getWrapWidth();
    composedFirstWidth = firstWidth;
    composedItemCount = getItemCount();
    FTLineKeeper::use(*this);
}

bool FTParagraph::linesShowText(int32_t count)
{
    const std::u32string_view composeCharacters = composeText();
    int32_t position = 1;
    for (int32_t i = 0; i < count; ++i) {
        FTLine& line = *lines()[static_cast<size_t>(i)];
        if (line.getParagraphOffset() != position)
            return false;
        for (int32_t j = 0; j < line.getItemCount(); ++j) {
            const FTLine::PieceView piece = line.viewPiece(j);
            const int32_t n = piece.length;
            if (n <= 0)
                continue;
            if (position + n - 1 > getLength())
                return false;
            if (piece.run) {
                const FTRunText& shown = *piece.text;
                if (static_cast<int32_t>(shown.size()) < n
                    || static_cast<size_t>(position - 1 + n) > composeCharacters.size()
                    || !shown.startsWith(
                        composeCharacters.substr(static_cast<size_t>(position - 1), static_cast<size_t>(n))))
                    return false;
            } else {
                const Text shown = piece.item->getText(true);
                if (static_cast<int32_t>(shown.size()) < n)
                    return false;
                for (int32_t k = 0; k < n; ++k)
                    if (shown[static_cast<size_t>(k)] != composeCharacterAt(position + k))
                        return false;
            }
            position += n;
        }
    }
    return true;
}

// The lines behind an edit are found again when a recomposed line starts
// where an old one started and the next line is parsed from where the old
// next line was (both moved by the edit's shift), while the text from that
// start to the end is the old text, item for item and format for format.
// A line's break depends only on where it is parsed from, on where the line
// before it starts and on the items from there on; so composing on would
// give the old lines again, moved by the shift, and they are taken over:
// the last recomposed line becomes the old one (spaces the next line handed
// to it or took from it included), followed by the rest.
bool FTParagraph::resumeOldLines(const std::vector<std::shared_ptr<FTLine>>& old, size_t& next, int32_t& checks,
                                 int32_t parsedFrom, int32_t shift)
{
    // The text check reads up to the end of the paragraph; after a few
    // failed ones (the text behind the edit changed too) composition goes on.
    constexpr int32_t maximumChecks = 3;
    if (old.empty() || lines().empty() || checks >= maximumChecks)
        return false;
    const int32_t start = lines().back()->getParagraphOffset();
    while (next < old.size() && old[next]->getParagraphOffset() + shift < start)
        ++next;
    if (next + 1 >= old.size() || old[next]->getParagraphOffset() + shift != start
        || old[next + 1]->getParsedFrom() < 0 || old[next + 1]->getParsedFrom() + shift != parsedFrom)
        return false;
    ++checks;
    if (!oldLinesShowText(old, next, shift))
        return false;
    // The line taken over was parsed from where the recomposed one was.
    const int32_t from = lines().back()->getParsedFrom();
    lines().pop_back();
    for (size_t i = next; i < old.size(); ++i) {
        old[i]->shiftPositions(shift);
        lines().push_back(old[i]);
    }
    old[next]->setParsedFrom(from);
    return true;
}

bool FTParagraph::oldLinesShowText(const std::vector<std::shared_ptr<FTLine>>& old, size_t first, int32_t shift)
{
    const std::u32string_view composeCharacters = composeText();
    const FTLine& last = *old.back();
    if (last.getParagraphOffset() + last.getLength() - 1 + shift != getLength())
        return false;
    int32_t position = old[first]->getParagraphOffset() + shift;
    int32_t index = -1;
    int32_t place = -1;
    findRunItem(position, index, place);
    if (index < 0 || place < 1)
        return false;
    for (size_t i = first; i < old.size(); ++i) {
        FTLine& line = *old[i];
        if (line.getParagraphOffset() + shift != position)
            return false;
        for (int32_t j = 0; j < line.getItemCount(); ++j) {
            const FTLine::PieceView piece = line.viewPiece(j);
            const int32_t n = piece.length;
            if (n <= 0 || index >= getItemCount())
                return false;
            FTObject& source = *items[static_cast<size_t>(index)];
            // A piece lies inside one item of the paragraph, as composition cuts them.
            if (place + n - 1 > source.getLength())
                return false;
            if (piece.run) {
                const FTStyleRun* sourceRun = FTItemKind::asRun(&source);
                if (!sourceRun || !FTItemKind::asRun(piece.item)->isSameStyle(*sourceRun))
                    return false;
                const FTRunText& shown = *piece.text;
                if (static_cast<int32_t>(shown.size()) != n
                    || static_cast<size_t>(position - 1 + n) > composeCharacters.size()
                    || !shown.equals(composeCharacters.substr(static_cast<size_t>(position - 1), static_cast<size_t>(n))))
                    return false;
            } else if (!FTItemKind::isTab(piece.item) || !FTItemKind::isTab(&source)) {
                // Pictures and other objects may have changed without a
                // change of text: their lines are composed again.
                return false;
            }
            position += n;
            place += n;
            if (place > source.getLength()) {
                ++index;
                place = 1;
            }
        }
    }
    return index == getItemCount() && position == getLength() + 1;
}

void FTParagraph::keepLinePieces()
{
    size_t index = 0;
    for (const auto& line : lines())
        line->keepPieces(items, index);
}

void FTParagraph::computeHeight()
{
    double sum = 0;
    for (const auto& line : lines())
        sum += line->getHeight(1.0);
    linesHeight = sum;
    height = sum + getBeforeParagraphSpaceLength() + getAfterParagraphSpaceLength();
}

void FTParagraph::trimLines()
{
    for (const auto& line : lines())
        line->trim(pa->alignment);
}

// --- one line -----------------------------------------------------------------------

std::shared_ptr<FTLine> FTParagraph::parseLine(int32_t& offset, double width, bool firstLine)
{
    if (requireParentControl().isSingleViewMode()) {
        if (items.empty())
            return nullptr;
        return getSubRun(1, 0, 1, getItemCount() - 1, items.back()->getLength());
    }
    if (width <= 0)
        return nullptr;
    int32_t item = -1;
    int32_t place = -1;
    findRunItem(offset, item, place);
    if (item == -1)
        return nullptr;
    populateTabs(item, place, width);
    int32_t endItem = 0;
    int32_t endPlace = 0;
    findEndPosition(item, place, endItem, endPlace, width);

    int32_t start = offset;
    if (!firstLine) {
        trimStartPosition(item, place);
        if (item == -1)
            return nullptr;
        start = getPosition(item, place);
        if (start != offset) {
            moveEndOfLastLine(start - 1);
            // The line is measured from where it now starts, as a restart at
            // this position measures it: the characters skipped or taken
            // back belong to the previous line.
            populateTabs(item, place, width);
            findEndPosition(item, place, endItem, endPlace, width);
        }
    }
    trimEndPosition(item, place, endItem, endPlace);
    std::shared_ptr<FTLine> line = getSubRun(start, item, place, endItem, endPlace);
    offset = start + line->getLength();
    return line;
}

void FTParagraph::moveEndOfLastLine(int32_t end)
{
    if (lines().empty())
        return;
    const int32_t start = lines().back()->getParagraphOffset();
    if (start < 1 || end < start)
        return;
    int32_t firstItem = -1;
    int32_t firstPlace = -1;
    int32_t lastItem = -1;
    int32_t lastPlace = -1;
    findRunItem(start, firstItem, firstPlace);
    getIndexOffsetFromPosition(end, lastItem, lastPlace);
    if (firstItem < 0 || lastItem < 0)
        return;
    const int32_t parsedFrom = lines().back()->getParsedFrom();
    lines().back() = getSubRun(start, firstItem, firstPlace, lastItem, lastPlace);
    lines().back()->setParsedFrom(parsedFrom);
}

void FTParagraph::populateTabs(int32_t item, int32_t place, double width)
{
    const ComposeScratch* scratch = composing();
    const int32_t lastTabItem = scratch ? scratch->lastTabItem : -1;
    if (item > lastTabItem)
        return;
    FTObject& first = *items[static_cast<size_t>(item)];
    double x = 0;
    if (auto* tab = dynamic_cast<FTTab*>(&first)) {
        const double t = findTabStop(0.0);
        tab->setTabPosition(t);
        x = t * 72;
    } else {
        x = widthOfRest(first, place, width);
    }
    // Tabs past the line's width are placed when their own line is parsed.
    for (int32_t i = item + 1; i <= lastTabItem && x < width; ++i) {
        FTObject& next = *items[static_cast<size_t>(i)];
        if (auto* tab = dynamic_cast<FTTab*>(&next)) {
            const double t = findTabStop(x);
            tab->setTabPosition(t);
            x = t * 72;
        } else if (FTItemKind::isRun(&next)) {
            x += widthOfRest(next, 1, width - x);
        } else {
            x += next.getWidth(1.0, 0.0);
        }
    }
}

void FTParagraph::findEndPosition(int32_t startItem, int32_t startPlace, int32_t& endItem, int32_t& endPlace,
                                  double width)
{
    // A line fits when its exact width is at most the width: its pieces
    // placed one after another by the widths the line lays them out with
    // (whole pixels for a run, as getWidth gives them), the last one's
    // exact width added. Items that fit are taken whole; the first that
    // does not is cut where the room ends.
    FTObject& first = *items[static_cast<size_t>(startItem)];
    FTStyleRun* firstRun = FTItemKind::asRun(&first);
    const double w = firstRun ? firstRun->widthFromUpTo(startPlace, width)
                              : first.getWidth(startPlace, first.getLength(), 1.0, 0.0);
    // (A tab or a picture is as wide as it is laid out.)
    const double fit = firstRun ? firstRun->fitWidth(startPlace, firstRun->getLength(), w, width) : w;
    if (!FTStyleRun::fitsRoom(fit, width)) {
        // The first item alone is wider than the line: at least one of its
        // characters stays on it.
        endItem = startItem;
        if (firstRun)
            endPlace = firstRun->fitEndPosition(startPlace, width);
        else if (FTItemKind::isPicture(&first))
            endPlace = first.getLength();
        else
            endPlace = first.seekEndPosition(startPlace, static_cast<int32_t>(width));
        return;
    }
    // A line shown in another order than its text's stands its pieces at
    // their exact widths (FTLine::shownPieces): every line of a paragraph
    // that reads right to left, and a line of a left-to-right one that
    // holds right-to-left text. There the runs that fit are summed so, else
    // a line of many runs (words cut by marks or formats) would be shown
    // wider than its room; other lines sum them at whole pixels.
    auto readsRightToLeft = [](const FTStyleRun& run, int32_t from) {
        if (run.runText().isNarrow() || run.getLength() < from)
            return false;
        Text scratch;
        return BidiOrder::hasRightToLeft(run.runText().view(
            scratch, static_cast<size_t>(from - 1), static_cast<size_t>(run.getLength() - from + 1)));
    };
    bool exactPlaces = isRightToLeft() || (firstRun && readsRightToLeft(*firstRun, startPlace));
    double sum = exactPlaces && firstRun ? firstRun->exactWidth(startPlace, firstRun->getLength()) : w;
    for (int32_t i = startItem + 1; i < getItemCount(); ++i) {
        FTObject& next = *items[static_cast<size_t>(i)];
        FTStyleRun* run = FTItemKind::asRun(&next);
        if (!exactPlaces && run && readsRightToLeft(*run, 1)) {
            // The line holds right-to-left text from here on: what it took
            // so far is summed again at exact widths.
            exactPlaces = true;
            sum = firstRun ? firstRun->exactWidth(startPlace, firstRun->getLength()) : w;
            for (int32_t j = startItem + 1; j < i; ++j) {
                FTObject& before = *items[static_cast<size_t>(j)];
                FTStyleRun* taken = FTItemKind::asRun(&before);
                sum += taken ? taken->exactWidth(1, taken->getLength()) : before.getWidth(1.0, sum);
            }
        }
        const double room = width - sum;
        // Where no room is left (a tab reaching the line's end), characters
        // do not fit without measuring them.
        const bool full = run && run->getLength() > 0 && FTStyleRun::fitsRoom(room, 0);
        const double v = full ? 0.0 : run ? run->widthFromUpTo(1, room) : next.getWidth(1.0, sum);
        if (!full && FTStyleRun::fitsRoom(run ? run->fitWidth(1, run->getLength(), v, room) : v, room)) {
            sum += exactPlaces && run ? run->exactWidth(1, run->getLength()) : v;
            continue;
        }
        // Item i does not fit: the line takes what of it fits (of a run
        // only the characters that fit and the spaces behind them, maybe
        // none), a tab whole, a picture not at all.
        endItem = i;
        endPlace = run ? run->fitEndPosition(1, room, false) : next.seekEndPosition(1, static_cast<int32_t>(room));
        if (endPlace == 0) {
            // Nothing of it (a picture cannot be cut): the line ends before it.
            endItem = i - 1;
            endPlace = items[static_cast<size_t>(i - 1)]->getLength();
        }
        return;
    }
    endItem = getItemCount() - 1;
    endPlace = items.back()->getLength();
}

// --- the spaces at a break ----------------------------------------------------------

bool FTParagraph::isSpace(char32_t c) { return c <= 32; }

char32_t FTParagraph::composeCharacterAt(int32_t position) const
{
    const std::u32string_view composeCharacters = composeText();
    if (position < 1 || position > static_cast<int32_t>(composeCharacters.size()))
        return U' ';
    return composeCharacters[static_cast<size_t>(position - 1)];
}

void FTParagraph::trimStartPosition(int32_t& item, int32_t& place)
{
    if (item == 0 && place == 0)
        return;
    const int32_t b = getPosition(item, place);
    int32_t start = b;
    if (getBreakAlignment() == 3) {
        // Spaces behind the previous line's last printable character lead
        // this line; the previous line keeps at least its first character.
        const int32_t floor = lines().empty() ? 1 : std::max(lines().back()->getParagraphOffset(), 1);
        for (int32_t j = b - 1; j >= floor; --j) {
            if (composeCharacterAt(j) > 32) {
                start = j + 1;
                break;
            }
        }
    } else {
        const int32_t n = getLength();
        for (int32_t j = b; j <= n; ++j) {
            const char32_t c = composeCharacterAt(j);
            if (c > 32 || c == 9 || c == 0) {
                start = j;
                break;
            }
        }
    }
    if (start != b)
        getIndexOffsetFromPosition(start, item, place);
}

void FTParagraph::trimEndPosition(int32_t startItem, int32_t startPlace, int32_t& endItem, int32_t& endPlace)
{
    const int32_t l = getPosition(endItem, endPlace);
    const int32_t n = getLength();
    if (l >= n)
        return;
    if (composeCharacterAt(l + 1) == 0)
        return;  // the line may end right before a picture
    int32_t end = l;
    const char32_t last = composeCharacterAt(l);
    if (isSpace(last) && getBreakAlignment() == 1) {
        // The line takes all the spaces of the break; a tab is not extended.
        if (last == 9)
            return;
        for (int32_t i = l + 1; i <= n; ++i) {
            if (!isSpace(composeCharacterAt(i))) {
                end = i - 1;
                break;
            }
        }
    } else {
        const int32_t s = getPosition(startItem, startPlace);
        int32_t space = -1;
        bool allowed = false;
        const ScriptBreaks breaks = scriptBreaks(s, l);
        for (int32_t i = l; i >= s; --i) {
            if (isSpace(composeCharacterAt(i))) {
                space = i;
                break;
            }
            if (breaks.allowedAfter(i)) {
                // A break Unicode allows inside text written without spaces
                // (between ideographs, after a full stop of theirs): never
                // inside a cluster.
                end = i;
                allowed = true;
                break;
            }
        }
        if (space < 0) {
            // One word, or part of one: cut where the width was reached,
            // but never inside a character the user sees as one.
            if (!allowed && end == l && breaks.complex)
                end = clusterEndAtOrBefore(s, l);
            if (end != l)
                getIndexOffsetFromPosition(end, endItem, endPlace);
            return;
        }
        end = space;
        if (getBreakAlignment() == 3) {
            // The spaces of the break go to the next line.
            for (int32_t j = space; j >= s; --j) {
                if (!isSpace(composeCharacterAt(j))) {
                    end = j;
                    break;
                }
            }
        }
    }
    if (end != l)
        getIndexOffsetFromPosition(end, endItem, endPlace);
}

FTParagraph::ScriptBreaks FTParagraph::scriptBreaks(int32_t start, int32_t last) const
{
    // Text of Latin and its kin breaks at spaces only, as it always did: the
    // finder is asked only where a character outside that range is near.
    ScriptBreaks breaks;
    const std::u32string_view text = composeText();
    const int32_t n = static_cast<int32_t>(text.size());
    if (start < 1 || last < start || last > n)
        return breaks;
    // A paragraph of simple characters alone (most text) is told so once
    // per composition.
    if (const ComposeScratch* scratch = composing()) {
        if (scratch->allSimple < 0) {
            // Without an early exit, so that the loop runs many characters a step.
            uint32_t beyond = 0;
            for (const char32_t c : text)
                beyond |= static_cast<uint32_t>(c >= 0x300) | static_cast<uint32_t>(c == U'\r');
            scratch->allSimple = beyond == 0 ? 1 : 0;
        }
        if (scratch->allSimple == 1)
            return breaks;
    }
    const int32_t to = std::min(last + 1, n);
    // One pass over the stretch for its highest character: a line of
    // characters below the first that breaks without spaces needs no more.
    char32_t highest = 0;
    for (int32_t i = start; i <= to; ++i) {
        const char32_t c = text[static_cast<size_t>(i - 1)];
        highest = std::max(highest, c);
        breaks.complex |= !TextBoundaries::isSimpleCharacter(c);
    }
    bool without = false;
    for (int32_t i = start; highest >= TextBoundaries::kFirstBreakingWithoutSpaces && i <= to; ++i) {
        if (TextBoundaries::breaksWithoutSpaces(text[static_cast<size_t>(i - 1)])) {
            without = true;
            break;
        }
    }
    if (!without)
        return breaks;
    breaks.complex = true;
    // The breaks of the whole paragraph, found once for each state of its
    // text: the rules look at the characters on both sides of a break.
    std::shared_ptr<const FTParagraphAnalysis> whole;
    if (const ComposeScratch* scratch = composing()) {
        if (!scratch->analysis)
            scratch->analysis = analysis();
        whole = scratch->analysis;
    } else {
        whole = analysis();
    }
    if (whole && whole->text.size() == text.size()) {
        breaks.first = 1;
        breaks.text = text;
        breaks.analysis = std::move(whole);
        return breaks;
    }
    // The line's characters and a few behind it, for the rules that look
    // at the next characters.
    constexpr int32_t context = 8;
    breaks.first = start;
    breaks.text = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(last + context, n) - start + 1));
    breaks.opportunities = TextBoundaries::lineBreakOpportunities(breaks.text);
    return breaks;
}

bool FTParagraph::ScriptBreaks::allowedAfter(int32_t position) const
{
    const std::vector<int32_t>& opportunities = analysis ? analysis->lineBreaks() : this->opportunities;
    if (opportunities.empty())
        return false;
    // Between characters position and position + 1, 1-based: before index
    // position - first + 1 of the stretch.
    const int32_t at = position - first + 1;
    if (at <= 0 || at >= static_cast<int32_t>(text.size())
        || !std::binary_search(opportunities.begin(), opportunities.end(), at))
        return false;
    return TextBoundaries::breaksWithoutSpaces(text[static_cast<size_t>(at - 1)])
           || TextBoundaries::breaksWithoutSpaces(text[static_cast<size_t>(at)]);
}

int32_t FTParagraph::clusterEndAtOrBefore(int32_t start, int32_t last) const
{
    const std::u32string_view text = composeText();
    if (last < 1 || last >= static_cast<int32_t>(text.size()))
        return last;
    // The line ends behind character 'end' when a cluster starts after it
    // (not a mark that the shaper keeps with the character before it); a
    // first cluster wider than the line stays on it whole.
    const int32_t end = TextBoundaries::lineCutAtOrBefore(text, last);
    if (end >= start)
        return end;
    return TextBoundaries::nextLineCut(text, start - 1);
}

// --- cutting the line out of the items ---------------------------------------------

std::shared_ptr<FTObject> FTParagraph::cutPiece(const std::shared_ptr<FTObject>& item, FTLineCut::Part part)
{
    // A style run's piece copies only its own characters.
    if (FTStyleRun* run = FTItemKind::asRun(item.get()))
        return run->linePiece(part.from, part.keepFirst);
    if (part.ownCopy)
        return ownCopyOf(item);
    std::shared_ptr<FTObject> piece = cloneItem(item);
    if (!part.whole()) {
        piece->deleteRight(part.keepFirst);
        piece->deleteLeft(part.from);
    }
    return piece;
}

std::shared_ptr<FTLine> FTParagraph::getSubRun(int32_t offset, int32_t a, int32_t p, int32_t b, int32_t q)
{
    FormattedText& view = requireParentControl();
    const auto self = std::static_pointer_cast<FTParagraph>(shared_from_this());
    const FTLineCut cut{a, p, b, q};
    if (std::shared_ptr<FTLine> recorded = recordedLine(view, self, offset, cut))
        return recorded;
    auto line = std::make_shared<FTLine>(&view, self, offset, getLineSpacing());
    for (int32_t i = a; i <= cut.lastItem(); ++i)
        line->addObject(cutPiece(items[static_cast<size_t>(i)], cut.of(i)));
    return line;
}

std::shared_ptr<FTLine> FTParagraph::recordedLine(FormattedText& view, const std::shared_ptr<FTParagraph>& self,
                                                  int32_t offset, const FTLineCut& cut)
{
    const ComposeScratch* scratch = composing();
    if (!scratch || !s_recordLines || view.isSingleViewMode() || cut.fromItem < 0 || cut.fromItem > cut.toItem
        || cut.toItem >= getItemCount())
        return nullptr;
    const int32_t a = cut.fromItem;
    const int32_t last = cut.lastItem();
    for (int32_t i = a; i <= last; ++i) {
        const FTStyleRun* run = FTItemKind::asRun(items[static_cast<size_t>(i)].get());
        if (!run || run->hasLines() || static_cast<int32_t>(run->runText().size()) != run->getLength())
            return nullptr;
        const FTLineCut::Part part = cut.of(i);
        if (run->linePart(part.from, part.keepFirst).length <= 0)
            return nullptr;
    }

    // Each piece as its copy would be when the line keeps its pieces: given
    // its run's format and characters, placed, and measured at scale 1. A
    // cut piece's measures are dropped, so every cut piece of one run is
    // measured and carried as the one before it: the cut that ends a line
    // and the one that starts the next take the same carrier and height.
    std::shared_ptr<FTStyleRun>& piece = scratch->pieceShape;
    if (!piece || piece->hasDrawnPlace()) {
        piece = std::make_shared<FTStyleRun>(&view, false);
        scratch->shapedCutOf = nullptr;
    }
    const std::shared_ptr<FTDocument> document = getDoc();
    FTRunFormats* formats = document ? &document->getRunFormats() : nullptr;
    std::vector<FTLine::PieceRecord> records;
    records.reserve(static_cast<size_t>(last - a + 1));
    double height = 0;
    int32_t position = offset;
    for (int32_t i = a; i <= last; ++i) {
        const FTLineCut::Part cutPart = cut.of(i);
        const FTStyleRun& run = *FTItemKind::asRun(items[static_cast<size_t>(i)].get());
        FTLine::PieceRecord& record = records.emplace_back();
        const FTStyleRun::LinePart part = run.linePart(cutPart.from, cutPart.keepFirst);
        if (part.cut && scratch->shapedCutOf == &run) {
            record.length = part.length;
            record.itemId = run.getId();
            record.text = run.textSlice(part.first, part.length);
            record.item = scratch->shapedCarrier;
            height = std::max(height, scratch->shapedHeight);
            position += part.length;
            continue;
        }
        run.linePieceInto(*piece, cutPart.from, cutPart.keepFirst);
        piece->setParagraph(self);
        piece->setPosition(position);
        position += piece->getLength();
        const double pieceHeight = piece->getHeight(1.0);
        height = std::max(height, pieceHeight);
        record.length = piece->getLength();
        record.itemId = piece->getId();
        record.text = piece->runText();
        record.item = formats ? formats->carrierFor(*piece) : piece->formatCarrier();
        scratch->shapedCutOf = part.cut ? &run : nullptr;
        scratch->shapedCarrier = part.cut ? record.item : nullptr;
        scratch->shapedHeight = pieceHeight;
    }
    return std::make_shared<FTLine>(&view, self, offset, getLineSpacing(), std::move(records), height);
}
