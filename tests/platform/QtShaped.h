#pragma once
// Qt's measurements of one face, taken as the program's metrics take them:
// a character's advance (unshaped below U+0100, shaped alone above), a
// pair's kerning as its shaped width less its two advances, a word's width
// shaped whole. The truth the shaping shortcuts are checked against.

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

inline QString qstringOf(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string utf8Of(std::u32string_view text) { return qstringOf(text).toStdString(); }

class QtShaped {
public:
    explicit QtShaped(const QFont& font) : metrics(font) {}
    double advance(char32_t c)
    {
        const auto found = advances.find(c);
        if (found != advances.end())
            return found->second;
        const double a = c < 256 ? metrics.horizontalAdvance(QChar(static_cast<char16_t>(c))) : width({&c, 1});
        return advances[c] = a;
    }
    double kerning(char32_t a, char32_t b)
    {
        const auto key = (uint64_t(a) << 32) | b;
        const auto found = pairs.find(key);
        if (found != pairs.end())
            return found->second;
        const char32_t pair[2] = {a, b};
        return pairs[key] = width({pair, 2}) - advance(a) - advance(b);
    }
    double width(std::u32string_view text) { return metrics.horizontalAdvance(qstringOf(text)); }
    // The word's advances and the kerning of its pairs, added up.
    double added(std::u32string_view word)
    {
        double sum = 0;
        for (size_t k = 0; k < word.size(); ++k)
            sum += advance(word[k]) + (k > 0 ? kerning(word[k - 1], word[k]) : 0.0);
        return sum;
    }
    bool has(char32_t c) const { return metrics.inFontUcs4(c); }
    // Whether Qt's shaping keeps the fractions of a pixel of the advances
    // (it rounds them under full hinting), seen in the first of the
    // characters whose advance is not a whole pixel; false if none is.
    bool keepsFractions(std::u32string_view chars)
    {
        for (const char32_t c : chars) {
            if (c >= 256 || advance(c) == static_cast<double>(static_cast<int64_t>(advance(c))))
                continue;
            return width({&c, 1}) == advance(c);
        }
        return false;
    }

private:
    QFontMetricsF metrics;
    std::map<char32_t, double> advances;
    std::map<uint64_t, double> pairs;
};
