// Metrics of a style run, measured on the engine's shared off-screen context
// in the run's font, bold and italic.

#include "textengine/items/FTStyleRunMetrics.h"

#include "platform/draw/Graphics.h"
#include "platform/text/KeptTextWidths.h"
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
    return std::floor(getExactStringWidth(run, start, end, scale));
}

double getExactStringWidth(const FTStyleRun& run, int32_t start, int32_t end, double scale)
{
    Graphics& g = runFace(run);
    g.setTextSize(std::round(scale * run.getFontSize()));
    // Characters start..end clipped to the run, as getText gives them.
    const FTRunText& all = run.runText();
    const int32_t first = std::max(start, 1);
    const int32_t last = std::min(end, static_cast<int32_t>(all.size()));
    Text scratch;
    const std::u32string_view part =
        last < first ? std::u32string_view()
                     : all.view(scratch, static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
    // Line-long parts of text from fallback fonts are measured once.
    if (!KeptTextWidths::worthKeeping(part))
        return g.stringWidth(part);
    if (const std::optional<double> kept = KeptTextWidths::find(g.fontSpec(), part))
        return *kept;
    const double width = g.stringWidth(part);
    KeptTextWidths::keep(g.fontSpec(), part, width);
    return width;
}

void measurePrefixes(const FTStyleRun& run, std::u32string_view text, double scale, TextPrefix& into)
{
    Graphics& g = runFace(run);
    g.setTextSize(std::round(scale * run.getFontSize()));
    TextMetrics::active().measurePrefixes(g.fontSpec(), text, into);
}

} // namespace FTUtilities
