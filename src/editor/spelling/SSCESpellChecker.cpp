/*
 * Routes learned and ignored words to two lexicons of the engine, known here only by their ids.
 * While one of them is not open, its words go to an in-memory session lexicon made on first use;
 * adopting a file later moves them there and closes the session lexicon. Opening or creating a
 * lexicon closes the one before it, and a failed open leaves its negative error code in the id,
 * which then reads as not open.
 */
#include "editor/spelling/SSCESpellChecker.h"

#include "platform/system/RegularFile.h"

#include <QFile>

SSCESpellChecker::SSCESpellChecker(int32_t languageId) : languageId(languageId) {}

QString SSCESpellChecker::pathOf(const std::filesystem::path& file)
{
    // decodeName is the counterpart of the encoding Qt applies when it opens the file, so the name
    // survives the way through QString.
    return convertPath(QFile::decodeName(file.native().c_str()));
}

int32_t SSCESpellChecker::sessionLexId(int32_t& id)
{
    // The id comes by reference, so the first word creates the lexicon and later words find it.
    // Its empty path is what makes SyncLex write nothing for it.
    if (id < 0)
        id = SSCEngine::CreateLex(QString(), languageId);
    return id;
}

void SSCESpellChecker::addIgnoreWord(const Text& word)
{
    AddToLex(hasIgnoreDictionary() ? ignoreLexId : sessionLexId(m_ignoreSessionLexId), word, SSCE_IGNORE_ACTION,
             Text());
}

void SSCESpellChecker::addUserWord(const Text& word)
{
    AddToLex(hasUserDictionary() ? userLexId : sessionLexId(m_userSessionLexId), word, SSCE_IGNORE_ACTION, Text());
}

bool SSCESpellChecker::checkWord(const Text& word)
{
    Text otherWord;
    return CheckWord(word, otherWord) == SSCE_OK_RSLT;
}

void SSCESpellChecker::clearIgnoreList()
{
    ClearLex(ignoreLexId);
}

void SSCESpellChecker::deleteUserWord(const Text& word)
{
    if (hasUserDictionary())
        DelFromLex(userLexId, word);
}

std::vector<Text> SSCESpellChecker::getUserWordList()
{
    return hasUserDictionary() ? wordsIn(userLexId) : std::vector<Text>();
}

std::vector<Text> SSCESpellChecker::wordsIn(int32_t lexId)
{
    std::vector<Text> words;
    Text buffer;
    // GetLex answers a word count or a negative error, so an id the engine does not know gives an
    // empty list, as an empty lexicon does.
    if (lexId < 0 || GetLex(lexId, buffer) < 0)
        return words;
    size_t start = 0;
    while (start < buffer.size()) {
        // GetLex ends each word with a zero character. The words ab and c arrive as five
        // characters, start moves from 0 to 3 to 5, and the loop ends without an empty word at the
        // tail.
        size_t end = buffer.find(U'\0', start);
        if (end == Text::npos)
            end = buffer.size();
        words.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

void SSCESpellChecker::closeIgnoreDictionary()
{
    if (hasIgnoreDictionary())
        CloseLex(ignoreLexId);
    // The reset also replaces an error code that a failed open left in the id.
    ignoreLexId = -1;
}

void SSCESpellChecker::closeUserDictionary()
{
    if (hasUserDictionary())
        CloseLex(userLexId);
    userLexId = -1;
}

int32_t SSCESpellChecker::CompressLexFile(const std::filesystem::path& file, int32_t& errLine)
{
    return SSCEngine::CompressLexFile(pathOf(file), errLine);
}

int32_t SSCESpellChecker::CompressLexInit(const std::filesystem::path& lexiconFile,
                                          const std::filesystem::path& suffixFile, int32_t longId, int32_t& errLine)
{
    return SSCEngine::CompressLexInit(pathOf(lexiconFile), pathOf(suffixFile), longId, errLine);
}

void SSCESpellChecker::createIgnoreDictionary(const std::filesystem::path& file, int32_t lang)
{
    closeIgnoreDictionary();
    ignoreLexId = CreateLex(file, lang == -1 ? languageId : lang);
}

int32_t SSCESpellChecker::CreateLex(const std::filesystem::path& file, int32_t lang)
{
    return SSCEngine::CreateLex(pathOf(file), lang);
}

void SSCESpellChecker::createUserDictionary(const std::filesystem::path& file, int32_t lang)
{
    closeUserDictionary();
    userLexId = CreateLex(file, lang == -1 ? languageId : lang);
}

int32_t SSCESpellChecker::openDictionary(const std::filesystem::path& file)
{
    return OpenLex(pathOf(file), 0);
}

int32_t SSCESpellChecker::openDictionary(const Text& name, const std::filesystem::path* folder)
{
    // Without a folder the name goes to the one-argument OpenLex, which looks for no word list
    // file and accepts only the main lexicon's name.
    if (!folder)
        return OpenLex(TextUtil::toQString(name));
    return OpenLex(pathOf(*folder / std::filesystem::path(TextUtil::toUtf8(name))), 0);
}

void SSCESpellChecker::openIgnoreDictionary(const std::filesystem::path& file)
{
    closeIgnoreDictionary();
    ignoreLexId = OpenLex(pathOf(file), 0);
}

void SSCESpellChecker::openUserDictionary(const std::filesystem::path& file)
{
    closeUserDictionary();
    // The earlier lexicon is already closed at this point, so when the open fails there is no user
    // lexicon and newly learned words go to the session lexicon.
    userLexId = OpenLex(pathOf(file), 0);
}

int32_t SSCESpellChecker::updateIgnoreDictionary()
{
    return hasIgnoreDictionary() ? SyncLex(ignoreLexId) : SSCE_OK_RSLT;
}

int32_t SSCESpellChecker::updateUserDictionary()
{
    return hasUserDictionary() ? SyncLex(userLexId) : SSCE_OK_RSLT;
}

int32_t SSCESpellChecker::adoptUserDictionary(const std::filesystem::path& file)
{
    return adopt(userLexId, m_userSessionLexId, file);
}

int32_t SSCESpellChecker::adoptIgnoreDictionary(const std::filesystem::path& file)
{
    return adopt(ignoreLexId, m_ignoreSessionLexId, file);
}

// Both ids change only after the file has been written. Until then every failure returns with the
// session lexicon still in place, so a later call can try again with the same words.
int32_t SSCESpellChecker::adopt(int32_t& lexId, int32_t& sessionId, const std::filesystem::path& file)
{
    if (lexId >= 0)
        return SyncLex(lexId);
    const QString path = pathOf(file);
    // Nothing at the name (nor a link that leads somewhere): a new list.
    const bool missing = RegularFile::kindAt(path) == RegularFile::Kind::Missing &&
                         RegularFile::kindAt(path, false) == RegularFile::Kind::Missing;
    // CreateLex only registers the path; the file itself first appears with the SyncLex below.
    const int32_t id = missing ? SSCEngine::CreateLex(path, languageId) : OpenLex(path, 0);
    if (id < 0)
        return id;
    Text words;
    if (sessionId >= 0)
        GetLex(sessionId, words);
    size_t start = 0;
    while (start < words.size()) {
        size_t end = words.find(U'\0', start);
        if (end == Text::npos)
            end = words.size();
        // AddToLex passes over words the file already holds, so a word that was also learned in
        // this session is not doubled.
        AddToLex(id, words.substr(start, end - start), SSCE_IGNORE_ACTION);
        start = end + 1;
    }
    // The write comes before the hand-over because closing the session lexicon drops the only
    // other copy of its words.
    const int32_t written = SyncLex(id);
    if (written != SSCE_OK_RSLT) {
        CloseLex(id);  // keeps fileProblem as the write left it
        return written;
    }
    lexId = id;
    // Closing a session lexicon that held words makes the engine reload its dictionary at the next
    // check; the words come back then, as the adopted lexicon has them.
    if (sessionId >= 0)
        CloseLex(sessionId);
    sessionId = -1;
    return SSCE_OK_RSLT;
}

bool SSCESpellChecker::holdsWords(int32_t lexId)
{
    Text words;
    // GetLex answers the number of words, so a session lexicon that exists but is empty has
    // nothing to keep.
    return lexId >= 0 && GetLex(lexId, words) > 0;
}

bool SSCESpellChecker::hasUnkeptUserWords() { return !hasUserDictionary() && holdsWords(m_userSessionLexId); }

bool SSCESpellChecker::hasUnkeptIgnoreWords() { return !hasIgnoreDictionary() && holdsWords(m_ignoreSessionLexId); }

std::vector<Text> SSCESpellChecker::userWordsToKeep()
{
    return wordsIn(hasUserDictionary() ? userLexId : m_userSessionLexId);
}

std::vector<Text> SSCESpellChecker::ignoreWordsToKeep()
{
    return wordsIn(hasIgnoreDictionary() ? ignoreLexId : m_ignoreSessionLexId);
}
