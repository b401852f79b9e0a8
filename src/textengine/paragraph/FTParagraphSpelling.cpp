// Paragraph: spell checking through the view's SpellCheckParagraph event,
// the misspelling flags of its style runs, and its step of the background
// data update (the saved encodings of its pictures).

#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphCounts.h"

#include "platform/system/Errors.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <functional>
#include <string_view>

using namespace FTItemKind;

Text FTParagraph::spellCheckText() const
{
    ++FTParagraphCounts::spellCheckTexts;
    Text text;
    for (const auto& item : items)
        if (item->getLength() > 0)
            text += item->getText(false);
    return text;
}

std::optional<uint64_t> FTParagraph::spellCheckKeyFor(const Text& text) const
{
    const std::optional<uint64_t> version = requireParentControl().spellCheckVersion();
    if (!version)
        return std::nullopt;
    // One word for both: the version is spread over all bits by an odd
    // multiplier (a bijection), so the same text under another version
    // never gives the same key.
    const uint64_t textHash = std::hash<std::u32string_view>{}(text);
    const uint64_t textKey = textHash ^ (*version * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL);
    // The marks too: the same text whose runs came back without the marks
    // its check left is checked again.
    return (textKey ^ marksDigest()) * 0xBF58476D1CE4E5B9ULL;
}

uint64_t FTParagraph::marksDigest() const
{
    uint64_t h = 0xCBF29CE484222325ULL;
    const auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 0x100000001B3ULL;
    };
    size_t position = 0;
    size_t stretchStart = 0;
    size_t stretchLength = 0;
    for (const auto& item : items) {
        const size_t n = static_cast<size_t>(std::max(item->getLength(), 0));
        const FTStyleRun* run = asRun(item.get());
        if (run && run->misspelled && n > 0) {
            if (stretchLength > 0 && stretchStart + stretchLength == position) {
                stretchLength += n;
            } else {
                if (stretchLength > 0) {
                    mix(stretchStart);
                    mix(stretchLength);
                }
                stretchStart = position;
                stretchLength = n;
            }
        }
        position += n;
    }
    if (stretchLength > 0) {
        mix(stretchStart);
        mix(stretchLength);
    }
    return h;
}

void FTParagraph::rememberSpellCheck(std::optional<uint64_t> key)
{
    spellChecked = key.has_value();
    spellCheckedKey = key.value_or(0);
}

bool FTParagraph::isSpellCheckCurrent() const
{
    if (!spellChecked)
        return false;
    return spellCheckKeyFor(spellCheckText()) == spellCheckedKey;
}

bool FTParagraph::marksShow(const std::vector<FTSpellCheckWord>& words, size_t length) const
{
    std::vector<bool> wanted(length, false);
    for (const FTSpellCheckWord& word : words)
        for (int64_t p = std::max<int64_t>(word.wordStart, 1); p <= std::min<int64_t>(word.wordEnd, length); ++p)
            wanted[static_cast<size_t>(p - 1)] = true;
    size_t position = 0;
    for (const auto& item : items) {
        const size_t n = static_cast<size_t>(std::max(item->getLength(), 0));
        if (const FTStyleRun* run = asRun(item.get()))
            for (size_t i = position; i < std::min(position + n, length); ++i)
                if (wanted[i] != run->misspelled)
                    return false;
        position += n;
    }
    return true;
}

bool FTParagraph::spellCheckParagraph(bool redraw)
{
    if (getLength() == 0)
        return false;
    spellingDirty = false;

    // The text the view checks has one character per character position, so
    // the positions answered are positions of the paragraph.
    const Text text = spellCheckText();
    if (TextUtil::trim(text).empty()) {
        rememberSpellCheck(spellCheckKeyFor(text));
        return false;
    }

    FormattedText& view = requireParentControl();
    const std::vector<FTSpellCheckWord> words = view.callSpellCheckParagraphEvent(text);
    // Marks that stand as answered stay: nothing to lay out or draw again.
    if (marksShow(words, text.size())) {
        rememberSpellCheck(spellCheckKeyFor(text));
        return false;
    }
    // Whatever happens below, the paragraph counts as unchecked until its
    // marks are those answered.
    rememberSpellCheck(std::nullopt);
    for (const auto& item : items)
        if (FTStyleRun* run = asRun(item.get()))
            run->changeMisspelledWord(false);
    for (const FTSpellCheckWord& word : words)
        changeMisspelledWord(word.wordStart, word.wordEnd, true);
    optimizeParagraph();
    rememberSpellCheck(spellCheckKeyFor(text));
    makeDirty();
    if (redraw)
        view.update(true, true);
    return true;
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
    rememberSpellCheck(std::nullopt);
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
