/*
 * Calls updateData on each paragraph given to workOn, with the timer itself left to FTBaseTimer.
 */
#include "textengine/document/FTUpdateDataTimer.h"

#include "textengine/paragraph/FTParagraph.h"

FTUpdateDataTimer::FTUpdateDataTimer(const std::shared_ptr<FTDocument>& document, int periodMs)
    : FTBaseTimer(document, periodMs)
{
}

void FTUpdateDataTimer::workOn(FTParagraph& paragraph) { paragraph.updateData(); }
