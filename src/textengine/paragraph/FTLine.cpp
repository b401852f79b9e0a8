// Laid-out line: construction and filling, metrics with their caches, the
// trimming of decorated spaces at the line's ends and its small queries.

#include "textengine/paragraph/FTLine.h"

#include "platform/system/Errors.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <stdexcept>

// Starts the line as objects, not records, and leaves ascent, height and width at -1, so each is
// measured when first asked for.
FTLine::FTLine(FormattedText* control, const std::shared_ptr<FTParagraph>& owner, int32_t offset,
               double spacing)
    : paragraph(owner), id(FTUtilities::getNewID()), paragraphOffset(offset)
{
    if (!control)
        throw std::invalid_argument("a line needs its text view");
    lineType = MiddleLine;
    // The list must exist before addObject runs, which appends to it.
    made = std::make_unique<Pieces>();
    // The placeholder stands for no item of the paragraph: it takes no id.
    addObject(std::make_shared<FTStyleRun>(control, false));
    setLineSpacing(spacing);
}

// Starts the line as records and makes no objects. The ascent stays unmeasured, so the first
// getAscent still has to make the pieces.
FTLine::FTLine(FormattedText* control, const std::shared_ptr<FTParagraph>& owner, int32_t offset, double spacing,
               std::vector<PieceRecord>&& runPieces, double runHeight)
    : paragraph(owner), id(FTUtilities::getNewID()), paragraphOffset(offset)
{
    if (!control)
        throw std::invalid_argument("a line needs its text view");
    lineType = MiddleLine;
    // The lengths are summed before setRecords, because runPieces is moved from there.
    for (const PieceRecord& record : runPieces)
        length += record.length;
    setRecords(std::move(runPieces));
    // Marks the given height as measured at scale 1, so getHeight(1.0) answers from the cache. A
    // runHeight of 12 with spacing 1.5 gives 18.
    metricsScale = 1.0;
    height = runHeight;
    setLineSpacing(spacing);
}

FTLine::~FTLine()
{
    // The slots of recently used lines must forget this line before its memory goes, or they would
    // still refer to it.
    leaveKeptRing();
    // The records sit in a union whose destructor does nothing, so the active member has to be
    // destroyed by hand.
    clearRecords();
}

// Null once the paragraph is gone, since the line holds it only weakly. Callers that cannot go on
// without a view use requireParentControl instead.
FormattedText* FTLine::getParentControl() const
{
    // The paragraph makes its lines with its own view.
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    return owner ? owner->getParentControl() : nullptr;
}

FormattedText& FTLine::requireParentControl() const
{
    FormattedText* view = getParentControl();
    if (!view)
        throw NilObjectException("the line has no text view");
    return *view;
}

std::shared_ptr<FTDocument> FTLine::getDoc() const
{
    const std::shared_ptr<FTParagraph> owner = paragraph.lock();
    return owner ? owner->getDoc() : nullptr;
}

void FTLine::addObject(const std::shared_ptr<FTObject>& item)
{
    Pieces& items = pieces();
    // The placeholder is the sole strictly empty item. It goes before the new item is numbered,
    // and length restarts at 0 with it.
    if (items.size() == 1 && items.front()->isEmpty(true)) {
        items.clear();
        length = 0;
    }
    item->setParagraph(paragraph.lock());
    // The position comes from the length before this item is added: on a line at offset 11 already
    // holding 4 characters, the item starts at 15.
    item->setPosition(paragraphOffset + length);
    items.push_back(item);
    length += item->getLength();
}

// Works in two passes, because the descent given to the pictures is known only after every item of
// the line has been looked at.
void FTLine::computeDecent()
{
    Pieces& items = pieces();
    FormattedText* view = &requireParentControl();
    const double scale = view->getDisplayScale();
    double d = 0;
    int32_t p = 0;
    for (const auto& item : items) {
        if (FTItemKind::isRun(item.get()))
            d = std::max(d, item->getDescent(scale));
        else if (const auto* picture = dynamic_cast<const FTPicture*>(item.get()))
            p = std::max(p, picture->getPictureHeight());
    }
    // Without any text descent the tallest picture decides: a height of 200 gives 10.
    if (d == 0)
        d = p * 0.05;
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get()))
            picture->setDescent(d);
}

bool FTLine::containsPicture(const FTObject& picture) const
{
    const int32_t wanted = picture.getId();
    if (!made) {
        const std::span<const PieceRecord> list = recordList();
        return std::any_of(list.begin(), list.end(), [wanted](const PieceRecord& record) {
            // A run record's item is a format carrier shared between lines, so its id says nothing
            // about the piece; the piece's own id is kept in itemId.
            return (record.run() ? record.itemId : record.item->getId()) == wanted;
        });
    }
    return std::any_of(made->begin(), made->end(), [wanted](const auto& item) { return item->getId() == wanted; });
}

// --- metrics ------------------------------------------------------------------------

double FTLine::getAscent(double scale)
{
    // A measure kept for the scale needs no pieces: a line kept as records
    // is not made into objects for it.
    if (scale == metricsScale && ascent >= 0)
        return ascent;
    Pieces& items = pieces();
    // Ascent and height share one metricsScale, so a new scale must drop both. Dropping only the
    // ascent would let getHeight answer with a height measured at the old scale.
    if (scale != metricsScale) {
        metricsScale = scale;
        height = -1;
        ascent = -1;
    }
    if (ascent < 0) {
        ascent = 0;
        for (const auto& item : items)
            ascent = std::max(ascent, item->getAscent(scale));
    }
    return ascent;
}

double FTLine::getHeight(double scale)
{
    // The cache holds the height before line spacing, which is applied on each return. A later
    // setLineSpacing therefore takes effect without measuring again.
    if (scale == metricsScale && height >= 0)
        return height * lineSpacing;
    Pieces& items = pieces();
    if (scale != metricsScale) {
        metricsScale = scale;
        ascent = -1;
        height = -1;
    }
    if (height < 0) {
        height = 0;
        for (const auto& item : items)
            height = std::max(height, item->getHeight(scale));
    }
    return height * lineSpacing;
}

// The extra room from line spacing counts as descent: height 20, spacing 1.5 and ascent 15 give 30
// - 15 = 15. With spacing 0.5 the result would be 10 - 15, which is held at 0.
double FTLine::getDescent(double scale) { return std::max(getHeight(scale) - getAscent(scale), 0.0); }

double FTLine::getWidth(double scale)
{
    if (scale == 1.0 && width >= 0)
        return width;
    Pieces& items = pieces();
    double w = 0;
    // Each item is told the pen position reached so far, because an item's width may depend on
    // where it starts; the items must be walked in order.
    for (const auto& item : items)
        w += item->getWidth(scale, w);
    if (scale == 1.0)
        width = w;
    return w;
}

// Line spacing stretches only the item height inside getHeight; the paragraph spacing is added
// afterwards and is not multiplied by it.
double FTLine::getLineHeight(bool withBeforeSpace, double scale)
{
    double h = getHeight(scale);
    if (withBeforeSpace)
        h += FTUtilities::getScaledLength(beforeSpace, scale, 72);
    h += FTUtilities::getScaledLength(afterSpace, scale, 72);
    return h;
}

// --- text and queries -------------------------------------------------------------------

Text FTLine::getText()
{
    // Made afresh on each call: a copy kept in every line would cost more
    // than the few callers gain.
    Text text;
    if (!made) {
        // From the records: a search through the lines makes no pieces.
        for (const PieceRecord& record : recordList())
            if (record.run())
                record.text.appendTo(text);
            else
                text += record.item->getText(false);
        return text;
    }
    for (const auto& item : *made)
        text += item->getText(false);
    return text;
}

bool FTLine::isEmpty(bool strict) const
{
    if (length == 0)
        return true;
    // A line that has characters needs its pieces as objects here, so asking this of a line kept
    // as records makes them.
    const Pieces& list = pieces();
    return std::all_of(list.begin(), list.end(), [strict](const auto& item) { return item->isEmpty(strict); });
}

bool FTLine::hasTabs() const
{
    if (!made) {
        const std::span<const PieceRecord> list = recordList();
        return std::any_of(list.begin(), list.end(),
                           [](const PieceRecord& record) { return FTItemKind::isTab(record.item.get()); });
    }
    return std::any_of(made->begin(), made->end(), [](const auto& item) { return FTItemKind::isTab(item.get()); });
}

std::shared_ptr<FTObject> FTLine::getItem(int32_t index) const
{
    if (index < 0 || index >= getItemCount())
        throw OutOfBoundsException("no item " + std::to_string(index) + " on the line");
    return pieces()[static_cast<size_t>(index)];
}

void FTLine::getDrawnPosition(int32_t& x, int32_t& y) const
{
    x = xPos;
    y = yPos;
}

void FTLine::setLineType(int32_t type, double spaceBefore, double spaceAfter)
{
    lineType = static_cast<int8_t>(type);
    beforeSpace = spaceBefore;
    afterSpace = spaceAfter;
}

void FTLine::updateLinePositions()
{
    // Pieces made from records later take their positions then.
    if (!made)
        return;
    // Each item starts where the one before it ends: at offset 11, items of lengths 4 and 3 are
    // numbered 11 and 15.
    int32_t p = paragraphOffset;
    for (const auto& item : *made) {
        item->setPosition(p);
        p += item->getLength();
    }
}

void FTLine::shiftPositions(int32_t delta)
{
    paragraphOffset += delta;
    // A parsedFrom of -1 means the line was not parsed from the items, and shifting it would turn
    // that mark into a false position.
    if (parsedFrom >= 0)
        parsedFrom += delta;
    updateLinePositions();
}

// --- trimming ----------------------------------------------------------------------------

void FTLine::trim(int32_t)
{
    // Pieces of undecorated runs kept as records have nothing to trim: the
    // line is not made into objects for it.
    if (!made) {
        const std::span<const PieceRecord> list = recordList();
        if (std::all_of(list.begin(), list.end(),
                        [](const PieceRecord& record) { return record.run() && !record.item->hasLines(); }))
            return;
    }
    // The reference is to the vector itself, so it stays valid when a handler splits a run and
    // inserts the new piece.
    const Pieces& items = pieces();
    // A handler that inserts a piece also answers true, so the scan stops and its index is not
    // used on the changed list.
    for (size_t i = 0; i < items.size(); ++i)
        if (handleLeadingSpaces(i))
            break;
    for (size_t n = items.size(); n-- > 0;)
        if (handleTrailingSpaces(n))
            break;
    // A split adds an item and shortens the run beside it, so the positions are given out afresh.
    updateLinePositions();
}

namespace {

// A copy of the run for a piece of it, owned by the same paragraph.
std::shared_ptr<FTStyleRun> pieceOf(FTStyleRun& run, const std::shared_ptr<FTParagraph>& paragraph)
{
    std::shared_ptr<FTStyleRun> piece = run.cloneRun();
    piece->setParagraph(paragraph);
    return piece;
}

} // namespace

bool FTLine::handleLeadingSpaces(size_t index)
{
    Pieces& items = pieces();
    FTObject* item = items[index].get();
    if (FTItemKind::isTab(item)) {
        item->clearLines();
        return false;
    }
    FTStyleRun* run = FTItemKind::asRun(item);
    if (!run || !run->hasLines())
        return false;
    const Text t = run->getText(false);
    const auto m = static_cast<int32_t>(t.size());
    if (m > 0 && t.front() != U' ')
        return true;
    // k is the 1-based place of the first character that is not a space; it starts at 2 because
    // the first is known to be one. For two spaces followed by "ab" it stops at 3, so the copy is
    // cut at 2 and the run at 3.
    for (int32_t k = 2; k <= m; ++k) {
        if (t[static_cast<size_t>(k - 1)] != U' ') {
            std::shared_ptr<FTStyleRun> spaces = pieceOf(*run, paragraph.lock());
            spaces->deleteRight(k - 1);
            spaces->clearLines();
            // Inserting moves the shared pointers but not the run they own, so run may still be
            // used below. The copy had to be taken before the run is shortened.
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), spaces);
            run->deleteLeft(k);
            return true;
        }
    }
    // The run is spaces throughout, or empty: it loses its decoration whole, and the scan goes on
    // to the next item.
    run->clearLines();
    return false;
}

bool FTLine::handleTrailingSpaces(size_t index)
{
    Pieces& items = pieces();
    FTObject* item = items[index].get();
    if (FTStyleRun* run = FTItemKind::asRun(item)) {
        // Undecorated text at the end leaves nothing to strip, so the scan stops.
        if (!run->hasLines())
            return true;
        const Text t = run->getText(false);
        const auto m = static_cast<int32_t>(t.size());
        if (m > 0 && t.back() != U' ')
            return true;
        // The last character is known to be a space, so the search starts one before it. For "ab"
        // followed by two spaces it stops at k = 2, so the copy is cut at 3 and the run at 2.
        for (int32_t k = m - 1; k >= 1; --k) {
            if (t[static_cast<size_t>(k - 1)] != U' ') {
                std::shared_ptr<FTStyleRun> spaces = pieceOf(*run, paragraph.lock());
                spaces->deleteLeft(k + 1);
                spaces->clearLines();
                // The spaces go in right behind the run they were cut from, which keeps the line's
                // characters in order.
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(index + 1), spaces);
                run->deleteRight(k);
                return true;
            }
        }
        run->clearLines();
        return false;
    }
    // A picture keeps its decoration but does not stop the scan; a tab or other item loses its
    // decoration and the scan moves on to the left.
    if (!FTItemKind::isPicture(item))
        item->clearLines();
    return false;
}
