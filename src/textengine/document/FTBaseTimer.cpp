#include "textengine/document/FTBaseTimer.h"

#include "platform/system/ErrorReport.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <exception>

FTBaseTimer::FTBaseTimer(const std::shared_ptr<FTDocument>& document, int periodMs) : doc(document)
{
    setMode(Mode::Off);
    setPeriod(periodMs);
}

void FTBaseTimer::restart()
{
    needsRestart = true;
    if (mode() != Mode::Multiple)
        setMode(Mode::Multiple);
}

void FTBaseTimer::kill()
{
    setMode(Mode::Off);
    doc.reset();
}

void FTBaseTimer::Action()
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    // A long composition lets the event loop run: the pass waits for its end.
    if (document && document->isHeldFromLayout())
        return;
    if (index == 0)
        needsRestart = false;

    std::shared_ptr<FTParagraph> paragraph = document ? document->getParagraph(index) : nullptr;
    if (!paragraph) {
        if (document)
            passEnded();
        index = 0;
        if (!needsRestart)
            setMode(Mode::Off);
        needsRestart = false;
        return;
    }
    // A paragraph whose work fails is passed over: retrying it on every tick
    // would stall the pass (and every later paragraph) for good. The failure
    // is reported, and the pass goes on with the next paragraph.
    try {
        workOn(*paragraph);
    } catch (...) {
        reportFailure(std::current_exception(), passName());
    }
    ++index;
}
