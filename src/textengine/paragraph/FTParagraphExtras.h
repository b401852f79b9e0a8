#pragma once
// What a paragraph at rest seldom holds, apart from it: its composed lines,
// the analysis of its text that they read, its slices and its own tab stops. A document of millions of paragraphs
// shows a few dozen at a time; the others have let their lines go (see
// FTLineKeeper) and have no tab stops of their own, and outside page view
// they stand in one slice that is not made yet (a stand-in, see
// FTParagraphProxy). The paragraph carries one word here, which holds
// - nothing, while it has none of them;
// - one of two blocks that every paragraph whose only content here is one
//   stand-in shares (one per kind of stand-in), which are never changed;
// - its slices alone (24 bytes), while it has slices but no line and no tab
//   stop: a paragraph at rest in page view;
// - a block of its own (72 bytes) with its lines, analysis, slices and tab
//   stops.
// Each change moves the paragraph to the least of these that holds what it
// has, so no block stays behind emptied.
//
// Reads answer empty lists while there is nothing. Changes go through
// FTLineList (lines), the slice calls below and tabStopsToChange; each call
// that may leave less settles before it returns, so no reference into an
// emptied list is kept past a change.

#include "textengine/core/FTSmallList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FTLine;
struct FTParagraphAnalysis;
class FTParagraphProxy;
class FTTabStop;

class FTParagraphExtras {
public:
    // A paragraph nearly always has one line and one slice when it has any:
    // both are kept in place.
    using Lines = FTSmallList<std::shared_ptr<FTLine>>;
    using Slices = FTSmallList<std::shared_ptr<FTParagraphProxy>>;
    using TabStops = std::vector<std::shared_ptr<FTTabStop>>;

    FTParagraphExtras() noexcept = default;
    FTParagraphExtras(const FTParagraphExtras&) = delete;
    FTParagraphExtras& operator=(const FTParagraphExtras&) = delete;
    ~FTParagraphExtras();

    // Reading. Empty lists are never those held here, which a change of
    // another list may let go.
    const Lines& lines() const
    {
        const Block* b = block();
        return b && !b->lines.empty() ? b->lines : nothing().lines;
    }
    const Slices& slices() const
    {
        if (const Slices* alone = slicesAlone())
            return *alone;
        const Block* b = block();
        return b && !b->slices.empty() ? b->slices : nothing().slices;
    }
    // Empty when the paragraph has none of its own.
    const TabStops& tabStops() const;

    // Lines: changed through FTLineList, which calls these.
    // The lines to change; the paragraph's own block is made when it has none.
    Lines& linesToChange() { return own().lines; }
    // The lines as they are, to change an element: only while there are
    // lines (they are then in the paragraph's own block).
    Lines& heldLines() { return block()->lines; }

    // The analysis of the text (see FTParagraphAnalysis): null while none
    // is kept. Keeping or dropping it never moves slices held apart, which
    // callers may be reading: it is not kept while the paragraph holds its
    // slices alone (at rest in page view), and a block left with nothing
    // but slices settles at the next change of the lines or slices.
    const std::shared_ptr<const FTParagraphAnalysis>& analysis() const
    {
        const Block* b = block();
        return b ? b->analysis : nothing().analysis;
    }
    // False when nothing is kept (the slices are held alone).
    bool keepAnalysis(std::shared_ptr<const FTParagraphAnalysis> analysis) noexcept;
    void dropAnalysis() noexcept;

    // Slices
    void appendSlice(std::shared_ptr<FTParagraphProxy> slice);
    // Out of range: nothing happens.
    void eraseSlice(size_t index);
    void setSlice(size_t index, std::shared_ptr<FTParagraphProxy> slice);

    // Tab stops
    // The paragraph's own list to change; call settle() once done.
    TabStops& tabStopsToChange();

    // Moves to the least form that holds what is left (see above).
    void settle() noexcept;

private:
    struct Block {
        Lines lines;
        std::shared_ptr<const FTParagraphAnalysis> analysis;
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

    // The word: 0, a Block pointer, or a pointer to slices alone with the
    // lowest bit set (both are aligned to 8 bytes).
    static constexpr std::uintptr_t aloneBit = 1;
    Block* block() const
    {
        return (word & aloneBit) ? nullptr : reinterpret_cast<Block*>(word);
    }
    Slices* slicesAlone() const
    {
        return (word & aloneBit) ? reinterpret_cast<Slices*>(word & ~aloneBit) : nullptr;
    }
    void holdBlock(Block* b) { word = reinterpret_cast<std::uintptr_t>(b); }
    void holdAlone(Slices* s) { word = reinterpret_cast<std::uintptr_t>(s) | aloneBit; }
    // The paragraph's own block, made (with the slices held so far) when it
    // has none.
    Block& own();
    // The slices to change, held by the paragraph itself (alone, when it has
    // no block of its own).
    Slices& ownSlices();
    // When the slice is a stand-in: holds its shared block in place of
    // anything else, and answers true.
    bool holdStandInAlone(const std::shared_ptr<FTParagraphProxy>& slice);
    // Lets go of what the paragraph holds of its own; holds nothing then.
    void release() noexcept;

    std::uintptr_t word = 0;
};
