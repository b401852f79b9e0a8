#pragma once
// The ring of the text's bands that every frame of a prompter is put
// together from, whichever path draws it: band n (document rows n x 128 - 1
// to n x 128 + 128) in ring row n mod rows, drawn through the engine's
// DrawText only when its ring row holds another band, so steady scrolling
// draws one band per 128 pixels of travel. The ring is dropped when what
// the bands show changed: the width, the rows, the left margin, the
// background, the cue, the document or the display's generation (raised by
// every ResetDisplay).

#include "platform/draw/Picture.h"
#include "prompter/engine/PrompterFrame.h"

#include <cstdint>
#include <vector>

class clsPrompter;

class PrompterBands {
public:
    struct Key {
        int32_t width = -1;
        int32_t rows = -1;
        int32_t left = 0;
        uint32_t background = 0;
        int32_t cue = 0;
        int32_t generation = 0;
        const void* document = nullptr;
        bool operator==(const Key&) const = default;
    };

    // The rows a display of that height needs: every band a frame shows at
    // any fraction of a pixel has a row of its own.
    static int32_t RowsFor(int32_t height);

    // The ring for the key; all bands dropped when it differs from the last.
    void Fit(const Key& key);
    // The band, drawn first through the prompter when its row holds another.
    PrompterFrame::Band Band(clsPrompter& prompter, int32_t number);
    int32_t Rows() const { return static_cast<int32_t>(m_rows.size()); }
    // Bands drawn since construction.
    int64_t Drawn() const { return m_drawn; }

private:
    struct Row {
        Picture picture;
        int32_t number = INT32_MIN;
        int64_t version = 0;
    };
    Key m_key;
    std::vector<Row> m_rows;
    int64_t m_drawn = 0;
};
