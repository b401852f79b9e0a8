#pragma once
// The display point of a document position: the middle of the run of points
// on the first row whose click gives the place, a few rows down inside its
// line (the row itself where those rows belong to another paragraph).

#include "textengine/document/FTDocument.h"

#include <QPoint>
#include <gtest/gtest.h>

inline QPoint placePoint(FTDocument& doc, int width, int height, int32_t paragraph, int32_t offset,
                         int rowsDown = 3)
{
    for (int y = 0; y < height; ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x) {
            const auto at = doc.findInsertionOffset(x, y);
            if (at && at->paragraph == paragraph && at->offset == offset) {
                if (first < 0)
                    first = x;
                last = x;
            } else if (first >= 0) {
                break;
            }
        }
        if (first >= 0) {
            const auto below = doc.findInsertionOffset((first + last) / 2, y + rowsDown);
            return QPoint((first + last) / 2, below && below->paragraph == paragraph ? y + rowsDown : y);
        }
    }
    ADD_FAILURE() << "no point for (" << paragraph << ", " << offset << ")";
    return {};
}
