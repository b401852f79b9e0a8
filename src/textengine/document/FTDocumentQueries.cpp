// Document: which formatting the selection carries, for the editor's controls
// and the view's toggle commands. The selection is read where it lies: an
// item counts when it holds at least one selected character, which is what a
// fragment of the selection would hold, without copying the selected
// paragraphs on every question (the editor asks all of them each time it
// refreshes its controls). With nothing selected the run at the caret, or
// the typing style, answers.

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include "platform/text/Text.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>

using namespace FTItemKind;

namespace {

// Which items a query counts: style runs with text, or every item that
// holds a character (runs with text, tabs, pictures that hold a picture).
enum class Counted { Runs, Items };

// The selection's two ends, or false when the range holds no paragraph:
// ends that meet, a reversed range, or an end outside the document.
bool selectedRange(FTDocument& document, FTInsertionOffset& start, FTInsertionOffset& end)
{
    document.getSelectionRange(start, end);
    if (start.operator_compare(&end) >= 0)
        return false;
    return document.getParagraph(start.paragraph) && document.getParagraph(end.paragraph);
}

// Calls visit on every counted item of the selection in document order until
// it answers true.
template <class Visit> void forEachSelectedItem(FTDocument& document, Counted counted, Visit visit)
{
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    if (!selectedRange(document, start, end))
        return;
    for (int32_t i = start.paragraph; i <= end.paragraph; ++i) {
        const std::shared_ptr<FTParagraph> paragraph = document.getParagraph(i);
        if (!paragraph)
            return;
        // Characters from..to (1-based) of this paragraph are selected.
        const int32_t from = i == start.paragraph ? start.offset + 1 : 1;
        const int32_t to = std::min(i == end.paragraph ? end.offset : paragraph->getLength(), paragraph->getLength());
        if (from > to)
            continue;
        paragraph->updatePositions(false);
        for (int32_t j = 0; j < paragraph->getItemCount(); ++j) {
            FTObject& item = *paragraph->getItem(j);
            if (item.getLength() == 0 || item.getEndPosition() < from)
                continue;
            if (item.getStartPosition() > to)
                break;
            if (counted == Counted::Runs && !isRun(&item))
                continue;
            if (visit(item))
                return;
        }
    }
}

template <class Visit> void forEachSelectedRun(FTDocument& document, Visit visit)
{
    forEachSelectedItem(document, Counted::Runs, [&](FTObject& item) { return visit(*asRun(&item)); });
}

// Any (the first item that has it answers true) or all (the first that
// lacks it answers false); with no counted item the answer is !any.
template <class Has> bool anyOrAll(FTDocument& document, Counted counted, bool any, Has has)
{
    bool answer = !any;
    forEachSelectedItem(document, counted, [&](FTObject& item) {
        const bool h = has(item);
        if (h == any) {
            answer = any;
            return true;
        }
        return false;
    });
    return answer;
}

// The run at the caret and the view's typing style; the document's hooks,
// when set, answer instead.
std::shared_ptr<FTStyleRun> caretRun(FTDocument& document)
{
    return document.styleRunAtCaret ? document.styleRunAtCaret() : document.getCurrentStyleRun();
}

std::shared_ptr<FTCharacterStyle> typingStyleOf(FTDocument& document)
{
    if (document.typingStyle)
        return document.typingStyle();
    const FormattedText* view = document.getParentControl();
    return view ? view->getCurrentStyleBinding() : nullptr;
}

// The caret path of the boolean queries: a typing style decides alone (the
// attribute only where it defines it), else the run at the caret.
template <class Defined, class Value, class RunHas>
bool atCaret(FTDocument& document, Defined defined, Value value, RunHas runHas)
{
    if (const std::shared_ptr<FTCharacterStyle> binding = typingStyleOf(document))
        return defined(*binding) && value(*binding);
    const std::shared_ptr<FTStyleRun> run = caretRun(document);
    return run && runHas(*run);
}


// The paragraph queries: the sought value at once, else the value all
// paragraphs share, 0 when they differ.
template <class T, class Read> T paragraphValue(FTDocument& document, T sought, Read read)
{
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    if (!selectedRange(document, start, end))
        return T(0);
    T record = T(0);
    for (int32_t i = start.paragraph; i <= end.paragraph; ++i) {
        const std::shared_ptr<FTParagraph> paragraph = document.getParagraph(i);
        if (!paragraph)
            break;
        const T v = read(*paragraph);
        if (v == sought)
            return sought;
        if (record == T(0))
            record = v;
        else if (v != record)
            return T(0);
    }
    return record;
}

// The sought-value rule over the counted runs: 'empty' marks a record not
// yet taken and is also the answer for mixed values.
template <class T, class Read, class Same>
T soughtRunValue(FTDocument& document, const T& sought, const T& empty, Read read, Same same)
{
    T record = empty;
    T answer = empty;
    bool decided = false;
    forEachSelectedRun(document, [&](FTStyleRun& run) {
        const T v = read(run);
        if (same(v, sought)) {
            answer = sought;
            decided = true;
        } else if (same(record, empty)) {
            record = v;
        } else if (!same(v, record)) {
            answer = empty;
            decided = true;
        }
        return decided;
    });
    return decided ? answer : record;
}

// The single-value rule: the first counted run's value; single false as soon
// as a later run differs.
template <class T, class Read> T singleRunValue(FTDocument& document, bool& single, const T& none, Read read)
{
    T record = none;
    bool first = true;
    single = true;
    forEachSelectedRun(document, [&](FTStyleRun& run) {
        const T v = read(run);
        if (first) {
            record = v;
            first = false;
        } else if (!(v == record)) {
            single = false;
            return true;
        }
        return false;
    });
    return record;
}

} // namespace

// --- boolean queries -----------------------------------------------------------------

bool FTDocument::selectionBold(bool any)
{
    if (isSelected())
        return anyOrAll(*this, Counted::Runs, any, [](FTObject& i) { return asRun(&i)->bold; });
    return atCaret(
        *this, [](const FTCharacterStyle& s) { return s.isBoldDefined(); },
        [](const FTCharacterStyle& s) { return s.getBold(); }, [](const FTStyleRun& r) { return r.bold; });
}

bool FTDocument::selectionItalic(bool any)
{
    if (isSelected())
        return anyOrAll(*this, Counted::Runs, any, [](FTObject& i) { return asRun(&i)->italic; });
    return atCaret(
        *this, [](const FTCharacterStyle& s) { return s.isItalicDefined(); },
        [](const FTCharacterStyle& s) { return s.getItalic(); }, [](const FTStyleRun& r) { return r.italic; });
}

bool FTDocument::selectionSubscript(bool any)
{
    if (isSelected())
        return anyOrAll(*this, Counted::Runs, any, [](FTObject& i) { return asRun(&i)->scriptLevel < 0; });
    return atCaret(
        *this, [](const FTCharacterStyle& s) { return s.isScriptLevelDefined(); },
        [](const FTCharacterStyle& s) { return s.getScriptLevel() < 0; },
        [](const FTStyleRun& r) { return r.scriptLevel < 0; });
}

bool FTDocument::selectionSuperscript(bool any)
{
    if (isSelected())
        return anyOrAll(*this, Counted::Runs, any, [](FTObject& i) { return asRun(&i)->scriptLevel > 0; });
    return atCaret(
        *this, [](const FTCharacterStyle& s) { return s.isScriptLevelDefined(); },
        [](const FTCharacterStyle& s) { return s.getScriptLevel() > 0; },
        [](const FTStyleRun& r) { return r.scriptLevel > 0; });
}

bool FTDocument::selectionStrikethrough(bool any)
{
    if (isSelected())
        return anyOrAll(*this, Counted::Items, any, [](FTObject& i) { return i.strikeThrough; });
    return atCaret(
        *this, [](const FTCharacterStyle& s) { return s.isStrikeThroughDefined(); },
        [](const FTCharacterStyle& s) { return s.getStrikeThrough(); },
        [](const FTStyleRun& r) { return r.strikeThrough; });
}

bool FTDocument::selectionUnderline(bool any)
{
    if (isSelected())
        return anyOrAll(*this, Counted::Items, any, [](FTObject& i) { return i.underline; });
    return atCaret(
        *this, [](const FTCharacterStyle& s) { return s.isUnderlineDefined(); },
        [](const FTCharacterStyle& s) { return s.getUnderline(); },
        [](const FTStyleRun& r) { return r.underline; });
}

bool FTDocument::selectionMarked(bool any)
{
    if (isSelected())
        return anyOrAll(*this, Counted::Items, any, [](FTObject& i) { return i.marked; });
    const std::shared_ptr<FTStyleRun> run = caretRun(*this);
    return run && run->marked;
}

// --- paragraph queries ---------------------------------------------------------------

int32_t FTDocument::selectionAlignment(int32_t sought)
{
    if (isSelected())
        return paragraphValue<int32_t>(*this, sought, [](const FTParagraph& p) { return p.getAlignment(); });
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const std::shared_ptr<FTParagraph> paragraph = caret ? caret->getCurrentParagraph() : nullptr;
    return paragraph ? paragraph->getAlignment() : 0;
}

double FTDocument::selectionLineSpacing(double sought)
{
    if (isSelected())
        return paragraphValue<double>(*this, sought, [](const FTParagraph& p) { return p.getLineSpacing(); });
    const std::shared_ptr<FTInsertionPoint> caret = getInsertionPoint();
    const std::shared_ptr<FTParagraph> paragraph = caret ? caret->getCurrentParagraph() : nullptr;
    return paragraph ? paragraph->getLineSpacing() : 1.0;
}

// --- value queries -------------------------------------------------------------------

Text FTDocument::selectionFontName(const Text& sought)
{
    if (!isSelected()) {
        const std::shared_ptr<FTStyleRun> run = caretRun(*this);
        return run ? run->font() : Text();
    }
    return soughtRunValue<Text>(
        *this, sought, Text(), [](FTStyleRun& r) { return r.font(); },
        [](const Text& a, const Text& b) { return TextUtil::equalsIgnoreCase(a, b); });
}

int32_t FTDocument::selectionFontSize(int32_t sought)
{
    if (!isSelected()) {
        const std::shared_ptr<FTStyleRun> run = caretRun(*this);
        return run ? run->getFontSize() : 0;
    }
    return static_cast<int32_t>(soughtRunValue<double>(
        *this, static_cast<double>(sought), 0.0, [](FTStyleRun& r) { return static_cast<double>(r.getFontSize()); },
        [](double a, double b) { return a == b; }));
}

int32_t FTDocument::selectionOpacity(int32_t sought)
{
    if (!isSelected()) {
        const std::shared_ptr<FTStyleRun> run = caretRun(*this);
        return run ? static_cast<int32_t>(run->colorOpacity()) : 0;
    }
    return static_cast<int32_t>(soughtRunValue<double>(
        *this, static_cast<double>(sought), 0.0, [](FTStyleRun& r) { return r.colorOpacity(); },
        [](double a, double b) { return a == b; }));
}

Color FTDocument::selectionFontColor(bool& single)
{
    if (!isSelected()) {
        const std::shared_ptr<FTStyleRun> run = caretRun(*this);
        single = run != nullptr;
        return run ? run->textColor : Color(0);
    }
    return singleRunValue<Color>(*this, single, Color(0), [](FTStyleRun& r) { return r.textColor; });
}

Color FTDocument::selectionBackgroundColor(bool& single)
{
    if (!isSelected()) {
        const std::shared_ptr<FTStyleRun> run = caretRun(*this);
        single = run != nullptr;
        return run ? run->getBackgroundColor() : Color(0xFFFFFF);
    }
    return singleRunValue<Color>(*this, single, Color(0), [](FTStyleRun& r) { return r.getBackgroundColor(); });
}

bool FTDocument::selectionIsBackgroundColorDefined(bool& single)
{
    if (!isSelected()) {
        const std::shared_ptr<FTStyleRun> run = caretRun(*this);
        single = run != nullptr;
        return run && run->useBackgroundColor();
    }
    return singleRunValue<bool>(*this, single, false, [](FTStyleRun& r) { return r.useBackgroundColor(); });
}

Text FTDocument::selectionHyperLink(bool& newWindow)
{
    if (!isSelected()) {
        const std::shared_ptr<FTStyleRun> run = caretRun(*this);
        if (!run)
            return Text();
        newWindow = run->inNewWindow();
        return run->hyperLink();
    }
    Text link;
    forEachSelectedRun(*this, [&](FTStyleRun& r) {
        newWindow = r.inNewWindow();
        link = r.hyperLink();
        return true;
    });
    return link;
}

bool FTDocument::selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                         bool& underlineNormal, bool& underlineRollover, bool& underlineVisited,
                                         bool& underlineDisabled)
{
    bool found = false;
    const auto take = [&](FTStyleRun& r) {
        if (r.hyperLink().empty())
            return false;
        r.getHyperLinkColorAndUnderline(normal, rollover, visited, disabled, underlineNormal, underlineRollover,
                                        underlineVisited, underlineDisabled);
        found = true;
        return true;
    };
    if (isSelected()) {
        forEachSelectedRun(*this, take);
    } else if (const std::shared_ptr<FTStyleRun> run = caretRun(*this)) {
        take(*run);
    }
    return found;
}

bool FTDocument::selectionShadow(Color& colour, double& blur, double& offset, double& angle, double& opacity,
                                 bool any)
{
    const auto read = [&](const FTObject& item) {
        colour = item.shadowColor();
        blur = item.shadowBlur();
        offset = item.shadowOffset();
        angle = item.shadowAngle();
        opacity = item.shadowOpacity();
        return item.hasShadow();
    };
    if (isSelected())
        return anyOrAll(*this, Counted::Items, any, [&](FTObject& item) { return read(item); });
    const std::shared_ptr<FTStyleRun> run = caretRun(*this);
    return run && read(*run);
}
