#pragma once
// The bench texts of real words: for each script a text of 20,000 words in
// paragraphs of 30 to 50, cut from the translated messages of Debian's
// language packs (bench/texts/make_texts.py made them; bench/texts/NAME.txt.gz
// holds one paragraph a line), each to be laid out in its Noto face.

#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef VELORIN_BENCH_TEXTS
#error "VELORIN_BENCH_TEXTS names the folder of the bench texts"
#endif

struct ScriptText {
    const char* name;
    const char* family;
    // A letter of the script, as typed into its text.
    const char* letter;
    // Written without spaces between words (a paragraph's words run on).
    bool withoutSpaces;
};

inline const std::vector<ScriptText>& scriptTexts()
{
    static const std::vector<ScriptText> scripts = {
        {"latin", "Noto Sans", "e", false},
        {"vietnamese", "Noto Sans", "ư", false},
        {"urdu", "Noto Nastaliq Urdu", "ب", false},
        {"hindi", "Noto Sans Devanagari", "क", false},
        {"bengali", "Noto Sans Bengali", "ক", false},
        {"arabic", "Noto Sans Arabic", "ب", false},
        {"tamil", "Noto Sans Tamil", "க", false},
        {"japanese", "Noto Sans CJK JP", "の", true},
        {"thai", "Noto Sans Thai", "ก", true},
        {"greek", "Noto Sans", "α", false},
        {"chinese", "Noto Sans CJK SC", "的", true},
        {"hebrew", "Noto Sans Hebrew", "ש", false},
        {"korean", "Noto Sans CJK KR", "한", false},
        {"persian", "Noto Sans Arabic", "ک", false},
        {"russian", "Noto Sans", "д", false},
        {"ethiopic", "Noto Sans Ethiopic", "ሀ", false},
    };
    return scripts;
}

inline const ScriptText* scriptTextNamed(std::string_view name)
{
    for (const ScriptText& s : scriptTexts())
        if (name == s.name)
            return &s;
    return nullptr;
}

// The non-empty pieces of a text between the separators.
inline std::vector<std::string> piecesBetween(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

// The paragraphs of a script's text (UTF-8), in order.
inline std::vector<std::string> scriptTextParagraphs(const ScriptText& script)
{
    const std::string path = std::string(VELORIN_BENCH_TEXTS) + "/" + script.name + ".txt.gz";
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + path);
    std::string all;
    char buffer[65536];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0)
        all.append(buffer, static_cast<size_t>(n));
    const bool failed = n < 0;
    gzclose(file);
    if (failed)
        throw std::runtime_error("cannot read " + path);
    return piecesBetween(all, '\n');
}

// One paragraph of count words of a script written with spaces, from its
// text's words after the first 'skip' (from its start again past its end).
inline std::string scriptTextWords(const ScriptText& script, int count, int skip)
{
    std::vector<std::string> words;
    for (const std::string& p : scriptTextParagraphs(script))
        for (std::string& word : piecesBetween(p, ' '))
            words.push_back(std::move(word));
    std::string text;
    for (int i = 0; i < count && !words.empty(); ++i) {
        if (i > 0)
            text += ' ';
        text += words[static_cast<size_t>(skip + i) % words.size()];
    }
    return text;
}

// Five paragraphs of count words each, in Greek, Russian, Hebrew, Arabic and
// Hindi (one font for all, as a script whose default font falls back).
inline std::vector<std::string> fiveScriptParagraphs(int count, int skip)
{
    std::vector<std::string> paragraphs;
    for (const char* name : {"greek", "russian", "hebrew", "arabic", "hindi"})
        paragraphs.push_back(scriptTextWords(*scriptTextNamed(name), count, skip));
    return paragraphs;
}
