#pragma once
// The document's background spell check: one paragraph per tick, each
// checked through the view's SpellCheckParagraph event. A paragraph whose
// text and the view's dictionaries are as at its last check is passed over.
// The view is laid out and drawn again for the marks that came or went at
// most every RedrawEveryMs and at the end of the pass: once per paragraph,
// a long script would be laid out whole thousands of times.

#include "textengine/document/FTBaseTimer.h"

#include <QElapsedTimer>

class FTSpellCheckTimer : public FTBaseTimer {
public:
    // The period the document runs the check at.
    static constexpr int DefaultPeriodMs = 1;
    // The longest a mark waits to be drawn while the pass goes on.
    static constexpr int RedrawEveryMs = 250;

    explicit FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document, int periodMs = DefaultPeriodMs);

protected:
    void workOn(FTParagraph& paragraph) override;
    void passEnded() override;
    const char* passName() const override { return "the background spell check"; }

private:
    // Lays out and draws the view when marks changed since it last did.
    void redraw();

    bool m_marksChanged = false;
    QElapsedTimer m_sinceRedraw;
};
