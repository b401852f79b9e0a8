#include "platform/text/TextBoundaries.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The text in UTF-16 with, for every UTF-16 index (and the end), the code
// point it belongs to. A value that is no code point reads as U+FFFD.
struct Utf16Form {
    QString text;
    std::vector<int32_t> pointAt;
};

Utf16Form utf16Of(std::u32string_view text)
{
    Utf16Form form;
    form.text.reserve(static_cast<qsizetype>(text.size()));
    form.pointAt.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        const auto point = static_cast<int32_t>(i);
        if (c > 0xFFFF) {
            form.text.append(QChar(QChar::highSurrogate(c)));
            form.text.append(QChar(QChar::lowSurrogate(c)));
            form.pointAt.push_back(point);
            form.pointAt.push_back(point);
        } else {
            form.text.append(QChar(static_cast<char16_t>(c)));
            form.pointAt.push_back(point);
        }
    }
    form.pointAt.push_back(static_cast<int32_t>(text.size()));
    return form;
}

// Every boundary of that type, in code points, ascending.
template <typename Keep>
std::vector<int32_t> boundariesOf(QTextBoundaryFinder::BoundaryType type, std::u32string_view text, Keep keep)
{
    std::vector<int32_t> out;
    const Utf16Form form = utf16Of(text);
    QTextBoundaryFinder finder(type, form.text);
    for (qsizetype at = 0; at >= 0 && at <= form.text.size(); at = finder.toNextBoundary()) {
        finder.setPosition(at);
        if (!keep(finder, at))
            continue;
        const int32_t point = form.pointAt[static_cast<size_t>(at)];
        if (out.empty() || out.back() != point)
            out.push_back(point);
    }
    return out;
}

// A Hangul letter: a syllable or a jamo (conjoining, extended or of the
// compatibility block; not the halfwidth forms). Korean is written with
// spaces between its words, and Qt's layout breaks it there only: its
// letters break as the letters of an alphabet do.
bool isHangulLetter(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F)
           || (c >= 0xAC00 && c <= 0xD7FF);
}

// Whether a line may not begin at character i though a cluster of Qt's
// starts there: white space (a no-break space apart), which stays at the
// end of the line before, and a combining mark that follows anything but a
// control. Qt's syllable rules for Myanmar offer a break before every
// syllable, a space one too; they and Qt's rules for some other scripts end
// a syllable before a mark they do not know (Myanmar's medials and its
// asat, a vowel sign after an independent vowel), and Unicode's rules end
// one before a few vowel signs (Myanmar's aa and its visarga). The shaper
// keeps every mark in the cluster of the character it follows, and Qt's
// layout never starts a line at a mark or a space.
bool lineCannotStartAt(std::u32string_view text, int32_t i)
{
    if (i <= 0 || i >= static_cast<int32_t>(text.size()))
        return false;
    const char32_t c = text[static_cast<size_t>(i)];
    if (QChar::isSpace(c) && c != 0xA0 && c != 0x2007 && c != 0x202F)
        return true;
    if (c < 0x300)
        return false;
    const QChar::Category category = QChar::category(c);
    if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
        && category != QChar::Mark_Enclosing)
        return false;
    const char32_t before = text[static_cast<size_t>(i - 1)];
    return QChar::category(before) != QChar::Other_Control && before != 0x2028 && before != 0x2029;
}

// The farthest a cluster search looks to either side of its offset.
constexpr int32_t kClusterReach = 256;

bool simpleAt(std::u32string_view text, int32_t i)
{
    return i < 0 || i >= static_cast<int32_t>(text.size()) || TextBoundaries::isSimpleCharacter(text[static_cast<size_t>(i)]);
}

// Whether a cluster surely starts before character i: it and the character
// before it are both simple (or i is an end of the text).
bool sureBoundary(std::u32string_view text, int32_t i)
{
    return i <= 0 || i >= static_cast<int32_t>(text.size()) || (simpleAt(text, i) && simpleAt(text, i - 1));
}

// A Latin letter: of a script of its own, unlike punctuation, spaces and
// digits, whose script is that of the text before them.
bool latinLetter(char32_t c)
{
    return ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Whether the stretch looked at may begin before character i as well as the
// whole text does: a sure boundary before a Latin letter. Qt gives marks the
// script of the text before them and cuts clusters by that script's rules,
// so a stretch that began with a full stop or a space followed by marks
// would read them otherwise than the whole text.
bool sureStart(std::u32string_view text, int32_t i)
{
    return i <= 0 || i >= static_cast<int32_t>(text.size())
           || (sureBoundary(text, i) && latinLetter(text[static_cast<size_t>(i)]));
}

// The cluster boundaries of the stretch around offset that begins at a sure
// start and ends at a sure boundary (or at the reach), in offsets of the
// whole text.
std::vector<int32_t> clustersAround(std::u32string_view text, int32_t offset)
{
    const int32_t size = static_cast<int32_t>(text.size());
    int32_t lo = std::clamp(offset - 1, 0, size);
    while (lo > 0 && offset - lo < kClusterReach && !sureStart(text, lo))
        --lo;
    // Cut inside a run of regional indicators, the stretch begins at a pair's
    // start as counted from the run's first one.
    const auto regional = [&](int32_t i) {
        const char32_t c = text[static_cast<size_t>(i)];
        return c >= 0x1F1E6 && c <= 0x1F1FF;
    };
    if (lo > 0 && lo < size && regional(lo) && regional(lo - 1)) {
        int32_t first = lo - 1;
        while (first > 0 && regional(first - 1))
            --first;
        if ((lo - first) % 2 != 0)
            --lo;
    }
    int32_t hi = std::clamp(offset + 1, 0, size);
    while (hi < size && hi - offset < kClusterReach && !sureBoundary(text, hi))
        ++hi;
    std::vector<int32_t> out =
        TextBoundaries::graphemeBoundaries(text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo)));
    for (int32_t& b : out)
        b += lo;
    return out;
}

} // namespace

namespace TextBoundaries {

int32_t nextClusterBoundary(std::u32string_view text, int32_t offset)
{
    const int32_t size = static_cast<int32_t>(text.size());
    if (offset >= size)
        return size;
    offset = std::max(offset, 0);
    if (sureBoundary(text, offset + 1))
        return offset + 1;
    const std::vector<int32_t> b = clustersAround(text, offset);
    const auto after = std::upper_bound(b.begin(), b.end(), offset);
    return after == b.end() ? size : *after;
}

int32_t previousClusterBoundary(std::u32string_view text, int32_t offset)
{
    const int32_t size = static_cast<int32_t>(text.size());
    if (offset <= 0)
        return 0;
    offset = std::min(offset, size);
    if (sureBoundary(text, offset - 1) && sureBoundary(text, offset))
        return offset - 1;
    const std::vector<int32_t> b = clustersAround(text, offset);
    const auto at = std::lower_bound(b.begin(), b.end(), offset);
    return at == b.begin() ? 0 : *(at - 1);
}

int32_t clusterStartAtOrBefore(std::u32string_view text, int32_t offset)
{
    const int32_t size = static_cast<int32_t>(text.size());
    offset = std::clamp(offset, 0, size);
    if (sureBoundary(text, offset))
        return offset;
    const std::vector<int32_t> b = clustersAround(text, offset);
    const auto after = std::upper_bound(b.begin(), b.end(), offset);
    return after == b.begin() ? 0 : *(after - 1);
}

bool isSimple(std::u32string_view text)
{
    return std::all_of(text.begin(), text.end(), isSimpleCharacter);
}

std::vector<int32_t> graphemeBoundaries(std::u32string_view text)
{
    if (isSimple(text)) {
        std::vector<int32_t> out(text.size() + 1);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<int32_t>(i);
        return out;
    }
    std::vector<int32_t> out =
        boundariesOf(QTextBoundaryFinder::Grapheme, text, [](QTextBoundaryFinder&, qsizetype) { return true; });
    if (out.empty() || out.front() != 0)
        out.insert(out.begin(), 0);
    if (out.back() != static_cast<int32_t>(text.size()))
        out.push_back(static_cast<int32_t>(text.size()));
    return out;
}

std::vector<int32_t> lineBreakOpportunities(std::u32string_view text)
{
    const std::vector<int32_t> clusters = graphemeBoundaries(text);
    return lineBreakOpportunities(text, clusters);
}

std::vector<int32_t> lineBreakOpportunities(std::u32string_view text, std::span<const int32_t> clusters)
{
    // The finder offers a break after every Hangul syllable, as Unicode's
    // default rules do; it is asked about the text with each Hangul letter
    // read as a Latin one, which breaks Korean at its spaces and next to
    // ideographs, kana and the punctuation that allows it, as Qt's layout.
    std::u32string_view asked = text;
    std::vector<char32_t> tailored;
    if (std::any_of(text.begin(), text.end(), isHangulLetter)) {
        tailored.resize(text.size());
        std::replace_copy_if(text.begin(), text.end(), tailored.begin(), isHangulLetter, U'a');
        asked = std::u32string_view(tailored.data(), tailored.size());
    }
    std::vector<int32_t> out =
        boundariesOf(QTextBoundaryFinder::Line, asked, [](QTextBoundaryFinder& finder, qsizetype at) {
            return at > 0 && at < finder.string().size()
                   && finder.boundaryReasons().testAnyFlags(QTextBoundaryFinder::BreakOpportunity
                                                            | QTextBoundaryFinder::MandatoryBreak);
        });
    // Only between clusters, never before a mark, and never at the ends.
    std::erase_if(out, [&](int32_t p) {
        return p <= 0 || p >= static_cast<int32_t>(text.size())
               || !std::binary_search(clusters.begin(), clusters.end(), p) || lineCannotStartAt(text, p);
    });
    return out;
}

namespace {

// Whether the boundaries from character i on are those of the text from i
// alone, and the one before i is the same whatever follows: a letter of a
// script of its own (it begins a script run) after one space or an
// ideographic comma or full stop that follows no space.
bool restartsAt(std::u32string_view text, int32_t i)
{
    if (i < 2 || i >= static_cast<int32_t>(text.size()))
        return false;
    const auto at = static_cast<size_t>(i);
    const char32_t before = text[at - 1];
    if (before != U' ' && before != 0x3001 && before != 0x3002 && before != 0xFF0C)
        return false;
    return !QChar::isSpace(text[at - 2]) && QChar::isLetter(text[at]) && QChar::script(text[at]) > QChar::Script_Common;
}

// How far a search for such a place goes before it takes the text's end.
constexpr int32_t kRestartSearch = 4096;

} // namespace

EditedStretch editedStretch(std::u32string_view before, std::u32string_view after)
{
    EditedStretch stretch;
    stretch.size = static_cast<int32_t>(after.size());
    stretch.end = stretch.size;
    stretch.shift = static_cast<int32_t>(after.size()) - static_cast<int32_t>(before.size());
    const TextUtil::CommonEnds kept = TextUtil::commonEnds(before, after);
    stretch.first = restartAtOrBefore(after, static_cast<int32_t>(kept.start) - kEditReach);
    stretch.end = restartAtOrAfter(after, stretch.size - static_cast<int32_t>(kept.end) + kEditReach);
    // Characters of no script of their own take the script of the letters
    // before them (those at the text's start, of the first letter after
    // them), and the finder answers for them, and for the place before the
    // next letter of another script, by that script's rules (Thai's and
    // Myanmar's breaks): where none but such characters follow the changed
    // ones up to the stretch's end, their script may be another than
    // before, and the stretch takes in the letter at its end.
    if (stretch.end < stretch.size) {
        int32_t letter = std::max(stretch.size - static_cast<int32_t>(kept.end), stretch.first);
        while (letter < stretch.end && QChar::script(after[static_cast<size_t>(letter)]) <= QChar::Script_Common)
            ++letter;
        if (letter >= stretch.end)
            stretch.end = restartAtOrAfter(after, stretch.end + 1);
    }
    return stretch;
}

int32_t restartAtOrBefore(std::u32string_view text, int32_t i)
{
    for (int32_t at = i, looked = 0; at >= 2 && looked < kRestartSearch; --at, ++looked)
        if (restartsAt(text, at))
            return at;
    return 0;
}

int32_t restartAtOrAfter(std::u32string_view text, int32_t i)
{
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t at = std::max(i, 0), looked = 0; at < size && looked < kRestartSearch; ++at, ++looked)
        if (restartsAt(text, at))
            return at;
    return size;
}

std::vector<int32_t> boundariesAfterEdit(std::span<const int32_t> before, const EditedStretch& stretch,
                                         std::span<const int32_t> within)
{
    std::vector<int32_t> out;
    out.reserve(before.size() + within.size());
    const int32_t length = stretch.end - stretch.first;
    for (const int32_t b : before) {
        if (b > stretch.first)
            break;
        out.push_back(b);
    }
    for (const int32_t w : within)
        if (w > 0 && w < length)
            out.push_back(stretch.first + w);
    const auto after = std::lower_bound(before.begin(), before.end(), stretch.end - stretch.shift);
    for (auto it = after; it != before.end(); ++it)
        out.push_back(*it + stretch.shift);
    return out;
}

int32_t lineCutAtOrBefore(std::u32string_view text, int32_t offset)
{
    int32_t at = clusterStartAtOrBefore(text, offset);
    while (at > 0 && lineCannotStartAt(text, at))
        at = previousClusterBoundary(text, at);
    return at;
}

int32_t nextLineCut(std::u32string_view text, int32_t offset)
{
    int32_t at = nextClusterBoundary(text, offset);
    while (at < static_cast<int32_t>(text.size()) && lineCannotStartAt(text, at))
        at = nextClusterBoundary(text, at);
    return at;
}

std::vector<int32_t> wordBoundaries(std::u32string_view text)
{
    std::vector<int32_t> out =
        boundariesOf(QTextBoundaryFinder::Word, text, [](QTextBoundaryFinder&, qsizetype) { return true; });
    if (out.empty() || out.front() != 0)
        out.insert(out.begin(), 0);
    if (out.back() != static_cast<int32_t>(text.size()))
        out.push_back(static_cast<int32_t>(text.size()));
    return out;
}

bool keepsInsideNumberOrAbbreviation(std::u32string_view text, int32_t index)
{
    if (index <= 0 || index + 1 >= static_cast<int32_t>(text.size()))
        return false;
    const auto at = static_cast<size_t>(index);
    const char32_t before = text[at - 1];
    const char32_t after = text[at + 1];
    const auto hebrewLetter = [](char32_t c) {
        return QChar::isLetter(c) && QChar::script(c) == QChar::Script_Hebrew;
    };
    const bool digits = QChar::category(before) == QChar::Number_DecimalDigit
                        && QChar::category(after) == QChar::Number_DecimalDigit;
    if (!digits && !(hebrewLetter(before) && hebrewLetter(after)))
        return false;
    // The finder decides over the three characters: its number and Hebrew
    // rules look no further than the neighbours.
    const std::vector<int32_t> words = wordBoundaries(text.substr(at - 1, 3));
    return words == std::vector<int32_t>{0, 3};
}

bool breaksWithoutSpaces(char32_t c)
{
    if (c < kFirstBreakingWithoutSpaces)
        return false;
    return (c >= 0x0E00 && c <= 0x0EFF)      // Thai, Lao
           || (c >= 0x1000 && c <= 0x109F)   // Myanmar
           || (c >= 0x1100 && c <= 0x11FF)   // Hangul jamo
           || (c >= 0x1780 && c <= 0x17FF)   // Khmer
           || (c >= 0x2E80 && c <= 0xA4CF)   // CJK radicals, punctuation, kana, Bopomofo, Han, Yi
           || (c >= 0xA960 && c <= 0xA97F)   // Hangul jamo extended
           || (c >= 0xAC00 && c <= 0xD7FF)   // Hangul syllables and jamo
           || (c >= 0xF900 && c <= 0xFAFF)   // CJK compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)   // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)   // fullwidth and halfwidth forms
           || (c >= 0x1F000 && c <= 0x1FAFF) // pictographs, emoji
           || (c >= 0x20000 && c <= 0x3FFFF); // Han extensions
}

bool isEmojiCluster(std::u32string_view cluster)
{
    if (cluster.empty())
        return false;
    const char32_t first = cluster.front();
    const bool pictograph = first >= 0x1F000 || (first >= 0x2190 && first <= 0x2BFF) || first == 0xA9
                            || first == 0xAE || first == 0x203C || first == 0x2049 || first == 0x2122
                            || first == 0x2139 || first == 0x3030 || first == 0x303D || first == 0x3297
                            || first == 0x3299;
    if (pictograph)
        return true;
    // A keycap or a character shown as emoji by its selector.
    return std::any_of(cluster.begin(), cluster.end(), [](char32_t c) {
        return c == 0xFE0F || c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F);
    });
}

} // namespace TextBoundaries
