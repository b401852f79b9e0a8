// Paragraph: the analysis of its text that its lines read, kept by the
// paragraph (see FTParagraphAnalysis.h).

#include "textengine/paragraph/FTParagraphAnalysis.h"

#include "platform/text/BidiOrder.h"
#include "platform/text/TextBoundaries.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>
#include <memory>

namespace {

// Takes a snapshot of a paragraph's text and answers questions about breaks, clusters, levels and
// scripts from it. Text, direction and levels are worked out in of(), while line breaks, grapheme
// boundaries and script runs are found on the first ask and kept in mutable fields, so even a
// const call may write. FTParagraph::analysis() hands out the kept snapshot while madeFrom()
// holds, and otherwise builds a new one with the stale one as helper. What the stale one had found
// travels in 'carried', from which each finder starts together with the edited stretch.
char32_t objectCharacter(const FTObject& item)
{
    return item.itemKind() == FTObject::Kind::Tab ? U'\t' : U'\uFFFC';
}

} // namespace

// A run gives as many characters as its length, any other item of positive length exactly one, so
// "ab", a tab and a picture give four characters: a, b, a tab and U+FFFC. Offsets into the levels,
// breaks and script runs all count in this text.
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

FTParagraphAnalysis FTParagraphAnalysis::of(const FTParagraph& paragraph, const FTParagraphAnalysis* earlier)
{
    FTParagraphAnalysis a;
    a.text = textOf(paragraph);
    a.sources.reserve(static_cast<size_t>(std::max(paragraph.getItemCount(), 0)));
    for (int32_t i = 0; i < paragraph.getItemCount(); ++i) {
        const std::shared_ptr<FTObject> item = paragraph.getItem(i);
        Source source{item.get(), {}, item->getLength()};
        if (const FTStyleRun* run = item->styleRun())
            source.characters = run->runText();
        a.sources.push_back(std::move(source));
    }
    a.rightToLeft = paragraph.isRightToLeft();
    a.reorders = a.rightToLeft || BidiOrder::hasRightToLeft(a.text);
    // Levels are resolved against the paragraph's direction, so those found under the other
    // direction cannot be reused. Empty ones mean that nothing reordered before the edit.
    const bool levelsAtHand = earlier && !earlier->levels.empty() && earlier->rightToLeft == a.rightToLeft;
    const bool boundariesAtHand = earlier && (earlier->breaksFound || earlier->clustersFound || earlier->scriptsFound);
    TextBoundaries::EditedStretch stretch;
    stretch.end = stretch.size = static_cast<int32_t>(a.text.size());
    if (levelsAtHand || boundariesAtHand)
        stretch = TextBoundaries::editedStretch(earlier->text, a.text);
    // The levels are resolved over the whole text when there is nothing to reuse, when the edit
    // touches everything, or when the update from the earlier levels reports failure. A text that
    // does not reorder keeps them empty.
    if (a.reorders
        && !(levelsAtHand && !stretch.whole()
             && BidiOrder::paragraphLevelsAfterEdit(earlier->levels, earlier->text, a.text, a.rightToLeft,
                                                    stretch.first, stretch.end, stretch.shift, a.levels)))
        a.levels = BidiOrder::paragraphLevels(a.text, a.rightToLeft);
    // The earlier results are copied, since the earlier analysis may be gone by the time a line
    // asks for them. Only what it had found itself is taken: a kind it was never asked for is
    // later found over the whole text.
    if (boundariesAtHand && !stretch.whole()) {
        auto carried = std::make_unique<Carried>();
        carried->stretch = stretch;
        if (earlier->clustersFound) {
            // Clusters are kept as bits only, so this call unpacks them into the carried list; its
            // return value is that same list.
            earlier->graphemesOnce(carried->clusters);
            carried->clustersKnown = true;
        }
        if (earlier->breaksFound) {
            carried->breaks = earlier->breaks;
            carried->breaksKnown = true;
        }
        if (earlier->scriptsFound) {
            carried->scripts = earlier->scripts;
            carried->scriptsKnown = true;
        }
        a.carried = std::move(carried);
    }
    return a;
}

// A kind is settled once it is found here or if it was never carried; when all three are settled
// the copies are freed. Callers set their found flag first, and must not use a reference into
// 'carried' afterwards.
void FTParagraphAnalysis::letCarriedGo() const
{
    if (carried && (breaksFound || !carried->breaksKnown) && (clustersFound || !carried->clustersKnown)
        && (scriptsFound || !carried->scriptsKnown))
        carried.reset();
}

bool FTParagraphAnalysis::madeFrom(const FTParagraph& paragraph) const
{
    if (static_cast<size_t>(std::max(paragraph.getItemCount(), 0)) != sources.size())
        return false;
    for (size_t i = 0; i < sources.size(); ++i) {
        const std::shared_ptr<FTObject> item = paragraph.getItem(static_cast<int32_t>(i));
        const Source& source = sources[i];
        if (item.get() != source.item || item->getLength() != source.length)
            return false;
        // A run given new storage counts as changed even if its characters are equal: that costs a
        // new analysis but never leaves a stale one in use.
        if (const FTStyleRun* run = item->styleRun(); run && !run->runText().sameStorage(source.characters))
            return false;
    }
    return true;
}

const std::vector<int32_t>& FTParagraphAnalysis::lineBreaks() const
{
    if (!breaksFound) {
        std::vector<int32_t> scratch;
        if (carried && carried->breaksKnown) {
            const TextBoundaries::EditedStretch& stretch = carried->stretch;
            const int32_t n = stretch.end - stretch.first;
            // This may find the clusters and so call letCarriedGo(). 'carried' outlives that call,
            // because its breaks are known and breaksFound is still false, so 'stretch' stays
            // valid below.
            graphemesWithin(stretch.first, n, scratch);
            const std::vector<int32_t> within = TextBoundaries::lineBreakOpportunities(
                std::u32string_view(text).substr(static_cast<size_t>(stretch.first), static_cast<size_t>(n)), scratch);
            breaks = TextBoundaries::boundariesAfterEdit(carried->breaks, stretch, within);
        } else {
            breaks = TextBoundaries::lineBreakOpportunities(text, graphemesOnce(scratch));
        }
        breaksFound = true;
        letCarriedGo();
    }
    return breaks;
}

// Fills scratch with all boundaries of the text and returns it. The first ask finds them and
// stores them as bits; later asks rebuild the list from the bits.
const std::vector<int32_t>& FTParagraphAnalysis::graphemesOnce(std::vector<int32_t>& scratch) const
{
    const auto n = static_cast<int32_t>(text.size());
    if (!clustersFound) {
        if (carried && carried->clustersKnown) {
            const TextBoundaries::EditedStretch& stretch = carried->stretch;
            const std::vector<int32_t> within = TextBoundaries::graphemeBoundaries(std::u32string_view(text).substr(
                static_cast<size_t>(stretch.first), static_cast<size_t>(stretch.end - stretch.first)));
            scratch = TextBoundaries::boundariesAfterEdit(carried->clusters, stretch, within);
        } else {
            scratch = TextBoundaries::graphemeBoundaries(text);
        }
        // Boundaries run from 0 to n inclusive, hence the extra word: a text of 64 characters
        // needs two, with boundary 64 in bit 0 of the second. Boundary 70 is bit 6 of that word.
        clusterStarts.assign(static_cast<size_t>(n) / 64 + 1, 0);
        for (const int32_t b : scratch)
            clusterStarts[static_cast<size_t>(b) / 64] |= uint64_t(1) << (b % 64);
        clustersFound = true;
        letCarriedGo();
        return scratch;
    }
    scratch.clear();
    for (int32_t k = 0; k <= n; ++k)
        if ((clusterStarts[static_cast<size_t>(k) / 64] >> (k % 64) & 1) != 0)
            scratch.push_back(k);
    return scratch;
}

// The range must lie inside the text, as the bits are read unchecked. Both ends are listed even
// where they cut a cluster: with boundaries 0, 1, 3, 4, 6, asking for 4 characters from 1 gives 0,
// 2, 3, 4.
void FTParagraphAnalysis::graphemesWithin(int32_t at, int32_t n, std::vector<int32_t>& into) const
{
    into.clear();
    if (!clustersFound) {
        std::vector<int32_t> scratch;
        graphemesOnce(scratch);
    }
    into.push_back(0);
    for (int32_t k = at + 1; k < at + n; ++k)
        if ((clusterStarts[static_cast<size_t>(k) / 64] >> (k % 64) & 1) != 0)
            into.push_back(k - at);
    into.push_back(n);
}

// Works like lineBreaks(), but needs no grapheme boundaries.
const std::vector<FTParagraphAnalysis::ScriptRun>& FTParagraphAnalysis::scriptRuns() const
{
    if (!scriptsFound) {
        if (carried && carried->scriptsKnown) {
            const TextBoundaries::EditedStretch& stretch = carried->stretch;
            scripts = TextScripts::runsAfterEdit(carried->scripts, text, stretch.first, stretch.end, stretch.shift);
        } else {
            scripts = TextScripts::runs(text);
        }
        scriptsFound = true;
        letCarriedGo();
    }
    return scripts;
}

std::shared_ptr<const FTParagraphAnalysis> FTParagraph::analysis() const
{
    // A kept analysis of the text before its last change helps make the
    // new one.
    const std::shared_ptr<const FTParagraphAnalysis> kept = extras.analysis();
    // The local pointer keeps the old analysis alive while the new one is built from it, even
    // after keepAnalysis() below puts another in its place.
    if (kept && kept->madeFrom(*this))
        return kept;
    // A paragraph at rest in page view (its slices held alone) hands it out
    // unkept: a composition keeps its own while it runs.
    auto made = std::make_shared<const FTParagraphAnalysis>(FTParagraphAnalysis::of(*this, kept.get()));
    extras.keepAnalysis(made);
    return made;
}

namespace {

// Whether the analysis holds these characters from the 0-based place 'at' on.
bool holdsAt(const FTParagraphAnalysis* whole, int32_t at, std::u32string_view characters)
{
    return whole && at >= 0 && at + static_cast<int32_t>(characters.size()) <= static_cast<int32_t>(whole->text.size())
           && std::u32string_view(whole->text).substr(static_cast<size_t>(at), characters.size()) == characters;
}

} // namespace

// On false the list is left empty. The characters are compared as well as the items, so a caller
// whose run differs from the paragraph at this place gets no boundaries of other text.
bool FTParagraph::graphemesOf(int32_t at, std::u32string_view characters, std::vector<int32_t>& into) const
{
    into.clear();
    // Only from an analysis the paragraph keeps: one made for this ask
    // alone would look through the whole paragraph for each of its runs.
    const std::shared_ptr<const FTParagraphAnalysis>& whole = extras.analysis();
    if (!whole || !whole->madeFrom(*this) || !holdsAt(whole.get(), at, characters))
        return false;
    whole->graphemesWithin(at, static_cast<int32_t>(characters.size()), into);
    return true;
}

// Unlike graphemesOf(), this makes an analysis when none is current. True with empty levels means
// that nothing in the paragraph reorders.
bool FTParagraph::contextOf(int32_t at, std::u32string_view characters, std::vector<uint8_t>& levels,
                            std::vector<TextScripts::Run>& scripts) const
{
    levels.clear();
    scripts.clear();
    const std::shared_ptr<const FTParagraphAnalysis> whole = analysis();
    const auto n = static_cast<int32_t>(characters.size());
    if (!holdsAt(whole.get(), at, characters))
        return false;
    if (!whole->levels.empty())
        levels.assign(whole->levels.begin() + at, whole->levels.begin() + at + n);
    for (const TextScripts::Run& run : whole->scriptRuns()) {
        // Each script run is clipped to the asked range and counted from its start: a run at 3 of
        // length 5, asked from 5 for 10 characters, becomes start 0, length 3. Runs outside give
        // from >= to and are skipped.
        const int32_t from = std::max(run.start, at);
        const int32_t to = std::min(run.start + run.length, at + n);
        if (from < to)
            scripts.push_back(TextScripts::Run{from - at, to - from, run.script});
    }
    return true;
}
