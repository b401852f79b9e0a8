#include "editor/spelling/SpellCheckUtilities.h"

#include "app/ui/ZRB.h"
#include "editor/spelling/SpellingWords.h"

#include <QFile>
#include <memory>
#include <optional>
#include <system_error>

namespace SpellCheckUtilities {

namespace {

std::unique_ptr<SSCESpellChecker> oSpellChecker;
std::optional<std::filesystem::path> fUserDictionary;
std::optional<std::filesystem::path> fIgnoreDictionary;
std::function<void(const QString&, const QString&)> alertHandler;

bool fileExists(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error);
}

void reportWriteFailure(const std::filesystem::path& file)
{
    const QString message = QStringLiteral("Your spelling dictionary could not be saved.");
    const QString explanation = QStringLiteral("The words learned or ignored in this session could not be written to \"%1\".")
                                    .arg(QFile::decodeName(file.native().c_str()));
    if (alertHandler)
        alertHandler(message, explanation);
    else
        ZRB::Alert(ZRB::Caution, message, explanation);
}

} // namespace

SSCESpellChecker& getSpellChecker()
{
    if (oSpellChecker)
        return *oSpellChecker;
    oSpellChecker = std::make_unique<SSCESpellChecker>(SSCESpellChecker::kAmericanEnglish);
    SSCESpellChecker& checker = *oSpellChecker;
    checker.openDictionary(TextUtil::fromUtf8(SSCEngine::kMainLexiconName), nullptr);
    if (fUserDictionary) {
        if (fileExists(*fUserDictionary))
            checker.openUserDictionary(*fUserDictionary);
        else
            checker.createUserDictionary(*fUserDictionary, -1);
    }
    if (fIgnoreDictionary) {
        if (fileExists(*fIgnoreDictionary))
            checker.openIgnoreDictionary(*fIgnoreDictionary);
        else
            checker.createIgnoreDictionary(*fIgnoreDictionary, -1);
    }
    return checker;
}

bool hasSpellChecker() { return oSpellChecker != nullptr; }

void setUserDictionary(const std::filesystem::path& file) { fUserDictionary = file; }

void setIgnoreDictionary(const std::filesystem::path& file) { fIgnoreDictionary = file; }

void writeOutUserDictionary()
{
    if (!oSpellChecker)
        return;
    if (oSpellChecker->hasUserDictionary() && oSpellChecker->updateUserDictionary() != SSCEngine::SSCE_OK_RSLT &&
        fUserDictionary)
        reportWriteFailure(*fUserDictionary);
    if (oSpellChecker->hasIgnoreDictionary() &&
        oSpellChecker->updateIgnoreDictionary() != SSCEngine::SSCE_OK_RSLT && fIgnoreDictionary)
        reportWriteFailure(*fIgnoreDictionary);
}

void setAlertHandler(std::function<void(const QString&, const QString&)> handler)
{
    alertHandler = std::move(handler);
}

std::vector<FTSpellCheckWord> misspelledWords(SSCEngine& engine, const Text& text)
{
    // The paragraph's words are found once; each is asked of the engine.
    std::vector<FTSpellCheckWord> words;
    Text otherWord;
    for (const SpellingWords::Word& word : SpellingWords::wordsOf(text)) {
        if (engine.CheckWord(text.substr(word.start, word.length), otherWord) != SSCEngine::SSCE_OK_RSLT)
            words.emplace_back(static_cast<int32_t>(word.start) + 1, static_cast<int32_t>(word.end()));
    }
    return words;
}

void reset()
{
    oSpellChecker.reset();
    fUserDictionary.reset();
    fIgnoreDictionary.reset();
}

} // namespace SpellCheckUtilities
