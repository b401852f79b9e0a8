// Metrics of a style run, measured on the engine's shared off-screen context
// in the run's font, bold and italic.

#include "textengine/items/FTStyleRunMetrics.h"

#include "platform/draw/Graphics.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTStyleRun.h"

#include <algorithm>
#include <cmath>

namespace FTUtilities {

namespace {
Graphics& runFace(const FTStyleRun& run)
{
    Graphics& g = scratchGraphic();
    g.setTextFont(run.fontFamily());
    g.setBold(run.bold);
    g.setItalic(run.italic);
    return g;
}
} // namespace

int32_t getStringAscent(const FTStyleRun& run, double scale)
{
    Graphics& g = runFace(run);
    g.setTextSize(run.getFontSize());
    return static_cast<int32_t>(scale * g.textAscent());
}

double getStringHeight(const FTStyleRun& run, double scale)
{
    Graphics& g = runFace(run);
    g.setTextSize(run.getFontSize());
    return scale * g.textHeight();
}

double getStringWidth(const FTStyleRun& run, int32_t start, int32_t end, double scale)
{
    Graphics& g = runFace(run);
    g.setTextSize(std::round(scale * run.getFontSize()));
    // Characters start..end clipped to the run, as getText gives them.
    const FTRunText& all = run.runText();
    const int32_t first = std::max(start, 1);
    const int32_t last = std::min(end, static_cast<int32_t>(all.size()));
    if (last < first)
        return 0.0;
    Text scratch;
    return std::floor(
        g.stringWidth(all.view(scratch, static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1))));
}

} // namespace FTUtilities
