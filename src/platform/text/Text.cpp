/*
 * Converts text between encoded forms (QString, UTF-8, Latin-1, Windows-1252, UTF-16, UTF-32) and
 * a string holding one code point per element, and slices, compares and searches such strings. The
 * UTF conversions never fail: what cannot be decoded or encoded becomes U+FFFD. File contents
 * enter through fromFileBytes, which picks a decoder from the byte order mark or, failing that,
 * from whether the bytes are valid UTF-8. Both UTF-8 readers rest on decodeUtf8, so they agree on
 * what is malformed. Positions taken by mid and findIgnoreCase count from 1, and 0 means not
 * found. No state is kept between calls.
 */
#include "platform/text/Text.h"

#include <algorithm>

#include <QChar>

namespace TextUtil {

Text fromQString(const QString& s)
{
    Text out;
    out.reserve(s.size());
    const auto n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        // The bound on i + 1 comes before the look at the next unit, so a high surrogate ending
        // the string falls through to the U+FFFD branch.
        if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, s.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

QString toQString(std::u32string_view t)
{
    QString out;
    out.reserve(static_cast<qsizetype>(t.size()));
    for (char32_t c : t) {
        // Surrogates and values past U+10FFFF are not characters; replacing them first keeps the
        // result well-formed UTF-16.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return out;
}

// The explicit view selects the other overload; passing t itself would call this function again
// without end.
QString toQString(const Text& t) { return toQString(std::u32string_view(t)); }

static int utf8SequenceLength(unsigned char b)
{
    // Length told by the lead byte, 0 where none can start a sequence: continuation bytes, 0xC0
    // and 0xC1 (which could only begin overlong forms) and 0xF5 upwards (past U+10FFFF).
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Decodes one UTF-8 sequence at bytes[i]; returns its length, 0 when malformed.
static int decodeUtf8(std::string_view bytes, size_t i, char32_t& cp)
{
    // The caller must ensure i < bytes.size(). On a return of 0, cp may be unset or half built and
    // must not be used.
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const int len = utf8SequenceLength(b0);
    if (len == 0 || i + static_cast<size_t>(len) > bytes.size())
        return 0;
    if (len == 1) {
        cp = b0;
        return 1;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. For E2 82 AC the
    // mask is 0x0F, giving 2, and the two continuation bytes then make 0x82 and 0x20AC.
    cp = b0 & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past U+10FFFF. Two-byte overlongs need no
    // test, since the lead byte check has already refused them.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
        || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp;
        const int len = decodeUtf8(bytes, i, cp);
        if (len == 0)
            return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

char32_t nextUtf8(std::string_view bytes, size_t& i)
{
    char32_t cp;
    const int len = decodeUtf8(bytes, i, cp);
    if (len == 0) {
        // Steps over one byte only, so decoding resumes at the next possible lead byte; a cut-off
        // E2 82 yields two U+FFFD. The step also guarantees that fromUtf8's loop ends.
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(len);
    return cp;
}

Text fromUtf8(std::string_view bytes)
{
    Text out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();)
        out.push_back(nextUtf8(bytes, i));
    return out;
}

std::string toUtf8(std::u32string_view t)
{
    std::string out;
    out.reserve(t.size());
    for (char32_t c : t) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

Text fromLatin1(std::string_view bytes)
{
    Text out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

Text fromWindows1252(std::string_view bytes)
{
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    Text out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Only 0x80 to 0x9F go through the table; other bytes equal their code points, as in
        // fromLatin1.
        out.push_back(u >= 0x80 && u <= 0x9F ? high[u - 0x80] : u);
    }
    return out;
}

Text fromUtf16(std::string_view bytes, bool bigEndian)
{
    Text out;
    out.reserve(bytes.size() / 2 + 1);
    const auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    const size_t units = bytes.size() / 2;
    for (size_t k = 0; k < units; ++k) {
        const char32_t u = unit(2 * k);
        // A high surrogate joins the next unit only if that is a low one: D83D DE00 gives 0x10000
        // + 0xF400 + 0x200 = 0x1F600. Otherwise it alone becomes U+FFFD and the next unit is read
        // on its own turn.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char32_t low = unit(2 * (k + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    // A left-over odd byte shows as one U+FFFD instead of vanishing.
    if (bytes.size() % 2)
        out.push_back(0xFFFD);
    return out;
}

Text fromUtf32(std::string_view bytes, bool bigEndian)
{
    Text out;
    out.reserve(bytes.size() / 4 + 1);
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        char32_t c = 0;
        // Bytes are taken most significant first, hence the reversed index for little-endian.
        for (size_t j = 0; j < 4; ++j)
            c = c << 8 | static_cast<unsigned char>(bytes[i + (bigEndian ? j : 3 - j)]);
        out.push_back(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
    }
    if (bytes.size() % 4)
        out.push_back(0xFFFD);
    return out;
}

Text fromFileBytes(std::string_view bytes)
{
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    // The four-byte marks must be tried first, because the little-endian UTF-32 mark begins with
    // the UTF-16 one. The sv literals keep the zero bytes, which a plain C string would end at.
    if (starts("\xFF\xFE\x00\x00"sv) || starts("\x00\x00\xFE\xFF"sv))
        return fromUtf32(bytes.substr(4), bytes[0] == '\0');
    if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv))
        return fromUtf16(bytes.substr(2), bytes[0] == '\xFE');
    if (starts("\xEF\xBB\xBF"sv))
        bytes.remove_prefix(3);
    // Validity is checked even after a UTF-8 mark, so one malformed sequence sends the whole
    // content to Windows-1252.
    return isValidUtf8(bytes) ? fromUtf8(bytes) : fromWindows1252(bytes);
}

Text mid(const Text& t, int start, int count)
{
    if (count <= 0)
        return {};
    if (start < 1) {
        // Places before the first character use up the count: start 0 with count 3 gives the first
        // two characters.
        count += start - 1;
        start = 1;
    }
    const auto size = static_cast<int>(t.size());
    if (start > size || count <= 0)
        return {};
    return t.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(count, size - start + 1)));
}

// Maps one character to one, so lower and upper keep the length and positions stay valid.
char32_t toLower(char32_t c) { return c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : QChar::toLower(c); }
char32_t toUpper(char32_t c) { return c < 0x80 ? (c >= 'a' && c <= 'z' ? c - 32 : c) : QChar::toUpper(c); }

Text lower(const Text& t)
{
    Text out(t);
    for (auto& c : out)
        c = toLower(c);
    return out;
}

Text upper(const Text& t)
{
    Text out(t);
    for (auto& c : out)
        c = toUpper(c);
    return out;
}

bool equalsIgnoreCase(std::u32string_view a, std::u32string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && toLower(a[i]) != toLower(b[i]))
            return false;
    return true;
}

int findIgnoreCase(std::u32string_view hay, std::u32string_view needle, int start)
{
    if (start < 1)
        start = 1;
    // An empty needle is found at start itself, up to one past the last character.
    if (needle.empty())
        return start <= static_cast<int>(hay.size()) + 1 ? start : 0;
    if (needle.size() > hay.size())
        return 0;
    for (size_t i = static_cast<size_t>(start - 1); i + needle.size() <= hay.size(); ++i)
        if (equalsIgnoreCase(hay.substr(i, needle.size()), needle))
            return static_cast<int>(i) + 1;
    return 0;
}

bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0xA0
        || c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

Text trim(const Text& t)
{
    size_t b = 0, e = t.size();
    while (b < e && isSpace(t[b]))
        ++b;
    while (e > b && isSpace(t[e - 1]))
        --e;
    return t.substr(b, e - b);
}

CommonEnds commonEnds(std::u32string_view before, std::u32string_view after)
{
    CommonEnds ends;
    const size_t shorter = std::min(before.size(), after.size());
    while (ends.start < shorter && before[ends.start] == after[ends.start])
        ++ends.start;
    // The suffix may use only what the prefix left of the shorter text, so the two never overlap:
    // "aa" against "aaa" gives start 2, end 0.
    while (ends.end < shorter - ends.start
           && before[before.size() - 1 - ends.end] == after[after.size() - 1 - ends.end])
        ++ends.end;
    return ends;
}

} // namespace TextUtil
