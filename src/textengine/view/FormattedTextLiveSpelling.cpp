// Text view: spelling marks. The view knows no language: its owner answers
// SpellCheckWord for one word and SpellCheckParagraph for a paragraph, and the
// answers become the misspelled flag of the style runs.

#include "textengine/view/FormattedText.h"

#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

void FormattedText::checkSpelling(bool background)
{
    if (m_doc)
        m_doc->checkSpelling(background);
}

void FormattedText::checkSpellingLiveWords(const FTInsertionOffset& oldPosition, const FTInsertionOffset& newPosition)
{
    if (!SpellCheckWhileTyping || !m_doc || !oldPosition.isSet() || m_doc->isSelected())
        return;
    if (m_doc->inSameWord(oldPosition, newPosition))
        return;
    // The word the caret left, whichever side of the old place it lies on.
    if (const auto before = oldPosition.operator_subtract(1))
        checkSpellingLiveWord(*before);
    if (const auto after = oldPosition.operator_add(1))
        checkSpellingLiveWord(*after);
}

void FormattedText::checkSpellingLiveWord(const FTInsertionOffset& position)
{
    if (!m_doc || !position.isSet() || position.paragraph >= m_doc->getParagraphCount())
        return;
    try {
        const auto paragraph = m_doc->getParagraph(position.paragraph);
        if (!paragraph || paragraph->getLength() == 0)
            return;
        FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
        FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
        if (!m_doc->findWordBoundaryAtOffset(position, start, end))
            return;
        const bool misspelled = raiseSpellCheckWord(m_doc->getText(start, end));
        if (const auto wordParagraph = m_doc->getParagraph(start.paragraph))
            wordParagraph->changeMisspelledWord(start.offset + 1, end.offset, misspelled);
    } catch (...) {
        // A failing check (the owner's handler too) leaves the word's mark as it was.
    }
}

void FormattedText::clearMisspelledIndicators()
{
    if (!m_doc)
        return;
    m_doc->clearMisspelledIndicators();
    m_doc->optimizeAllParagraphs();
    update(true, true);
}
