#include "textengine/paragraph/FTParagraphExtras.h"

#include "textengine/items/FTTabStop.h"
#include "textengine/paragraph/FTParagraphAnalysis.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <new>
#include <utility>

static_assert(alignof(FTParagraphExtras::Slices) > 1, "the lowest bit of a pointer to slices must be free");

FTParagraphExtras::~FTParagraphExtras() { release(); }

const FTParagraphExtras::Block& FTParagraphExtras::nothing()
{
    // Never deleted, so references to it stay valid until the process ends.
    static const Block* const empty = new Block;
    return *empty;
}

FTParagraphExtras::Block* FTParagraphExtras::shared(bool placed)
{
    static Block* const fresh = new Block{{}, nullptr, {FTParagraphProxy::freshStandIn()}, nullptr};
    static Block* const onPage = new Block{{}, nullptr, {FTParagraphProxy::placedStandIn()}, nullptr};
    return placed ? onPage : fresh;
}

// Frees only what this paragraph owns; a shared block is merely let go.
void FTParagraphExtras::release() noexcept
{
    if (Slices* alone = slicesAlone())
        delete alone;
    else if (Block* b = block(); b && !isShared(b))
        delete b;
    word = 0;
}

FTParagraphExtras::Block& FTParagraphExtras::own()
{
    Block* b = block();
    if (b && !isShared(b))
        return *b;
    // Slices held alone are moved, but a shared block's are copied, since other paragraphs still
    // read them. All that can throw comes before release(), so a failure leaves the old state.
    auto made = std::make_unique<Block>();
    if (Slices* alone = slicesAlone())
        made->slices = std::move(*alone);
    else if (b)
        made->slices = b->slices;
    release();
    holdBlock(made.release());
    return *block();
}

FTParagraphExtras::Slices& FTParagraphExtras::ownSlices()
{
    if (Slices* alone = slicesAlone())
        return *alone;
    Block* b = block();
    if (b && !isShared(b))
        return b->slices;
    auto made = b ? std::make_unique<Slices>(b->slices) : std::make_unique<Slices>();
    // Overwriting the word loses nothing here: it was zero or pointed to a shared block.
    holdAlone(made.release());
    return *slicesAlone();
}

const FTParagraphExtras::TabStops& FTParagraphExtras::tabStops() const
{
    static const TabStops* const none = new TabStops;
    const Block* b = block();
    // An empty list reads the same as no list.
    return b && b->tabStops && !b->tabStops->empty() ? *b->tabStops : *none;
}

FTParagraphExtras::TabStops& FTParagraphExtras::tabStopsToChange()
{
    Block& b = own();
    if (!b.tabStops)
        b.tabStops = std::make_unique<TabStops>();
    return *b.tabStops;
}

bool FTParagraphExtras::keepAnalysis(std::shared_ptr<const FTParagraphAnalysis> analysis) noexcept
{
    // The paragraph's own block is made from nothing or from a shared
    // block (which stays where it is), never from slices held alone.
    if (slicesAlone())
        return false;
    try {
        own().analysis = std::move(analysis);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The block stays, even if the analysis was all it held.
void FTParagraphExtras::dropAnalysis() noexcept
{
    if (Block* b = block(); b && !isShared(b))
        b->analysis.reset();
}

bool FTParagraphExtras::holdStandInAlone(const std::shared_ptr<FTParagraphProxy>& slice)
{
    const bool fresh = slice == FTParagraphProxy::freshStandIn();
    if (!fresh && slice != FTParagraphProxy::placedStandIn())
        return false;
    // Drops whatever was held, so callers come here only with nothing or with a shared block.
    release();
    holdBlock(shared(!fresh));
    return true;
}

void FTParagraphExtras::appendSlice(std::shared_ptr<FTParagraphProxy> slice)
{
    // The one slice of a paragraph outside page view, at every layout.
    if (word == 0 && holdStandInAlone(slice))
        return;
    ownSlices().push_back(std::move(slice));
    settle();
}

void FTParagraphExtras::eraseSlice(size_t index)
{
    if (index >= slices().size())
        return;
    // A shared block's one stand-in: nothing is left, and nothing is made.
    if (Block* b = block(); b && isShared(b)) {
        // The bounds check has passed, so the index is 0.
        release();
        return;
    }
    Slices& list = ownSlices();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    settle();
}

void FTParagraphExtras::setSlice(size_t index, std::shared_ptr<FTParagraphProxy> slice)
{
    if (index >= slices().size())
        return;
    // One stand-in for another, and nothing is made.
    if (Block* b = block(); b && isShared(b) && holdStandInAlone(slice))
        return;
    ownSlices()[index] = std::move(slice);
    settle();
}

void FTParagraphExtras::settle() noexcept
{
    Block* b = block();
    if (b && isShared(b))
        return;
    Slices* alone = slicesAlone();
    // An empty list of tab stops does not keep the block alive.
    if (b && (!b->lines.empty() || b->analysis || (b->tabStops && !b->tabStops->empty())))
        return;
    // Only slices are left, in the block or alone.
    const Slices& left = alone ? *alone : b ? b->slices : nothing().slices;
    if (left.empty()) {
        release();
        return;
    }
    if (left.size() == 1) {
        const std::shared_ptr<FTParagraphProxy>& only = left.front();
        // Compared before release(), which frees the list that the reference points into.
        const bool fresh = only == FTParagraphProxy::freshStandIn();
        if (fresh || only == FTParagraphProxy::placedStandIn()) {
            release();
            holdBlock(shared(!fresh));
            return;
        }
    }
    if (alone)
        return;
    // The slices leave the block for a list of their own; without the room
    // for it they stay where they are.
    Slices* moved = new (std::nothrow) Slices;
    if (!moved)
        return;
    *moved = std::move(b->slices);
    delete b;
    holdAlone(moved);
}
