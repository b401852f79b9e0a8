// Paragraph: the analysis of its text that its lines read (see
// FTParagraphAnalysis.h), and the few kept on the thread.

#include "textengine/paragraph/FTParagraphAnalysis.h"

#include "platform/text/BidiOrder.h"
#include "platform/text/TextBoundaries.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"

#include <array>
#include <memory>

namespace {

// The analyses made last, by the paragraph they were made for; a new one
// takes the place of the oldest.
struct KeptAnalysis {
    const FTParagraph* owner = nullptr;
    std::shared_ptr<const FTParagraphAnalysis> analysis;
};
constexpr size_t keptAnalysisCount = 32;
thread_local std::array<KeptAnalysis, keptAnalysisCount> keptAnalyses;
thread_local size_t nextKeptAnalysis = 0;

char32_t objectCharacter(const FTObject& item)
{
    return item.itemKind() == FTObject::Kind::Tab ? U'\t' : U'\uFFFC';
}

} // namespace

Text FTParagraphAnalysis::textOf(const FTParagraph& paragraph)
{
    Text text;
    for (int32_t i = 0; i < paragraph.getItemCount(); ++i) {
        const std::shared_ptr<FTObject> item = paragraph.getItem(i);
        if (const FTStyleRun* run = item->styleRun())
            run->runText().appendTo(text, static_cast<size_t>(run->getLength()));
        else if (item->getLength() > 0)
            text += objectCharacter(*item);
    }
    return text;
}

bool FTParagraphAnalysis::holdsTextOf(const Text& text, const FTParagraph& paragraph)
{
    size_t at = 0;
    Text scratch;
    for (int32_t i = 0; i < paragraph.getItemCount(); ++i) {
        const std::shared_ptr<FTObject> item = paragraph.getItem(i);
        if (const FTStyleRun* run = item->styleRun()) {
            const size_t n = std::min(static_cast<size_t>(std::max(run->getLength(), 0)), run->runText().size());
            if (at + n > text.size() || run->runText().view(scratch, 0, n) != std::u32string_view(text).substr(at, n))
                return false;
            at += n;
        } else if (item->getLength() > 0) {
            if (at >= text.size() || text[at] != objectCharacter(*item))
                return false;
            ++at;
        }
    }
    return at == text.size();
}

FTParagraphAnalysis FTParagraphAnalysis::of(const FTParagraph& paragraph)
{
    FTParagraphAnalysis a;
    a.text = textOf(paragraph);
    a.rightToLeft = paragraph.isRightToLeft();
    a.reorders = a.rightToLeft || BidiOrder::hasRightToLeft(a.text);
    if (a.reorders)
        a.levels = BidiOrder::paragraphLevels(a.text, a.rightToLeft);
    return a;
}

const std::vector<int32_t>& FTParagraphAnalysis::lineBreaks() const
{
    if (!breaksFound) {
        breaks = TextBoundaries::lineBreakOpportunities(text);
        breaksFound = true;
    }
    return breaks;
}

const std::vector<FTParagraphAnalysis::ScriptRun>& FTParagraphAnalysis::scriptRuns() const
{
    if (!scriptsFound) {
        scripts = TextScripts::runs(text);
        scriptsFound = true;
    }
    return scripts;
}

std::shared_ptr<const FTParagraphAnalysis> FTParagraph::analysis() const
{
    for (const KeptAnalysis& kept : keptAnalyses)
        if (kept.owner == this && FTParagraphAnalysis::holdsTextOf(kept.analysis->text, *this))
            return kept.analysis;
    auto made = std::make_shared<const FTParagraphAnalysis>(FTParagraphAnalysis::of(*this));
    for (KeptAnalysis& kept : keptAnalyses)
        if (kept.owner == this)
            kept = KeptAnalysis{};
    keptAnalyses[nextKeptAnalysis] = KeptAnalysis{this, made};
    nextKeptAnalysis = (nextKeptAnalysis + 1) % keptAnalysisCount;
    return made;
}
