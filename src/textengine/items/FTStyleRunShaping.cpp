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

#include <algorithm>
#include <cmath>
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
        made.oneLevel = known && (made.levels.empty() ? made.baseLevel == 0
                                                      : std::all_of(made.levels.begin(), made.levels.end(),
                                                                    [&](uint8_t l) { return l == made.levels.front(); }));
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

} // namespace

std::shared_ptr<const FTRunShaping> FTStyleRun::editedShaping(const Extras::Shaping& old,
                                                              const Extras::Shaping& made, const FontSpec& face) const
{
    if (!old.text || old.fromSource || !old.oneLevel || !made.oneLevel || old.scale != made.scale
        || old.fixedMetrics != made.fixedMetrics || !(old.text->font() == face) || old.baseLevel != made.baseLevel
        || (old.levels.empty() ? 0 : old.levels.front()) != (made.levels.empty() ? 0 : made.levels.front())
        || text.empty() || old.characters.size() != static_cast<size_t>(old.text->size()))
        return nullptr;
    Text oldScratch;
    Text newScratch;
    const std::u32string_view before = old.characters.view(oldScratch);
    const std::u32string_view now = text.view(newScratch);
    const TextUtil::CommonEnds ends = TextUtil::commonEnds(before, now);
    const size_t kept = ends.start;
    const size_t keptAtEnd = ends.end;
    // A change of most of the text is shaped whole.
    if (kept + keptAtEnd < now.size() / 2)
        return nullptr;
    const auto delta = static_cast<int32_t>(now.size()) - static_cast<int32_t>(before.size());
    const auto shapePart = [&](int32_t first, int32_t end) -> std::shared_ptr<const ShapedText> {
        // The parts kept must stand in the scripts they were shaped in.
        const auto n = static_cast<int32_t>(now.size());
        const auto oldN = static_cast<int32_t>(before.size());
        if (scriptsWithin(made.scripts, 0, first, 0) != scriptsWithin(old.scripts, 0, first, 0)
            || scriptsWithin(made.scripts, end, n, -delta) != scriptsWithin(old.scripts, end - delta, oldN, 0))
            return nullptr;
        const std::vector<TextScripts::Run> scripts = scriptsWithin(made.scripts, first, end, -first);
        std::vector<uint8_t> levels;
        if (!made.levels.empty())
            levels.assign(made.levels.begin() + first, made.levels.begin() + end);
        const ShapedText::Context context{levels, made.baseLevel, scripts, {}};
        return ShapedText::shape(face, now.substr(static_cast<size_t>(first), static_cast<size_t>(end - first)),
                                 context);
    };
    return old.text->edited(static_cast<int32_t>(kept), static_cast<int32_t>(keptAtEnd),
                            static_cast<int32_t>(now.size() - kept - keptAtEnd), shapePart);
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
