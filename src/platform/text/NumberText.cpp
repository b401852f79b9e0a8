/*
 * Reads and writes numbers with std::from_chars and std::to_chars, so the locale plays no part.
 * parseInt narrows parseInt64, which narrows parseReal, so all three accept the same texts;
 * integers pass through a double and may lose their last digits beyond 2^53.
 */
#include "platform/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace NumberText {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

double parseReal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::string_view s = text.substr(i);
    // The 64 bits are taken as signed, so sixteen F digits give -1, while "&hFF" gives 255. No
    // digits, or more than 64 bits, gives 0.
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H')) {
        uint64_t v = 0;
        auto r = std::from_chars(s.data() + 2, s.data() + s.size(), v, 16);
        return r.ec == std::errc() ? static_cast<double>(static_cast<int64_t>(v)) : 0.0;
    }
    // Take the longest prefix shaped like a decimal number.
    size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-'))
        ++k;
    const size_t digitsStart = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9')
        ++k;
    bool any = k > digitsStart;
    if (k < s.size() && s[k] == '.') {
        ++k;
        const size_t f = k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9')
            ++k;
        any = any || k > f;
    }
    if (!any)
        return 0.0;
    // The exponent counts only if it has digits: "2e" and "2em" both read as 2.
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        const size_t ed = e;
        while (e < s.size() && s[e] >= '0' && s[e] <= '9')
            ++e;
        if (e > ed)
            k = e;
    }
    std::string_view num = s.substr(0, k);
    // std::from_chars accepts a leading minus but no plus.
    if (!num.empty() && num[0] == '+')
        num.remove_prefix(1);
    double v = 0.0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return num[0] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return r.ec == std::errc() ? v : 0.0;
}

int64_t parseInt64(std::string_view text)
{
    const double v = parseReal(text);
    if (std::isnan(v))
        return 0;
    // The bounds lie just inside the 64-bit range, so the cast below stays defined; values beyond
    // them go to the limit.
    if (v >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

int32_t parseInt(std::string_view text)
{
    const int64_t v = parseInt64(text);
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

std::string formatReal(double value)
{
    if (!std::isfinite(value))
        return "0";
    // Also catches negative zero, which std::to_chars would write as "-0".
    if (value == 0.0)
        return "0";
    char buf[64];
    // The shortest form of a double fits well within 64 characters, so the result code needs no
    // test.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

} // namespace NumberText
