// Document: character formatting of a range. Every operation hands its change
// to the paragraphs the range covers through one walk: the two end paragraphs
// take the paragraph's range form (characters start.offset + 1 to end.offset),
// the paragraphs between take its whole form, reached by index from the end
// paragraph backwards and recognised by id at the start paragraph. Nothing is
// composed; the paragraphs mark themselves dirty.

#include "textengine/document/FTDocument.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/paragraph/FTParagraph.h"

#include <functional>

namespace {

using WholeChange = std::function<void(FTParagraph&)>;
using RangeChange = std::function<void(FTParagraph&, int32_t first, int32_t last)>;

// How the end paragraphs take a change: as the family does (the whole form
// where the range covers the paragraph from its start or to its end), or
// always through the range form.
enum class Ends { WholeWhereCovered, AlwaysRange };

// False when the range names no paragraph or runs backwards: nothing changed.
bool walkRange(FTDocument& document, const FTInsertionOffset& start, const FTInsertionOffset& end,
               const WholeChange& whole, const RangeChange& range, Ends ends = Ends::WholeWhereCovered)
{
    // Both ends are looked up before anything changes, so a range with one bad paragraph index
    // changes no text at all.
    const std::shared_ptr<FTParagraph> first = document.getParagraph(start.paragraph);
    const std::shared_ptr<FTParagraph> last = document.getParagraph(end.paragraph);
    if (!first || !last)
        return false;
    // A reversed range would walk from the end paragraph back past the start
    // one to the document's first paragraph, changing text outside the range.
    if (start.operator_compare(&end) > 0)
        return false;
    // A range inside one paragraph uses the range form even when it covers the whole paragraph.
    // Offsets count the places between characters and the range form takes character numbers, so
    // offsets 2 to 5 become characters 3 to 5. An empty range still makes the call: offsets 3 and
    // 3 give first 4 and last 3, and the paragraph's range form has to cope with a first above its
    // last.
    if (first->getId() == last->getId()) {
        range(*first, start.offset + 1, end.offset);
        return true;
    }
    // Starts just before the end paragraph, so neither end is handled here. With the range running
    // from paragraph 2 to paragraph 5 the whole form goes to 4, then 3, and the loop stops at 2.
    // For neighbouring paragraphs it stops at once. The start index comes from getAbsoluteIndex,
    // so paragraph indexes must match the list before a range is formatted.
    for (int32_t i = last->getAbsoluteIndex() - 1; i >= 0; --i) {
        const std::shared_ptr<FTParagraph> between = document.getParagraph(i);
        if (!between || between->getId() == first->getId())
            break;
        whole(*between);
    }
    // At offset 0 the start paragraph is covered completely, since the range goes on into a later
    // paragraph. Otherwise the change runs to the paragraph's end: offset 4 in a paragraph of
    // length 10 gives characters 5 to 10. An offset equal to the length gives 11 to 10, an empty
    // range that is still passed on.
    if (ends == Ends::WholeWhereCovered && start.offset == 0)
        whole(*first);
    else
        range(*first, start.offset + 1, first->getLength());
    // The comparison also accepts an end offset beyond the paragraph's length, which then counts
    // as full cover. An empty end paragraph therefore takes the whole form even at end offset 0.
    if (ends == Ends::WholeWhereCovered && last->getLength() <= end.offset)
        whole(*last);
    else
        range(*last, ends == Ends::AlwaysRange ? 1 : 0, end.offset);
    // True means the range was valid and the paragraphs were called, not that any text looks
    // different afterwards. Callers use it to decide whether to reselect.
    return true;
}

// The usual route for an operation: walk with the default treatment of the end paragraphs, then
// reselect once after the last paragraph has changed. A refused range leaves the selection alone.
// An operation that needs the other treatment of the ends, or no reselecting, calls walkRange
// itself.
void format(FTDocument& document, const FTInsertionOffset& start, const FTInsertionOffset& end,
            const WholeChange& whole, const RangeChange& range)
{
    if (walkRange(document, start, end, whole, range))
        document.reselect();
}

} // namespace

// Like the operations below, this supplies the same change twice, once for a whole paragraph and
// once for characters a to b. The two must stay equivalent, because walkRange picks between them
// by how much of a paragraph is covered, and a difference would show as uneven formatting inside
// one range.
void FTDocument::changeTextColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c)
{
    format(
        *this, start, end, [c](FTParagraph& p) { p.changeColor(c); },
        [c](FTParagraph& p, int32_t a, int32_t b) { p.changeColor(a, b, c); });
}

void FTDocument::changeBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c)
{
    format(
        *this, start, end, [c](FTParagraph& p) { p.changeBackgroundColor(c); },
        [c](FTParagraph& p, int32_t a, int32_t b) { p.changeBackgroundColor(a, b, c); });
}

// This form without a colour asks for AlwaysRange, so an end paragraph goes through the range form
// even when it is fully covered, and the end paragraph's range begins at character 1. Paragraphs
// in between still take the whole form. Since format has no parameter for this choice, the walk
// and the reselect are written out here.
void FTDocument::changeBackgroundColor(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    if (walkRange(
            *this, start, end, [](FTParagraph& p) { p.changeBackgroundColor(); },
            [](FTParagraph& p, int32_t a, int32_t b) { p.changeBackgroundColor(a, b); }, Ends::AlwaysRange))
        reselect();
}

void FTDocument::changeFont(const Text& name, const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    // The name is captured by reference, which holds because walkRange runs the callbacks before
    // it returns and keeps none of them. A walk that stored or postponed its callbacks would need
    // a copy.
    format(
        *this, start, end, [&name](FTParagraph& p) { p.changeFont(name); },
        [&name](FTParagraph& p, int32_t a, int32_t b) { p.changeFont(a, b, name); });
}

void FTDocument::changeSize(int32_t size, const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [size](FTParagraph& p) { p.changeSize(size); },
        [size](FTParagraph& p, int32_t a, int32_t b) { p.changeSize(a, b, size); });
}

// No size is passed, unlike changeSize: each paragraph works out the step from what it holds, so
// text of mixed sizes is not forced to one size here.
void FTDocument::makeFontBigger(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [](FTParagraph& p) { p.makeFontBigger(); },
        [](FTParagraph& p, int32_t a, int32_t b) { p.makeFontBigger(a, b); });
}

void FTDocument::makeFontSmaller(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [](FTParagraph& p) { p.makeFontSmaller(); },
        [](FTParagraph& p, int32_t a, int32_t b) { p.makeFontSmaller(a, b); });
}

// The style wrappers below all end here, and their codes are the contract with
// FTParagraph::changeStyle: 0 plain, 1 bold, 2 italic, 3 underline, 4 strike-through, 5
// superscript, 6 subscript. Renumbering one side alone would apply the wrong style without any
// error.
void FTDocument::changeStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, int32_t code, bool on)
{
    format(
        *this, start, end, [code, on](FTParagraph& p) { p.changeStyle(code, on); },
        [code, on](FTParagraph& p, int32_t a, int32_t b) { p.changeStyle(a, b, code, on); });
}

void FTDocument::changePlainStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on)
{
    changeStyle(start, end, 0, on);
}

void FTDocument::changeBoldStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on)
{
    changeStyle(start, end, 1, on);
}

void FTDocument::changeItalicStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on)
{
    changeStyle(start, end, 2, on);
}

void FTDocument::changeUnderlineStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on)
{
    changeStyle(start, end, 3, on);
}

void FTDocument::changeStrikeThrough(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on)
{
    changeStyle(start, end, 4, on);
}

// Only code 5 is sent. Nothing at this level switches subscript off at the same time, so any rule
// between the two belongs to the paragraph.
void FTDocument::changeSuperscript(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on)
{
    changeStyle(start, end, 5, on);
}

void FTDocument::changeSubscript(const FTInsertionOffset& start, const FTInsertionOffset& end, bool on)
{
    changeStyle(start, end, 6, on);
}

void FTDocument::changeCharacterStyle(const FTInsertionOffset& start, const FTInsertionOffset& end, int32_t styleId)
{
    format(
        *this, start, end, [styleId](FTParagraph& p) { p.changeCharacterStyle(styleId); },
        [styleId](FTParagraph& p, int32_t a, int32_t b) { p.changeCharacterStyle(a, b, styleId); });
}

void FTDocument::updateWithStyle(const FTInsertionOffset& start, const FTInsertionOffset& end,
                                 const FTCharacterStyle* style)
{
    // The result of the walk is dropped and the document is not reselected, unlike in the other
    // operations, so a caller that needs the selection renewed must do that itself. The style is
    // held as a bare pointer and must stay alive until this call returns.
    walkRange(
        *this, start, end, [style](FTParagraph& p) { p.updateWithStyle(style); },
        [style](FTParagraph& p, int32_t a, int32_t b) { p.updateWithStyle(a, b, style); });
}

void FTDocument::ChangeHyperLink(const FTInsertionOffset& start, const FTInsertionOffset& end, const Text& target,
                                 bool newWindow)
{
    format(
        *this, start, end, [&target, newWindow](FTParagraph& p) { p.ChangeHyperLink(target, newWindow); },
        [&target, newWindow](FTParagraph& p, int32_t a, int32_t b) { p.ChangeHyperLink(a, b, target, newWindow); });
}

void FTDocument::ChangeHyperLinkColor(const FTInsertionOffset& start, const FTInsertionOffset& end, Color normal,
                                      Color rollover, Color visited, Color disabled, bool underlineNormal,
                                      bool underlineRollover, bool underlineVisited, bool underlineDisabled)
{
    // Everything is copied into the callbacks. The four colours and the four underline flags keep
    // the same order, normal, rollover, visited, disabled, in both calls. Two swapped arguments of
    // one type would still compile.
    format(
        *this, start, end,
        [=](FTParagraph& p) {
            p.ChangeHyperLinkColor(normal, rollover, visited, disabled, underlineNormal, underlineRollover,
                                   underlineVisited, underlineDisabled);
        },
        [=](FTParagraph& p, int32_t a, int32_t b) {
            p.ChangeHyperLinkColor(a, b, normal, rollover, visited, disabled, underlineNormal, underlineRollover,
                                   underlineVisited, underlineDisabled);
        });
}

void FTDocument::removeHyperLink(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [](FTParagraph& p) { p.removeHyperlinks(); },
        [](FTParagraph& p, int32_t a, int32_t b) { p.removeHyperlinks(a, b); });
}

void FTDocument::changeMark(const FTInsertionOffset& start, const FTInsertionOffset& end, Color c)
{
    format(
        *this, start, end, [c](FTParagraph& p) { p.changeMark(c); },
        [c](FTParagraph& p, int32_t a, int32_t b) { p.changeMark(a, b, c); });
}

// Without a colour the mark goes through format, so fully covered end paragraphs take the whole
// form here, unlike in changeBackgroundColor without a colour.
void FTDocument::changeMark(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [](FTParagraph& p) { p.changeMark(); },
        [](FTParagraph& p, int32_t a, int32_t b) { p.changeMark(a, b); });
}

void FTDocument::changeOpacity(double percent, const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [percent](FTParagraph& p) { p.ChangeOpacity(percent); },
        [percent](FTParagraph& p, int32_t a, int32_t b) { p.ChangeOpacity(a, b, percent); });
}

void FTDocument::ChangeShadow(bool on, Color colour, double offset, double blur, double opacity, double angle,
                              const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    // Offset, blur, opacity and angle are neighbouring doubles, so their order must match the
    // paragraph's parameters by hand; the compiler cannot notice a swap.
    format(
        *this, start, end,
        [=](FTParagraph& p) { p.ChangeShadow(on, colour, offset, blur, opacity, angle); },
        [=](FTParagraph& p, int32_t a, int32_t b) { p.ChangeShadow(a, b, on, colour, offset, blur, opacity, angle); });
}

void FTDocument::changeToLowerCase(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [](FTParagraph& p) { p.changeToLowerCase(); },
        [](FTParagraph& p, int32_t a, int32_t b) { p.changeToLowerCase(a, b); });
}

void FTDocument::changeToUpperCase(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [](FTParagraph& p) { p.changeToUpperCase(); },
        [](FTParagraph& p, int32_t a, int32_t b) { p.changeToUpperCase(a, b); });
}

// Each paragraph is converted by its own call and sees only its own part of the range. How a range
// that begins in the middle of a word is treated is therefore decided in the paragraph's range
// form.
void FTDocument::changeToTitleCase(const FTInsertionOffset& start, const FTInsertionOffset& end)
{
    format(
        *this, start, end, [](FTParagraph& p) { p.changeToTitleCase(); },
        [](FTParagraph& p, int32_t a, int32_t b) { p.changeToTitleCase(a, b); });
}
