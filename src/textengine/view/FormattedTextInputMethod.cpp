// Text view: the system's text input. The flat index over the whole
// document, the answers to the input method's questions, and marked text
// (text being composed), which stands in the document as ordinary text.
//
// Marked text records no undo step while it is composed: the commit files
// one typing step for the committed text, a discard files none. A
// composition ends where it stands when the caret moves or the text changes
// for any other reason, so that a later preedit never replaces text that
// has come to lie at the old marked range.

#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FormattedText.h"
#include "textengine/view/FTUpdateTimer.h"

#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace {

// Holds a flag up for the length of a scope.
class FlagScope {
public:
    // The old value is saved before the flag goes up, so scopes can nest: an inner one finds true,
    // saves true and puts true back, and the flag drops when the outermost scope ends.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    // Held by reference, so the flag has to outlive the scope.
    bool& m_flag;
    bool m_old;
};

} // namespace

// --- the flat index ---------------------------------------------------------------

int32_t FormattedText::TIC_GetOffsetFromInsertionOffset(const FTInsertionOffset& position) const
{
    // Negative parts count as 0, so an unset position gives a usable index.
    const int32_t paragraph = std::max(0, position.paragraph);
    const int32_t offset = std::max(0, position.offset);
    int32_t sum = 0;
    if (m_doc)
        for (int32_t i = 0; i < paragraph && i < m_doc->getParagraphCount(); ++i)
            sum += m_doc->getParagraph(i)->getLength();
    // Each paragraph before this one counts its length and one more for its end. With paragraphs
    // of 5 and 3 characters, paragraph 1 offset 2 gives 5 + 2 + 1 = 8.
    return sum + offset + paragraph;
}

// The way back from a flat index, walking the paragraphs and taking each one off the index. An
// index below 0 gives the document's start, one past the end gives the end of the last paragraph,
// so callers need not check the range first.
FTInsertionOffset FormattedText::TIC_GetInsertionOffsetFromOffset(int32_t index) const
{
    if (!m_doc || index < 0)
        return FTInsertionOffset(m_doc, 0, 0, true);
    const int32_t count = m_doc->getParagraphCount();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = m_doc->getParagraph(i)->getLength();
        // The place after the last character still belongs to this paragraph, hence <= and not <.
        // With lengths 5 and 3, index 5 is the end of paragraph 0 and index 6 the start of
        // paragraph 1.
        if (index <= length)
            return FTInsertionOffset(m_doc, i, index, false);
        // The extra one is the paragraph's end: index 8 after a paragraph of 5 leaves 8 - 6 = 2.
        index -= length + 1;
    }
    if (count == 0)
        return FTInsertionOffset(m_doc, 0, 0, false);
    return FTInsertionOffset(m_doc, count - 1, m_doc->getParagraph(count - 1)->getLength(), false);
}

// Finds the line that holds a flat index and the place within it. The two results are written on
// success alone; on false they keep what the caller put in.
bool FormattedText::TIC_GetLineAtCharacterIndex(const std::shared_ptr<FTDocument>& document, int32_t index,
                                                std::shared_ptr<FTLine>& line, int32_t& lineOffset) const
{
    if (!document)
        return false;
    // The index is resolved in m_doc, so the document passed in has to be that same one.
    const FTInsertionOffset position = TIC_GetInsertionOffsetFromOffset(index);
    const std::shared_ptr<FTParagraph> paragraph = document->getParagraph(position.paragraph);
    if (!paragraph)
        return false;
    int32_t lineIndex = 0;
    int32_t inLine = 0;
    paragraph->findLine(0, position.offset, false, lineIndex, inLine);
    const std::shared_ptr<FTLine> found = paragraph->getLine(lineIndex);
    if (!found)
        return false;
    if (inLine >= found->getLength())
        inLine -= found->getLength();
    line = found;
    lineOffset = inLine;
    return true;
}

std::shared_ptr<FTStyleRun> FormattedText::TIC_GetStyleRunAtOffset(int32_t index) const
{
    if (!m_doc)
        return nullptr;
    const FTInsertionOffset position = TIC_GetInsertionOffsetFromOffset(index);
    const std::shared_ptr<FTParagraph> paragraph = m_doc->getParagraph(position.paragraph);
    // At the paragraph's end no character begins, so there is no run to report and the font
    // questions answer with an empty name or size 0.
    if (!paragraph || position.offset >= paragraph->getLength())
        return nullptr;
    // The character that begins at the offset is character offset + 1; the
    // item holding it is a run only when that item is a style run.
    int32_t item = -1;
    int32_t place = -1;
    paragraph->findRunItem(position.offset + 1, item, place);
    return std::dynamic_pointer_cast<FTStyleRun>(paragraph->getItem(item));
}

// --- the canvas's questions --------------------------------------------------------

int FormattedText::Event_TextLength()
{
    if (!m_doc)
        return 0;
    const int32_t count = m_doc->getParagraphCount();
    // One is added for each gap between paragraphs, as in the flat index. The lower bound keeps a
    // document without paragraphs at 0 instead of -1.
    return m_doc->getLength() + std::max(0, count - 1);
}

// The selection as a flat range, or an empty range at the caret when nothing is selected. A
// picture in resize mode counts as a selection too.
TextRange FormattedText::Event_SelectedRange()
{
    if (!m_doc)
        return {};
    FTInsertionOffset start = m_doc->getInsertionOffset();
    FTInsertionOffset end = start.clone();
    if (m_doc->isSelected() || m_doc->isInResizeMode())
        m_doc->getSelectionRange(start, end);
    // If either end is unset the caret stands in for both, which yields a range of length 0.
    if (!start.isSet() || !end.isSet())
        start = end = m_doc->getInsertionOffset();
    const int32_t from = TIC_GetOffsetFromInsertionOffset(start);
    const int32_t to = TIC_GetOffsetFromInsertionOffset(end);
    // The ends may come in either order; a selection from 8 back to 3 becomes location 3, length
    // 5, so the direction is lost here.
    return TextRange{std::min(from, to), std::abs(to - from)};
}

Text FormattedText::Event_TextForRange(std::optional<TextRange> range)
{
    if (!range || !m_doc || range->Length <= 0)
        return {};
    return m_doc->getText(TIC_GetInsertionOffsetFromOffset(range->Location),
                          TIC_GetInsertionOffsetFromOffset(range->EndLocation()));
}

// The answer is the rectangle of the drawn caret, with the height of the line that holds the
// range's start. The caller's range is changed as well: its length is cut at the end of that line.
std::optional<TextInputCanvas::Rect> FormattedText::Event_RectForRange(TextRange& range)
{
    std::shared_ptr<FTLine> line;
    int32_t inLine = 0;
    if (!TIC_GetLineAtCharacterIndex(m_doc, range.Location, line, inLine))
        return std::nullopt;
    // From place 4 in a line of 10 characters, a length of 20 becomes 6.
    range.Length = std::max(0, std::min(range.Length, line->getLength() - inLine));
    const FTInsertionOffset position = TIC_GetInsertionOffsetFromOffset(range.Location);
    if (!m_doc->getParagraph(position.paragraph))
        return std::nullopt;
    Rect r;
    r.Left = xDisplayAlignmentOffset + TIC_xCaret;
    r.Top = TIC_yCaret;
    // In page view the stored caret height counts within its page, so the page of the caret's
    // paragraph is needed to turn it into a height on the display. The left edge keeps the value
    // set above.
    if (isPageViewMode()) {
        const std::shared_ptr<FTInsertionPoint> caret = m_doc->getInsertionPoint();
        const std::shared_ptr<FTParagraphProxy> proxy = caret ? caret->getCurrentProxyParagraph() : nullptr;
        if (proxy) {
            int32_t x = 0;
            int32_t y = 0;
            convertPageToDisplayCoordinates(proxy->getAbsolutePage(), TIC_xCaret, TIC_yCaret, x, y);
            r.Top = y;
        }
    }
    r.Width = 0;
    r.Height = static_cast<int>(std::lround(line->getLineHeight(false, displayScale)));
    return r;
}

int FormattedText::Event_CharacterAtPoint(int x, int y)
{
    if (!m_doc)
        return -1;
    const std::optional<FTInsertionOffset> found = m_doc->findCharacterOffset(x, y);
    // A miss gives -1, like a missing document, because 0 is a real index.
    return found ? TIC_GetOffsetFromInsertionOffset(*found) : -1;
}

int FormattedText::Event_BaselineAtIndex(int index)
{
    if (!m_doc)
        return 0;
    const FTInsertionOffset position = TIC_GetInsertionOffsetFromOffset(index);
    const std::shared_ptr<FTParagraph> paragraph = m_doc->getParagraph(position.paragraph);
    if (!paragraph)
        return 0;
    int32_t lineIndex = 0;
    int32_t inLine = 0;
    paragraph->findLine(0, position.offset, true, lineIndex, inLine);
    const std::shared_ptr<FTLine> line = paragraph->getLine(lineIndex);
    return line ? line->getYPos() : 0;
}

Text FormattedText::Event_FontNameAtLocation(int index)
{
    const std::shared_ptr<FTStyleRun> run = TIC_GetStyleRunAtOffset(index);
    return run ? run->font() : Text();
}

int FormattedText::Event_FontSizeAtLocation(int index)
{
    const std::shared_ptr<FTStyleRun> run = TIC_GetStyleRunAtOffset(index);
    return run ? run->fontSize() : 0;
}

QVariant FormattedText::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The questions below are not const methods, though here they are asked just to read; the cast
    // lets this const override reuse them.
    auto* self = const_cast<FormattedText*>(this);
    if (!m_doc)
        return TextInputCanvas::inputMethodQuery(query);
    switch (query) {
    case Qt::ImCursorRectangle: {
        // The drawing's pixels become the widget's: halved on a
        // high-resolution screen, and the picture stands at (1, 1).
        TextRange range = self->Event_IncompleteTextRange().value_or(self->Event_SelectedRange());
        const std::optional<Rect> r = self->Event_RectForRange(range);
        if (!r)
            return QRect();
        const int d = IsHiDPT ? 2 : 1;
        // The caret's width is 0, and a rectangle without width would count as empty, so both
        // sides are kept at 1 or more.
        return QRect(r->Left / d + 1, r->Top / d + 1, std::max(1, r->Width / d), std::max(1, r->Height / d));
    }
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        // The caret's paragraph; positions count Qt's characters within it.
        const FTInsertionOffset caret = m_doc->getInsertionOffset();
        const std::shared_ptr<FTParagraph> paragraph = m_doc->getParagraph(caret.paragraph);
        if (!paragraph)
            return TextInputCanvas::inputMethodQuery(query);
        // The flat index where the paragraph begins; subtracting it turns flat positions into
        // positions within the paragraph.
        const int32_t start = TIC_GetOffsetFromInsertionOffset(FTInsertionOffset(m_doc, caret.paragraph, 0, true));
        const int32_t length = paragraph->getLength();
        const TextRange selection = self->Event_SelectedRange();
        // A selection can reach beyond the caret's paragraph, so its ends are cut to it. With the
        // paragraph at 6 and length 3, a flat end of 20 gives 14, cut to 3.
        auto inParagraph = [&](int32_t flat) { return std::clamp(flat - start, 0, length); };
        const QString text = TextUtil::toQString(self->Event_TextForRange(TextRange{start, length}));
        // A QString counts UTF-16 units, and a character outside the basic plane takes two.
        // Converting the text before the position and measuring it gives Qt's count: two
        // characters, one of them an emoji, give 3.
        auto qtPosition = [&](int32_t characters) {
            return int(TextUtil::toQString(self->Event_TextForRange(TextRange{start, characters})).size());
        };
        // Event_SelectedRange puts the lower end first, so the cursor is reported at the
        // selection's end and the anchor at its start, whichever way it was made.
        const int cursor = qtPosition(inParagraph(selection.EndLocation()));
        switch (query) {
        case Qt::ImSurroundingText:
            return text;
        case Qt::ImCursorPosition:
            return cursor;
        case Qt::ImAnchorPosition:
            return qtPosition(inParagraph(selection.Location));
        case Qt::ImTextBeforeCursor:
            return text.left(cursor);
        default:
            return text.mid(cursor);
        }
    }
    default:
        return TextInputCanvas::inputMethodQuery(query);
    }
}

// --- marked text ------------------------------------------------------------------

std::optional<TextRange> FormattedText::Event_IncompleteTextRange() { return TIC_m_incompleteTextRange; }

// Takes the marked text out, leaves the caret where it began and forgets the composition. Callers
// raise m_composingEdit first; otherwise notices of these edits would reach finishComposition,
// which would treat the text as finished.
void FormattedText::removeMarkedText()
{
    if (!TIC_m_incompleteTextRange || !m_doc)
        return;
    const TextRange marked = *TIC_m_incompleteTextRange;
    // Both ends are resolved before the deletion, while the flat range still fits the text.
    FTInsertionOffset start = TIC_GetInsertionOffsetFromOffset(marked.Location);
    FTInsertionOffset end = TIC_GetInsertionOffsetFromOffset(marked.EndLocation());
    m_doc->deselectAll();
    // A preedit that came to nothing leaves a range of length 0, with nothing to delete but still
    // a state to clear.
    if (marked.Length > 0)
        m_doc->deleteSegment(start, end);
    m_doc->setInsertionPoint(&start, true);
    TIC_m_incompleteTextRange.reset();
    m_incompleteText.clear();
}

// Puts a new preedit in place of the previous one. The old marked text goes first, then the
// selected or replaced text, and the new text is inserted at the caret and becomes the marked
// range.
void FormattedText::Event_SetIncompleteText(const Text& text, std::optional<TextRange> replacement,
                                            std::optional<TextRange> selection)
{
    (void)selection;
    if (!m_doc || ReadOnly)
        return;
    // While the flag is up, inputMethodCaretMoved and inputMethodTextChanged return at once, so
    // the edits below do not end the composition they belong to.
    FlagScope editing(m_composingEdit);
    const Text prepared = FTUtilities::prepareText(text);
    if (replacement) {
        // The replacement counts in the text without the marked text, so that has to go before the
        // range is resolved.
        removeMarkedText();
        const FTInsertionOffset start = TIC_GetInsertionOffsetFromOffset(replacement->Location);
        const FTInsertionOffset end = TIC_GetInsertionOffsetFromOffset(replacement->EndLocation());
        m_doc->selectSegment(start.paragraph, start.offset, end.paragraph, end.offset);
    } else if (TIC_m_incompleteTextRange) {
        removeMarkedText();
    }
    if (m_doc->isSelected()) {
        // The text the composition replaces goes as one step of its own.
        saveUndoDelete(U"Delete");
        m_doc->deleteSelected();
    }
    // The range is measured from the caret before and after the insertion, not from the string's
    // length. A caret going from 10 to 13 marks location 10, length 3.
    const int32_t location = TIC_GetOffsetFromInsertionOffset(m_doc->getInsertionOffset());
    std::shared_ptr<FTCharacterStyle> style;
    std::shared_ptr<FTStyleRun> run;
    findInsertionReferences(style, run);
    m_doc->insertString(prepared, style.get());
    const int32_t after = TIC_GetOffsetFromInsertionOffset(m_doc->getInsertionOffset());
    TIC_m_incompleteTextRange = TextRange{location, std::max(0, after - location)};
    // Read back from the document, so that finishComposition later compares like with like.
    m_incompleteText = Event_TextForRange(TIC_m_incompleteTextRange);
    // finishComposition uses this length to notice edits made elsewhere in the text.
    m_lengthAfterComposition = Event_TextLength();
    raiseTextChanged();
    update(true, true);
    textInputStateChanged();
}

void FormattedText::Event_DiscardIncompleteText()
{
    if (!TIC_m_incompleteTextRange || !m_doc)
        return;
    FlagScope editing(m_composingEdit);
    removeMarkedText();
    raiseTextChanged();
    update(true, true);
    textInputStateChanged();
}

// Types text at the caret or over the selection and records it for Undo. Notices and redraws are
// left to the caller.
void FormattedText::typeText(const Text& text)
{
    if (!m_doc)
        return;
    if (m_doc->isSelected()) {
        saveUndoDelete(U"Delete");
        m_doc->deleteSelected();
    }
    std::shared_ptr<FTCharacterStyle> style;
    std::shared_ptr<FTStyleRun> run;
    findInsertionReferences(style, run);
    for (const Text& piece : FTDocument::segmentString(FTUtilities::prepareText(text))) {
        if (piece.empty())
            continue;
        // Recorded before the insertion, because the caret then still stands where the piece will
        // begin.
        if (undo)
            undo->saveTyping(piece, m_doc->getInsertionOffset());
        m_doc->insertString(piece, style.get());
    }
    // A pending style serves one typing. Event_SetIncompleteText leaves it in place, so it is
    // still there when the composition is committed.
    setStyleBinding(nullptr);
}

// Replaces the marked text, or the given range, with final text. An empty text with a range simply
// deletes that range.
void FormattedText::commitIncompleteText(const Text& text, std::optional<TextRange> replacement)
{
    if (!m_doc || ReadOnly)
        return;
    FlagScope editing(m_composingEdit);
    // Noted before removeMarkedText clears the range, for the test further down.
    const bool hadMarked = TIC_m_incompleteTextRange.has_value();
    if (replacement) {
        // The range counts in the text without the marked text, which goes.
        removeMarkedText();
        const FTInsertionOffset start = TIC_GetInsertionOffsetFromOffset(replacement->Location);
        const FTInsertionOffset end = TIC_GetInsertionOffsetFromOffset(replacement->EndLocation());
        // Selected text is recorded and deleted by typeText; an empty range just moves the caret.
        if (replacement->Length > 0)
            m_doc->selectSegment(start.paragraph, start.offset, end.paragraph, end.offset);
        else
            m_doc->setInsertionPoint(&start, true);
    } else {
        removeMarkedText();
    }
    // Nothing was removed and nothing will be typed, so no change is reported. Had marked text
    // just been taken out, the owner and the screen would still have to hear of it.
    if (text.empty() && !m_doc->isSelected() && !hadMarked)
        return;
    typeText(text);
    raiseTextChanged();
    update(true, true);
    scrollToCaretAtNextUpdate();
    textInputStateChanged();
}

void FormattedText::scrollToCaretAtNextUpdate()
{
    scrollToCaretFlag = true;
    if (updateTimer)
        updateTimer->wake();
}

// Ends the composition and leaves its text in the document. Does nothing during the view's own
// composing edits.
void FormattedText::finishComposition()
{
    if (!TIC_m_incompleteTextRange || m_composingEdit)
        return;
    // Copied and cleared before the input method is reset: should the reset send an empty event
    // back, it finds no marked text to discard, and a second call returns at the top.
    const TextRange marked = *TIC_m_incompleteTextRange;
    const Text text = m_incompleteText;
    TIC_m_incompleteTextRange.reset();
    m_incompleteText.clear();
    if (m_doc && undo && !text.empty()) {
        // When nothing but the caret changed since the text was put in, it
        // becomes one typing step where it stands. Otherwise the text was
        // edited around it: a step could no longer find its place, so the
        // history goes.
        const bool intact = Event_TextLength() == m_lengthAfterComposition &&
                            Event_TextForRange(marked) == text &&
                            FTDocument::segmentString(text).size() <= 1;
        if (intact)
            undo->saveTyping(text, TIC_GetInsertionOffsetFromOffset(marked.Location));
        else
            undo->clear();
    }
    // The input method is shared by the whole application; without the focus it may be serving
    // another widget.
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
}

void FormattedText::inputMethodCaretMoved()
{
    if (m_composingEdit)
        return;
    finishComposition();
    textInputStateChanged();
}

void FormattedText::inputMethodTextChanged()
{
    if (m_composingEdit)
        return;
    finishComposition();
}

// Qt's order is kept: replacement and commit first, then the new preedit, which starts at the
// caret the commit leaves behind.
void FormattedText::inputMethodEvent(QInputMethodEvent* event)
{
    const Text commit = TextUtil::fromQString(event->commitString());
    const Text preedit = TextUtil::fromQString(event->preeditString());

    // Qt's replacement counts from the caret (the marked text's start while
    // composing), in its own characters; taken as characters, which differ
    // only next to characters outside the basic plane.
    std::optional<TextRange> replacement;
    if (event->replacementLength() > 0) {
        const int base = TIC_m_incompleteTextRange ? TIC_m_incompleteTextRange->Location
                                                   : Event_SelectedRange().EndLocation();
        // With the caret at 10, a start of -3 and a length of 3 give location 7, length 3.
        replacement = TextRange{std::max(0, base + event->replacementStart()), event->replacementLength()};
    }
    // A replacement without commit text still has to pass here, since it asks for a deletion.
    if (!commit.empty() || replacement)
        commitIncompleteText(commit, replacement);
    if (!preedit.empty())
        Event_SetIncompleteText(preedit, std::nullopt, std::nullopt);
    else if (TIC_m_incompleteTextRange)
        Event_DiscardIncompleteText();
    event->accept();
}
