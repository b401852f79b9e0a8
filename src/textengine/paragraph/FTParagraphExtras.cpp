#include "textengine/paragraph/FTParagraphExtras.h"

#include "textengine/items/FTTabStop.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <utility>

FTParagraphExtras::~FTParagraphExtras()
{
    if (ownsBlock())
        delete block;
}

const FTParagraphExtras::Block& FTParagraphExtras::nothing()
{
    static const Block* const empty = new Block;
    return *empty;
}

FTParagraphExtras::Block* FTParagraphExtras::shared(bool placed)
{
    static Block* const fresh = new Block{{}, {FTParagraphProxy::freshStandIn()}, nullptr};
    static Block* const onPage = new Block{{}, {FTParagraphProxy::placedStandIn()}, nullptr};
    return placed ? onPage : fresh;
}

FTParagraphExtras::Block& FTParagraphExtras::own()
{
    if (block && !isShared(block))
        return *block;
    auto made = std::make_unique<Block>();
    if (block)
        made->slices = block->slices;
    block = made.release();
    return *block;
}

const FTParagraphExtras::TabStops& FTParagraphExtras::tabStops() const
{
    static const TabStops* const none = new TabStops;
    return block && block->tabStops && !block->tabStops->empty() ? *block->tabStops : *none;
}

FTParagraphExtras::TabStops& FTParagraphExtras::tabStopsToChange()
{
    Block& b = own();
    if (!b.tabStops)
        b.tabStops = std::make_unique<TabStops>();
    return *b.tabStops;
}

void FTParagraphExtras::appendSlice(std::shared_ptr<FTParagraphProxy> slice)
{
    // The one slice of a paragraph outside page view, at every layout.
    if (!block && slice == FTParagraphProxy::freshStandIn()) {
        block = shared(false);
        return;
    }
    own().slices.push_back(std::move(slice));
    settle();
}

void FTParagraphExtras::eraseSlice(size_t index)
{
    if (index >= slices().size())
        return;
    Slices& list = own().slices;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    settle();
}

void FTParagraphExtras::setSlice(size_t index, std::shared_ptr<FTParagraphProxy> slice)
{
    if (index >= slices().size())
        return;
    own().slices[index] = std::move(slice);
    settle();
}

void FTParagraphExtras::settle() noexcept
{
    if (!ownsBlock())
        return;
    const Block& b = *block;
    if (!b.lines.empty() || (b.tabStops && !b.tabStops->empty()) || b.slices.size() > 1)
        return;
    Block* next = nullptr;
    if (b.slices.size() == 1) {
        const std::shared_ptr<FTParagraphProxy>& only = b.slices.front();
        if (only == FTParagraphProxy::freshStandIn())
            next = shared(false);
        else if (only == FTParagraphProxy::placedStandIn())
            next = shared(true);
        else
            return;
    }
    delete block;
    block = next;
}
