#include "platform/text/ShapedText.h"

#include "platform/text/BidiOrder.h"
#include "platform/text/FontShaper.h"
#include "platform/text/TextBoundaries.h"

#include <QChar>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <list>
#include <unordered_map>

namespace shapedtext {

// Counts the changes of the fonts on offer (an application font added or
// removed): what was learnt of Qt's choice of faces belongs to one.
uint64_t changesOfFontsOnOffer()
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

QString qstringOf(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters Qt shows as nothing, their advance taken away (they end a line
// or are hyphens shown only where a line breaks at them).
bool hiddenByQt(char32_t c)
{
    return c == 0x0A || c == 0x0C || c == 0x0D || c == 0x2028 || c == 0x2029 || c == 0x00AD;
}

// Characters Qt puts in an item of their own.
inline bool itemOfItsOwn(char32_t c) { return c == U'\t' || c == 0x2028 || c == 0x2029 || c == 0xFFFC; }

// The number of UTF-16 units of a character (Qt counts an item's length so).
int32_t unitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// Qt's longest item, in UTF-16 units: a longer run is shaped in parts.
constexpr int32_t kLongestItem = 4096;

// One face: a font file at the text's pixel size as Qt draws from it.
struct Face {
    QRawFont raw;
    // Null where HarfBuzz cannot shape with the file: Qt measures the
    // face's items itself.
    std::unique_ptr<FontShaper> shaper;
    // Whether Qt's shaping rounds each advance to a whole pixel (its engine
    // does not place glyphs at fractions of a pixel under some hinting).
    bool rounds = false;
    // Whether its glyphs are in colour (as Qt's engine tells a colour font).
    bool colour = false;
};

QString fileKeyOf(const QRawFont& raw);

// What the tables a face's file holds tell of its glyphs, asked once for
// each file (Qt copies a table it is asked for, and a font's outlines may
// take megabytes): whether they are bitmaps only (strikes, as colour emoji
// fonts have them, with no outlines), and whether they are in colour.
struct GlyphKinds {
    bool bitmapsOnly = false;
    bool colour = false;
};

GlyphKinds glyphKindsOf(const QRawFont& raw)
{
    static std::unordered_map<QString, GlyphKinds> known;
    static uint64_t offer = ~uint64_t(0);
    if (offer != changesOfFontsOnOffer()) {
        known.clear();
        offer = changesOfFontsOnOffer();
    }
    const QString key = fileKeyOf(raw);
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    const auto has = [&raw](const char* tag) { return !raw.fontTable(tag).isEmpty(); };
    GlyphKinds kinds;
    const bool colourBitmaps = has("CBDT") || has("sbix");
    // The outlines are asked for only where there are bitmaps.
    kinds.bitmapsOnly = (colourBitmaps || has("EBDT")) && !has("glyf") && !has("CFF ") && !has("CFF2");
    kinds.colour = colourBitmaps || has("COLR");
    if (known.size() >= 256)
        known.clear();
    known.emplace(key, kinds);
    return kinds;
}

bool isBitmapFace(const QRawFont& raw) { return glyphKindsOf(raw).bitmapsOnly; }

// Whether Qt's engine of the font rounds advances: its hinted advance of a
// glyph whose design advance has a fraction is a whole pixel. Where no glyph
// tried has a fraction at the font's size (an ideograph's em at a round
// size), the same file at another size tells.
bool roundsAdvances(const QRawFont& raw, bool again = true)
{
    if (isBitmapFace(raw)) {
        // A bitmap face's advances (a colour emoji font's strikes) are
        // scaled, never hinted, so its own advances cannot tell; Qt rounds
        // them where its engine places no glyph at a fraction of a pixel,
        // which the hinting the desktop sets for every face decides: an
        // outline face at the same size tells.
        QFont plain;
        plain.setPixelSize(std::max(1, static_cast<int>(std::lround(raw.pixelSize()))));
        const QRawFont outline = QRawFont::fromFont(plain);
        return outline.isValid() && !isBitmapFace(outline) && roundsAdvances(outline, again);
    }
    std::array<quint32, 128> glyphs{};
    for (size_t k = 0; k < glyphs.size(); ++k)
        glyphs[k] = static_cast<quint32>(k + 1);
    std::array<QPointF, 128> hinted{};
    std::array<QPointF, 128> design{};
    const int n = static_cast<int>(glyphs.size());
    if (!raw.advancesForGlyphIndexes(glyphs.data(), hinted.data(), n, QRawFont::SeparateAdvances)
        || !raw.advancesForGlyphIndexes(glyphs.data(), design.data(), n,
                                        QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics))
        return false;
    for (size_t k = 0; k < glyphs.size(); ++k) {
        const double d = design[k].x();
        if (std::abs(d - std::round(d)) > 1e-3)
            return std::abs(hinted[k].x() - std::round(hinted[k].x())) < 1e-9;
    }
    if (!again)
        return false;
    QRawFont other = raw;
    other.setPixelSize(raw.pixelSize() * 1.37 + 0.29);
    return roundsAdvances(other, false);
}

// Whether the face is the one Qt draws characters no font has from: a box
// for each, from no file (no tables, no family; it takes every character).
bool isQtsBoxFace(const QRawFont& raw)
{
    return raw.isValid() && raw.supportsCharacter(char32_t(0x10FFFF)) && raw.fontTable("cmap").isEmpty()
           && raw.fontTable("head").isEmpty();
}

// The key of a font file Qt draws from: its family, style and weight.
QString fileKeyOf(const QRawFont& raw)
{
    if (isQtsBoxFace(raw))
        return QStringLiteral("|box|");
    return raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) + u'|'
           + QString::number(static_cast<int>(raw.style()));
}

// The font files HarfBuzz shapes with, one per file Qt draws from (shared
// by its sizes).
std::shared_ptr<FontShaper::FontFile> fileFor(const QRawFont& raw)
{
    static std::unordered_map<QString, std::shared_ptr<FontShaper::FontFile>> files;
    static std::unordered_map<QString, bool> unusable;
    static uint64_t offer = ~uint64_t(0);
    if (offer != changesOfFontsOnOffer()) {
        files.clear();
        unusable.clear();
        offer = changesOfFontsOnOffer();
    }
    const QString key = fileKeyOf(raw);
    if (const auto found = files.find(key); found != files.end())
        return found->second;
    if (unusable.contains(key))
        return nullptr;
    auto file = FontShaper::fileOf(raw);
    if (!file) {
        unusable.emplace(key, true);
        return nullptr;
    }
    if (files.size() >= 64)
        files.clear();
    files.emplace(key, file);
    return file;
}

// Whether Qt takes the character from the font of the text whatever the
// font holds (it ends a line or controls).
bool ignoredInFallback(char32_t c)
{
    return c == 0x2028 || c == 0x0A || c == 0x0D || c == 0x2029 || QChar::category(c) == QChar::Other_Control;
}

// HarfBuzz's tag of a script run's script (0: common): that of its first
// character of the script. Where the text is a part of 'around' (from
// 'at' on), the run may hold none of the part's characters of its script
// (marks and digits of the letters before or after the part): a character
// of that script in the text around tells it.
uint32_t scriptTagOfRun(std::u32string_view text, const TextScripts::Run& run, std::u32string_view around = {},
                        size_t at = 0)
{
    if (run.script <= QChar::Script_Common)
        return 0;
    for (int32_t k = run.start; k < run.start + run.length; ++k)
        if (QChar::script(text[static_cast<size_t>(k)]) == run.script)
            return FontShaper::scriptTagOf(text[static_cast<size_t>(k)]);
    if (around.size() >= at + text.size()) {
        for (size_t k = at; k-- > 0;)
            if (QChar::script(around[k]) == run.script)
                return FontShaper::scriptTagOf(around[k]);
        for (size_t k = at + text.size(); k < around.size(); ++k)
            if (QChar::script(around[k]) == run.script)
                return FontShaper::scriptTagOf(around[k]);
    }
    return 0;
}

// What was learnt of the fallback faces of one font (family, bold,
// italic), at every size: for each character the font lacks, in an item of
// a script, the font file Qt draws it from (by a layout of the character
// alone, or after a letter of the script where the character has none of
// its own). Dropped when the fonts on offer change.
struct FallbackFiles {
    std::vector<QString> keys;
    // (script << 32 | character) -> index in keys, -1 for the font's own.
    std::unordered_map<uint64_t, int16_t> chosen;
};

FallbackFiles& fallbackFilesOf(const FontSpec& font)
{
    static std::unordered_map<QString, FallbackFiles> known;
    static uint64_t offer = ~uint64_t(0);
    if (offer != changesOfFontsOnOffer()) {
        known.clear();
        offer = changesOfFontsOnOffer();
    }
    return known[font.family + QLatin1String(font.bold ? "|b" : "|") + QLatin1String(font.italic ? "i" : "")];
}

// The faces of one font (family, size, bold, italic): the font's own first,
// then the fallback faces Qt draws characters the font lacks from, as Qt's
// own search picks them (the first face in the script's fallback list that
// has the character).
class FaceSet {
public:
    explicit FaceSet(const FontSpec& font) : m_font(font), m_qfont(font.toQFont())
    {
        addFace(QRawFont::fromFont(m_qfont));
    }

    const FontSpec& font() const { return m_font; }
    const QFont& qfont() const { return m_qfont; }
    const Face& face(size_t k) const { return *m_faces[k]; }
    size_t size() const { return m_faces.size(); }
    int pixelSize() const { return std::max(1, static_cast<int>(std::lround(m_font.size))); }

    // The face Qt draws each character of the text from, where the
    // characters' script runs are 'scripts'.
    void facesOf(std::u32string_view text, std::span<const TextScripts::Run> scripts, std::vector<uint16_t>& into,
                 std::u32string_view around = {}, size_t at = 0)
    {
        // The letters beside a character that choose its fallback face are
        // looked for in the text the characters stand in.
        if (around.size() < at + text.size() || around.substr(at, text.size()) != text) {
            around = text;
            at = 0;
        }
        into.assign(text.size(), 0);
        size_t run = 0;
        bool serves = true;
        for (size_t k = 0; k < text.size(); ++k) {
            const size_t runBefore = run;
            while (run + 1 < scripts.size() && static_cast<int32_t>(k) >= scripts[run].start + scripts[run].length)
                ++run;
            const bool runStarts = k == 0 || run != runBefore;
            const int32_t script = run < scripts.size() ? scripts[run].script : QChar::Script_Common;
            if (runStarts)
                serves = servesScript(text, scripts.empty() ? TextScripts::Run{} : scripts[run], around, at);
            const char32_t c = text[k];
            const uint16_t before = k > 0 ? into[k - 1] : 0;
            // A joiner after a character drawn from a fallback face is drawn
            // from that face where it has it (for the shaping they join).
            if ((c == 0x200C || c == 0x200D) && before != 0 && m_faces[before]->raw.supportsCharacter(c)) {
                into[k] = before;
                continue;
            }
            if (serves && (ignoredInFallback(c) || ownHas(c)))
                continue;
            into[k] = fallbackOf(around, at + k, script, !serves);
            // A variation selector drawn from another face than the
            // character it selects takes that character along, where its
            // face has it; but an emoji's presentation selector only where
            // the character's face is not already of the kind it asks for
            // (in colour for U+FE0F, plain for U+FE0E).
            const bool variation = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
            if (variation && k > 0 && into[k] != before) {
                const bool colour = (c == 0xFE0E || c == 0xFE0F) && m_faces[before]->colour;
                const bool takes = (c != 0xFE0E && c != 0xFE0F) || (c == 0xFE0E) == colour;
                if (takes && m_faces[into[k]]->raw.supportsCharacter(text[k - 1]))
                    into[k - 1] = into[k];
            }
        }
    }

private:
    bool ownHas(char32_t c)
    {
        if (c < 256) {
            int8_t& known = m_ownLatin[c];
            if (known < 0)
                known = m_faces[0]->raw.supportsCharacter(c) ? 1 : 0;
            return known != 0;
        }
        const auto found = m_ownOthers.find(c);
        if (found != m_ownOthers.end())
            return found->second;
        const bool has = m_faces[0]->raw.supportsCharacter(c);
        if (m_ownOthers.size() < (size_t(1) << 16))
            m_ownOthers.emplace(c, has);
        return has;
    }

    // Whether Qt draws the run's characters from the font where it has
    // them: it does not for a script that needs the font's tables of
    // shaping where the font has none for it (Qt then takes the first
    // fallback face that has them for the run).
    bool servesScript(std::u32string_view text, const TextScripts::Run& run, std::u32string_view around, size_t at)
    {
        const bool needsTables = (run.script >= QChar::Script_Syriac && run.script <= QChar::Script_Sinhala)
                                 || run.script == QChar::Script_Khmer || run.script == QChar::Script_Nko;
        if (!needsTables || run.length == 0)
            return true;
        const Face& own = *m_faces[0];
        if (!own.shaper)
            return true;
        if (const auto found = m_serves.find(run.script); found != m_serves.end())
            return found->second;
        const uint32_t tag = scriptTagOfRun(text, run, around, at);
        const bool serves = tag == 0 || own.shaper->hasTablesFor(tag);
        m_serves.emplace(run.script, serves);
        return serves;
    }

    // The face Qt draws text[k] from in an item of the script, the font
    // lacking it (or not serving the script: 'inItem' then keys what is
    // learnt to the script, whatever the character's own).
    uint16_t fallbackOf(std::u32string_view text, size_t k, int32_t script, bool inItem)
    {
        const char32_t c = text[k];
        const bool ownScript = QChar::script(c) == script && !inItem;
        const uint64_t key = (ownScript ? uint64_t(0) : uint64_t(static_cast<uint32_t>(script)) << 32) | c;
        FallbackFiles& files = fallbackFilesOf(m_font);
        if (const auto found = files.chosen.find(key); found != files.chosen.end()) {
            const int16_t file = found->second;
            if (file < 0)
                return 0;
            if (static_cast<size_t>(file) < m_faceOfFile.size() && m_faceOfFile[static_cast<size_t>(file)] >= 0)
                return static_cast<uint16_t>(m_faceOfFile[static_cast<size_t>(file)]);
        }
        // A letter of the script beside the character (the nearest before
        // it, else after it), where the character is not of the script.
        char32_t context = 0;
        bool contextBefore = true;
        if (QChar::script(c) != script) {
            for (size_t j = k; j-- > 0 && context == 0;)
                if (QChar::script(text[j]) == script)
                    context = text[j];
            for (size_t j = k + 1; j < text.size() && context == 0; ++j)
                if (QChar::script(text[j]) == script) {
                    context = text[j];
                    contextBefore = false;
                }
        }
        const bool told = context != 0 || QChar::script(c) == script;
        const QRawFont raw = probe(c, context, contextBefore);
        int16_t file = -1;
        uint16_t face = 0;
        if (raw.isValid()) {
            const QString fileKey = fileKeyOf(raw);
            if (fileKey != fileKeyOf(m_faces[0]->raw)) {
                const auto at = std::find(files.keys.begin(), files.keys.end(), fileKey);
                file = static_cast<int16_t>(at - files.keys.begin());
                if (at == files.keys.end())
                    files.keys.push_back(fileKey);
                if (m_faceOfFile.size() <= static_cast<size_t>(file))
                    m_faceOfFile.resize(static_cast<size_t>(file) + 1, -1);
                int32_t& kept = m_faceOfFile[static_cast<size_t>(file)];
                if (kept < 0 && m_faces.size() < 255)
                    kept = addFace(raw);
                face = kept < 0 ? 0 : static_cast<uint16_t>(kept);
            }
        }
        if (told && files.chosen.size() < (size_t(1) << 18))
            files.chosen.emplace(key, file);
        return face;
    }

    // The font file Qt draws c from, laid out alone or after the context
    // letter; invalid where Qt draws nothing.
    QRawFont probe(char32_t c, char32_t context, bool contextBefore) const
    {
        QString text;
        if (context != 0 && contextBefore)
            text = QString::fromUcs4(&context, 1);
        const auto at = static_cast<int>(text.size());
        text += QString::fromUcs4(&c, 1);
        const auto end = static_cast<int>(text.size());
        if (context != 0 && !contextBefore)
            text += QString::fromUcs4(&context, 1);
        QTextLayout layout(text, m_qfont);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns(at, end - at);
        for (const QGlyphRun& run : runs)
            if (!run.glyphIndexes().isEmpty())
                return run.rawFont();
        return {};
    }

    uint16_t addFace(QRawFont raw)
    {
        auto face = std::make_unique<Face>();
        face->raw = std::move(raw);
        if (face->raw.isValid()) {
            face->rounds = roundsAdvances(face->raw);
            face->colour = !isQtsBoxFace(face->raw) && glyphKindsOf(face->raw).colour;
            const int px = pixelSize();
            if (px <= FontShaper::kLargestPixelSize) {
                if (auto file = fileFor(face->raw)) {
                    face->shaper = std::make_unique<FontShaper>(std::move(file), px);
                    // Qt rounds advances under full hinting; otherwise its
                    // engines hint lightly, as the desktop's settings ask.
                    face->shaper->takeAdvancesFrom(face->raw, face->rounds ? FontShaper::Hinting::full
                                                                           : FontShaper::Hinting::light);
                }
            }
        }
        m_faces.push_back(std::move(face));
        return static_cast<uint16_t>(m_faces.size() - 1);
    }

    FontSpec m_font;
    QFont m_qfont;
    std::vector<std::unique_ptr<Face>> m_faces;
    // For each fallback file learnt (see FallbackFiles), its face here.
    std::vector<int32_t> m_faceOfFile;
    std::array<int8_t, 256> m_ownLatin = [] {
        std::array<int8_t, 256> unknown{};
        unknown.fill(-1);
        return unknown;
    }();
    std::unordered_map<char32_t, bool> m_ownOthers;
    // For each script that needs tables of shaping: whether the font has them.
    std::unordered_map<int32_t, bool> m_serves;
};

struct SpecHash {
    size_t operator()(const FontSpec& f) const
    {
        return qHash(f.family) ^ (std::hash<double>()(f.size) << 1) ^ (f.bold ? 0x9e37 : 0) ^ (f.italic ? 0x7f4a : 0);
    }
};

// The face sets in use, the least recently asked for dropped past a bound.
std::shared_ptr<FaceSet> faceSetOf(const FontSpec& font)
{
    static std::list<std::shared_ptr<FaceSet>> order;
    static std::unordered_map<FontSpec, std::list<std::shared_ptr<FaceSet>>::iterator, SpecHash> sets;
    static uint64_t offer = ~uint64_t(0);
    if (offer != changesOfFontsOnOffer()) {
        sets.clear();
        order.clear();
        offer = changesOfFontsOnOffer();
    }
    if (const auto found = sets.find(font); found != sets.end()) {
        order.splice(order.begin(), order, found->second);
        return *found->second;
    }
    order.push_front(std::make_shared<FaceSet>(font));
    sets.emplace(font, order.begin());
    if (order.size() > 32) {
        sets.erase(order.back()->font());
        order.pop_back();
    }
    return order.front();
}

} // namespace shapedtext


namespace {

// Per character flags.
constexpr uint8_t kClusterStart = 1; // the cut before it lies between clusters
constexpr uint8_t kUnsafe = 2;       // HarfBuzz marks the cut before it unsafe to break
constexpr uint8_t kItemStart = 4;    // an item starts at it
constexpr uint8_t kHidden = 8;       // Qt shows it as nothing
constexpr uint8_t kUnsafeConcat = 16; // HarfBuzz marks the cut before it unsafe to concat

constexpr int32_t kBlock = 256;

} // namespace

struct ShapedText::Data {
    // An item: characters of one script, level and face, shaped alone.
    struct Item {
        int32_t start = 0;
        int32_t length = 0;
        int32_t firstGlyph = 0;
        uint32_t script = 0; // HarfBuzz's tag (0: common)
        uint16_t face = 0;
        uint8_t level = 0;
        bool byQt = false; // measured by Qt, not by HarfBuzz
        bool rightToLeft() const { return (level & 1) != 0; }
    };
    // A glyph kept: its cluster counted from its item's start.
    // A glyph kept: its cluster counted from its item's start. Offsets are
    // kept apart, for the few glyphs that have them.
    struct Glyph {
        uint16_t glyph = 0;
        uint16_t cluster = 0;
        int32_t advance = 0;
    };
    struct Offset {
        int32_t glyph = 0; // its index in glyphs
        int32_t x = 0;
        int32_t y = 0;
    };

    FontSpec font;
    bool fixed = false;
    std::u32string text;
    std::shared_ptr<shapedtext::FaceSet> faces;
    std::vector<Item> items;
    std::vector<Glyph> glyphs;
    std::vector<Offset> offsets;
    std::vector<uint8_t> flags;
    // The advances of the first k characters, in 64ths: within[k] from the
    // start of k's block of kBlock characters, bases[b] up to block b.
    std::vector<int32_t> within;
    std::vector<int64_t> bases;
    // While the text is shaped: the advance counted at each character.
    std::vector<int32_t> advanceAt;

    // Parts shaped again lately (first, end, width in 64ths).
    struct Part {
        int32_t first = -1;
        int32_t end = -1;
        int64_t width = 0;
    };
    // Made for the first part asked (a text of its own only).
    static constexpr size_t kKeptParts = 8;
    mutable std::unique_ptr<std::array<Part, kKeptParts>> parts;
    mutable size_t nextPart = 0;
    void keepPart(const Part& part) const
    {
        if (!parts)
            parts = std::make_unique<std::array<Part, kKeptParts>>();
        (*parts)[nextPart] = part;
        nextPart = (nextPart + 1) % kKeptParts;
    }
    // The characters shaped; 'text' holds them only where they are read
    // again after the shaping (see build), else it is empty.
    int32_t count = 0;
    // The bytes counted in ShapedText::liveBytes for it.
    size_t counted = 0;

    int32_t size() const { return count; }
    int64_t advancesTo(int32_t k) const
    {
        return bases[static_cast<size_t>(k / kBlock)] + within[static_cast<size_t>(k)];
    }
    bool safeAt(int32_t k) const
    {
        if (k <= 0 || k >= size())
            return true;
        const uint8_t f = flags[static_cast<size_t>(k)];
        return (f & kItemStart) != 0 || ((f & kClusterStart) != 0 && (f & kUnsafe) == 0);
    }
    size_t itemAt(int32_t k) const
    {
        const auto it = std::upper_bound(items.begin(), items.end(), k,
                                         [](int32_t at, const Item& item) { return at < item.start; });
        return static_cast<size_t>(it - items.begin()) - 1;
    }
    int32_t glyphsEnd(size_t item) const
    {
        return item + 1 < items.size() ? items[item + 1].firstGlyph : static_cast<int32_t>(glyphs.size());
    }

    void build(const Context& context);
    // A text of its own (shaped without a paragraph's context): its levels
    // and script runs, for telling whether a part of it, alone, is
    // itemized as it is inside the text.
    bool alone = false;
    uint8_t baseLevel = 0;
    std::vector<uint8_t> aloneLevels;
    std::vector<TextScripts::Run> aloneScripts;
    bool itemizedAsInside(int32_t first, int32_t end) const;
    void shapeItem(Item& item, std::vector<FontShaper::Glyph>& scratch);
    bool shapePart(const Item& item, int32_t first, int32_t end, std::vector<FontShaper::Glyph>& into) const;
    void measureByQt(Item& item);
    // Qt's layout of the item alone, as one line; 'lead' is the UTF-16
    // units laid out before the item's characters (see layOutByQt).
    QTextLine layOutByQt(const Item& item, QTextLayout& layout, int& lead) const;
    void qtGlyphsOf(const Item& item, int32_t first, int32_t end, std::vector<GlyphPart>& into) const;
    int64_t partWidth(int32_t first, int32_t end) const;
};

namespace {

// The shaped glyphs as Qt keeps them: advances rounded where its engine
// rounds them, hidden characters' glyphs without advance.
void asQtKeeps(std::vector<FontShaper::Glyph>& glyphs, const shapedtext::Face& face, std::u32string_view text)
{
    for (FontShaper::Glyph& g : glyphs) {
        if (face.rounds)
            g.advance = (g.advance + 32) & ~63;
        if (g.cluster < text.size() && shapedtext::hiddenByQt(text[g.cluster]))
            g.advance = 0;
    }
}

} // namespace

void ShapedText::Data::build(const Context& context)
{
    const int32_t n = size();
    flags.assign(static_cast<size_t>(n), 0);
    within.assign(static_cast<size_t>(n) + 1, 0);
    bases.assign(static_cast<size_t>(n / kBlock) + 1, 0);
    if (fixed || n == 0) {
        std::fill(flags.begin(), flags.end(), kClusterStart);
        return;
    }
    std::vector<uint8_t> levels;
    if (context.levels.size() == static_cast<size_t>(n))
        levels.assign(context.levels.begin(), context.levels.end());
    else if ((context.baseLevel & 1) == 0 && !BidiOrder::hasRightToLeft(text))
        levels.assign(static_cast<size_t>(n), 0); // left to right throughout, with no bidi pass
    else
        levels = BidiOrder::paragraphLevels(text, (context.baseLevel & 1) != 0);
    std::vector<TextScripts::Run> scripts;
    if (!context.scripts.empty())
        scripts.assign(context.scripts.begin(), context.scripts.end());
    else
        scripts = TextScripts::runs(text);
    alone = context.levels.empty() && context.scripts.empty();
    if (alone) {
        baseLevel = context.baseLevel;
        aloneLevels = levels;
        aloneScripts = scripts;
    }

    // The items: a new one where the level or the script changes, at a
    // character Qt puts in an item of its own and past Qt's longest item
    // (counted over a run of one script and level); each is cut again
    // where the face changes, as Qt shapes each face's part of an item
    // alone.
    // The text the characters are a part of, where it holds them.
    std::u32string_view around = context.around;
    auto at = static_cast<size_t>(std::max(context.at, 0));
    if (around.size() < at + text.size() || around.substr(at, text.size()) != text) {
        around = {};
        at = 0;
    }
    std::vector<uint16_t> faceAt;
    faces->facesOf(text, scripts, faceAt, around, at);
    size_t run = 0;
    // A part of a longer text goes on with the item of the characters
    // before it, as long as Qt's longest item allows.
    int32_t units = std::max(context.unitsBefore, 0);
    for (int32_t k = 0; k < n; ++k) {
        while (run + 1 < scripts.size() && k >= scripts[run].start + scripts[run].length)
            ++run;
        const char32_t c = text[static_cast<size_t>(k)];
        const uint8_t level = levels[static_cast<size_t>(k)];
        const bool qtItemStarts = (k == 0 && units == 0)
                                  || (k > 0
                                      && (levels[static_cast<size_t>(k) - 1] != level
                                          || (run < scripts.size() && k == scripts[run].start)
                                          || shapedtext::itemOfItsOwn(text[static_cast<size_t>(k) - 1])))
                                  || shapedtext::itemOfItsOwn(c)
                                  || units + shapedtext::unitsOf(c) > shapedtext::kLongestItem;
        if (qtItemStarts)
            units = 0;
        units += shapedtext::unitsOf(c);
        const uint16_t face = faceAt[static_cast<size_t>(k)];
        if (k == 0 || qtItemStarts || items.back().face != face) {
            Item item;
            item.start = k;
            item.level = level;
            item.face = face;
            item.script = run < scripts.size() ? shapedtext::scriptTagOfRun(text, scripts[run], around, at) : 0;
            items.push_back(item);
            flags[static_cast<size_t>(k)] |= kItemStart;
        }
        ++items.back().length;
    }

    advanceAt.assign(static_cast<size_t>(n), 0);
    glyphs.reserve(static_cast<size_t>(n));
    std::vector<FontShaper::Glyph> scratch;
    for (Item& item : items)
        shapeItem(item, scratch);
    // Kept as long as the text: no room to spare.
    if (glyphs.capacity() > glyphs.size() + glyphs.size() / 8)
        glyphs.shrink_to_fit();
    offsets.shrink_to_fit();
    items.shrink_to_fit();
    // In a text of its own a tab reaches the next of Qt's default tab
    // stops (every 80 pixels from the text's start), as Qt measures it.
    if (alone && text.find(U'\t') != std::u32string::npos) {
        int64_t x = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            if (text[static_cast<size_t>(item.start)] == U'\t' && !item.byQt) {
                constexpr int64_t kTabStop = 80 * 64;
                const auto advance = static_cast<int32_t>((x / kTabStop + 1) * kTabStop - x);
                advanceAt[static_cast<size_t>(item.start)] = advance;
                for (int32_t g = item.firstGlyph; g < glyphsEnd(i); ++g)
                    glyphs[static_cast<size_t>(g)].advance = g == item.firstGlyph ? advance : 0;
            }
            for (int32_t k = item.start; k < item.start + item.length; ++k)
                x += advanceAt[static_cast<size_t>(k)];
        }
    }
    // A caret never stands inside what Qt takes as one character (its
    // grapheme clusters, tailored for the scripts that join consonants).
    if (!TextBoundaries::isSimple(text)) {
        std::vector<int32_t> found;
        if (context.graphemes.empty())
            found = TextBoundaries::graphemeBoundaries(text);
        const std::span<const int32_t> graphemes = context.graphemes.empty() ? std::span<const int32_t>(found)
                                                                             : context.graphemes;
        size_t g = 0;
        for (int32_t k = 1; k < n; ++k) {
            while (g < graphemes.size() && graphemes[g] < k)
                ++g;
            if ((g >= graphemes.size() || graphemes[g] != k) && (flags[static_cast<size_t>(k)] & kItemStart) == 0)
                flags[static_cast<size_t>(k)] &= static_cast<uint8_t>(~kClusterStart);
        }
    }
    int64_t sum = 0;
    for (int32_t k = 0; k <= n; ++k) {
        const auto block = static_cast<size_t>(k / kBlock);
        if (k % kBlock == 0)
            bases[block] = sum;
        within[static_cast<size_t>(k)] = static_cast<int32_t>(sum - bases[block]);
        if (k < n)
            sum += advanceAt[static_cast<size_t>(k)];
    }
    advanceAt = {};
    // The characters are read again only in a text of its own, in an item
    // Qt measures and where Qt shows a character as nothing; elsewhere the
    // glyphs and flags kept tell all (the characters are the paragraph's).
    const bool readAgain = alone || std::any_of(items.begin(), items.end(), [](const Item& i) { return i.byQt; })
                           || std::any_of(flags.begin(), flags.end(), [](uint8_t f) { return (f & kHidden) != 0; });
    if (!readAgain)
        std::u32string().swap(text);
}

void ShapedText::Data::shapeItem(Item& item, std::vector<FontShaper::Glyph>& scratch)
{
    item.firstGlyph = static_cast<int32_t>(glyphs.size());
    const shapedtext::Face& face = faces->face(item.face);
    const std::u32string_view part = std::u32string_view(text).substr(static_cast<size_t>(item.start),
                                                                       static_cast<size_t>(item.length));
    for (int32_t k = 0; k < item.length; ++k)
        if (shapedtext::hiddenByQt(part[static_cast<size_t>(k)]))
            flags[static_cast<size_t>(item.start + k)] |= kHidden;
    if (!face.shaper || !face.shaper->shapeItem(part, item.script, item.rightToLeft(), scratch)) {
        measureByQt(item);
        return;
    }
    asQtKeeps(scratch, face, part);
    // A cluster's advance counts at its first character.
    for (const FontShaper::Glyph& g : scratch) {
        const auto at = static_cast<size_t>(item.start) + g.cluster;
        flags[at] |= kClusterStart;
        if (g.unsafeToBreak)
            flags[at] |= kUnsafe;
        if (g.unsafeToConcat || g.unsafeToBreak)
            flags[at] |= kUnsafeConcat;
        advanceAt[at] += g.advance;
        if (g.xOffset != 0 || g.yOffset != 0)
            offsets.push_back({static_cast<int32_t>(glyphs.size()), g.xOffset, g.yOffset});
        glyphs.push_back({static_cast<uint16_t>(g.glyph), static_cast<uint16_t>(g.cluster), g.advance});
    }
    flags[static_cast<size_t>(item.start)] |= kClusterStart;
}

void ShapedText::Data::measureByQt(Item& item)
{
    // Qt's own measurement of the item: its cursor places are the cuts
    // between clusters, none of them safe to break (a part is measured by
    // Qt again).
    item.byQt = true;
    const std::u32string_view part = std::u32string_view(text).substr(static_cast<size_t>(item.start),
                                                                       static_cast<size_t>(item.length));
    QTextLayout layout;
    int lead = 0;
    const QTextLine line = layOutByQt(item, layout, lead);
    std::vector<int> unitAt(static_cast<size_t>(item.length) + 1, lead);
    for (int32_t k = 0; k < item.length; ++k)
        unitAt[static_cast<size_t>(k) + 1] =
            unitAt[static_cast<size_t>(k)] + shapedtext::unitsOf(part[static_cast<size_t>(k)]);
    // The place of cut k from the item's start edge.
    auto xAt = [&](int32_t k) {
        const double start = line.cursorToX(lead);
        const double x = line.cursorToX(unitAt[static_cast<size_t>(k)]);
        return item.rightToLeft() ? start - x : x - start;
    };
    const double whole = line.isValid() ? xAt(item.length) : 0.0;
    // The glyphs Qt shows for character k: a cut lies between Qt's glyph
    // clusters only where the glyphs of the characters beside it differ
    // (a glyph shared, or none of the second's own, is one cluster).
    using Shown = std::vector<std::pair<quint32, QPointF>>;
    auto shownFor = [&](int32_t k) {
        Shown shown;
        const int from = unitAt[static_cast<size_t>(k)];
        for (const QGlyphRun& run : line.glyphRuns(from, unitAt[static_cast<size_t>(k) + 1] - from)) {
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            for (qsizetype g = 0; g < ids.size() && g < at.size(); ++g)
                shown.emplace_back(ids[g], at[g]);
        }
        return shown;
    };
    // Each cursor place keeps the advance Qt gives up to it; only those
    // where a glyph cluster starts are cuts between clusters.
    Shown before = line.isValid() ? shownFor(0) : Shown();
    int64_t placed = 0;
    int32_t last = 0;
    bool lastStarts = true;
    for (int32_t k = 1; k <= item.length; ++k) {
        bool starts = true;
        if (k < item.length) {
            if (!layout.isValidCursorPosition(unitAt[static_cast<size_t>(k)]))
                continue;
            Shown shown = line.isValid() ? shownFor(k) : Shown();
            starts = !shown.empty() && std::none_of(shown.begin(), shown.end(), [&before](const auto& g) {
                return std::find(before.begin(), before.end(), g) != before.end();
            });
            before = std::move(shown);
        }
        const auto x = static_cast<int64_t>(std::llround((k == item.length ? whole : xAt(k)) * 64));
        advanceAt[static_cast<size_t>(item.start + last)] = static_cast<int32_t>(x - placed);
        if (lastStarts)
            flags[static_cast<size_t>(item.start + last)] |= kClusterStart;
        // Nothing tells what the text around the item changes in Qt's
        // measurement of it.
        flags[static_cast<size_t>(item.start + last)] |= last > 0 ? kUnsafe | kUnsafeConcat : kUnsafeConcat;
        placed = x;
        last = k;
        lastStarts = starts;
    }
}

QTextLine ShapedText::Data::layOutByQt(const Item& item, QTextLayout& layout, int& lead) const
{
    const std::u32string_view part =
        std::u32string_view(text).substr(static_cast<size_t>(item.start), static_cast<size_t>(item.length));
    // An item of only common characters (a space between words of a script
    // and words of another direction) takes its script from the letters
    // before it, as Qt's itemization of the whole text gives it; laid out
    // alone, Qt would take the characters as common ones and draw them
    // from the font's own face. The nearest letter of the item's script
    // before it is laid out first, so that Qt itemizes them as inside.
    QString laidOut;
    lead = 0;
    const auto ofScript = [&item](char32_t c) { return FontShaper::scriptTagOf(c) == item.script; };
    if (item.script != 0 && std::none_of(part.begin(), part.end(), ofScript)) {
        for (int32_t j = item.start; j-- > 0;) {
            if (ofScript(text[static_cast<size_t>(j)])) {
                laidOut = shapedtext::qstringOf(std::u32string_view(text).substr(static_cast<size_t>(j), 1));
                lead = static_cast<int>(laidOut.size());
                break;
            }
        }
    }
    laidOut += shapedtext::qstringOf(part);
    layout.setText(laidOut);
    layout.setFont(faces->qfont());
    QTextOption option;
    option.setTextDirection(item.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

void ShapedText::Data::qtGlyphsOf(const Item& item, int32_t first, int32_t end, std::vector<GlyphPart>& into) const
{
    const std::u32string_view part = std::u32string_view(text).substr(static_cast<size_t>(item.start),
                                                                       static_cast<size_t>(item.length));
    QTextLayout layout;
    int lead = 0;
    const QTextLine line = layOutByQt(item, layout, lead);
    if (!line.isValid())
        return;
    int from = lead;
    int to = lead;
    for (int32_t k = 0; k < end - item.start; ++k) {
        const int units = shapedtext::unitsOf(part[static_cast<size_t>(k)]);
        from += k < first - item.start ? units : 0;
        to += units;
    }
    // The part's left edge: its start, or its end where it runs right to left.
    const QPointF origin(line.cursorToX(item.rightToLeft() ? to : from), line.ascent());
    for (const QGlyphRun& run : line.glyphRuns(from, to - from)) {
        GlyphPart glyphs;
        glyphs.font = run.rawFont();
        glyphs.rightToLeft = run.isRightToLeft();
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype g = 0; g < ids.size() && g < at.size(); ++g) {
            glyphs.glyphs.push_back(ids[g]);
            glyphs.positions.push_back(at[g] - origin);
        }
        if (!glyphs.glyphs.empty())
            into.push_back(std::move(glyphs));
    }
}

bool ShapedText::Data::shapePart(const Item& item, int32_t first, int32_t end,
                                 std::vector<FontShaper::Glyph>& into) const
{
    const shapedtext::Face& face = faces->face(item.face);
    const std::u32string_view part =
        std::u32string_view(text).substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
    if (item.byQt || !face.shaper || !face.shaper->shapeItem(part, item.script, item.rightToLeft(), into))
        return false;
    asQtKeeps(into, face, part);
    return true;
}

bool ShapedText::Data::itemizedAsInside(int32_t first, int32_t end) const
{
    const std::u32string_view part =
        std::u32string_view(text).substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
    // A tab's stop is counted from the start of the text measured.
    if (first > 0 && part.find(U'\t') != std::u32string_view::npos)
        return false;
    // A text of one script: the part is of it alone (the common case).
    const bool oneScript = aloneScripts.size() == 1 && TextScripts::isOneRunOf(part, aloneScripts.front().script);
    for (const TextScripts::Run& run : oneScript ? std::vector<TextScripts::Run>() : TextScripts::runs(part)) {
        const int32_t from = first + run.start;
        auto inside = std::upper_bound(aloneScripts.begin(), aloneScripts.end(), from,
                                       [](int32_t at, const TextScripts::Run& r) { return at < r.start; });
        --inside;
        // The part's run lies within one run of the text, of its script.
        if (inside->script != run.script || from + run.length > inside->start + inside->length)
            return false;
    }
    if (std::any_of(aloneLevels.begin() + first, aloneLevels.begin() + end, [](uint8_t l) { return l != 0; })
        || baseLevel != 0) {
        const std::vector<uint8_t> levels = BidiOrder::paragraphLevels(part, (baseLevel & 1) != 0);
        if (!std::equal(levels.begin(), levels.end(), aloneLevels.begin() + first))
            return false;
    }
    return true;
}

int64_t ShapedText::Data::partWidth(int32_t first, int32_t end) const
{
    if (parts)
        for (const Part& p : *parts)
            if (p.first == first && p.end == end)
                return p.width;
    if (alone && (first > 0 || end < size()) && !itemizedAsInside(first, end)) {
        // Qt itemizes the part alone otherwise than inside the text: the
        // part is shaped as a text of its own.
        Context context;
        context.baseLevel = baseLevel;
        const auto shaped =
            ShapedText::shape(font, std::u32string_view(text).substr(static_cast<size_t>(first),
                                                                     static_cast<size_t>(end - first)),
                              context);
        const int64_t width = shaped->d->advancesTo(shaped->size());
        keepPart({first, end, width});
        return width;
    }
    int64_t width = 0;
    std::vector<FontShaper::Glyph> scratch;
    for (size_t i = itemAt(first); i < items.size() && items[i].start < end; ++i) {
        const Item& item = items[i];
        const int32_t a = std::max(first, item.start);
        const int32_t b = std::min(end, item.start + item.length);
        if (safeAt(a) && safeAt(b)) {
            width += advancesTo(b) - advancesTo(a);
        } else if (shapePart(item, a, b, scratch)) {
            for (const FontShaper::Glyph& g : scratch)
                width += g.advance;
        } else {
            const std::u32string_view part =
                std::u32string_view(text).substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
            width += std::llround(QFontMetricsF(faces->qfont()).horizontalAdvance(shapedtext::qstringOf(part)) * 64);
        }
    }
    keepPart({first, end, width});
    return width;
}

namespace {
// The bytes every shaped text keeps (counted once it is made).
std::atomic<size_t> shapedBytes{0};
} // namespace

ShapedText::ShapedText() : d(std::make_unique<Data>()) {}
ShapedText::~ShapedText() { shapedBytes.fetch_sub(d->counted, std::memory_order_relaxed); }

size_t ShapedText::liveBytes() { return shapedBytes.load(std::memory_order_relaxed); }

std::shared_ptr<const ShapedText> ShapedText::shape(const FontSpec& font, std::u32string_view text,
                                                    const Context& context)
{
    std::shared_ptr<ShapedText> shaped(new ShapedText());
    Data& d = *shaped->d;
    d.font = font;
    d.text.assign(text);
    d.count = static_cast<int32_t>(text.size());
    d.fixed = TextMetrics::usingFixedMetrics();
    if (!d.fixed && !text.empty())
        d.faces = shapedtext::faceSetOf(font);
    d.build(context);
    d.counted = shaped->bytes();
    shapedBytes.fetch_add(d.counted, std::memory_order_relaxed);
    return shaped;
}

namespace {

// A text of its own takes its direction from its first strong character,
// as Qt's measurement of a text alone does.
ShapedText::Context ownContextOf(std::u32string_view text)
{
    ShapedText::Context context;
    context.baseLevel = BidiOrder::firstStrong(text) < 0 ? 1 : 0;
    return context;
}

} // namespace

std::shared_ptr<const ShapedText> ShapedText::shape(const FontSpec& font, std::u32string_view text)
{
    // Short texts only: measuring a label or a word again costs a look-up.
    constexpr size_t kLongestKept = 64;
    constexpr size_t kKept = 256;
    if (text.size() > kLongestKept)
        return shape(font, text, ownContextOf(text));
    struct Key {
        FontSpec font;
        std::u32string text;
        bool fixed = false;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return shapedtext::SpecHash()(k.font) ^ (std::hash<std::u32string>()(k.text) * 31) ^ (k.fixed ? 1 : 0);
        }
    };
    static std::list<std::pair<Key, std::shared_ptr<const ShapedText>>> order;
    static std::unordered_map<Key, decltype(order)::iterator, KeyHash> kept;
    static uint64_t offer = ~uint64_t(0);
    if (offer != shapedtext::changesOfFontsOnOffer()) {
        kept.clear();
        order.clear();
        offer = shapedtext::changesOfFontsOnOffer();
    }
    Key key{font, std::u32string(text), TextMetrics::usingFixedMetrics()};
    if (const auto found = kept.find(key); found != kept.end()) {
        order.splice(order.begin(), order, found->second);
        return found->second->second;
    }
    auto shaped = shape(font, text, ownContextOf(text));
    order.emplace_front(key, shaped);
    kept.emplace(std::move(key), order.begin());
    if (order.size() > kKept) {
        kept.erase(order.back().first);
        order.pop_back();
    }
    return shaped;
}

int32_t ShapedText::size() const { return d->size(); }
const FontSpec& ShapedText::font() const { return d->font; }
std::u32string_view ShapedText::characters() const { return d->text; }

double ShapedText::width(int32_t first, int32_t end) const
{
    first = std::clamp(first, 0, size());
    end = std::clamp(end, first, size());
    if (d->fixed)
        return 0.5 * d->font.size * (end - first);
    if (first == end)
        return 0.0;
    if (!d->alone || (d->safeAt(first) && d->safeAt(end) && first == 0 && end == size()))
        return static_cast<double>(d->advancesTo(end) - d->advancesTo(first)) / 64.0;
    return static_cast<double>(d->partWidth(first, end)) / 64.0;
}

double ShapedText::prefix(int32_t k) const
{
    k = std::clamp(k, 0, size());
    if (d->fixed)
        return 0.5 * d->font.size * k;
    return static_cast<double>(d->advancesTo(k)) / 64.0;
}

bool ShapedText::isClusterBoundary(int32_t k) const
{
    if (k <= 0 || k >= size())
        return true;
    return (d->flags[static_cast<size_t>(k)] & kClusterStart) != 0;
}

bool ShapedText::isSafeToBreak(int32_t k) const { return d->safeAt(k); }

bool ShapedText::startsItem(int32_t k) const
{
    return k <= 0 || k >= size() || d->fixed || (d->flags[static_cast<size_t>(k)] & kItemStart) != 0;
}

bool ShapedText::isSafeToConcat(int32_t k) const
{
    if (k < 0 || k >= size() || d->fixed)
        return true;
    const uint8_t f = d->flags[static_cast<size_t>(k)];
    if (k == 0)
        return (f & kUnsafeConcat) == 0;
    return (f & kItemStart) != 0 || ((f & kClusterStart) != 0 && (f & (kUnsafe | kUnsafeConcat)) == 0);
}

namespace {

// The places Qt starts an item at whatever the item's length, ascending:
// 0, where the level or the script changes, and at and after each
// character Qt puts in an item of its own. Each loop is a plain pass over
// the characters or levels.
std::vector<int32_t> itemStartsOf(std::u32string_view text, std::span<const uint8_t> levels,
                                  std::span<const TextScripts::Run> scripts)
{
    const auto n = static_cast<int32_t>(text.size());
    std::vector<int32_t> starts{0};
    for (const TextScripts::Run& run : scripts)
        if (run.start > 0 && run.start < n)
            starts.push_back(run.start);
    if (levels.size() == text.size()) {
        const uint8_t* level = levels.data();
        for (int32_t k = 1; k < n; ++k)
            if (level[k] != level[k - 1])
                starts.push_back(k);
    }
    const char32_t* c = text.data();
    for (int32_t k = 0; k < n; ++k)
        if (c[k] == U'\t' || c[k] == 0x2028 || c[k] == 0x2029 || c[k] == 0xFFFC) {
            starts.push_back(k);
            if (k + 1 < n)
                starts.push_back(k + 1);
        }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

} // namespace

std::vector<int32_t> ShapedText::longItemCuts(std::u32string_view text, std::span<const uint8_t> levels,
                                              std::span<const TextScripts::Run> scripts)
{
    std::vector<int32_t> cuts;
    const auto n = static_cast<int32_t>(text.size());
    // No item of fewer characters than half the longest item's units is cut.
    if (n <= shapedtext::kLongestItem / 2)
        return cuts;
    std::vector<TextScripts::Run> found;
    if (scripts.empty()) {
        found = TextScripts::runs(text);
        scripts = found;
    }
    const std::vector<int32_t> starts = itemStartsOf(text, levels, scripts);
    for (size_t i = 0; i < starts.size(); ++i) {
        const int32_t from = starts[i];
        const int32_t to = i + 1 < starts.size() ? starts[i + 1] : n;
        if (to - from <= shapedtext::kLongestItem / 2)
            continue;
        // A run of characters of the basic plane: a cut every longest item.
        const std::u32string_view run = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        if (std::none_of(run.begin(), run.end(), [](char32_t c) { return c >= 0x10000; })) {
            for (int32_t at = from + shapedtext::kLongestItem; at < to; at += shapedtext::kLongestItem)
                cuts.push_back(at);
            continue;
        }
        int32_t units = 0;
        for (int32_t k = from; k < to; ++k) {
            const int32_t u = shapedtext::unitsOf(text[static_cast<size_t>(k)]);
            if (k > from && units + u > shapedtext::kLongestItem) {
                cuts.push_back(k);
                units = 0;
            }
            units += u;
        }
    }
    return cuts;
}

int32_t ShapedText::itemUnitsBefore(std::u32string_view text, std::span<const uint8_t> levels,
                                    std::span<const TextScripts::Run> scripts, std::span<const int32_t> longCuts,
                                    int32_t k)
{
    const auto n = static_cast<int32_t>(text.size());
    if (k <= 0 || k > n)
        return 0;
    // From the last place an item starts at or before k: the last cut of a
    // long item (so that at most the longest item is looked through), the
    // last change of script or level, the last character of an item of its
    // own.
    const auto cut = std::upper_bound(longCuts.begin(), longCuts.end(), k);
    int32_t from = cut == longCuts.begin() ? 0 : *(cut - 1);
    std::vector<TextScripts::Run> found;
    if (scripts.empty() && k - from > 0) {
        found = TextScripts::runs(text);
        scripts = found;
    }
    const auto run = std::upper_bound(scripts.begin(), scripts.end(), k,
                                      [](int32_t at, const TextScripts::Run& r) { return at < r.start; });
    if (run != scripts.begin())
        from = std::max(from, (run - 1)->start);
    if (k < n && shapedtext::itemOfItsOwn(text[static_cast<size_t>(k)]))
        return 0;
    int32_t start = from;
    if (levels.size() == text.size() && k < n) {
        const uint8_t* level = levels.data();
        const uint8_t at = level[k];
        start = k;
        while (start > from && level[start - 1] == at)
            --start;
    }
    const char32_t* c = text.data();
    int32_t units = 0;
    for (int32_t i = k; i > start; --i) {
        if (shapedtext::itemOfItsOwn(c[i - 1]))
            break;
        units += c[i - 1] >= 0x10000 ? 2 : 1;
    }
    return units;
}

void ShapedText::glyphsOf(int32_t first, int32_t end, std::vector<GlyphPart>& into) const
{
    into.clear();
    first = std::clamp(first, 0, size());
    end = std::clamp(end, first, size());
    if (d->fixed || first == end)
        return;
    struct Piece {
        GlyphPart part;
        std::vector<GlyphPart> byQt;
        double width = 0;
        uint8_t level = 0;
    };
    std::vector<Piece> pieces;
    std::vector<FontShaper::Glyph> scratch;
    for (size_t i = d->itemAt(first); i < d->items.size() && d->items[i].start < end; ++i) {
        const Data::Item& item = d->items[i];
        const int32_t a = std::max(first, item.start);
        const int32_t b = std::min(end, item.start + item.length);
        const shapedtext::Face& face = d->faces->face(item.face);
        Piece piece;
        piece.level = item.level;
        piece.part.font = face.raw;
        piece.part.rightToLeft = item.rightToLeft();
        // The glyphs in the text's order, their clusters from the text's start.
        scratch.clear();
        // A paragraph's part is drawn from the paragraph's glyphs, as it
        // was measured; a part of a text of its own from its own shaping
        // where a cut is unsafe.
        if ((!d->alone || (d->safeAt(a) && d->safeAt(b))) && !item.byQt) {
            auto offset = std::lower_bound(
                d->offsets.begin(), d->offsets.end(), item.firstGlyph,
                [](const Data::Offset& o, int32_t glyph) { return o.glyph < glyph; });
            for (int32_t g = item.firstGlyph; g < d->glyphsEnd(i); ++g) {
                const Data::Glyph& kept = d->glyphs[static_cast<size_t>(g)];
                const int32_t at = item.start + kept.cluster;
                int32_t x = 0;
                int32_t y = 0;
                if (offset != d->offsets.end() && offset->glyph == g) {
                    x = offset->x;
                    y = offset->y;
                    ++offset;
                }
                if (at >= a && at < b)
                    scratch.push_back({kept.glyph, static_cast<uint32_t>(at), kept.advance, x, y, false});
            }
        } else if (d->shapePart(item, a, b, scratch)) {
            for (FontShaper::Glyph& g : scratch)
                g.cluster += static_cast<uint32_t>(a);
        } else {
            // A face Qt measures itself: the glyphs Qt's layout of the item
            // shows for the part, as it was measured.
            piece.width = static_cast<double>(d->advancesTo(b) - d->advancesTo(a)) / 64.0;
            d->qtGlyphsOf(item, a, b, piece.byQt);
            pieces.push_back(std::move(piece));
            continue;
        }
        double pen = 0;
        const auto count = scratch.size();
        for (size_t k = 0; k < count; ++k) {
            // Shown left to right: a right-to-left item's glyphs backwards.
            const FontShaper::Glyph& g = scratch[item.rightToLeft() ? count - 1 - k : k];
            if ((d->flags[g.cluster] & kHidden) == 0) {
                piece.part.glyphs.push_back(g.glyph);
                piece.part.positions.emplace_back(pen + g.xOffset / 64.0, g.yOffset / 64.0);
            }
            pen += g.advance / 64.0;
        }
        // Placed left to right, kept in the text's order as Qt draws a
        // right-to-left run: glyphs that overlap (a script that stacks its
        // letters) blend in the order drawn.
        if (item.rightToLeft()) {
            std::reverse(piece.part.glyphs.begin(), piece.part.glyphs.end());
            std::reverse(piece.part.positions.begin(), piece.part.positions.end());
        }
        piece.width = pen;
        pieces.push_back(std::move(piece));
    }
    // The pieces in the order shown.
    std::vector<uint8_t> levels(pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        levels[k] = pieces[k].level;
    double x = 0;
    for (const size_t k : BidiOrder::visualOrder(levels)) {
        Piece& p = pieces[k];
        for (QPointF& pos : p.part.positions)
            pos.rx() += x;
        if (!p.part.glyphs.empty())
            into.push_back(std::move(p.part));
        for (GlyphPart& part : p.byQt) {
            for (QPointF& pos : part.positions)
                pos.rx() += x;
            into.push_back(std::move(part));
        }
        x += p.width;
    }
}

uint64_t ShapedText::fontSetChanges() { return shapedtext::changesOfFontsOnOffer(); }

void ShapedText::dropWordShapes() { FontShaper::dropWordShapes(); }

size_t ShapedText::bytes() const
{
    return sizeof(ShapedText) + sizeof(Data) + d->text.capacity() * sizeof(char32_t)
           + d->items.capacity() * sizeof(Data::Item) + d->glyphs.capacity() * sizeof(Data::Glyph)
           + d->offsets.capacity() * sizeof(Data::Offset) + d->aloneLevels.capacity()
           + d->aloneScripts.capacity() * sizeof(TextScripts::Run)
           + d->flags.capacity() + d->within.capacity() * sizeof(int32_t) + d->bases.capacity() * sizeof(int64_t);
}
