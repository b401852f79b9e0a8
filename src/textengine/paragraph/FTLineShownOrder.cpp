// Laid-out line: the order its pieces are shown in. The levels of the line's
// characters come from Unicode's bidirectional algorithm with the direction
// of the line's paragraph; the line is cut where the level changes and where
// its items meet, and the pieces are placed from left to right as the
// algorithm reorders them. Each piece of a right-to-left level is drawn with
// its characters right to left. The caret and hit tests read the same
// pieces, so that a character is found where it is drawn.

#include "textengine/paragraph/FTLine.h"

#include "platform/text/BidiOrder.h"
#include "platform/text/TextBoundaries.h"
#include "platform/draw/Graphics.h"
#include "textengine/items/FTRunShaping.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextScripts.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphAnalysis.h"
#include "textengine/view/FormattedText.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace {

// For k = 0..count, where the caret stands behind the first k characters
// of the part of 'shaped' from 'first' on, from the part's start edge: the
// kept advances summed, a place inside a cluster taking the cluster's start;
// the last place is the part's width, as it is drawn.
std::vector<double> shownCarets(const FTRunShaping& shaped, int32_t first, int32_t count)
{
    std::vector<double> places(static_cast<size_t>(count) + 1, 0.0);
    const double width = shaped.width(first, first + count);
    const double origin = shaped.prefix(first);
    for (int32_t k = 1; k < count; ++k) {
        int32_t at = first + k;
        while (at > first && !shaped.isClusterBoundary(at))
            --at;
        places[static_cast<size_t>(k)] = std::clamp(shaped.prefix(at) - origin, 0.0, width);
    }
    places[static_cast<size_t>(count)] = width;
    return places;
}

} // namespace

bool FTLine::isReordered()
{
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    if (owner && owner->isRightToLeft())
        return true;
    bool rightToLeft = false;
    for (const auto& item : pieces()) {
        const FTStyleRun* run = item->styleRun();
        if (!run || run->runText().isNarrow() || run->getLength() == 0)
            continue;
        Text scratch;
        if (BidiOrder::hasRightToLeft(run->runText().view(scratch))) {
            rightToLeft = true;
            break;
        }
    }
    if (rightToLeft || !owner)
        return rightToLeft;
    // A line without right-to-left characters of its own is still shown out
    // of order inside an embedding or isolate that an earlier line opened.
    bool wide = false;
    for (int32_t i = 0; i < owner->getItemCount() && !wide; ++i) {
        const FTStyleRun* run = owner->getItem(i)->styleRun();
        wide = run && !run->runText().isNarrow() && run->getLength() > 0;
    }
    if (!wide || !owner->analysis()->reorders)
        return false;
    for (const BidiOrder::Run& run : shownRuns(shownText(), {}))
        if (run.level != 0)
            return true;
    return false;
}

Text FTLine::shownText(std::vector<int32_t>* itemStarts)
{
    Text text;
    for (const auto& item : pieces()) {
        if (itemStarts)
            itemStarts->push_back(static_cast<int32_t>(text.size()));
        if (const FTStyleRun* run = item->styleRun())
            run->runText().appendTo(text, static_cast<size_t>(run->getLength()));
        else if (item->getLength() > 0)
            text += item->itemKind() == FTObject::Kind::Tab ? Text(U"\t") : Text(U"\uFFFC");
    }
    return text;
}

std::vector<BidiOrder::Run> FTLine::shownRuns(const Text& text, std::span<const int32_t> cuts)
{
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    const bool rtl = owner && owner->isRightToLeft();
    if (owner) {
        // The levels of the paragraph, where it holds the line's characters
        // at the line's place.
        const std::shared_ptr<const FTParagraphAnalysis> analysis = owner->analysis();
        const int32_t start = paragraphOffset - 1;
        const auto n = static_cast<int32_t>(text.size());
        if (analysis->reorders && start >= 0 && start + n <= static_cast<int32_t>(analysis->text.size())
            && std::u32string_view(analysis->text).substr(static_cast<size_t>(start), text.size()) == text)
            return BidiOrder::lineRuns(analysis->text, analysis->levels, start, n, rtl, cuts);
    }
    return BidiOrder::visualRuns(text, rtl, cuts);
}

std::vector<FTLine::ShownPiece> FTLine::shownPieces(double scale, std::span<const int32_t> extraCuts)
{
    Pieces& items = pieces();
    std::vector<int32_t> itemStarts;
    const Text text = shownText(&itemStarts);
    std::vector<int32_t> cuts(itemStarts.begin() + (itemStarts.empty() ? 0 : 1), itemStarts.end());
    cuts.insert(cuts.end(), extraCuts.begin(), extraCuts.end());
    std::sort(cuts.begin(), cuts.end());

    std::vector<ShownPiece> shown;
    double x = 0;
    for (const BidiOrder::Run& run : shownRuns(text, cuts)) {
        const auto at = std::upper_bound(itemStarts.begin(), itemStarts.end(), run.start) - itemStarts.begin() - 1;
        ShownPiece piece;
        piece.item = static_cast<int32_t>(at);
        piece.first = run.start - itemStarts[static_cast<size_t>(at)];
        piece.count = run.length;
        piece.lineStart = run.start;
        piece.level = run.level;
        piece.rightToLeft = run.rightToLeft();
        piece.x = x;
        FTObject& item = *items[static_cast<size_t>(at)];
        if (FTStyleRun* styled = item.styleRun(); styled && !TextMetrics::usingFixedMetrics()) {
            const FTStyleRun::Shaped shaped = styled->shapedAt(scale);
            piece.prefix = shownCarets(*shaped.text, shaped.first + piece.first, piece.count);
            piece.width = piece.prefix.back();
        } else if (piece.first == 0 && piece.count == item.getLength()) {
            piece.width = item.getWidth(scale, x);
        } else {
            piece.width = item.getWidth(piece.first + 1, piece.first + piece.count, scale, x);
        }
        x += piece.width;
        shown.push_back(piece);
    }
    return shown;
}

double FTLine::getShownWidth(double scale)
{
    const double laidOut = getWidth(scale);
    if (length <= 0 || !isReordered())
        return laidOut;
    double end = 0;
    for (const ShownPiece& piece : shownPieces(scale))
        end = std::max(end, piece.x + piece.width);
    return std::max(laidOut, end);
}

double FTLine::shownPrefixWidth(const ShownPiece& piece, int32_t count, double scale)
{
    if (count <= 0)
        return 0;
    if (count >= piece.count)
        return piece.width;
    if (!piece.prefix.empty())
        return piece.prefix[static_cast<size_t>(count)];
    FTObject& item = *pieces()[static_cast<size_t>(piece.item)];
    return item.getWidth(piece.first + 1, piece.first + count, scale, piece.x);
}

std::shared_ptr<FTObject> FTLine::shownPieceItem(const ShownPiece& piece)
{
    const std::shared_ptr<FTObject>& item = pieces()[static_cast<size_t>(piece.item)];
    FTStyleRun* run = item->styleRun();
    if (!run || (piece.first == 0 && piece.count == item->getLength()))
        return item;
    std::shared_ptr<FTStyleRun> part = run->pieceWithText(run->textSlice(piece.first, piece.count), piece.count,
                                                          run->getId());
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    if (owner)
        part->setDoc(owner->docReference());
    part->setParagraph(owner);
    part->setPosition(item->getStartPosition() + piece.first);
    return part;
}

std::vector<int32_t> FTLine::selectionCuts()
{
    std::vector<int32_t> cuts;
    int32_t c = 0;
    for (const auto& item : pieces()) {
        const int32_t n = item->getLength();
        if (n > 1 && item->isSelected()) {
            int32_t s = 0;
            int32_t e = 0;
            item->getSelection(s, e);
            if (s > 1 && s <= n)
                cuts.push_back(c + s - 1);
            if (e >= 1 && e < n)
                cuts.push_back(c + e);
        }
        c += n;
    }
    return cuts;
}

double FTLine::drawShownBackgrounds(Graphics& g, double x, double y, int32_t left, int32_t right, double h,
                                    bool printing, double scale, double s)
{
    // Cut where the selection starts and ends, so that each piece is
    // selected whole or not at all wherever it is drawn.
    const std::vector<int32_t> cuts = printing ? std::vector<int32_t>() : selectionCuts();
    double end = x;
    for (const ShownPiece& piece : shownPieces(s, cuts)) {
        shownPieceItem(piece)->drawBackground(g, whole(x + piece.x), whole(y), left, right, y, h, printing, scale);
        end = x + piece.x + piece.width;
    }
    return end;
}

void FTLine::drawShownForegrounds(Graphics& g, int32_t page, double x, double baseline, int32_t left, int32_t right,
                                  bool printing, double scale, double s)
{
    Pieces& items = pieces();
    // On paper the pieces go out in the text's order, each in its place:
    // the text a PDF holds then reads as the line does. There a piece is
    // cut where its script changes too: Qt draws the script runs of one
    // right-to-left piece (a Hebrew word, then an Arabic one) from left to
    // right, which would store the later word first.
    // A piece's glyphs go out in the order they are shown, which a PDF's
    // text then holds: pieces are cut before and after every space and
    // punctuation mark too, so that a right-to-left piece's words and marks
    // go out one by one in the text's order (the letters of a word join as
    // they are shown).
    std::vector<int32_t> scriptCuts;
    if (printing) {
        const Text shownCharacters = shownText();
        for (const TextScripts::Run& run : TextScripts::runs(shownCharacters))
            if (run.start > 0)
                scriptCuts.push_back(run.start);
        const auto wordly = [](char32_t c) {
            return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'\u200C' || c == U'\u200D';
        };
        for (size_t k = 1; k < shownCharacters.size(); ++k)
            if (!wordly(shownCharacters[k - 1]) || !wordly(shownCharacters[k]))
                scriptCuts.push_back(static_cast<int32_t>(k));
    }
    std::vector<ShownPiece> shown = shownPieces(s, scriptCuts);
    if (printing)
        std::stable_sort(shown.begin(), shown.end(),
                         [](const ShownPiece& a, const ShownPiece& b) { return a.lineStart < b.lineStart; });
    // An item drawn in parts is placed where its leftmost part went.
    std::vector<double> leftmost(items.size(), -1);
    const bool wasRightToLeft = g.rightToLeft();
    for (const ShownPiece& piece : shown) {
        const std::shared_ptr<FTObject> item = shownPieceItem(piece);
        g.setRightToLeft(piece.rightToLeft);
        item->drawForeground(g, page, whole(x + piece.x), whole(baseline), left, right, beforeSpace, afterSpace,
                             printing, scale);
        double& at = leftmost[static_cast<size_t>(piece.item)];
        if (item.get() != items[static_cast<size_t>(piece.item)].get() && (at < 0 || piece.x < at))
            at = piece.x;
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (leftmost[i] >= 0)
            items[i]->setLastDrawnCoordinates(page, whole(x + leftmost[i]), whole(baseline));
    g.setRightToLeft(wasRightToLeft);
    // An item without characters (a marker) is placed where its offset's
    // caret stands.
    int32_t offset = 0;
    for (const auto& item : items) {
        if (item->getLength() == 0)
            item->setLastDrawnCoordinates(page, whole(x + getCaretX(offset, s)), whole(baseline));
        offset += item->getLength();
    }
}

double FTLine::getCaretX(int32_t offset, double scale)
{
    if (length <= 0 || !isReordered())
        return getOffsetWidth(offset, scale);
    offset = std::clamp(offset, 0, length);
    const std::vector<ShownPiece> shown = shownPieces(scale);
    auto holding = [&](int32_t character) -> const ShownPiece* {
        for (const ShownPiece& piece : shown)
            if (character >= piece.lineStart && character < piece.lineStart + piece.count)
                return &piece;
        return nullptr;
    };
    const ShownPiece* before = offset > 0 ? holding(offset - 1) : nullptr;
    const ShownPiece* after = offset < length ? holding(offset) : nullptr;
    if (before && (!after || before->level < after->level)) {
        // Behind the character before: its right edge, or its left one
        // when it reads right to left.
        const double w = shownPrefixWidth(*before, offset - before->lineStart, scale);
        return before->rightToLeft ? before->x + before->width - w : before->x + w;
    }
    if (after) {
        const double w = shownPrefixWidth(*after, offset - after->lineStart, scale);
        return after->rightToLeft ? after->x + after->width - w : after->x + w;
    }
    return getOffsetWidth(offset, scale);
}

int32_t FTLine::findShownOffset(double x, double scale)
{
    const std::vector<ShownPiece> shown = shownPieces(scale);
    if (shown.empty())
        return 0;
    // The caret stands only between the characters the user sees as one
    // (grapheme clusters): a letter with its points or vowel marks is hit
    // as a whole. The cluster under x, or the nearest one at either end;
    // in front of it on the side of its middle where x lies.
    const Text text = shownText();
    const std::vector<int32_t> clusters = TextBoundaries::graphemeBoundaries(text);
    auto clusterEnd = [&](int32_t character, int32_t limit) {
        const auto next = std::upper_bound(clusters.begin(), clusters.end(), character);
        return next == clusters.end() ? limit : std::min(*next, limit);
    };
    int32_t best = 0;
    bool found = false;
    for (const ShownPiece& piece : shown) {
        double before = 0;
        for (int32_t k = 0; k < piece.count;) {
            // A cluster cut by the piece's end (its marks styled apart)
            // ends there.
            const int32_t next = clusterEnd(piece.lineStart + k, piece.lineStart + piece.count) - piece.lineStart;
            const double after = shownPrefixWidth(piece, next, scale);
            const double l = piece.rightToLeft ? piece.x + piece.width - after : piece.x + before;
            const double r = piece.rightToLeft ? piece.x + piece.width - before : piece.x + after;
            before = after;
            const bool first = &piece == &shown.front() && (piece.rightToLeft ? next == piece.count : k == 0);
            const bool last = &piece == &shown.back() && (piece.rightToLeft ? k == 0 : next == piece.count);
            if ((x >= l && x < r) || (first && x < l) || (last && x >= r)) {
                const bool leftHalf = x - l < (r - l) / 2;
                best = piece.lineStart + (leftHalf != piece.rightToLeft ? k : next);
                found = true;
                break;
            }
            k = next;
        }
        if (found)
            break;
    }
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    const bool rtl = owner && owner->isRightToLeft();
    // Beyond the line's end side on a paragraph's last line: behind the mark.
    if (best >= length && (lineType == LastLine || lineType == OnlyLine)) {
        const ShownPiece& edge = rtl ? shown.front() : shown.back();
        const bool beyond = rtl ? x < edge.x : x >= edge.x + edge.width;
        if (beyond)
            return length + 1;
    }
    if (best > 0 && best < length && !std::binary_search(clusters.begin(), clusters.end(), best)) {
        // Inside a cluster split over two pieces: its edge nearer to x.
        const auto end = std::upper_bound(clusters.begin(), clusters.end(), best);
        const int32_t start = *(end - 1);
        return std::abs(getCaretX(start, scale) - x) <= std::abs(getCaretX(*end, scale) - x) ? start : *end;
    }
    return best;
}
