// Paragraph: lower, upper and title case of its style runs, over the whole
// paragraph or a range of characters. Tabs, pictures and markers never change.
//
// Title case decides for each run whether its first letter begins a word from
// the character in front of the run in the paragraph. Taking that character
// for every run, not for the first one of a range only, keeps a word whose
// letters are split over differently styled runs ("He" bold, "llo" plain) in
// one piece: "Hello", never "HeLlo".

#include "textengine/paragraph/FTParagraph.h"

#include "textengine/items/FTItemKind.h"

using namespace FTItemKind;

namespace {

// The last character that the item shows, or none for an item without
// characters: the context of the item that follows.
bool lastCharacterOf(const FTObject& item, Text& last)
{
    if (item.getLength() <= 0)
        return false;
    const Text text = item.getText(false);
    if (text.empty())
        return false;
    last = text.substr(text.size() - 1);
    return true;
}

// Title case of the style runs among items first..last; each run reads the
// last character shown before it (nothing before the first item).
void titleCase(FTParagraph& paragraph, int32_t first, int32_t last)
{
    Text before;
    for (int32_t i = 0; i < first; ++i)
        lastCharacterOf(*paragraph.getItem(i), before);
    for (int32_t i = first; i <= last; ++i) {
        FTObject& item = *paragraph.getItem(i);
        if (FTStyleRun* run = asRun(&item))
            run->changeToTitleCase(before);
        lastCharacterOf(item, before);
    }
}

template <class Change> void changeRuns(FTParagraph& paragraph, int32_t first, int32_t last, Change change)
{
    for (int32_t i = first; i <= last; ++i)
        if (FTStyleRun* run = asRun(paragraph.getItem(i).get()))
            change(*run);
}

} // namespace

void FTParagraph::changeToLowerCase()
{
    changeRuns(*this, 0, getItemCount() - 1, [](FTStyleRun& run) { run.changeToLowerCase(); });
    makeDirty();
}

void FTParagraph::changeToLowerCase(int32_t start, int32_t end)
{
    int32_t first = 0;
    int32_t last = 0;
    if (setupChange(start, end, first, last))
        changeRuns(*this, first, last, [](FTStyleRun& run) { run.changeToLowerCase(); });
}

void FTParagraph::changeToUpperCase()
{
    changeRuns(*this, 0, getItemCount() - 1, [](FTStyleRun& run) { run.changeToUpperCase(); });
    makeDirty();
}

void FTParagraph::changeToUpperCase(int32_t start, int32_t end)
{
    int32_t first = 0;
    int32_t last = 0;
    if (setupChange(start, end, first, last))
        changeRuns(*this, first, last, [](FTStyleRun& run) { run.changeToUpperCase(); });
}

void FTParagraph::changeToTitleCase()
{
    titleCase(*this, 0, getItemCount() - 1);
    makeDirty();
}

void FTParagraph::changeToTitleCase(int32_t start, int32_t end)
{
    int32_t first = 0;
    int32_t last = 0;
    if (setupChange(start, end, first, last))
        titleCase(*this, first, last);
}
