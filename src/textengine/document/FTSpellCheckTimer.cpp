#include "textengine/document/FTSpellCheckTimer.h"

#include "textengine/paragraph/FTParagraph.h"

FTSpellCheckTimer::FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document, int periodMs)
    : FTBaseTimer(document, periodMs)
{
}

void FTSpellCheckTimer::workOn(FTParagraph& paragraph) { paragraph.spellCheckParagraph(true); }
