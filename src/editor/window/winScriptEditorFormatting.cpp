// winScriptEditor: the formatting commands of the Home palette and the Format menu.

#include "editor/window/winScriptEditor.h"

#include "editor/view/ftcScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/paragraph/FTParagraph.h"

void winScriptEditor::bindFormattingCommands() {}

namespace {

// True when the document has a selection one position wide (same paragraph
// and offset, the bias not compared); its end goes to *end.
bool selectionIsEmpty(const std::shared_ptr<FTDocument>& doc, FTInsertionOffset* end)
{
    if (!doc->isSelected())
        return false;
    FTInsertionOffset start(doc), finish(doc);
    doc->getSelectionRange(start, finish);
    if (start.operator_compare(&finish) != 0)
        return false;
    if (end)
        end->copy(finish);
    return true;
}

} // namespace

void winScriptEditor::FixEmptySelection()
{
    const std::shared_ptr<FTDocument> doc = m_ftcScript->getDoc();
    FTInsertionOffset end(doc);
    if (!selectionIsEmpty(doc, &end))
        return;
    doc->deselectAll();
    doc->setInsertionPoint(&end, true);
}

bool winScriptEditor::HasEmptySelection() const { return selectionIsEmpty(m_ftcScript->getDoc(), nullptr); }

bool winScriptEditor::HasIndent() const
{
    const auto paragraphs = m_ftcScript->getDoc()->getSelectedParagraphs();
    if (paragraphs.empty())
        return false;
    return paragraphs.front()->getFirstIndent() > 0;
}
