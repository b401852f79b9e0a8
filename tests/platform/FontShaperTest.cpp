// What HarfBuzz's shaping is asked to tell of words and pairs, against Qt's
// shaping of the same text in the tests' own fonts: a word called additive
// must shape exactly as its advances and pairs, a pair called unkerned
// exactly as its two advances, a pair told kerned as its two advances and
// that kerning. (Text shaped once is tried in every installed font and in
// hostile fonts in ShapedTextInstalledFontsTest.)

#include "QtShaped.h"
#include "platform/text/FontShaper.h"
#include "platform/text/TextMetrics.h"

#include <gtest/gtest.h>

#include <limits>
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

// Printable characters of Latin-1, neither spaces nor the soft hyphen, and
// some of Latin Extended, Greek, Cyrillic and the common punctuation.
std::u32string plainCharacters()
{
    std::u32string chars;
    for (char32_t c = 0x21; c < 0x100; ++c)
        if (c < 0x7F || (c > 0xA0 && c != 0xAD))
            chars += c;
    chars += U"ĀāĆćČčĐđĘęĞğİıŁłŃńŐőŒœŘřŚśŠšŢţŦŧŰűŸŹźŽžƒǅǈȘșȚțΑΒΓΔΩαβγδωЖЗИЯжзия‐–—‘’‚“”„†‡•…‰‹›€™№";
    return chars;
}

// Words as texts hold them, words that form ligatures or kern, and words
// made at random of the characters above.
std::vector<std::u32string> words()
{
    std::vector<std::u32string> list = {
        U"office", U"affirm", U"baffle", U"fi",  U"ffl",       U"fjord", U"Th",   U"fly",   U"shuffle", U"AVA",
        U"To.",    U"Wolf",   U"yesterday,", U"Tyr;", U"LT",   U"war",   U"\"Quote\"", U"(aside)", U"1/2", U"3.14",
        U"10,000", U"€",      U"naïve", U"façade", U"Ærø",     U"Œuvre", U"¿Qué?", U"«Ça»", U"§12",    U"F.",
        U"P.S.",   U"V-A",    U"r.",    U"y,",     U"'T",      U"L'",    U"--",   U"...",  U"ſt",     U"Íñigo",
        U"ÿ",      U"“Yes,”", U"Łódź",  U"Ωμέγα",  U"Жизнь",   U"T’",    U"Vä",   U"…",    U"™"};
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

TEST(FontShaperTest, WordsCalledAdditiveShapeAsTheirAdvancesAndPairsInEveryFace)
{
    const std::vector<std::u32string> corpus = words();
    int ligatureWordsSeen = 0;
    for (const char* family : kFamilies) {
        for (const Style& style : kStyles) {
            for (const int pixels : {11, 64}) {
                const QFont font = fontOf(family, style, pixels);
                const auto face = FontShaper::fileOf(font);
                ASSERT_NE(face, nullptr) << nameOf(family, style, pixels) << ": not shaped";
                FontShaper shaper(face, pixels);
                QtShaped shaped(font);
                int additive = 0;
                for (const std::u32string& word : corpus) {
                    const double difference = shaped.width(word) - shaped.added(word);
                    if (shaper.isAdditive(word)) {
                        ++additive;
                        EXPECT_EQ(difference, 0.0) << nameOf(family, style, pixels) << " \"" << utf8Of(word) << "\"";
                    } else if (difference != 0.0) {
                        ++ligatureWordsSeen;
                    }
                }
                // Most words of a text are known without asking Qt.
                EXPECT_GT(additive, static_cast<int>(corpus.size()) / 2) << nameOf(family, style, pixels);
            }
        }
    }
    // Some faces form ligatures of the words above, or kern them in context:
    // none of those was called additive.
    EXPECT_GT(ligatureWordsSeen, 0);
}

TEST(FontShaperTest, PairsShapeAsTheirTwoAdvancesAndTheKerningTheShaperTells)
{
    // The space between words among the characters: its pairs are told too.
    std::u32string all = plainCharacters();
    all.push_back(U' ');
    const std::u32string some = U"AVTWYLPFKXy.,;:'\"-rvwoeaciflj17(/)ÀÅÉÖØßæçñôü«»¿€$%&*?!ŁŒΓΔЖ’”… ";
    for (const char* family : kFamilies) {
        for (const Style& style : kStyles) {
            for (const int pixels : {16, 64}) {
                // Every pair of every character at one size; a choice at the other.
                const bool everyPair = pixels == 16 && !style.bold && !style.italic;
                const std::u32string& chars = everyPair ? all : some;
                const QFont font = fontOf(family, style, pixels);
                const auto face = FontShaper::fileOf(font);
                ASSERT_NE(face, nullptr) << nameOf(family, style, pixels);
                FontShaper shaper(face, pixels);
                QtShaped shaped(font);
                ASSERT_TRUE(shaped.keepsFractions(chars)) << nameOf(family, style, pixels);
                int unkerned = 0;
                int kerned = 0;
                for (const char32_t a : chars) {
                    for (const char32_t b : chars) {
                        const double k = shaped.kerning(a, b);
                        const int32_t told = shaper.kerning(a, b);
                        const char32_t pair[2] = {a, b};
                        if (told != FontShaper::kNotPlain) {
                            EXPECT_EQ(k, told / 64.0) << nameOf(family, style, pixels) << " \"" << utf8Of({pair, 2}) << "\"";
                        }
                        if (told == 0) {
                            ++unkerned;
                        } else if (told != FontShaper::kNotPlain) {
                            ++kerned;
                        }
                    }
                }
                EXPECT_GT(unkerned, static_cast<int>(chars.size() * chars.size()) / 2) << nameOf(family, style, pixels);
                if (std::string(family).find("Mono") == std::string::npos) {
                    EXPECT_GT(kerned, 0) << nameOf(family, style, pixels);
                }
            }
        }
    }
}

TEST(FontShaperTest, TextQtShapesAsItsOwnIsNeverCalledPlain)
{
    // Spaces, the soft hyphen, controls, combining marks, joiners, text of
    // right-to-left or other scripts, two scripts in one word, characters
    // the font lacks: Qt hides, joins, reorders or shapes them otherwise.
    const std::vector<std::u32string> others = {
        U"a b",         U"co\u00ADop", U"a\tb",   U"e\u0301t",   U"a\u200Db", U"no\u00A0break", U"\u05E9\u05DC",
        U"\u0645\u0631", U"x\u4F60",   U"a\u0416", U"\U0001F600a", U"a\uFFFCb", U"\u2028a",      U"ab\u200B"};
    for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
        const QFont font = fontOf(family, {false, false}, 16);
        FontShaper shaper(FontShaper::fileOf(font), 16);
        for (const std::u32string& text : others) {
            EXPECT_FALSE(shaper.isAdditive(text)) << family << " \"" << utf8Of(text) << "\"";
            // Every pair with one of those characters in it (the space
            // between words is shaped in pairs as any glyph is, not in words).
            const auto letter = [](char32_t c) { return (c >= U'a' && c <= U'z') || c == U' '; };
            for (size_t k = 1; k < text.size(); ++k) {
                if (!letter(text[k - 1]) || !letter(text[k])) {
                    EXPECT_FALSE(shaper.hasNoKerning(text[k - 1], text[k])) << family << " \"" << utf8Of(text) << "\"";
                }
            }
        }
        // Plain words and pairs of the same faces are answered.
        EXPECT_TRUE(shaper.isAdditive(U"word"));
        EXPECT_TRUE(shaper.hasNoKerning(U'x', U'x'));
        EXPECT_NE(shaper.kerning(U'x', U' '), FontShaper::kNotPlain) << family;
        EXPECT_NE(shaper.kerning(U' ', U'x'), FontShaper::kNotPlain) << family;
    }
    // A kerned pair is kerned; it is additive inside a word all the same.
    FontShaper sans(FontShaper::fileOf(fontOf("Liberation Sans", {false, false}, 64)), 64);
    EXPECT_FALSE(sans.hasNoKerning(U'A', U'V'));
    EXPECT_LT(sans.kerning(U'A', U'V'), 0);
    EXPECT_TRUE(sans.isAdditive(U"AVA"));
}

// A size past the largest the shaper takes (one near 2^31 pixels comes
// from a damaged file) is shaped at the largest; and the program's metrics
// measure text at such sizes with Qt alone, their exact parts Qt's widths.
TEST(FontShaperTest, SizesPastTheLargestAreBounded)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(FontShaper::kLargestPixelSize);
    font.setKerning(true);
    const auto file = FontShaper::fileOf(font);
    ASSERT_NE(file, nullptr);
    FontShaper largest(file, FontShaper::kLargestPixelSize);
    FontShaper beyond(file, std::numeric_limits<int>::max());
    ASSERT_NE(largest.kerning(U'A', U'V'), 0);
    EXPECT_EQ(beyond.kerning(U'A', U'V'), largest.kerning(U'A', U'V'));
    EXPECT_TRUE(beyond.isAdditive(U"words"));

    QtTextMetrics metrics;
    const std::u32string text = U"AVATAR To words";
    for (const double size : {double(FontShaper::kLargestPixelSize) + 1, 2147483647.0}) {
        const FontSpec spec{QStringLiteral("Liberation Sans"), size, false, false};
        TextPrefix prefix;
        metrics.measurePrefixes(spec, text, prefix);
        const QFontMetricsF qt(spec.toQFont());
        for (const auto& [first, last] : {std::pair{1, 6}, std::pair{8, 9}, std::pair{1, 15}})
            if (prefix.isExact(first, last)) {
                EXPECT_EQ(prefix.width(first, last),
                          qt.horizontalAdvance(qstringOf(std::u32string_view(text).substr(first - 1, last - first + 1))))
                    << size << " " << first << ".." << last;
            }
    }
}
