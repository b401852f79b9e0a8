// What a font's layout tables are read to say, against what Qt's shaping
// of the same text gives: a word called additive must shape exactly as its
// advances and pairs, a pair called unkerned exactly as its two advances.

#include "platform/FontLayoutTables.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

struct Style {
    bool bold;
    bool italic;
};

const char* const kFamilies[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                 "DejaVu Sans",     "DejaVu Serif",     "DejaVu Sans Mono"};
const Style kStyles[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// The characters the tables answer for: printable, neither spaces nor the soft hyphen.
std::u32string plainCharacters()
{
    std::u32string chars;
    for (char32_t c = 0x21; c < 0x100; ++c)
        if (c < 0x7F || (c > 0xA0 && c != 0xAD))
            chars += c;
    return chars;
}

QString qs(std::u32string_view text) { return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())); }
std::string utf8(std::u32string_view text) { return qs(text).toStdString(); }

// Qt's measurements of one face, as the program's metrics take them: single
// advances unshaped, pairs and words shaped.
class Shaped {
public:
    explicit Shaped(const QFont& font) : metrics(font) {}
    double advance(char32_t c)
    {
        const auto found = advances.find(c);
        if (found != advances.end())
            return found->second;
        return advances[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    }
    double kerning(char32_t a, char32_t b)
    {
        const auto key = (uint64_t(a) << 32) | b;
        const auto found = pairs.find(key);
        if (found != pairs.end())
            return found->second;
        const char32_t pair[2] = {a, b};
        return pairs[key] = width({pair, 2}) - advance(a) - advance(b);
    }
    double width(std::u32string_view text) { return metrics.horizontalAdvance(qs(text)); }
    double added(std::u32string_view word)
    {
        double sum = 0;
        for (size_t k = 0; k < word.size(); ++k)
            sum += advance(word[k]) + (k > 0 ? kerning(word[k - 1], word[k]) : 0.0);
        return sum;
    }

private:
    QFontMetricsF metrics;
    std::map<char32_t, double> advances;
    std::map<uint64_t, double> pairs;
};

QFont fontOf(const char* family, const Style& style, int pixels)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setKerning(true);
    return font;
}

std::string nameOf(const char* family, const Style& style, int pixels)
{
    return std::string(family) + (style.bold ? " bold" : "") + (style.italic ? " italic" : "") + " "
           + std::to_string(pixels) + "px";
}

// Words as texts hold them, words that form ligatures or kern, and words made
// at random of every character the tables answer for.
std::vector<std::u32string> words()
{
    std::vector<std::u32string> list = {
        U"office", U"affirm", U"baffle", U"fi", U"ffl", U"fjord", U"Th", U"fly", U"shuffle", U"AVA", U"To.",
        U"Wolf", U"yesterday,", U"Tyr;", U"LT", U"war", U"\"Quote\"", U"(aside)", U"1/2", U"3.14", U"10,000",
        U"€", U"naïve", U"façade", U"Ærø", U"Œuvre", U"¿Qué?", U"«Ça»", U"§12", U"F.", U"P.S.", U"V-A",
        U"r.", U"y,", U"'T", U"L'", U"--", U"...", U"ſt", U"Íñigo", U"ÿ"};
    const std::u32string chars = plainCharacters();
    uint32_t seed = 20261219u;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int w = 0; w < 1500; ++w) {
        std::u32string word;
        const uint32_t length = 2 + next(7);
        for (uint32_t k = 0; k < length; ++k) {
            // Mostly letters, as words are; now and then anything.
            word += next(4) == 0 ? chars[next(static_cast<uint32_t>(chars.size()))] : char32_t(U'a' + next(26));
        }
        list.push_back(word);
    }
    return list;
}

} // namespace

TEST(FontLayoutTablesTest, WordsCalledAdditiveShapeAsTheirAdvancesAndPairsInEveryFace)
{
    const std::vector<std::u32string> corpus = words();
    int ligatureWordsSeen = 0;
    for (const char* family : kFamilies) {
        for (const Style& style : kStyles) {
            for (const int pixels : {11, 64}) {
                const QFont font = fontOf(family, style, pixels);
                const auto tables = FontLayoutTables::of(font);
                ASSERT_NE(tables, nullptr) << nameOf(family, style, pixels) << ": its tables were not read";
                Shaped shaped(font);
                int additive = 0;
                for (const std::u32string& word : corpus) {
                    const double difference = shaped.width(word) - shaped.added(word);
                    if (tables->isAdditive(word)) {
                        ++additive;
                        EXPECT_EQ(difference, 0.0) << nameOf(family, style, pixels) << " \"" << utf8(word) << "\"";
                    } else if (difference != 0.0) {
                        ++ligatureWordsSeen;
                    }
                }
                // Most words of a text are known without shaping them.
                EXPECT_GT(additive, static_cast<int>(corpus.size()) / 2) << nameOf(family, style, pixels);
            }
        }
    }
    // Some faces form ligatures of the words above: the tables saw them.
    EXPECT_GT(ligatureWordsSeen, 0);
}

TEST(FontLayoutTablesTest, PairsCalledUnkernedShapeAsTheirTwoAdvances)
{
    const std::u32string all = plainCharacters();
    const std::u32string some = U"AVTWYLPFKXy.,;:'\"-rvwoeaciflj17(/)ÀÅÉÖØßæçñôü«»¿€$%&*?!";
    for (const char* family : kFamilies) {
        for (const Style& style : kStyles) {
            for (const int pixels : {16, 64}) {
                // Every pair of every character at one size; a choice at the other.
                const bool everyPair = pixels == 16 && !style.bold && !style.italic;
                const std::u32string& chars = everyPair ? all : some;
                const QFont font = fontOf(family, style, pixels);
                const auto tables = FontLayoutTables::of(font);
                ASSERT_NE(tables, nullptr) << nameOf(family, style, pixels);
                Shaped shaped(font);
                int unkerned = 0;
                int kerned = 0;
                for (const char32_t a : chars) {
                    for (const char32_t b : chars) {
                        const double k = shaped.kerning(a, b);
                        if (tables->hasNoKerning(a, b)) {
                            ++unkerned;
                            const char32_t pair[2] = {a, b};
                            EXPECT_EQ(k, 0.0) << nameOf(family, style, pixels) << " \"" << utf8({pair, 2}) << "\"";
                        } else if (k != 0.0) {
                            ++kerned;
                        }
                    }
                }
                EXPECT_GT(unkerned, 0) << nameOf(family, style, pixels);
            }
        }
    }
}

namespace {
// A layout table built by hand, big-endian.
struct Table {
    QByteArray bytes;
    size_t u16(uint32_t v)
    {
        bytes.append(char(v >> 8));
        bytes.append(char(v & 0xFF));
        return static_cast<size_t>(bytes.size()) - 2;
    }
    void u16s(std::initializer_list<uint32_t> values)
    {
        for (const uint32_t v : values)
            u16(v);
    }
    void set16(size_t at, uint32_t v)
    {
        bytes[qsizetype(at)] = char(v >> 8);
        bytes[qsizetype(at + 1)] = char(v & 0xFF);
    }
    size_t here() const { return static_cast<size_t>(bytes.size()); }
};

// A table with one script ('latn', default language) whose one feature
// (tag) holds one lookup of the type; 'subtable' writes the subtable at the
// offset it is given (from the table's start) and the lookup points at it.
template <typename Write>
QByteArray layoutTable(const char (&tag)[5], uint32_t lookupType, Write subtable)
{
    Table t;
    t.u16(1);
    t.u16(0);
    const size_t scripts = t.u16(0);
    const size_t features = t.u16(0);
    const size_t lookups = t.u16(0);
    t.set16(scripts, static_cast<uint32_t>(t.here()));
    const size_t scriptList = t.here();
    t.u16(1);
    t.u16(('l' << 8) | 'a');
    t.u16(('t' << 8) | 'n');
    const size_t scriptOffset = t.u16(0);
    t.set16(scriptOffset, static_cast<uint32_t>(t.here() - scriptList));
    const size_t script = t.here();
    const size_t langSys = t.u16(0);
    t.u16(0);
    t.set16(langSys, static_cast<uint32_t>(t.here() - script));
    t.u16s({0, 0xFFFF, 1, 0}); // no order, no required feature, one feature: the first
    t.set16(features, static_cast<uint32_t>(t.here()));
    const size_t featureList = t.here();
    t.u16(1);
    t.u16((uint32_t(uint8_t(tag[0])) << 8) | uint8_t(tag[1]));
    t.u16((uint32_t(uint8_t(tag[2])) << 8) | uint8_t(tag[3]));
    const size_t featureOffset = t.u16(0);
    t.set16(featureOffset, static_cast<uint32_t>(t.here() - featureList));
    t.u16s({0, 1, 0}); // no parameters, one lookup: the first
    t.set16(lookups, static_cast<uint32_t>(t.here()));
    const size_t lookupList = t.here();
    t.u16(1);
    const size_t lookupOffset = t.u16(0);
    t.set16(lookupOffset, static_cast<uint32_t>(t.here() - lookupList));
    const size_t lookup = t.here();
    t.u16s({lookupType, 0, 1}); // no flags, one subtable
    const size_t subtableOffset = t.u16(0);
    t.set16(subtableOffset, static_cast<uint32_t>(t.here() - lookup));
    subtable(t);
    return t.bytes;
}

// Glyph n + 1 for character n (so 'A' is glyph 66).
std::array<uint16_t, 256> glyphsInOrder()
{
    std::array<uint16_t, 256> glyphs{};
    for (unsigned c = 0x20; c < 256; ++c)
        glyphs[c] = static_cast<uint16_t>(c + 1);
    return glyphs;
}
uint32_t g(char c) { return uint32_t(uint8_t(c)) + 1; }

// A kerning table of one first character and its pairs (second character,
// advance of the first in font units), in the order of the second glyphs.
QByteArray pairTable(char first, std::vector<std::pair<char, uint32_t>> pairs)
{
    return layoutTable("kern", 2, [&](Table& t) {
        const size_t start = t.here();
        t.u16(1);
        const size_t coverage = t.u16(0);
        t.u16(0x0004);
        t.u16(0);
        t.u16(1);
        const size_t set = t.u16(0);
        t.set16(coverage, static_cast<uint32_t>(t.here() - start));
        t.u16(1);
        t.u16(1);
        t.u16(g(first));
        t.set16(set, static_cast<uint32_t>(t.here() - start));
        t.u16(static_cast<uint32_t>(pairs.size()));
        for (const auto& [second, advance] : pairs) {
            t.u16(g(second));
            t.u16(advance);
        }
    });
}
} // namespace

TEST(FontLayoutTablesTest, ALigatureOrAPairOfTheTablesIsFoundWhereItStandsAndABrokenTableAnswersNothing)
{
    const std::array<uint16_t, 256> glyphs = glyphsInOrder();
    // "fi" becomes one glyph: only words with f then i are not additive.
    const QByteArray gsub = layoutTable("liga", 4, [](Table& t) {
        const size_t start = t.here();
        t.u16(1);
        const size_t coverage = t.u16(0);
        t.u16(1);
        const size_t set = t.u16(0);
        t.set16(coverage, static_cast<uint32_t>(t.here() - start));
        t.u16(1);
        t.u16(1);
        t.u16(g('f'));
        t.set16(set, static_cast<uint32_t>(t.here() - start));
        t.u16(1);
        t.u16(4);
        t.u16(500);
        t.u16(2);
        t.u16(g('i'));
    });
    // "AV" kerns by its first glyph's advance; other pairs of A do not.
    const QByteArray gpos = pairTable('A', {{'B', 0}, {'V', 0xFFB0}});
    const auto tables = FontLayoutTables::read(gsub, gpos, {}, {}, false, glyphs);
    ASSERT_NE(tables, nullptr);
    EXPECT_FALSE(tables->isAdditive(U"office"));
    EXPECT_FALSE(tables->isAdditive(U"fi"));
    EXPECT_TRUE(tables->isAdditive(U"if"));
    EXPECT_TRUE(tables->isAdditive(U"f-i"));
    EXPECT_TRUE(tables->isAdditive(U"AVA"));
    EXPECT_FALSE(tables->hasNoKerning(U'A', U'V'));
    EXPECT_TRUE(tables->hasNoKerning(U'V', U'A'));
    EXPECT_TRUE(tables->hasNoKerning(U'A', U'B'));
    EXPECT_FALSE(tables->hasNoKerning(U'f', U'i'));
    // Characters the tables do not answer for: spaces, the soft hyphen, beyond the first 256.
    EXPECT_FALSE(tables->isAdditive(U"a b"));
    EXPECT_FALSE(tables->isAdditive(U"co\u00ADop"));
    EXPECT_FALSE(tables->isAdditive(U"\u0101b"));
    EXPECT_FALSE(tables->hasNoKerning(U'a', U'\u0101'));
    // A pair starting with a character of no script of its own is followed only unkerned.
    const QByteArray kernDot = pairTable('.', {{'x', 0xFFF0}});
    const auto dot = FontLayoutTables::read({}, kernDot, {}, {}, false, glyphs);
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->isAdditive(U"a.x"));
    EXPECT_TRUE(dot->isAdditive(U"x.a"));

    // Tables the reading does not follow, and every table cut short: no answer, and no read past the end.
    EXPECT_EQ(FontLayoutTables::read(gsub, gpos, {}, {}, true, glyphs), nullptr);
    QByteArray version2 = gsub;
    version2[1] = 2;
    version2[0] = 0;
    EXPECT_EQ(FontLayoutTables::read(version2, {}, {}, {}, false, glyphs), nullptr);
    for (qsizetype cut = 1; cut < gsub.size(); ++cut)
        EXPECT_EQ(FontLayoutTables::read(gsub.left(cut), {}, {}, {}, false, glyphs), nullptr) << cut;
    for (qsizetype cut = 1; cut < gpos.size(); ++cut)
        EXPECT_EQ(FontLayoutTables::read({}, gpos.left(cut), {}, {}, false, glyphs), nullptr) << cut;
}
