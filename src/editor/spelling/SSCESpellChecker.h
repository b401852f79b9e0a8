#pragma once
// The program's spell checker: the engine with the user's two word lexicons,
// the user lexicon ("Learn Word") and the ignore lexicon ("Ignore"), kept by
// their engine ids. An id of 0 or more names an open lexicon; a negative one
// (-1, or the error a failed open or create answered) means none is open.
//
// Learned and ignored words always take effect for the rest of the run: when
// the lexicon they belong to is not open (never handed in, or its file could
// not be read), they go to a lexicon of their own kept in memory, one for
// learned and one for ignored words, until adoptUserDictionary or
// adoptIgnoreDictionary can open their file and write them there.

#include "editor/spelling/SSCEngine.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class SSCESpellChecker : public SSCEngine {
public:
    // The engine's language code for American English.
    static constexpr int32_t kAmericanEnglish = 24941;

    explicit SSCESpellChecker(int32_t languageId);

    using SSCEngine::CreateLex;

    // --- words ------------------------------------------------------------------
    void addIgnoreWord(const Text& word);
    void addUserWord(const Text& word);
    // True exactly when the engine answers SSCE_OK_RSLT.
    bool checkWord(const Text& word);
    void clearIgnoreList();
    void deleteUserWord(const Text& word);
    std::vector<Text> getUserWordList();

    // --- lexicons -------------------------------------------------------------------
    void closeIgnoreDictionary();
    void closeUserDictionary();
    int32_t CompressLexFile(const std::filesystem::path& file, int32_t& errLine);
    int32_t CompressLexInit(const std::filesystem::path& lexiconFile, const std::filesystem::path& suffixFile,
                            int32_t longId, int32_t& errLine);
    // A lang of -1 means this checker's language.
    void createIgnoreDictionary(const std::filesystem::path& file, int32_t lang);
    int32_t CreateLex(const std::filesystem::path& file, int32_t lang);
    void createUserDictionary(const std::filesystem::path& file, int32_t lang);
    bool hasIgnoreDictionary() const { return ignoreLexId >= 0; }
    bool hasUserDictionary() const { return userLexId >= 0; }
    int32_t openDictionary(const std::filesystem::path& file);
    // With no folder: the lexicon the engine holds under that name.
    int32_t openDictionary(const Text& name, const std::filesystem::path* folder);
    void openIgnoreDictionary(const std::filesystem::path& file);
    void openUserDictionary(const std::filesystem::path& file);
    // Write the open lexicon to its file; SSCE_OK_RSLT when there is none.
    int32_t updateIgnoreDictionary();
    int32_t updateUserDictionary();
    // With the lexicon open: updateUserDictionary. Otherwise opens the file
    // (creates the lexicon when nothing stands at the name), moves the words
    // learned meanwhile into it and writes it; only when that worked does it
    // become the user lexicon. On failure the words stay kept in memory, the
    // file is left as it was, and fileProblem says why.
    int32_t adoptUserDictionary(const std::filesystem::path& file);
    int32_t adoptIgnoreDictionary(const std::filesystem::path& file);
    // Words learned (ignored) that are kept in memory only: their lexicon
    // was not open.
    bool hasUnkeptUserWords();
    bool hasUnkeptIgnoreWords();
    // The words a failed write of the user (ignore) lexicon would lose: the
    // open lexicon's, or else those kept in memory for it.
    std::vector<Text> userWordsToKeep();
    std::vector<Text> ignoreWordsToKeep();

protected:
    // The engine takes plain file-system paths: on Linux a path is never
    // shell-escaped and a backslash is an ordinary file-name character, so the
    // path passes unchanged.
    static QString convertPath(const QString& shellPath) { return shellPath; }
    static QString pathOf(const std::filesystem::path& file);

private:
    // The in-memory lexicon for words whose own lexicon is not open.
    int32_t sessionLexId(int32_t& id);
    int32_t adopt(int32_t& lexId, int32_t& sessionId, const std::filesystem::path& file);
    bool holdsWords(int32_t lexId);
    std::vector<Text> wordsIn(int32_t lexId);

    int32_t languageId;
    int32_t userLexId = -1;
    int32_t ignoreLexId = -1;
    int32_t m_userSessionLexId = -1;
    int32_t m_ignoreSessionLexId = -1;
};
