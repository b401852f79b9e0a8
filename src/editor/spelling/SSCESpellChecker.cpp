#include "editor/spelling/SSCESpellChecker.h"

#include <QFile>

SSCESpellChecker::SSCESpellChecker(int32_t languageId) : languageId(languageId) {}

QString SSCESpellChecker::pathOf(const std::filesystem::path& file)
{
    return convertPath(QFile::decodeName(file.native().c_str()));
}

int32_t SSCESpellChecker::sessionLexId()
{
    if (m_sessionLexId < 0)
        m_sessionLexId = SSCEngine::CreateLex(QString(), languageId);
    return m_sessionLexId;
}

void SSCESpellChecker::addIgnoreWord(const Text& word)
{
    AddToLex(hasIgnoreDictionary() ? ignoreLexId : sessionLexId(), word, SSCE_IGNORE_ACTION, Text());
}

void SSCESpellChecker::addUserWord(const Text& word)
{
    AddToLex(hasUserDictionary() ? userLexId : sessionLexId(), word, SSCE_IGNORE_ACTION, Text());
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
    std::vector<Text> words;
    if (!hasUserDictionary())
        return words;
    Text buffer;
    GetLex(userLexId, buffer);
    size_t start = 0;
    while (start < buffer.size()) {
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
