#include "editor/spelling/SpellingWords.h"

#include "textengine/core/FTUtilities.h"

#include <QChar>
#include <QString>
#include <QTextBoundaryFinder>

namespace SpellingWords {

namespace {

// Where the engine has always divided words, inside what Unicode keeps
// together: "end.Start" and "e.g" stay pieces the dictionary knows one by
// one, and a dash, an ellipsis or an odd space joins no words.
bool dividesWithin(char32_t c)
{
    if (FTUtilities::isWordDivider(c))
        return true;
    return c >= 0x80 && (QChar::isSpace(c) || QChar::category(c) == QChar::Punctuation_Dash || c == U'\u2026');
}

bool holdsLetterOrDigit(const Text& text, size_t start, size_t end)
{
    for (size_t i = start; i < end; ++i) {
        if (QChar::isLetterOrNumber(text[i]))
            return true;
    }
    return false;
}

} // namespace

std::vector<Word> wordsOf(const Text& text)
{
    std::vector<Word> words;
    if (text.empty())
        return words;
    // The finder counts UTF-16 units: the text in units, and each unit's
    // code point (a code point that is no character counts as U+FFFD).
    QString string;
    string.reserve(static_cast<qsizetype>(text.size()) * 2);
    std::vector<size_t> pointAt;
    pointAt.reserve(text.size() * 2 + 1);
    for (size_t point = 0; point < text.size(); ++point) {
        const char32_t c = text[point];
        if (c > 0xFFFF && c <= 0x10FFFF) {
            string.append(QChar(QChar::highSurrogate(c)));
            string.append(QChar(QChar::lowSurrogate(c)));
            pointAt.push_back(point);
            pointAt.push_back(point);
        } else {
            string.append(c > 0xFFFF || QChar::isSurrogate(c) ? QChar(QChar::ReplacementCharacter)
                                                              : QChar(static_cast<char16_t>(c)));
            pointAt.push_back(point);
        }
    }
    pointAt.push_back(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, string);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to > 0; from = to, to = finder.toNextBoundary()) {
        const size_t begin = pointAt[static_cast<size_t>(from)];
        const size_t end = pointAt[static_cast<size_t>(to)];
        size_t piece = begin;
        for (size_t i = begin; i <= end; ++i) {
            if (i < end && !dividesWithin(text[i]))
                continue;
            if (i > piece && holdsLetterOrDigit(text, piece, i))
                words.push_back(Word{piece, i - piece});
            piece = i + 1;
        }
    }
    return words;
}

std::optional<Word> wordAround(const Text& text, size_t caret)
{
    for (const Word& word : wordsOf(text)) {
        if (word.start >= caret)
            break;
        if (caret < word.end())
            return word;
    }
    return std::nullopt;
}

} // namespace SpellingWords
