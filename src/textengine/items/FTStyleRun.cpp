// Style run: construction, copies, font and size accessors, and everything
// that reads or changes the run's text.

#include "textengine/items/FTStyleRun.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTTab.h"
#include "platform/text/TextMetrics.h"
#include "textengine/view/FormattedText.h"

#include <QChar>
#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

// Counts are signed so that they compare directly with 1-based positions, which may arrive as zero
// or negative.
int32_t countOf(std::u32string_view t) { return static_cast<int32_t>(t.size()); }
int32_t countOf(const FTRunText& t) { return static_cast<int32_t>(t.size()); }

// Characters from the 1-based position 'from' on, clipped to the text.
Text tailFrom(std::u32string_view t, int32_t from)
{
    if (from < 1)
        from = 1;
    // This also catches the empty text, where even position 1 lies past the end. It keeps from - 1
    // below the size, since substr throws for a start beyond it.
    if (from > countOf(t))
        return {};
    return Text(t.substr(static_cast<size_t>(from - 1)));
}

// The first n characters, clipped to the text.
Text headOf(std::u32string_view t, int32_t n)
{
    // Tested before the cast below, which would turn a negative n into a huge count.
    if (n <= 0)
        return {};
    return Text(t.substr(0, static_cast<size_t>(std::min(n, countOf(t)))));
}

// One stored copy of each font name in use: a document's runs (and every
// line's piece of them) name a handful of fonts. Names are never dropped.
const FTStyleRun::FontName& sharedFontName(const Text& name)
{
    // Runs keep the bare address of a stored name, so an entry must neither move nor be erased;
    // the unique_ptr holds each FontName in place while the map grows. The lock spans lookup and
    // creation, so two threads asking for a new name get the same entry.
    static std::mutex guard;
    static std::unordered_map<Text, std::unique_ptr<FTStyleRun::FontName>> names;
    const std::lock_guard<std::mutex> lock(guard);
    auto& stored = names[name];
    if (!stored)
        stored = std::make_unique<FTStyleRun::FontName>(FTStyleRun::FontName{name, TextUtil::toQString(name)});
    return *stored;
}

// Apostrophes and combining marks count as part of a word, so title case gives "Don't" rather than
// "Don'T", and an accent stored as its own character does not start a new word.
bool isWordCharacter(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing;
}

} // namespace

FTStyleRun::FTStyleRun(FormattedText* control, bool newId) : FTObject(control, newId)
{
    initialize();
    reset();
}

FTStyleRun::FTStyleRun(FormattedText* control, const Text& newText, bool newId, int32_t newLength)
    : FTObject(control, newId)
{
    initialize();
    setText(newText, newLength < 0 ? -1 : newLength);
}

FTStyleRun::~FTStyleRun() = default;

void FTStyleRun::initialize() { dropShaping(); }

// Passes the length on instead of having it counted again, because a run may have been given a
// length that differs from its number of characters.
std::shared_ptr<FTBase> FTStyleRun::clone() { return cloneWithText(text, length); }

std::shared_ptr<FTStyleRun> FTStyleRun::clonePart(int32_t from, int32_t keepFirst)
{
    return clonePartOf(from, keepFirst, false);
}

std::shared_ptr<FTStyleRun> FTStyleRun::linePiece(int32_t from, int32_t keepFirst)
{
    return clonePartOf(from, keepFirst, false);
}

std::shared_ptr<FTStyleRun> FTStyleRun::formatCarrier()
{
    auto carrier = cloneWithText(FTRunText(), 0, false);
    // The copy has taken this run's id; the carrier gives that up, and pieceWithText sets an id on
    // each piece it makes.
    carrier->takeId(0);
    // Being empty cost it the misspelling mark its pieces show.
    carrier->misspelled = misspelled;
    return carrier;
}

std::shared_ptr<FTStyleRun> FTStyleRun::pieceWithText(const FTRunText& characters, int32_t pieceLength,
                                                      int32_t itemId)
{
    auto piece = cloneWithText(characters, pieceLength, false);
    piece->takeId(itemId);
    return piece;
}

FTRunText FTStyleRun::textSlice(int32_t place, int32_t count) const
{
    // A negative value would wrap to a huge one in the casts below, so it yields an empty text
    // here; places past the end are left to slice to clip.
    if (place < 0 || count < 0)
        return {};
    return text.slice(static_cast<size_t>(place), static_cast<size_t>(count));
}

namespace {

// The characters a copy of a run keeps after deleteRight(keepFirst) and then
// deleteLeft(from): 'first' and 'count' in its text, 'length' of them; 'cut'
// when either deletion applies.
struct PartOfRun {
    size_t first = 0;
    size_t count = 0;
    int32_t length = 0;
    bool cut = false;
};

// Follows the rules of deleteRight and deleteLeft without touching text. With 10 characters,
// keepFirst 6 and from 3, the first step leaves count 6, the second gives first 2 and count 4:
// characters 3 to 6. With from 7 nothing is left. A keepFirst that is negative or above the length
// cuts nothing, just as deleteRight ignores it. A from of 1 removes nothing yet still counts as a
// cut, because deleteLeft(1) goes through setText and so resets.
PartOfRun partOfRun(int32_t length, size_t size, int32_t from, int32_t keepFirst)
{
    PartOfRun part{0, size, length, false};
    if (length != 0 && keepFirst >= 0 && keepFirst <= length) {
        // The length may differ from the characters held, so the count is limited by both, while
        // the length becomes keepFirst itself, as deleteRight sets it.
        part.count = std::min(static_cast<size_t>(keepFirst), part.count);
        part.length = keepFirst;
        part.cut = true;
    }
    if (from > 0 && part.length != 0) {
        if (static_cast<size_t>(from) > part.count) {
            part.count = 0;
        } else {
            part.first = static_cast<size_t>(from - 1);
            part.count -= part.first;
        }
        // A left cut counts the length afresh from the characters, as deleteLeft does by passing
        // -1.
        part.length = static_cast<int32_t>(part.count);
        part.cut = true;
    }
    return part;
}

} // namespace

FTStyleRun::LinePart FTStyleRun::linePart(int32_t from, int32_t keepFirst) const
{
    const PartOfRun part = partOfRun(length, text.size(), from, keepFirst);
    return {static_cast<int32_t>(part.first), part.length, part.cut};
}

void FTStyleRun::linePieceInto(FTStyleRun& piece, int32_t from, int32_t keepFirst) const
{
    const PartOfRun part = partOfRun(length, text.size(), from, keepFirst);
    // What a fresh copy holds before it is given this run's format.
    if (piece.extras) {
        Extras& kept = *piece.extras;
        kept.measuredScale = 0.0;
        kept.ascent = -1.0;
        kept.height = -1.0;
        // giveFormatTo sets no saved style, so one left from an earlier use of the piece would
        // otherwise stay with it.
        kept.defaultCharacterStyle.reset();
        kept.characterStyle = 0;
    }
    giveFormatTo(piece, text.slice(part.first, part.count), part.length);
    // giveFormatTo has just handed over the measured ascent and height. A whole piece keeps them;
    // a cut one must drop them.
    if (part.cut)
        piece.reset();  // as the text setters of the cuts do
}

std::shared_ptr<FTStyleRun> FTStyleRun::clonePartOf(int32_t from, int32_t keepFirst, bool withSavedStyle)
{
    const PartOfRun part = partOfRun(length, text.size(), from, keepFirst);
    auto run = cloneWithText(text.slice(part.first, part.count), part.length, withSavedStyle);
    if (part.cut)
        run->reset();  // as the text setters of the cuts do
    return run;
}

std::shared_ptr<FTStyleRun> FTStyleRun::cloneWithText(const FTRunText& part, int32_t partLength,
                                                      bool withSavedStyle)
{
    // No new id is drawn, because giveFormatTo hands over this run's id; callers wanting another
    // call takeId afterwards.
    auto run = std::make_shared<FTStyleRun>(getParentControl(), false);
    giveFormatTo(*run, part, partLength);
    if (extras && extras->defaultCharacterStyle && withSavedStyle)
        run->extrasToWrite().defaultCharacterStyle = extras->defaultCharacterStyle->cloneStyle();
    return run;
}

// The order matters: setFontSize and reset both drop measurements, so those are handed over last,
// and the text is in place before the final reset, which treats an empty run differently.
void FTStyleRun::giveFormatTo(FTStyleRun& run, const FTRunText& part, int32_t partLength) const
{
    copy(run);
    run.bold = bold;
    run.mfont = mfont;
    run.setFontSize(fontSize());
    run.italic = italic;
    run.originalFontSize = originalFontSize;
    run.scriptLevel = scriptLevel;
    // Set after setFontSize, whose reset would clear the mark on a fresh copy that is still empty.
    run.misspelled = misspelled;
    run.setCharacterStyleId(getCharacterStyle());
    // As setText does, sharing the characters.
    run.text = part;
    run.length = partLength >= 0 ? partLength : countOf(part);
    run.reset();
    run.setSaveState(false);
    // Extras are asked for only when there is a measurement to hand over, so that an unmeasured
    // run does not make its copies allocate them here.
    if (extras && (extras->measuredScale != 0.0 || extras->ascent != -1.0 || extras->height != -1.0)) {
        Extras& measured = run.extrasToWrite();
        measured.measuredScale = extras->measuredScale;
        measured.height = extras->height;
        measured.ascent = extras->ascent;
    }
}

std::shared_ptr<FTStyleRun> FTStyleRun::cloneRun() { return std::static_pointer_cast<FTStyleRun>(clone()); }

// --- font and size ------------------------------------------------------------

Text FTStyleRun::font() const
{
    // An unset font is settled on first reading: the empty name goes through checkFontName and the
    // result is kept, so this const method may write mfont.
    if (!mfont)
        mfont = &sharedFontName(FormattedText::checkFontName(Text()));
    return mfont->name;
}

const QString& FTStyleRun::fontFamily() const
{
    if (!mfont)
        mfont = &sharedFontName(FormattedText::checkFontName(Text()));
    return mfont->family;
}

void FTStyleRun::setFont(const Text& name) { mfont = &sharedFontName(FormattedText::checkFontName(name)); }

int32_t FTStyleRun::fontSize() const
{
    // Zero or less means unset. The default found is stored, so a later change of the view's
    // default does not reach this run; 12 serves a run without a view.
    if (mfontSize <= 0) {
        const FormattedText* view = getParentControl();
        mfontSize = view ? view->DefaultFontSize() : 12;
    }
    return mfontSize;
}

void FTStyleRun::setFontSize(int32_t size)
{
    if (size <= 0) {
        const FormattedText* view = getParentControl();
        size = view ? view->DefaultFontSize() : 12;
    }
    mfontSize = size;
    reset();
}

// --- reading the text -----------------------------------------------------------

Text FTStyleRun::getText(int32_t start, int32_t end) const
{
    // For "Hello", 0 to 3 gives "Hel" and 4 to 9 gives "lo"; a range wholly outside gives the
    // empty text.
    const int32_t first = std::max(start, 1);
    const int32_t last = std::min(end, countOf(text));
    if (last < first)
        return {};
    return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

Text FTStyleRun::getCharacter(int32_t i) const
{
    // The bounds must be tested here: indexing the text checks nothing, and an empty text may have
    // no storage to read.
    if (i < 1 || i > countOf(text))
        return {};
    return Text(1, text[static_cast<size_t>(i - 1)]);
}

// --- changing the text ------------------------------------------------------------

void FTStyleRun::setText(const Text& newText, int32_t newLength)
{
    // The text gets fresh storage, so line pieces that share the old characters keep them
    // unchanged.
    text = FTRunText(newText);
    length = newLength >= 0 ? newLength : countOf(text);
    reset();
    setSaveState(false);
}

void FTStyleRun::appendText(const Text& s)
{
    // In place: a load that merges thousands of runs into one would copy
    // the growing text once per run (a kept shaping would hold it).
    dropShaping();
    length += countOf(s);
    text.append(s);
    reset();
    setSaveState(false);
}

void FTStyleRun::appendTextsOf(std::span<const std::shared_ptr<FTObject>> items, size_t first, size_t end)
{
    // Should a text fail to be read, the run keeps the characters it had.
    dropShaping();
    // This second reference keeps the old storage from being changed: the first append that adds
    // characters moves the run to storage of its own, and later ones can extend that in place.
    const FTRunText before = text;
    const int32_t lengthBefore = length;
    try {
        for (size_t i = first; i < end && i < items.size(); ++i) {
            // Null entries and items other than style runs are passed over without ending the
            // loop.
            if (!items[i] || !items[i]->styleRun())
                continue;
            const Text more = items[i]->getText(false);
            length += countOf(more);
            text.append(more);
        }
    } catch (...) {
        text = before;
        // The length goes back together with the text, since it is raised before each append.
        length = lengthBefore;
        throw;
    }
    reset();
    setSaveState(false);
}

void FTStyleRun::insertText(int32_t offset, const Text& s)
{
    // The run's characters before the insertion point, the inserted ones and
    // the rest, copied once into storage of the run's own (lines may still
    // refer to the old characters).
    Text scratch;
    // The view may lie in the run's storage or in scratch, so neither may change until the joined
    // text is complete.
    const std::u32string_view old = text.view(scratch);
    // In a run starting at paragraph position 11, offset 12 gives k = 2: the new text goes behind
    // the run's second character. Offsets outside the run are clamped to its nearer end.
    const size_t k = static_cast<size_t>(std::clamp(offset - getStartPosition() + 1, 0, countOf(old)));
    Text joined;
    joined.reserve(old.size() + s.size());
    joined.append(old.substr(0, k));
    joined.append(s);
    joined.append(old.substr(k));
    text = FTRunText(std::move(joined));
    length = length + countOf(s);
}

void FTStyleRun::deleteLeft(int32_t n)
{
    if (n <= 0 || length == 0)
        return;
    // Keeping from the n-th character drops n - 1 of them: n = 3 on "Hello" leaves "llo".
    setText(text.substr(static_cast<size_t>(std::max(n, 1) - 1)), -1);
}

void FTStyleRun::deleteRight(int32_t n)
{
    // An n beyond the length is ignored rather than clipped, while 0 empties the run.
    if (length == 0 || n < 0 || n > getLength())
        return;
    setText(text.substr(0, static_cast<size_t>(std::max(n, 0))), n);
}

void FTStyleRun::deleteMid(int32_t a, int32_t b)
{
    Text scratch;
    const std::u32string_view all = text.view(scratch);
    // On "Hello", 2 to 4 joins "H" and the tail from 5, giving "Ho". The max handles a b before a:
    // with a = 4 and b = 1 the tail starts at 4, right behind the head, so nothing is removed or
    // doubled.
    setText(headOf(all, a - 1) + tailFrom(all, std::max(b, a - 1) + 1), -1);
}

void FTStyleRun::deleteText(int32_t p)
{
    // Turns the paragraph position into a 1-based place in the run: with a start of 11, position
    // 12 is character 2. Positions outside the run change nothing.
    const int32_t k = p - getStartPosition() + 1;
    if (k < 1 || k > countOf(text))
        return;
    Text t = text.str();
    t.erase(static_cast<size_t>(k - 1), 1);
    setText(t, length - 1);
}

void FTStyleRun::lineEndingsToSpaces()
{
    Text t;
    t.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // Only the CR is skipped; the LF behind it then gives the one space. A CR at the very end
        // has no follower and becomes a space itself.
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            continue;  // CR LF is one line ending
        t.push_back(c == U'\r' || c == U'\n' ? U' ' : c);
    }
    setText(t, -1);
}

// The length is passed on as it stands, which relies on the case mapping returning as many
// characters as it was given.
void FTStyleRun::changeToLowerCase() { setText(TextUtil::lower(text.str()), length); }

void FTStyleRun::changeToUpperCase() { setText(TextUtil::upper(text.str()), length); }

void FTStyleRun::changeToTitleCase(const Text& preceding)
{
    // The preceding text is cased along with the run so that a word begun before it is recognised.
    // With "don" before "key fish", the whole becomes "Donkey Fish" and its last 8 characters,
    // "key Fish", are kept; without it the run would start with "Key".
    Text t = preceding;
    text.appendTo(t);
    bool inWord = false;
    for (char32_t& c : t) {
        const bool wordChar = isWordCharacter(c);
        if (wordChar)
            c = inWord ? TextUtil::toLower(c) : TextUtil::toUpper(c);
        inWord = wordChar;
    }
    // Limited to the joined text so that the subtraction below cannot wrap.
    const int32_t keep = std::min(length, countOf(t));
    setText(t.substr(t.size() - static_cast<size_t>(std::max(keep, 0))), length);
}

// Each tab ends up between two runs, which may be empty: "a" tab "b" gives run, tab, run, and a
// lone tab gives an empty run on either side. The runs are clones and carry this run's id, while
// each tab item gets a new one.
std::vector<std::shared_ptr<FTObject>> FTStyleRun::splitOnTabs()
{
    std::vector<std::shared_ptr<FTObject>> items;
    if (text.empty()) {
        items.push_back(cloneRun());
        return items;
    }
    size_t from = 0;
    while (true) {
        const size_t tab = text.find(U'\t', from);
        auto part = cloneRun();
        part->setText(text.substr(from, tab == Text::npos ? Text::npos : tab - from), -1);
        items.push_back(part);
        if (tab == Text::npos)
            break;
        items.push_back(std::make_shared<FTTab>(getParentControl(), true));
        from = tab + 1;
    }
    return items;
}

// --- flags and queries ---------------------------------------------------------------

bool FTStyleRun::isEmpty(bool strict) const
{
    // Strict asks only for a length of 0; otherwise a run that trims to nothing, such as one of
    // spaces, counts as empty too.
    if (length == 0)
        return true;
    return !strict && TextUtil::trim(text.str()).empty();
}

void FTStyleRun::dump(std::vector<std::string>& lines) const
{
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    lines.push_back("Style Run");
    lines.push_back("");
    FTObject::dump(lines);
    lines.push_back("text: \"" + TextUtil::toUtf8(text.str()) + "\"");
    // This is the number of characters held, not the length field, which may have been set
    // separately.
    lines.push_back("text length: " + std::to_string(text.size()));
    lines.push_back("bold: " + flag(bold));
    // Reading the font, and the size below, settles them if they were unset, so a dump can fill in
    // those two fields.
    lines.push_back("font: " + TextUtil::toUtf8(font()));
    lines.push_back("italic: " + flag(italic));
    lines.push_back("fontSize: " + std::to_string(fontSize()));
    lines.push_back("textColor: &c" + textColor.toHex());
    lines.push_back("underline: " + flag(underline));
    lines.push_back("scriptLevel: " + std::to_string(scriptLevel));
    lines.push_back("misspelled: " + flag(misspelled));
    lines.push_back("strikeThrough: " + flag(strikeThrough));
    lines.push_back("backgroundColor: &c" + getBackgroundColor().toHex());
    lines.push_back("");
}
