// Document: words and hyperlinks around a position. A word is a run of
// characters none of which FTUtilities::isWordDividerAt takes for a divider
// (letters, digits, apostrophes, everything beyond ASCII, and the full stops,
// commas and quotation marks that Unicode keeps inside a number or a Hebrew
// abbreviation); a link is the stretch of non-empty runs carrying the same
// link text. Nothing here changes the document, the selection or the caret.

#include "textengine/document/FTDocument.h"

#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>

namespace {

bool isObjectCharacter(const Text& c) { return c.size() == 1 && c[0] == 0; }

// The text of the paragraph a scan stands in, read once per paragraph.
class ScannedText {
public:
    explicit ScannedText(const FTDocument& document) : doc(document) {}
    // Whether the character after the position divides words.
    bool dividerAfter(const FTInsertionOffset& at)
    {
        if (at.paragraph != paragraph || !read) {
            const std::shared_ptr<FTParagraph> p = doc.getParagraph(at.paragraph);
            text = p ? p->getText(true) : Text();
            paragraph = at.paragraph;
            read = true;
        }
        return FTUtilities::isWordDividerAt(text, at.offset);
    }

private:
    const FTDocument& doc;
    Text text;
    int32_t paragraph = -1;
    bool read = false;
};

} // namespace

FTInsertionOffset FTDocument::findWordBoundaryAtInsertion(bool forward, bool skipTrailing)
{
    FTInsertionOffset s = getInsertionOffset();
    const int32_t d = forward ? 1 : -1;
    auto atLimit = [&] { return forward ? s.isEnd() : s.isBeginning(); };
    auto step = [&] {
        if (const std::optional<FTInsertionOffset> next = s.operator_add(d))
            s = *next;
    };
    if (atLimit())
        return s;
    if (!forward)
        step();
    ScannedText scanned(*this);
    const auto dividerText = [&](const Text& c) { return !c.empty() && scanned.dividerAfter(s); };
    Text c = getCharacter(s);

    // A paragraph end right at the start is stepped over.
    if (c.empty()) {
        step();
        if (atLimit())
            return s;
        c = getCharacter(s);
    }
    // The dividers before the word; a paragraph end is stepped over.
    while (dividerText(c) && !isObjectCharacter(c)) {
        if (!forward && s.isBeginning())
            return s;
        step();
        c = getCharacter(s);
        if (c.empty()) {
            step();
            if (atLimit())
                return s;
            c = getCharacter(s);
        }
    }
    // The word itself, pictures included; a paragraph end ends it.
    while (!c.empty() && (isObjectCharacter(c) || !dividerText(c))) {
        step();
        if (atLimit())
            return s;
        c = getCharacter(s);
    }
    if (skipTrailing) {
        if (c.empty()) {
            step();
            if (atLimit())
                return s;
            c = getCharacter(s);
        }
        while (dividerText(c)) {
            if (!forward && s.isBeginning())
                return s;
            step();
            c = getCharacter(s);
            if (c.empty()) {
                step();
                if (atLimit())
                    return s;
                c = getCharacter(s);
            }
        }
    }
    // Backward the scan stopped on the character before the word.
    if (!forward) {
        if (const std::optional<FTInsertionOffset> next = s.operator_add(1))
            s = *next;
    }
    return s;
}

bool FTDocument::findWordBoundaryAtInsertion(FTInsertionOffset& start, FTInsertionOffset& end)
{
    return findWordBoundaryAtOffset(getInsertionOffset(), start, end);
}

bool FTDocument::findWordBoundaryAtOffset(const FTInsertionOffset& position, FTInsertionOffset& start,
                                          FTInsertionOffset& end)
{
    // Ends the caller left unset start as copies of the position.
    if (!start.isSet())
        start = position;
    if (!end.isSet())
        end = position;
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(position.paragraph);
    if (!paragraph)
        return false;
    const Text text = paragraph->getText(false);
    const int32_t n = static_cast<int32_t>(text.size());
    const int32_t k = position.offset;
    if (k < 1 || k >= n)
        return false;
    // Character number i is text[i - 1].
    auto divider = [&](int32_t i) { return FTUtilities::isWordDividerAt(text, i - 1); };
    if (divider(k) || divider(k + 1))
        return false;
    int32_t last = k;
    for (int32_t i = k; i <= n && !divider(i); ++i)
        last = i;
    int32_t first = 0;
    for (int32_t i = k; i >= 1; --i)
        if (divider(i)) {
            first = i;
            break;
        }
    start.offset = first;
    end.offset = last;
    return true;
}

bool FTDocument::inSameWord(const FTInsertionOffset& a, const FTInsertionOffset& b) const
{
    if (!a.isSet() || !b.isSet() || a.paragraph != b.paragraph)
        return false;
    if (a.offset == b.offset)
        return true;
    const std::shared_ptr<FTParagraph> paragraph = getParagraph(a.paragraph);
    if (!paragraph)
        return false;
    const Text text = paragraph->getText(true);
    const int32_t lo = std::max(std::min(a.offset, b.offset), 0);
    const int32_t hi = std::min(std::max(a.offset, b.offset), static_cast<int32_t>(text.size()));
    for (int32_t i = lo; i < hi; ++i)
        if (FTUtilities::isWordDividerAt(text, i))
            return false;
    return true;
}

bool FTDocument::findHyperLinkBoundaryAtOffset(const FTInsertionOffset& position, FTInsertionOffset& start,
                                               FTInsertionOffset& end)
{
    // The link run and the paragraph it stands in: the run at the position,
    // else the one holding the character after it, else the one holding the
    // third character before it (which may lie in a neighbouring paragraph).
    auto linkRunAt = [this](const FTInsertionOffset& at, std::shared_ptr<FTParagraph>& holder) {
        holder = getParagraph(at.paragraph);
        if (!holder || holder->getItemCount() == 0)
            return std::shared_ptr<FTStyleRun>();
        holder->updatePositions(false);
        const int32_t last = holder->getItemCount() - 1;
        auto run = std::dynamic_pointer_cast<FTStyleRun>(
            holder->getItem(std::clamp(holder->findItem(at.offset, false), 0, last)));
        return run && run->isHyperlink() ? run : nullptr;
    };
    std::shared_ptr<FTParagraph> paragraph;
    std::shared_ptr<FTStyleRun> run;
    if (!isInResizeMode()) {
        run = linkRunAt(position, paragraph);
        // A tab or picture at the position: one character further back.
        if (!run && paragraph && position.offset > 0) {
            const int32_t item = paragraph->findItem(position.offset, false);
            if (item >= 0 && item < paragraph->getItemCount()
                && !std::dynamic_pointer_cast<FTStyleRun>(paragraph->getItem(item)))
                run = linkRunAt(FTInsertionOffset(position.getDoc(), position.paragraph, position.offset - 1, false),
                                paragraph);
        }
    }
    if (!run) {
        if (const auto after = position.operator_add(1))
            run = linkRunAt(*after, paragraph);
    }
    if (!run) {
        if (const auto before = position.operator_subtract(2))
            run = linkRunAt(*before, paragraph);
    }
    if (!run || !paragraph)
        return false;

    const Text link = run->hyperLink();
    const int32_t i0 = paragraph->getAbsoluteIndex();
    const int32_t runIndex = paragraph->findItem(run->getStartPosition(), false);
    start = position;
    end = position;
    start.paragraph = end.paragraph = i0;
    start.offset = run->getStartPosition() - 1;
    end.offset = run->getEndPosition();
    auto sameLink = [&](const std::shared_ptr<FTObject>& item, bool& carries) {
        const auto r = std::dynamic_pointer_cast<FTStyleRun>(item);
        carries = r && r->getLength() > 0;
        return !carries || TextUtil::equalsIgnoreCase(r->hyperLink(), link);
    };
    bool stop = false;
    for (int32_t i = i0; i < getParagraphCount() && !stop; ++i) {
        const std::shared_ptr<FTParagraph> p = getParagraph(i);
        p->updatePositions(false);
        for (int32_t j = i == i0 ? runIndex : 0; j < p->getItemCount(); ++j) {
            bool carries = false;
            if (!sameLink(p->getItem(j), carries)) {
                stop = true;
                break;
            }
            if (carries) {
                end.paragraph = i;
                end.offset = p->getItem(j)->getEndPosition();
            }
        }
    }
    stop = false;
    for (int32_t i = i0; i >= 0 && !stop; --i) {
        const std::shared_ptr<FTParagraph> p = getParagraph(i);
        p->updatePositions(false);
        for (int32_t j = i == i0 ? runIndex : p->getItemCount() - 1; j >= 0; --j) {
            bool carries = false;
            if (!sameLink(p->getItem(j), carries)) {
                stop = true;
                break;
            }
            if (carries) {
                start.paragraph = i;
                start.offset = p->getItem(j)->getStartPosition() - 1;
            }
        }
    }
    return true;
}
