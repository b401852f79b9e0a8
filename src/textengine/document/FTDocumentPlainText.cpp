// Document: the whole content as plain text, in and out. Paragraphs are
// separated by one carriage return; a tab item reads as a tab character and
// a picture or other object as a space.

#include "textengine/document/FTDocument.h"

#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTParagraph.h"
#include "platform/WorkPulse.h"

void FTDocument::setText(const Text& text)
{
    // As when the document is emptied: no selection and no picture in resize
    // mode may outlive the paragraphs they name.
    if (isSelected())
        setSelectionRange();
    clearResizePicture();
    clearParagraphs();
    // A paragraph a line: CR, LF and CR LF each end one. Each line is
    // prepared on its own (as prepareText would the whole text), so a big
    // text is never held twice.
    size_t from = 0;
    for (;;) {
        const size_t end = text.find_first_of(U"\r\n", from);
        const Text piece =
            FTUtilities::prepareText(text.substr(from, end == Text::npos ? Text::npos : end - from));
        const std::shared_ptr<FTParagraph> paragraph = addNewParagraph(nullptr);
        if (!piece.empty())
            paragraph->addText(piece, -1);
        WorkPulse::tick();
        if (end == Text::npos)
            break;
        from = end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
    }
    markAllPagesDirty();
    setInsertionPoint(0, 0, false);
}

Text FTDocument::getText() const
{
    Text text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += U'\r';
        text += paragraphs[i]->getText(false);
    }
    return text;
}

Text FTDocument::getText(const FTInsertionOffset& start, const FTInsertionOffset& end) const
{
    const bool reversed = start.operator_compare(&end) > 0 && start.isSet() && end.isSet();
    const FTInsertionOffset& from = reversed ? end : start;
    const FTInsertionOffset& to = reversed ? start : end;
    const std::shared_ptr<FTParagraph> first = getParagraph(from.paragraph);
    const std::shared_ptr<FTParagraph> last = getParagraph(to.paragraph);
    if (!first || !last)
        return {};
    if (first == last)
        return first->getText(from.offset + 1, to.offset);
    Text text = first->getText(from.offset + 1, first->getLength());
    text += U'\r';
    for (int32_t i = first->getAbsoluteIndex() + 1; i < getParagraphCount(); ++i) {
        const std::shared_ptr<FTParagraph> p = getParagraph(i);
        if (p == last)
            break;
        text += p->getText(false);
        text += U'\r';
    }
    text += last->getText(1, to.offset);
    return text;
}
