// Document: the misspelling marks of its style runs, over all paragraphs: a
// check now or in the background, clearing the marks, and queueing the
// paragraphs an edit touched for a new check at their next composition.

#include "textengine/document/FTDocument.h"

#include "textengine/paragraph/FTParagraph.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <vector>

void FTDocument::checkSpelling(bool inBackground)
{
    if (inBackground) {
        // A pass only when a paragraph's text or the view's dictionaries
        // changed since that paragraph was last checked: an idle document
        // is not checked over and over.
        const bool stale = std::any_of(paragraphs.begin(), paragraphs.end(), [](const auto& paragraph) {
            return paragraph->getLength() > 0 && !paragraph->isSpellCheckCurrent();
        });
        if (!stale)
            return;
        if (FTSpellCheckTimer* timer = getSpellCheckTimer())
            timer->restart();
        return;
    }
    // The marks of every paragraph first, then one layout and drawing of the
    // view: laying the whole document out after each paragraph would cost
    // the square of its length.
    bool changed = false;
    for (int32_t i = 0; i < getParagraphCount(); ++i)
        changed = getParagraph(i)->spellCheckParagraph(false) || changed;
    if (changed)
        if (FormattedText* view = getParentControl())
            view->update(true, true);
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
    // A copy: marking a paragraph may touch the dirty set.
    const std::vector<int32_t> indexes(dirtyParagraphs.begin(), dirtyParagraphs.end());
    for (const int32_t index : indexes)
        if (const std::shared_ptr<FTParagraph> paragraph = getParagraph(index))
            paragraph->makeSpellingDirty();
}
