#include "platform/text/ShapedText.h"

#include "platform/text/BidiOrder.h"
#include "platform/text/FontShaper.h"

#include <QChar>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <unordered_map>

namespace shapedtext {

// Counts the changes of the fonts on offer (an application font added or
// removed): what was learnt of Qt's choice of faces belongs to one.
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
bool itemOfItsOwn(char32_t c) { return c == U'\t' || c == 0x2028 || c == 0x2029 || c == 0xFFFC; }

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
};

// Whether Qt's engine of the font rounds advances: its hinted advance of a
// glyph whose design advance has a fraction is a whole pixel.
bool roundsAdvances(const QRawFont& raw)
{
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
    return false;
}

// The font files HarfBuzz shapes with, one per file Qt draws from (shared
// by its sizes).
std::shared_ptr<FontShaper::FontFile> fileFor(const QRawFont& raw)
{
    static std::unordered_map<QString, std::shared_ptr<FontShaper::FontFile>> files;
    static std::unordered_map<QString, bool> unusable;
    static uint64_t offer = ~uint64_t(0);
    if (offer != fontsOnOffer()) {
        files.clear();
        unusable.clear();
        offer = fontsOnOffer();
    }
    const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) + u'|'
                        + QString::number(static_cast<int>(raw.style()));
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

// The faces of one font (family, size, bold, italic): the font's own first,
// then the fallback faces Qt draws characters the font lacks from.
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

    // The face Qt draws text[k] from in an item of the script.
    uint16_t faceOf(std::u32string_view /*text*/, int32_t /*k*/, int32_t /*script*/) { return 0; }

private:
    uint16_t addFace(QRawFont raw)
    {
        auto face = std::make_unique<Face>();
        face->raw = std::move(raw);
        if (face->raw.isValid()) {
            const int px = pixelSize();
            if (px <= FontShaper::kLargestPixelSize) {
                if (auto file = fileFor(face->raw)) {
                    face->shaper = std::make_unique<FontShaper>(std::move(file), px);
                    face->shaper->takeAdvancesFrom(face->raw);
                }
            }
            face->rounds = roundsAdvances(face->raw);
        }
        m_faces.push_back(std::move(face));
        return static_cast<uint16_t>(m_faces.size() - 1);
    }

    FontSpec m_font;
    QFont m_qfont;
    std::vector<std::unique_ptr<Face>> m_faces;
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
    if (offer != fontsOnOffer()) {
        sets.clear();
        order.clear();
        offer = fontsOnOffer();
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

using namespace shapedtext;

namespace {

// Per character flags.
constexpr uint8_t kClusterStart = 1; // the cut before it lies between clusters
constexpr uint8_t kUnsafe = 2;       // HarfBuzz marks the cut before it unsafe to break
constexpr uint8_t kItemStart = 4;    // an item starts at it
constexpr uint8_t kHidden = 8;       // Qt shows it as nothing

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
    struct Glyph {
        uint16_t glyph = 0;
        uint16_t cluster = 0;
        int32_t advance = 0;
        int32_t xOffset = 0;
        int32_t yOffset = 0;
    };

    FontSpec font;
    bool fixed = false;
    std::u32string text;
    std::shared_ptr<FaceSet> faces;
    std::vector<Item> items;
    std::vector<Glyph> glyphs;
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
    mutable std::array<Part, 8> parts;
    mutable size_t nextPart = 0;

    int32_t size() const { return static_cast<int32_t>(text.size()); }
    int64_t advancesTo(int32_t k) const { return bases[static_cast<size_t>(k / kBlock)] + within[static_cast<size_t>(k)]; }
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
    void shapeItem(Item& item, std::vector<FontShaper::Glyph>& scratch);
    bool shapePart(const Item& item, int32_t first, int32_t end, std::vector<FontShaper::Glyph>& into) const;
    void measureByQt(Item& item);
    int64_t partWidth(int32_t first, int32_t end) const;
};

namespace {

// The shaped glyphs as Qt keeps them: advances rounded where its engine
// rounds them, hidden characters' glyphs without advance.
void asQtKeeps(std::vector<FontShaper::Glyph>& glyphs, const Face& face, std::u32string_view text)
{
    for (FontShaper::Glyph& g : glyphs) {
        if (face.rounds)
            g.advance = (g.advance + 32) & ~63;
        if (g.cluster < text.size() && hiddenByQt(text[g.cluster]))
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
    else
        levels = BidiOrder::paragraphLevels(text, (context.baseLevel & 1) != 0);
    std::vector<TextScripts::Run> scripts;
    if (!context.scripts.empty())
        scripts.assign(context.scripts.begin(), context.scripts.end());
    else
        scripts = TextScripts::runs(text);

    // The items: a new one where the level or the script changes, at a
    // character Qt puts in an item of its own and past Qt's longest item
    // (counted over a run of one script and level); each is cut again
    // where the face changes, as Qt shapes each face's part of an item
    // alone.
    size_t run = 0;
    int32_t units = 0;
    for (int32_t k = 0; k < n; ++k) {
        while (run + 1 < scripts.size() && k >= scripts[run].start + scripts[run].length)
            ++run;
        const int32_t script = run < scripts.size() ? scripts[run].script : QChar::Script_Common;
        const char32_t c = text[static_cast<size_t>(k)];
        const uint8_t level = levels[static_cast<size_t>(k)];
        const bool qtItemStarts = k == 0 || levels[static_cast<size_t>(k) - 1] != level
                                  || (run < scripts.size() && k == scripts[run].start) || itemOfItsOwn(c)
                                  || itemOfItsOwn(text[static_cast<size_t>(k) - 1]) || units + unitsOf(c) > kLongestItem;
        if (qtItemStarts)
            units = 0;
        units += unitsOf(c);
        const uint16_t face = faces->faceOf(text, k, script);
        if (qtItemStarts || items.back().face != face) {
            Item item;
            item.start = k;
            item.level = level;
            item.face = face;
            items.push_back(item);
            flags[static_cast<size_t>(k)] |= kItemStart;
        }
        Item& item = items.back();
        ++item.length;
        if (item.script == 0)
            item.script = FontShaper::scriptTagOf(c);
    }

    advanceAt.assign(static_cast<size_t>(n), 0);
    std::vector<FontShaper::Glyph> scratch;
    for (Item& item : items)
        shapeItem(item, scratch);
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
}

void ShapedText::Data::shapeItem(Item& item, std::vector<FontShaper::Glyph>& scratch)
{
    item.firstGlyph = static_cast<int32_t>(glyphs.size());
    const Face& face = faces->face(item.face);
    const std::u32string_view part = std::u32string_view(text).substr(static_cast<size_t>(item.start),
                                                                       static_cast<size_t>(item.length));
    for (int32_t k = 0; k < item.length; ++k)
        if (hiddenByQt(part[static_cast<size_t>(k)]))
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
        advanceAt[at] += g.advance;
        glyphs.push_back({static_cast<uint16_t>(g.glyph), static_cast<uint16_t>(g.cluster), g.advance, g.xOffset,
                          g.yOffset});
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
    QTextLayout layout(qstringOf(part), faces->qfont());
    QTextOption option;
    option.setTextDirection(item.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<int> unitAt(static_cast<size_t>(item.length) + 1, 0);
    for (int32_t k = 0; k < item.length; ++k)
        unitAt[static_cast<size_t>(k) + 1] = unitAt[static_cast<size_t>(k)] + unitsOf(part[static_cast<size_t>(k)]);
    const double whole = line.isValid() ? line.horizontalAdvance() : 0.0;
    auto xAt = [&](int32_t k) {
        const double x = line.cursorToX(unitAt[static_cast<size_t>(k)]);
        return item.rightToLeft() ? whole - x : x;
    };
    int64_t placed = 0;
    int32_t last = 0;
    for (int32_t k = 1; k <= item.length; ++k) {
        if (k < item.length && !layout.isValidCursorPosition(unitAt[static_cast<size_t>(k)]))
            continue;
        const auto x = static_cast<int64_t>(std::llround((k == item.length ? whole : xAt(k)) * 64));
        advanceAt[static_cast<size_t>(item.start + last)] = static_cast<int32_t>(x - placed);
        flags[static_cast<size_t>(item.start + last)] |= kClusterStart;
        if (last > 0)
            flags[static_cast<size_t>(item.start + last)] |= kUnsafe;
        placed = x;
        last = k;
    }
}

bool ShapedText::Data::shapePart(const Item& item, int32_t first, int32_t end,
                                 std::vector<FontShaper::Glyph>& into) const
{
    const Face& face = faces->face(item.face);
    const std::u32string_view part =
        std::u32string_view(text).substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
    if (item.byQt || !face.shaper || !face.shaper->shapeItem(part, item.script, item.rightToLeft(), into))
        return false;
    asQtKeeps(into, face, part);
    return true;
}

int64_t ShapedText::Data::partWidth(int32_t first, int32_t end) const
{
    for (const Part& p : parts)
        if (p.first == first && p.end == end)
            return p.width;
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
            width += std::llround(QFontMetricsF(faces->qfont()).horizontalAdvance(qstringOf(part)) * 64);
        }
    }
    parts[nextPart] = {first, end, width};
    nextPart = (nextPart + 1) % parts.size();
    return width;
}

ShapedText::ShapedText() : d(std::make_unique<Data>()) {}
ShapedText::~ShapedText() = default;

std::shared_ptr<const ShapedText> ShapedText::shape(const FontSpec& font, std::u32string_view text,
                                                    const Context& context)
{
    std::shared_ptr<ShapedText> shaped(new ShapedText());
    Data& d = *shaped->d;
    d.font = font;
    d.text.assign(text);
    d.fixed = TextMetrics::usingFixedMetrics();
    if (!d.fixed && !text.empty())
        d.faces = faceSetOf(font);
    d.build(context);
    return shaped;
}

std::shared_ptr<const ShapedText> ShapedText::shape(const FontSpec& font, std::u32string_view text)
{
    // Short texts only: measuring a label or a word again costs a look-up.
    constexpr size_t kLongestKept = 64;
    constexpr size_t kKept = 256;
    if (text.size() > kLongestKept)
        return shape(font, text, Context{});
    struct Key {
        FontSpec font;
        std::u32string text;
        bool fixed = false;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return SpecHash()(k.font) ^ (std::hash<std::u32string>()(k.text) * 31) ^ (k.fixed ? 1 : 0);
        }
    };
    static std::list<std::pair<Key, std::shared_ptr<const ShapedText>>> order;
    static std::unordered_map<Key, decltype(order)::iterator, KeyHash> kept;
    static uint64_t offer = ~uint64_t(0);
    if (offer != fontsOnOffer()) {
        kept.clear();
        order.clear();
        offer = fontsOnOffer();
    }
    Key key{font, std::u32string(text), TextMetrics::usingFixedMetrics()};
    if (const auto found = kept.find(key); found != kept.end()) {
        order.splice(order.begin(), order, found->second);
        return found->second->second;
    }
    auto shaped = shape(font, text, Context{});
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
    if (d->safeAt(first) && d->safeAt(end))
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

void ShapedText::glyphsOf(int32_t first, int32_t end, std::vector<GlyphPart>& into) const
{
    into.clear();
    first = std::clamp(first, 0, size());
    end = std::clamp(end, first, size());
    if (d->fixed || first == end)
        return;
    struct Piece {
        GlyphPart part;
        double width = 0;
        uint8_t level = 0;
    };
    std::vector<Piece> pieces;
    std::vector<FontShaper::Glyph> scratch;
    for (size_t i = d->itemAt(first); i < d->items.size() && d->items[i].start < end; ++i) {
        const Data::Item& item = d->items[i];
        const int32_t a = std::max(first, item.start);
        const int32_t b = std::min(end, item.start + item.length);
        const Face& face = d->faces->face(item.face);
        Piece piece;
        piece.level = item.level;
        piece.part.font = face.raw;
        piece.part.rightToLeft = item.rightToLeft();
        // The glyphs in the text's order, their clusters from the text's start.
        scratch.clear();
        if (d->safeAt(a) && d->safeAt(b) && !item.byQt) {
            for (int32_t g = item.firstGlyph; g < d->glyphsEnd(i); ++g) {
                const Data::Glyph& kept = d->glyphs[static_cast<size_t>(g)];
                const int32_t at = item.start + kept.cluster;
                if (at >= a && at < b)
                    scratch.push_back({kept.glyph, static_cast<uint32_t>(at), kept.advance, kept.xOffset,
                                       kept.yOffset, false});
            }
        } else if (d->shapePart(item, a, b, scratch)) {
            for (FontShaper::Glyph& g : scratch)
                g.cluster += static_cast<uint32_t>(a);
        } else {
            // Drawn by the caller from the characters.
            into.clear();
            return;
        }
        double pen = 0;
        const auto count = scratch.size();
        for (size_t k = 0; k < count; ++k) {
            // Shown left to right: a right-to-left item's glyphs backwards.
            const FontShaper::Glyph& g = scratch[item.rightToLeft() ? count - 1 - k : k];
            if (!hiddenByQt(d->text[g.cluster])) {
                piece.part.glyphs.push_back(g.glyph);
                piece.part.positions.emplace_back(pen + g.xOffset / 64.0, g.yOffset / 64.0);
            }
            pen += g.advance / 64.0;
        }
        piece.width = pen;
        pieces.push_back(std::move(piece));
    }
    // The pieces in the order shown: each run of pieces at a level of at
    // least each odd level, from the highest down, reversed.
    uint8_t highest = 0;
    uint8_t lowestOdd = 255;
    for (const Piece& p : pieces) {
        highest = std::max(highest, p.level);
        if ((p.level & 1) != 0)
            lowestOdd = std::min(lowestOdd, p.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t k = 0; k < pieces.size();) {
            if (pieces[k].level < level) {
                ++k;
                continue;
            }
            size_t e = k;
            while (e < pieces.size() && pieces[e].level >= level)
                ++e;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(k), pieces.begin() + static_cast<std::ptrdiff_t>(e));
            k = e;
        }
    }
    double x = 0;
    for (Piece& p : pieces) {
        for (QPointF& pos : p.part.positions)
            pos.rx() += x;
        x += p.width;
        if (!p.part.glyphs.empty())
            into.push_back(std::move(p.part));
    }
}

size_t ShapedText::bytes() const
{
    return sizeof(ShapedText) + sizeof(Data) + d->text.capacity() * sizeof(char32_t)
           + d->items.capacity() * sizeof(Data::Item) + d->glyphs.capacity() * sizeof(Data::Glyph)
           + d->flags.capacity() + d->within.capacity() * sizeof(int32_t) + d->bases.capacity() * sizeof(int64_t);
}
