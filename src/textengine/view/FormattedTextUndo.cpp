// The view's typing style, its insertions with and without an undo step, and
// the replacement of its whole content.

#include "textengine/core/FTNulFreeText.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTObject.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FormattedText.h"

#include <algorithm>

// Null clears the binding. An item that is no FTStyleRun leaves the binding as it was, so a caller
// cannot take the call as proof of a new one.
void FormattedText::setStyleBinding(const std::shared_ptr<FTBase>& item)
{
    if (!item) {
        styleBinding.reset();
        return;
    }
    if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(item))
        styleBinding = std::make_shared<FTCharacterStyle>(this, *run);
}

// The style is taken from the object at the selection's end, not its start. If no style run stands
// there, the earlier binding stays.
void FormattedText::setSelectStyleBinding()
{
    if (!m_doc || !m_doc->isSelected())
        return;
    FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    m_doc->getSelectionRange(start, end);
    if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(m_doc->getObjectAtOffset(end)))
        setStyleBinding(run);
}

// This can change the document: when the caret has no current style run, a new one is made and put
// into the caret's paragraph. Without a document, run comes back null and style is whatever was
// bound before.
void FormattedText::findInsertionReferences(std::shared_ptr<FTCharacterStyle>& style, std::shared_ptr<FTStyleRun>& run)
{
    run = m_doc ? m_doc->getCurrentStyleRun() : nullptr;
    if (!run && m_doc) {
        const FTInsertionOffset caret = m_doc->getInsertionOffset();
        run = std::make_shared<FTStyleRun>(this, true);
        if (const auto paragraph = m_doc->getParagraph(caret.paragraph)) {
            if (caret.offset == 0)
                paragraph->insertObject(0, run, true);
            else
                paragraph->addObject(run);
        }
    }
    // An existing binding wins over the run, so the style handed back need not be the one made
    // from that run.
    if (!styleBinding && run)
        setStyleBinding(run);
    style = styleBinding;
}

// Call it before the deletion, since it reads the XML of what is still selected. It deletes
// nothing itself, and without an undo manager or a selection it records nothing.
void FormattedText::saveUndoDelete(const Text& name)
{
    if (!m_doc || !undo || !m_doc->isSelected())
        return;
    FTInsertionOffset start = FTInsertionOffset::unset(m_doc);
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    m_doc->getSelectionRange(start, end);
    // A start past its own paragraph's end is pulled back to that end, in
    // its own paragraph: never into another one.
    if (const auto paragraph = m_doc->getParagraph(start.paragraph))
        start.offset = std::clamp(start.offset, 0, paragraph->getLength());
    // The XML and the step use the same corrected start, so they agree: offset 12 in a paragraph
    // of length 10 is saved as 10.
    undo->saveDelete(name, m_doc->getXML(start, end), start, end);
}

// Records no undo step; InsertTextWithUndo wraps this call for that. The document must exist, and
// ReadOnly is left to the caller to test.
void FormattedText::insertText(const Text& text)
{
    m_doc->insertString(text, nullptr);
    raiseTextChanged();
    update(true, true);
}

void FormattedText::insertXML(std::string_view xml)
{
    // The FTNulFreeText temporary lives until the whole statement ends, so its view holds
    // throughout the call. Kept in a variable, the view alone would outlive it.
    m_doc->insertXml(FTNulFreeText(xml).view(), false, false);
    raiseTextChanged();
    update(true, true);
}

void FormattedText::insertRTF(std::string_view rtf)
{
    m_doc->insertRtfString(FTNulFreeText(rtf).view());
    raiseTextChanged();
    update(true, true);
}

void FormattedText::insertObject(const std::shared_ptr<FTObject>& item)
{
    m_doc->insertObject(item);
    raiseTextChanged();
    update(true, true);
}

namespace {

// What an insertion with undo reads before it inserts.
struct InsertionStart {
    FTInsertionOffset start;
    FTInsertionOffset end;
    // The XML of the selection alone, while paragraphs below covers the whole paragraphs from
    // start to end.
    std::string before;
    FTUtilities::ParagraphAttributes attributes;
    std::string paragraphs;
};

// Must run before the insertion, which replaces what is read here.
InsertionStart readInsertionStart(FTDocument& doc)
{
    // Both ends begin at the caret. getSelectedXML comes first because the paragraphs and
    // attributes are read with the ends as that call leaves them.
    InsertionStart s{doc.getInsertionOffset(), doc.getInsertionOffset(), {}, {}, {}};
    s.before = doc.getSelectedXML(s.start, s.end);
    s.paragraphs = doc.getParagraphsXML(s.start.paragraph, s.end.paragraph);
    if (const auto paragraph = doc.getParagraph(s.start.paragraph))
        s.attributes = paragraph->getParagraphAttributes();
    return s;
}

} // namespace

// insertText raises the change itself and it is raised again after pasteWithUndo, so a listener
// must bear hearing of one insertion more than once.
void FormattedText::InsertTextWithUndo(const Text& text)
{
    if (ReadOnly || !m_doc)
        return;
    pasteWithUndo([&] { insertText(text); });
    raiseTextChanged();
}

void FormattedText::InsertRTFWithUndo(std::string_view rtf)
{
    if (ReadOnly || !m_doc)
        return;
    pasteWithUndo([&] { insertRTF(rtf); });
    raiseTextChanged();
}

// The caret after the insertion marks the end of the new content: the XML from the old start to it
// becomes the step's later state. The object goes in even without an undo manager.
void FormattedText::insertCustomObject(const std::shared_ptr<FTObject>& item, const Text& name)
{
    InsertionStart s = readInsertionStart(*m_doc);
    insertObject(item);
    const FTInsertionOffset caret = m_doc->getInsertionOffset();
    if (undo)
        undo->saveCustomInsertion(name, s.start, s.end, caret, s.before, m_doc->getXML(s.start, caret), s.attributes,
                                  s.paragraphs);
}

// Without a selection, end stays unset and xml empty in the saved step. With one, the XML is read
// before deleteSelected removes it.
void FormattedText::insertPageBreak()
{
    FTInsertionOffset start = m_doc->getInsertionOffset();
    FTInsertionOffset end = FTInsertionOffset::unset(m_doc);
    std::string xml;
    std::string paragraphs;
    if (m_doc->isSelected()) {
        // This also moves start from the caret to the selection's start, where the break then
        // goes.
        m_doc->getSelectionRange(start, end);
        xml = m_doc->getXML(start, end);
        paragraphs = m_doc->getParagraphsXML(start.paragraph, end.paragraph);
        m_doc->deleteSelected();
    } else {
        paragraphs = m_doc->getParagraphsXML(start.paragraph, start.paragraph);
    }
    if (undo)
        undo->savePageBreak(start, end, xml, paragraphs);
    m_doc->insertPageBreak(start);
    raiseTextChanged();
    updatePages(true, true);
}

// Saves no undo step: a caller that wants one calls saveUndoDelete first, while the selection
// still stands.
void FormattedText::deleteSelected()
{
    if (!m_doc->isSelected())
        return;
    m_doc->deleteSelected();
    raiseTextChanged();
    update(true, true);
}

void FormattedText::deleteAll()
{
    m_doc->deleteAll();
    // Cleared so that the next findInsertionReferences binds the style afresh from the run at the
    // caret.
    setStyleBinding(nullptr);
    resize();
    vScrollTo(0);
    hScrollTo(0);
    raiseTextChanged();
    updateFull();
}

// The old steps hold positions in the replaced content, so the history is cleared, and before
// raiseTextChanged, so that a listener finds it already empty.
void FormattedText::setText(const Text& text)
{
    m_doc->setText(text);
    if (undo)
        undo->clear();
    raiseTextChanged();
    updateFull();
}

void FormattedText::setText(std::string_view utf8)
{
    m_doc->setText(utf8);
    if (undo)
        undo->clear();
    raiseTextChanged();
    updateFull();
}

// The views that next returns own no bytes: the caller must keep these alive while the document
// reads them.
void FormattedText::setTextFrom(const std::function<std::string_view()>& next)
{
    m_doc->setTextFrom(next);
    if (undo)
        undo->clear();
    raiseTextChanged();
    updateFull();
}

void FormattedText::setRTF(std::string_view rtf)
{
    // The document reads RTF in at the caret: empty it first.
    m_doc->deleteAll();
    m_doc->setRTF(FTNulFreeText(rtf).view());
    // After the reading, so that it works on the new content, and before updateFull, which then
    // shows the result.
    fitPageWidthToView();
    if (undo)
        undo->clear();
    raiseTextChanged();
    updateFull();
}

void FormattedText::setXML(std::string_view xml)
{
    m_doc->setXML(FTNulFreeText(xml).view());
    fitPageWidthToView();
    if (undo)
        undo->clear();
    raiseTextChanged();
    updateFull();
}

void FormattedText::appendFTC(FormattedText& other)
{
    m_doc->appendFTC(other);
    // Appended content cannot be undone: the steps' positions would no
    // longer fit.
    if (undo)
        undo->clear();
    update(true, true);
}

// Only the document is cloned for the other view; this view's undo steps and styleBinding are not
// passed on.
std::shared_ptr<FTDocument> FormattedText::clone(FormattedText* other) { return m_doc->clone(other); }

// Only records a change the caller has already made. The range ran from start to end before it and
// runs to newEnd after it. The last four are the places for undo and redo: replaceAll gives the
// first occurrence for undo, and for redo the caret twice, which selects nothing.
void FormattedText::saveBulkEditStep(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end,
                                     const FTInsertionOffset& newEnd, const std::string& before,
                                     const std::string& after, const FTUtilities::ParagraphAttributes& firstPa,
                                     const FTInsertionOffset& undoStart, const FTInsertionOffset& undoEnd,
                                     const FTInsertionOffset& redoStart, const FTInsertionOffset& redoEnd)
{
    if (undo)
        undo->savePlacedInsertion(name, start, end, newEnd, before, after, firstPa, undoStart, undoEnd, redoStart,
                                  redoEnd);
}

// For changes after which the positions in the stored steps no longer fit; the content stays as it
// is.
void FormattedText::forgetUndoHistory()
{
    if (undo)
        undo->clear();
}
