#include "prompter/engine/PrompterBands.h"

#include "platform/draw/Graphics.h"
#include "prompter/engine/clsPrompter.h"

#include <algorithm>

namespace {
// Versions are never reused, not even by a new ring: whoever keeps a copy
// of a band (a texture) knows it stale by its version alone.
int64_t nextVersion()
{
    static int64_t version = 0;
    return ++version;
}
} // namespace

int32_t PrompterBands::RowsFor(int32_t height) { return std::max<int32_t>(height, 0) / PrompterFrame::kBandHeight + 2; }

void PrompterBands::Fit(const Key& key)
{
    if (key == m_key && static_cast<int32_t>(m_rows.size()) == key.rows)
        return;
    const bool widthChanged = key.width != m_key.width;
    m_key = key;
    m_rows.resize(std::max(key.rows, 0));
    for (Row& row : m_rows) {
        row.number = INT32_MIN;
        if (widthChanged)
            row.picture = Picture();
    }
}

PrompterFrame::Band PrompterBands::Band(clsPrompter& prompter, int32_t number)
{
    const int32_t rows = static_cast<int32_t>(m_rows.size());
    Row& row = m_rows[static_cast<size_t>(((number % rows) + rows) % rows)];
    if (row.number != number) {
        if (row.picture.isNull())
            row.picture = Picture(std::max(m_key.width, 1), PrompterFrame::kBandRows);
        row.picture.fill(Color(m_key.background));
        Graphics& g = row.picture.graphics();
        g.resetState();
        // One row more above and below the band, for a blend at its edges.
        prompter.DrawText(g, number * PrompterFrame::kBandHeight - 1, m_key.left, PrompterFrame::kBandRows);
        g.flush();
        row.number = number;
        row.version = nextVersion();
        ++m_drawn;
    }
    return {row.number, row.version, &row.picture};
}
