// Document: the whole content as plain text, in and out. Paragraphs are
// separated by one carriage return; a tab item reads as a tab character and
// a picture or other object as a space.

#include "textengine/document/FTDocument.h"

#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTParagraph.h"
#include "platform/system/WorkPulse.h"

namespace {

// A new last paragraph holding one line of text, prepared.
void addTextParagraph(FTDocument& doc, const Text& prepared)
{
    const std::shared_ptr<FTParagraph> paragraph = doc.addNewParagraph(nullptr);
    if (!prepared.empty())
        paragraph->addText(prepared, -1);
    WorkPulse::tick();
}

// The bytes of the UTF-8 sequence a byte starts (1 for a byte that starts
// none, which is read alone).
size_t sequenceLength(char lead)
{
    const auto b = static_cast<unsigned char>(lead);
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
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

void FTDocument::setTextFrom(const std::function<std::string_view()>& next) { setTextKeeping(next, nullptr); }

void FTDocument::setTextKeeping(std::string_view utf8, bool (*kept)(char32_t))
{
    bool given = false;
    setTextKeeping(
        [&] {
            const std::string_view slice = given ? std::string_view() : utf8;
            given = true;
            return slice;
        },
        kept);
}

size_t FTDocument::addTextLines(std::string_view utf8, bool (*kept)(char32_t), bool atEnd)
{
    // CR and LF are single bytes that no other character's UTF-8 holds, so
    // the lines are found in the bytes and decoded one at a time.
    size_t from = 0;
    Text line;
    for (;;) {
        const size_t end = utf8.find_first_of("\r\n", from);
        if (end == std::string_view::npos && !atEnd)
            return from;  // the line goes on in the next slice
        size_t next = end == std::string_view::npos ? utf8.size() : end + 1;
        if (end != std::string_view::npos && utf8[end] == '\r') {
            // CR LF ends one line, also with characters dropped between:
            // where the text runs on decides, so it must be here.
            size_t after = next;
            while (kept && after < utf8.size() && utf8[after] != '\n') {
                if (!atEnd && after + sequenceLength(utf8[after]) > utf8.size())
                    return from;
                size_t behind = after;
                if (kept(TextUtil::nextUtf8(utf8, behind)))
                    break;
                after = behind;
            }
            if (after == utf8.size() && !atEnd)
                return from;
            if (after < utf8.size() && utf8[after] == '\n')
                next = after + 1;
        }
        const std::string_view bytes =
            utf8.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        line.clear();
        for (size_t i = 0; i < bytes.size();) {
            const char32_t c = TextUtil::nextUtf8(bytes, i);
            if (!kept || kept(c))
                line.push_back(c);
        }
        addTextParagraph(*this, FTUtilities::prepareText(line));
        if (end == std::string_view::npos)
            return utf8.size();
        from = next;
    }
}

void FTDocument::setTextKeeping(const std::function<std::string_view()>& next, bool (*kept)(char32_t))
{
    if (isSelected())
        setSelectionRange();
    clearResizePicture();
    clearParagraphs();
    // The lines of each slice as it comes; the start of a line (or of a
    // line ending) that runs on into the next slice waits here for it. Each
    // slice is let go by the giver once the next is asked for.
    std::string waiting;
    for (std::string_view slice = next(); !slice.empty(); slice = next()) {
        if (waiting.empty()) {
            waiting.assign(slice.substr(addTextLines(slice, kept, false)));
            continue;
        }
        waiting.append(slice);
        waiting.erase(0, addTextLines(waiting, kept, false));
    }
    addTextLines(waiting, kept, true);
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
