// Which paragraphs keep their composed lines: the most recently used ones,
// in order of use, and the drawn places of the lines let go.

#include "textengine/paragraph/FTLineKeeper.h"

#include "textengine/paragraph/FTParagraph.h"

#include "platform/system/GuiThread.h"
#include "platform/text/ShapedText.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Paragraphs whose lines were let go after they were drawn: their drawn
// places are kept for this many of them (the ones let go most recently).
constexpr size_t KeptDrawnParagraphs = 65536;

// The paragraphs keeping their lines, the most recently used first: a list
// linked through the indexes of its slots, found by paragraph through a
// table of open addressing. A composition of a long text passes every
// paragraph through it once, so noting a use and dropping one make no
// allocation and look at one slot of a small table in most cases.
class UseOrder {
public:
    static constexpr uint32_t None = UINT32_MAX;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const FTParagraph* back() const { return links[tail].paragraph; }

    // Moves the paragraph to the front; adds it there when it is not in.
    // Answers whether it was added.
    bool touch(const FTParagraph* paragraph)
    {
        if (const uint32_t at = find(paragraph); at != None) {
            unlink(at);
            linkFront(at);
            return false;
        }
        uint32_t at = 0;
        if (!unused.empty()) {
            at = unused.back();
            unused.pop_back();
            links[at].paragraph = paragraph;
        } else {
            at = static_cast<uint32_t>(links.size());
            links.push_back(Slot{paragraph, None, None});
        }
        linkFront(at);
        ++count;
        if ((count + 1) * 2 > table.size())
            grow();
        insertIntoTable(paragraph, at);
        return true;
    }

    // Moves the paragraph to the front where it is in.
    void touchIfIn(const FTParagraph* paragraph)
    {
        if (const uint32_t at = find(paragraph); at != None) {
            unlink(at);
            linkFront(at);
        }
    }

    // Takes the paragraph out; false when it was not in.
    bool erase(const FTParagraph* paragraph)
    {
        size_t cell = 0;
        const uint32_t at = find(paragraph, &cell);
        if (at == None)
            return false;
        eraseCell(cell);
        unlink(at);
        links[at].paragraph = nullptr;
        unused.push_back(at);
        --count;
        return true;
    }

    // Moves the least recently used paragraph to the front.
    void backToFront()
    {
        const uint32_t at = tail;
        unlink(at);
        linkFront(at);
    }

    // Gives back the room of links no longer used once far more of them
    // stand empty than are used (a big text composed without sweeps).
    void compactIfSparse()
    {
        if (links.size() <= 2 * count + 4096)
            return;
        std::vector<Slot> kept;
        kept.reserve(count);
        for (uint32_t at = head; at != None; at = links[at].next)
            kept.push_back(Slot{links[at].paragraph, None, None});
        links.swap(kept);
        std::vector<uint32_t>().swap(unused);
        head = tail = None;
        for (uint32_t at = 0; at < links.size(); ++at) {
            links[at].previous = at == 0 ? None : at - 1;
            links[at].next = at + 1 < links.size() ? at + 1 : None;
        }
        if (!links.empty()) {
            head = 0;
            tail = static_cast<uint32_t>(links.size() - 1);
        }
        size_t cells = 64;
        while (cells < 2 * (count + 1))
            cells *= 2;
        table.assign(cells, None);
        for (uint32_t at = 0; at < links.size(); ++at)
            insertIntoTable(links[at].paragraph, at);
    }

private:
    struct Slot {
        const FTParagraph* paragraph = nullptr;
        uint32_t previous = None;  // towards the front
        uint32_t next = None;      // towards the back
    };

    static size_t hashOf(const FTParagraph* paragraph)
    {
        const auto bits = reinterpret_cast<uintptr_t>(paragraph);
        return static_cast<size_t>((bits >> 4) * UINT64_C(0x9E3779B97F4A7C15) >> 20);
    }

    uint32_t find(const FTParagraph* paragraph, size_t* cellFound = nullptr) const
    {
        if (table.empty())
            return None;
        const size_t mask = table.size() - 1;
        for (size_t cell = hashOf(paragraph) & mask;; cell = (cell + 1) & mask) {
            const uint32_t at = table[cell];
            if (at == None)
                return None;
            if (links[at].paragraph == paragraph) {
                if (cellFound)
                    *cellFound = cell;
                return at;
            }
        }
    }

    void insertIntoTable(const FTParagraph* paragraph, uint32_t at)
    {
        const size_t mask = table.size() - 1;
        size_t cell = hashOf(paragraph) & mask;
        while (table[cell] != None)
            cell = (cell + 1) & mask;
        table[cell] = at;
    }

    // Empties a cell, moving later cells of the same probe run back so
    // that every entry stays reachable from its home cell.
    void eraseCell(size_t cell)
    {
        const size_t mask = table.size() - 1;
        size_t next = cell;
        for (;;) {
            next = (next + 1) & mask;
            const uint32_t at = table[next];
            if (at == None)
                break;
            const size_t home = hashOf(links[at].paragraph) & mask;
            // The entry at 'next' may fill 'cell' unless its home lies
            // cyclically in (cell, next].
            const bool homeBetween = cell <= next ? (cell < home && home <= next) : (cell < home || home <= next);
            if (!homeBetween) {
                table[cell] = at;
                cell = next;
            }
        }
        table[cell] = None;
    }

    void grow()
    {
        std::vector<uint32_t> old;
        old.swap(table);
        table.assign(std::max<size_t>(64, old.size() * 2), None);
        for (const uint32_t at : old)
            if (at != None)
                insertIntoTable(links[at].paragraph, at);
    }

    void unlink(uint32_t at)
    {
        Slot& slot = links[at];
        if (slot.previous != None)
            links[slot.previous].next = slot.next;
        else
            head = slot.next;
        if (slot.next != None)
            links[slot.next].previous = slot.previous;
        else
            tail = slot.previous;
        slot.previous = slot.next = None;
    }

    void linkFront(uint32_t at)
    {
        Slot& slot = links[at];
        slot.previous = None;
        slot.next = head;
        if (head != None)
            links[head].previous = at;
        head = at;
        if (tail == None)
            tail = at;
    }

    std::vector<Slot> links;
    std::vector<uint32_t> unused;
    std::vector<uint32_t> table;  // slot indexes, None where empty
    uint32_t head = None;
    uint32_t tail = None;
    size_t count = 0;
};

struct KeeperState {
    UseOrder order;
    size_t bound = FTLineKeeper::DefaultKeptParagraphs;
    // The paragraphs whose runs may keep shapings, the most recently used
    // first; the memory the shapings took after the last sweep of them
    // (what the lines' pieces and the caret's paragraph hold).
    UseOrder shaped;
    size_t shapedBound = FTLineKeeper::DefaultShapedBytes;
    size_t shapedFloor = 0;
    int32_t composing = 0;
    bool sweepAsked = false;
    bool sweeping = false;

    struct Drawn {
        uint64_t serial = 0;
        std::vector<FTLine::DrawnPlace> places;
    };
    std::unordered_map<const FTParagraph*, Drawn> drawn;
    // In the order kept, with the serial they were kept under.
    std::deque<std::pair<const FTParagraph*, uint64_t>> drawnOrder;
    uint64_t drawnSerial = 0;
};

KeeperState& state()
{
    GuiThread::check("the line keeper");
    // Never destroyed: a paragraph going away at exit still finds it.
    static KeeperState* const keeper = new KeeperState;
    return *keeper;
}

} // namespace

void FTLineKeeper::noteUse(const FTParagraph& paragraph)
{
    KeeperState& k = state();
    lastUsed = &paragraph;
    k.shaped.touchIfIn(&paragraph);
    if (k.order.touch(&paragraph) && k.order.size() > dueAt() && k.composing == 0)
        sweepLater();
}

void FTLineKeeper::noteShaped(const FTParagraph& paragraph)
{
    KeeperState& k = state();
    k.shaped.touch(&paragraph);
    // Letting shapings go touches no line list: it may happen here, while
    // lines are read or made (a search reading every line), but never to
    // the paragraph being shaped.
    if (shapingsDue())
        sweepShapings(&paragraph);
}

void FTLineKeeper::dropShaped(const FTParagraph& paragraph) { state().shaped.erase(&paragraph); }

bool FTLineKeeper::shapingsDue()
{
    const KeeperState& k = state();
    const size_t above = std::max(k.shapedBound, k.shapedFloor);
    return !k.shaped.empty() && ShapedText::liveBytes() > above + above / 4 + (size_t(64) << 10);
}

void FTLineKeeper::sweepShapings(const FTParagraph* keep)
{
    KeeperState& k = state();
    // Each paragraph is looked at once at most: the ones that must keep
    // their shapings go to the front.
    size_t budget = k.shaped.size();
    while (ShapedText::liveBytes() > k.shapedBound && budget > 0 && !k.shaped.empty()) {
        --budget;
        const FTParagraph* paragraph = k.shaped.back();
        if (paragraph == keep || !const_cast<FTParagraph*>(paragraph)->letShapingsGo())
            k.shaped.backToFront();
    }
    k.shaped.compactIfSparse();
    // What stays held past the bound (by lines' pieces, or by paragraphs
    // that must keep theirs) asks for no sweep until more is shaped.
    k.shapedFloor = ShapedText::liveBytes();
}

size_t FTLineKeeper::shapedBytesBound() { return state().shapedBound; }

size_t FTLineKeeper::setShapedBytesBound(size_t bytes)
{
    KeeperState& k = state();
    const size_t before = k.shapedBound;
    k.shapedBound = bytes;
    k.shapedFloor = 0;
    return before;
}

void FTLineKeeper::drop(const FTParagraph& paragraph)
{
    KeeperState& k = state();
    if (lastUsed == &paragraph)
        lastUsed = nullptr;
    k.order.erase(&paragraph);
}

void FTLineKeeper::forget(const FTParagraph& paragraph)
{
    drop(paragraph);
    KeeperState& k = state();
    k.shaped.erase(&paragraph);
    if (!k.drawn.empty())
        k.drawn.erase(&paragraph);
}

void FTLineKeeper::sweep()
{
    KeeperState& k = state();
    if (k.sweeping)
        return;
    k.sweeping = true;
    struct Done {
        KeeperState& k;
        ~Done() { k.sweeping = false; }
    } done{k};
    // Each paragraph is looked at once at most: the ones that must keep
    // their lines go to the front.
    size_t budget = k.order.size();
    while (k.order.size() > k.bound && budget > 0 && !k.order.empty()) {
        --budget;
        const FTParagraph* paragraph = k.order.back();
        if (const_cast<FTParagraph*>(paragraph)->letLinesGo())
            continue;  // no longer counted
        if (paragraph->holdsLines() && paragraph->holdsCaretOrSelectionEnd()) {
            k.order.backToFront();
            continue;
        }
        // Waiting to be composed (composing notes it again), holding no
        // lines or in no document: no longer counted.
        drop(*paragraph);
    }
    k.order.compactIfSparse();
    if (ShapedText::liveBytes() > k.shapedBound)
        sweepShapings();
}

size_t FTLineKeeper::keptCount() { return state().order.size(); }

size_t FTLineKeeper::bound() { return state().bound; }

size_t FTLineKeeper::setBound(size_t paragraphs)
{
    KeeperState& k = state();
    const size_t before = k.bound;
    k.bound = paragraphs;
    return before;
}

size_t FTLineKeeper::dueAt()
{
    const size_t b = state().bound;
    return b + b / 4 + 16;
}

void FTLineKeeper::sweepLater()
{
    KeeperState& k = state();
    if (k.sweepAsked || !QCoreApplication::instance())
        return;
    k.sweepAsked = true;
    QTimer::singleShot(0, [] {
        KeeperState& keeper = state();
        keeper.sweepAsked = false;
        // A composition under way (its progress runs the event loop) sweeps
        // between its paragraphs and asks again when it ends.
        if (keeper.composing == 0)
            sweep();
    });
}

FTLineKeeper::Composing::Composing() { ++state().composing; }

FTLineKeeper::Composing::~Composing()
{
    KeeperState& k = state();
    if (--k.composing == 0 && (k.order.size() > k.bound || shapingsDue()))
        sweepLater();
}

void FTLineKeeper::keepDrawnPlaces(const FTParagraph& paragraph, std::vector<FTLine::DrawnPlace>&& places)
{
    KeeperState& k = state();
    const uint64_t serial = ++k.drawnSerial;
    k.drawn[&paragraph] = KeeperState::Drawn{serial, std::move(places)};
    k.drawnOrder.emplace_back(&paragraph, serial);
    while (k.drawnOrder.size() > KeptDrawnParagraphs) {
        const auto [oldest, kept] = k.drawnOrder.front();
        k.drawnOrder.pop_front();
        const auto at = k.drawn.find(oldest);
        if (at != k.drawn.end() && at->second.serial == kept)
            k.drawn.erase(at);
    }
    // Entries given back or forgotten leave their order links behind: the
    // order is compacted when it holds many more links than places.
    if (k.drawnOrder.size() > 2 * k.drawn.size() + 1024) {
        std::deque<std::pair<const FTParagraph*, uint64_t>> live;
        for (const auto& slot : k.drawnOrder) {
            const auto at = k.drawn.find(slot.first);
            if (at != k.drawn.end() && at->second.serial == slot.second)
                live.push_back(slot);
        }
        k.drawnOrder.swap(live);
    }
}

std::vector<FTLine::DrawnPlace> FTLineKeeper::takeDrawnPlaces(const FTParagraph& paragraph)
{
    KeeperState& k = state();
    const auto at = k.drawn.find(&paragraph);
    if (at == k.drawn.end())
        return {};
    std::vector<FTLine::DrawnPlace> places = std::move(at->second.places);
    k.drawn.erase(at);
    return places;
}
