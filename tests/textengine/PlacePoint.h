#pragma once
// The display point of a document position: the middle of the run of points
// on the first row whose click gives the place, a few rows down inside its
// line (the row itself where those rows belong to another paragraph).

#include "textengine/document/FTDocument.h"

#include <QPoint>
#include <gtest/gtest.h>

#include <optional>

// The first and the last display point of row y (x from 0 up to xEnd, not
// included, in steps of step) whose click gives the place: the first run of
// them on the row; none when no point of the row gives it.
struct PlaceRun {
    int first;
    int last;
};
inline std::optional<PlaceRun> placeRunOnRow(FTDocument& doc, int y, int xEnd, int32_t paragraph, int32_t offset,
                                             int step = 1)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < xEnd; x += step) {
        const auto at = doc.findInsertionOffset(x, y);
        if (at && at->paragraph == paragraph && at->offset == offset) {
            if (first < 0)
                first = x;
            last = x;
        } else if (first >= 0) {
            break;
        }
    }
    if (first < 0)
        return std::nullopt;
    return PlaceRun{first, last};
}

inline QPoint placePoint(FTDocument& doc, int width, int height, int32_t paragraph, int32_t offset,
                         int rowsDown = 3)
{
    for (int y = 0; y < height; ++y) {
        if (const auto run = placeRunOnRow(doc, y, width, paragraph, offset)) {
            const int middle = (run->first + run->last) / 2;
            const auto below = doc.findInsertionOffset(middle, y + rowsDown);
            return QPoint(middle, below && below->paragraph == paragraph ? y + rowsDown : y);
        }
    }
    ADD_FAILURE() << "no point for (" << paragraph << ", " << offset << ")";
    return {};
}
