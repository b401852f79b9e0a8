// HarfBuzz's answers against Qt's shaping in fonts beyond the tests' own:
// every font file installed on the machine (words and pairs sampled from
// the characters each has), and fonts made hostile or unusual from an
// installed one. Wherever the shaper calls a word additive or a pair
// unkerned, Qt's shaping must agree, and the program's metrics must give
// Qt's width for every part of a text they call exact. These tests add
// fonts to the program's font set (Qt's application fonts), so they run in
// a program of their own.

#include "MadeFonts.h"
#include "QtShaped.h"
#include "platform/text/FontShaper.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextMetrics.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The characters words are drawn from: Latin-1, Latin Extended, Greek,
// Cyrillic and common punctuation (those a font has are used).
std::u32string characterPool()
{
    std::u32string chars;
    for (char32_t c = 0x21; c < 0x100; ++c)
        if (c < 0x7F || (c > 0xA0 && c != 0xAD))
            chars += c;
    chars += U"ĀāĆćČčĐđĘęĞğİıŁłŃńŐőŒœŘřŚśŠšŢţŦŧŰűŸŹźŽžƒǅǈȘșȚțẞỳΑΒΓΔΩάαβγδωЖЗИЯжзияё‐–—‘’‚“”„†‡•…‰‹›€™№";
    return chars;
}

const std::u32string kNamedWords[] = {U"office", U"affirm", U"fi", U"fl", U"ffi", U"Th", U"AVA", U"To.", U"Wolf",
                                      U"LT", U"yesterday,", U"\"Quote\"", U"(aside)", U"3.14", U"10,000", U"r.",
                                      U"'T", U"L'", U"...", U"Tom", U"AT", U"Vä", U"“Yes,”", U"T’", U"Wait",
                                      U"…", U"what", U"20°", U"in", U"11", U"dogs’", U"‘‘quoted’’"};

class Random {
public:
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t below(uint32_t range)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    }

private:
    uint32_t state;
};

struct Tally {
    int faces = 0;
    int words = 0;
    int additive = 0;
    int pairs = 0;
    int unkerned = 0;
    int kerned = 0;
    int notAdditive = 0;
};

// Every word and pair (pairs with the space between words among them), at
// a size, shaped once as the program shapes text (ShapedText), against Qt's
// shaping of the same face; the tally counts the words Qt shapes as their
// advances and the pairs it kerns. 'file' is the font's, where it is made
// for the test: it must shape.
void checkAnswers(const QFont& font, int pixels, const std::vector<std::u32string>& words,
                  const std::u32string& chars, Random& random, const std::string& name, Tally& tally,
                  std::shared_ptr<FontShaper::FontFile> file = nullptr)
{
    ASSERT_NE(file ? file : FontShaper::fileOf(font), nullptr) << name;
    const FontSpec spec{font.family(), double(pixels), font.bold(), font.italic()};
    QtShaped shaped(font);
    ++tally.faces;
    const auto ours = [&](std::u32string_view text) {
        return ShapedText::shape(spec, text)->width(0, static_cast<int32_t>(text.size()));
    };
    for (const std::u32string& word : words) {
        ++tally.words;
        EXPECT_EQ(ours(word), shaped.width(word)) << name << " \"" << utf8Of(word) << "\"";
        if (shaped.width(word) == shaped.added(word))
            ++tally.additive;
        else
            ++tally.notAdditive;
    }
    for (int p = 0; p < 120; ++p) {
        const auto pick = [&]() {
            return random.below(6) == 0 ? U' ' : chars[random.below(static_cast<uint32_t>(chars.size()))];
        };
        const char32_t pair[2] = {pick(), pick()};
        ++tally.pairs;
        EXPECT_EQ(ours({pair, 2}), shaped.width({pair, 2})) << name << " \"" << utf8Of({pair, 2}) << "\"";
        if (shaped.kerning(pair[0], pair[1]) == 0.0)
            ++tally.unkerned;
        else
            ++tally.kerned;
    }
}

// The program's metrics on a text: every part of it from a word's start to
// a word's end is as wide as Qt shapes it.
void checkMetrics(QtTextMetrics& metrics, const FontSpec& spec, const std::u32string& text, const std::string& name)
{
    std::vector<int32_t> starts;
    std::vector<int32_t> ends;
    for (int32_t k = 1; k <= static_cast<int32_t>(text.size()); ++k) {
        if (text[static_cast<size_t>(k - 1)] == U' ')
            continue;
        if (k == 1 || text[static_cast<size_t>(k - 2)] == U' ')
            starts.push_back(k);
        if (k == static_cast<int32_t>(text.size()) || text[static_cast<size_t>(k)] == U' ')
            ends.push_back(k);
    }
    QFontMetricsF qt(spec.toQFont());
    for (const int32_t first : starts) {
        for (const int32_t last : ends) {
            if (last < first || last - first > 40)
                continue;
            const std::u32string_view part =
                std::u32string_view(text).substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
            EXPECT_EQ(metrics.width(spec, part), qt.horizontalAdvance(qstringOf(part)))
                << name << " \"" << utf8Of(part) << "\"";
        }
    }
}

bool isType1(const QString& path)
{
    return path.endsWith(QLatin1String(".t1")) || path.endsWith(QLatin1String(".pfb"))
           || path.endsWith(QLatin1String(".pfa"));
}

// Every font file installed for the whole machine, each once.
std::vector<QString> installedFontFiles()
{
    std::set<QString> files;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QFileInfo(it.next()).canonicalFilePath();
        if (path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".otf"))
            || path.endsWith(QLatin1String(".ttc")) || isType1(path))
            files.insert(path);
    }
    return {files.begin(), files.end()};
}

// The naming table of each face of a font file: one for a plain font file,
// one per face of a collection (a .ttc file). Which face Qt takes for a
// family and style is told by its naming table, each face's own (the other
// tables of a collection's faces may be shared).
std::vector<QByteArray> namingTablesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto at = [&file](qint64 offset, qint64 size) {
        return file.seek(offset) ? file.read(size) : QByteArray();
    };
    const auto number = [](const QByteArray& bytes, qsizetype k, int size) {
        uint32_t n = 0;
        for (int i = 0; i < size && k + i < bytes.size(); ++i)
            n = n << 8 | static_cast<uint8_t>(bytes[k + i]);
        return n;
    };
    std::vector<uint32_t> faces{0};
    const QByteArray header = at(0, 12);
    if (header.startsWith("ttcf")) {
        const uint32_t count = std::min<uint32_t>(number(header, 8, 4), 256);
        const QByteArray offsets = at(12, 4 * static_cast<qint64>(count));
        faces.clear();
        for (uint32_t i = 0; i < count; ++i)
            faces.push_back(number(offsets, 4 * static_cast<qsizetype>(i), 4));
    }
    std::vector<QByteArray> tables;
    for (const uint32_t face : faces) {
        const uint32_t count = number(at(face, 12), 4, 2);
        const QByteArray records = at(face + 12, 16 * static_cast<qint64>(count));
        QByteArray naming;
        for (uint32_t r = 0; r < count; ++r) {
            const auto k = 16 * static_cast<qsizetype>(r);
            if (records.mid(k, 4) == "name")
                naming = at(number(records, k + 8, 4), number(records, k + 12, 4));
        }
        tables.push_back(naming);
    }
    return tables;
}

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    font.setKerning(true);
    return font;
}

} // namespace

TEST(FontShaperInstalledFontsTest, EveryInstalledFontShapesAsQtWhereverTheShaperAnswers)
{
    const std::vector<QString> files = installedFontFiles();
    ASSERT_FALSE(files.empty()) << "no fonts under /usr/share/fonts";
    const std::u32string pool = characterPool();
    Tally tally;
    int type1Faces = 0;
    int reached = 0;
    int latinFaces = 0;
    int collectionFaces = 0;
    int collectionReached = 0;
    // OpenType and TrueType files first, Type 1 files apart: the URW fonts
    // come as both, under the same names.
    for (const bool type1 : {false, true}) {
        QFontDatabase::removeAllApplicationFonts();
        std::vector<std::pair<QString, QStringList>> added;
        for (const QString& path : files) {
            if (isType1(path) != type1)
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (id >= 0 && !families.isEmpty())
                added.emplace_back(path, families);
        }
        QtTextMetrics metrics;
        for (const auto& [path, families] : added) {
            const std::string name = path.toStdString();
            if (type1) {
                const QRawFont raw(path, 16);
                const QFont font = sized(QFontDatabase::font(families.front(), raw.styleName(), 16), 16);
                const QRawFont taken = QRawFont::fromFont(font);
                if (!raw.isValid() || taken.familyName() != raw.familyName() || taken.styleName() != raw.styleName())
                    continue;
                ++reached;
                ++type1Faces;
                // No tables to shape with: everything is left to Qt.
                EXPECT_EQ(FontShaper::fileOf(font), nullptr) << name;
                continue;
            }
            // Every face of the file: the font of each family and style
            // the file names that Qt takes from this very face (a family
            // of several widths or optical sizes has faces the weight and
            // style alone do not reach).
            const std::vector<QByteArray> naming = namingTablesOf(path);
            collectionFaces += naming.size() > 1 ? static_cast<int>(naming.size()) : 0;
            std::vector<bool> seen(naming.size(), false);
            std::vector<QFont> fonts;
            for (const QString& family : families) {
                for (const QString& style : QFontDatabase::styles(family)) {
                    const QFont font = sized(QFontDatabase::font(family, style, 16), 16);
                    const QByteArray table = QRawFont::fromFont(font).fontTable("name");
                    for (size_t f = 0; f < naming.size(); ++f) {
                        if (!seen[f] && !table.isEmpty() && table == naming[f]) {
                            seen[f] = true;
                            fonts.push_back(font);
                        }
                    }
                }
            }
            for (size_t f = 0; f < naming.size(); ++f)
                EXPECT_TRUE(seen[f] || naming.size() == 1) << name << ": face " << f << " of " << naming.size()
                                                           << " is not reached by any family and style it names";
            collectionReached +=
                naming.size() > 1 ? static_cast<int>(std::count(seen.begin(), seen.end(), true)) : 0;
            for (const QFont& font : fonts) {
                const QRawFont raw = QRawFont::fromFont(font);
                const QString family = font.family();
                ++reached;
                std::u32string chars;
                for (const char32_t c : pool)
                    if (raw.supportsCharacter(c))
                        chars += c;
                if (chars.size() < 20)
                    continue;
                const std::string faceName = name + " (" + family.toStdString() + " " + raw.styleName().toStdString() + ")";
                Random random(static_cast<uint32_t>(qHash(path) ^ qHash(family)));
                std::vector<std::u32string> words;
                for (const std::u32string& word : kNamedWords)
                    if (std::all_of(word.begin(), word.end(), [&raw](char32_t c) { return raw.supportsCharacter(c); }))
                        words.push_back(word);
                for (int w = 0; w < 40; ++w) {
                    std::u32string word;
                    const uint32_t length = 2 + random.below(7);
                    for (uint32_t k = 0; k < length; ++k)
                        word += chars[random.below(static_cast<uint32_t>(chars.size()))];
                    words.push_back(word);
                }
                const bool latin = raw.supportsCharacter(U'a') && raw.supportsCharacter(U'z');
                latinFaces += latin ? 1 : 0;
                const auto file = FontShaper::fileOf(font);
                for (const int pixels : {11, 16, 64})
                    checkAnswers(sized(font, pixels), pixels, words, chars, random,
                                 faceName + " " + std::to_string(pixels) + "px", tally, file);
                // Through the program's metrics, for the faces they name.
                const bool bold = raw.weight() == QFont::Bold;
                const bool italic = raw.style() == QFont::StyleItalic;
                if ((raw.weight() == QFont::Normal || bold) && raw.style() != QFont::StyleOblique) {
                    std::u32string text;
                    for (const std::u32string& word : words)
                        text += (text.empty() ? U"" : U" ") + word;
                    for (const int pixels : {11, 64})
                        checkMetrics(metrics, FontSpec{family, double(pixels), bold, italic}, text,
                                     faceName + " " + std::to_string(pixels) + "px");
                }
            }
        }
    }
    QFontDatabase::removeAllApplicationFonts();
    std::printf("%d font files, %d faces reached (%d Type 1, %d with Latin letters, %d of %d in collections); "
                "%d face sizes: %d of %d words additive, %d of %d pairs unkerned, %d kerned, %d words not additive\n",
                static_cast<int>(files.size()), reached, type1Faces, latinFaces, collectionReached, collectionFaces,
                tally.faces, tally.additive,
                tally.words, tally.unkerned, tally.pairs, tally.kerned, tally.notAdditive);
    // The machine has the Liberation, DejaVu, URW and Noto fonts at least.
    EXPECT_GT(latinFaces, 40);
    EXPECT_GT(type1Faces, 0);
    // The shaper answers for most words and pairs, and not for all.
    EXPECT_GT(tally.additive, tally.words / 2);
    EXPECT_GT(tally.unkerned, tally.pairs / 2);
    EXPECT_GT(tally.kerned, 0);
    EXPECT_GT(tally.notAdditive, 0);
}

namespace {

// A made font added to the program's font set for one test.
class MadeFont {
public:
    explicit MadeFont(const QByteArray& file) : id(QFontDatabase::addApplicationFontFromData(file)) {}
    ~MadeFont() { QFontDatabase::removeApplicationFont(id); }
    MadeFont(const MadeFont&) = delete;
    MadeFont& operator=(const MadeFont&) = delete;
    QString family() const
    {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }

private:
    int id;
};

// A paragraph of the words, over and over, with words of every character
// the tests use mixed in.
std::u32string paragraphOf(const std::vector<std::u32string>& words, int count)
{
    std::u32string text;
    Random random(7);
    for (int w = 0; w < count; ++w)
        text += (text.empty() ? U"" : U" ") + words[random.below(static_cast<uint32_t>(words.size()))];
    return text;
}

// Checks, in the made font and at each size, every word and pair the shaper
// answers for and every exact part of a paragraph of the words, against Qt.
void checkMadeFont(const QString& family, const std::vector<std::u32string>& words)
{
    const std::u32string pool = characterPool();
    QtTextMetrics metrics;
    for (const int pixels : {11, 16, 64}) {
        QFont font(family);
        font.setPixelSize(pixels);
        font.setKerning(true);
        const std::string name = family.toStdString() + " " + std::to_string(pixels) + "px";
        std::u32string chars;
        const QFontMetricsF qt(font);
        for (const char32_t c : pool)
            if (qt.inFontUcs4(c))
                chars += c;
        Random random(static_cast<uint32_t>(pixels));
        std::vector<std::u32string> all = words;
        for (int w = 0; w < 200; ++w) {
            std::u32string word;
            for (uint32_t k = 0, n = 2 + random.below(6); k < n; ++k)
                word += chars[random.below(static_cast<uint32_t>(chars.size()))];
            all.push_back(word);
        }
        Tally tally;
        checkAnswers(font, pixels, all, chars, random, name, tally);
        checkMetrics(metrics, FontSpec{family, double(pixels), false, false}, paragraphOf(all, 600), name);
    }
}

} // namespace

// Text written without spaces (Han with its punctuation, kana among Han,
// Hangul words) in every installed family that has it: every part the
// metrics call exact, from any cut to any other, is as wide as Qt shapes it.
// Han in Noto Sans CJK SC, whose lookups touch no ideograph, and Korean in
// Noto Sans CJK KR are exact at every cut.
TEST(FontShaperInstalledFontsTest, TextWrittenWithoutSpacesMeasuresAsQtDoes)
{
    const std::u32string han = U"我们的是在今天提词器慢慢读稿子屏幕继续早上晚上山海故事语言说话呼吸然后观众清楚时刻发表声音文字一人中国世界";
    const std::u32string marks = U"、。「」（）！？・";
    const std::u32string kana = U"はをがにのですますゆっくりカメラプロンプターー";
    const std::u32string hangul = U"그리고 나는 우리는 사람 오늘 내일 시간 이야기 카메라 천천히 계속 숨을 아침 저녁";
    QFontDatabase::removeAllApplicationFonts();
    QStringList added;
    for (const QString& path : installedFontFiles()) {
        if (isType1(path) || !QRawFont(path, 16).supportsCharacter(U'的'))
            continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path)))
            if (!added.contains(family))
                added.push_back(family);
    }
    QtTextMetrics metrics;
    int families = 0;
    Tally tally;
    for (const QString& family : added) {
        QFont font(family);
        font.setPixelSize(16);
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid() || !raw.supportsCharacter(U'的') || raw.familyName() != family)
            continue;
        ++families;
        const auto has = [&raw](std::u32string_view text) {
            std::u32string kept;
            for (const char32_t c : text)
                if (raw.supportsCharacter(c))
                    kept += c;
            return kept;
        };
        Random random(static_cast<uint32_t>(qHash(family)));
        const auto drawn = [&random](const std::u32string& from, int count) {
            std::u32string text;
            for (int k = 0; k < count; ++k)
                text += from[random.below(static_cast<uint32_t>(from.size()))];
            return text;
        };
        const std::u32string hanMarks = has(han + marks + marks);
        const std::u32string japanese = has(han + kana + kana + marks);
        std::vector<std::u32string> texts{drawn(hanMarks, 160), drawn(japanese, 160)};
        if (raw.supportsCharacter(U'그'))
            texts.push_back(has(hangul + U" " + hangul));
        std::vector<std::u32string> words;
        for (int w = 0; w < 40; ++w)
            words.push_back(drawn(japanese, 2 + static_cast<int>(random.below(5))));
        for (const int pixels : {11, 16, 64}) {
            const FontSpec spec{family, double(pixels), false, false};
            const QFontMetricsF qt(spec.toQFont());
            if (FontShaper::fileOf(spec.toQFont()))
                checkAnswers(spec.toQFont(), pixels, words, japanese, random,
                             family.toStdString() + " " + std::to_string(pixels) + "px", tally);
            for (size_t t = 0; t < texts.size(); ++t) {
                const std::u32string& text = texts[t];
                const auto n = static_cast<int32_t>(text.size());
                for (int k = 0; k < 120; ++k) {
                    const auto first = static_cast<int32_t>(1 + random.below(static_cast<uint32_t>(n)));
                    const int32_t last = std::min(n, first + static_cast<int32_t>(random.below(48)));
                    const std::u32string_view part = std::u32string_view(text).substr(
                        static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
                    EXPECT_EQ(metrics.width(spec, part), qt.horizontalAdvance(qstringOf(part)))
                        << family.toStdString() << " " << pixels << "px \"" << utf8Of(part) << "\"";
                }
            }
        }
    }
    QFontDatabase::removeAllApplicationFonts();
    EXPECT_GT(families, 0);
}

TEST(FontShaperInstalledFontsTest, AFontWhoseSubstitutionsRepeatOffsetsMeasuresAsQtDoes)
{
    const MadeFont made(MadeFonts::repeatingSubstitutions(QStringLiteral("Velorin Repeating Substitutions")));
    ASSERT_FALSE(made.family().isEmpty());
    // Qt takes the made font with its table of 32,000 subtables (which
    // HarfBuzz, bounding what it reads of a font, may leave unused: for Qt's
    // shaping and the shaper alike).
    QFont font(made.family());
    font.setPixelSize(64);
    ASSERT_GT(QRawFont::fromFont(font).fontTable("GSUB").size(), 64000);
    checkMadeFont(made.family(), {U"fix", U"office", U"fine", U"if", U"fjord", U"affirm", U"profit", U"field",
                                  U"of", U"finish", U"sift", U"plain", U"words"});
}

TEST(FontShaperInstalledFontsTest, AFontWithOverlappingKerningClassesMeasuresAsQtDoes)
{
    const MadeFont made(MadeFonts::overlappingKerningClasses(QStringLiteral("Velorin Overlapping Classes")));
    ASSERT_FALSE(made.family().isEmpty());
    // The overlap is in force: T takes another class, and AT another
    // kerning, than in the font it was made from.
    QFont font(made.family());
    font.setPixelSize(16);
    QFont original(QStringLiteral("DejaVu Sans"));
    original.setPixelSize(16);
    QtShaped shaped(font);
    QtShaped before(original);
    ASSERT_NE(shaped.kerning(U'A', U'T'), before.kerning(U'A', U'T'));
    checkMadeFont(made.family(), {U"AT", U"ATLAS", U"LATE", U"TA", U"Tom", U"TAT", U"YAT", U"FAT", U"WAT", U"PAT",
                                  U"AVA", U"To.", U"At", U"LT"});
}

TEST(FontShaperInstalledFontsTest, AFontThatKernsInContextMeasuresAsQtDoes)
{
    const MadeFont made(MadeFonts::contextualKerning(QStringLiteral("Velorin Contextual Kerning")));
    ASSERT_FALSE(made.family().isEmpty());
    // T is kerned before "om" only: not in its pair with o alone.
    QFont font(made.family());
    font.setPixelSize(64);
    QtShaped shaped(font);
    ASSERT_EQ(shaped.kerning(U'T', U'o'), 0.0);
    ASSERT_NE(shaped.width(U"Tom"), shaped.added(U"Tom"));
    checkMadeFont(made.family(), {U"Tom", U"Tomb", U"Ton", U"To", U"ATom", U"Tomato", U"om", U"Too"});
}

namespace {

QByteArray dataFont(const char* name)
{
    QFile file(QStringLiteral(VELORIN_TEST_DATA_DIR "/fonts/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Fonts in which a space does not end every effect of kerning (a pair
// before a space and one after it do not both take effect, as they do
// alone): the program's metrics find them, and the parts of a text they
// call exact are as wide as Qt shapes them.
TEST(FontShaperInstalledFontsTest, FontsWhoseSpacesDoNotEndKerningMeasureAsQtDoes)
{
    const struct {
        const char* file;
        std::vector<std::u32string> words;
    } cases[] = {
        {"font-metrics-across-spaces-1.otf", {U"AVATAR", U"LV", U"AT", U"VA", U"LAVA", U"RAT", U"TV", U"YAW"}},
        {"font-metrics-across-spaces-2.otf", {U"AVATAR", U"LV", U"To", U"Wo", U"yes", U"Tom", U"a", U"LT"}},
    };
    for (const auto& c : cases) {
        const QByteArray data = dataFont(c.file);
        ASSERT_FALSE(data.isEmpty()) << c.file;
        const MadeFont made(data);
        ASSERT_FALSE(made.family().isEmpty()) << c.file;
        QFont font(made.family());
        font.setPixelSize(16);
        font.setKerning(true);
        QtTextMetrics metrics;
        checkMetrics(metrics, FontSpec{made.family(), 16.0, false, false}, U"AVATAR LV", c.file);
        std::vector<std::u32string> words = c.words;
        const QFontMetricsF qt(font);
        std::u32string chars;
        for (const char32_t ch : characterPool())
            if (qt.inFontUcs4(ch))
                chars += ch;
        Random random(3);
        for (int w = 0; w < 300; ++w) {
            std::u32string word;
            for (uint32_t k = 0, n = 1 + random.below(6); k < n; ++k)
                word += chars[random.below(static_cast<uint32_t>(chars.size()))];
            words.push_back(word);
        }
        for (const int pixels : {11, 16, 64})
            checkMetrics(metrics, FontSpec{made.family(), double(pixels), false, false}, paragraphOf(words, 400),
                         std::string(c.file) + " " + std::to_string(pixels) + "px");
    }
}

// Faces in which common characters (spaces, digits, punctuation) shape
// otherwise in Latin text, where Qt shapes them with the words around them,
// than alone: Purisa's ellipsis ligature is Latin's alone, and Noto Sans
// Mono CJK's ellipsis another glyph in Latin text. Purisa's degree sign is
// a mark with an advance, which shaping takes away. Every part the metrics
// call exact is as wide as Qt shapes it; the rest are left to Qt. Liberation
// kerns "11" and "’ " by its positioning in Latin text and by its old
// kerning table alone, which shares the kerning between the two glyphs:
// where Qt rounds each advance, the two come out otherwise.
TEST(FontShaperInstalledFontsTest, CommonCharactersAndMarksWithAdvancesMeasureAsQtShapesThem)
{
    const struct {
        const char* file;
        const char* family;
    } faces[] = {
        {"/usr/share/fonts/truetype/tlwg/Purisa.ttf", "Purisa"},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans Mono CJK JP"},
        {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "Liberation Serif"},
    };
    const std::u32string texts[] = {U"L' ... Tom", U"Wait ... what", U"and 20° in the shade", U"Wait … what … now",
                                    U"go ... go ... go ...", U"at 11 o’clock, the dogs’ bowl"};
    for (const auto& face : faces) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(face.file));
        ASSERT_GE(id, 0) << face.file << " is not installed (./test installs fonts-thai-tlwg and fonts-noto-cjk)";
        const QString family = QString::fromLatin1(face.family);
        QtTextMetrics metrics;
        for (const int pixels : {16, 64}) {
            const FontSpec spec{family, double(pixels), false, false};
            const std::string name = std::string(face.family) + " " + std::to_string(pixels) + "px";
            for (const std::u32string& text : texts)
                checkMetrics(metrics, spec, text, name);
        }
        QFontDatabase::removeApplicationFont(id);
    }
}
