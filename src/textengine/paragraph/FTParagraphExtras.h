#pragma once
// What a paragraph at rest seldom holds, in one block of its own: its
// composed lines, its slices and its own tab stops. A document of millions of
// paragraphs shows a few dozen at a time; outside page view the others have
// let their lines go (see FTLineKeeper), stand in one slice that is not made
// yet (a stand-in, see FTParagraphProxy) and have no tab stops of their own.
// Such a paragraph carries one pointer here and no block: the block is made
// when the paragraph gets a line, a made slice, a second slice or a tab stop,
// and let go when none is left.
//
// A paragraph whose only content here is one stand-in slice points at one of
// two blocks that every such paragraph shares (one per kind of stand-in),
// which are never changed: the first change gives the paragraph a block of
// its own holding a copy of the stand-in.
//
// Reads answer empty lists while there is no block. Changes go through
// FTLineList (lines), the slice calls below and tabStopsToChange; each call
// that may leave nothing lets the block go before it returns, so no
// reference into an emptied list is kept past a change.

#include "textengine/core/FTSmallList.h"

#include <cstddef>
#include <memory>
#include <vector>

class FTLine;
class FTParagraphProxy;
class FTTabStop;

class FTParagraphExtras {
public:
    // A paragraph nearly always has one line and one slice when it has any:
    // both are kept in place in the block.
    using Lines = FTSmallList<std::shared_ptr<FTLine>>;
    using Slices = FTSmallList<std::shared_ptr<FTParagraphProxy>>;
    using TabStops = std::vector<std::shared_ptr<FTTabStop>>;

    FTParagraphExtras() noexcept = default;
    FTParagraphExtras(const FTParagraphExtras&) = delete;
    FTParagraphExtras& operator=(const FTParagraphExtras&) = delete;
    ~FTParagraphExtras();

    // Reading. Empty lists are never those of a block, which a change of
    // another list may let go.
    const Lines& lines() const { return block && !block->lines.empty() ? block->lines : nothing().lines; }
    const Slices& slices() const { return block && !block->slices.empty() ? block->slices : nothing().slices; }
    // Empty when the paragraph has none of its own.
    const TabStops& tabStops() const;
    // Whether the paragraph holds a block of its own (neither none nor a
    // shared one).
    bool ownsBlock() const { return block && !isShared(block); }

    // Lines: changed through FTLineList, which calls these.
    // The lines to change; the block is made when there is none.
    Lines& linesToChange() { return own().lines; }
    // The lines as they are, to change an element: only while there are
    // lines (the block is then the paragraph's own).
    Lines& heldLines() { return block->lines; }

    // Slices
    void appendSlice(std::shared_ptr<FTParagraphProxy> slice);
    // Out of range: nothing happens.
    void eraseSlice(size_t index);
    void setSlice(size_t index, std::shared_ptr<FTParagraphProxy> slice);

    // Tab stops
    // The paragraph's own list to change; call settle() once done.
    TabStops& tabStopsToChange();

    // Lets the block go when it holds no line, no tab stop and no slice but
    // a stand-in (pointing at the shared block of that stand-in instead).
    void settle() noexcept;

private:
    // Of a size that fills its heap chunk (56 bytes, a chunk of 64).
    struct Block {
        Lines lines;
        Slices slices;
        // The own stops and the default stops merged in behind them
        // (FTParagraph::getTabStops); apart, since nearly no paragraph has
        // any.
        std::unique_ptr<TabStops> tabStops;
    };
    // Holds nothing: what the reads answer without a block.
    static const Block& nothing();
    // The shared block holding just that stand-in (see
    // FTParagraphProxy::freshStandIn and placedStandIn); made once and never
    // let go, since paragraphs may still point at it at exit.
    static Block* shared(bool placed);
    static bool isShared(const Block* b) { return b == shared(false) || b == shared(true); }
    // The paragraph's own block, made (with a copy of a shared block's
    // stand-in) when it has none.
    Block& own();

    // Null, one of the shared blocks, or the paragraph's own.
    Block* block = nullptr;
};
