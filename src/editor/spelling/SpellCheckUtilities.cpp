#include "editor/spelling/SpellCheckUtilities.h"

#include "app/ui/ZRB.h"
#include "editor/spelling/SpellingWords.h"
#include "platform/system/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

namespace SpellCheckUtilities {

namespace {

std::unique_ptr<SSCESpellChecker> oSpellChecker;
std::optional<std::filesystem::path> fUserDictionary;
std::optional<std::filesystem::path> fIgnoreDictionary;
// Where the words wait that their list cannot take (keepWordsIn).
std::optional<std::filesystem::path> fUserKept;
std::optional<std::filesystem::path> fIgnoreKept;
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

// The most a file of kept words is read to (as a word list).
constexpr qint64 kMostKeptBytes = qint64(64) << 20;

const std::optional<std::filesystem::path>& listOf(bool ignored) { return ignored ? fIgnoreDictionary : fUserDictionary; }
const std::optional<std::filesystem::path>& keptFileOf(bool ignored) { return ignored ? fIgnoreKept : fUserKept; }
bool& toldOf(bool ignored) { return ignored ? toldIgnoreList : toldUserList; }

QString countOf(size_t words)
{
    return words == 1 ? QStringLiteral("1 word") : QStringLiteral("%1 words").arg(words);
}

// The words of a file of kept words (none when nothing usable is there).
std::vector<Text> keptWordsIn(const std::filesystem::path& file)
{
    QByteArray bytes;
    std::vector<Text> words;
    if (!RegularFile::read(QFile::decodeName(file.native().c_str()), kMostKeptBytes, bytes))
        return words;
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!TextUtil::isValidUtf8(view))
        return words;
    for (const QByteArray& line : bytes.split('\n')) {
        const Text word = TextUtil::trim(TextUtil::fromUtf8(line.toStdString()));
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

// Held while a file of kept words is read and written again (or its words
// moved into their list): another running copy of the program (on another
// display) keeps its words in the same file, and neither may write over
// what the other added meanwhile. A lock that cannot be had in a while
// (none can be made there) is gone without: the words are still written.
class KeptFileLock {
public:
    explicit KeptFileLock(const std::filesystem::path& kept)
        : m_lock(QFile::decodeName(kept.native().c_str()) + QStringLiteral(".lock"))
    {
        m_lock.tryLock(10000);
    }

private:
    QLockFile m_lock;
};

// Writes the words a failed list would lose, with those waiting in the file
// already, to its file of kept words, whole or not at all. False when there
// is none or it could not be written.
bool keepUnwritten(SSCESpellChecker& checker, bool ignored)
{
    const std::optional<std::filesystem::path>& kept = keptFileOf(ignored);
    if (!kept)
        return false;
    const KeptFileLock lock(*kept);
    std::vector<Text> words = keptWordsIn(*kept);
    std::set<Text> seen(words.begin(), words.end());
    for (const Text& word : ignored ? checker.ignoreWordsToKeep() : checker.userWordsToKeep())
        if (seen.insert(word).second)
            words.push_back(word);
    const QString path = QFile::decodeName(kept->native().c_str());
    const RegularFile::Kind kind = RegularFile::kindAt(path);
    if (kind != RegularFile::Kind::Regular && kind != RegularFile::Kind::Missing)
        return false;
    std::string bytes;
    for (const Text& word : words) {
        bytes += TextUtil::toUtf8(word);
        bytes += '\n';
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
           file.commit();
}

// Opens (or writes) the list, moving the words kept in memory into it.
int32_t adoptList(SSCESpellChecker& checker, bool ignored)
{
    return ignored ? checker.adoptIgnoreDictionary(*fIgnoreDictionary) : checker.adoptUserDictionary(*fUserDictionary);
}

void addWordFor(SSCESpellChecker& checker, bool ignored, const Text& word)
{
    if (ignored)
        checker.addIgnoreWord(word);
    else
        checker.addUserWord(word);
}

// The list is open and written: the words that waited go into it and their
// file goes, once the list holds them. What another running copy added to
// the file since this one read it is taken too (under the lock), so that
// removing the file loses none of it.
void dropKept(SSCESpellChecker& checker, bool ignored)
{
    const std::optional<std::filesystem::path>& kept = keptFileOf(ignored);
    if (!kept)
        return;
    const QString path = QFile::decodeName(kept->native().c_str());
    const KeptFileLock lock(*kept);
    if (RegularFile::kindAt(path, false) != RegularFile::Kind::Regular)
        return;
    const std::vector<Text> words = keptWordsIn(*kept);
    for (const Text& word : words)
        addWordFor(checker, ignored, word);
    if (words.empty() || adoptList(checker, ignored) == SSCEngine::SSCE_OK_RSLT)
        QFile::remove(path);
}

// Where the words of a list that failed wait now, in words for a message.
QString waitingWords(bool ignored, bool kept)
{
    if (!kept)
        return QStringLiteral("They are lost when Velorin quits");
    return QStringLiteral("They are kept in \"%1\" and written to the list by a later start that can use it")
        .arg(nameOf(*keptFileOf(ignored)));
}

void reportWriteFailure(const std::filesystem::path& file, const QString& why, bool ignored, bool kept)
{
    alert(QStringLiteral("Your spelling dictionary could not be saved."),
          QStringLiteral("The words learned or ignored in this session could not be written to \"%1\": %2. %3; "
                         "the list is left as it is.")
              .arg(nameOf(file), why, waitingWords(ignored, kept)));
}

// A word list that cannot be used, said at the first word learned (or
// ignored) for it: the words are kept while the program runs, and in their
// own file too when it could be written.
void reportUnusableList(const std::filesystem::path& file, const QString& why, bool ignored, bool kept)
{
    const QString waiting =
        kept ? QStringLiteral("The words are kept in \"%1\" and are written to the list as soon as it can be read and "
                              "written again (by a later start too)")
                   .arg(nameOf(*keptFileOf(ignored)))
             : QStringLiteral("The words are kept while Velorin runs and are written to the list as soon as it can be "
                              "read and written again");
    alert(ignored ? QStringLiteral("The words you ignore cannot be saved.")
                  : QStringLiteral("The words you learn cannot be saved."),
          QStringLiteral("Velorin cannot use the word list \"%1\": %2.\n\n%3; the list is left as it is.")
              .arg(nameOf(file), why, waiting));
}

// Learn Word or Ignore.
void addWord(const Text& word, bool ignored)
{
    SSCESpellChecker& checker = getSpellChecker();
    addWordFor(checker, ignored, word);
    if ((ignored ? checker.hasIgnoreDictionary() : checker.hasUserDictionary()) || !listOf(ignored))
        return;
    // The list could not be opened: it is tried again now, and said once.
    if (adoptList(checker, ignored) == SSCEngine::SSCE_OK_RSLT) {
        dropKept(checker, ignored);
        return;
    }
    const QString why = checker.fileProblem();
    const bool kept = keepUnwritten(checker, ignored);
    if (std::exchange(toldOf(ignored), true))
        return;
    reportUnusableList(*listOf(ignored), why, ignored, kept);
}

// The words a file of kept words holds go into the list (or wait in memory
// and in their file while it still cannot be used); said either way.
void takeKept(bool ignored)
{
    const std::optional<std::filesystem::path>& kept = keptFileOf(ignored);
    if (!kept || !listOf(ignored) ||
        RegularFile::kindAt(QFile::decodeName(kept->native().c_str()), false) != RegularFile::Kind::Regular)
        return;
    const std::vector<Text> words = keptWordsIn(*kept);
    if (words.empty()) {
        // Nothing usable waits (under the lock, where a copy may be adding).
        const KeptFileLock lock(*kept);
        if (keptWordsIn(*kept).empty())
            QFile::remove(QFile::decodeName(kept->native().c_str()));
        return;
    }
    SSCESpellChecker& checker = getSpellChecker();
    for (const Text& word : words)
        addWordFor(checker, ignored, word);
    const QString list = nameOf(*listOf(ignored));
    const QString from = nameOf(*kept);
    if (adoptList(checker, ignored) == SSCEngine::SSCE_OK_RSLT) {
        dropKept(checker, ignored);
        alert(ignored ? QStringLiteral("Words you ignored earlier are in your ignore list now.")
                      : QStringLiteral("Words you learned earlier are in your word list now."),
              QStringLiteral("Velorin could not write %1 to the word list \"%2\" when it last ran and kept them in "
                             "\"%3\". They are in the list now.")
                  .arg(countOf(words.size()), list, from));
        return;
    }
    toldOf(ignored) = true;
    alert(ignored ? QStringLiteral("The words you ignore cannot be saved.")
                  : QStringLiteral("The words you learn cannot be saved."),
          QStringLiteral("Velorin cannot use the word list \"%1\": %2.\n\nThe %3 it could not write there when it "
                         "last ran are kept in \"%4\" and count as spelled right; they are written to the list as "
                         "soon as it can be read and written again; the list is left as it is.")
              .arg(list, checker.fileProblem(), countOf(words.size()), from));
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

void learnWord(const Text& word) { addWord(word, false); }

void ignoreWord(const Text& word) { addWord(word, true); }

void writeOutUserDictionary()
{
    if (!oSpellChecker)
        return;
    SSCESpellChecker& checker = *oSpellChecker;
    // An open list is written; one that could not be opened is tried once
    // more when it has words to keep. What a list cannot take is kept.
    for (const bool ignored : {false, true}) {
        const bool open = ignored ? checker.hasIgnoreDictionary() : checker.hasUserDictionary();
        const bool waiting = ignored ? checker.hasUnkeptIgnoreWords() : checker.hasUnkeptUserWords();
        if (!listOf(ignored) || !(open || waiting))
            continue;
        if (adoptList(checker, ignored) == SSCEngine::SSCE_OK_RSLT) {
            dropKept(checker, ignored);
            continue;
        }
        const QString why = checker.fileProblem();
        reportWriteFailure(*listOf(ignored), why, ignored, keepUnwritten(checker, ignored));
    }
}

void keepWordsIn(const std::filesystem::path& learned, const std::filesystem::path& ignored)
{
    fUserKept = learned;
    fIgnoreKept = ignored;
    takeKept(false);
    takeKept(true);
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
    fUserKept.reset();
    fIgnoreKept.reset();
}

} // namespace SpellCheckUtilities
