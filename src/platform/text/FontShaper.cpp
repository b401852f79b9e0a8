#include "platform/text/FontShaper.h"

#include "platform/text/LayoutLookups.h"

#include <QByteArray>
#include <QRawFont>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// One buffer for all shaping (the program measures on one thread).
hb_buffer_t* sharedBuffer()
{
    static thread_local struct Holder {
        hb_buffer_t* buffer = hb_buffer_create();
        ~Holder() { hb_buffer_destroy(buffer); }
    } holder;
    return holder.buffer;
}

// Qt's features: the shaper's defaults, with kerning asked for.
const hb_feature_t kKerning = {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};

} // namespace

// One font file's tables, copied from Qt's font as HarfBuzz asks for them
// (each once).
class FontShaper::FontFile {
public:
    explicit FontFile(QRawFont raw)
        : m_raw(std::move(raw)), m_face(hb_face_create_for_tables(&FontFile::referenceTable, this, nullptr))
    {
    }
    ~FontFile()
    {
        hb_face_destroy(m_face);
        for (const auto& [tag, blob] : m_tables)
            hb_blob_destroy(blob);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    hb_face_t* hb() const { return m_face; }

    // Whether the font has variations (a variable font).
    bool varies() const { return hb_ot_var_has_data(m_face); }

    // Whether HarfBuzz can shape with the tables: a font with a character
    // map and glyphs. A font without such tables (Type 1) is shaped by Qt
    // alone.
    bool shapes() const
    {
        if (hb_face_get_glyph_count(m_face) == 0 || hb_face_get_upem(m_face) == 0)
            return false;
        hb_blob_t* cmap = hb_face_reference_table(m_face, HB_TAG('c', 'm', 'a', 'p'));
        const bool has = hb_blob_get_length(cmap) > 0;
        hb_blob_destroy(cmap);
        return has;
    }

    // How the font's substitutions and positionings take in the space glyph
    // (U+0020) in an item of the script (a HarfBuzz script tag, 0 for
    // common text): not at all, only as one glyph of pairs whose kerning
    // adjusts the pair alone, or otherwise (or by tables whose rules are not
    // read: Apple's, Graphite's). Asked once for each script.
    FontShaper::SpaceUse spaceUseIn(uint32_t script)
    {
        if (m_lookups < 0)
            m_lookups = static_cast<int>(lookupsUseOfSpace());
        if (m_lookups == static_cast<int>(SpaceUse::otherwise))
            return SpaceUse::otherwise;
        const auto lookups = static_cast<SpaceUse>(m_lookups);
        if (m_kern < 0)
            m_kern = static_cast<int>(kerningOfSpace());
        const auto kern = static_cast<LayoutLookups::Kerning>(m_kern);
        if (kern == LayoutLookups::Kerning::none)
            return lookups;
        for (const auto& [tag, use] : m_kernByScript)
            if (tag == script)
                return use;
        // The old kerning table, where HarfBuzz applies it for the script.
        SpaceUse use = lookups;
        if (!positioningKernsInsteadFor(script))
            use = kern == LayoutLookups::Kerning::pairs ? SpaceUse::inPairs : SpaceUse::otherwise;
        m_kernByScript.emplace_back(script, use);
        return use;
    }

    size_t bytes() const
    {
        // HarfBuzz's own tables of lookups and maps come to about as much
        // again as the tables they are made from.
        return sizeof(FontFile) + 2 * m_tableBytes;
    }

private:
    static hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* data)
    {
        auto* self = static_cast<FontFile*>(data);
        if (tag == 0)
            return nullptr;
        const auto found = self->m_tables.find(tag);
        if (found != self->m_tables.end())
            return hb_blob_reference(found->second);
        const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
        auto* bytes = new QByteArray(self->m_raw.fontTable(name));
        const auto size = static_cast<unsigned>(bytes->size());
        hb_blob_t* blob = hb_blob_get_empty();
        if (size == 0) {
            delete bytes;
        } else {
            // The blob owns the bytes from here on (and frees them at once
            // when it cannot be made).
            blob = hb_blob_create(bytes->constData(), size, HB_MEMORY_MODE_READONLY, bytes,
                                  [](void* held) { delete static_cast<QByteArray*>(held); });
        }
        self->m_tableBytes += size;
        self->m_tables.emplace(tag, blob);
        return hb_blob_reference(blob);
    }

    // The space glyph, 0 where the font has none.
    hb_codepoint_t spaceGlyph() const
    {
        hb_font_t* font = hb_font_create(m_face);
        hb_codepoint_t space = 0;
        if (!hb_font_get_nominal_glyph(font, U' ', &space))
            space = 0;
        hb_font_destroy(font);
        return space;
    }

    FontShaper::SpaceUse lookupsUseOfSpace() const
    {
        if (hb_aat_layout_has_substitution(m_face) || hb_aat_layout_has_positioning(m_face)
            || hb_aat_layout_has_tracking(m_face))
            return SpaceUse::otherwise;
        // Graphite's rules (which HarfBuzz follows where it is built with
        // Graphite).
        hb_blob_t* graphite = hb_face_reference_table(m_face, HB_TAG('S', 'i', 'l', 'f'));
        const bool hasGraphite = hb_blob_get_length(graphite) > 0;
        hb_blob_destroy(graphite);
        const hb_codepoint_t space = spaceGlyph();
        if (hasGraphite || space == 0)
            return SpaceUse::otherwise;
        // A space the lookups skip (a mark, or a glyph of a class a lookup
        // ignores) lets them reach across it: a space of the font's own
        // marks does not stand alone. Without glyph classes HarfBuzz takes
        // the space for a base glyph.
        const hb_ot_layout_glyph_class_t spaceClass = hb_ot_layout_has_glyph_classes(m_face)
                                                          ? hb_ot_layout_get_glyph_class(m_face, space)
                                                          : HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH;
        if (spaceClass == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
            return SpaceUse::otherwise;
        // The lookups of every feature that may be on (all but those
        // HarfBuzz turns on only when asked, which Qt never asks for), and
        // the lookups those call. A space a substitution puts out is taken
        // in by no later lookup unless that lookup takes in a space.
        hb_set_t* lookups = hb_set_create();
        std::array<hb_set_t*, 3> sets{hb_set_create(), hb_set_create(), hb_set_create()};
        // Whether a lookup takes the space in otherwise than as a glyph of
        // a pair, and whether one takes it in at all.
        bool otherwise = false;
        bool taken = false;
        for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
            hb_set_clear(lookups);
            std::array<hb_tag_t, 64> tags{};
            for (unsigned start = 0;;) {
                unsigned count = tags.size();
                hb_ot_layout_table_get_feature_tags(m_face, table, start, &count, tags.data());
                for (unsigned f = 0; f < count; ++f)
                    if (!onlyWhenAsked(tags[f]))
                        addLookupsOf(table, start + f, lookups);
                start += count;
                if (count < tags.size())
                    break;
            }
            hb_blob_t* blob = hb_face_reference_table(m_face, table);
            unsigned length = 0;
            const char* data = hb_blob_get_data(blob, &length);
            const LayoutLookups rules(reinterpret_cast<const uint8_t*>(data), length, table == HB_OT_TAG_GPOS, space,
                                      static_cast<unsigned>(spaceClass));
            // Every lookup of the features, and those they call, once.
            std::vector<unsigned> pending;
            for (hb_codepoint_t i = HB_SET_VALUE_INVALID; hb_set_next(lookups, &i);)
                pending.push_back(i);
            while (!otherwise && !pending.empty()) {
                const unsigned i = pending.back();
                pending.pop_back();
                for (hb_set_t* set : sets)
                    hb_set_clear(set);
                // HarfBuzz's glyphs of the lookup leave out what a class
                // table gives no class (its class 0): the rules read here
                // tell whether the space's class is taken in.
                hb_ot_layout_lookup_collect_glyphs(m_face, table, i, sets[0], sets[1], sets[2], nullptr);
                const bool collected =
                    std::any_of(sets.begin(), sets.end(), [space](hb_set_t* set) { return hb_set_has(set, space); });
                const bool ruled = rules.takesGlyph(i, [&](unsigned called) {
                    if (!hb_set_has(lookups, called)) {
                        hb_set_add(lookups, called);
                        pending.push_back(called);
                    }
                });
                if (collected || ruled) {
                    taken = true;
                    otherwise = !rules.adjustsFirstOfPairsOnly(i);
                }
            }
            hb_blob_destroy(blob);
        }
        for (hb_set_t* set : sets)
            hb_set_destroy(set);
        hb_set_destroy(lookups);
        return otherwise ? SpaceUse::otherwise : taken ? SpaceUse::inPairs : SpaceUse::alone;
    }

    // What the old kerning table does with the space.
    LayoutLookups::Kerning kerningOfSpace() const
    {
        hb_blob_t* blob = hb_face_reference_table(m_face, HB_TAG('k', 'e', 'r', 'n'));
        unsigned length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        const LayoutLookups::Kerning kerning =
            LayoutLookups::kerningOf(reinterpret_cast<const uint8_t*>(data), length, spaceGlyph());
        hb_blob_destroy(blob);
        return kerning;
    }

    // Whether HarfBuzz kerns an item of the script by the positioning
    // table's kerning feature, leaving the old kerning table aside: the
    // table holds the feature in every language system HarfBuzz may take
    // for the script. Not for the scripts whose shaper may set the
    // positioning table aside (the Indic ones).
    bool positioningKernsInsteadFor(uint32_t script) const
    {
        static const std::array<hb_script_t, 10> kIndic = {
            HB_SCRIPT_DEVANAGARI, HB_SCRIPT_BENGALI, HB_SCRIPT_GURMUKHI, HB_SCRIPT_GUJARATI, HB_SCRIPT_ORIYA,
            HB_SCRIPT_TAMIL,      HB_SCRIPT_TELUGU,  HB_SCRIPT_KANNADA,  HB_SCRIPT_MALAYALAM, HB_SCRIPT_MYANMAR};
        const auto hbScript = script == 0 ? HB_SCRIPT_COMMON : static_cast<hb_script_t>(script);
        if (!hb_ot_layout_has_positioning(m_face)
            || std::find(kIndic.begin(), kIndic.end(), hbScript) != kIndic.end())
            return false;
        unsigned count = HB_OT_MAX_TAGS_PER_SCRIPT;
        std::array<hb_tag_t, HB_OT_MAX_TAGS_PER_SCRIPT> tags{};
        hb_ot_tags_from_script_and_language(hbScript, HB_LANGUAGE_INVALID, &count, tags.data(), nullptr, nullptr);
        unsigned scriptIndex = HB_OT_LAYOUT_NO_SCRIPT_INDEX;
        hb_ot_layout_table_select_script(m_face, HB_OT_TAG_GPOS, count, tags.data(), &scriptIndex, nullptr);
        if (scriptIndex == HB_OT_LAYOUT_NO_SCRIPT_INDEX)
            return false;
        const unsigned languages = hb_ot_layout_script_get_language_tags(m_face, HB_OT_TAG_GPOS, scriptIndex, 0,
                                                                          nullptr, nullptr);
        for (unsigned l = 0; l <= languages; ++l) {
            const unsigned language = l == languages ? HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX : l;
            unsigned feature = 0;
            if (!hb_ot_layout_language_find_feature(m_face, HB_OT_TAG_GPOS, scriptIndex, language,
                                                    HB_TAG('k', 'e', 'r', 'n'), &feature))
                return false;
        }
        return true;
    }

    void addLookupsOf(hb_tag_t table, unsigned feature, hb_set_t* into) const
    {
        std::array<unsigned, 64> indexes{};
        for (unsigned start = 0;;) {
            unsigned count = indexes.size();
            hb_ot_layout_feature_get_lookups(m_face, table, feature, start, &count, indexes.data());
            for (unsigned k = 0; k < count; ++k)
                hb_set_add(into, indexes[k]);
            start += count;
            if (count < indexes.size())
                break;
        }
    }

    // Features HarfBuzz applies to horizontal text only when asked for
    // them: alternates, stylistic sets and variants, figures, cases and
    // widths, vertical forms.
    static bool onlyWhenAsked(hb_tag_t tag)
    {
        static const std::array<hb_tag_t, 56> kAsked = {
            HB_TAG('a', 'a', 'l', 't'), HB_TAG('s', 'a', 'l', 't'), HB_TAG('s', 'w', 's', 'h'),
            HB_TAG('c', 's', 'w', 'h'), HB_TAG('n', 'a', 'l', 't'), HB_TAG('o', 'r', 'n', 'm'),
            HB_TAG('h', 'i', 's', 't'), HB_TAG('h', 'l', 'i', 'g'), HB_TAG('d', 'l', 'i', 'g'),
            HB_TAG('s', 'm', 'c', 'p'), HB_TAG('c', '2', 's', 'c'), HB_TAG('p', 'c', 'a', 'p'),
            HB_TAG('c', '2', 'p', 'c'), HB_TAG('u', 'n', 'i', 'c'), HB_TAG('t', 'i', 't', 'l'),
            HB_TAG('o', 'n', 'u', 'm'), HB_TAG('l', 'n', 'u', 'm'), HB_TAG('p', 'n', 'u', 'm'),
            HB_TAG('t', 'n', 'u', 'm'), HB_TAG('s', 'u', 'p', 's'), HB_TAG('s', 'u', 'b', 's'),
            HB_TAG('s', 'i', 'n', 'f'), HB_TAG('o', 'r', 'd', 'n'), HB_TAG('z', 'e', 'r', 'o'),
            HB_TAG('c', 'a', 's', 'e'), HB_TAG('c', 'p', 's', 'p'), HB_TAG('j', 'a', 'l', 't'),
            HB_TAG('h', 'n', 'g', 'l'), HB_TAG('h', 'o', 'j', 'o'), HB_TAG('j', 'p', '7', '8'),
            HB_TAG('j', 'p', '8', '3'), HB_TAG('j', 'p', '9', '0'), HB_TAG('j', 'p', '0', '4'),
            HB_TAG('n', 'l', 'c', 'k'), HB_TAG('t', 'r', 'a', 'd'), HB_TAG('s', 'm', 'p', 'l'),
            HB_TAG('e', 'x', 'p', 't'), HB_TAG('f', 'w', 'i', 'd'), HB_TAG('h', 'w', 'i', 'd'),
            HB_TAG('p', 'w', 'i', 'd'), HB_TAG('q', 'w', 'i', 'd'), HB_TAG('t', 'w', 'i', 'd'),
            HB_TAG('h', 'a', 'l', 't'), HB_TAG('p', 'a', 'l', 't'), HB_TAG('v', 'h', 'a', 'l'),
            HB_TAG('v', 'p', 'a', 'l'), HB_TAG('v', 'e', 'r', 't'), HB_TAG('v', 'r', 't', '2'),
            HB_TAG('v', 'k', 'n', 'a'), HB_TAG('v', 'k', 'r', 'n'), HB_TAG('v', 'a', 'l', 't'),
            HB_TAG('r', 'u', 'b', 'y'), HB_TAG('i', 't', 'a', 'l'), HB_TAG('m', 'g', 'r', 'k'),
            HB_TAG('a', 'f', 'r', 'c'), HB_TAG('s', 'i', 'z', 'e'),
        };
        const char a = static_cast<char>(tag >> 24);
        const char b = static_cast<char>(tag >> 16);
        const bool numbered = (a == 's' && b == 's') || (a == 'c' && b == 'v'); // ss01-ss20, cv01-cv99
        return numbered || std::find(kAsked.begin(), kAsked.end(), tag) != kAsked.end();
    }

    QRawFont m_raw;
    // What spaceUseIn learnt (-1 until asked): of the lookups, of the old
    // kerning table's pairs, of each script asked where the table has
    // pairs with the space.
    int m_lookups = -1;
    int m_kern = -1;
    std::vector<std::pair<uint32_t, SpaceUse>> m_kernByScript;
    std::unordered_map<hb_tag_t, hb_blob_t*> m_tables;
    size_t m_tableBytes = 0;
    hb_face_t* m_face;
};

std::shared_ptr<FontShaper::FontFile> FontShaper::fileOf(const QFont& font) { return fileOf(QRawFont::fromFont(font)); }

std::shared_ptr<FontShaper::FontFile> FontShaper::fileOf(QRawFont raw)
{
    if (!raw.isValid())
        return nullptr;
    auto file = std::make_shared<FontFile>(std::move(raw));
    if (!file->shapes() || file->varies())
        return nullptr;
    return file;
}

size_t FontShaper::bytesOf(const FontFile& file) { return file.bytes(); }

FontShaper::FontShaper(std::shared_ptr<FontFile> file, int pixelSize) : m_file(std::move(file))
{
    // Qt's scale: 64ths of a pixel, its y axis downwards, and the pixel
    // size as the size in pixels per em (for the fonts' device tables).
    const int px = std::clamp(pixelSize, 1, kLargestPixelSize);
    m_font = hb_font_create(m_file->hb());
    hb_font_set_scale(m_font, px * 64, -px * 64);
    hb_font_set_ppem(m_font, static_cast<unsigned>(px), static_cast<unsigned>(px));
}

// The faces that keep words shaped, for dropWordShapes.
class FontShaperWords {
public:
    static std::unordered_set<FontShaper*>& keeping()
    {
        static std::unordered_set<FontShaper*> shapers;
        return shapers;
    }
};

void FontShaper::dropWordShapes()
{
    for (FontShaper* shaper : FontShaperWords::keeping())
        shaper->m_words = decltype(shaper->m_words)();
    FontShaperWords::keeping().clear();
}

void FontShaper::forgetWords()
{
    if (!m_words.empty())
        FontShaperWords::keeping().erase(this);
    m_words = decltype(m_words)();
}

size_t FontShaper::WordKeyHash::operator()(const WordKey& key) const
{
    return std::hash<std::u32string>()(key.word) ^ (static_cast<size_t>(key.script) << 3)
           ^ static_cast<size_t>(key.rightToLeft) ^ (static_cast<size_t>(key.spaces) << 1);
}

FontShaper::~FontShaper()
{
    forgetWords();
    if (m_qtFont != nullptr)
        hb_font_destroy(m_qtFont);
    hb_font_destroy(m_font);
}

size_t FontShaper::bytes() const
{
    // HarfBuzz's font keeps a few caches of its own.
    size_t advances = m_qtAdvances.size() * sizeof(void*);
    for (const auto& page : m_qtAdvances)
        advances += page ? sizeof(*page) : 0;
    return sizeof(FontShaper) + 4096 + advances;
}

uint32_t FontShaper::scriptTagOf(char32_t c)
{
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN
               ? 0u
               : static_cast<uint32_t>(script);
}

namespace {

bool isMark(char32_t c)
{
    const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK
           || category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// What stays with the space before it as one cluster: a mark, a joiner or
// a variation selector.
bool extendsSpace(char32_t c)
{
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF)
           || isMark(c);
}

// Whether HarfBuzz's normalization sees a mark in the text: it looks for
// one after the first character only, and recomposes what it decomposed
// only where it found one.
bool holdsMark(std::u32string_view text) { return std::any_of(text.begin() + (text.empty() ? 0 : 1), text.end(), isMark); }

// Whether the text has a character HarfBuzz may decompose.
bool decomposes(std::u32string_view text)
{
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    return std::any_of(text.begin(), text.end(), [funcs](char32_t c) {
        hb_codepoint_t a = 0;
        hb_codepoint_t b = 0;
        return c >= 0xC0 && hb_unicode_decompose(funcs, c, &a, &b);
    });
}

// Words kept per face at most: past them, the face starts again.
constexpr size_t kWordsKept = 8192;
// The longest word kept (in characters): an item of a longer one is
// shaped whole.
constexpr size_t kLongestWord = 48;

} // namespace

// Appends a kept word's glyphs, its clusters moved to the word's place 'at'
// in the item; answers where they begin in 'into'.
size_t FontShaper::appendWord(const WordGlyphs& word, size_t at, std::vector<Glyph>& into)
{
    const size_t first = into.size();
    for (const WordGlyph& g : word.glyphs)
        into.push_back({g.glyph, static_cast<uint32_t>(at + (g.cluster & 0x7FFF)), g.advance, 0, 0,
                        (g.cluster & 0x8000) != 0});
    for (const WordOffset& o : word.offsets) {
        into[first + o.glyph].xOffset = o.x;
        into[first + o.glyph].yOffset = o.y;
    }
    return first;
}

bool FontShaper::shapeItem(std::u32string_view text, uint32_t script, bool rightToLeft, std::vector<Glyph>& into)
{
    const auto hbScript = script == 0 ? HB_SCRIPT_COMMON : static_cast<hb_script_t>(script);
    if (text.find(U' ') == std::u32string_view::npos
        || (!rightToLeft && hb_script_get_horizontal_direction(hbScript) == HB_DIRECTION_RTL))
        return shapeWhole(text, script, rightToLeft, into);
    const SpaceUse use = m_file->spaceUseIn(script);
    if (use == SpaceUse::otherwise)
        return shapeWhole(text, script, rightToLeft, into);
    const bool amongMarks = holdsMark(text);
    if (use == SpaceUse::inPairs)
        return shapeWordsInPairs(text, script, rightToLeft, amongMarks, into);
    into.clear();
    size_t k = 0;
    while (k < text.size()) {
        size_t end = k + 1;
        if (text[k] == U' ') {
            while (end < text.size() && extendsSpace(text[end]))
                ++end;
        } else {
            end = std::min(text.find(U' ', k), text.size());
        }
        if (end - k > kLongestWord)
            return shapeWhole(text, script, rightToLeft, into);
        WordShape* word = wordShape(text.substr(k, end - k), script, rightToLeft, false, false);
        if (word == nullptr)
            return false;
        if (word->shapedWhole)
            return shapeWhole(text, script, rightToLeft, into);
        const WordGlyphs* glyphs = glyphsOf(*word, text.substr(k, end - k), script, rightToLeft, amongMarks);
        if (glyphs == nullptr)
            return shapeWhole(text, script, rightToLeft, into);
        const size_t first = appendWord(*glyphs, k, into);
        // Nothing reaches across a space: breaking beside one is safe.
        if (k > 0 && first < into.size())
            into[first].unsafeToBreak = into[first].unsafeToConcat = false;
        k = end;
    }
    return true;
}

bool FontShaper::spaceAlone(uint32_t script, bool rightToLeft, Glyph& into)
{
    for (const SpaceShaped& known : m_spaces)
        if (known.script == script && known.rightToLeft == rightToLeft) {
            into = known.glyph;
            return known.shaped;
        }
    SpaceShaped made{script, rightToLeft, false, {}};
    std::vector<Glyph> glyphs;
    if (shapeWhole(U" ", script, rightToLeft, glyphs) && glyphs.size() == 1) {
        made.shaped = true;
        made.glyph = glyphs.front();
        made.glyph.unsafeToBreak = false;
    }
    m_spaces.push_back(made);
    into = made.glyph;
    return made.shaped;
}

bool FontShaper::shapeWordsInPairs(std::u32string_view text, uint32_t script, bool rightToLeft, bool amongMarks,
                                   std::vector<Glyph>& into)
{
    // Single spaces between words only, nothing after a space that would
    // stay with it.
    const size_t n = text.size();
    for (size_t k = 0; k < n; ++k)
        if (text[k] == U' ' && k + 1 < n && (text[k + 1] == U' ' || extendsSpace(text[k + 1])))
            return shapeWhole(text, script, rightToLeft, into);
    Glyph space;
    if (!spaceAlone(script, rightToLeft, space))
        return shapeWhole(text, script, rightToLeft, into);
    into.clear();
    // The space before the word being placed: its glyph, the kerning of the
    // word before it added.
    bool open = false;
    Glyph pending = space;
    const auto putSpace = [&](const SpaceKerning& after) {
        pending.advance += after.advance;
        pending.xOffset += after.x;
        pending.yOffset += after.y;
        into.push_back(pending);
    };
    size_t k = 0;
    if (text[0] == U' ') {
        open = true;
        pending.cluster = 0;
        k = 1;
    }
    while (k < n) {
        const size_t end = std::min(text.find(U' ', k), n);
        if (end - k > kLongestWord)
            return shapeWhole(text, script, rightToLeft, into);
        const bool before = k > 0;
        const bool after = end < n;
        WordShape* word = wordShape(text.substr(k, end - k), script, rightToLeft, before, after);
        if (word == nullptr)
            return false;
        if (word->shapedWhole)
            return shapeWhole(text, script, rightToLeft, into);
        if (open)
            putSpace(word->before);
        const WordGlyphs* glyphs = glyphsOf(*word, text.substr(k, end - k), script, rightToLeft, amongMarks);
        if (glyphs == nullptr)
            return shapeWhole(text, script, rightToLeft, into);
        appendWord(*glyphs, k, into);
        open = after;
        if (after) {
            pending = space;
            pending.cluster = static_cast<uint32_t>(end);
            pending.advance += word->after.advance;
            pending.xOffset += word->after.x;
            pending.yOffset += word->after.y;
            pending.unsafeToBreak = word->after.unsafeToBreak;
        }
        k = end + 1;
    }
    if (open)
        putSpace(SpaceKerning{});
    return true;
}

const FontShaper::WordGlyphs* FontShaper::glyphsOf(WordShape& shape, std::u32string_view word, uint32_t script,
                                                   bool rightToLeft, bool amongMarks)
{
    if (!amongMarks || shape.amongMarksKnown)
        return amongMarks && shape.amongMarks ? shape.amongMarks.get() : &shape.alone;
    // The word holds no mark of its own: its glyphs in a buffer that holds
    // one are those of an item with a mark. It is shaped with a space and a
    // mark after it (a letter with a mark and a space before it, for the
    // last word of an item), across a space no rule reaches but to kern a
    // pair.
    const bool spaceBefore = (shape.spaces & 1) != 0;
    const bool spaceAfter = (shape.spaces & 2) != 0;
    std::u32string marked = spaceAfter ? U"" : U"o\u0301 ";
    if (spaceBefore)
        marked += U' ';
    marked += word;
    if (spaceAfter)
        marked += U"  \u0301";
    const uint32_t lead = (spaceBefore ? 1 : 0) + (spaceAfter ? 0 : 3);
    const auto n = static_cast<uint32_t>(word.size());
    if (!shapeWhole(marked, script, rightToLeft, m_scratch))
        return nullptr;
    const auto from = static_cast<size_t>(
        std::find_if(m_scratch.begin(), m_scratch.end(), [lead](const Glyph& g) { return g.cluster >= lead; })
        - m_scratch.begin());
    const auto to = static_cast<size_t>(
        std::find_if(m_scratch.begin() + static_cast<std::ptrdiff_t>(from), m_scratch.end(),
                     [lead, n](const Glyph& g) { return g.cluster >= lead + n; })
        - m_scratch.begin());
    if (!std::all_of(m_scratch.begin() + static_cast<std::ptrdiff_t>(from),
                     m_scratch.begin() + static_cast<std::ptrdiff_t>(to),
                     [lead, n](const Glyph& g) { return g.cluster >= lead && g.cluster < lead + n; }))
        return nullptr;
    auto among = std::make_unique<WordGlyphs>();
    packInto(m_scratch, from, to - from, lead, *among);
    shape.amongMarksKnown = true;
    if (!(*among == shape.alone))
        shape.amongMarks = std::move(among);
    return shape.amongMarks ? shape.amongMarks.get() : &shape.alone;
}

void FontShaper::packInto(const std::vector<Glyph>& glyphs, size_t from, size_t count, uint32_t shift,
                          WordGlyphs& into)
{
    into.glyphs.clear();
    into.offsets.clear();
    for (size_t g = from; g < from + count; ++g) {
        const Glyph& glyph = glyphs[g];
        const uint32_t cluster = glyph.cluster - shift;
        into.glyphs.push_back({static_cast<uint16_t>(glyph.glyph),
                               static_cast<uint16_t>(cluster | (glyph.unsafeToBreak ? 0x8000u : 0u)), glyph.advance});
        if (glyph.xOffset != 0 || glyph.yOffset != 0)
            into.offsets.push_back({static_cast<uint16_t>(g - from), glyph.xOffset, glyph.yOffset});
    }
}

FontShaper::WordShape* FontShaper::wordShape(std::u32string_view word, uint32_t script, bool rightToLeft,
                                             bool spaceBefore, bool spaceAfter)
{
    m_probe.word.assign(word);
    m_probe.script = script;
    m_probe.rightToLeft = rightToLeft;
    m_probe.spaces = static_cast<uint8_t>((spaceBefore ? 1 : 0) | (spaceAfter ? 2 : 0));
    const auto found = m_words.find(m_probe);
    if (found != m_words.end())
        return &found->second;
    // The word with the spaces beside it, its glyphs those of clusters
    // [lead, lead + n) of what is shaped.
    const auto n = static_cast<uint32_t>(word.size());
    std::u32string shaped;
    if (spaceBefore)
        shaped += U' ';
    shaped += word;
    if (spaceAfter)
        shaped += U' ';
    WordShape shape;
    const auto wordGlyphs = [&](uint32_t lead, size_t& from, size_t& count) {
        from = static_cast<size_t>(
            std::find_if(m_scratch.begin(), m_scratch.end(), [lead](const Glyph& g) { return g.cluster >= lead; })
            - m_scratch.begin());
        const size_t to = static_cast<size_t>(
            std::find_if(m_scratch.begin() + static_cast<std::ptrdiff_t>(from), m_scratch.end(),
                         [lead, n](const Glyph& g) { return g.cluster >= lead + n; })
            - m_scratch.begin());
        count = to - from;
        // The glyphs in clusters' order: the word's between the spaces'.
        return std::all_of(m_scratch.begin() + static_cast<std::ptrdiff_t>(from),
                           m_scratch.begin() + static_cast<std::ptrdiff_t>(to),
                           [lead, n](const Glyph& g) { return g.cluster >= lead && g.cluster < lead + n; });
    };
    Glyph alone;
    const bool spaced = spaceBefore || spaceAfter;
    if ((spaced && !spaceAlone(script, rightToLeft, alone)) || !shapeWhole(shaped, script, rightToLeft, m_scratch))
        return nullptr;
    const uint32_t lead = spaceBefore ? 1 : 0;
    size_t from = 0;
    size_t count = 0;
    bool ordered = wordGlyphs(lead, from, count);
    if (spaced && ordered) {
        // Each space one glyph of its own, the space's glyph: what the word
        // adds to it is its kerning.
        ordered = from == (spaceBefore ? 1u : 0u) && from + count + (spaceAfter ? 1 : 0) == m_scratch.size();
        const auto kerning = [&alone](const Glyph& g, SpaceKerning& into) {
            into = {g.advance - alone.advance, g.xOffset - alone.xOffset, g.yOffset - alone.yOffset, g.unsafeToBreak};
            return g.glyph == alone.glyph;
        };
        if (ordered && spaceBefore)
            ordered = kerning(m_scratch.front(), shape.before);
        if (ordered && spaceAfter)
            ordered = kerning(m_scratch.back(), shape.after);
    }
    // A broken syllable's dotted circle: HarfBuzz puts one in unless the
    // syllable's number, counted over the whole buffer, repeats that of the
    // broken syllable before it.
    hb_codepoint_t dottedCircle = 0;
    shape.shapedWhole = !ordered;
    if (hb_font_get_nominal_glyph(m_font, 0x25CC, &dottedCircle) && dottedCircle != 0)
        shape.shapedWhole = shape.shapedWhole
                            || std::any_of(m_scratch.begin() + static_cast<std::ptrdiff_t>(from),
                                           m_scratch.begin() + static_cast<std::ptrdiff_t>(from + count),
                                           [dottedCircle](const Glyph& g) { return g.glyph == dottedCircle; });
    if (!shape.shapedWhole)
        packInto(m_scratch, from, count, lead, shape.alone);
    shape.spaces = m_probe.spaces;
    // Among marks as alone where the word holds a mark of its own (or
    // nothing HarfBuzz may decompose): else found when first asked for.
    shape.amongMarksKnown = shape.shapedWhole || holdsMark(word) || !decomposes(word);
    if (m_words.size() >= kWordsKept)
        m_words.clear();
    if (m_words.empty())
        FontShaperWords::keeping().insert(this);
    return &m_words.emplace(m_probe, std::move(shape)).first->second;
}

bool FontShaper::shapeWhole(std::u32string_view text, uint32_t script, bool rightToLeft, std::vector<Glyph>& into)
{
    into.clear();
    if (text.empty())
        return true;
    const auto n = static_cast<int>(text.size());
    hb_buffer_t* buffer = sharedBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), n, 0, n);
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script == 0 ? HB_SCRIPT_COMMON : static_cast<hb_script_t>(script));
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_PRODUCE_UNSAFE_TO_CONCAT);
    if (!hb_shape_full(m_qtFont != nullptr ? m_qtFont : m_font, buffer, &kKerning, 1, nullptr))
        return false;
    // Qt keeps a right-to-left item's glyphs in the text's order.
    if (rightToLeft)
        hb_buffer_reverse(buffer);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    if (count > 0 && (infos == nullptr || positions == nullptr))
        return false;
    into.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Glyph& g = into[i];
        g.glyph = infos[i].codepoint;
        g.cluster = infos[i].cluster;
        g.advance = positions[i].x_advance;
        g.xOffset = positions[i].x_offset;
        g.yOffset = positions[i].y_offset;
        const hb_glyph_flags_t flags = hb_glyph_info_get_glyph_flags(&infos[i]);
        g.unsafeToBreak = (flags & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        g.unsafeToConcat = (flags & HB_GLYPH_FLAG_UNSAFE_TO_CONCAT) != 0;
    }
    return true;
}

namespace shapedoutline {

// The font file's outlines as Qt's engine loads them (through FreeType, at
// the size and with the hinting Qt loads glyphs with): for the outline
// points that anchors may name. The file is made again from its tables.
class GlyphPoints {
public:
    GlyphPoints(const QRawFont& raw, int pixelSize, int32_t loadFlags) : m_loadFlags(loadFlags)
    {
        static FT_Library library = [] {
            FT_Library made = nullptr;
            return FT_Init_FreeType(&made) == 0 ? made : nullptr;
        }();
        m_bytes = fileOf(raw);
        if (library == nullptr || m_bytes.isEmpty()
            || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(m_bytes.constData()),
                                  static_cast<FT_Long>(m_bytes.size()), 0, &m_face)
                   != 0) {
            m_face = nullptr;
            return;
        }
        if (FT_Set_Char_Size(m_face, pixelSize * 64, pixelSize * 64, 0, 0) != 0) {
            FT_Done_Face(m_face);
            m_face = nullptr;
        }
    }
    ~GlyphPoints()
    {
        if (m_face != nullptr)
            FT_Done_Face(m_face);
    }
    GlyphPoints(const GlyphPoints&) = delete;
    GlyphPoints& operator=(const GlyphPoints&) = delete;

    // Point 'point' of the glyph's outline in 64ths of a pixel, y upwards
    // (as Qt's engine gives it); false where the glyph has no such point.
    bool pointOf(uint32_t glyph, unsigned point, int32_t& x, int32_t& y) const
    {
        x = y = 0;
        if (m_face == nullptr || FT_Load_Glyph(m_face, glyph, m_loadFlags) != 0
            || m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        const FT_Outline& outline = m_face->glyph->outline;
        if (outline.n_points == 0)
            return true;
        if (point >= static_cast<unsigned>(outline.n_points))
            return false;
        x = static_cast<int32_t>(outline.points[point].x);
        y = static_cast<int32_t>(outline.points[point].y);
        return true;
    }

private:
    // A font file of the tables FreeType loads and hints outlines with.
    static QByteArray fileOf(const QRawFont& raw)
    {
        static constexpr std::array<const char*, 16> kTags = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf",
                                                              "hdmx", "head", "hhea", "hmtx", "loca", "maxp",
                                                              "name", "post", "prep", "GSUB"};
        std::vector<std::pair<const char*, QByteArray>> tables;
        for (const char* tag : kTags) {
            QByteArray table = raw.fontTable(tag);
            if (!table.isEmpty())
                tables.emplace_back(tag, std::move(table));
        }
        const auto count = static_cast<uint16_t>(tables.size());
        if (count == 0)
            return {};
        QByteArray file;
        const auto put16 = [&file](uint32_t v) {
            file.append(static_cast<char>(v >> 8));
            file.append(static_cast<char>(v));
        };
        const auto put32 = [&put16](uint32_t v) {
            put16(v >> 16);
            put16(v & 0xFFFF);
        };
        uint16_t power = 1;
        uint16_t log = 0;
        while (power * 2 <= count) {
            power = static_cast<uint16_t>(power * 2);
            ++log;
        }
        put32(0x00010000);
        put16(count);
        put16(power * 16u);
        put16(log);
        put16(count * 16u - power * 16u);
        uint32_t offset = 12 + 16 * uint32_t(count);
        for (const auto& [tag, table] : tables) {
            file.append(tag, 4);
            put32(0);
            put32(offset);
            put32(static_cast<uint32_t>(table.size()));
            offset += (static_cast<uint32_t>(table.size()) + 3) & ~3u;
        }
        for (const auto& [tag, table] : tables) {
            file.append(table);
            while (file.size() % 4 != 0)
                file.append('\0');
        }
        return file;
    }

    QByteArray m_bytes;
    FT_Face m_face = nullptr;
    int32_t m_loadFlags = 0;
};

} // namespace shapedoutline

int32_t FontShaper::qtAdvanceOf(FontShaper& shaper, uint32_t glyph)
{
    const size_t page = glyph / kAdvancePage;
    if (page >= shaper.m_qtAdvances.size())
        return 0;
    auto& advances = shaper.m_qtAdvances[page];
    if (!advances) {
        advances = std::make_unique<std::array<int32_t, kAdvancePage>>();
        advances->fill(kUnknownAdvance);
    }
    int32_t& advance = (*advances)[glyph % kAdvancePage];
    if (advance == kUnknownAdvance) {
        const quint32 index = glyph;
        QPointF qt;
        advance = shaper.m_raw.advancesForGlyphIndexes(&index, &qt, 1, QRawFont::SeparateAdvances)
                      ? static_cast<int32_t>(std::lround(qt.x() * 64))
                      : 0;
    }
    return advance;
}

void FontShaper::takeAdvancesFrom(const QRawFont& raw, Hinting hinting)
{
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advances_func(
            made,
            [](hb_font_t*, void* data, unsigned count, const hb_codepoint_t* glyphs, unsigned glyphStride,
               hb_position_t* advances, unsigned advanceStride, void*) {
                auto& shaper = *static_cast<FontShaper*>(data);
                for (unsigned i = 0; i < count; ++i) {
                    *advances = qtAdvanceOf(shaper, *glyphs);
                    glyphs = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyphs)
                                                                     + glyphStride);
                    advances =
                        reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advances) + advanceStride);
                }
            },
            nullptr, nullptr);
        // Qt's engine gives the points of a glyph's outline (which anchors
        // may name) as its font engine scales them, y upwards.
        hb_font_funcs_set_glyph_contour_point_func(
            made,
            [](hb_font_t*, void* data, hb_codepoint_t glyph, unsigned point, hb_position_t* x, hb_position_t* y,
               void*) -> hb_bool_t {
                auto& shaper = *static_cast<FontShaper*>(data);
                if (!shaper.m_points)
                    shaper.m_points = std::make_unique<shapedoutline::GlyphPoints>(
                        shaper.m_raw, static_cast<int>(std::lround(shaper.m_raw.pixelSize())), shaper.m_loadFlags);
                int32_t px = 0;
                int32_t py = 0;
                const bool found = shaper.m_points->pointOf(glyph, point, px, py);
                *x = px;
                *y = py;
                return found;
            },
            nullptr, nullptr);
        // Qt's engine takes a character's own glyph whatever variation
        // selector follows it.
        hb_font_funcs_set_variation_glyph_func(
            made,
            [](hb_font_t* font, void*, hb_codepoint_t unicode, hb_codepoint_t, hb_codepoint_t* glyph,
               void*) -> hb_bool_t { return hb_font_get_nominal_glyph(hb_font_get_parent(font), unicode, glyph); },
            nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    m_loadFlags = hinting == Hinting::full ? FT_LOAD_TARGET_NORMAL
                  : hinting == Hinting::light ? FT_LOAD_TARGET_LIGHT
                                              : FT_LOAD_NO_HINTING;
    forgetWords();
    m_spaces.clear();
    m_raw = raw;
    m_qtAdvances.clear();
    m_qtAdvances.resize((hb_face_get_glyph_count(m_file->hb()) + kAdvancePage - 1) / kAdvancePage);
    if (m_qtFont != nullptr)
        hb_font_destroy(m_qtFont);
    m_qtFont = hb_font_create_sub_font(m_font);
    hb_font_set_funcs(m_qtFont, funcs, this, nullptr);
}

bool FontShaper::hasTablesFor(uint32_t script) const
{
    hb_face_t* face = m_file->hb();
    if (hb_aat_layout_has_substitution(face))
        return true;
    unsigned count = HB_OT_MAX_TAGS_PER_SCRIPT;
    std::array<hb_tag_t, HB_OT_MAX_TAGS_PER_SCRIPT> tags{};
    hb_ot_tags_from_script_and_language(static_cast<hb_script_t>(script), HB_LANGUAGE_INVALID, &count, tags.data(),
                                        nullptr, nullptr);
    return hb_ot_layout_table_select_script(face, HB_OT_TAG_GSUB, count, tags.data(), nullptr, nullptr) != 0;
}
