// Paragraph: character formatting over the whole paragraph or a range of
// characters, the typing style at a caret offset, and the paragraph
// attributes from a paragraph style object.
//
// Every change exists in two forms. The whole form walks all items and marks
// the paragraph dirty once at the end. The range form lets setupChange cut the
// style runs at the range's ends (which marks the paragraph dirty) and walks
// the items that now hold exactly the range; a range that holds no character
// changes nothing.

#include "textengine/paragraph/FTParagraph.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTParagraphStyle.h"

using namespace FTItemKind;

namespace {

// RunsOnly passes over whatever is not a run, such as a picture, a tab or a marker. Each change
// that casts its item through run() must use it, since that cast checks nothing.
enum class Reach { AllItems, RunsOnly };

// The change is called on the spot for one item after another and is not stored, so the callers'
// lambdas may capture references to their own parameters.
template <class Change> void changeAll(FTParagraph& paragraph, Reach reach, Change change)
{
    for (int32_t i = 0; i < paragraph.getItemCount(); ++i) {
        FTObject& item = *paragraph.getItem(i);
        if (reach == Reach::RunsOnly && !isRun(&item))
            continue;
        change(item);
    }
    // Stands after the loop and outside its test, so the paragraph is marked dirty even when it
    // holds no item that the reach lets through.
    paragraph.makeDirty();
}

// setupChange turns character positions into item indexes. With a single run "abcdef" and a range
// that covers "cd", the cut leaves "ab", "cd" and "ef", first and last both come back as 1, and
// only "cd" gets the change. The text around it keeps its style because it now sits in runs of its
// own.
template <class Change>
void changeRange(FTParagraph& paragraph, int32_t start, int32_t end, Reach reach, Change change)
{
    int32_t first = 0;
    int32_t last = 0;
    // False stands for a range without characters. The indexes mean nothing then, so they must not
    // be walked.
    if (!paragraph.setupChange(start, end, first, last))
        return;
    // The last index belongs to the range, so a range inside one run still takes one turn. The
    // indexes hold only after the cut, which may have added items to the list.
    for (int32_t i = first; i <= last; ++i) {
        FTObject& item = *paragraph.getItem(i);
        // The ends are cut in runs, but other kinds of item may lie between them.
        if (reach == Reach::RunsOnly && !isRun(&item))
            continue;
        change(item);
    }
}

// A plain static_cast without a look at the kind of item: the caller must have passed isRun first,
// which Reach::RunsOnly sees to.
FTStyleRun& run(FTObject& item) { return static_cast<FTStyleRun&>(item); }

} // namespace

// --- background colour ------------------------------------------------------------

void FTParagraph::changeBackgroundColor()
{
    // Without a colour the item's own overload without a colour is called; no default colour is
    // put in here.
    changeAll(*this, Reach::AllItems, [](FTObject& item) { item.changeBackgroundColor(); });
}

void FTParagraph::changeBackgroundColor(Color c)
{
    changeAll(*this, Reach::AllItems, [c](FTObject& item) { item.changeBackgroundColor(c); });
}

void FTParagraph::changeBackgroundColor(int32_t start, int32_t end)
{
    // The two integers are the range here. The overloads are told apart by their parameters alone,
    // so a colour must arrive as a Color to reach the form below.
    changeRange(*this, start, end, Reach::AllItems, [](FTObject& item) { item.changeBackgroundColor(); });
}

void FTParagraph::changeBackgroundColor(int32_t start, int32_t end, Color c)
{
    changeRange(*this, start, end, Reach::AllItems, [c](FTObject& item) { item.changeBackgroundColor(c); });
}

// --- named character style ----------------------------------------------------------

void FTParagraph::changeCharacterStyle(int32_t styleId)
{
    // The id is handed to each run as it came. Nothing here looks the style up or checks that it
    // exists.
    changeAll(*this, Reach::RunsOnly, [styleId](FTObject& item) { run(item).changeCharacterStyle(styleId); });
}

void FTParagraph::changeCharacterStyle(int32_t start, int32_t end, int32_t styleId)
{
    changeRange(*this, start, end, Reach::RunsOnly,
                [styleId](FTObject& item) { run(item).changeCharacterStyle(styleId); });
}

// --- text colour ------------------------------------------------------------------------

void FTParagraph::changeColor(Color c)
{
    // changeColor is called on FTObject itself, so no cast is needed, yet the reach stays at runs:
    // a picture or tab keeps the text colour it had.
    changeAll(*this, Reach::RunsOnly, [c](FTObject& item) { item.changeColor(c); });
}

void FTParagraph::changeColor(int32_t start, int32_t end, Color c)
{
    changeRange(*this, start, end, Reach::RunsOnly, [c](FTObject& item) { item.changeColor(c); });
}

// --- font ---------------------------------------------------------------------------------

void FTParagraph::changeFont(const Text& name)
{
    // The name is captured by reference to spare a copy of the text; it need only live until
    // changeAll returns.
    changeAll(*this, Reach::RunsOnly, [&name](FTObject& item) { run(item).changeFont(name); });
}

void FTParagraph::changeFont(int32_t start, int32_t end, const Text& name)
{
    changeRange(*this, start, end, Reach::RunsOnly, [&name](FTObject& item) { run(item).changeFont(name); });
}

// --- links ----------------------------------------------------------------------------------

void FTParagraph::ChangeHyperLink(const Text& target, bool newWindow)
{
    // Links go to all items, not just runs, so a picture inside linked text gets the same target
    // as the words around it.
    changeAll(*this, Reach::AllItems,
              [&target, newWindow](FTObject& item) { item.ChangeHyperLink(target, newWindow); });
}

void FTParagraph::ChangeHyperLink(int32_t start, int32_t end, const Text& target, bool newWindow)
{
    changeRange(*this, start, end, Reach::AllItems,
                [&target, newWindow](FTObject& item) { item.ChangeHyperLink(target, newWindow); });
}

void FTParagraph::ChangeHyperLinkColor(Color normal, Color rollover, Color visited, Color disabled,
                                       bool underlineNormal, bool underlineRollover, bool underlineVisited,
                                       bool underlineDisabled)
{
    // The four colours and four underline flags are captured by value and travel in the order
    // normal, rollover, visited, disabled. Neighbouring arguments share a type, so the compiler
    // would not notice two of them swapped.
    changeAll(*this, Reach::AllItems, [=](FTObject& item) {
        item.ChangeHyperLinkColor(normal, rollover, visited, disabled, underlineNormal, underlineRollover,
                                  underlineVisited, underlineDisabled);
    });
}

void FTParagraph::ChangeHyperLinkColor(int32_t start, int32_t end, Color normal, Color rollover, Color visited,
                                       Color disabled, bool underlineNormal, bool underlineRollover,
                                       bool underlineVisited, bool underlineDisabled)
{
    changeRange(*this, start, end, Reach::AllItems, [=](FTObject& item) {
        item.ChangeHyperLinkColor(normal, rollover, visited, disabled, underlineNormal, underlineRollover,
                                  underlineVisited, underlineDisabled);
    });
}

void FTParagraph::removeHyperlinks()
{
    changeAll(*this, Reach::AllItems, [](FTObject& item) { item.removeHyperlinks(); });
}

void FTParagraph::removeHyperlinks(int32_t start, int32_t end)
{
    // Only the items inside the range are called. When the range covers the middle of a linked
    // run, the cut leaves the link on the pieces before and after it.
    changeRange(*this, start, end, Reach::AllItems, [](FTObject& item) { item.removeHyperlinks(); });
}

// --- mark -------------------------------------------------------------------------------------

void FTParagraph::changeMark()
{
    changeAll(*this, Reach::AllItems, [](FTObject& item) { item.changeMark(); });
}

void FTParagraph::changeMark(Color c)
{
    // Passes the colour to each item's own changeMark; the form above makes the call without one.
    changeAll(*this, Reach::AllItems, [c](FTObject& item) { item.changeMark(c); });
}

void FTParagraph::changeMark(int32_t start, int32_t end)
{
    changeRange(*this, start, end, Reach::AllItems, [](FTObject& item) { item.changeMark(); });
}

void FTParagraph::changeMark(int32_t start, int32_t end, Color c)
{
    changeRange(*this, start, end, Reach::AllItems, [c](FTObject& item) { item.changeMark(c); });
}

// --- opacity and shadow -------------------------------------------------------------------

void FTParagraph::ChangeOpacity(double percent)
{
    // The percentage is neither clamped nor converted here; each item gets the caller's number.
    changeAll(*this, Reach::AllItems, [percent](FTObject& item) { item.ChangeOpacity(percent); });
}

void FTParagraph::ChangeOpacity(int32_t start, int32_t end, double percent)
{
    changeRange(*this, start, end, Reach::AllItems, [percent](FTObject& item) { item.ChangeOpacity(percent); });
}

void FTParagraph::ChangeShadow(bool on, Color colour, double offset, double blur, double opacity, double angle)
{
    // All six settings go along even when the shadow is switched off, so what becomes of the other
    // five is up to the item.
    changeAll(*this, Reach::AllItems,
              [=](FTObject& item) { item.ChangeShadow(on, colour, offset, blur, opacity, angle); });
}

void FTParagraph::ChangeShadow(int32_t start, int32_t end, bool on, Color colour, double offset, double blur,
                               double opacity, double angle)
{
    changeRange(*this, start, end, Reach::AllItems,
                [=](FTObject& item) { item.ChangeShadow(on, colour, offset, blur, opacity, angle); });
}

// --- size -------------------------------------------------------------------------------------

void FTParagraph::changeSize(int32_t size)
{
    // Each run gets the same size, so a paragraph of mixed sizes is handed one common value.
    changeAll(*this, Reach::RunsOnly, [size](FTObject& item) { run(item).changeSize(size); });
}

void FTParagraph::changeSize(int32_t start, int32_t end, int32_t size)
{
    changeRange(*this, start, end, Reach::RunsOnly, [size](FTObject& item) { run(item).changeSize(size); });
}

void FTParagraph::makeFontBigger()
{
    // No size is passed, unlike changeSize: each run is asked separately to grow.
    changeAll(*this, Reach::RunsOnly, [](FTObject& item) { run(item).makeFontBigger(); });
}

void FTParagraph::makeFontBigger(int32_t start, int32_t end)
{
    changeRange(*this, start, end, Reach::RunsOnly, [](FTObject& item) { run(item).makeFontBigger(); });
}

void FTParagraph::makeFontSmaller()
{
    changeAll(*this, Reach::RunsOnly, [](FTObject& item) { run(item).makeFontSmaller(); });
}

void FTParagraph::makeFontSmaller(int32_t start, int32_t end)
{
    changeRange(*this, start, end, Reach::RunsOnly, [](FTObject& item) { run(item).makeFontSmaller(); });
}

// --- style codes ------------------------------------------------------------------------------

void FTParagraph::changeStyle(int32_t code, bool on)
{
    // One call carries one code and its on or off state; several styles take several calls, each
    // of which marks the paragraph dirty.
    changeAll(*this, Reach::AllItems, [code, on](FTObject& item) { item.changeStyle(code, on); });
}

void FTParagraph::changeStyle(int32_t start, int32_t end, int32_t code, bool on)
{
    changeRange(*this, start, end, Reach::AllItems, [code, on](FTObject& item) { item.changeStyle(code, on); });
}

// --- named styles -----------------------------------------------------------------------------

void FTParagraph::updateWithStyle(const FTCharacterStyle* style)
{
    // The pointer goes to each run unread, so a null style is not caught here.
    changeAll(*this, Reach::RunsOnly, [style](FTObject& item) { item.updateWithStyle(style); });
}

void FTParagraph::updateWithStyle(int32_t start, int32_t end, const FTCharacterStyle* style)
{
    changeRange(*this, start, end, Reach::RunsOnly, [style](FTObject& item) { item.updateWithStyle(style); });
}

// Gives the target the style of the run at the offset. The target stays as it is when no item is
// found or the item found is not a run, so the caller should hand in a run that already has a
// usable style.
void FTParagraph::copyStyleAtOffset(int32_t offset, FTStyleRun& target) const
{
    int32_t item = 0;
    int32_t place = 0;
    findRunItem(offset, item, place);
    // Also covers a paragraph without items: the count is 0, so no index passes.
    if (item < 0 || item >= getItemCount())
        return;
    // asRun answers null for other kinds of item, which have no run style to copy.
    if (const FTStyleRun* source = asRun(items[static_cast<size_t>(item)].get()))
        source->copyStyleData(target);
}

// Goes through the paragraph's own setters rather than its fields, so whatever a setter does
// besides storing still happens. The items and their character styles are not touched.
void FTParagraph::updateSettings(const FTParagraphStyle& style)
{
    setAfterSpace(style.getAfterSpace());
    setFirstIndent(style.getFirstIndent());
    setAlignment(style.getAlignment());
    setBeforeSpace(style.getBeforeSpace());
    setLeftMargin(style.getLeftMargin());
    setLineSpacing(style.getLineSpacing());
    setRightMargin(style.getRightMargin());
    // Only a defined background is taken over. Otherwise the paragraph keeps the one it has, while
    // the seven settings above are always replaced.
    if (style.isBackgroundColorDefined())
        setBackgroundColor(style.getBackgroundColor());
}
