#include "editor/spelling/SpellCheckUtilities.h"

#include "app/ui/ZRB.h"
#include "editor/spelling/SpellingWords.h"

#include <QDir>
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
// Whether the window said this run that a list cannot be used: once a run
// for each list, at its first Learn Word or Ignore.
bool toldUserList = false;
bool toldIgnoreList = false;

bool fileExists(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error) || std::filesystem::is_symlink(file, error);
}

QString nameOf(const std::filesystem::path& file)
{
    return QDir::toNativeSeparators(QFile::decodeName(file.native().c_str()));
}

void alert(const QString& message, const QString& explanation)
{
    if (alertHandler)
        alertHandler(message, explanation);
    else
        ZRB::Alert(ZRB::Caution, message, explanation);
}

void reportWriteFailure(const std::filesystem::path& file, const QString& why)
{
    alert(QStringLiteral("Your spelling dictionary could not be saved."),
          QStringLiteral("The words learned or ignored in this session could not be written to \"%1\": %2. They are "
                         "lost when Velorin quits; the list is left as it is.")
              .arg(nameOf(file), why));
}

// A word list that cannot be used, said at the first word learned (or
// ignored) for it: the words are kept while the program runs.
void reportUnusableList(const std::filesystem::path& file, const QString& why, bool ignored)
{
    alert(ignored ? QStringLiteral("The words you ignore cannot be saved.")
                  : QStringLiteral("The words you learn cannot be saved."),
          QStringLiteral("Velorin cannot use the word list \"%1\": %2.\n\nThe words are kept while Velorin runs and "
                         "are written to the list as soon as it can be read and written again; the list is left as "
                         "it is.")
              .arg(nameOf(file), why));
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

void learnWord(const Text& word)
{
    SSCESpellChecker& checker = getSpellChecker();
    checker.addUserWord(word);
    if (checker.hasUserDictionary() || !fUserDictionary)
        return;
    // The list could not be opened: it is tried again now, and said once.
    if (checker.adoptUserDictionary(*fUserDictionary) == SSCEngine::SSCE_OK_RSLT || toldUserList)
        return;
    toldUserList = true;
    reportUnusableList(*fUserDictionary, checker.fileProblem(), false);
}

void ignoreWord(const Text& word)
{
    SSCESpellChecker& checker = getSpellChecker();
    checker.addIgnoreWord(word);
    if (checker.hasIgnoreDictionary() || !fIgnoreDictionary)
        return;
    if (checker.adoptIgnoreDictionary(*fIgnoreDictionary) == SSCEngine::SSCE_OK_RSLT || toldIgnoreList)
        return;
    toldIgnoreList = true;
    reportUnusableList(*fIgnoreDictionary, checker.fileProblem(), true);
}

void writeOutUserDictionary()
{
    if (!oSpellChecker)
        return;
    SSCESpellChecker& checker = *oSpellChecker;
    // An open list is written; one that could not be opened is tried once
    // more when it has words to keep.
    if (fUserDictionary && (checker.hasUserDictionary() || checker.hasUnkeptUserWords()) &&
        checker.adoptUserDictionary(*fUserDictionary) != SSCEngine::SSCE_OK_RSLT)
        reportWriteFailure(*fUserDictionary, checker.fileProblem());
    if (fIgnoreDictionary && (checker.hasIgnoreDictionary() || checker.hasUnkeptIgnoreWords()) &&
        checker.adoptIgnoreDictionary(*fIgnoreDictionary) != SSCEngine::SSCE_OK_RSLT)
        reportWriteFailure(*fIgnoreDictionary, checker.fileProblem());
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
    toldUserList = false;
    toldIgnoreList = false;
    fUserDictionary.reset();
    fIgnoreDictionary.reset();
}

} // namespace SpellCheckUtilities
