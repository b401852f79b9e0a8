#pragma once
// The spelling engine: a main lexicon (the en_US Hunspell dictionary, opened
// by the name "WS_AM_100K_MCLex") and any number of word lexicons, each a
// UTF-8 text file with one word a line. Every check consults every lexicon
// that is open in the same engine: a word in any of them is correct.
//
// Lexicon ids are 0 or more; failures come back as the negative codes below
// and nothing is ever thrown for them. Positions in texts count code points.
//
// A word lexicon file that exists but cannot be read as UTF-8 text is not
// opened (SSCE_FILE_FORMAT_ERR), so it is never bound to a lexicon and never
// overwritten by SyncLex.

#include "editor/spelling/LexiconScripts.h"
#include "editor/spelling/SSCESuggestionList.h"
#include "platform/text/Text.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Hunspell;

class SSCEngine {
public:
    // --- result codes ---------------------------------------------------------
    static constexpr int32_t SSCE_OK_RSLT = 0;
    static constexpr int32_t SSCE_MISSPELLED_WORD_RSLT = 0x01;
    static constexpr int32_t SSCE_END_OF_TEXT_RSLT = 0x40;
    static constexpr int32_t SSCE_DOUBLED_WORD_RSLT = 0x80;
    // Errors (negative).
    static constexpr int32_t SSCE_UNKNOWN_LEX_ERR = -2;       // no lexicon of that name
    static constexpr int32_t SSCE_BAD_LEX_ID_ERR = -3;        // negative or not open
    static constexpr int32_t SSCE_FILE_OPEN_ERR = -4;         // the file cannot be read
    static constexpr int32_t SSCE_FILE_FORMAT_ERR = -5;       // not UTF-8 text
    static constexpr int32_t SSCE_FILE_WRITE_ERR = -6;        // the file cannot be written
    static constexpr int32_t SSCE_INVALID_WORD_ERR = -7;      // empty, or holds a line break or control character
    static constexpr int32_t SSCE_READ_ONLY_LEX_ERR = -8;     // the main lexicon is not changed
    static constexpr int32_t SSCE_UNSUPPORTED_ERR = -9;       // compressed lexicons are not supported
    // --- actions of AddToLex ----------------------------------------------------
    static constexpr int32_t SSCE_IGNORE_ACTION = 105;
    // The name of the main lexicon.
    static constexpr const char* kMainLexiconName = "WS_AM_100K_MCLex";

    SSCEngine();
    virtual ~SSCEngine();
    SSCEngine(const SSCEngine&) = delete;
    SSCEngine& operator=(const SSCEngine&) = delete;

    // --- lexicons ---------------------------------------------------------------
    // Opens a lexicon the engine holds by name: only the main lexicon.
    int32_t OpenLex(const QString& name);
    // Opens a word lexicon file. memBudget is not used.
    int32_t OpenLex(const QString& fileShellPath, int32_t memBudget);
    // A new, empty word lexicon bound to the path; nothing is written until
    // SyncLex. An empty path makes a lexicon kept in memory only.
    int32_t CreateLex(const QString& shellPath, int32_t lang);
    int32_t CloseLex(int32_t lexId);
    // Writes the lexicon's words to its file, one a line, atomically.
    int32_t SyncLex(int32_t lexId);
    int32_t AddToLex(int32_t lexId, const Text& word, int32_t action, const Text& otherWord = Text());
    int32_t DelFromLex(int32_t lexId, const Text& word);
    int32_t ClearLex(int32_t lexId);
    // The lexicon's words, each followed by a NUL character.
    int32_t GetLex(int32_t lexId, Text& lexBfr);
    // Compressed lexicons are not supported: both answer SSCE_UNSUPPORTED_ERR
    // and leave errLine as it is.
    int32_t CompressLexInit(const QString& lexFileShellPath, const QString& suffixFileShellPath, int32_t longId,
                            int32_t& errLine);
    int32_t CompressLexFile(const QString& fileShellPath, int32_t& errLine);

    // --- checking -----------------------------------------------------------------
    // SSCE_OK_RSLT when the word is correct, else SSCE_MISSPELLED_WORD_RSLT.
    // Punctuation and symbols around the word (quotes, an emoji) are not part
    // of what is looked up; a word without a letter or digit is correct. With
    // no main lexicon open only the word lexicons can judge, and a word they
    // do not hold is not reported. otherWord is cleared.
    int32_t CheckWord(const Text& word, Text& otherWord);
    // A word none of whose letters is of a script the main lexicon writes
    // (LexiconScripts) is correct: Greek, Hindi or Japanese is not the
    // English dictionary's to judge.
    // Looks for the first misspelled word of the text from cursor (zero-based)
    // on. Words are those of SpellingWords (Unicode's word boundaries). Found: SSCE_MISSPELLED_WORD_RSLT, cursor at
    // the word's first character and errWord the word (never empty).
    // Otherwise SSCE_END_OF_TEXT_RSLT with cursor at the text's end. Doubled
    // words are not reported.
    int32_t CheckString(const Text& str, int32_t& cursor, Text& errWord, Text& otherWord);
    // Up to depth replacements for the word, best first; the punctuation
    // around the word is kept around each. suggestions is null when no main
    // lexicon is open. Answers the number of suggestions.
    int32_t Suggest(const Text& word, int32_t depth, std::shared_ptr<SSCESuggestionList>& suggestions);

    // Why the last word lexicon file that OpenLex or SyncLex could not use
    // failed, said of "it" ("it is a FIFO, not a regular file", or the
    // system's words); empty after one that worked.
    const QString& fileProblem() const { return m_fileProblem; }

    // True while the main lexicon is open.
    bool hasMainLexicon() const { return m_main != nullptr; }

    // A count that grows with every change that may change what any engine
    // answers: an engine made or destroyed, a lexicon opened, created, closed
    // or cleared, a word added or taken out. Who keeps results of checks
    // compares it to know whether they still hold.
    static uint64_t lexiconChanges() { return s_lexiconChanges; }

private:
    struct Lexicon {
        QString path;  // empty: kept in memory only
        int32_t lang = 0;
        std::vector<Text> words;  // in the order added
        std::set<Text> index;
    };

    Lexicon* lexicon(int32_t lexId);
    int32_t addLexicon(Lexicon lexicon);
    bool isCorrect(const Text& core);
    bool inWordLexicons(const Text& core) const;
    void addToMain(const Text& word);
    void reloadMainIfStale();
    std::optional<std::string> encode(const Text& word) const;
    Text decode(const std::string& bytes) const;

    std::map<int32_t, Lexicon> m_lexicons;
    int32_t m_nextId = 0;
    std::unique_ptr<Hunspell> m_main;
    int32_t m_mainId = -1;
    QString m_mainAff;
    QString m_mainDic;
    LexiconScripts m_mainScripts;
    bool m_mainUtf8 = true;
    // Words were taken out of a word lexicon: the main lexicon's run-time
    // words are rebuilt before the next check (Hunspell cannot forget a word).
    bool m_mainStale = false;
    QString m_fileProblem;

    static inline uint64_t s_lexiconChanges = 0;
};
