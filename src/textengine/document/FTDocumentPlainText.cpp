// Document: the whole content as plain text, in and out. Paragraphs are
// separated by one carriage return; a tab item reads as a tab character and
// a picture or other object as a space.

#include "textengine/document/FTDocument.h"

#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTParagraph.h"
#include "platform/WorkPulse.h"

namespace {

// A new last paragraph holding one line of text, prepared.
void addTextParagraph(FTDocument& doc, const Text& prepared)
{
    const std::shared_ptr<FTParagraph> paragraph = doc.addNewParagraph(nullptr);
    if (!prepared.empty())
        paragraph->addText(prepared, -1);
    WorkPulse::tick();
}

} // namespace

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
        addTextParagraph(*this, FTUtilities::prepareText(text.substr(from, end == Text::npos ? Text::npos : end - from)));
        if (end == Text::npos)
            break;
        from = end + (text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n' ? 2 : 1);
    }
    markAllPagesDirty();
    setInsertionPoint(0, 0, false);
}

void FTDocument::setText(std::string_view utf8) { setTextKeeping(utf8, nullptr); }

void FTDocument::setTextKeeping(std::string_view utf8, bool (*kept)(char32_t))
{
    if (isSelected())
        setSelectionRange();
    clearResizePicture();
    clearParagraphs();
    // CR and LF are single bytes that no other character's UTF-8 holds, so
    // the lines are found in the bytes and decoded one at a time.
    size_t from = 0;
    Text line;
    for (;;) {
        const size_t end = utf8.find_first_of("\r\n", from);
        const std::string_view bytes = utf8.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        line.clear();
        for (size_t i = 0; i < bytes.size();) {
            const char32_t c = TextUtil::nextUtf8(bytes, i);
            if (!kept || kept(c))
                line.push_back(c);
        }
        addTextParagraph(*this, FTUtilities::prepareText(line));
        if (end == std::string_view::npos)
            break;
        from = end + 1;
        if (utf8[end] == '\r') {
            // CR LF ends one line, also with characters dropped between.
            size_t next = from;
            while (kept && next < utf8.size() && utf8[next] != '\n') {
                size_t after = next;
                if (kept(TextUtil::nextUtf8(utf8, after)))
                    break;
                next = after;
            }
            if (next < utf8.size() && utf8[next] == '\n')
                from = next + 1;
        }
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
