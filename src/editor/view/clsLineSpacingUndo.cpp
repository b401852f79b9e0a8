/*
 * Switches a document's paragraphs between their recorded spacings and one common spacing. Undo
 * matches spacings to paragraphs by index, while redo needs no list.
 */
#include "editor/view/clsLineSpacingUndo.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>

clsLineSpacingUndo::clsLineSpacingUndo(const std::shared_ptr<FTDocument>& document, std::vector<double> before,
                                       double after)
    : m_document(document), m_before(std::move(before)), m_after(after)
{
}

void clsLineSpacingUndo::undo()
{
    // The step holds the document weakly, so it does nothing once the document is gone.
    const auto doc = m_document.lock();
    if (!doc)
        return;
    // The history keeps the paragraphs as they were: every edit since is
    // undone already.
    const int32_t n = std::min<int32_t>(doc->getParagraphCount(), static_cast<int32_t>(m_before.size()));
    // The smaller of the two counts bounds the loop, so neither the list nor the document is read
    // past its end.
    for (int32_t i = 0; i < n; ++i)
        if (const auto paragraph = doc->getParagraph(i))
            paragraph->setLineSpacing(m_before[static_cast<size_t>(i)]);
}

void clsLineSpacingUndo::redo()
{
    const auto doc = m_document.lock();
    if (!doc)
        return;
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        if (const auto paragraph = doc->getParagraph(i))
            paragraph->setLineSpacing(m_after);
}
