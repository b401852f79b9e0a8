// Paragraph: spell checking through the view's SpellCheckParagraph event,
// the misspelling flags of its style runs, and its step of the background
// data update (the saved encodings of its pictures).

#include "textengine/paragraph/FTParagraph.h"

#include "platform/Errors.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/view/FormattedText.h"

using namespace FTItemKind;

void FTParagraph::spellCheckParagraph(bool redraw)
{
    if (getLength() == 0)
        return;
    spellingDirty = false;

    // The text the view checks has one character per character position: a
    // picture reads as a space, and an item without characters (a marker)
    // adds nothing, so the positions answered are positions of the paragraph.
    Text text;
    for (const auto& item : items)
        if (item->getLength() > 0)
            text += item->getText(false);
    if (TextUtil::trim(text).empty())
        return;

    for (const auto& item : items)
        if (FTStyleRun* run = asRun(item.get()))
            run->changeMisspelledWord(false);

    FormattedText& view = requireParentControl();
    const std::vector<FTSpellCheckWord> words = view.callSpellCheckParagraphEvent(text);
    if (words.empty())
        return;
    for (const FTSpellCheckWord& word : words)
        changeMisspelledWord(word.wordStart, word.wordEnd, true);
    optimizeParagraph();
    makeDirty();
    if (redraw)
        view.update(true, true);
}

void FTParagraph::changeMisspelledWord(int32_t start, int32_t end, bool flag)
{
    updatePositions(false);
    int32_t item = 0;
    int32_t place = 0;
    findRunItem(start, item, place);
    if (item < 0 || place < 0)
        return;
    bool differs = false;
    for (int32_t i = item; i < getItemCount() && !differs; ++i)
        if (const FTStyleRun* run = asRun(items[static_cast<size_t>(i)].get()))
            differs = run->misspelled != flag;
    if (!differs)
        return;
    int32_t first = 0;
    int32_t last = 0;
    if (!setupChange(start, end, first, last))
        return;
    for (int32_t i = first; i <= last; ++i)
        if (FTStyleRun* run = asRun(items[static_cast<size_t>(i)].get()))
            run->changeMisspelledWord(flag);
}

void FTParagraph::clearMisspelledIndicators()
{
    for (const auto& item : items)
        if (FTStyleRun* run = asRun(item.get()))
            run->changeMisspelledWord(false);
    makeDirty();
}

void FTParagraph::updateData()
{
    if (!requireParentControl().AllowBackgroundUpdates)
        return;
    for (const auto& item : items)
        if (auto* picture = dynamic_cast<FTPicture*>(item.get()))
            picture->updateData(false);
}
