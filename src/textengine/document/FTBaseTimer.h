#pragma once
// A background pass over a document's paragraphs: one paragraph per tick,
// from the first to the last, then off, or once more from the start when a
// new pass was asked for while this one ran. The subclasses say what is done
// to each paragraph.

#include "platform/system/Timer.h"

#include <cstdint>
#include <memory>

class FTDocument;
class FTParagraph;

class FTBaseTimer : public Timer {
public:
    // Created off; nothing ticks until restart().
    FTBaseTimer(const std::shared_ptr<FTDocument>& document, int periodMs);

    // Asks for a pass: starts one on an idle timer, or notes that one more
    // pass must follow the running one.
    void restart();
    // Stops for good and lets go of the document.
    void kill();

    int32_t getIndex() const { return index; }
    bool getNeedsRestart() const { return needsRestart; }
    bool hasDocument() const { return !doc.expired(); }

protected:
    // One tick: the work on the paragraph at 'index', or the end of a pass.
    void Action() override;
    // The work on one paragraph.
    virtual void workOn(FTParagraph& paragraph) = 0;
    // What the pass is called where a failure of its work is reported.
    virtual const char* passName() const { return "a background pass over the paragraphs"; }
    // The pass reached the end of the paragraphs (another may follow).
    virtual void passEnded() {}

    // The document whose paragraphs are walked. The document owns its timers,
    // so the timer does not keep it alive.
    std::weak_ptr<FTDocument> doc;
    int32_t index = 0;
    bool needsRestart = false;
};
