// Spelling in every script with the real en_US dictionary: only words whose
// letters the English dictionary writes are judged, and words are Unicode's
// (a sentence written without spaces is never one word).

#include "editor/spelling/LexiconScripts.h"
#include "editor/spelling/SpellCheckUtilities.h"
#include "editor/spelling/SpellingWords.h"

#include <QChar>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

Text utf8Text(const char* utf8) { return TextUtil::fromUtf8(utf8); }

struct Sentence {
    const char* language;
    const char* text;
};

// One sentence of news in each language.
const Sentence kSentences[] = {
    {"English", "The government announced new measures to support the economy today."},
    {"French", "Le gouvernement a annonc\xC3\xA9 aujourd'hui de nouvelles mesures pour soutenir l'\xC3\xA9" "conomie."},
    {"German", "Die Regierung hat heute neue Ma\xC3\x9Fnahmen zur St\xC3\xBCtzung der Wirtschaft angek\xC3\xBCndigt."},
    {"Greek", "\xCE\x97 \xCE\xBA\xCF\x85\xCE\xB2\xCE\xAD\xCF\x81\xCE\xBD\xCE\xB7\xCF\x83\xCE\xB7 \xCE\xB1\xCE\xBD\xCE\xB1\xCE\xBA\xCE\xBF\xCE\xAF\xCE\xBD\xCF\x89\xCF\x83\xCE\xB5 \xCF\x83\xCE\xAE\xCE\xBC\xCE\xB5\xCF\x81\xCE\xB1 \xCE\xBD\xCE\xAD\xCE\xB1 \xCE\xBC\xCE\xAD\xCF\x84\xCF\x81\xCE\xB1 \xCE\xB3\xCE\xB9\xCE\xB1 \xCF\x84\xCE\xB7\xCE\xBD \xCE\xBF\xCE\xB9\xCE\xBA\xCE\xBF\xCE\xBD\xCE\xBF\xCE\xBC\xCE\xAF\xCE\xB1."},
    {"Russian", "\xD0\x9F\xD1\x80\xD0\xB0\xD0\xB2\xD0\xB8\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C\xD1\x81\xD1\x82\xD0\xB2\xD0\xBE \xD0\xBE\xD0\xB1\xD1\x8A\xD1\x8F\xD0\xB2\xD0\xB8\xD0\xBB\xD0\xBE \xD1\x81\xD0\xB5\xD0\xB3\xD0\xBE\xD0\xB4\xD0\xBD\xD1\x8F \xD0\xBE \xD0\xBD\xD0\xBE\xD0\xB2\xD1\x8B\xD1\x85 \xD0\xBC\xD0\xB5\xD1\x80\xD0\xB0\xD1\x85."},
    {"Hindi", "\xE0\xA4\xB8\xE0\xA4\xB0\xE0\xA4\x95\xE0\xA4\xBE\xE0\xA4\xB0 \xE0\xA4\xA8\xE0\xA5\x87 \xE0\xA4\x86\xE0\xA4\x9C \xE0\xA4\xA8\xE0\xA4\x8F \xE0\xA4\x89\xE0\xA4\xAA\xE0\xA4\xBE\xE0\xA4\xAF\xE0\xA5\x8B\xE0\xA4\x82 \xE0\xA4\x95\xE0\xA5\x80 \xE0\xA4\x98\xE0\xA5\x8B\xE0\xA4\xB7\xE0\xA4\xA3\xE0\xA4\xBE \xE0\xA4\x95\xE0\xA5\x80\xE0\xA5\xA4"},
    {"Arabic", "\xD8\xA3\xD8\xB9\xD9\x84\xD9\x86\xD8\xAA \xD8\xA7\xD9\x84\xD8\xAD\xD9\x83\xD9\x88\xD9\x85\xD8\xA9 \xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85 \xD8\xB9\xD9\x86 \xD8\xA5\xD8\xAC\xD8\xB1\xD8\xA7\xD8\xA1\xD8\xA7\xD8\xAA \xD8\xAC\xD8\xAF\xD9\x8A\xD8\xAF\xD8\xA9."},
    {"Hebrew", "\xD7\x94\xD7\x9E\xD7\x9E\xD7\xA9\xD7\x9C\xD7\x94 \xD7\x94\xD7\x95\xD7\x93\xD7\x99\xD7\xA2\xD7\x94 \xD7\x94\xD7\x99\xD7\x95\xD7\x9D \xD7\xA2\xD7\x9C \xD7\xA6\xD7\xA2\xD7\x93\xD7\x99\xD7\x9D \xD7\x97\xD7\x93\xD7\xA9\xD7\x99\xD7\x9D."},
    {"Japanese", "\xE6\x94\xBF\xE5\xBA\x9C\xE3\x81\xAF\xE4\xBB\x8A\xE6\x97\xA5\xE3\x80\x81\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x83\x97\xE3\x82\x92\xE7\x99\xBA\xE8\xA1\xA8\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82"},
    {"Chinese", "\xE6\x94\xBF\xE5\xBA\x9C\xE4\xBB\x8A\xE5\xA4\xA9\xE5\xAE\xA3\xE5\xB8\x83\xE4\xBA\x86\xE5\x8C\x97\xE4\xBA\xAC\xE6\x97\xB6\xE9\x97\xB4\xE7\x9A\x84\xE6\x96\xB0\xE6\x8E\xAA\xE6\x96\xBD\xE3\x80\x82"},
    {"Korean", "\xEC\xA0\x95\xEB\xB6\x80\xEB\x8A\x94 \xEC\x98\xA4\xEB\x8A\x98 \xEC\x83\x88\xEB\xA1\x9C\xEC\x9A\xB4 \xEB\x8C\x80\xEC\xB1\x85\xEC\x9D\x84 \xEB\xB0\x9C\xED\x91\x9C\xED\x96\x88\xEB\x8B\xA4."},
    {"Thai", "\xE0\xB8\xA3\xE0\xB8\xB1\xE0\xB8\x90\xE0\xB8\x9A\xE0\xB8\xB2\xE0\xB8\xA5\xE0\xB8\x9B\xE0\xB8\xA3\xE0\xB8\xB0\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA8\xE0\xB8\xA1\xE0\xB8\xB2\xE0\xB8\x95\xE0\xB8\xA3\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\xA3\xE0\xB9\x83\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB9\x88\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\x99\xE0\xB8\x99\xE0\xB8\xB5\xE0\xB9\x89"},
};

class SpellingScripts : public ::testing::Test {
protected:
    void SetUp() override { SpellCheckUtilities::reset(); }
    void TearDown() override { SpellCheckUtilities::reset(); }

    static std::vector<std::pair<int, int>> marks(const Text& text)
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& w : SpellCheckUtilities::misspelledWords(SpellCheckUtilities::getSpellChecker(), text))
            out.emplace_back(w.wordStart, w.wordEnd);
        return out;
    }
};

bool allLatin(const Text& word)
{
    for (char32_t c : word) {
        if (QChar::isLetter(c) && QChar::script(c) != QChar::Script_Latin)
            return false;
    }
    return true;
}

TEST_F(SpellingScripts, OnlyWordsTheEnglishDictionaryWritesAreMarked)
{
    ASSERT_TRUE(SpellCheckUtilities::getSpellChecker().hasMainLexicon()) << "hunspell-en-us is not installed";
    for (const Sentence& s : kSentences) {
        SCOPED_TRACE(s.language);
        const Text text = utf8Text(s.text);
        const auto found = marks(text);
        const std::string language = s.language;
        if (language == "English") {
            EXPECT_TRUE(found.empty());
        } else if (language == "French" || language == "German") {
            // Latin words of other languages as ever: those English does not know.
            EXPECT_FALSE(found.empty());
            for (const auto& [first, last] : found) {
                const Text word = text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
                EXPECT_TRUE(allLatin(word)) << TextUtil::toUtf8(word);
                EXPECT_FALSE(SpellCheckUtilities::getSpellChecker().checkWord(word)) << TextUtil::toUtf8(word);
            }
        } else {
            EXPECT_TRUE(found.empty()) << found.size() << " marks, the first at " << found.front().first;
        }
        // Within an English paragraph: the sentence is left alone, and the
        // English misspelling after it is still found where it stands.
        const Text before = utf8Text("The reporter wrote \"");
        const Text paragraph = before + text + utf8Text("\" and teh editor agreed.");
        const int teh = static_cast<int>(before.size() + text.size() + 7);
        auto inParagraph = marks(paragraph);
        if (language == "French" || language == "German") {
            ASSERT_FALSE(inParagraph.empty());
            inParagraph.erase(inParagraph.begin(), inParagraph.end() - 1);
        }
        EXPECT_EQ(inParagraph, (std::vector<std::pair<int, int>>{{teh, teh + 2}}));
        // The menu's word check agrees: no sentence word of another script
        // is offered for learning.
        if (language != "French" && language != "German") {
            for (const SpellingWords::Word& w : SpellingWords::wordsOf(text))
                EXPECT_TRUE(SpellCheckUtilities::getSpellChecker().checkWord(text.substr(w.start, w.length)));
        }
    }
    // A Latin word among them is judged as ever.
    EXPECT_EQ(marks(utf8Text("\xE6\x94\xBF\xE5\xBA\x9C qwzxy \xD0\xBC\xD0\xB5\xD1\x80")), (std::vector<std::pair<int, int>>{{4, 8}}));
}

TEST_F(SpellingScripts, ASentenceWithoutSpacesIsManyWords)
{
    const auto words = [](const char* utf8) {
        const Text text = utf8Text(utf8);
        std::vector<std::string> out;
        for (const SpellingWords::Word& w : SpellingWords::wordsOf(text))
            out.push_back(TextUtil::toUtf8(text.substr(w.start, w.length)));
        return out;
    };
    // Each Han ideograph is a word of its own, a katakana run is one word.
    EXPECT_EQ(words("\xE5\x8C\x97\xE4\xBA\xAC\xE6\x97\xB6\xE9\x97\xB4"),
              (std::vector<std::string>{"\xE5\x8C\x97", "\xE4\xBA\xAC", "\xE6\x97\xB6", "\xE9\x97\xB4"}));
    EXPECT_EQ(words("\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x83\x97\xE3\x80\x82"),
              (std::vector<std::string>{"\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x83\x97"}));
    for (const Sentence& s : kSentences) {
        const std::string language = s.language;
        if (language == "Japanese" || language == "Chinese" || language == "Thai") {
            const Text text = utf8Text(s.text);
            const auto found = SpellingWords::wordsOf(text);
            EXPECT_GT(found.size(), 3u) << s.language;
            for (const SpellingWords::Word& w : found)
                EXPECT_LT(w.length, text.size() / 2) << s.language;
        }
    }
    // Words as the engine has always divided them, and positions in code
    // points past characters beyond the BMP.
    EXPECT_EQ(words("Don't wait\xE2\x80\xA6what e.g. U.S. 10\xC2\xA0km well-known"),
              (std::vector<std::string>{"Don't", "wait", "what", "e", "g", "U", "S", "10", "km", "well", "known"}));
    const Text emoji = utf8Text("\xF0\x9F\x98\x80teh \xF0\x9D\x90\x80x");
    const auto found = SpellingWords::wordsOf(emoji);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].start, 1u);
    EXPECT_EQ(found[0].length, 3u);
    EXPECT_EQ(found[1].start, 5u);
    EXPECT_EQ(found[1].length, 2u);
    // The word around a caret: strictly inside, never at its edges.
    const Text cat = utf8Text("the cat");
    EXPECT_FALSE(SpellingWords::wordAround(cat, 0));
    EXPECT_FALSE(SpellingWords::wordAround(cat, 3));
    EXPECT_FALSE(SpellingWords::wordAround(cat, 4));
    ASSERT_TRUE(SpellingWords::wordAround(cat, 5));
    EXPECT_EQ(SpellingWords::wordAround(cat, 5)->start, 4u);
}

TEST_F(SpellingScripts, ADictionarySaysItsScripts)
{
    const LexiconScripts english = LexiconScripts::of("SET UTF-8\nTRY esianrtolcdugmphbyfvkwz'\nWORDCHARS 0123456789\n",
                                                      QStringLiteral("en_US"));
    EXPECT_TRUE(english.writes(QChar::Script_Latin));
    EXPECT_FALSE(english.writes(QChar::Script_Cyrillic));
    EXPECT_TRUE(english.canJudge(utf8Text("qwzx")));
    EXPECT_TRUE(english.canJudge(utf8Text("21st")));
    // A word without a letter is nobody's: digits, separators and signs of
    // any script (Latin, Arabic-Indic with the Arabic thousands separator,
    // Ethiopic numerals, full-width digits).
    for (const char* number : {"1234", "1\xD9\xAC" "299", "\xD9\xA1\xD9\xA2", "\xE1\x8D\xB2\xE1\x8D\xAA",
                               "\xEF\xBC\x91\xEF\xBC\x92", "3.5%"})
        EXPECT_FALSE(english.canJudge(utf8Text(number))) << number;
    EXPECT_FALSE(english.canJudge(utf8Text("\xD0\xBC\xD0\xB5\xD1\x80")));
    // A word with a letter the dictionary writes is its to judge.
    EXPECT_TRUE(english.canJudge(utf8Text("\xD0\xBC" "a")));
    // The letters alone, or the language alone, say it.
    const LexiconScripts russian = LexiconScripts::of(
        "SET UTF-8\nTRY \xD0\xBE\xD0\xB5\xD0\xB0\n", QStringLiteral("dictionary"));
    EXPECT_TRUE(russian.writes(QChar::Script_Cyrillic));
    EXPECT_FALSE(russian.writes(QChar::Script_Latin));
    const LexiconScripts greek = LexiconScripts::of("SET ISO8859-7\n", QStringLiteral("el_GR"));
    EXPECT_TRUE(greek.writes(QChar::Script_Greek));
    EXPECT_FALSE(greek.canJudge(utf8Text("cat")));
    // Nothing said: every word with a letter is judged, as before; a number
    // is not.
    EXPECT_TRUE(LexiconScripts::of("", QString()).canJudge(utf8Text("\xD0\xBC\xD0\xB5\xD1\x80")));
    EXPECT_FALSE(LexiconScripts::of("", QString()).canJudge(utf8Text("\xD9\xA1\xD9\xA2")));
}

} // namespace
