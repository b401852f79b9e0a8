// Metrics of a style run, measured on the engine's shared off-screen context
// in the run's font, bold and italic.

#include "textengine/items/FTStyleRunMetrics.h"

#include "platform/Graphics.h"
#include "platform/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTStyleRun.h"

#include <cmath>

namespace FTUtilities {

namespace {
Graphics& runFace(const FTStyleRun& run)
{
    Graphics& g = scratchGraphic();
    g.setTextFont(run.font());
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
    return std::floor(g.stringWidth(run.getText(start, end)));
}

void estimatePrefixWidths(const FTStyleRun& run, std::u32string_view text, double scale, std::vector<float>& prefix)
{
    Graphics& g = runFace(run);
    g.setTextSize(std::round(scale * run.getFontSize()));
    TextMetrics::active().estimatePrefixWidths(g.fontSpec(), text, prefix);
}

} // namespace FTUtilities
