#pragma once
// What a font's own layout tables tell about shaping text of the first 256
// characters, read once per font file: which words are certain to shape as
// their characters' advances and the kerning of neighbouring pairs added up
// (no substitution, no positioning other than pair kerning can touch them),
// and which pairs are certain to have no kerning. Every answer errs on the
// safe side: "not known" whenever a table, a lookup or a character is one
// this reading does not follow, so that the caller asks the shaper.

#include <QByteArray>
#include <QFont>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class FontLayoutTables {
public:
    // A set of the first 256 characters.
    using CharSet = std::array<uint64_t, 4>;

    // The tables of the font file Qt takes for 'font', shared by every size
    // of it; null when the font's tables cannot be read.
    static std::shared_ptr<const FontLayoutTables> of(const QFont& font);

    // Builds the reading from the tables themselves ('glyphOf' gives the
    // glyph of each of the first 256 characters, 0 where the font has none).
    // For the tests and for of().
    static std::shared_ptr<const FontLayoutTables> read(const QByteArray& gsub, const QByteArray& gpos,
                                                        const QByteArray& gdef, const QByteArray& kern,
                                                        bool otherShaping, const std::array<uint16_t, 256>& glyphOf);

    // Whether the word, shaped on its own, is for certain its characters'
    // advances and pairs added up (the pairs each shaped on their own).
    bool isAdditive(std::u32string_view word) const;
    // Whether the two characters, shaped together, are for certain their
    // two advances.
    bool hasNoKerning(char32_t a, char32_t b) const;

    // What the reading keeps of a lookup's subtable: it can act only on a
    // text holding, for each of its sets, one of the set's characters; in
    // turn, one after the other, where it matches neighbouring glyphs
    // ('sequence').
    struct Trigger {
        std::vector<CharSet> needs;
        bool sequence = true;
    };

private:
    FontLayoutTables() = default;
    bool mayAct(std::u32string_view text, const CharSet& chars) const;
    bool kerned(unsigned a, unsigned b) const { return (m_kerned[a * 4 + (b >> 6)] >> (b & 63)) & 1u; }

    CharSet m_plain{};
    std::vector<Trigger> m_triggers;
    // One bit per pair: the pair may have kerning.
    std::vector<uint64_t> m_kerned = std::vector<uint64_t>(256 * 4, 0);
};
