// Which paragraphs keep their composed lines: the most recently used ones,
// in order of use, and the drawn places of the lines let go.

#include "textengine/paragraph/FTLineKeeper.h"

#include "textengine/paragraph/FTParagraph.h"

#include <QCoreApplication>
#include <QTimer>

#include <deque>
#include <list>
#include <unordered_map>
#include <utility>

namespace {

// Paragraphs whose lines were let go after they were drawn: their drawn
// places are kept for this many of them (the ones let go most recently).
constexpr size_t KeptDrawnParagraphs = 65536;

struct KeeperState {
    // The most recently used first.
    std::list<const FTParagraph*> order;
    std::unordered_map<const FTParagraph*, std::list<const FTParagraph*>::iterator> where;
    size_t bound = FTLineKeeper::DefaultKeptParagraphs;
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
    // Never destroyed: a paragraph going away at exit still finds it.
    static KeeperState* const keeper = new KeeperState;
    return *keeper;
}

} // namespace

void FTLineKeeper::noteUse(const FTParagraph& paragraph)
{
    KeeperState& k = state();
    lastUsed = &paragraph;
    const auto at = k.where.find(&paragraph);
    if (at != k.where.end()) {
        k.order.splice(k.order.begin(), k.order, at->second);
        return;
    }
    k.order.push_front(&paragraph);
    k.where.emplace(&paragraph, k.order.begin());
    if (k.where.size() > dueAt() && k.composing == 0)
        sweepLater();
}

void FTLineKeeper::drop(const FTParagraph& paragraph)
{
    KeeperState& k = state();
    if (lastUsed == &paragraph)
        lastUsed = nullptr;
    const auto at = k.where.find(&paragraph);
    if (at != k.where.end()) {
        k.order.erase(at->second);
        k.where.erase(at);
    }
}

void FTLineKeeper::forget(const FTParagraph& paragraph)
{
    drop(paragraph);
    KeeperState& k = state();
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
    while (k.where.size() > k.bound && budget > 0 && !k.order.empty()) {
        --budget;
        const FTParagraph* paragraph = k.order.back();
        if (const_cast<FTParagraph*>(paragraph)->letLinesGo())
            continue;  // no longer counted
        if (paragraph->holdsLines() && paragraph->holdsCaretOrSelectionEnd()) {
            k.order.splice(k.order.begin(), k.order, std::prev(k.order.end()));
            continue;
        }
        // Waiting to be composed (composing notes it again), holding no
        // lines or in no document: no longer counted.
        drop(*paragraph);
    }
}

size_t FTLineKeeper::keptCount() { return state().where.size(); }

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
    if (--k.composing == 0 && k.where.size() > k.bound)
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
    // Entries given back or forgotten leave their order slots behind: the
    // order is compacted when it holds many more slots than places.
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
