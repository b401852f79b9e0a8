#pragma once
// The document's background spell check, which also knows which paragraphs
// are to be checked: every one (a new text, other dictionaries, many changed
// at once) or those noted as their text was composed anew since their last
// check. A pass walks every paragraph or only the noted ones, a paragraph
// checked per tick through the view's SpellCheckParagraph event; one whose
// text and the view's dictionaries are as at its last check is passed over
// without asking the view, many in one tick. A tick of the editor's timer
// on a document with nothing to check costs nothing, whatever its length.
// The view is laid out and drawn again for the marks that came or went at
// most every RedrawEveryMs and at the end of the pass: once per paragraph,
// a long script would be laid out whole thousands of times.

#include "textengine/document/FTBaseTimer.h"

#include <QElapsedTimer>

#include <deque>
#include <optional>
#include <unordered_map>

class FTSpellCheckTimer : public FTBaseTimer {
public:
    // The period the document runs the check at.
    static constexpr int DefaultPeriodMs = 1;
    // The longest a mark waits to be drawn while the pass goes on.
    static constexpr int RedrawEveryMs = 250;
    // Paragraphs found current that one tick passes over at most.
    static constexpr int PassedOverPerTick = 64;

    explicit FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document, int periodMs = DefaultPeriodMs);

    // The paragraphs to check
    // Notes a paragraph whose text was composed anew, unless it is current
    // or every paragraph is to be checked anyway.
    void noteStale(FTParagraph& paragraph);
    // Every paragraph is to be checked.
    void markAllStale();
    // None is (every paragraph was just checked under this version).
    void markNoneStale(std::optional<uint64_t> version);
    // Every paragraph becomes stale when the view's version differs from the
    // one last seen (or the view keeps none).
    void seeVersion(std::optional<uint64_t> version);
    bool hasStale() const { return allStale || !staleOrder.empty(); }

protected:
    void Action() override;
    void workOn(FTParagraph& paragraph) override;
    void passEnded() override;
    const char* passName() const override { return "the background spell check"; }

private:
    // Lays out and draws the view when marks changed since it last did.
    void redraw();
    // The next paragraph of the pass; null at its end.
    std::shared_ptr<FTParagraph> nextParagraph(FTDocument& document);
    // The next noted paragraph still in the document; null when none is left.
    std::shared_ptr<FTParagraph> takeStale(FTDocument& document);
    // Checks the paragraph unless it is current; true when the view was asked.
    bool checkParagraph(FTParagraph& paragraph);

    bool allStale = true;
    // The noted paragraphs in the order noted, and each one's own reference
    // (a paragraph gone and another made at its address is not the same).
    std::deque<const FTParagraph*> staleOrder;
    std::unordered_map<const FTParagraph*, std::weak_ptr<FTParagraph>> staleNoted;
    std::optional<uint64_t> versionSeen;
    // The pass walks every paragraph by index (else the noted ones).
    bool walkingAll = false;

    bool m_marksChanged = false;
    QElapsedTimer m_sinceRedraw;
};
