#pragma once
// The prompter's text tiles for the OpenGL path: DisplayRows x
// DisplayColumns tiles, band r in ring row r mod rows, and the row picture
// a band is drawn into. Shared by every display context that shows the
// prompter; dropped when what the bands show changed.

#include "prompter/gl/clsTile.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

class clsPrompterTileRing {
public:
    struct Key {
        int32_t rows = -1;
        int32_t columns = -1;
        int32_t left = 0;
        uint32_t background = 0;
        int32_t cue = 0;
        int32_t generation = 0;
        const void* document = nullptr;
        bool operator==(const Key&) const = default;
    };

    Key key;
    std::vector<std::unique_ptr<clsTile>> tiles;
    QImage rowPicture;
    int64_t bandsDrawn = 0;
};
