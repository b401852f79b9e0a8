// Style run: its characters shaped once per scale and kept. A paragraph's run
// is shaped whole, with the levels and script runs its paragraph resolved
// for its characters; a line's piece of it takes the run's shaping and its
// own place in it, so that every width, caret place and glyph of the piece
// comes from the one shaping of its paragraph's run.

#include "textengine/items/FTStyleRun.h"

#include "platform/text/ShapedText.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphAnalysis.h"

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
    const std::shared_ptr<const FTParagraphAnalysis> analysis = owner->analysis();
    const int32_t begin = getStartPosition() - 1;
    const auto n = static_cast<int32_t>(text.size());
    if (!analysis || begin < 0 || begin + n > static_cast<int32_t>(analysis->text.size()))
        return false;
    Text scratch;
    if (std::u32string_view(analysis->text).substr(static_cast<size_t>(begin), text.size()) != text.view(scratch))
        return false;
    if (!analysis->levels.empty())
        slot.levels.assign(analysis->levels.begin() + begin, analysis->levels.begin() + begin + n);
    for (const TextScripts::Run& run : analysis->scriptRuns()) {
        const int32_t from = std::max(run.start, begin);
        const int32_t to = std::min(run.start + run.length, begin + n);
        if (from < to)
            slot.scripts.push_back(TextScripts::Run{from - begin, to - from, run.script});
    }
    return true;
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
        contextInto(made);
        made.characters = text;
        made.first = 0;
        Text scratch;
        const ShapedText::Context context{made.levels, made.baseLevel, made.scripts};
        made.text = ShapedText::shape(face, text.view(scratch), context);
    }
    // The one of another scale stays, for a view going back to it.
    if (kept.shaping[0].scale != scale)
        kept.shaping[1] = std::move(kept.shaping[0]);
    kept.shaping[0] = std::move(made);
    return {kept.shaping[0].text, kept.shaping[0].first};
}

void FTStyleRun::dropShaping()
{
    if (!extras)
        return;
    for (Extras::Shaping& slot : extras->shaping)
        slot = Extras::Shaping();
}
