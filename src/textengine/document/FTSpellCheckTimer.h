#pragma once
// The document's background spell check: one paragraph per tick, each
// checked through the view's SpellCheckParagraph event and redrawn when a
// mark came or went. A paragraph whose text and the view's dictionaries are
// as at its last check is passed over.

#include "textengine/document/FTBaseTimer.h"

class FTSpellCheckTimer : public FTBaseTimer {
public:
    // The period the document runs the check at.
    static constexpr int DefaultPeriodMs = 1;

    explicit FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document, int periodMs = DefaultPeriodMs);

protected:
    void workOn(FTParagraph& paragraph) override;
    const char* passName() const override { return "the background spell check"; }
};
