// Style run: its characters shaped once per scale and kept. A paragraph's run
// is shaped whole, with the levels and script runs its paragraph resolved
// for its characters; a line's piece of it takes the run's shaping and its
// own place in it, so that every width, caret place and glyph of the piece
// comes from the one shaping of its paragraph's run.

#include "textengine/items/FTStyleRun.h"

#include "platform/text/ShapedText.h"
#include "platform/text/TextBoundaries.h"
#include "textengine/items/FTRunShaping.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

FontSpec FTStyleRun::faceAt(double scale) const
{
    return FontSpec{fontFamily(), std::round(scale * fontSize()), bold, italic};
}

bool FTStyleRun::holdsShaping(const Extras::Shaping& slot, const FontSpec& face) const
{
    if (!slot.text || slot.fixedMetrics != TextMetrics::usingFixedMetrics() || !(slot.text->font() == face))
        return false;
    if (text.empty())
        return slot.characters.empty();
    return text.sharesWith(slot.characters, static_cast<size_t>(slot.first))
           && static_cast<size_t>(slot.first) + text.size() <= slot.characters.size();
}

bool FTStyleRun::contextInto(Extras::Shaping& slot) const
{
    slot.levels.clear();
    slot.scripts.clear();
    slot.baseLevel = 0;
    const std::shared_ptr<FTParagraph> owner = getParagraph();
    if (!owner || text.empty())
        return false;
    const bool rightToLeft = owner->isRightToLeft();
    slot.baseLevel = rightToLeft ? 1 : 0;
    // Characters of the first 256 alone, in a paragraph reading left to
    // right, stand at its level and in the scripts their own text gives.
    if (!rightToLeft) {
        bool wide = false;
        for (int32_t i = 0; i < owner->getItemCount() && !wide; ++i) {
            const FTStyleRun* run = owner->getItem(i)->styleRun();
            wide = run && !run->runText().isNarrow() && run->getLength() > 0;
        }
        if (!wide)
            return true;
    }
    Text scratch;
    return owner->contextOf(getStartPosition() - 1, text.view(scratch), slot.levels, slot.scripts);
}

bool FTStyleRun::shapingOfSource(Extras::Shaping& slot, double scale)
{
    const std::shared_ptr<FTParagraph> owner = getParagraph();
    if (!owner || text.empty())
        return false;
    int32_t index = -1;
    int32_t place = -1;
    owner->findRunItem(getStartPosition(), index, place);
    if (index < 0 || index >= owner->getItemCount() || place < 1)
        return false;
    const std::shared_ptr<FTObject> item = owner->getItem(index);
    FTStyleRun* source = item ? item->styleRun() : nullptr;
    const auto at = static_cast<size_t>(place - 1);
    if (!source || source == this || !text.sharesWith(source->text, at) || at + text.size() > source->text.size()
        || !(source->faceAt(scale) == faceAt(scale)))
        return false;
    const Shaped shaped = source->shapedAt(scale);
    slot.text = shaped.text;
    slot.characters = source->text;
    slot.first = shaped.first + place - 1;
    slot.fromSource = true;
    return true;
}

FTStyleRun::Shaped FTStyleRun::shapedAt(double scale)
{
    const FontSpec face = faceAt(scale);
    Extras& kept = extrasToWrite();
    for (size_t i = 0; i < 2; ++i) {
        Extras::Shaping& slot = kept.shaping[i];
        if (slot.scale != scale || !holdsShaping(slot, face))
            continue;
        if (!slot.contextChecked) {
            // The paragraph changed since: a piece takes its run's shaping
            // again, a run keeps its own while its levels and scripts hold.
            if (slot.fromSource)
                break;
            Extras::Shaping now;
            contextInto(now);
            if (now.levels != slot.levels || now.scripts != slot.scripts || now.baseLevel != slot.baseLevel)
                break;
            slot.contextChecked = true;
        }
        if (i == 1)
            std::swap(kept.shaping[0], kept.shaping[1]);
        return {kept.shaping[0].text, kept.shaping[0].first};
    }
    Extras::Shaping made;
    made.scale = scale;
    made.fixedMetrics = TextMetrics::usingFixedMetrics();
    if (!shapingOfSource(made, scale)) {
        const bool known = contextInto(made);
        made.contextKnown = known;
        made.characters = text;
        made.first = 0;
        // An edit of the run's characters shapes them again around the
        // edit alone, the rest kept from the shaping before it.
        for (const Extras::Shaping& old : kept.shaping)
            if (!made.text)
                made.text = editedShaping(old, made, face);
        if (!made.text) {
            Text scratch;
            const std::u32string_view characters = text.view(scratch);
            // The clusters as the paragraph's analysis found them, found
            // once with its line breaks.
            std::vector<int32_t> graphemes;
            const std::shared_ptr<FTParagraph> owner = getParagraph();
            if (known && owner && !TextBoundaries::isSimple(characters)
                && !owner->graphemesOf(getStartPosition() - 1, characters, graphemes))
                graphemes.clear();
            const ShapedText::Context context{made.levels, made.baseLevel, made.scripts, graphemes};
            made.text = std::make_shared<const FTRunShaping>(ShapedText::shape(face, characters, context));
        }
    }
    // The one kept before stays (another size or scale, for a view going
    // back to it), unless it was of characters the run no longer holds.
    if (kept.shaping[0].text && (text.empty() || holdsShaping(kept.shaping[0], kept.shaping[0].text->font())))
        kept.shaping[1] = std::move(kept.shaping[0]);
    const bool own = !made.fromSource;
    kept.shaping[0] = std::move(made);
    if (own)
        if (const std::shared_ptr<FTParagraph> owner = getParagraph())
            owner->runShaped();
    return {kept.shaping[0].text, kept.shaping[0].first};
}

namespace {

// The script runs inside [from, to), moved by 'shift'.
std::vector<TextScripts::Run> scriptsWithin(const std::vector<TextScripts::Run>& runs, int32_t from, int32_t to,
                                            int32_t shift)
{
    std::vector<TextScripts::Run> inside;
    for (const TextScripts::Run& run : runs) {
        const int32_t a = std::max(run.start, from);
        const int32_t b = std::min(run.start + run.length, to);
        if (a < b)
            inside.push_back(TextScripts::Run{a + shift, b - a, run.script});
    }
    return inside;
}

// The level of character k (the base level where none are kept).
uint8_t levelAt(const std::vector<uint8_t>& levels, uint8_t base, int32_t k)
{
    return levels.empty() ? base : levels[static_cast<size_t>(k)];
}

// Adds to 'into' the stretches of the text after an edit whose characters
// stand at another level than before it, outside the edit [kept, kept +
// inserted) (a character after it was 'delta' places further back).
void changedLevels(const std::vector<uint8_t>& before, uint8_t baseBefore, const std::vector<uint8_t>& after,
                   uint8_t baseAfter, int32_t n, int32_t kept, int32_t inserted, int32_t delta,
                   std::vector<FTRunShaping::Stretch>& into)
{
    if (before.empty() && after.empty() && baseBefore == baseAfter)
        return;
    const auto scan = [&](int32_t from, int32_t to) {
        for (int32_t k = from; k < to;) {
            if (levelAt(after, baseAfter, k) == levelAt(before, baseBefore, k < kept ? k : k - delta)) {
                ++k;
                continue;
            }
            int32_t end = k + 1;
            while (end < to && levelAt(after, baseAfter, end) != levelAt(before, baseBefore, end < kept ? end : end - delta))
                ++end;
            into.push_back({k, end});
            k = end;
        }
    };
    scan(0, kept);
    scan(kept + inserted, n);
}

// The same for the script runs: the stretches where a character's script
// differs from before the edit.
void changedScripts(const std::vector<TextScripts::Run>& before, const std::vector<TextScripts::Run>& after, int32_t n,
                    int32_t kept, int32_t inserted, int32_t delta, std::vector<FTRunShaping::Stretch>& into)
{
    if (before.empty() && after.empty())
        return;
    // Each side's runs over [from, to) of the text after the edit, as
    // (start, end, script), compared run against run.
    const auto compare = [&](int32_t from, int32_t to, int32_t shift) {
        const std::vector<TextScripts::Run> a = scriptsWithin(after, from, to, 0);
        const std::vector<TextScripts::Run> b = scriptsWithin(before, from - shift, to - shift, shift);
        if (a == b)
            return;
        size_t i = 0;
        size_t j = 0;
        int32_t at = from;
        while (at < to && i < a.size() && j < b.size()) {
            const int32_t endA = a[i].start + a[i].length;
            const int32_t endB = b[j].start + b[j].length;
            const int32_t end = std::min(endA, endB);
            if (a[i].script != b[j].script) {
                if (!into.empty() && into.back().end == at)
                    into.back().end = end;
                else
                    into.push_back({at, end});
            }
            at = end;
            if (endA == end)
                ++i;
            if (endB == end)
                ++j;
        }
        if (at < to && (i < a.size() || j < b.size()))
            into.push_back({at, to});
    };
    compare(0, kept, 0);
    compare(kept + inserted, n, delta);
}

} // namespace

std::shared_ptr<const FTRunShaping> FTStyleRun::editedShaping(const Extras::Shaping& old, Extras::Shaping& made,
                                                              const FontSpec& face) const
{
    if (!old.text || old.fromSource || !old.contextKnown || !made.contextKnown || old.scale != made.scale
        || old.fixedMetrics != made.fixedMetrics || !(old.text->font() == face) || text.empty()
        || old.characters.size() != static_cast<size_t>(old.text->size()))
        return nullptr;
    Text oldScratch;
    Text newScratch;
    const std::u32string_view before = old.characters.view(oldScratch);
    const std::u32string_view now = text.view(newScratch);
    const TextUtil::CommonEnds ends = TextUtil::commonEnds(before, now);
    const auto kept = static_cast<int32_t>(ends.start);
    const auto keptAtEnd = static_cast<int32_t>(ends.end);
    const auto n = static_cast<int32_t>(now.size());
    // A change of most of the text is shaped whole.
    if (kept + keptAtEnd < n / 2)
        return nullptr;
    const auto delta = n - static_cast<int32_t>(before.size());
    const int32_t inserted = n - kept - keptAtEnd;
    const int32_t oldEnd = static_cast<int32_t>(before.size()) - keptAtEnd;
    // Characters of the first 256 alone (no script runs kept) are of one
    // script, Latin where a Latin letter is among them, else common.
    const auto ownScript = [](std::u32string_view t) {
        const bool latin =
            std::any_of(t.begin(), t.end(), [](char32_t c) { return QChar::script(c) > QChar::Script_Common; });
        return std::vector<TextScripts::Run>{
            {0, static_cast<int32_t>(t.size()), latin ? QChar::Script_Latin : QChar::Script_Common}};
    };
    const std::vector<TextScripts::Run> scriptsBefore = old.scripts.empty() ? ownScript(before) : old.scripts;
    const std::vector<TextScripts::Run> scriptsNow = made.scripts.empty() ? ownScript(now) : made.scripts;
    if (old.scripts.empty() != made.scripts.empty()
        || (old.scripts.empty() && scriptsBefore.front().script != scriptsNow.front().script))
        return nullptr;
    // Besides the edit, what changed its level or script, and where Qt's
    // cut of a long item moved, is shaped again.
    std::vector<FTRunShaping::Stretch> also;
    changedLevels(old.levels, old.baseLevel, made.levels, made.baseLevel, n, kept, inserted, delta, also);
    changedScripts(old.scripts, made.scripts, n, kept, inserted, delta, also);
    const std::vector<int32_t> cutsBefore =
        old.longCutsKnown ? old.longCuts : ShapedText::longItemCuts(before, old.levels, scriptsBefore);
    made.longCuts = ShapedText::longItemCuts(now, made.levels, scriptsNow);
    made.longCutsKnown = true;
    const std::vector<int32_t>& cuts = made.longCuts;
    {
        std::vector<int32_t> moved;
        std::vector<int32_t> shifted;
        for (const int32_t c : cutsBefore)
            if (c <= kept || c >= oldEnd)
                shifted.push_back(c <= kept ? c : c + delta);
        std::set_symmetric_difference(cuts.begin(), cuts.end(), shifted.begin(), shifted.end(),
                                      std::back_inserter(moved));
        for (const int32_t c : moved)
            also.push_back({c, c + 1});
    }
    const std::shared_ptr<FTParagraph> owner = getParagraph();
    const auto shapePart = [&](int32_t first, int32_t end) -> std::shared_ptr<const ShapedText> {
        const std::u32string_view part = now.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
        const std::vector<TextScripts::Run> scripts = scriptsWithin(scriptsNow, first, end, -first);
        std::vector<uint8_t> levels;
        if (!made.levels.empty())
            levels.assign(made.levels.begin() + first, made.levels.begin() + end);
        std::vector<int32_t> graphemes;
        if (owner && !TextBoundaries::isSimple(part) && !owner->graphemesOf(getStartPosition() - 1 + first, part, graphemes))
            graphemes.clear();
        ShapedText::Context context{levels, made.baseLevel, scripts, graphemes};
        context.around = now;
        context.at = first;
        context.unitsBefore = ShapedText::itemUnitsBefore(now, made.levels, scriptsNow, cuts, first);
        return ShapedText::shape(face, part, context);
    };
    return old.text->edited(before, kept, keptAtEnd, inserted, shapePart, also);
}

void FTStyleRun::dropShaping()
{
    if (!extras)
        return;
    for (Extras::Shaping& slot : extras->shaping)
        slot = Extras::Shaping();
}

void FTStyleRun::letShapingGo()
{
    // The many runs of a long text far from the view keep no more than
    // their characters and format.
    if (extras && !extras->defaultCharacterStyle && extras->characterStyle == 0 && length > 0)
        extras.reset();
    else
        dropShaping();
}
