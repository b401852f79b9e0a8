#include "platform/text/TextMetrics.h"

#include "platform/text/FontShaper.h"
#include "platform/system/GuiThread.h"

#include <QFontMetrics>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <optional>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

QFont FontSpec::toQFont() const
{
    QFont f(family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(true);
    return f;
}

// Whether each character met has a property (a font holds it), told once:
// a table for the first 256 characters, a map for the rest.
class KnownCharacters {
public:
    template <class Test> bool get(char32_t c, Test test)
    {
        if (c < 256) {
            int8_t& known = m_latin[c];
            if (known < 0)
                known = test(c) ? 1 : 0;
            return known != 0;
        }
        const auto found = m_others.find(c);
        if (found != m_others.end())
            return found->second;
        return m_others.emplace(c, test(c)).first->second;
    }
    size_t bytes() const { return m_latin.size() + m_others.size() * 32; }

private:
    std::vector<int8_t> m_latin = std::vector<int8_t>(256, -1);
    std::unordered_map<char32_t, bool> m_others;
};

namespace {

bool s_fixed = false;
}

TextMetrics& TextMetrics::active()
{
    static FixedTextMetrics fixedMetrics;
    static QtTextMetrics qtMetrics;
    if (s_fixed)
        return fixedMetrics;
    return qtMetrics;
}

void TextMetrics::useFixedMetrics(bool on) { s_fixed = on; }
bool TextMetrics::usingFixedMetrics() { return s_fixed; }

int FixedTextMetrics::ascent(const FontSpec& font) { return static_cast<int>(std::lround(font.size * 0.75)); }
int FixedTextMetrics::height(const FontSpec& font) { return static_cast<int>(std::lround(font.size * 1.25)); }
double FixedTextMetrics::width(const FontSpec& font, std::u32string_view text)
{
    return static_cast<double>(text.size()) * font.size * 0.5;
}

void FixedTextMetrics::measurePrefixes(const FontSpec& font, std::u32string_view text, TextPrefix& into)
{
    const size_t n = text.size();
    into.prefix.resize(n + 1);
    into.joint.assign(n + 1, 0.0f);
    into.exact.assign(n + 1, 1);
    for (size_t k = 0; k <= n; ++k)
        into.prefix[k] = static_cast<double>(k) * font.size * 0.5;
}

void TextPrefix::clear()
{
    prefix.clear();
    joint.clear();
    exact.clear();
}

bool TextPrefix::isExact(int32_t first, int32_t last) const
{
    if (first < 1 || last < first || last > size())
        return false;
    return exact[static_cast<size_t>(first - 1)] != 0 && exact[static_cast<size_t>(last)] != 0;
}

double TextPrefix::width(int32_t first, int32_t last) const
{
    const int32_t n = size();
    first = std::clamp(first, 1, n + 1);
    last = std::clamp(last, 0, n);
    if (last < first)
        return 0.0;
    const auto before = static_cast<size_t>(first - 1);
    return prefix[static_cast<size_t>(last)] - prefix[before] - static_cast<double>(joint[before]);
}

// Named, not unnamed: the faces' members below are of these types.
namespace measured {
// The text as Qt takes it, in one buffer that every measurement reuses (a
// word is shaped in a few microseconds, of which a fresh string's memory
// would be a part); valid until the next call.
const QString& stringOf(std::u32string_view text)
{
    static thread_local QString buffer;
    buffer.resize(0);
    for (const char32_t c : text) {
        if (c < 0x10000) {
            buffer.append(QChar(static_cast<char16_t>(c)));
        } else {
            buffer.append(QChar(QChar::highSurrogate(c)));
            buffer.append(QChar(QChar::lowSurrogate(c)));
        }
    }
    return buffer;
}

// Whether the text is of one script at most besides the characters common
// to all scripts (spaces, digits, punctuation) and marks. Qt shapes a text
// of two scripts in parts, one per script (the common characters taking the
// script before them), and kerns nothing across parts: a word or a pair of
// it shaped alone may then be shaped otherwise than inside the text.
bool ofOneScript(std::u32string_view text, char32_t& letter)
{
    QChar::Script seen = QChar::Script_Common;
    letter = 0;
    for (const char32_t c : text) {
        QChar::Script script = QChar::Script_Common;
        if (c < 0x80) {
            if ((c | 0x20) >= U'a' && (c | 0x20) <= U'z')
                script = QChar::Script_Latin;
        } else {
            const QChar::Category category = QChar::category(c);
            if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
                && category != QChar::Mark_Enclosing)
                script = QChar::script(c);
        }
        if (script <= QChar::Script_Common)
            continue;
        if (seen == QChar::Script_Common) {
            seen = script;
            letter = c;
        } else if (script != seen) {
            return false;
        }
    }
    return true;
}

// Counts the changes of the fonts on offer (an application font added or
// removed): what was learnt of Qt's choice of fallback fonts belongs to one.
uint64_t fontsOnOffer()
{
    static uint64_t changes = 0;
    static bool watching = false;
    if (!watching && QCoreApplication::instance()) {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { ++changes; });
            watching = true;
        }
    }
    return changes;
}

// The family a font file names itself (its typographic family, else its
// family, in English from its Windows names); empty where it names none.
// (QRawFont::familyName fails on an engine that has no family of its own.)
QString familyNamed(const QRawFont& raw)
{
    const QByteArray table = raw.fontTable("name");
    const auto* d = reinterpret_cast<const uint8_t*>(table.constData());
    const auto at16 = [&](qsizetype k) { return static_cast<uint32_t>(d[k] << 8 | d[k + 1]); };
    if (table.size() < 6)
        return {};
    const uint32_t count = at16(2);
    const uint32_t strings = at16(4);
    QString found;
    int best = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * static_cast<qsizetype>(i);
        if (r + 12 > table.size())
            break;
        const uint32_t platform = at16(r), encoding = at16(r + 2), language = at16(r + 4), id = at16(r + 6);
        const uint32_t length = at16(r + 8), offset = at16(r + 10);
        if (platform != 3 || (encoding != 1 && encoding != 10) || (id != 1 && id != 16))
            continue;
        const int rank = (id == 16 ? 2 : 0) + (language == 0x409 ? 1 : 0) + 1;
        const qsizetype start = static_cast<qsizetype>(strings) + offset;
        if (rank <= best || start + length > table.size())
            continue;
        QString name;
        for (uint32_t k = 0; k + 1 < length; k += 2)
            name.append(QChar(static_cast<char16_t>(at16(start + k))));
        found = name;
        best = rank;
    }
    return found;
}

// A word's hash, made character by character as a text is read.
class WordHashing {
public:
    void add(char32_t c) { h = (h ^ c) * 1099511628211ull; }
    // Mixed so that every bit depends on every character; 0 marks a free slot.
    uint64_t done() const
    {
        uint64_t m = h;
        m ^= m >> 33;
        m *= 0xff51afd7ed558ccdull;
        m ^= m >> 33;
        return m == 0 ? 1 : m;
    }

private:
    uint64_t h = 1469598103934665603ull;
};

uint64_t hashOfWord(std::u32string_view word)
{
    WordHashing hashing;
    for (const char32_t c : word)
        hashing.add(c);
    return hashing.done();
}

struct WordHash {
    using is_transparent = void;
    size_t operator()(std::u32string_view word) const { return static_cast<size_t>(hashOfWord(word)); }
};

struct WordEqual {
    using is_transparent = void;
    bool operator()(std::u32string_view a, std::u32string_view b) const { return a == b; }
};

// The words of a face known to shape as their advances and pairs, kept as
// 64-bit hashes in open addressing: the words of a long text fit in little
// room and are found with one memory access.
class AdditiveWords {
public:
    bool contains(uint64_t hash) const
    {
        if (table.empty())
            return false;
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            if (table[i] == hash)
                return true;
            if (table[i] == 0)
                return false;
        }
    }
    void insert(uint64_t hash)
    {
        constexpr size_t limit = 1 << 17;
        if (count >= limit) {
            // A text of very many different words: start over rather than grow.
            std::fill(table.begin(), table.end(), 0);
            count = 0;
        }
        if ((count + 1) * 2 > table.size())
            grow();
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            if (table[i] == hash)
                return;
            if (table[i] == 0) {
                table[i] = hash;
                ++count;
                return;
            }
        }
    }

    size_t bytes() const { return table.size() * sizeof(uint64_t); }

private:
    size_t mask() const { return table.size() - 1; }
    void grow()
    {
        std::vector<uint64_t> old = std::move(table);
        table.assign(old.empty() ? 128 : old.size() * 2, 0);
        count = 0;
        for (const uint64_t h : old)
            if (h != 0)
                insert(h);
    }
    std::vector<uint64_t> table;
    size_t count = 0;
};

// What a face knows of a pair of neighbouring characters: its kerning in
// pixels, and what the shaper told of it (its kerning in 64ths of a pixel, or
// FontShaper::kNotPlain, also where there is no shaper).
struct PairKnown {
    float kerning = 0.0f;
    int32_t shaped = FontShaper::kNotPlain;
};

// The pairs a face has measured, found by both characters: those of the
// Basic Multilingual Plane in open addressing, a slot of twelve bytes each
// (a text meets a few hundred pairs of a face, of the many thousands the
// font may have), any others in a map.
class KnownPairs {
public:
    const PairKnown* find(char32_t a, char32_t b) const
    {
        if (a >= 0xFFFF || b >= 0xFFFF)
            return findOther(a, b);
        const uint32_t key = keyOf(a, b);
        if (m_slots.empty())
            return nullptr;
        for (size_t i = slotOf(key);; i = (i + 1) & mask()) {
            const Slot& slot = m_slots[i];
            if (slot.key == key)
                return &slot.known;
            if (slot.key == 0)
                return nullptr;
        }
    }

    // Adds a pair not yet kept.
    void insert(char32_t a, char32_t b, const PairKnown& known)
    {
        if (a >= 0xFFFF || b >= 0xFFFF) {
            if (m_others.size() >= kMostPairs)
                m_others.clear();
            m_others.emplace((static_cast<uint64_t>(a) << 32) | b, known);
            return;
        }
        if (m_count >= kMostPairs) {
            // A text of very many different pairs: start over rather than grow.
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
            m_count = 0;
        }
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        place(Slot{keyOf(a, b), known});
    }

    size_t bytes() const { return m_slots.size() * sizeof(Slot) + m_others.size() * 40; }

private:
    static constexpr size_t kMostPairs = size_t(1) << 16;
    struct Slot {
        // Both characters, and 1 added: 0 marks a free slot.
        uint32_t key = 0;
        PairKnown known;
    };
    static uint32_t keyOf(char32_t a, char32_t b) { return ((static_cast<uint32_t>(a) << 16) | b) + 1; }
    size_t mask() const { return m_slots.size() - 1; }
    // Mixed so that every bit of the slot depends on both characters.
    size_t slotOf(uint32_t key) const { return static_cast<size_t>((key * 0x9E3779B1u) >> m_shift); }
    void place(const Slot& slot)
    {
        size_t i = slotOf(slot.key);
        while (m_slots[i].key != 0)
            i = (i + 1) & mask();
        m_slots[i] = slot;
        ++m_count;
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_shift = 32 - static_cast<unsigned>(std::countr_zero(m_slots.size()));
        m_count = 0;
        for (const Slot& slot : old)
            if (slot.key != 0)
                place(slot);
    }
    const PairKnown* findOther(char32_t a, char32_t b) const
    {
        const auto found = m_others.find((static_cast<uint64_t>(a) << 32) | b);
        return found == m_others.end() ? nullptr : &found->second;
    }

    std::vector<Slot> m_slots;
    unsigned m_shift = 32;
    size_t m_count = 0;
    std::unordered_map<uint64_t, PairKnown> m_others;
};

// The pairs of the first 256 characters that the faces of one font file (in
// one style) have met, each numbered when first met: every face of the file,
// at whatever size, keeps what it measured of a pair at the pair's number
// (see Face::latinKnown), so that a face holds only the pairs of its file's
// text and the rows of numbers are made once per file. Bounded: past the
// last number a pair is kept by each face in its own table.
class LatinPairNumbers {
public:
    // The pair's number, from 1; 0 where it has none yet.
    uint16_t find(char32_t a, char32_t b) const
    {
        const uint16_t* row = m_rows[a].get();
        return row ? row[b] : 0;
    }
    // The pair's number, given now where it has none; 0 once all are given.
    uint16_t numberOf(char32_t a, char32_t b)
    {
        std::unique_ptr<uint16_t[]>& row = m_rows[a];
        if (!row) {
            row = std::make_unique<uint16_t[]>(256);
            ++m_rowsMade;
        }
        if (row[b] == 0 && m_given < kLast)
            row[b] = ++m_given;
        return row[b];
    }
    size_t bytes() const { return m_rowsMade * 256 * sizeof(uint16_t); }

private:
    static constexpr uint16_t kLast = 0xFFFF;
    std::array<std::unique_ptr<uint16_t[]>, 256> m_rows;
    uint16_t m_given = 0;
    size_t m_rowsMade = 0;
};
} // namespace measured
using namespace measured;

// What one face measures, each asked of Qt once (or told by its shaper):
// its ascent and height, the advance of single characters (the first 256 in
// a table), the kerning of neighbouring pairs, and for each word how far its
// shaped width is from its advances and pairs (0 for almost every word; a
// ligature or other shaping makes the difference).
struct QtTextMetrics::Face {
    Face(const FontSpec& of, const std::shared_ptr<FontShaper::FontFile>& file, bool spacesEndEffects,
         const std::shared_ptr<FontShaper::FontFile>& tables, const std::shared_ptr<LatinPairNumbers>& numbers)
        : font(of), metrics(of.toQFont()), file(file), tables(tables), spacesEndEffects(spacesEndEffects),
          latinNumbers(numbers)
    {
        // A size beyond what the engine draws is measured by Qt alone.
        if (file && of.size >= 1 && of.size <= FontShaper::kLargestPixelSize)
            shaper = std::make_unique<FontShaper>(file, static_cast<int>(std::lround(of.size)));
        if (tables && spacesEndEffects)
            apartPairs = FontShaper::pairsApartInLatin(*tables);
    }
    FontSpec font;
    QFontMetricsF metrics;
    // The face's font file, where HarfBuzz shapes with it, and its tables
    // (also of a font with variations), which tell which characters and
    // pairs Qt measures with their text.
    std::shared_ptr<FontShaper::FontFile> file;
    std::shared_ptr<FontShaper::FontFile> tables;
    // Whether a space ends every effect of shaping in the face's font (in
    // Latin and common text): only then is a text its words and the pairs
    // around its spaces.
    bool spacesEndEffects;
    // The pairs of common characters that may shape otherwise in Latin
    // text than alone (see FontShaper::pairsApartInLatin).
    std::vector<std::pair<char32_t, char32_t>> apartPairs;
    bool holdsApartPair(std::u32string_view text) const
    {
        for (size_t k = 1; k < text.size(); ++k)
            for (const auto& [a, b] : apartPairs)
                if (text[k] == b && text[k - 1] == a)
                    return true;
        return false;
    }
    // HarfBuzz's shaping of the face, which tells most words and pairs
    // without asking Qt; the first few answers of each kind are shaped by
    // Qt all the same, and one that differs stops its use for the face.
    std::unique_ptr<FontShaper> shaper;
    int wordsToConfirm = 4;
    int unkernedToConfirm = 4;
    int kernedToConfirm = 4;
    // Whether Qt's shaping keeps the fractions of a pixel of the advances
    // (it rounds them for some hinting): only then is a pair's kerning the
    // shaper's. Unknown until a character of a fractional advance is met.
    enum class Fractions : int8_t { unknown, kept, rounded };
    Fractions fractions = Fractions::unknown;
    // When the face was last asked for (see Faces).
    uint64_t lastUse = 0;
    int ascentPx = -1;
    int heightPx = -1;
    std::vector<float> latin = std::vector<float>(256, -1.0f);
    std::unordered_map<char32_t, float> others;
    KnownPairs pairs;
    // What the face measured of pairs of the first 256 characters, at each
    // pair's number less one (its kerning NaN where not measured yet); the
    // numbers are shared by the faces of the font file.
    std::shared_ptr<LatinPairNumbers> latinNumbers;
    std::vector<PairKnown> latinKnown;
    // latinKnown's size, read on every pair.
    uint32_t latinKnownCount = 0;
    AdditiveWords additive;
    std::unordered_map<std::u32string, double, WordHash, WordEqual> differing;
    KnownCharacters inFace;

    // Text with characters the face lacks is drawn by Qt from fallback
    // fonts, which Qt looks for character by character through fontconfig,
    // on every measurement, past each fallback font that lacks the
    // character: most of the time a text of Han takes to measure. The
    // family Qt draws each such character from is learnt once (from a
    // layout of the character alone), and a text whose characters all come
    // from the face and the families learnt is measured with a font that
    // names those families after the face's own, in the order learnt: Qt
    // then finds each character at once, in the same font file, and shapes
    // the same glyphs. A character is only taken so where no family learnt
    // before its own has it (those come first in the list). The first texts
    // of each family are measured both ways, and one that differs stops it
    // for the face.
    struct Fallbacks {
        uint64_t fontsOnOffer = 0;
        QStringList families;
        std::vector<QRawFont> fonts;
        // For each character the face lacks: the family the direct font
        // finds it in, where that is where Qt's own search finds it (-1
        // where not).
        std::unordered_map<char32_t, int8_t> direct;
        // HarfBuzz's shaping of each family at the face's size, which tells
        // the pairs of its characters without asking Qt (the first few
        // answers confirmed by Qt); null where it cannot shape, or once an
        // answer differed.
        std::vector<std::unique_ptr<FontShaper>> shapers;
        std::vector<int> pairsToConfirm;
        std::optional<QFontMetricsF> metrics;
        // The face's own font file, without fallbacks (inFontUcs4 counts
        // them), and whether it has each character met.
        QRawFont own;
        KnownCharacters ownKnown;
        bool ownHas(char32_t c)
        {
            return ownKnown.get(c, [this](char32_t k) { return own.supportsCharacter(k); });
        }
        // For each family, the number of its texts still to be measured
        // both ways.
        std::vector<int> toConfirm;
        bool failed = false;
    };
    std::unique_ptr<Fallbacks> fallbacks;

    // Whether Qt's own search draws c from a family that the direct font
    // finds first.
    bool directlyFound(char32_t c) { return familyOf(c) >= 0; }
    int familyOf(char32_t c)
    {
        Fallbacks& f = *fallbacks;
        const auto found = f.direct.find(c);
        if (found != f.direct.end())
            return found->second;
        const char32_t one[1] = {c};
        QTextLayout layout(stringOf({one, 1}), font.toQFont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        bool ok = false;
        if (runs.size() == 1 && runs.front().glyphIndexes().size() == 1 && runs.front().glyphIndexes().front() != 0) {
            const QRawFont raw = runs.front().rawFont();
            const QString family = raw.isValid() ? familyNamed(raw) : QString();
            int at = static_cast<int>(f.families.indexOf(family));
            if (at < 0 && !family.isEmpty() && f.families.size() < 16) {
                f.families.push_back(family);
                f.fonts.push_back(raw);
                std::unique_ptr<FontShaper> shaper;
                if (font.size >= 1 && font.size <= FontShaper::kLargestPixelSize) {
                    if (auto file = FontShaper::fileOf(raw))
                        shaper = std::make_unique<FontShaper>(std::move(file), static_cast<int>(std::lround(font.size)));
                }
                f.shapers.push_back(std::move(shaper));
                f.pairsToConfirm.push_back(4);
                f.toConfirm.push_back(4);
                f.metrics.reset();
                at = static_cast<int>(f.families.size()) - 1;
            }
            ok = at >= 0;
            for (int k = 0; ok && k < at; ++k)
                ok = !f.fonts[static_cast<size_t>(k)].supportsCharacter(c);
            if (!ok)
                at = -1;
            f.direct.emplace(c, static_cast<int8_t>(at));
            return at;
        }
        f.direct.emplace(c, int8_t(-1));
        return -1;
    }

    void startFallbacks()
    {
        if (!fallbacks || fallbacks->fontsOnOffer != fontsOnOffer()) {
            fallbacks = std::make_unique<Fallbacks>();
            fallbacks->fontsOnOffer = fontsOnOffer();
            fallbacks->own = QRawFont::fromFont(font.toQFont());
            fallbacks->failed = !fallbacks->own.isValid();
        }
    }

    // The kerning of a pair of characters the face lacks, both drawn from
    // one fallback family, where HarfBuzz tells it has none; NaN where it
    // cannot tell.
    float fallbackKerning(char32_t a, char32_t b)
    {
        constexpr float unknown = std::numeric_limits<float>::quiet_NaN();
        startFallbacks();
        Fallbacks& f = *fallbacks;
        if (f.failed || f.ownHas(a) || f.ownHas(b))
            return unknown;
        const int family = familyOf(a);
        if (family < 0 || familyOf(b) != family)
            return unknown;
        const auto k = static_cast<size_t>(family);
        FontShaper* shaper = f.shapers[k].get();
        if (!shaper || shaper->kerning(a, b) != 0)
            return unknown;
        if (f.pairsToConfirm[k] > 0) {
            --f.pairsToConfirm[k];
            const char32_t pair[2] = {a, b};
            const auto kerning = static_cast<float>(qtWidth({pair, 2}) - advance(a) - advance(b));
            if (kerning != 0.0f)
                f.shapers[k].reset();
            return kerning;
        }
        return 0.0f;
    }

    // Qt's width of the text, as the face's own font gives it.
    double qtWidth(std::u32string_view text)
    {
        startFallbacks();
        Fallbacks& f = *fallbacks;
        bool direct = !f.failed && text.size() > 1;
        bool lacking = false;
        // Whether the text holds a character of a family whose first
        // answers are still compared with Qt's.
        bool confirming = false;
        for (size_t k = 0; direct && k < text.size(); ++k) {
            const char32_t c = text[k];
            if (f.ownHas(c))
                continue;
            lacking = true;
            const int family = familyOf(c);
            direct = family >= 0;
            confirming = confirming || (direct && f.toConfirm[static_cast<size_t>(family)] > 0);
        }
        // Learning a character lays it out: the text is taken after.
        const QString& string = stringOf(text);
        if (!direct || !lacking)
            return metrics.horizontalAdvance(string);
        if (!f.metrics) {
            QFont named = font.toQFont();
            // The family Qt takes for the face's own name, which may be an
            // alias ("Times New Roman" for Liberation Serif): in a list of
            // families, Qt takes the first it has by that very name, and an
            // alias would leave the face's own characters to the fallback.
            QStringList families{QFontInfo(named).family()};
            families.append(f.families);
            named.setFamilies(families);
            f.metrics.emplace(named);
        }
        const double width = f.metrics->horizontalAdvance(string);
        if (confirming) {
            // Each family of the text counts it once.
            uint32_t counted = 0;
            for (const char32_t c : text) {
                if (f.ownHas(c))
                    continue;
                const auto family = static_cast<size_t>(familyOf(c));
                if ((counted & (1u << family)) == 0 && f.toConfirm[family] > 0)
                    --f.toConfirm[family];
                counted |= 1u << family;
            }
            if (metrics.horizontalAdvance(string) != width) {
                f.failed = true;
                return metrics.horizontalAdvance(string);
            }
        }
        return width;
    }

    // The whole-pixel ascent and height, as QFontMetrics gives them.
    int ascent()
    {
        if (ascentPx < 0)
            fillIntegerMetrics();
        return ascentPx;
    }
    int height()
    {
        if (heightPx < 0)
            fillIntegerMetrics();
        return heightPx;
    }
    void fillIntegerMetrics()
    {
        const QFontMetrics whole(font.toQFont());
        ascentPx = whole.ascent();
        heightPx = whole.height();
    }

    // About what Qt keeps for a font at a size it has measured with.
    static constexpr size_t kQtFontBytes = 16 << 10;

    // Roughly the memory the face's measurements take.
    size_t bytes() const
    {
        return sizeof(Face) + kQtFontBytes + latin.size() * sizeof(float) + inFace.bytes() + pairs.bytes() + latinKnown.capacity() * sizeof(PairKnown)
               + others.size() * 32 + untouched.size() * 32 + additive.bytes() + differing.size() * 96
               + (shaper ? shaper->bytes() : 0);
    }

    // Whether the face itself has the character: text that needs another
    // font has its spaces shaped in that font too.
    bool has(char32_t c)
    {
        // A character that shapes otherwise in Latin text than alone is
        // measured with its text by Qt, as one the face lacks.
        return inFace.get(c, [this](char32_t k) {
            return metrics.inFontUcs4(k) && !(tables && FontShaper::measuredApartInLatin(*tables, k));
        });
    }

    // Whether the face has every printable ASCII character and the space.
    bool hasAscii()
    {
        if (asciiInFace < 0) {
            asciiInFace = 1;
            for (char32_t c = 0x20; c < 0x7F && asciiInFace != 0; ++c)
                asciiInFace = has(c) ? 1 : 0;
        }
        return asciiInFace != 0;
    }
    int8_t asciiInFace = -1;

    float advance(char32_t c)
    {
        if (c < 256) {
            const float a = latin[c];
            if (a >= 0)
                return a;
        }
        return measuredAdvance(c);
    }

    [[gnu::noinline]] float measuredAdvance(char32_t c)
    {
        if (c < 256) {
            float& a = latin[c];
            a = static_cast<float>(metrics.horizontalAdvance(QChar(static_cast<char16_t>(c))));
            return a;
        }
        const auto found = others.find(c);
        if (found != others.end())
            return found->second;
        const char32_t one[1] = {c};
        const auto a = static_cast<float>(metrics.horizontalAdvance(stringOf({one, 1})));
        others.emplace(c, a);
        return a;
    }

    // Whether Qt's shaping keeps fractional advances, learnt from the first
    // character of the two (among the first 256, whose advances are taken
    // unshaped) whose advance is not a whole pixel: shaped alone, it must
    // come out as its advance.
    bool keepsFractions(char32_t a, char32_t b)
    {
        if (fractions != Fractions::unknown)
            return fractions == Fractions::kept;
        for (const char32_t c : {a, b}) {
            if (c >= 256)
                continue;
            const float own = advance(c);
            if (own == std::floor(own))
                continue;
            const char32_t one[1] = {c};
            fractions = metrics.horizontalAdvance(stringOf({one, 1})) == static_cast<double>(own) ? Fractions::kept
                                                                                                   : Fractions::rounded;
            return fractions == Fractions::kept;
        }
        return false;
    }

    [[gnu::noinline]] PairKnown measuredPair(char32_t a, char32_t b)
    {
        PairKnown known;
        if (a >= 256 && b >= 256) {
            const float kerning = fallbackKerning(a, b);
            if (!std::isnan(kerning)) {
                known.kerning = kerning;
                keep(a, b, known);
                return known;
            }
        }
        known.shaped = shaper ? shaper->kerning(a, b) : FontShaper::kNotPlain;
        const bool told = known.shaped == 0 || (known.shaped != FontShaper::kNotPlain && keepsFractions(a, b));
        int& toConfirm = known.shaped == 0 ? unkernedToConfirm : kernedToConfirm;
        const float shaped = told ? static_cast<float>(known.shaped) / 64.0f : 0.0f;
        if (told && toConfirm <= 0) {
            known.kerning = shaped;
        } else {
            const char32_t pair[2] = {a, b};
            known.kerning = static_cast<float>(qtWidth({pair, 2}) - advance(a) - advance(b));
            if (told && --toConfirm >= 0 && known.kerning != shaped) {
                shaper.reset();
                known.shaped = FontShaper::kNotPlain;
            }
        }
        keep(a, b, known);
        return known;
    }

    // What the face keeps of a pair, null where it has measured none.
    const PairKnown* kept(char32_t a, char32_t b) const
    {
        if ((a | b) < 256) {
            const uint16_t number = latinNumbers->find(a, b);
            if (number != 0) {
                if (number > latinKnown.size() || std::isnan(latinKnown[number - 1u].kerning))
                    return nullptr;
                return &latinKnown[number - 1u];
            }
        }
        return pairs.find(a, b);
    }

    void keep(char32_t a, char32_t b, const PairKnown& known)
    {
        const uint16_t number = (a | b) < 256 ? latinNumbers->numberOf(a, b) : 0;
        if (number == 0) {
            pairs.insert(a, b, known);
            return;
        }
        if (number > latinKnown.size()) {
            latinKnown.resize(number, PairKnown{std::numeric_limits<float>::quiet_NaN(), FontShaper::kNotPlain});
            latinKnownCount = static_cast<uint32_t>(latinKnown.size());
        }
        latinKnown[number - 1u] = known;
    }

    PairKnown pair(char32_t a, char32_t b)
    {
        if (const PairKnown* known = kept(a, b))
            return *known;
        return measuredPair(a, b);
    }

    float kerning(char32_t a, char32_t b)
    {
        // Pairs of the first 256 characters, the most a text meets, are
        // read by their numbers.
        if ((a | b) < 256) {
            const uint32_t number = latinNumbers->find(a, b);
            if (number - 1u < latinKnownCount) {
                const float k = latinKnown[number - 1u].kerning;
                if (!std::isnan(k))
                    return k;
            }
        }
        if (const PairKnown* known = kept(a, b))
            return known->kerning;
        return measuredPair(a, b).kerning;
    }

    // What the face knows of a character for text that no lookup touches
    // (see measureUntouched): its advance (NaN where the face lacks the
    // character), the scripts no lookup touches it in and its own script's
    // bit (see FontShaper::untouchedScripts).
    struct Untouched {
        float advance = std::numeric_limits<float>::quiet_NaN();
        uint8_t scripts = 0;
        uint8_t kernedOnly = 0;
        uint8_t own = FontShaper::kOtherScript;
    };
    std::unordered_map<char32_t, Untouched> untouched;
    // Such texts still to be measured by Qt as well, as a check (-1: one
    // differed, and such text is measured as any other).
    int untouchedToConfirm = 4;

    Untouched untouchedOf(char32_t c)
    {
        const auto found = untouched.find(c);
        if (found != untouched.end())
            return found->second;
        Untouched known;
        if (has(c)) {
            known.scripts = FontShaper::untouchedScripts(*file, c, known.own, known.kernedOnly);
            if (known.own != FontShaper::kOtherScript)
                known.advance = advance(c);
        }
        if (untouched.size() < (size_t(1) << 15))
            untouched.emplace(c, known);
        return known;
    }

    // Text written without spaces (Han, kana, Hangul and the punctuation
    // among them) in a face whose lookups can do nothing to its characters
    // in their scripts (the common ones in every script of the text, which
    // Qt shapes them with) but kern pairs of them is its characters'
    // advances and the kerning of each pair, each part of it: so it is
    // measured, exact at every cut, without shaping words (a pair of
    // characters no lookup touches at all is not even looked up; the face's
    // first few such texts are shaped by Qt as a check). False, with
    // nothing kept, for any other text.
    bool measureUntouched(std::u32string_view text, TextPrefix& into)
    {
        if (!file || !shaper || untouchedToConfirm < 0)
            return false;
        static thread_local std::vector<Untouched> known;
        known.clear();
        uint8_t present = 0;
        bool withoutSpaces = false;
        for (const char32_t c : text) {
            const Untouched u = untouchedOf(c);
            if (std::isnan(u.advance))
                return false;
            present |= u.own;
            withoutSpaces = withoutSpaces || c >= 0x3000;
            known.push_back(u);
        }
        if (!withoutSpaces || (present & FontShaper::kOtherScript) != 0)
            return false;
        // Text of common characters alone is shaped as common text.
        const uint8_t scriptsOfCommon = present != 0 ? present : 1;
        const auto needed = [scriptsOfCommon](const Untouched& u) { return u.own != 0 ? u.own : scriptsOfCommon; };
        for (const Untouched& u : known)
            if ((u.kernedOnly & needed(u)) != needed(u))
                return false;
        const size_t n = text.size();
        into.prefix.resize(n + 1);
        into.joint.assign(n + 1, 0.0f);
        into.exact.assign(n + 1, 1);
        double x = 0.0;
        into.prefix[0] = 0.0;
        for (size_t k = 0; k < n; ++k) {
            if (k > 0 && ((known[k - 1].scripts & needed(known[k - 1])) != needed(known[k - 1])
                          || (known[k].scripts & needed(known[k])) != needed(known[k]))) {
                // A pair the lookups may kern: as HarfBuzz tells it, where
                // it is its two own glyphs with nothing but that kerning.
                // In text of two scripts, which Qt shapes in parts (the
                // common characters with the script before them), a pair
                // may be kerned alone and not inside the text: none is
                // taken.
                if ((present & (present - 1)) != 0)
                    return false;
                const PairKnown told = pair(text[k - 1], text[k]);
                if (told.shaped == FontShaper::kNotPlain)
                    return false;
                into.joint[k] = told.kerning;
                x += static_cast<double>(told.kerning);
            }
            x += static_cast<double>(known[k].advance);
            into.prefix[k + 1] = x;
        }
        if (untouchedToConfirm > 0) {
            --untouchedToConfirm;
            constexpr size_t checked = 64;
            const size_t m = std::min(n, checked);
            if (metrics.horizontalAdvance(stringOf(text.substr(0, m))) != into.prefix[m]) {
                untouchedToConfirm = -1;
                return false;
            }
        }
        return true;
    }

    // Whether the shaper calls the word additive (its pairs as kept).
    bool shapesAdditive(std::u32string_view word)
    {
        constexpr size_t longest = 64;
        if (!shaper || word.size() > longest)
            return false;
        std::array<int32_t, longest> kernings{};
        for (size_t k = 1; k < word.size(); ++k)
            kernings[k - 1] = pair(word[k - 1], word[k]).shaped;
        return shaper && shaper->isAdditive(word, kernings.data());
    }

    // Words longer than this are shaped on every check, not remembered.
    static constexpr size_t rememberedLength = 40;

    // The shaped width of the word minus 'pairs', its advances and pairs
    // added up. Found once per word: almost every word shapes as 'pairs'
    // (only its hash is kept); the few that differ keep their difference.
    // 'hash' is the word's hashOfWord.
    double wordDifference(std::u32string_view word, double pairs, uint64_t hash)
    {
        constexpr size_t rememberedDifferences = 1 << 12;
        if (word.size() > rememberedLength)
            return metrics.horizontalAdvance(stringOf(word)) - pairs;
        if (additive.contains(hash))
            return 0.0;
        if (!differing.empty()) {
            const auto found = differing.find(word);
            if (found != differing.end())
                return found->second;
        }
        const bool known = shapesAdditive(word);
        if (known && wordsToConfirm <= 0) {
            additive.insert(hash);
            return 0.0;
        }
        const double difference = metrics.horizontalAdvance(stringOf(word)) - pairs;
        if (known && --wordsToConfirm >= 0 && difference != 0.0)
            shaper.reset();
        if (difference == 0.0) {
            additive.insert(hash);
        } else {
            if (differing.size() >= rememberedDifferences)
                differing.clear();
            differing.emplace(std::u32string(word), difference);
        }
        return difference;
    }
};

namespace measured {
struct FontSpecHash {
    size_t operator()(const FontSpec& font) const
    {
        const size_t h = qHash(font.family) ^ (std::hash<double>()(font.size) * 0x9E3779B97F4A7C15ull);
        return h ^ (font.bold ? 0x51ED27u : 0) ^ (font.italic ? 0xA5C3E1u : 0);
    }
};

// A family in a style: every size of it takes the same font file.
struct FamilyStyle {
    QString family;
    bool bold = false;
    bool italic = false;
    bool operator==(const FamilyStyle&) const = default;
};

struct FamilyStyleHash {
    size_t operator()(const FamilyStyle& style) const
    {
        return qHash(style.family) ^ (style.bold ? 0x51ED27u : 0) ^ (style.italic ? 0xA5C3E1u : 0);
    }
};
} // namespace measured

// The faces measured so far, each found by its family, size, bold and italic,
// and the font files of their families and styles, each read once for every
// size of it. A formatted script uses tens or hundreds of faces, each many
// times over: all of them are kept, so that a face is set up and its words
// shaped once, up to a bound on the memory their measurements take (checked
// whenever a face is added; a face's own words are bounded by AdditiveWords):
// past it the faces used longest ago are dropped, and the files no kept face
// uses.
class QtTextMetrics::Faces {
public:
    explicit Faces(size_t mostBytes) : mostBytes(mostBytes) {}

    Face& of(const FontSpec& font)
    {
        // Most calls ask for the face of the call before, or of one of the
        // few before it (the runs of a formatted line take turns).
        if (last != nullptr && last->font == font) {
            last->lastUse = ++clock;
            return *last;
        }
        Face* face = nullptr;
        for (Face* candidate : recent) {
            if (candidate != nullptr && candidate->font == font) {
                face = candidate;
                break;
            }
        }
        if (face == nullptr) {
            auto found = faces.find(font);
            if (found == faces.end()) {
                makeRoom();
                const FileOf& file = fileOf(font);
                found = faces.emplace(font, std::make_unique<Face>(font, file.file, file.spacesEndEffects, file.tables,
                                                                   file.latinNumbers))
                            .first;
            }
            face = found->second.get();
        }
        if (last != nullptr && last != face) {
            // The face left becomes the newest of the recent ones.
            std::rotate(recent.begin(), recent.end() - 1, recent.end());
            recent.front() = last;
            for (size_t i = 1; i < recent.size(); ++i)
                if (recent[i] == face || recent[i] == last)
                    recent[i] = nullptr;
        }
        last = face;
        last->lastUse = ++clock;
        return *last;
    }
    size_t size() const { return faces.size(); }

private:
    // The font file of the face's family and style, read the first time
    // any size of it is asked for; null when it cannot be shaped here.
    struct FileOf {
        std::shared_ptr<FontShaper::FontFile> file;
        bool spacesEndEffects = false;
        // Its tables, also of a font with variations (see FontShaper::tablesOf).
        std::shared_ptr<FontShaper::FontFile> tables;
        std::shared_ptr<LatinPairNumbers> latinNumbers = std::make_shared<LatinPairNumbers>();
    };
    const FileOf& fileOf(const FontSpec& font)
    {
        const FamilyStyle style{font.family, font.bold, font.italic};
        const auto found = files.find(style);
        if (found != files.end())
            return found->second;
        const QFont qfont = font.toQFont();
        FileOf file;
        file.file = FontShaper::fileOf(qfont);
        file.spacesEndEffects = FontShaper::spacesEndEffects(qfont, file.file.get());
        file.tables = file.file ? file.file : FontShaper::tablesOf(qfont);
        return files.emplace(style, std::move(file)).first->second;
    }

    // Before a face is added: drops the faces used longest ago while they
    // and their files take too much memory.
    void makeRoom()
    {
        size_t total = 0;
        for (const auto& [key, face] : faces)
            total += face->bytes();
        for (const auto& [key, file] : files)
            total += (file.tables ? FontShaper::bytesOf(*file.tables) : 0) + file.latinNumbers->bytes();
        if (total <= mostBytes)
            return;
        while (!faces.empty() && total > mostBytes) {
            auto oldest = faces.begin();
            for (auto i = faces.begin(); i != faces.end(); ++i)
                if (i->second->lastUse < oldest->second->lastUse)
                    oldest = i;
            total -= oldest->second->bytes();
            if (oldest->second.get() == last)
                last = nullptr;
            for (Face*& candidate : recent)
                if (candidate == oldest->second.get())
                    candidate = nullptr;
            faces.erase(oldest);
        }
        for (auto i = files.begin(); i != files.end();)
            // Kept by no face: every face holds its file's pair numbers.
            i = i->second.latinNumbers.use_count() <= 1 ? files.erase(i) : std::next(i);
    }

    size_t mostBytes;
    std::unordered_map<FontSpec, std::unique_ptr<Face>, FontSpecHash> faces;
    std::unordered_map<FamilyStyle, FileOf, FamilyStyleHash> files;
    Face* last = nullptr;
    std::array<Face*, 4> recent{};
    uint64_t clock = 0;
};

QtTextMetrics::QtTextMetrics(size_t mostBytes) : m_faces(std::make_unique<Faces>(mostBytes)) {}
QtTextMetrics::~QtTextMetrics() = default;

QtTextMetrics::Face& QtTextMetrics::faceOf(const FontSpec& font)
{
    // The faces take no lock: text is measured on the GUI thread alone.
    GuiThread::check("the text metrics' faces");
    return m_faces->of(font);
}
size_t QtTextMetrics::keptFaces() const { return m_faces->size(); }

int QtTextMetrics::ascent(const FontSpec& font) { return faceOf(font).ascent(); }
int QtTextMetrics::height(const FontSpec& font) { return faceOf(font).height(); }
double QtTextMetrics::width(const FontSpec& font, std::u32string_view text)
{
    if (text.empty())
        return 0.0;
    return faceOf(font).qtWidth(text);
}

// Shaped text in the faces in use is its characters' advances and the
// kerning of neighbouring pairs, added up, except inside words that form
// ligatures or shape otherwise; spaces end every such effect, as long as the
// face has every character (text in other fonts is estimated only). So the width of
// the text is built from advances and pairs, and each word is checked once
// against its shaped width: a word that differs gets its difference at its
// end, and the cuts inside it are marked as estimates.
void QtTextMetrics::measurePrefixes(const FontSpec& font, std::u32string_view text, TextPrefix& into)
{
    Face& face = faceOf(font);
    // Only text with a character written without spaces is looked at so:
    // the bits of all its characters together tell at once of most text
    // that it has none.
    char32_t bits = 0;
    for (const char32_t c : text)
        bits |= c;
    if (bits >= 0x3000 && face.measureUntouched(text, into))
        return;
    const size_t n = text.size();
    into.prefix.resize(n + 1);
    into.joint.resize(n + 1);
    // A text with characters from other fonts is only estimated: Qt shapes
    // the spaces around them in those fonts. So is a text of two scripts.
    bool ownFace = face.spacesEndEffects;
    char32_t highest = 0;
    const bool ascii = ownFace && face.hasAscii();
    for (const char32_t c : ownFace ? text : std::u32string_view()) {
        if (ascii && c - 0x20u < 0x5Fu)
            continue;
        if (!face.has(c)) {
            ownFace = false;
            break;
        }
        highest = std::max(highest, c);
    }
    // Below U+0370 every character is Latin, common or a mark.
    char32_t letter = 0;
    if (ownFace && highest >= 0x370) {
        ownFace = ofOneScript(text, letter);
        // Text of another script than Latin: as the font's lookups for it
        // tell (the face's own answer is for Latin and common text).
        if (ownFace && letter >= 0x370 && face.file)
            ownFace = FontShaper::spacesEndEffectsIn(*face.file, letter);
        if (ownFace && letter >= 0x370 && face.tables)
            ownFace = !FontShaper::holdsApartIn(*face.tables, letter, text);
    }
    // So is a text holding a pair of common characters that Qt may shape
    // otherwise with the words around it than alone.
    if (ownFace && !face.apartPairs.empty())
        ownFace = !face.holdsApartPair(text);
    into.exact.assign(n + 1, ownFace ? 1 : 0);
    into.prefix[0] = 0.0;
    into.joint[0] = 0.0f;
    into.joint[n] = 0.0f;
    constexpr size_t longestCheckedWord = 256;
    bool checking = ownFace;
    double x = 0.0;
    size_t wordStart = n;
    WordHashing wordHash;
    for (size_t k = 0; k < n; ++k) {
        const char32_t c = text[k];
        if (k > 0) {
            const float j = face.kerning(text[k - 1], c);
            into.joint[k] = j;
            x += static_cast<double>(j);
        }
        x += static_cast<double>(face.advance(c));
        into.prefix[k + 1] = x;
        if (c == U' ' || !checking)
            continue;
        if (wordStart == n) {
            wordStart = k;
            wordHash = WordHashing();
        }
        wordHash.add(c);
        if (k + 1 < n && text[k + 1] != U' ')
            continue;
        // The word of characters wordStart..k (0-based). A very long one (a
        // paragraph of a script without spaces) is not shaped whole on every
        // composition: from its start on, everything is an estimate.
        if (k + 1 - wordStart > longestCheckedWord) {
            std::fill(into.exact.begin() + static_cast<std::ptrdiff_t>(wordStart) + 1, into.exact.end(), 0);
            checking = false;
            continue;
        }
        // A word of two characters needs no check: its pair's kerning is
        // that very shaping less the two advances. Qt's widths are whole
        // 64ths of a pixel, which float and double hold and add exactly, so
        // the word always comes out as its advances and pair.
        const double pairs = x - into.prefix[wordStart] - static_cast<double>(into.joint[wordStart]);
        const double difference =
            k == wordStart + 1 ? 0.0
                               : face.wordDifference(text.substr(wordStart, k + 1 - wordStart), pairs, wordHash.done());
        if (difference != 0.0) {
            x += difference;
            into.prefix[k + 1] = x;
            std::fill(into.exact.begin() + static_cast<std::ptrdiff_t>(wordStart) + 1,
                      into.exact.begin() + static_cast<std::ptrdiff_t>(k) + 1, 0);
        }
        wordStart = n;
    }
    // Text none of whose cuts is exact (a script in which spaces do not end
    // every effect, text of the face's characters shaped otherwise) is
    // estimated from HarfBuzz's shaping of it whole, as a line of it is
    // shaped, rather than from its advances and pairs: Qt's width of a line
    // of it is then mostly found at the first measurement. (A run longer
    // than a long paragraph keeps the sums: it is measured again at every
    // keystroke, and only near its lines' ends.)
    constexpr size_t longestShapedWhole = 4096;
    if (!ownFace && face.shaper && n > 2 && n <= longestShapedWhole) {
        for (const char32_t c : text)
            if (!face.has(c))
                return;
        if (face.shaper->shapedPrefixes(text, into.prefix))
            std::fill(into.joint.begin(), into.joint.end(), 0.0f);
    }
}
