#pragma once
// Where a line cuts the items it holds: the line runs from place fromPlace
// of item fromItem to place toPlace of item toItem (items from 0, places
// from 1). Both ways of making a line's pieces, as objects and as records
// kept straight away, take their cuts from here.

#include <cstdint>

struct FTLineCut {
    int32_t fromItem = 0;
    // Below 1: item fromItem from its start, as its own copy.
    int32_t fromPlace = 0;
    int32_t toItem = 0;
    // Below 1 on a line of several items: nothing of item toItem.
    int32_t toPlace = 0;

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
    int32_t lastItem() const { return fromItem < toItem && toPlace < 1 ? toItem - 1 : toItem; }

    // The part of item i, for i from fromItem to lastItem().
    Part of(int32_t i) const
    {
        if (fromItem == toItem)
            return {fromPlace, toPlace, false};
        if (i == fromItem)
            return fromPlace >= 1 ? Part{fromPlace, -1, false} : Part{0, -1, true};
        if (i == toItem)
            return {0, toPlace, false};
        return {};
    }
};
