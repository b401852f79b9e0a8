#pragma once
// The document's background data update: one paragraph per tick, whose
// pictures rebuild their saved encodings when they changed.

#include "textengine/document/FTBaseTimer.h"

class FTUpdateDataTimer : public FTBaseTimer {
public:
    // The period the document runs the update at.
    static constexpr int DefaultPeriodMs = 25;

    explicit FTUpdateDataTimer(const std::shared_ptr<FTDocument>& document, int periodMs = DefaultPeriodMs);

protected:
    void workOn(FTParagraph& paragraph) override;
    const char* passName() const override { return "the background data update"; }
};
