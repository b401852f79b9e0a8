#include "textengine/document/FTSpellCheckTimer.h"

#include "textengine/paragraph/FTParagraph.h"

FTSpellCheckTimer::FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document, int periodMs)
    : FTBaseTimer(document, periodMs)
{
}

void FTSpellCheckTimer::workOn(FTParagraph& paragraph)
{
    // A paragraph checked before with the same text and dictionaries would
    // get the same answer.
    if (!paragraph.isSpellCheckCurrent())
        paragraph.spellCheckParagraph(true);
}
