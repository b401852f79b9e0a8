// Prefix widths against shaped widths: wherever the prefix widths call a
// part of a text exact, it must be as wide as the same part shaped alone.

#include "platform/text/TextMetrics.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Face {
    const char* family;
    double size;
    bool bold;
    bool italic;
};

std::string describe(const Face& face, const std::u32string& text, int32_t first, int32_t last)
{
    return std::string(face.family) + " " + std::to_string(face.size) + (face.bold ? " bold" : "")
           + (face.italic ? " italic" : "") + " [" + std::to_string(first) + ".." + std::to_string(last) + "] of \""
           + QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString() + "\"";
}

} // namespace

TEST(TextMetricsTest, ExactPartsOfPrefixWidthsAreTheirShapedWidths)
{
    // Kerning pairs (AV, To, Wo, r. and pairs with spaces), words that form
    // ligatures in some faces (office, affirm, baffle, fi), runs of spaces,
    // punctuation and letters beyond ASCII, a word too long to be checked.
    const std::u32string longWord = U"Long " + std::u32string(300, U'w') + U" then AV To. words";
    // Scripts the faces have (Hebrew and Arabic in DejaVu) and scripts they
    // lack, shaped in another font with the spaces around them; and text of
    // two scripts in one face, which Qt shapes in parts, one per script,
    // kerning nothing across them (a space after Cyrillic kerns with no
    // Latin letter): such text is estimated only.
    const std::u32string hebrewArabic = U"שלום עולם and مرحبا بالعالم words";
    const std::u32string cyrillicLatin = U"\u0436 Vast \u0436\u0438 AVA To \u0416\u0438\u0437\u043D\u044C Yes";
    const std::vector<std::u32string> texts = {
        longWord,
        U"AVA To. Wolf yesterday, Tyr; LT war",
        U"office  affirm   baffle fi ffl",
        U"\u201CQuoted\u201D \u2014 na\u00EFve caf\u00E9, r\u00E9sum\u00E9\u2026",
        U"  leading and trailing  ",
        U"\u0166\u0125\u0115 \u0133 \u0152uvre",
        U"x",
        U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
        U"\u0416\u0438\u0437\u043D\u044C \u0441\u043B\u043E\u0432\u043E, \u0434\u0430!",
        hebrewArabic,
        U"Latin नमस्ते दुनिया and 你好 世界 more",
        cyrillicLatin,
    };
    const std::vector<Face> faces = {
        {"Liberation Sans", 12, false, false}, {"Liberation Sans", 31, true, false},
        {"Liberation Sans", 64, false, true},  {"Liberation Serif", 64, false, false},
        {"DejaVu Sans", 64, false, false},     {"DejaVu Sans", 31, false, true},
    };
    QtTextMetrics metrics;
    for (const Face& face : faces) {
        const FontSpec fontSpec{QString::fromLatin1(face.family), face.size, face.bold, face.italic};
        for (const std::u32string& text : texts) {
            TextPrefix prefix;
            metrics.measurePrefixes(fontSpec, text, prefix);
            const auto n = static_cast<int32_t>(text.size());
            ASSERT_EQ(prefix.size(), n);
            const QFontMetricsF inFace(fontSpec.toQFont());
            const bool ownFace = std::all_of(text.begin(), text.end(), [&](char32_t c) { return inFace.inFontUcs4(c); });
            // Words are checked whole up to a length (a longer one would be
            // shaped anew on every composition): from the long word on, the
            // text is estimated.
            const bool checkedWords = text != longWord;
            const bool oneScript = text != hebrewArabic && text != cyrillicLatin;
            for (int32_t first = 1; first <= n; ++first) {
                for (int32_t last = first; last <= n; ++last) {
                    const bool beforeSpace = last == n || text[static_cast<size_t>(last)] == U' ';
                    const bool afterSpace = first == 1 || text[static_cast<size_t>(first - 2)] == U' ';
                    // Cuts at spaces are exact in text the face has every
                    // character of: lines end and start there.
                    if (beforeSpace && afterSpace && ownFace && checkedWords && oneScript) {
                        EXPECT_TRUE(prefix.isExact(first, last)) << describe(face, text, first, last);
                    }
                    if (!prefix.isExact(first, last))
                        continue;
                    const std::u32string_view part =
                        std::u32string_view(text).substr(static_cast<size_t>(first - 1),
                                                         static_cast<size_t>(last - first + 1));
                    EXPECT_EQ(prefix.width(first, last), metrics.width(fontSpec, part))
                        << describe(face, text, first, last);
                }
            }
        }
    }
}

TEST(TextMetricsTest, FixedPrefixWidthsAreExactEverywhere)
{
    FixedTextMetrics metrics;
    const FontSpec fontSpec{QStringLiteral("Liberation Sans"), 13, false, false};
    const std::u32string text = U"fixed  widths";
    TextPrefix prefix;
    metrics.measurePrefixes(fontSpec, text, prefix);
    for (int32_t first = 1; first <= static_cast<int32_t>(text.size()); ++first)
        for (int32_t last = first; last <= static_cast<int32_t>(text.size()); ++last) {
            ASSERT_TRUE(prefix.isExact(first, last));
            EXPECT_EQ(prefix.width(first, last), (last - first + 1) * 6.5);
        }
    // Outside the text nothing is exact, and an empty part is 0 wide.
    EXPECT_FALSE(prefix.isExact(0, 3));
    EXPECT_FALSE(prefix.isExact(3, 14));
    EXPECT_FALSE(prefix.isExact(5, 4));
    EXPECT_EQ(prefix.width(5, 4), 0.0);
}

namespace {

const std::u32string kFaceText = U"office AVA To. Wolf yesterday, r\u00E9sum\u00E9";

FontSpec manyFacesFont(int i)
{
    static const char* const families[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans"};
    return FontSpec{QString::fromLatin1(families[i % 3]), 8.0 + i / 3, (i / 2) % 2 == 1, i % 5 == 0};
}

// Whether the face measures in 'kept' as in metrics that never measured.
bool measuresAsFresh(QtTextMetrics& kept, int i)
{
    QtTextMetrics fresh;
    TextPrefix a;
    TextPrefix b;
    const FontSpec font = manyFacesFont(i);
    kept.measurePrefixes(font, kFaceText, a);
    fresh.measurePrefixes(font, kFaceText, b);
    return a.prefix == b.prefix && a.joint == b.joint && a.exact == b.exact
           && kept.width(font, kFaceText) == fresh.width(font, kFaceText) && kept.ascent(font) == fresh.ascent(font)
           && kept.height(font) == fresh.height(font);
}

} // namespace

TEST(TextMetricsTest, HundredsOfFacesInTurnAreAllKeptAndMeasureAsAFreshMetrics)
{
    // A formatted script takes many faces in turn, hundreds in a long one:
    // each is set up and measured once and kept; kept or not, every face
    // measures as one that never measured.
    QtTextMetrics kept;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(measuresAsFresh(kept, i)) << "face " << i << " round " << round;
    EXPECT_EQ(kept.keptFaces(), 40u);
    TextPrefix scratch;
    for (int i = 40; i < 600; ++i)
        kept.measurePrefixes(manyFacesFont(i), kFaceText, scratch);
    EXPECT_EQ(kept.keptFaces(), 600u);
    for (int i = 0; i < 600; i += 37)
        EXPECT_TRUE(measuresAsFresh(kept, i)) << "face " << i << " again";
}

TEST(TextMetricsTest, PastTheirMemoryBoundTheFacesUsedLongestAgoGoAndMeasureAnew)
{
    QtTextMetrics kept(size_t(12) << 20);
    TextPrefix scratch;
    for (int i = 0; i < 600; ++i)
        kept.measurePrefixes(manyFacesFont(i), kFaceText, scratch);
    EXPECT_LT(kept.keptFaces(), 600u);
    EXPECT_GT(kept.keptFaces(), 20u);
    // The first faces were dropped and are measured anew, alike.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(measuresAsFresh(kept, i)) << "face " << i << " again";
}
