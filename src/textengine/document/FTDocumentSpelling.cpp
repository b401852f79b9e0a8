// Document: the misspelling marks of its style runs, over all paragraphs: a
// check now or in the background, clearing the marks, and queueing the
// paragraphs an edit touched for a new check at their next composition.

#include "textengine/document/FTDocument.h"

#include "textengine/paragraph/FTParagraph.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/view/FormattedText.h"

#include <optional>
#include <vector>

void FTDocument::noteSpellingStale(FTParagraph& paragraph)
{
    if (FTSpellCheckTimer* timer = getSpellCheckTimer())
        timer->noteStale(paragraph);
}

void FTDocument::checkSpelling(bool inBackground)
{
    FTSpellCheckTimer* timer = getSpellCheckTimer();
    const FormattedText* view = getParentControl();
    const std::optional<uint64_t> version = view ? view->spellCheckVersion() : std::nullopt;
    if (inBackground) {
        // A pass only for the paragraphs composed anew since they were last
        // checked, or for all when the view's dictionaries changed: the
        // timer knows them, and asks no paragraph here.
        if (!timer)
            return;
        timer->seeVersion(version);
        if (timer->hasStale())
            timer->restart();
        return;
    }
    // The marks of every paragraph first, then one layout and drawing of the
    // view: laying the whole document out after each paragraph would cost
    // the square of its length.
    bool changed = false;
    for (int32_t i = 0; i < getParagraphCount(); ++i)
        changed = getParagraph(i)->spellCheckParagraph(false) || changed;
    // Every paragraph is checked: none is left for the background.
    if (timer)
        timer->markNoneStale(version);
    if (changed)
        if (FormattedText* shown = getParentControl())
            shown->update(true, true);
}

void FTDocument::clearMisspelledIndicators()
{
    for (int32_t i = 0; i < getParagraphCount(); ++i)
        getParagraph(i)->clearMisspelledIndicators();
}

void FTDocument::markDirtyParagraphsForSpellCheck()
{
    FormattedText* view = getParentControl();
    if (!view || !view->SpellCheckWhileTyping)
        return;
    // Within a bulk edit once, at its end: the set grows with every edit,
    // and a walk of it per edit made a Replace All cost the square of its hits.
    if (bulkEditDepth > 0) {
        spellingMarksDue = true;
        return;
    }
    // A copy: marking a paragraph may touch the dirty set.
    const std::vector<int32_t> indexes(dirtyParagraphs.begin(), dirtyParagraphs.end());
    s_dirtyScanVisits += indexes.size();
    for (const int32_t index : indexes)
        if (const std::shared_ptr<FTParagraph> paragraph = getParagraph(index))
            paragraph->makeSpellingDirty();
}
