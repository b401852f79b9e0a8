// A text shaped once against Qt in every face of every font file installed
// on the machine: each face the program's fonts can name (a family with or
// without bold and italic, bold and italic made up by Qt where the family
// has none) shapes, at a few sizes, a sample of real words of every script
// it covers (the bench texts), Latin words that kern and join, digits and
// punctuation, and words of several scripts side by side (with one the face
// lacks, drawn from a fallback face). Every word, parts of it cut between
// clusters and runs of words are as wide as Qt measures the same
// characters; a cut between clusters is never inside one of Qt's; and a few
// words a face, and a line of each script's words shaped as a paragraph,
// are drawn from the kept glyphs as Qt draws them. The same
// in fonts made hostile from an installed one. These tests add fonts to the
// program's font set (Qt's application fonts), so they run in a program of
// their own.

#include "MadeFonts.h"
#include "QtShaped.h"
#include "bench/ScriptTexts.h"
#include "platform/text/BidiOrder.h"
#include "platform/text/ShapedText.h"
#include "platform/text/TextScripts.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace installed_shaping {

constexpr int kSizes[] = {8, 12, 17, 28, 64};
// The size cut places are checked at, and the sizes words are drawn at.
constexpr int kCutSize = 17;
constexpr int kDrawnSizes[] = {12, 28};
// The characters of a line drawn whole, about.
constexpr size_t kLineLength = 60;
// The one size bold and italic made up by Qt are checked at, and one in how
// many of them is checked.
constexpr int kMadeUpSize = 28;
constexpr size_t kMadeUpShare = 3;
// Words sampled of each script a face covers.
constexpr int kWordsPerScript = 5;
// Font files added to the program's font set at once.
constexpr size_t kFilesAtOnce = 120;
// Failures of each kind printed whole; the rest are counted.
constexpr int kFailuresShown = 12;

// Latin words that ligate, kern, quote and count.
const std::u32string kLatinWords[] = {
    U"office", U"affirm", U"fi", U"fl", U"ffi", U"Th", U"AVA", U"To.", U"Wolf", U"LT", U"yesterday,", U"\"Quote\"",
    U"(aside)", U"3.14", U"10,000", U"r.", U"'T", U"L'", U"...", U"Tom", U"AT", U"Vä", U"“Yes,”", U"T’", U"Wait",
    U"…", U"what", U"20°", U"in", U"11", U"dogs’", U"‘‘quoted’’", U"1,299.99", U"#42", U"50%", U"e-mail"};

class Random {
public:
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t below(size_t range)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % static_cast<uint32_t>(range);
    }

private:
    uint32_t state;
};

std::u32string u32Of(const std::string& utf8)
{
    const QList<uint> ucs4 = QString::fromStdString(utf8).toUcs4();
    return {ucs4.begin(), ucs4.end()};
}

// The words of one script's bench text: its words between spaces, or, for
// a script written without spaces, pieces of two to five characters the
// user sees as one each.
struct ScriptWords {
    std::string name;
    char32_t letter;
    std::vector<std::u32string> words;
};

const std::vector<ScriptWords>& scriptWords()
{
    static const std::vector<ScriptWords> all = [] {
        std::vector<ScriptWords> scripts;
        for (const ScriptText& script : scriptTexts()) {
            ScriptWords s{script.name, u32Of(script.letter).front(), {}};
            std::set<std::u32string> seen;
            for (const std::string& paragraph : scriptTextParagraphs(script)) {
                const std::u32string text = u32Of(paragraph);
                std::vector<std::u32string> pieces;
                if (script.withoutSpaces) {
                    const QString q = qstringOf(text);
                    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, q);
                    std::vector<qsizetype> bounds{0};
                    while (finder.toNextBoundary() >= 0)
                        bounds.push_back(finder.position());
                    for (size_t b = 0; b + 1 < bounds.size();) {
                        const size_t e = std::min(bounds.size() - 1, b + 2 + pieces.size() % 4);
                        pieces.push_back(u32Of(q.mid(bounds[b], bounds[e] - bounds[b]).toStdString()));
                        b = e;
                    }
                } else {
                    for (const std::string& word : piecesBetween(paragraph, ' '))
                        pieces.push_back(u32Of(word));
                }
                for (std::u32string& piece : pieces)
                    if (seen.insert(piece).second)
                        s.words.push_back(std::move(piece));
            }
            scripts.push_back(std::move(s));
        }
        return scripts;
    }();
    return all;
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

// Font files in batches that are added to the program's font set one at a
// time: Qt asks fontconfig for every font at each face and size it sets up,
// over all the fonts added, so a few thousand at once would take minutes.
// The files of one family (by its name in the first face) stay together;
// Type 1 files stay apart from the others (the URW fonts come as both,
// under the same names).
std::vector<std::vector<QString>> fontBatches(const std::vector<QString>& files)
{
    std::map<std::pair<bool, QString>, std::vector<QString>> byFamily;
    for (const QString& path : files)
        byFamily[{isType1(path), QRawFont(path, kCutSize).familyName()}].push_back(path);
    std::vector<std::vector<QString>> batches;
    bool typeOne = false;
    for (const auto& [key, paths] : byFamily) {
        if (batches.empty() || key.first != typeOne || batches.back().size() + paths.size() > kFilesAtOnce)
            batches.emplace_back();
        typeOne = key.first;
        batches.back().insert(batches.back().end(), paths.begin(), paths.end());
    }
    return batches;
}

// The naming table of each face of a font file: one for a plain font file,
// one per face of a collection (a .ttc file). Which face Qt takes for a
// family and style is told by its naming table, each face's own (the other
// tables of a collection's faces may be shared). Empty for a Type 1 file.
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

// A face as the program names it, and what it was found to be.
struct NamedFace {
    FontSpec asked;
    std::string name;
    // Bold or italic made up by Qt from a face without.
    bool madeUp = false;
    QRawFont raw;
};

// Failures of each kind, the first few of each printed whole.
class Failures {
public:
    template <class Describe> void add(const char* kind, Describe describe)
    {
        if (++counts[kind] <= kFailuresShown)
            ADD_FAILURE() << kind << ": " << describe();
    }
    int total() const
    {
        int n = 0;
        for (const auto& [kind, count] : counts)
            n += count;
        return n;
    }
    std::string summary() const
    {
        std::string text;
        for (const auto& [kind, count] : counts) {
            text += ' ';
            text += std::to_string(count);
            text += ' ';
            text += kind;
            text += ';';
        }
        return text;
    }

private:
    std::map<std::string, int> counts;
};

struct Tally {
    int faces = 0;
    int synthetic = 0;
    int madeUp = 0;
    int texts = 0;
    int parts = 0;
    int cuts = 0;
    int drawn = 0;
    int lines = 0;
    // Parts Qt lays out otherwise alone than in the text (other levels or
    // scripts), whose width alone says nothing of their width inside.
    int notComparable = 0;
    std::map<std::string, int> scriptFaces;
};

// Qt's answers for a font as it gives them from the start. Qt's engine
// renders a glyph at a quarter-pixel offset by setting that offset on the
// FreeType face it shares among all sizes of a file, and leaves it there;
// the outline points it reads for anchors (marks placed at a point of a
// glyph's outline, as Noto Nastaliq Urdu places them) then move by that
// offset, so that Qt places marks a quarter, half or three quarters of a
// pixel otherwise after drawing than before. A glyph rendered turned by an
// angle not rendered at lately (Qt keeps the glyphs of the last few turns)
// leaves the face turned, which Qt's next use of the face unturned sets
// back, offset and all.
void qtFaceAtRest(const QFont& font)
{
    static int turns = 0;
    QTransform turned;
    turned.rotate(1e-3 * (1 + turns++ % 1000));
    QRawFont::fromFont(font).alphaMapForGlyph(0, QRawFont::PixelAntialiasing, turned);
}

// Qt's own answers for one text in one font: the width of any part of it
// shaped alone, and the glyph clusters of the whole laid out as one line.
class QtText {
public:
    QtText(const QFont& font, const std::u32string& text) : font(font), metrics(font), q(qstringOf(text))
    {
        qtFaceAtRest(font);
        for (size_t k = 0, u = 0; k <= text.size(); ++k) {
            at.push_back(static_cast<int>(u));
            u += k < text.size() && text[k] > 0xFFFF ? 2 : 1;
        }
        layout.setText(q);
        layout.setFont(font);
    }
    // The width of characters [first, end) within the text, as Qt lays
    // the whole text out as one line: of the whole, Qt's measure of it; of
    // a left-to-right part (the characters beside it too), the distance
    // between its cursor places (Qt sums the advances of the paragraph's
    // shaping, never shaping a line's part again). Not a number for other
    // parts: where both cuts are safe to break, their width alone is Qt's
    // measure of those characters alone.
    double width(int32_t first, int32_t end, std::span<const uint8_t> levels)
    {
        const auto n = static_cast<int32_t>(at.size()) - 1;
        if (first == 0 && end == n)
            return metrics.horizontalAdvance(q);
        const auto from = static_cast<size_t>(std::max(0, first - 1));
        const auto to = static_cast<size_t>(std::min(n, end + 1));
        if (!std::all_of(levels.begin() + from, levels.begin() + to, [](uint8_t l) { return l == 0; }))
            return std::nan("");
        if (!laidOut) {
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            laidOut = true;
        }
        const QTextLine line = layout.lineAt(0);
        return std::abs(line.cursorToX(at[static_cast<size_t>(end)]) - line.cursorToX(at[static_cast<size_t>(first)]));
    }
    // The width of characters [first, end) as a text of their own.
    double widthAlone(int32_t first, int32_t end) const { return metrics.horizontalAdvance(part(first, end)); }
    QString part(int32_t first, int32_t end) const
    {
        return q.mid(at[static_cast<size_t>(first)], at[static_cast<size_t>(end)] - at[static_cast<size_t>(first)]);
    }
    // What cut k lies inside, if anything: a character the user sees as one
    // (Qt's grapheme clusters, its caret places) or one of the clusters Qt
    // shapes the whole text into (Qt gives the glyphs of the character
    // before it and of the one after it as one). Null for neither.
    const char* clusterAround(int32_t k)
    {
        if (!laidOut) {
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            laidOut = true;
        }
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, q);
        finder.setPosition(at[static_cast<size_t>(k)]);
        if (!finder.isAtBoundary())
            return "inside a character Qt keeps whole";
        // Characters share a cluster where Qt gives their glyphs for each
        // of them alone and once for both together: the glyphs of the two
        // together are fewer than those of each alone summed. (Not where
        // equal glyphs stand at one place: characters no face has are each
        // a glyph of their own, the primary face's empty glyph without
        // advance, all at the same place.)
        const auto glyphsOf = [this](int32_t first, int32_t end) {
            qsizetype glyphs = 0;
            const int from = at[static_cast<size_t>(first)];
            for (const QGlyphRun& run : layout.glyphRuns(from, at[static_cast<size_t>(end)] - from))
                glyphs += run.glyphIndexes().size();
            return glyphs;
        };
        const bool shared = glyphsOf(k - 1, k + 1) < glyphsOf(k - 1, k) + glyphsOf(k, k + 1);
        return shared ? "inside one of Qt's glyph clusters" : nullptr;
    }

private:
    QFont font;
    QFontMetricsF metrics;
    QString q;
    std::vector<int> at;
    QTextLayout layout;
    bool laidOut = false;
};

std::string widthsOf(double shaped, double qt)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.6f (%+d/64) against Qt's %.6f", shaped,
                  static_cast<int>(std::lround((shaped - qt) * 64)), qt);
    return text;
}

// The words of a text and where each starts and ends.
struct Words {
    std::u32string text;
    std::vector<std::pair<int32_t, int32_t>> spans;
    // Whether runs of words may be measured whole: all of one script (and
    // direction), so that the run alone lays out as it does in the text.
    bool oneScript = true;
};

Words wordsOf(const std::vector<std::u32string>& words, bool oneScript)
{
    Words w;
    w.oneScript = oneScript;
    for (const std::u32string& word : words) {
        if (!w.text.empty())
            w.text += U' ';
        const auto start = static_cast<int32_t>(w.text.size());
        w.text += word;
        w.spans.emplace_back(start, static_cast<int32_t>(w.text.size()));
    }
    return w;
}

// The script of each character, as the runs give them.
std::vector<int32_t> scriptOfEach(const std::vector<TextScripts::Run>& runs, size_t n)
{
    std::vector<int32_t> scripts(n, 0);
    for (const TextScripts::Run& run : runs)
        for (int32_t k = run.start; k < run.start + run.length && static_cast<size_t>(k) < n; ++k)
            scripts[static_cast<size_t>(k)] = run.script;
    return scripts;
}

// Whether characters [first, end) of the text, laid out alone as Qt
// measures a text of its own (its direction that of its first strong
// character), get the embedding levels and scripts they have inside it.
bool laidOutAloneAsInside(std::u32string_view text, int32_t first, int32_t end, std::span<const uint8_t> levels,
                          std::span<const int32_t> scripts)
{
    const std::u32string_view part = text.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
    const std::vector<uint8_t> alone = BidiOrder::paragraphLevels(part, BidiOrder::firstStrong(part) < 0);
    const std::vector<int32_t> aloneScripts = scriptOfEach(TextScripts::runs(part), part.size());
    return std::equal(alone.begin(), alone.end(), levels.begin() + first)
           && std::equal(aloneScripts.begin(), aloneScripts.end(), scripts.begin() + first);
}

// One text in one face at one size, shaped once: every word, each word cut
// at one place between clusters, runs of words and the whole are as wide as
// Qt measures those characters; at kCutSize every place the text calls a
// cut between clusters lies between Qt's.
void checkText(const NamedFace& face, const Words& words, Random& random, Failures& failures, Tally& tally)
{
    const std::u32string& text = words.text;
    const std::vector<uint8_t> levels = BidiOrder::paragraphLevels(text, BidiOrder::firstStrong(text) < 0);
    ShapedText::Context context;
    context.levels = levels;
    context.baseLevel = BidiOrder::firstStrong(text) < 0 ? 1 : 0;
    const auto shaped = ShapedText::shape(face.asked, text, context);
    QtText qt(face.asked.toQFont(), text);
    const std::vector<int32_t> scripts = scriptOfEach(TextScripts::runs(text), text.size());
    ++tally.texts;
    const auto where = [&face, &qt](int32_t first, int32_t end) {
        return face.name + " " + std::to_string(static_cast<int>(face.asked.size)) + "px \""
               + qt.part(first, end).toStdString() + "\" [" + std::to_string(first) + ", " + std::to_string(end)
               + ")";
    };
    const auto check = [&](int32_t first, int32_t end) {
        ++tally.parts;
        const double a = shaped->width(first, end);
        double b = qt.width(first, end, levels);
        if (std::isnan(b)) {
            if (!shaped->isSafeToBreak(first) || !shaped->isSafeToBreak(end)) {
                --tally.parts;
                return;
            }
            if (!laidOutAloneAsInside(text, first, end, levels, scripts)) {
                --tally.parts;
                ++tally.notComparable;
                return;
            }
            b = qt.widthAlone(first, end);
        }
        if (!(std::abs(a - b) < 0.5 / 64))
            failures.add(words.oneScript ? "widths" : "widths among scripts",
                         [&] { return where(first, end) + ": width " + widthsOf(a, b); });
    };
    // A word as a text of its own, as Qt measures it alone.
    const auto checkAlone = [&](int32_t first, int32_t end) {
        ++tally.parts;
        const auto word = ShapedText::shape(face.asked, std::u32string_view(text).substr(
                                                           static_cast<size_t>(first), static_cast<size_t>(end - first)));
        const double a = word->width(0, word->size());
        const double b = qt.widthAlone(first, end);
        if (std::abs(a - b) >= 0.5 / 64)
            failures.add(words.oneScript ? "widths alone" : "widths alone among scripts",
                         [&] { return where(first, end) + ": width " + widthsOf(a, b); });
    };
    const auto n = static_cast<int32_t>(text.size());
    check(0, n);
    for (size_t w = 0; w < words.spans.size(); ++w) {
        const auto [start, end] = words.spans[w];
        check(start, end);
        checkAlone(start, end);
        std::vector<int32_t> inside;
        for (int32_t k = start + 1; k < end; ++k)
            if (shaped->isClusterBoundary(k))
                inside.push_back(k);
        if (!inside.empty()) {
            const int32_t cut = inside[random.below(inside.size())];
            check(start, cut);
            check(cut, end);
        }
        if (words.oneScript && w + 2 < words.spans.size() && random.below(3) == 0)
            check(start, words.spans[w + 1 + random.below(2)].second);
    }
    if (static_cast<int>(face.asked.size) != kCutSize)
        return;
    for (int32_t k = 1; k < n; ++k) {
        if (!shaped->isClusterBoundary(k))
            continue;
        ++tally.cuts;
        if (const char* inside = qt.clusterAround(k))
            failures.add(words.oneScript ? "cuts inside a cluster" : "cuts inside a cluster among scripts", [&] {
                return where(std::max(0, k - 3), std::min(n, k + 3)) + ": a cut at " + std::to_string(k) + " "
                       + inside;
            });
    }
}

// A word drawn from its kept glyphs, and as Qt draws it, in black on white.
QImage drawnKept(const ShapedText& shaped, QSize size, QPointF origin)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    std::vector<ShapedText::GlyphPart> parts;
    shaped.glyphsOf(0, shaped.size(), parts);
    for (const ShapedText::GlyphPart& part : parts) {
        QGlyphRun run;
        run.setRawFont(part.font);
        run.setGlyphIndexes(QList<quint32>(part.glyphs.begin(), part.glyphs.end()));
        QList<QPointF> positions;
        for (const QPointF& p : part.positions)
            positions.push_back(p + origin);
        run.setPositions(positions);
        run.setRightToLeft(part.rightToLeft);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    return image;
}

QImage drawnByQt(const QFont& font, const QString& word, QSize size, QPointF origin)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(font);
    qtFaceAtRest(font);
    painter.drawText(origin, word);
    return image;
}

void checkDrawn(const NamedFace& face, const std::u32string& word, bool oneScript, Failures& failures, Tally& tally)
{
    const auto shaped = ShapedText::shape(face.asked, word);
    const QFont font = face.asked.toQFont();
    const QFontMetricsF metrics(font);
    const QString q = qstringOf(word);
    const QPointF origin(std::ceil(face.asked.size), std::ceil(metrics.ascent()) + 2);
    const QSize size(static_cast<int>(std::ceil(metrics.horizontalAdvance(q) + 3 * face.asked.size)),
                     static_cast<int>(std::ceil(metrics.height())) + 6);
    ++tally.drawn;
    const QImage kept = drawnKept(*shaped, size, origin);
    if (kept != drawnByQt(font, q, size, origin))
        failures.add(oneScript ? "words drawn otherwise" : "words drawn otherwise among scripts", [&] {
            return face.name + " " + std::to_string(static_cast<int>(face.asked.size)) + "px \"" + q.toStdString()
                   + "\": its kept glyphs are not drawn as Qt draws the word";
        });
}

// A line of words (the first few of a text) shaped as a paragraph of its
// own, drawn from the paragraph's glyphs, and as Qt lays out and draws the
// same line: the two images are the same.
bool lineDrawnAsQt(const FontSpec& font, const std::u32string& line)
{
    const bool rightToLeft = BidiOrder::firstStrong(line) < 0;
    const std::vector<uint8_t> levels = BidiOrder::paragraphLevels(line, rightToLeft);
    ShapedText::Context context;
    context.levels = levels;
    context.baseLevel = rightToLeft ? 1 : 0;
    const auto shaped = ShapedText::shape(font, line, context);
    const QFont qfont = font.toQFont();
    const QFontMetricsF metrics(qfont);
    QTextLayout layout(qstringOf(line), qfont);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    qtFaceAtRest(qfont);
    layout.beginLayout();
    QTextLine qtLine = layout.createLine();
    layout.endLayout();
    const QPointF origin(std::ceil(font.size), std::ceil(metrics.ascent()) + 2);
    const QSize size(static_cast<int>(std::ceil(qtLine.naturalTextWidth() + 3 * font.size)),
                     static_cast<int>(std::ceil(metrics.height())) + 6);
    QImage theirs(size, QImage::Format_RGB32);
    theirs.fill(Qt::white);
    {
        QPainter painter(&theirs);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(origin.x(), origin.y() - qtLine.ascent()));
    }
    return drawnKept(*shaped, size, origin) == theirs;
}

// The words of a text from the first on, as many as make a line of about
// 'most' characters.
std::u32string lineOf(const Words& words, size_t most)
{
    size_t end = words.spans.size();
    for (size_t w = 0; w < words.spans.size(); ++w)
        if (static_cast<size_t>(words.spans[w].second) > most) {
            end = std::max<size_t>(w, 1);
            break;
        }
    return words.text.substr(0, static_cast<size_t>(words.spans[end - 1].second));
}

// The texts a face is checked with: words of each script it covers (all
// of whose characters it has), Latin words, and the first words of those
// side by side with a word of a script the face lacks.
std::vector<Words> textsFor(const QRawFont& raw, Random& random, Tally& tally)
{
    const auto covers = [&raw](const std::u32string& word) {
        return std::all_of(word.begin(), word.end(),
                           [&raw](char32_t c) { return c == U' ' || raw.supportsCharacter(c); });
    };
    std::vector<Words> texts;
    std::vector<std::u32string> mixed;
    std::vector<std::u32string> latin;
    for (const std::u32string& word : kLatinWords)
        if (covers(word))
            latin.push_back(word);
    if (!latin.empty()) {
        texts.push_back(wordsOf(latin, true));
        mixed.push_back(latin[random.below(latin.size())]);
    }
    const ScriptWords* lacked = nullptr;
    for (const ScriptWords& script : scriptWords()) {
        if (!raw.supportsCharacter(script.letter)) {
            if (!lacked || random.below(4) == 0)
                lacked = &script;
            continue;
        }
        std::vector<std::u32string> words;
        for (int tries = 0; tries < 20 * kWordsPerScript && words.size() < size_t(kWordsPerScript); ++tries) {
            const std::u32string& word = script.words[random.below(script.words.size())];
            if (covers(word))
                words.push_back(word);
        }
        if (words.empty())
            continue;
        ++tally.scriptFaces[script.name];
        mixed.push_back(words.front());
        texts.push_back(wordsOf(words, true));
    }
    if (lacked)
        mixed.push_back(lacked->words[random.below(lacked->words.size())]);
    if (mixed.size() > 1)
        texts.push_back(wordsOf(mixed, false));
    return texts;
}

// The face Qt takes for a font: its naming table and style (a variable
// font's named instances share one naming table).
struct Reached {
    QRawFont raw;
    QByteArray table;
    QString style;

    static Reached of(const FontSpec& asked)
    {
        Reached r{QRawFont::fromFont(asked.toQFont()), {}, {}};
        r.table = r.raw.fontTable("name");
        r.style = r.raw.styleName();
        return r;
    }
    bool isSame(const Reached& other) const { return table == other.table && style == other.style; }
};

} // namespace installed_shaping

TEST(ShapedTextInstalledFontsTest, EveryInstalledFaceShapesAsQtDoes)
{
    using namespace installed_shaping;
    QElapsedTimer timer;
    timer.start();
    const std::vector<QString> files = installedFontFiles();
    ASSERT_FALSE(files.empty()) << "no fonts under /usr/share/fonts";
    ASSERT_EQ(scriptWords().size(), scriptTexts().size());
    Failures failures;
    Tally tally;
    int faces = 0;
    int type1 = 0;
    std::vector<std::string> unnamed;
    // OpenType and TrueType files first, Type 1 files apart: the URW fonts
    // come as both, under the same names.
    // What the program can name: every family with and without bold and
    // italic. Each face it reaches is checked once (under the first name),
    // bold and italic that Qt makes up once for each face.
    std::set<std::tuple<QByteArray, QString, bool, bool>> checked;
    for (const std::vector<QString>& batch : fontBatches(files)) {
        const bool typeOne = isType1(batch.front());
        QFontDatabase::removeAllApplicationFonts();
        std::vector<std::pair<QString, QStringList>> added;
        for (const QString& path : batch) {
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            EXPECT_FALSE(id < 0 || families.isEmpty()) << path.toStdString() << " is not taken by Qt";
            if (id >= 0 && !families.isEmpty())
                added.emplace_back(path, families);
        }
        // What each family with and without bold and italic reaches, asked
        // once (a family may be named by many files).
        std::map<QString, std::array<Reached, 4>> reached;
        const auto reach = [&reached](const QString& family) -> const std::array<Reached, 4>& {
            const auto [at, fresh] = reached.try_emplace(family);
            for (size_t k = 0; fresh && k < at->second.size(); ++k)
                at->second[k] = Reached::of(FontSpec{family, double(kCutSize), (k & 2) != 0, (k & 1) != 0});
            return at->second;
        };
        for (const auto& [path, families] : added) {
            // Every face of the file is reached by a name the file gives.
            const std::vector<QByteArray> naming =
                typeOne ? std::vector<QByteArray>{QByteArray()} : namingTablesOf(path);
            std::vector<bool> seen(naming.size(), false);
            std::vector<NamedFace> named;
            for (const QString& family : families) {
                const std::array<Reached, 4>& got = reach(family);
                for (size_t k = 0; k < got.size(); ++k) {
                    const bool bold = (k & 2) != 0;
                    const bool italic = (k & 1) != 0;
                    const Reached& face = got[k];
                    const bool ownFace = typeOne ? face.raw.familyName() == family
                                                 : std::find(naming.begin(), naming.end(), face.table) != naming.end();
                    if (!ownFace || !face.raw.isValid())
                        continue;
                    for (size_t f = 0; f < naming.size(); ++f)
                        seen[f] = seen[f] || naming[f] == face.table;
                    // Bold or italic that Qt makes up: the same face as without.
                    const bool madeBold = bold && face.isSame(got[k & 1]);
                    const bool madeItalic = italic && face.isSame(got[k & 2]);
                    if (!checked.emplace(face.table, face.style + face.raw.familyName(), madeBold, madeItalic).second)
                        continue;
                    // A Type 1 face is told by its names alone, not its file.
                    std::string name = (typeOne ? std::string("Type 1") : QFileInfo(path).fileName().toStdString())
                                       + " (" + family.toStdString() + (bold ? " bold" : "")
                                       + (italic ? " italic" : "") + ": " + face.style.toStdString()
                                       + (madeBold || madeItalic ? ", made up by Qt" : "") + ")";
                    // Of the bold and italic made up, a share is checked.
                    tally.madeUp += madeBold || madeItalic ? 1 : 0;
                    if ((madeBold || madeItalic) && qHash(QString::fromStdString(name)) % kMadeUpShare != 0)
                        continue;
                    tally.synthetic += madeBold || madeItalic ? 1 : 0;
                    named.push_back({FontSpec{family, double(kCutSize), bold, italic}, std::move(name),
                                     madeBold || madeItalic, face.raw});
                }
            }
            // A face no family with or without bold and italic reaches (a
            // weight between, an oblique beside an italic) is one the
            // program cannot name; Qt still lists it under a style.
            for (size_t f = 0; f < naming.size(); ++f) {
                if (seen[f])
                    continue;
                bool styled = false;
                for (const QString& family : families)
                    for (const QString& style : QFontDatabase::styles(family))
                        styled = styled
                                 || QRawFont::fromFont(QFontDatabase::font(family, style, kCutSize)).fontTable("name")
                                        == naming[f];
                EXPECT_TRUE(styled) << path.toStdString() << ": face " << f << " of " << naming.size()
                                    << " is not reached by any family and style it names";
                unnamed.push_back(QFileInfo(path).fileName().toStdString());
                if (naming.size() > 1)
                    unnamed.back().append(std::to_string(f).insert(0, 1, '#'));
            }
            faces += static_cast<int>(naming.size());
            for (const NamedFace& face : named) {
                ++tally.faces;
                type1 += typeOne ? 1 : 0;
                Random random(static_cast<uint32_t>(qHash(QString::fromStdString(face.name))));
                const std::vector<Words> texts = textsFor(face.raw, random, tally);
                // Faces of their own at every size, bold and italic made up
                // by Qt at one; the words of several scripts (drawn from a
                // fallback face too, whose search is slow) at one.
                for (const int pixels : kSizes) {
                    if (face.madeUp && pixels != kMadeUpSize)
                        continue;
                    NamedFace sized = face;
                    sized.asked.size = pixels;
                    for (const Words& words : texts)
                        if (words.oneScript || pixels == kCutSize)
                            checkText(sized, words, random, failures, tally);
                }
                // A few words drawn: one of each of the first texts.
                for (const int pixels : kDrawnSizes) {
                    if (face.madeUp && pixels != kMadeUpSize)
                        continue;
                    NamedFace sized = face;
                    sized.asked.size = pixels;
                    for (size_t t = 0; t < texts.size() && t < 3; ++t) {
                        const auto [start, end] = texts[t].spans[random.below(texts[t].spans.size())];
                        checkDrawn(sized,
                                   texts[t].text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)),
                                   texts[t].oneScript, failures, tally);
                        // And a line of the text's words, as a paragraph.
                        if (!texts[t].oneScript)
                            continue;
                        const std::u32string line = lineOf(texts[t], kLineLength);
                        ++tally.lines;
                        if (!lineDrawnAsQt(sized.asked, line))
                            failures.add("lines drawn otherwise", [&] {
                                return sized.name + " " + std::to_string(pixels) + "px \"" + utf8Of(line)
                                       + "\": the paragraph's glyphs are not drawn as Qt draws the line";
                            });
                    }
                }
            }
        }
    }
    QFontDatabase::removeAllApplicationFonts();
    std::string scripts;
    for (const auto& [script, count] : tally.scriptFaces)
        scripts += " " + script + " " + std::to_string(count);
    std::string others;
    for (const std::string& file : unnamed)
        others += " " + file;
    std::printf("%d font files, %d faces, %d named by no family with or without bold and italic:%s; %d faces "
                "checked (%d Type 1, %d of %d with bold or italic made up by Qt) at %d sizes: %d texts, %d parts "
                "measured (%d more not comparable: laid out otherwise alone), %d cuts, %d words and %d lines drawn; faces of each script:%s; %.1f s\n",
                static_cast<int>(files.size()), faces, static_cast<int>(unnamed.size()), others.c_str(), tally.faces,
                type1, tally.synthetic, tally.madeUp,
                static_cast<int>(std::size(kSizes)), tally.texts, tally.parts, tally.notComparable, tally.cuts,
                tally.drawn, tally.lines, scripts.c_str(), static_cast<double>(timer.elapsed()) / 1000);
    EXPECT_EQ(failures.total(), 0) << "failures (the first " << kFailuresShown << " of each kind shown):"
                                   << failures.summary();
    // The machine has the Liberation, DejaVu, URW and Noto fonts at least,
    // and faces of every script of the bench texts.
    EXPECT_GT(tally.faces, 100);
    EXPECT_GT(type1, 0);
    EXPECT_EQ(tally.scriptFaces.size(), scriptTexts().size()) << scripts;
}

namespace installed_shaping {

// A font added to the program's font set for one case, from a file: Qt
// keeps the faces of fonts added from memory under their place in its list
// of added fonts, which the next font added from memory takes again.
class AddedFont {
public:
    explicit AddedFont(const QString& path) : id(QFontDatabase::addApplicationFont(path)) {}
    explicit AddedFont(const QByteArray& made)
    {
        QFile file(folder.filePath(QStringLiteral("made.ttf")));
        if (folder.isValid() && file.open(QIODevice::WriteOnly) && file.write(made) == made.size()) {
            file.close();
            id = QFontDatabase::addApplicationFont(file.fileName());
        }
    }
    ~AddedFont() { QFontDatabase::removeApplicationFont(id); }
    AddedFont(const AddedFont&) = delete;
    AddedFont& operator=(const AddedFont&) = delete;
    QString family() const { return QFontDatabase::applicationFontFamilies(id).value(0); }

private:
    QTemporaryDir folder;
    int id = -1;
};

QByteArray dataFont(const char* name)
{
    QFile file(QStringLiteral(VELORIN_TEST_DATA_DIR "/fonts/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace installed_shaping

// A script no font on offer has (Tamil: none in the tests' own font set)
// among words an added font has: Qt draws its characters from the face it
// draws boxes from (a face of no file); the text measures as Qt measures
// it, whole and cut.
TEST(ShapedTextInstalledFontsTest, AScriptNoFontHasMeasuresAsQt)
{
    using namespace installed_shaping;
    const AddedFont added(QStringLiteral("/usr/share/fonts/truetype/crosextra/Carlito-Italic.ttf"));
    ASSERT_FALSE(added.family().isEmpty()) << "Carlito is not installed (./test installs its package)";
    const std::u32string text = U"10,000 Shadow l\u1eb7p \u03b2\u03ac\u03c3\u03b7\u03c2 \u0ba4\u0bc7\u0bb0\u0bcd\u0bb5\u0bc1";
    const FontSpec font{added.family(), 17, false, true};
    const QFontMetricsF qt(font.toQFont());
    const auto shaped = ShapedText::shape(font, text);
    const auto n = static_cast<int32_t>(text.size());
    EXPECT_DOUBLE_EQ(shaped->width(0, n), qt.horizontalAdvance(qstringOf(text)));
    for (int32_t k = 1; k < n; ++k) {
        if (shaped->isClusterBoundary(k) && shaped->isSafeToBreak(k)) {
            EXPECT_DOUBLE_EQ(shaped->width(0, k), qt.horizontalAdvance(qstringOf(text.substr(0, size_t(k)))))
                << "before " << k;
        }
    }
    std::vector<ShapedText::GlyphPart> parts;
    shaped->glyphsOf(0, n, parts);
}

// Fonts made hostile or unusual from an installed one, and installed faces
// whose common characters shape otherwise among words than alone: a table
// of 32,000 substitutions repeating offsets, kerning classes that overlap,
// kerning in context only (T before "om"), kerning by the class a class
// table gives every glyph it leaves out (T before a space), the space kerned
// by the old kerning table, fonts whose spaces do not end
// kerning, Purisa's ellipsis ligature (Latin's only) and its degree sign (a
// mark with an advance), Noto Sans Mono CJK's ellipsis, Liberation's
// kerning of "11" by two tables. Every word, its parts between clusters,
// runs of words and the whole text are as wide as Qt measures them.
TEST(ShapedTextInstalledFontsTest, MadeAndUnusualFontsShapeAsQtDoes)
{
    using namespace installed_shaping;
    const std::vector<std::u32string> common = {U"L'", U"...", U"Tom", U"Wait", U"...", U"what", U"and", U"20°",
                                                U"in", U"the", U"shade", U"…", U"now", U"go", U"at", U"11",
                                                U"o’clock,", U"dogs’", U"bowl"};
    // What makes each made font what it is, in force in Qt's shaping: the
    // table of 32,000 subtables taken, T in another class than in DejaVu
    // Sans, T kerned before "om" and not before o alone.
    using InForce = bool (*)(const QFont&);
    const InForce manySubtables = [](const QFont& font) {
        return QRawFont::fromFont(font).fontTable("GSUB").size() > 64000;
    };
    const InForce otherClasses = [](const QFont& font) {
        QFont dejaVu(QStringLiteral("DejaVu Sans"));
        dejaVu.setPixelSize(font.pixelSize());
        return QtShaped(font).kerning(U'A', U'T') != QtShaped(dejaVu).kerning(U'A', U'T');
    };
    const InForce beforeSpace = [](const QFont& font) { return QtShaped(font).kerning(U'T', U' ') != 0.0; };
    const InForce inContext = [](const QFont& font) {
        QtShaped shaped(font);
        return shaped.kerning(U'T', U'o') == 0.0 && shaped.width(U"Tom") != shaped.added(U"Tom");
    };
    const struct {
        const char* name;
        QByteArray made;
        QString installed;
        std::vector<std::u32string> words;
        InForce inForce = nullptr;
    } cases[] = {
        {"repeating substitutions",
         MadeFonts::repeatingSubstitutions(QStringLiteral("Velorin Repeating Substitutions")),
         {}, {U"fix", U"office", U"fine", U"if", U"fjord", U"affirm", U"profit", U"field", U"of", U"finish"},
         manySubtables},
        {"overlapping kerning classes",
         MadeFonts::overlappingKerningClasses(QStringLiteral("Velorin Overlapping Classes")), {},
         {U"AT", U"ATLAS", U"LATE", U"TA", U"Tom", U"TAT", U"YAT", U"FAT", U"AVA", U"To.", U"At", U"LT"}, otherClasses},
        {"kerning in context", MadeFonts::contextualKerning(QStringLiteral("Velorin Contextual Kerning")), {},
         {U"Tom", U"Tomb", U"Ton", U"To", U"ATom", U"Tomato", U"om", U"Too"}, inContext},
        {"kerning by class 0", MadeFonts::classZeroKerning(QStringLiteral("Velorin Class Zero Kerning")), {},
         {U"T", U"A", U"TA", U"AT", U"To", U"T.", U"AVA"}, beforeSpace},
        {"kerning of the space by the old kerning table",
         MadeFonts::oldKerningOnly(QStringLiteral("Velorin Old Kerning Only")), {},
         {U"A", U"T", U"AT", U"Y", U"AVA", U"L", U"P", U"TA", U"YA", U"To"}, beforeSpace},
        {"spaces that do not end kerning (1)", dataFont("font-metrics-across-spaces-1.otf"), {},
         {U"AVATAR", U"LV", U"AT", U"VA", U"LAVA", U"RAT", U"TV", U"YAW"}},
        {"spaces that do not end kerning (2)", dataFont("font-metrics-across-spaces-2.otf"), {},
         {U"AVATAR", U"LV", U"To", U"Wo", U"yes", U"Tom", U"a", U"LT"}},
        {"Purisa", {}, QStringLiteral("/usr/share/fonts/truetype/tlwg/Purisa.ttf"), common},
        {"Noto Sans Mono CJK", {}, QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), common},
        {"Liberation Serif", {}, QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"),
         common},
    };
    Failures failures;
    Tally tally;
    for (const auto& c : cases) {
        const std::unique_ptr<AddedFont> font =
            c.installed.isEmpty() ? std::make_unique<AddedFont>(c.made) : std::make_unique<AddedFont>(c.installed);
        // The collection's monospaced family, the others' first.
        const QString family =
            c.installed.contains(QLatin1String("CJK")) ? QStringLiteral("Noto Sans Mono CJK JP") : font->family();
        ASSERT_FALSE(family.isEmpty()) << c.name << " is not taken by Qt (./test installs its packages)";
        ASSERT_TRUE(!c.inForce || c.inForce(FontSpec{family, 64, false, false}.toQFont())) << c.name;
        Random random(7);
        std::vector<std::u32string> many = c.words;
        for (int w = 0; w < 60; ++w)
            many.push_back(c.words[random.below(c.words.size())]);
        for (const int pixels : {11, kCutSize, 64}) {
            const NamedFace face{FontSpec{family, double(pixels), false, false}, c.name, false, QRawFont()};
            checkText(face, wordsOf(c.words, true), random, failures, tally);
            checkText(face, wordsOf(many, true), random, failures, tally);
        }
    }
    EXPECT_EQ(failures.total(), 0) << "failures:" << failures.summary();
    EXPECT_GT(tally.cuts, 0);
}

// Mitra (fonts-beng-extra) gives য় (U+09DF) as one glyph in a buffer that
// holds a vowel sign and as two alone (HarfBuzz decomposes it, and
// recomposes it only among marks): "হয়" after a word with a vowel sign is
// measured and drawn as Qt shapes the whole line.
TEST(ShapedTextInstalledFontsTest, MitraHoyAfterAVowelSignIsShapedAsInItsLine)
{
    using namespace installed_shaping;
    const AddedFont added(QStringLiteral("/usr/share/fonts/truetype/fonts-beng-extra/MitraMono.ttf"));
    ASSERT_FALSE(added.family().isEmpty()) << "Mitra is not installed (./test installs fonts-beng-extra)";
    const std::u32string line = U"\u0995\u09b0\u09be \u09b9\u09df \u0995\u09b0\u09be \u09b9\u09df\u0964 end";
    for (const double pixels : {17.0, 32.0}) {
        const FontSpec font{added.family(), pixels, false, false};
        ShapedText::Context context;
        const std::vector<uint8_t> levels(line.size(), 0);
        context.levels = levels;
        const auto shaped = ShapedText::shape(font, line, context);
        QTextLayout layout(qstringOf(line), font.toQFont());
        layout.beginLayout();
        const QTextLine qt = layout.createLine();
        layout.endLayout();
        EXPECT_EQ(shaped->width(0, shaped->size()), qt.naturalTextWidth()) << pixels << " px";
        EXPECT_TRUE(lineDrawnAsQt(font, line)) << pixels << " px";
    }
}

// An ill-formed sequence (a vowel sign after an avagraha) late in a line
// of Kannada: HarfBuzz gives its syllable a dotted circle or none for the
// syllables before it in the line, so the line is shaped as Qt shapes it,
// whole, and draws none where Qt draws none: in Lohit Kannada, whose words
// are shaped apart, and in Noto Sans Kannada, whose rules take in the
// space by a class table's class 0.
TEST(ShapedTextInstalledFontsTest, ABrokenSyllableHasTheDottedCircleQtGivesItInItsLine)
{
    using namespace installed_shaping;
    const struct {
        const char* path;
        std::u32string line;
    } cases[] = {
        {"/usr/share/fonts/truetype/lohit-kannada/Lohit-Kannada.ttf",
         U"\u0c9f\u0cf2\u0cbf\u0ca1 \u0ca0\u0ca1 \u0cae\u0cae\u0c98\u0c93\u0c9d\u0c9f\u0c92\u0cbf \u0cbd\u0ce2\u0cbd"},
        {"/usr/share/fonts/truetype/noto/NotoSansKannada-Regular.ttf",
         U"\u0c9f\u0c81\u0cf2\u0cbf\u0ca1 \u0ca0\u0ca1 \u0cae\u0cae\u0c81\u0c98\u0c93\u0c9d\u0c9f\u0c92\u0cbf "
         U"\u0cbd\u0ce2\u0cbd"},
    };
    for (const auto& c : cases) {
        const AddedFont added{QString::fromLatin1(c.path)};
        ASSERT_FALSE(added.family().isEmpty()) << c.path << " is not installed (./test installs its package)";
        const FontSpec font{added.family(), 48, false, false};
        const std::vector<uint8_t> levels(c.line.size(), 0);
        ShapedText::Context context;
        context.levels = levels;
        const auto shaped = ShapedText::shape(font, c.line, context);
        QTextLayout layout(qstringOf(c.line), font.toQFont());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        EXPECT_EQ(shaped->width(0, shaped->size()), line.naturalTextWidth()) << c.path;
        // The glyphs of the last word: Qt's, with no dotted circle.
        const quint32 dottedCircle =
            QRawFont::fromFont(font.toQFont()).glyphIndexesForString(QStringLiteral("\u25cc")).value(0);
        ASSERT_NE(dottedCircle, 0u) << c.path;
        const auto last = static_cast<int32_t>(c.line.rfind(U' ') + 1);
        std::vector<ShapedText::GlyphPart> parts;
        shaped->glyphsOf(last, shaped->size(), parts);
        std::vector<quint32> ours;
        for (const ShapedText::GlyphPart& part : parts)
            ours.insert(ours.end(), part.glyphs.begin(), part.glyphs.end());
        std::vector<quint32> theirs;
        for (const QGlyphRun& run : layout.glyphRuns(last, static_cast<int>(c.line.size()) - last)) {
            const QList<quint32> glyphs = run.glyphIndexes();
            theirs.insert(theirs.end(), glyphs.begin(), glyphs.end());
        }
        EXPECT_EQ(ours, theirs) << c.path;
        EXPECT_EQ(std::count(ours.begin(), ours.end(), dottedCircle), 0) << c.path;
        EXPECT_TRUE(lineDrawnAsQt(font, c.line)) << c.path;
    }
}
