#pragma once
// Where a line cuts the items it holds: the line runs from place p of item a
// to place q of item b (items from 0, places from 1). Both ways of making a
// line's pieces, as objects and as records kept straight away, take their
// cuts from here.

#include <cstdint>

struct FTLineCut {
    int32_t a = 0;
    // Below 1: item a from its start, as its own copy.
    int32_t p = 0;
    int32_t b = 0;
    // Below 1 on a line of several items: nothing of item b.
    int32_t q = 0;

    // What the line holds of one of its items: a copy of the item with
    // deleteRight(keepFirst) and then deleteLeft(from) applied (a run's
    // characters from place 'from' on, of its first 'keepFirst'; 0 and -1
    // keep them all). 'ownCopy': the item's own clone, also of a picture,
    // where a line otherwise shows the paragraph's picture itself.
    struct Part {
        int32_t from = 0;
        int32_t keepFirst = -1;
        bool ownCopy = false;

        bool whole() const { return from < 1 && keepFirst < 0; }
    };

    // The last item the line holds something of.
    int32_t lastItem() const { return a < b && q < 1 ? b - 1 : b; }

    // The part of item i, for i from a to lastItem().
    Part of(int32_t i) const
    {
        if (a == b)
            return {p, q, false};
        if (i == a)
            return p >= 1 ? Part{p, -1, false} : Part{0, -1, true};
        if (i == b)
            return {0, q, false};
        return {};
    }
};
