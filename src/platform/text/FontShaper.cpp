#include "platform/text/FontShaper.h"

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
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// The characters answered for: visible ones of the left-to-right scripts
// Qt shapes in one item with the text around them (Latin, Greek, Cyrillic,
// Armenian and the common punctuation, digits and symbols between them, and
// the unified ideographs of Han with the kana, Hangul syllables and
// punctuation written among them),
// that the shaper neither hides nor treats as spaces or marks, and, in
// pairs only, the plain space between words (shaped as any other glyph
// where the font has one). Anything else (other spaces, controls, the soft
// hyphen, marks, right-to-left scripts, scripts with shaping of their own)
// is left to Qt.
bool plainCategory(char32_t c);

bool followed(char32_t c)
{
    if (c == U' ')
        return true;
    const bool inRange = (c >= 0x21 && c < 0x7F) || (c >= 0xA1 && c < 0x590) || (c >= 0x1D00 && c < 0x2000)
                         || (c >= 0x2010 && c < 0x20D0) || (c >= 0x2100 && c < 0x2190)
                         // The unified ideographs (Han), each a glyph of its own in horizontal text,
                         || (c >= 0x3400 && c < 0x4DC0) || (c >= 0x4E00 && c < 0xA000)
                         // and what is written among them with HarfBuzz's default shapers: CJK
                         // punctuation, kana, Hangul syllables and fullwidth forms.
                         || (c > 0x3000 && c < 0x3100) || (c >= 0xAC00 && c < 0xD7A4) || (c > 0xFF00 && c < 0xFF61);
    return inRange && plainCategory(c);
}

// Whether the character's category is one the shaper treats as any other
// glyph (no control, format, space, mark or unassigned character).
bool plainCategory(char32_t c)
{
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
    case HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE:
    case HB_UNICODE_GENERAL_CATEGORY_SURROGATE:
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return false;
    default:
        return true;
    }
}

// One buffer for all shaping (the program measures on one thread).
hb_buffer_t* sharedBuffer()
{
    static thread_local struct Holder {
        hb_buffer_t* buffer = hb_buffer_create();
        ~Holder() { hb_buffer_destroy(buffer); }
    } holder;
    return holder.buffer;
}

// The shared buffer holding the text, left to right in the script, its
// language that of the locale, as Qt leaves it.
hb_buffer_t* bufferOf(std::u32string_view text, hb_script_t script)
{
    const auto n = static_cast<int>(text.size());
    hb_buffer_t* buffer = sharedBuffer();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), n, 0, n);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_guess_segment_properties(buffer);
    return buffer;
}

// The script Qt gives the text: that of its first character of a script of
// its own (common characters take the script around them); false for text
// of two such scripts, which would be shaped in two parts.
bool scriptOf(std::u32string_view text, hb_script_t& script)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    script = HB_SCRIPT_COMMON;
    for (const char32_t c : text) {
        if (c < 0x80) {
            // ASCII: Latin letters, the rest common.
            if ((c | 0x20) >= U'a' && (c | 0x20) <= U'z') {
                if (script == HB_SCRIPT_COMMON)
                    script = HB_SCRIPT_LATIN;
                else if (script != HB_SCRIPT_LATIN)
                    return false;
            }
            continue;
        }
        const hb_script_t s = hb_unicode_script(unicode, c);
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED)
            continue;
        if (script == HB_SCRIPT_COMMON)
            script = s;
        else if (s != script)
            return false;
    }
    return true;
}

constexpr uint32_t kUnknownGlyph = 0xFFFFFFFFu;

// A word's hash (0 marks a free slot).
uint64_t hashOf(std::u32string_view word)
{
    uint64_t h = 1469598103934665603ull;
    for (const char32_t c : word)
        h = (h ^ c) * 1099511628211ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h == 0 ? 1 : h;
}

} // namespace

// Named, not unnamed: the font file's members are of this type.
namespace shaped {
// Hashes of words in open addressing, bounded: past its bound it starts over.
class WordHashes {
public:
    bool contains(uint64_t hash) const
    {
        if (m_table.empty())
            return false;
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            if (m_table[i] == hash)
                return true;
            if (m_table[i] == 0)
                return false;
        }
    }
    void insert(uint64_t hash)
    {
        if (m_count >= kMost) {
            std::fill(m_table.begin(), m_table.end(), 0);
            m_count = 0;
        }
        if ((m_count + 1) * 2 > m_table.size()) {
            std::vector<uint64_t> old = std::move(m_table);
            m_table.assign(old.empty() ? 256 : old.size() * 2, 0);
            m_count = 0;
            for (const uint64_t h : old)
                if (h != 0)
                    place(h);
        }
        place(hash);
    }
    size_t bytes() const { return m_table.size() * sizeof(uint64_t); }

private:
    static constexpr size_t kMost = size_t(1) << 17;
    size_t mask() const { return m_table.size() - 1; }
    void place(uint64_t hash)
    {
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            if (m_table[i] == hash)
                return;
            if (m_table[i] == 0) {
                m_table[i] = hash;
                ++m_count;
                return;
            }
        }
    }
    std::vector<uint64_t> m_table;
    size_t m_count = 0;
};
} // namespace shaped

namespace {

// Qt's features: the shaper's defaults, with kerning asked for.
const hb_feature_t kKerning = {HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};

// The glyphs of a text shaped, in the shared buffer.
struct ShapedGlyphs {
    const hb_glyph_info_t* infos;
    hb_glyph_position_t* positions;
    unsigned count;
};

// The glyphs of the text shaped in the script with the plan and the font,
// kerning on; none when HarfBuzz could not shape it.
std::optional<ShapedGlyphs> shapedWithPlan(hb_shape_plan_t* plan, hb_font_t* font, std::u32string_view text,
                                           hb_script_t script)
{
    hb_buffer_t* buffer = bufferOf(text, script);
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_DEFAULT);
    if (!hb_shape_plan_execute(plan, font, buffer, &kKerning, 1))
        return std::nullopt;
    ShapedGlyphs shaped{nullptr, nullptr, 0};
    shaped.infos = hb_buffer_get_glyph_infos(buffer, &shaped.count);
    shaped.positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    if (shaped.infos == nullptr || shaped.positions == nullptr)
        return std::nullopt;
    return shaped;
}

} // namespace

// One font file's tables, copied from Qt's font as HarfBuzz asks for them
// (each once), and which glyph each character takes.
class FontShaper::FontFile {
public:
    explicit FontFile(QRawFont raw)
        : m_raw(std::move(raw)), m_face(hb_face_create_for_tables(&FontFile::referenceTable, this, nullptr)),
          m_lookup(hb_font_create(m_face))
    {
        m_latin.fill(kUnknownGlyph);
    }
    ~FontFile()
    {
        for (const Plan& plan : m_plans) {
            hb_shape_plan_destroy(plan.plan);
            hb_set_destroy(plan.spacePairing);
            hb_set_destroy(plan.apart);
            hb_set_destroy(plan.lookups[0]);
            hb_set_destroy(plan.lookups[1]);
        }
        hb_font_destroy(m_lookup);
        hb_face_destroy(m_face);
        for (const auto& [tag, blob] : m_tables)
            hb_blob_destroy(blob);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    hb_face_t* hb() const { return m_face; }

    // Whether the font has variations (a variable font).
    bool varies() const { return hb_ot_var_has_data(m_face); }

    // Whether, in text of the script, a space between words ends every
    // effect of shaping (see FontShaper::spacesEndEffects), worked out once
    // per script: no substitution touches the space, no positioning takes it
    // as context, and where positionings kern pairs with it, those pairs
    // keep their kerning beside the characters around them.
    bool spacesEndEffects(hb_script_t script)
    {
        const uint32_t space = glyphOf(U' ');
        if (space == 0)
            return true; // Qt shapes the spaces in another font.
        Plan& plan = planned(script);
        if (plan.spaces < 0) {
            // A script whose plan has the very lookups of one told before
            // (common text and Latin, mostly), and no letters of its own,
            // is as that one.
            for (const Plan& known : m_plans)
                if (known.spaces >= 0 && lettersOf(known.script) == lettersOf(script)
                    && hb_set_is_equal(known.lookups[0], plan.lookups[0])
                    && hb_set_is_equal(known.lookups[1], plan.lookups[1]))
                    plan.spaces = known.spaces;
        }
        if (plan.spaces < 0) {
            bool end = !plan.spaceInContext;
            if (end && !hb_set_is_empty(plan.spacePairing))
                end = spacePairsEndEffects(plan);
            plan.spaces = end ? 1 : 0;
        }
        return plan.spaces == 1;
    }

    // The common and inherited characters (spaces, digits, punctuation)
    // that may shape otherwise in text of the script than alone: Qt shapes
    // them in the script of the words around them, while a word or pair of
    // them alone is shaped as common text. null where every character may
    // (the plans differ in ways not told apart). Worked out once per
    // script: see findApart.
    const hb_set_t* apartIn(hb_script_t script)
    {
        Plan& plan = planned(script);
        if (!plan.apartKnown)
            findApart(plan, planned(HB_SCRIPT_COMMON));
        return plan.allApart ? nullptr : plan.apart;
    }

    // The pairs of common characters, none of them apart, that may shape
    // otherwise in text of the script than alone.
    const std::vector<std::pair<char32_t, char32_t>>& pairsApartIn(hb_script_t script)
    {
        (void)apartIn(script);
        return planned(script).apartPairs;
    }

    // Whether the character, below U+0100, takes a glyph the font classes
    // as a mark and gives an advance: shaping (HarfBuzz's, and so Qt's)
    // takes that advance away, while the metrics take such a character at
    // its own advance, so its pairs, each shaped with the glyph's advance
    // gone, would take it away twice.
    bool markWithAdvance(char32_t c)
    {
        hb_codepoint_t glyph = 0;
        return c < 0x100 && hb_font_get_nominal_glyph(m_lookup, c, &glyph)
               && hb_ot_layout_get_glyph_class(m_face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK
               && hb_font_get_glyph_h_advance(m_lookup, glyph) != 0;
    }

    // Whether the text, of the script, holds a common character or pair
    // that may shape otherwise in it than alone.
    bool holdsApart(hb_script_t script, std::u32string_view text)
    {
        const hb_set_t* apart = apartIn(script);
        if (apart == nullptr)
            return true;
        const auto& pairs = planned(script).apartPairs;
        for (size_t k = 0; k < text.size(); ++k) {
            if (hb_set_has(apart, text[k]))
                return true;
            for (const auto& [a, b] : pairs)
                if (k > 0 && text[k - 1] == a && text[k] == b)
                    return true;
        }
        return false;
    }

    // Whether a text of Latin holding the character is to be measured by
    // Qt: the character is a mark with an advance, or a common one that may
    // shape otherwise in Latin text than alone.
    bool apartInLatin(char32_t c)
    {
        if (markWithAdvance(c))
            return true;
        const hb_set_t* apart = apartIn(HB_SCRIPT_LATIN);
        return apart == nullptr || hb_set_has(apart, c);
    }

    // Whether HarfBuzz has what it needs to shape with this font: a
    // character map and glyphs. A font without such tables (Type 1) is
    // shaped by Qt alone.
    bool shapes() const
    {
        if (hb_face_get_glyph_count(m_face) == 0 || hb_face_get_upem(m_face) == 0)
            return false;
        hb_blob_t* cmap = hb_face_reference_table(m_face, HB_TAG('c', 'm', 'a', 'p'));
        const bool has = hb_blob_get_length(cmap) > 0;
        hb_blob_destroy(cmap);
        return has;
    }

    // The glyph of a character answered for, the same for HarfBuzz and for
    // Qt; 0 when the font has none, the two differ, or it is a mark with
    // an advance (which shaping takes away).
    uint32_t glyphOf(char32_t c)
    {
        if (c < 256) {
            uint32_t& glyph = m_latin[c];
            if (glyph == kUnknownGlyph)
                glyph = lookUp(c);
            return glyph;
        }
        const auto found = m_others.find(c);
        if (found != m_others.end())
            return found->second;
        const uint32_t glyph = lookUp(c);
        if (m_others.size() < 4096)
            m_others.emplace(c, glyph);
        return glyph;
    }

    // The plan HarfBuzz shapes left-to-right text of the script with, in
    // the language of the locale and with Qt's features: the one hb_shape
    // would find for it, made once.
    hb_shape_plan_t* planFor(hb_script_t script) { return planned(script).plan; }

    // See FontShaper::untouchedScripts; each character worked out once.
    uint8_t untouchedScripts(char32_t c, uint8_t& own, uint8_t& kernedOnly)
    {
        const auto found = m_untouched.find(c);
        if (found != m_untouched.end()) {
            own = static_cast<uint8_t>(found->second >> 16);
            kernedOnly = static_cast<uint8_t>(found->second >> 8);
            return static_cast<uint8_t>(found->second);
        }
        uint8_t mask = 0;
        kernedOnly = 0;
        own = FontShaper::kOtherScript;
        const uint32_t glyph = glyphOf(c);
        if (glyph != 0) {
            const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
            const bool common = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
            static constexpr std::array<hb_script_t, 6> told = {HB_SCRIPT_COMMON,   HB_SCRIPT_LATIN,
                                                                 HB_SCRIPT_HAN,      HB_SCRIPT_HIRAGANA,
                                                                 HB_SCRIPT_KATAKANA, HB_SCRIPT_HANGUL};
            own = common ? 0 : FontShaper::kOtherScript;
            for (size_t k = 0; k < told.size(); ++k) {
                if (!common && told[k] != script)
                    continue;
                if (!common)
                    own = static_cast<uint8_t>(1u << k);
                const Plan& plan = planned(told[k]);
                if (glyph < plan.anyLookup.size() && !plan.anyLookup[glyph])
                    mask |= static_cast<uint8_t>(1u << k);
                if (glyph < plan.touched.size() && !plan.touched[glyph])
                    kernedOnly |= static_cast<uint8_t>(1u << k);
            }
        }
        if (m_untouched.size() < (size_t(1) << 15))
            m_untouched.emplace(c, static_cast<uint32_t>(mask | kernedOnly << 8 | own << 16));
        return mask;
    }

    // Whether HarfBuzz's shaping of the word in its script can do nothing
    // but kern its pairs: no substitution of Qt's features, and no
    // positioning of them but a pair's, can touch any of its glyphs (a
    // word of such glyphs is its advances and the kerning of its pairs,
    // each pair shaped alone). False where the file's lookups are not all
    // of the tables HarfBuzz tells of.
    bool onlyKerned(std::u32string_view word)
    {
        if (m_checksLeft < 0)
            return false;
        hb_script_t script = HB_SCRIPT_COMMON;
        if (!scriptOf(word, script))
            return false;
        const Plan& plan = planned(script);
        if (plan.touched.empty())
            return false;
        for (const char32_t c : word) {
            const uint32_t glyph = glyphOf(c);
            if (glyph == 0 || glyph >= plan.touched.size() || plan.touched[glyph])
                return false;
        }
        return true;
    }
    // Whether the pair, shaped at the font's own units, is its two own
    // glyphs with nothing added: no positioning gives it a value, so it is
    // unkerned at every size. Shaped once per pair of the file.
    bool unkernedAtUnits(char32_t a, char32_t b)
    {
        const char32_t pair[2] = {a, b};
        const uint64_t hash = hashOf({pair, 2});
        if (m_unkerned.contains(hash))
            return true;
        if (m_kerned.contains(hash))
            return false;
        hb_script_t script = HB_SCRIPT_COMMON;
        int32_t adjustments[2];
        const bool unkerned = scriptOf({pair, 2}, script) && shapedAtUnits({pair, 2}, adjustments, planned(script))
                              && adjustments[0] == 0 && adjustments[1] == 0;
        (unkerned ? m_unkerned : m_kerned).insert(hash);
        return unkerned;
    }

    // Words of the file found additive at some size (as a hash of their
    // characters): which lookups act on a word does not depend on the
    // size, so they are additive at every size.
    bool knownAdditive(uint64_t hash) const { return m_additive.contains(hash); }
    void foundAdditive(uint64_t hash) { m_additive.insert(hash); }

    // Whether a word onlyKerned() calls its advances and pairs is to be
    // shaped as well, as a check of the rule (the first few of the file).
    bool checksOnlyKerned() const { return m_checksLeft > 0; }
    // The result of such a check: a word that shaped otherwise stops the
    // rule for the file.
    void checkedOnlyKerned(bool held) { m_checksLeft = held ? m_checksLeft - 1 : -1; }

    size_t bytes() const
    {
        // HarfBuzz's own tables of lookups and maps come to about as much
        // again as the tables they are made from.
        size_t plans = 0;
        for (const Plan& plan : m_plans)
            plans += (plan.touched.size() + plan.anyLookup.size()) / 8;
        return sizeof(FontFile) + 2 * m_tableBytes + m_others.size() * 32 + m_untouched.size() * 24
               + m_additive.bytes() + m_unkerned.bytes() + m_kerned.bytes() + plans;
    }

private:
    // The block of a script's own letters, beyond Latin-1 (none for Latin
    // and common text).
    static std::pair<char32_t, char32_t> lettersOf(hb_script_t script)
    {
        switch (script) {
        case HB_SCRIPT_GREEK:
            return {0x370, 0x400};
        case HB_SCRIPT_CYRILLIC:
            return {0x400, 0x530};
        case HB_SCRIPT_ARMENIAN:
            return {0x530, 0x590};
        default:
            return {0, 0};
        }
    }

    // A plan and what its lookups tell: the glyphs they can touch
    // otherwise than by kerning a pair (an empty vector where nothing is
    // told by them), and how they touch the space.
    struct Plan {
        hb_script_t script = HB_SCRIPT_COMMON;
        hb_shape_plan_t* plan = nullptr;
        std::vector<bool> touched;
        // A substitution touches the space, or a positioning takes it as
        // context (or HarfBuzz shapes with tables the lookups do not tell).
        bool spaceInContext = false;
        // The glyphs of the positionings that take the space as input.
        hb_set_t* spacePairing = nullptr;
        // Whether spaces end every effect in the script (-1: not yet told).
        int8_t spaces = -1;
        // The common characters that may shape otherwise in the script
        // than alone, once told (see apartIn), or all of them.
        bool apartKnown = false;
        bool allApart = false;
        hb_set_t* apart = nullptr;
        std::vector<std::pair<char32_t, char32_t>> apartPairs;
        // HarfBuzz shapes with Apple's tables, which the lookups do not tell.
        bool aat = false;
        // A character of ASCII whose glyph no lookup touches (0: none).
        char32_t separator = 0;
        // The plan's substitutions and positionings.
        hb_set_t* lookups[2] = {nullptr, nullptr};
        // The glyphs any of its lookups can touch, kerning included (empty
        // where nothing is told by them).
        std::vector<bool> anyLookup;
    };

    // Shapes the characters at the font's own units and writes, for each
    // glyph, its advance less its own; false unless the result is one own
    // glyph per character, in order, without offsets.
    bool shapedAtUnits(std::u32string_view text, int32_t* adjustments, const Plan& plan)
    {
        const auto n = static_cast<unsigned>(text.size());
        const std::optional<ShapedGlyphs> shaped = shapedWithPlan(plan.plan, m_lookup, text, plan.script);
        if (!shaped || shaped->count != n)
            return false;
        const hb_glyph_info_t* infos = shaped->infos;
        const hb_glyph_position_t* positions = shaped->positions;
        for (unsigned i = 0; i < n; ++i) {
            if (infos[i].cluster != i || infos[i].codepoint != glyphOf(text[i]) || positions[i].x_offset != 0
                || positions[i].y_offset != 0 || positions[i].y_advance != 0)
                return false;
            adjustments[i] = positions[i].x_advance - hb_font_get_glyph_h_advance(m_lookup, infos[i].codepoint);
        }
        return true;
    }

    // Whether the space's kerned pairs keep their kerning beside the
    // characters around them: each character of Latin-1 that the lookups
    // taking the space touch, before a space and a character that space
    // kerns with, and each character kerned with a space between two
    // spaces. (A pair whose positioning passes over the glyph after it
    // would make that glyph lose its own pair.)
    // The kerning of each character before a space and after one, each
    // pair being its two own glyphs with nothing added to the second; false
    // where one is not. Shaped many at a time where the plan has a
    // separator that neither kerns with any of the characters nor with the
    // space, each pair then followed by it; else pair by pair.
    bool spacePairs(const Plan& plan, const std::vector<char32_t>& chars, std::vector<int32_t>& before,
                    std::vector<int32_t>& after)
    {
        const char32_t separator = plan.separator;
        std::u32string text;
        std::vector<int32_t> adjustments(3 * chars.size() + 2);
        bool batched = separator != 0;
        if (batched) {
            const char32_t spaceThen[2] = {U' ', separator};
            batched = shapedAtUnits({spaceThen, 2}, adjustments.data(), plan) && adjustments[0] == 0;
            for (const char32_t c : chars)
                text += {c, separator};
            batched = batched && shapedAtUnits(text, adjustments.data(), plan);
            for (size_t i = 0; batched && i < chars.size(); ++i)
                batched = adjustments[2 * i] == 0;
        }
        if (batched) {
            for (const bool spaceFirst : {false, true}) {
                text.clear();
                for (const char32_t c : chars)
                    text += spaceFirst ? std::u32string{U' ', c, separator} : std::u32string{c, U' ', separator};
                if (!shapedAtUnits(text, adjustments.data(), plan))
                    return false;
                for (size_t i = 0; i < chars.size(); ++i) {
                    if (adjustments[3 * i + 1] != 0)
                        return false;
                    (spaceFirst ? after : before)[i] = adjustments[3 * i];
                }
            }
            return true;
        }
        for (size_t i = 0; i < chars.size(); ++i) {
            const char32_t first[2] = {chars[i], U' '};
            const char32_t second[2] = {U' ', chars[i]};
            if (!shapedAtUnits({first, 2}, adjustments.data(), plan) || adjustments[1] != 0)
                return false;
            before[i] = adjustments[0];
            if (!shapedAtUnits({second, 2}, adjustments.data(), plan) || adjustments[1] != 0)
                return false;
            after[i] = adjustments[0];
        }
        return true;
    }

    bool spacePairsEndEffects(const Plan& plan)
    {
        const hb_set_t* pairing = plan.spacePairing;
        // Latin-1, and the letters of the script's own block.
        const std::pair<char32_t, char32_t> blocks[] = {{0x21, 0x100}, lettersOf(plan.script)};
        std::vector<char32_t> chars;
        for (const auto& [from, to] : blocks)
            for (char32_t c = from; c < to; ++c)
                if ((c < 0x7F || c > 0xA0) && followed(c) && glyphOf(c) != 0 && hb_set_has(pairing, glyphOf(c)))
                    chars.push_back(c);
        std::vector<int32_t> before(chars.size());
        std::vector<int32_t> after(chars.size());
        std::vector<size_t> kernedAfter;
        std::vector<size_t> kerned;
        if (!spacePairs(plan, chars, before, after))
            return false;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (after[i] != 0)
                kernedAfter.push_back(i);
            if (before[i] != 0 || after[i] != 0)
                kerned.push_back(i);
        }
        // HarfBuzz's own bound on its work for a font, about.
        if (chars.size() * kernedAfter.size() > 65536)
            return false;
        // The threes are shaped many at a time, each followed by a
        // character no lookup touches (which ends every effect), where the
        // font has one.
        const char32_t separator = plan.separator;
        std::u32string text;
        std::vector<int32_t> adjustments;
        const auto shapedThrees = [&]() {
            adjustments.resize(text.size());
            const bool plain = shapedAtUnits(text, adjustments.data(), plan);
            text.clear();
            return plain;
        };
        const auto add = [&](char32_t a, char32_t b, char32_t c) {
            text += a;
            text += b;
            text += c;
            if (separator != 0)
                text += separator;
        };
        const size_t step = separator != 0 ? 4 : 3;
        for (const size_t j : kernedAfter) {
            for (size_t first = 0; first < chars.size();) {
                const size_t last = separator != 0 ? chars.size() : first + 1;
                for (size_t i = first; i < last; ++i)
                    add(chars[i], U' ', chars[j]);
                if (!shapedThrees())
                    return false;
                for (size_t i = first; i < last; ++i)
                    if (adjustments[(i - first) * step] != before[i] || adjustments[(i - first) * step + 1] != after[j])
                        return false;
                first = last;
            }
        }
        for (size_t first = 0; first < kerned.size();) {
            const size_t last = separator != 0 ? kerned.size() : first + 1;
            for (size_t k = first; k < last; ++k)
                add(U' ', chars[kerned[k]], U' ');
            if (!shapedThrees())
                return false;
            for (size_t k = first; k < last; ++k)
                if (adjustments[(k - first) * step] != after[kerned[k]]
                    || adjustments[(k - first) * step + 1] != before[kerned[k]])
                    return false;
            first = last;
        }
        return true;
    }

    // The glyphs of the text shaped with the plan and their advances, at
    // the font's units. (Each advance counts: where Qt rounds advances to
    // whole pixels, a kerning shared between two glyphs, as HarfBuzz shares
    // an old kerning table's, rounds otherwise than one given to the first.)
    std::vector<std::pair<uint32_t, int32_t>> shapedWith(std::u32string_view text, const Plan& plan)
    {
        std::vector<std::pair<uint32_t, int32_t>> glyphs;
        const std::optional<ShapedGlyphs> shaped = shapedWithPlan(plan.plan, m_lookup, text, plan.script);
        if (!shaped)
            return glyphs;
        for (unsigned i = 0; i < shaped->count; ++i)
            glyphs.emplace_back(shaped->infos[i].codepoint, shaped->positions[i].x_advance);
        return glyphs;
    }

    // Which common and inherited characters, and pairs of them, the
    // lookups that the plan has and the common plan lacks, or the other way
    // round, can change (see apartIn). A substitution among them changes
    // every character whose glyph it takes (and those the substitutions
    // both plans share turn into a glyph it takes). A positioning can only
    // change the characters whose glyphs it takes, marks aside (positioning
    // moves them; their advance is none in either plan): those of a
    // positioning in context are apart; those of one of pairs are shaped
    // alone and in pairs with both plans, and a character that comes out
    // otherwise alone is apart, as is a pair that does (all of them where
    // they are too many to shape in pairs).
    void findApart(Plan& plan, const Plan& common)
    {
        plan.apartKnown = true;
        plan.apart = hb_set_create();
        if (&plan == &common)
            return;
        if (plan.aat || common.aat) {
            plan.allApart = true;
            return;
        }
        hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
        std::unordered_multimap<uint32_t, char32_t> charsOf;
        hb_set_t* glyphs = hb_set_create();
        {
            hb_set_t* unicodes = hb_set_create();
            hb_face_collect_unicodes(m_face, unicodes);
            for (hb_codepoint_t u = HB_SET_VALUE_INVALID; hb_set_next(unicodes, &u);) {
                const hb_script_t s = hb_unicode_script(funcs, u);
                hb_codepoint_t glyph = 0;
                if ((s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED) && hb_font_get_nominal_glyph(m_lookup, u, &glyph)) {
                    hb_set_add(glyphs, glyph);
                    charsOf.emplace(glyph, static_cast<char32_t>(u));
                }
            }
            hb_set_destroy(unicodes);
        }
        hb_set_t* sets[4] = {hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create()};
        hb_set_t* taken = hb_set_create();
        const auto collect = [&](hb_tag_t table, hb_codepoint_t lookup) {
            for (hb_set_t* set : sets)
                hb_set_clear(set);
            hb_ot_layout_lookup_collect_glyphs(m_face, table, lookup, sets[0], sets[1], sets[2], sets[3]);
        };
        const auto addCharsOf = [&](const hb_set_t* of, hb_set_t* to) {
            for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(of, &glyph);) {
                const auto [from, end] = charsOf.equal_range(glyph);
                for (auto i = from; i != end; ++i)
                    hb_set_add(to, i->second);
            }
        };
        // The glyphs the substitutions both plans share make of those,
        // until no more come, and the characters they are made from.
        hb_set_t* made = hb_set_create();
        hb_set_t* madeFrom = hb_set_create();
        hb_set_t* lookups = hb_set_create();
        hb_set_set(lookups, plan.lookups[0]);
        hb_set_intersect(lookups, common.lookups[0]);
        for (int round = 0; round < 8; ++round) {
            const unsigned before = hb_set_get_population(made);
            for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
                collect(HB_OT_TAG_GSUB, lookup);
                hb_set_set(taken, sets[1]);
                hb_set_intersect(taken, glyphs);
                hb_set_intersect(sets[1], made);
                if (!hb_set_is_empty(taken) || !hb_set_is_empty(sets[1])) {
                    addCharsOf(taken, madeFrom);
                    hb_set_union(made, sets[3]);
                    hb_set_subtract(made, glyphs);
                }
            }
            if (hb_set_get_population(made) == before)
                break;
        }
        hb_set_t* positioned = hb_set_create();
        for (int table = 0; table < 2; ++table) {
            hb_set_set(lookups, plan.lookups[table]);
            hb_set_symmetric_difference(lookups, common.lookups[table]);
            for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
                collect(table == 0 ? HB_OT_TAG_GSUB : HB_OT_TAG_GPOS, lookup);
                hb_set_set(taken, sets[1]);
                hb_set_intersect(taken, made);
                if (!hb_set_is_empty(taken))
                    hb_set_union(plan.apart, madeFrom);
                hb_set_intersect(sets[1], glyphs);
                if (table == 1 && hb_set_is_empty(sets[0]) && hb_set_is_empty(sets[2]))
                    hb_set_union(positioned, sets[1]);
                else
                    addCharsOf(sets[1], plan.apart);
            }
        }
        std::vector<char32_t> pairing;
        for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(positioned, &glyph);) {
            const auto [from, end] = charsOf.equal_range(glyph);
            for (auto i = from; i != end; ++i) {
                switch (hb_unicode_general_category(funcs, i->second)) {
                case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
                case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
                case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
                    break;
                default:
                    pairing.push_back(i->second);
                }
            }
        }
        constexpr size_t mostPaired = 256;
        for (const char32_t a : pairing) {
            if (pairing.size() > mostPaired || shapedWith({&a, 1}, plan) != shapedWith({&a, 1}, common))
                hb_set_add(plan.apart, a);
        }
        // The pairs of each first character are shaped at once, each
        // followed by a character neither plan's lookups touch (which ends
        // every effect), where the two plans have one.
        const char32_t separator = plan.separator == common.separator ? plan.separator : 0;
        std::u32string text;
        for (const char32_t a : pairing.size() > mostPaired ? std::vector<char32_t>() : pairing) {
            if (hb_set_has(plan.apart, a))
                continue;
            if (separator != 0) {
                text.clear();
                for (const char32_t b : pairing)
                    text += {a, b, separator};
                const auto shaped = shapedWith(text, plan);
                if (shaped.size() == text.size() && shaped == shapedWith(text, common))
                    continue;
            }
            for (const char32_t b : pairing) {
                const char32_t pair[2] = {a, b};
                if (!hb_set_has(plan.apart, b) && shapedWith({pair, 2}, plan) != shapedWith({pair, 2}, common))
                    plan.apartPairs.emplace_back(a, b);
            }
        }
        // Too many pairs to look for in every text: their characters are
        // apart.
        if (plan.apartPairs.size() > kMostApartPairs) {
            for (const auto& [a, b] : plan.apartPairs) {
                hb_set_add(plan.apart, a);
                hb_set_add(plan.apart, b);
            }
            plan.apartPairs.clear();
        }
        hb_set_destroy(positioned);
        hb_set_destroy(lookups);
        hb_set_destroy(madeFrom);
        hb_set_destroy(made);
        hb_set_destroy(taken);
        for (hb_set_t* set : sets)
            hb_set_destroy(set);
        hb_set_destroy(glyphs);
    }

    // A plan and the glyphs its lookups can touch otherwise than by
    // kerning a pair (an empty vector where nothing is told by them).
    Plan& planned(hb_script_t script)
    {
        for (Plan& known : m_plans)
            if (known.script == script)
                return known;
        hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
        props.direction = HB_DIRECTION_LTR;
        props.script = script;
        props.language = hb_language_get_default();
        Plan& plan = m_plans.emplace_back();
        plan.script = script;
        plan.plan = hb_shape_plan_create_cached(m_face, &props, &kKerning, 1, nullptr);
        readLookups(plan);
        return plan;
    }

    // The glyphs that the plan's substitutions (any of their glyphs) and
    // its positionings in context (those with glyphs before or after the
    // ones they position, with all their glyphs) can touch, and how they
    // touch the space. Nothing is told where HarfBuzz shapes with tables
    // its lookups do not tell of: those of Apple's layout, or an old
    // kerning table without a positioning one (which kerns pair by pair).
    void readLookups(Plan& plan)
    {
        plan.spacePairing = hb_set_create();
        plan.lookups[0] = hb_set_create();
        plan.lookups[1] = hb_set_create();
        if (hb_aat_layout_has_substitution(m_face) || hb_aat_layout_has_positioning(m_face)
            || hb_aat_layout_has_tracking(m_face)) {
            plan.spaceInContext = true;
            plan.aat = true;
            return;
        }
        bool told = true;
        if (!hb_ot_layout_has_positioning(m_face)) {
            hb_blob_t* kern = hb_face_reference_table(m_face, HB_TAG('k', 'e', 'r', 'n'));
            told = hb_blob_get_length(kern) == 0;
            hb_blob_destroy(kern);
        }
        const uint32_t space = glyphOf(U' ');
        const unsigned glyphs = hb_face_get_glyph_count(m_face);
        hb_set_t* sets[4] = {hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create()};
        hb_set_t* all = hb_set_create();
        hb_set_t* every = hb_set_create();
        for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
            hb_set_t* lookups = plan.lookups[table == HB_OT_TAG_GSUB ? 0 : 1];
            hb_ot_shape_plan_collect_lookups(plan.plan, table, lookups);
            for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
                for (hb_set_t* set : sets)
                    hb_set_clear(set);
                hb_ot_layout_lookup_collect_glyphs(m_face, table, lookup, sets[0], sets[1], sets[2], sets[3]);
                const bool inContext = table == HB_OT_TAG_GSUB || !hb_set_is_empty(sets[0])
                                       || !hb_set_is_empty(sets[2]) || !hb_set_is_empty(sets[3]);
                if (space != 0) {
                    const bool hasSpace = hb_set_has(sets[0], space) || hb_set_has(sets[1], space)
                                          || hb_set_has(sets[2], space) || hb_set_has(sets[3], space);
                    if (hasSpace && inContext)
                        plan.spaceInContext = true;
                    else if (hasSpace)
                        hb_set_union(plan.spacePairing, sets[1]);
                }
                if (inContext)
                    for (hb_set_t* set : sets)
                        hb_set_union(all, set);
                for (hb_set_t* set : sets)
                    hb_set_union(every, set);
            }
        }
        for (const char32_t c : U"#%*+/<=>@[\\]^_|~0123456789") {
            const uint32_t glyph = c != 0 ? glyphOf(c) : 0;
            if (glyph != 0 && !hb_set_has(every, glyph)) {
                plan.separator = c;
                break;
            }
        }
        if (told) {
            plan.anyLookup.assign(glyphs, false);
            for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(every, &glyph);)
                if (glyph < glyphs)
                    plan.anyLookup[glyph] = true;
        }
        hb_set_destroy(every);
        if (told) {
            plan.touched.assign(glyphs, false);
            for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(all, &glyph);)
                if (glyph < glyphs)
                    plan.touched[glyph] = true;
        }
        hb_set_destroy(all);
        for (hb_set_t* set : sets)
            hb_set_destroy(set);
    }

    uint32_t lookUp(char32_t c) const { return followed(c) ? lookUpGlyph(c) : 0; }

    // The glyph of the character in the font, where HarfBuzz and Qt take
    // the same one; 0 where not.
    uint32_t lookUpGlyph(char32_t c) const
    {
        if (c >= 0x10000)
            return 0;
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(m_lookup, c, &glyph) || glyph == 0)
            return 0;
        const QChar ch(static_cast<char16_t>(c));
        quint32 qtGlyph = 0;
        int count = 1;
        if (!m_raw.glyphIndexesForChars(&ch, 1, &qtGlyph, &count) || count != 1 || qtGlyph != glyph)
            return 0;
        // A glyph of the mark class loses its advance in shaping: its pairs
        // are not its advance and a kerning.
        if (hb_ot_layout_get_glyph_class(m_face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK
            && hb_font_get_glyph_h_advance(m_lookup, glyph) != 0)
            return 0;
        return glyph;
    }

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

    QRawFont m_raw;
    std::unordered_map<hb_tag_t, hb_blob_t*> m_tables;
    size_t m_tableBytes = 0;
    hb_face_t* m_face;
    // At the font's own units: for the characters' glyphs only.
    hb_font_t* m_lookup;
    std::array<uint32_t, 256> m_latin;
    std::unordered_map<char32_t, uint32_t> m_others;
    // Per character: the untouchedScripts mask, its kernedOnly mask above it
    // and its own script's bit above that.
    std::unordered_map<char32_t, uint32_t> m_untouched;
    shaped::WordHashes m_additive;
    // Pairs shaped at the font's units, unkerned and otherwise.
    shaped::WordHashes m_unkerned;
    shaped::WordHashes m_kerned;
    // A deque: the plans stay where they are while others are added.
    std::deque<Plan> m_plans;
    // Words called onlyKerned still to be shaped as a check (-1: the rule
    // failed a check and is not used).
    int m_checksLeft = 8;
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

std::shared_ptr<FontShaper::FontFile> FontShaper::tablesOf(const QFont& font)
{
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return nullptr;
    auto file = std::make_shared<FontFile>(std::move(raw));
    return file->shapes() ? file : nullptr;
}

bool FontShaper::spacesEndEffectsIn(FontFile& file, char32_t letter)
{
    return file.spacesEndEffects(hb_unicode_script(hb_unicode_funcs_get_default(), letter));
}

bool FontShaper::spacesEndEffects(const QFont& font, FontFile* file)
{
    if (file != nullptr)
        return file->spacesEndEffects(HB_SCRIPT_LATIN) && file->spacesEndEffects(HB_SCRIPT_COMMON);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    // A font with variations is told by its lookups, which are those of
    // every instance (only the values they give vary), in every script
    // answered for.
    FontFile tables(raw);
    if (tables.shapes()) {
        for (const hb_script_t script : {HB_SCRIPT_LATIN, HB_SCRIPT_COMMON, HB_SCRIPT_GREEK, HB_SCRIPT_CYRILLIC,
                                         HB_SCRIPT_ARMENIAN})
            if (!tables.spacesEndEffects(script))
                return false;
        return true;
    }
    // Without tables HarfBuzz shapes with, only a font without tables of
    // shaping (a Type 1 font, or one kerned by a plain pair table alone,
    // which Qt applies pair by pair) is known to end every effect at a
    // space.
    for (const char* table : {"GSUB", "GPOS", "morx", "mort", "kerx"})
        if (!raw.fontTable(table).isEmpty())
            return false;
    return true;
}

bool FontShaper::measuredApartInLatin(FontFile& file, char32_t c) { return file.apartInLatin(c); }

bool FontShaper::holdsApartIn(FontFile& file, char32_t letter, std::u32string_view text)
{
    return file.holdsApart(hb_unicode_script(hb_unicode_funcs_get_default(), letter), text);
}

std::vector<std::pair<char32_t, char32_t>> FontShaper::pairsApartInLatin(FontFile& file)
{
    return file.pairsApartIn(HB_SCRIPT_LATIN);
}

size_t FontShaper::bytesOf(const FontFile& file) { return file.bytes(); }

uint8_t FontShaper::untouchedScripts(FontFile& file, char32_t c, uint8_t& own, uint8_t& kernedOnly)
{
    return file.untouchedScripts(c, own, kernedOnly);
}

FontShaper::FontShaper(std::shared_ptr<FontFile> file, int pixelSize) : m_file(std::move(file))
{
    // Qt's scale: 64ths of a pixel, its y axis downwards, and the pixel
    // size as the size in pixels per em (for the fonts' device tables).
    const int px = std::clamp(pixelSize, 1, kLargestPixelSize);
    m_font = hb_font_create(m_file->hb());
    hb_font_set_scale(m_font, px * 64, -px * 64);
    hb_font_set_ppem(m_font, static_cast<unsigned>(px), static_cast<unsigned>(px));
}

FontShaper::~FontShaper()
{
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
    return sizeof(FontShaper) + m_alone.size() * 32 + 4096 + advances;
}

bool FontShaper::shapePlain(std::u32string_view text, int32_t* adjustments)
{
    hb_script_t script = HB_SCRIPT_COMMON;
    if (!scriptOf(text, script))
        return false;
    const auto n = static_cast<unsigned>(text.size());
    const std::optional<ShapedGlyphs> shaped = shapedWithPlan(m_file->planFor(script), m_font, text, script);
    if (!shaped || shaped->count != n)
        return false;
    const hb_glyph_info_t* infos = shaped->infos;
    hb_glyph_position_t* positions = shaped->positions;
    for (unsigned i = 0; i < n; ++i) {
        if (infos[i].cluster != i || infos[i].codepoint != m_file->glyphOf(text[i]) || positions[i].x_offset != 0
            || positions[i].y_offset != 0 || positions[i].y_advance != 0)
            return false;
    }
    // The glyphs' own advances, all at once, in the place of their offsets
    // (all 0).
    hb_font_get_glyph_h_advances(m_font, n, &infos[0].codepoint, sizeof(hb_glyph_info_t), &positions[0].x_offset,
                                 sizeof(hb_glyph_position_t));
    for (unsigned i = 0; i < n; ++i)
        adjustments[i] = positions[i].x_advance - positions[i].x_offset;
    return true;
}

bool FontShaper::shapedPrefixes(std::u32string_view text, std::vector<double>& prefix)
{
    hb_script_t script = HB_SCRIPT_COMMON;
    if (text.empty() || !scriptOf(text, script) || hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL)
        return false;
    const auto n = static_cast<unsigned>(text.size());
    const std::optional<ShapedGlyphs> shaped = shapedWithPlan(m_file->planFor(script), m_font, text, script);
    if (!shaped)
        return false;
    const hb_glyph_info_t* infos = shaped->infos;
    const hb_glyph_position_t* positions = shaped->positions;
    const unsigned glyphs = shaped->count;
    prefix.assign(n + 1, 0.0);
    for (unsigned i = 0; i < glyphs; ++i)
        if (infos[i].cluster < n)
            prefix[infos[i].cluster + 1] += positions[i].x_advance / 64.0;
    for (unsigned k = 1; k <= n; ++k)
        prefix[k] += prefix[k - 1];
    return true;
}

bool FontShaper::plainAlone(char32_t c)
{
    const auto found = m_alone.find(c);
    if (found != m_alone.end())
        return found->second;
    int32_t single = 0;
    const bool plain = shapePlain({&c, 1}, &single) && single == 0;
    if (m_alone.size() < 4096)
        m_alone.emplace(c, plain);
    return plain;
}

int32_t FontShaper::kerning(char32_t a, char32_t b)
{
    const char32_t pair[2] = {a, b};
    int32_t adjustments[2] = {0, 0};
    if (m_file->glyphOf(a) == 0 || m_file->glyphOf(b) == 0)
        return kNotPlain;
    // A pair unkerned at the font's units (found at any size of the file)
    // needs no shaping at this size.
    if (!m_file->unkernedAtUnits(a, b) && (!shapePlain({pair, 2}, adjustments) || adjustments[1] != 0))
        return kNotPlain;
    // A character beyond the first 256 is measured alone by shaping it
    // (those below by its advance): its pairs are followed only where
    // shaping it alone adds nothing to its advance.
    if ((a >= 256 && !plainAlone(a)) || (b >= 256 && !plainAlone(b)))
        return kNotPlain;
    return adjustments[0];
}

bool FontShaper::isAdditive(std::u32string_view word)
{
    constexpr size_t longest = 64;
    if (word.empty() || word.size() > longest)
        return false;
    std::array<int32_t, longest> kernings{};
    for (size_t k = 1; k < word.size(); ++k)
        kernings[k - 1] = kerning(word[k - 1], word[k]);
    return isAdditive(word, kernings.data());
}

bool FontShaper::isAdditive(std::u32string_view word, const int32_t* kernings)
{
    constexpr size_t longest = 64;
    const size_t n = word.size();
    // A word holds no space.
    if (n == 0 || n > longest || word.find(U' ') != std::u32string_view::npos)
        return false;
    for (size_t k = 0; k + 1 < n; ++k)
        if (kernings[k] == kNotPlain)
            return false;
    if (n == 1) {
        // Alone, a character shaped is its advance.
        int32_t single = 0;
        return m_file->glyphOf(word[0]) != 0 && shapePlain(word, &single) && single == 0;
    }
    // A word that nothing but its pairs' kerning can touch needs no
    // shaping (but for the file's first few, shaped as a check), nor does
    // one found additive at another size.
    const bool onlyKerned = m_file->onlyKerned(word);
    if (onlyKerned && !m_file->checksOnlyKerned())
        return true;
    const uint64_t hash = hashOf(word);
    if (!onlyKerned && m_file->knownAdditive(hash))
        return true;
    std::array<int32_t, longest> adjustments{};
    bool additive = shapePlain(word, adjustments.data());
    // Each glyph as in its pair with the next character; the last as alone.
    for (size_t i = 0; additive && i < n; ++i)
        additive = adjustments[i] == (i + 1 < n ? kernings[i] : 0);
    if (onlyKerned)
        m_file->checkedOnlyKerned(additive);
    else if (additive)
        m_file->foundAdditive(hash);
    return additive;
}

uint32_t FontShaper::scriptTagOf(char32_t c)
{
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN
               ? 0u
               : static_cast<uint32_t>(script);
}

bool FontShaper::shapeItem(std::u32string_view text, uint32_t script, bool rightToLeft, std::vector<Glyph>& into)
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
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_DEFAULT);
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
        g.unsafeToBreak = (hb_glyph_info_get_glyph_flags(&infos[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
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
