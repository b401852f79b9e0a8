#include "textengine/document/FTSpellCheckTimer.h"

#include "platform/system/ErrorReport.h"
#include "platform/system/GuiThread.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>
#include <exception>

FTSpellCheckTimer::FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document, int periodMs)
    : FTBaseTimer(document, periodMs)
{
}

// --- the paragraphs to check ------------------------------------------------------

void FTSpellCheckTimer::noteStale(FTParagraph& paragraph)
{
    GuiThread::check("the spell check's stale paragraphs");
    if (allStale)
        return;
    const auto at = staleNoted.find(&paragraph);
    if (at != staleNoted.end() && at->second.lock().get() == &paragraph)
        return;
    // A paragraph checked with this text under these dictionaries is not stale.
    if (paragraph.isSpellCheckCurrent())
        return;
    // Many at once (a size change, a paste of a long text): the next pass
    // looks at every paragraph rather than keeping a list of most of them.
    const std::shared_ptr<FTDocument> document = doc.lock();
    const size_t most = std::max<size_t>(64, document ? static_cast<size_t>(document->getParagraphCount()) / 8 : 0);
    if (staleNoted.size() >= most) {
        markAllStale();
        return;
    }
    const std::shared_ptr<FTBase> self = paragraph.weak_from_this().lock();
    if (!self)
        return;
    staleNoted.insert_or_assign(&paragraph, std::static_pointer_cast<FTParagraph>(self));
    staleOrder.push_back(&paragraph);
}

void FTSpellCheckTimer::markAllStale()
{
    allStale = true;
    staleOrder.clear();
    staleNoted.clear();
}

void FTSpellCheckTimer::markNoneStale(std::optional<uint64_t> version)
{
    allStale = false;
    staleOrder.clear();
    staleNoted.clear();
    versionSeen = version;
}

void FTSpellCheckTimer::seeVersion(std::optional<uint64_t> version)
{
    // Without a version the answers may change at any time.
    if (!version || version != versionSeen) {
        versionSeen = version;
        markAllStale();
    }
}

std::shared_ptr<FTParagraph> FTSpellCheckTimer::takeStale(FTDocument& document)
{
    GuiThread::check("the spell check's stale paragraphs");
    while (!staleOrder.empty()) {
        const FTParagraph* key = staleOrder.front();
        staleOrder.pop_front();
        const auto at = staleNoted.find(key);
        if (at == staleNoted.end())
            continue;
        const std::shared_ptr<FTParagraph> paragraph = at->second.lock();
        staleNoted.erase(at);
        if (!paragraph || paragraph.get() != key)
            continue;
        // One that left the document since is not this document's to check.
        const int32_t index = paragraph->getAbsoluteIndex();
        if (document.getParagraph(index) == paragraph)
            return paragraph;
    }
    return nullptr;
}

// --- the pass ------------------------------------------------------------------------

void FTSpellCheckTimer::Action()
{
    const std::shared_ptr<FTDocument> document = doc.lock();
    if (!document) {
        index = 0;
        walkingAll = false;
        needsRestart = false;
        setMode(Mode::Off);
        return;
    }
    // A long composition lets the event loop run: the pass waits for its end.
    if (document->isHeldFromLayout())
        return;
    needsRestart = false;
    // Paragraphs found current cost a comparison each: a tick passes over
    // up to PassedOverPerTick of them, and ends with the first the view is
    // asked about.
    for (int passedOver = 0; passedOver < PassedOverPerTick; ++passedOver) {
        const std::shared_ptr<FTParagraph> paragraph = nextParagraph(*document);
        if (!paragraph) {
            passEnded();
            index = 0;
            walkingAll = false;
            if (!hasStale())
                setMode(Mode::Off);
            return;
        }
        // A paragraph whose check fails is passed over: retrying it on every
        // tick would stall the pass for good. The failure is reported.
        try {
            if (checkParagraph(*paragraph))
                return;
        } catch (...) {
            reportFailure(std::current_exception(), passName());
            return;
        }
    }
}

std::shared_ptr<FTParagraph> FTSpellCheckTimer::nextParagraph(FTDocument& document)
{
    // A walk over all covers the paragraphs noted so far; those noted from
    // then on are looked at after it.
    if (!walkingAll && allStale) {
        markNoneStale(versionSeen);
        walkingAll = true;
        index = 0;
    }
    if (walkingAll) {
        if (std::shared_ptr<FTParagraph> paragraph = document.getParagraph(index)) {
            ++index;
            return paragraph;
        }
        walkingAll = false;
        index = 0;
        // Every paragraph was asked for again while the walk went on.
        if (allStale)
            return nextParagraph(document);
    }
    return takeStale(document);
}

void FTSpellCheckTimer::workOn(FTParagraph& paragraph) { checkParagraph(paragraph); }

bool FTSpellCheckTimer::checkParagraph(FTParagraph& paragraph)
{
    // A paragraph checked before with the same text and dictionaries would
    // get the same answer; one without text is not sent.
    if (paragraph.getLength() == 0 || paragraph.isSpellCheckCurrent())
        return false;
    if (paragraph.spellCheckParagraph(false)) {
        if (!m_marksChanged)
            m_sinceRedraw.start();
        m_marksChanged = true;
    }
    if (m_marksChanged && m_sinceRedraw.elapsed() >= RedrawEveryMs)
        redraw();
    return true;
}

void FTSpellCheckTimer::passEnded() { redraw(); }

void FTSpellCheckTimer::redraw()
{
    if (!m_marksChanged)
        return;
    m_marksChanged = false;
    const std::shared_ptr<FTDocument> document = doc.lock();
    if (FormattedText* view = document ? document->getParentControl() : nullptr)
        view->update(true, true);
}
