// Qt's metrics: every part of a text between spaces measures as Qt shapes
// it, and faces kept measure as a fresh metrics' do.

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

TEST(TextMetricsTest, PartsBetweenSpacesMeasureAsQtShapesThem)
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
        const QFontMetricsF qt(fontSpec.toQFont());
        for (const std::u32string& text : texts) {
            const auto n = static_cast<int32_t>(text.size());
            // Lines end and start at spaces: every part between them.
            for (int32_t first = 1; first <= n; ++first) {
                if (first > 1 && text[static_cast<size_t>(first - 2)] != U' ')
                    continue;
                for (int32_t last = first; last <= n; ++last) {
                    if (last < n && text[static_cast<size_t>(last)] != U' ')
                        continue;
                    const std::u32string_view part =
                        std::u32string_view(text).substr(static_cast<size_t>(first - 1),
                                                         static_cast<size_t>(last - first + 1));
                    EXPECT_EQ(metrics.width(fontSpec, part),
                              qt.horizontalAdvance(QString::fromUcs4(part.data(), static_cast<qsizetype>(part.size()))))
                        << describe(face, text, first, last);
                }
            }
        }
    }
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
    const FontSpec font = manyFacesFont(i);
    return kept.width(font, kFaceText) == fresh.width(font, kFaceText) && kept.ascent(font) == fresh.ascent(font)
           && kept.height(font) == fresh.height(font);
}

} // namespace

TEST(TextMetricsTest, HundredsOfFacesInTurnAreAllKeptAndMeasureAsAFreshMetrics)
{
    // A formatted script takes many faces in turn, hundreds in a long one:
    // each is set up once and kept; kept or not, every face measures as one
    // that never measured.
    QtTextMetrics kept;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(measuresAsFresh(kept, i)) << "face " << i << " round " << round;
    EXPECT_EQ(kept.keptFaces(), 40u);
    for (int i = 40; i < 600; ++i)
        kept.height(manyFacesFont(i));
    EXPECT_EQ(kept.keptFaces(), 600u);
    for (int i = 0; i < 600; i += 37)
        EXPECT_TRUE(measuresAsFresh(kept, i)) << "face " << i << " again";
}

// A size near 2^31 pixels comes from a damaged file: text at such sizes
// measures as Qt shapes it, and nothing fails.
TEST(TextMetricsTest, SizesPastAnySurfaceMeasureAsQtShapesThem)
{
    QtTextMetrics metrics;
    const std::u32string text = U"AVATAR To words";
    for (const double size : {16385.0, 2147483647.0}) {
        const FontSpec font{QStringLiteral("Liberation Sans"), size, false, false};
        const QFontMetricsF qt(font.toQFont());
        for (const auto& [first, last] : {std::pair{1, 6}, std::pair{8, 9}, std::pair{1, 15}}) {
            const std::u32string_view part = std::u32string_view(text).substr(first - 1, last - first + 1);
            EXPECT_EQ(metrics.width(font, part),
                      qt.horizontalAdvance(QString::fromUcs4(part.data(), static_cast<qsizetype>(part.size()))))
                << size << " " << first << ".." << last;
        }
    }
}
