#pragma once
// Font files made from an installed font with one table changed, as a
// hostile or unusual font a user may have: written whole (table directory,
// checksums) so that Qt and fontconfig load them like any other font, each
// under a family name of its own.
//   repeatingSubstitutions: a substitution table whose one feature names
//     one lookup 120 times, a lookup of 32,000 subtables that are all the
//     same one (a ligature of f and i).
//   overlappingKerningClasses: the font's first class kerning table with
//     one class range's start moved back over the ranges before it, so that
//     the glyph of 'T' lies in two ranges of other classes.
//   contextualKerning: a positioning table that kerns T only where "om"
//     follows it (so "To" alone is not kerned, "Tom" is).
//   classZeroKerning: a positioning table that kerns T before every glyph
//     its second class table leaves out (class 0: the space among them).
//   oldKerningOnly: Liberation Sans kerned by its old kerning table alone,
//     whose pairs hold the space (A, T, Y before and after it).

#include <QByteArray>
#include <QFile>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace MadeFonts {

inline uint32_t tagOf(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8)
           | uint32_t(uint8_t(t[3]));
}

inline uint32_t u16(const QByteArray& b, size_t at)
{
    if (at + 2 > static_cast<size_t>(b.size()))
        throw std::runtime_error("font table cut short");
    return (uint32_t(uint8_t(b[qsizetype(at)])) << 8) | uint8_t(b[qsizetype(at + 1)]);
}
inline uint32_t u32(const QByteArray& b, size_t at) { return (u16(b, at) << 16) | u16(b, at + 2); }
inline void put16(QByteArray& b, size_t at, uint32_t v)
{
    b[qsizetype(at)] = char(v >> 8);
    b[qsizetype(at + 1)] = char(v);
}
inline void append16(QByteArray& b, uint32_t v)
{
    b.append(char(v >> 8));
    b.append(char(v));
}
inline void append32(QByteArray& b, uint32_t v)
{
    append16(b, v >> 16);
    append16(b, v & 0xFFFF);
}

// A font file's tables by tag.
struct Font {
    uint32_t version = 0x00010000;
    std::map<uint32_t, QByteArray> tables;
};

inline Font read(const QByteArray& file)
{
    Font font;
    font.version = u32(file, 0);
    const uint32_t count = u16(file, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * size_t(i);
        const uint32_t offset = u32(file, record + 8);
        const uint32_t length = u32(file, record + 12);
        if (size_t(offset) + length > static_cast<size_t>(file.size()))
            throw std::runtime_error("font table past the end of the file");
        font.tables[u32(file, record)] = file.mid(qsizetype(offset), qsizetype(length));
    }
    return font;
}

inline uint32_t checksum(const QByteArray& table)
{
    QByteArray padded = table;
    while (padded.size() % 4 != 0)
        padded.append('\0');
    uint32_t sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += u32(padded, static_cast<size_t>(at));
    return sum;
}

inline QByteArray write(Font font)
{
    font.tables[tagOf("head")].replace(8, 4, QByteArray(4, '\0'));
    const auto count = static_cast<uint32_t>(font.tables.size());
    uint32_t power = 1;
    uint32_t log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file;
    append32(file, font.version);
    append16(file, count);
    append16(file, power * 16);
    append16(file, log);
    append16(file, count * 16 - power * 16);
    size_t offset = 12 + 16 * size_t(count);
    for (const auto& [tag, table] : font.tables) {
        append32(file, tag);
        append32(file, checksum(table));
        append32(file, static_cast<uint32_t>(offset));
        append32(file, static_cast<uint32_t>(table.size()));
        offset += (static_cast<size_t>(table.size()) + 3) & ~size_t(3);
    }
    size_t headAt = 0;
    for (const auto& [tag, table] : font.tables) {
        if (tag == tagOf("head"))
            headAt = static_cast<size_t>(file.size());
        file.append(table);
        while (file.size() % 4 != 0)
            file.append('\0');
    }
    const uint32_t adjustment = 0xB1B0AFBAu - checksum(file);
    file[qsizetype(headAt + 8)] = char(adjustment >> 24);
    file[qsizetype(headAt + 9)] = char(adjustment >> 16);
    file[qsizetype(headAt + 10)] = char(adjustment >> 8);
    file[qsizetype(headAt + 11)] = char(adjustment);
    return file;
}

// A naming table that calls the font 'family' (regular style), with
// further names from 256 on.
inline QByteArray namingTable(const QString& family, const std::vector<QString>& more = {})
{
    std::vector<QString> names = {family, QStringLiteral("Regular"), family, QString(family).remove(u' ')};
    std::vector<uint32_t> ids = {1, 2, 4, 6};
    for (size_t k = 0; k < more.size(); ++k) {
        names.push_back(more[k]);
        ids.push_back(256 + static_cast<uint32_t>(k));
    }
    const auto count = static_cast<uint32_t>(names.size());
    QByteArray strings;
    QByteArray table;
    append16(table, 0);
    append16(table, count);
    append16(table, 6 + count * 12);
    for (uint32_t i = 0; i < count; ++i) {
        QByteArray utf16;
        for (const QChar c : names[i])
            append16(utf16, c.unicode());
        append16(table, 3);
        append16(table, 1);
        append16(table, 0x409);
        append16(table, ids[i]);
        append16(table, static_cast<uint32_t>(utf16.size()));
        append16(table, static_cast<uint32_t>(strings.size()));
        strings.append(utf16);
    }
    return table + strings;
}

inline QByteArray installedFont(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no font file " + path.toStdString());
    return file.readAll();
}

inline uint32_t glyphOf(const QByteArray& file, char32_t c)
{
    const QRawFont raw(file, 16);
    const QString text = QString::fromUcs4(&c, 1);
    quint32 glyph = 0;
    int count = 1;
    if (!raw.glyphIndexesForChars(text.constData(), 1, &glyph, &count) || glyph == 0)
        throw std::runtime_error("the font has no glyph for a character it needs");
    return glyph;
}

// A substitution or positioning table of two scripts (the default one and
// Latin), each with one default language system of one feature, which
// names the lookups 'featureLookups' (indexes into 'lookups', each a whole
// lookup table).
inline QByteArray layoutTable(const char (&feature)[5], const std::vector<uint32_t>& featureLookups,
                              const std::vector<QByteArray>& lookups)
{
    QByteArray table;
    append16(table, 1);
    append16(table, 0);
    append16(table, 10); // scripts
    append16(table, 0);  // features, set below
    append16(table, 0);  // lookups, set below
    append16(table, 2);
    append32(table, tagOf("DFLT"));
    append16(table, 14);
    append32(table, tagOf("latn"));
    append16(table, 14);
    append16(table, 4); // script: its default language system
    append16(table, 0);
    append16(table, 0);
    append16(table, 0xFFFF);
    append16(table, 1);
    append16(table, 0);
    put16(table, 6, static_cast<uint32_t>(table.size()));
    append16(table, 1);
    append32(table, tagOf(feature));
    append16(table, 8);
    append16(table, 0);
    append16(table, static_cast<uint32_t>(featureLookups.size()));
    for (const uint32_t index : featureLookups)
        append16(table, index);
    put16(table, 8, static_cast<uint32_t>(table.size()));
    const auto lookupList = static_cast<size_t>(table.size());
    append16(table, static_cast<uint32_t>(lookups.size()));
    for (size_t k = 0; k < lookups.size(); ++k)
        append16(table, 0);
    for (size_t k = 0; k < lookups.size(); ++k) {
        put16(table, lookupList + 2 + 2 * k, static_cast<uint32_t>(static_cast<size_t>(table.size()) - lookupList));
        table.append(lookups[k]);
    }
    return table;
}

// A coverage table of one glyph.
inline void appendCoverage(QByteArray& table, uint32_t glyph)
{
    append16(table, 1);
    append16(table, 1);
    append16(table, glyph);
}

inline QByteArray liberationSans()
{
    return installedFont(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
}

// Liberation Sans with the repeating substitutions, called 'family'.
inline QByteArray repeatingSubstitutions(const QString& family)
{
    const QByteArray original = liberationSans();
    const uint32_t f = glyphOf(original, U'f');
    const uint32_t i = glyphOf(original, U'i');
    const uint32_t wide = glyphOf(original, U'W');
    constexpr uint32_t subtables = 32000;

    // Ligatures, 32,000 subtables, every one the subtable after the offsets:
    // f followed by i becomes the glyph of W.
    QByteArray lookup;
    append16(lookup, 4);
    append16(lookup, 0);
    append16(lookup, subtables);
    const uint32_t subtable = 6 + 2 * subtables;
    for (uint32_t k = 0; k < subtables; ++k)
        append16(lookup, subtable);
    append16(lookup, 1);
    append16(lookup, 8);  // coverage
    append16(lookup, 1);
    append16(lookup, 14); // ligature set
    appendCoverage(lookup, f);
    append16(lookup, 1);  // ligature set: one ligature
    append16(lookup, 4);
    append16(lookup, wide);
    append16(lookup, 2);
    append16(lookup, i);

    Font font = read(original);
    font.tables[tagOf("GSUB")] = layoutTable("liga", std::vector<uint32_t>(120, 0), {lookup});
    font.tables[tagOf("name")] = namingTable(family);
    return write(std::move(font));
}

// Liberation Sans kerning T by a quarter of an em where "om" follows it,
// called 'family' (its own kerning is gone).
inline QByteArray contextualKerning(const QString& family)
{
    const QByteArray original = liberationSans();
    const uint32_t t = glyphOf(original, U'T');
    const uint32_t o = glyphOf(original, U'o');
    const uint32_t m = glyphOf(original, U'm');
    // Chained context, format 3: T, then o and m ahead; lookup 1 on the T.
    QByteArray context;
    append16(context, 8);
    append16(context, 0);
    append16(context, 1);
    append16(context, 8);
    append16(context, 3);
    append16(context, 0); // no glyphs before
    append16(context, 1);
    append16(context, 20);
    append16(context, 2);
    append16(context, 26);
    append16(context, 32);
    append16(context, 1);
    append16(context, 0);
    append16(context, 1);
    appendCoverage(context, t); // at 20 from the subtable's start
    appendCoverage(context, o);
    appendCoverage(context, m);
    // Single adjustment of T's advance by -512 units (of 2048).
    QByteArray single;
    append16(single, 1);
    append16(single, 0);
    append16(single, 1);
    append16(single, 8);
    append16(single, 1);
    append16(single, 8);
    append16(single, 0x0004);
    append16(single, 0x10000 - 512);
    appendCoverage(single, t);

    Font font = read(original);
    font.tables.erase(tagOf("kern"));
    font.tables[tagOf("GPOS")] = layoutTable("kern", {0}, {context, single});
    font.tables[tagOf("name")] = namingTable(family);
    return write(std::move(font));
}

// DejaVu Sans with the overlapping kerning classes, called 'family'.
inline QByteArray overlappingKerningClasses(const QString& family)
{
    const QByteArray original = installedFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const uint32_t a = glyphOf(original, U'A');
    const uint32_t t = glyphOf(original, U'T');
    Font font = read(original);
    QByteArray& gpos = font.tables[tagOf("GPOS")];
    const size_t lookupList = u16(gpos, 8);
    const uint32_t lookups = u16(gpos, lookupList);
    for (uint32_t l = 0; l < lookups; ++l) {
        const size_t lookup = lookupList + u16(gpos, lookupList + 2 + 2 * size_t(l));
        uint32_t type = u16(gpos, lookup);
        const uint32_t count = u16(gpos, lookup + 4);
        for (uint32_t s = 0; s < count; ++s) {
            size_t sub = lookup + u16(gpos, lookup + 6 + 2 * size_t(s));
            if (type == 9) {
                if (u16(gpos, sub + 2) != 2)
                    continue;
                sub += u32(gpos, sub + 4);
            } else if (type != 2) {
                continue;
            }
            if (u16(gpos, sub) != 2)
                continue;
            // Pairs by class whose first glyphs include A, classes of the
            // second glyphs in ranges.
            const size_t coverage = sub + u16(gpos, sub + 2);
            bool coversA = false;
            if (u16(gpos, coverage) == 1) {
                for (uint32_t k = 0; k < u16(gpos, coverage + 2); ++k)
                    coversA = coversA || u16(gpos, coverage + 4 + 2 * size_t(k)) == a;
            } else {
                for (uint32_t k = 0; k < u16(gpos, coverage + 2); ++k) {
                    const size_t range = coverage + 4 + 6 * size_t(k);
                    coversA = coversA || (u16(gpos, range) <= a && a <= u16(gpos, range + 2));
                }
            }
            const size_t classes = sub + u16(gpos, sub + 10);
            if (!coversA || u16(gpos, classes) != 2)
                continue;
            // The ranges a search for T's class looks at, in turn: the first
            // of them past T's own range starts back at T's range, so that
            // it holds T too (and every glyph between), in another class.
            const uint32_t ranges = u16(gpos, classes + 2);
            size_t own = 0;
            for (uint32_t k = 0; k < ranges; ++k) {
                const size_t r = classes + 4 + 6 * size_t(k);
                if (u16(gpos, r) <= t && t <= u16(gpos, r + 2))
                    own = r;
            }
            if (own == 0)
                continue;
            int lo = 0;
            int hi = static_cast<int>(ranges) - 1;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                const size_t range = classes + 4 + 6 * size_t(mid);
                if (t > u16(gpos, range + 2)) {
                    lo = mid + 1;
                } else if (t >= u16(gpos, range)) {
                    break; // T's own range, found before any other
                } else if (u16(gpos, range + 4) == u16(gpos, own + 4)) {
                    hi = mid - 1;
                } else {
                    put16(gpos, range, u16(gpos, own));
                    font.tables[tagOf("name")] = namingTable(family);
                    return write(std::move(font));
                }
            }
        }
    }
    throw std::runtime_error("no class kerning table to make overlap");
}

// Liberation Sans as a variable font of one weight axis (400 to 700, named
// instances Regular and Bold, the outlines the same), called 'family': its
// own kerning is gone, and
// V before a is kerned 0 units at Regular and -200 (of 2048) at Bold, the
// kerning varying with the weight (a positioning table whose value has a
// variation index into the glyph definition table's variations).
inline QByteArray variableKerning(const QString& family)
{
    const QByteArray original = liberationSans();
    const uint32_t v = glyphOf(original, U'V');
    const uint32_t a = glyphOf(original, U'a');
    // Pair adjustment, format 1: V's pair set of one pair (V, a) whose
    // first value is an advance of 0 and its variation index (0, 0).
    QByteArray pairs;
    append16(pairs, 2); // lookup: pair adjustment, no flags, one subtable
    append16(pairs, 0);
    append16(pairs, 1);
    append16(pairs, 8);
    append16(pairs, 1);      // subtable: format 1
    append16(pairs, 20);     // coverage
    append16(pairs, 0x0044); // first value: advance and its device
    append16(pairs, 0);      // second value: none
    append16(pairs, 1);
    append16(pairs, 12); // the pair set
    append16(pairs, 1);
    append16(pairs, a);
    append16(pairs, 0);
    append16(pairs, 14); // the variation index, from the pair set
    appendCoverage(pairs, v);
    append16(pairs, 0);
    append16(pairs, 0);
    append16(pairs, 0x8000);

    // Glyph definitions of version 1.3: no classes, only the variations of
    // one region (the weight axis from its default to its end) and one
    // delta of -200.
    QByteArray definitions;
    append16(definitions, 1);
    append16(definitions, 3);
    for (int k = 0; k < 5; ++k)
        append16(definitions, 0);
    append32(definitions, 18);
    append16(definitions, 1); // the variation store, at 18
    append32(definitions, 12);
    append16(definitions, 1);
    append32(definitions, 22);
    append16(definitions, 1); // region list, at 18 + 12
    append16(definitions, 1);
    append16(definitions, 0);
    append16(definitions, 0x4000);
    append16(definitions, 0x4000);
    append16(definitions, 1); // variation data, at 18 + 22
    append16(definitions, 1);
    append16(definitions, 1);
    append16(definitions, 0);
    append16(definitions, 0x10000 - 200);

    // One axis and two named instances.
    QByteArray axes;
    append16(axes, 1);
    append16(axes, 0);
    append16(axes, 16);
    append16(axes, 2);
    append16(axes, 1);
    append16(axes, 20);
    append16(axes, 2);
    append16(axes, 8);
    append32(axes, tagOf("wght"));
    append32(axes, 400u << 16);
    append32(axes, 400u << 16);
    append32(axes, 700u << 16);
    append16(axes, 0);
    append16(axes, 256);
    append16(axes, 2); // Regular
    append16(axes, 0);
    append32(axes, 400u << 16);
    append16(axes, 257); // Bold
    append16(axes, 0);
    append32(axes, 700u << 16);

    Font font = read(original);
    // Glyph variations of none of the glyphs (FreeType takes a font's
    // instances only with such a table).
    const uint32_t glyphs = u16(font.tables[tagOf("maxp")], 4);
    QByteArray outlines;
    append16(outlines, 1);
    append16(outlines, 0);
    append16(outlines, 1);
    append16(outlines, 0);
    append32(outlines, 20 + 2 * (glyphs + 1));
    append16(outlines, glyphs);
    append16(outlines, 0);
    append32(outlines, 20 + 2 * (glyphs + 1));
    for (uint32_t k = 0; k <= glyphs; ++k)
        append16(outlines, 0);
    font.tables[tagOf("gvar")] = outlines;
    font.tables.erase(tagOf("kern"));
    font.tables[tagOf("GPOS")] = layoutTable("kern", {0}, {pairs});
    font.tables[tagOf("GDEF")] = definitions;
    font.tables[tagOf("fvar")] = axes;
    font.tables[tagOf("name")] = namingTable(family, {QStringLiteral("Weight"), QStringLiteral("Bold")});
    return write(std::move(font));
}

// Liberation Sans kerning T by -400 units (of 2048) before every glyph of
// class 0 (all but A, the one glyph of class 1, whose pair with T is not
// kerned), called 'family' (its own kerning is gone).
inline QByteArray classZeroKerning(const QString& family)
{
    const QByteArray original = liberationSans();
    const uint32_t t = glyphOf(original, U'T');
    const uint32_t a = glyphOf(original, U'A');
    // Pair adjustment, format 2: first glyphs T (all of class 0 of the
    // first class table, which is empty), second classes 0 and 1.
    QByteArray pairs;
    append16(pairs, 2); // lookup: pair adjustment, no flags, one subtable
    append16(pairs, 0);
    append16(pairs, 1);
    append16(pairs, 8);
    append16(pairs, 2);      // subtable: format 2
    append16(pairs, 20);     // coverage
    append16(pairs, 0x0004); // first value: its advance
    append16(pairs, 0);      // second value: none
    append16(pairs, 26);     // first class table
    append16(pairs, 32);     // second class table
    append16(pairs, 1);      // classes of first glyphs
    append16(pairs, 2);      // classes of second glyphs
    append16(pairs, 0x10000 - 400); // (class 0, class 0)
    append16(pairs, 0);             // (class 0, class 1)
    appendCoverage(pairs, t);       // at 20
    append16(pairs, 1);             // at 26: format 1, no glyphs
    append16(pairs, t);
    append16(pairs, 0);
    append16(pairs, 1);             // at 32: A of class 1
    append16(pairs, a);
    append16(pairs, 1);
    append16(pairs, 1);

    Font font = read(original);
    font.tables.erase(tagOf("kern"));
    font.tables[tagOf("GPOS")] = layoutTable("kern", {0}, {pairs});
    font.tables[tagOf("name")] = namingTable(family);
    return write(std::move(font));
}

// Liberation Sans without its positioning table, called 'family': HarfBuzz
// kerns it by the old kerning table, whose pairs with the space (space and
// A, A and space, T, Y...) it splits between the pair's two glyphs.
inline QByteArray oldKerningOnly(const QString& family)
{
    Font font = read(liberationSans());
    font.tables.erase(tagOf("GPOS"));
    font.tables[tagOf("name")] = namingTable(family);
    return write(std::move(font));
}

} // namespace MadeFonts
