#include "textengine/document/FTSpellCheckTimer.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

FTSpellCheckTimer::FTSpellCheckTimer(const std::shared_ptr<FTDocument>& document, int periodMs)
    : FTBaseTimer(document, periodMs)
{
}

void FTSpellCheckTimer::workOn(FTParagraph& paragraph)
{
    // A paragraph checked before with the same text and dictionaries would
    // get the same answer.
    if (!paragraph.isSpellCheckCurrent() && paragraph.spellCheckParagraph(false)) {
        if (!m_marksChanged)
            m_sinceRedraw.start();
        m_marksChanged = true;
    }
    if (m_marksChanged && m_sinceRedraw.elapsed() >= RedrawEveryMs)
        redraw();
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
