// Spelling with the real en_US dictionary: the checker of the process, its
// two lexicon files in a temporary user-data folder, and the paragraph scan.

#include "editor/spelling/SpellCheckUtilities.h"
#include "common/NoFiles.h"
#include "platform/system/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Ranges = std::vector<std::pair<int, int>>;

Text T(const char* utf8) { return TextUtil::fromUtf8(utf8); }

QByteArray readAll(const fs::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const fs::path& file, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A user-data folder of its own and a process without a checker.
class SpellCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpellCheckUtilities::reset();
        SpellCheckUtilities::setAlertHandler([this](const QString& message, const QString& explanation) {
            alerts.push_back(message + QLatin1Char(' ') + explanation);
        });
        ASSERT_TRUE(dir.isValid());
        folder = fs::path(dir.path().toStdString());
        userFile = folder / "user.tlx";
        ignoreFile = folder / "ignore.tlx";
    }
    void TearDown() override
    {
        SpellCheckUtilities::reset();
        SpellCheckUtilities::setAlertHandler(nullptr);
    }
    // What the application does at start-up.
    void handInLexicons()
    {
        SpellCheckUtilities::setUserDictionary(userFile);
        SpellCheckUtilities::setIgnoreDictionary(ignoreFile);
    }
    // A new run of the program with the same folder.
    void restart()
    {
        SpellCheckUtilities::reset();
        handInLexicons();
    }

    QTemporaryDir dir;
    fs::path folder, userFile, ignoreFile;
    std::vector<QString> alerts;
};

Ranges rangesOf(const Text& text)
{
    Ranges out;
    for (const auto& w : SpellCheckUtilities::misspelledWords(SpellCheckUtilities::getSpellChecker(), text))
        out.emplace_back(w.wordStart, w.wordEnd);
    return out;
}

TEST_F(SpellCheck, ParagraphsGiveTheirMisspelledRangesInCodePoints)
{
    ASSERT_TRUE(SpellCheckUtilities::getSpellChecker().hasMainLexicon()) << "hunspell-en-us is not installed";
    const struct {
        const char* text;
        Ranges expected;
    } cases[] = {
        {"The quick brown fox jumps over the lazy dog.", {}},
        {"", {}},
        {"   \t ", {}},
        // An emoji is one position; standing alone it is no word to check.
        {"\xF0\x9F\x98\x80 teh cat", {{3, 5}}},
        // Glued to a word it is not part of it: the mark is the word's.
        {"\xF0\x9F\x98\x80teh cat", {{2, 4}}},
        {"\xF0\x9F\x98\x80hello cat", {}},
        // Apostrophes are part of words; quotes around a word are not looked up.
        {"Don't wory, it's fine.", {{7, 10}}},
        {"'Hello,' she said. \xE2\x80\x9CHello\xE2\x80\x9D", {}},
        {"It doesn\xE2\x80\x99t matter", {}},
        {"\xE2\x80\x9Cqwzx\xE2\x80\x9D he said", {{2, 5}}},
        // Digits: numbers and ordinals are words the dictionary knows.
        {"Room 101 on the 2nd floor, call 555-1234", {}},
        {"Room 101 on the flooor 3", {{17, 22}}},
        // One word twice: two ranges; a doubled word does not end the scan.
        {"teh cat and teh dog", {{1, 3}, {13, 15}}},
        {"the the wrod", {{9, 12}}},
        // Words joined by a dash, an ellipsis or a no-break space, as word
        // processors write them, are checked one by one.
        {"Tonight\xE2\x80\x94weather and sport\xE2\x80\x93news", {}},
        {"wait\xE2\x80\xA6what teh\xE2\x80\x94" "end", {{11, 13}}},
        {"10\xC2\xA0km to go\xE2\x80\x83now", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rangesOf(T(c.text)), c.expected) << c.text;
}

TEST_F(SpellCheck, CheckWordAndSuggestions)
{
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    ASSERT_TRUE(checker.hasMainLexicon());
    const std::pair<const char*, bool> words[] = {
        {"hello", true}, {"Hello", true}, {"HELLO", true},  {"helllo", false},
        {"", true},      {"don't", true}, {"don\xE2\x80\x99t", true}, {"1234", true},
        {"recieve", false},
    };
    for (const auto& [word, correct] : words)
        EXPECT_EQ(checker.checkWord(T(word)), correct) << word;

    std::shared_ptr<SSCESuggestionList> list;
    EXPECT_GT(checker.Suggest(T("recieve"), 25, list), 0);
    ASSERT_TRUE(list);
    std::vector<Text> items;
    for (int32_t i = 0; i < list->count(); ++i)
        items.push_back(list->item(i));
    EXPECT_NE(std::find(items.begin(), items.end(), T("receive")), items.end());
    EXPECT_THROW(list->item(list->count()), OutOfBoundsException);
    // Quotes around the word stay around each suggestion, so replacing the
    // selected word keeps them.
    ASSERT_GT(checker.Suggest(T("\xE2\x80\x9Crecieve\xE2\x80\x9D"), 1, list), 0);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0).front(), U'\u201C');
    EXPECT_EQ(list->item(0).back(), U'\u201D');
}

TEST_F(SpellCheck, LearnedWordIsWrittenAtCloseAndKnownToTheNextRun)
{
    handInLexicons();
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    EXPECT_TRUE(checker.hasUserDictionary());
    EXPECT_TRUE(checker.hasIgnoreDictionary());
    EXPECT_FALSE(checker.checkWord(T("Qwzxville")));
    checker.addUserWord(T("Qwzxville"));
    checker.addIgnoreWord(T("blorptastic"));
    EXPECT_TRUE(checker.checkWord(T("Qwzxville")));
    EXPECT_TRUE(checker.checkWord(T("blorptastic")));
    EXPECT_EQ(rangesOf(T("Qwzxville is blorptastic")), Ranges{});

    SpellCheckUtilities::writeOutUserDictionary();
    EXPECT_EQ(readAll(userFile), QByteArray("Qwzxville\n"));
    EXPECT_EQ(readAll(ignoreFile), QByteArray("blorptastic\n"));
    EXPECT_TRUE(alerts.empty());

    restart();
    SSCESpellChecker& fresh = SpellCheckUtilities::getSpellChecker();
    EXPECT_TRUE(fresh.checkWord(T("Qwzxville")));
    EXPECT_TRUE(fresh.checkWord(T("blorptastic")));
    EXPECT_EQ(fresh.getUserWordList(), std::vector<Text>{T("Qwzxville")});
    // Suggestions know the learned word too.
    std::shared_ptr<SSCESuggestionList> list;
    fresh.Suggest(T("Qwzxvile"), 25, list);
    ASSERT_TRUE(list);
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(list->item(0), T("Qwzxville"));
}

TEST_F(SpellCheck, RunWithoutSpellingWritesNothing)
{
    handInLexicons();
    SpellCheckUtilities::writeOutUserDictionary();
    EXPECT_FALSE(SpellCheckUtilities::hasSpellChecker());
    EXPECT_FALSE(fs::exists(userFile));
    EXPECT_FALSE(fs::exists(ignoreFile));
}

TEST_F(SpellCheck, UnreadableLexiconStaysByteForByteYetLearningWorks)
{
    // An older engine's binary lexicon: not UTF-8 text.
    const QByteArray binary("\xFF\xFE\x00\x01SSCE\x80\x81\x00lex", 14);
    writeAll(userFile, binary);
    handInLexicons();
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    EXPECT_FALSE(checker.hasUserDictionary());
    EXPECT_TRUE(checker.getUserWordList().empty());
    checker.addUserWord(T("Qwzxville"));
    EXPECT_TRUE(checker.checkWord(T("Qwzxville")));
    SpellCheckUtilities::writeOutUserDictionary();
    EXPECT_EQ(readAll(userFile), binary);
    // The quit says that the word could not be kept, and why.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("user.tlx")) && alerts[0].contains(QStringLiteral("UTF-8")))
        << alerts[0].toStdString();
}

// What a person may find at a word list's name: none is read whole, none
// replaced, and each is said with its file and why at the first word
// learned or ignored for it and at the quit; the words wait in memory and
// reach the list once it is mended.
TEST_F(SpellCheck, AWordListThatCannotBeUsedIsSaidAndItsWordsReachItOnceMended)
{
    struct Case {
        std::string what;
        std::string why;  // in the message
        std::function<bool(const fs::path&)> make;
        std::function<bool(const fs::path&)> still;
    };
    std::vector<Case> cases;
    for (const nofiles::NoFile& c : nofiles::all())
        cases.push_back({c.what, c.kind,
                         [make = c.make](const fs::path& p) { return make(QString::fromStdString(p.string())); },
                         [still = c.still](const fs::path& p) { return still(QString::fromStdString(p.string())); }});
    // A sparse file of 10 GB: refused by its size, never read.
    cases.push_back({"a sparse 10 GB file", "larger than",
                     [](const fs::path& p) {
                         QFile f(QString::fromStdString(p.string()));
                         return f.open(QIODevice::WriteOnly) && f.resize(qint64(10) << 30);
                     },
                     [](const fs::path& p) { return fs::is_regular_file(p) && fs::file_size(p) == (uintmax_t(10) << 30); }});
    const QByteArray binary("\xFF\xFE\x00\x01SSCE\x80", 10);
    cases.push_back({"binary data", "UTF-8",
                     [&binary](const fs::path& p) {
                         writeAll(p, binary);
                         return true;
                     },
                     [&binary](const fs::path& p) { return readAll(p) == binary; }});
    if (::geteuid() != 0) {
        cases.push_back({"an unreadable file", "denied",
                         [](const fs::path& p) {
                             writeAll(p, "Kept\n");
                             return ::chmod(p.c_str(), 0) == 0;
                         },
                         [](const fs::path& p) {
                             struct stat st {};
                             return ::stat(p.c_str(), &st) == 0 && (st.st_mode & 0777) == 0;
                         }});
    }
    const auto mend = [](const fs::path& p) {
        std::error_code ignored;
        ::chmod(p.c_str(), 0600);
        fs::remove_all(p, ignored);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpellCheckUtilities::reset();
        mend(userFile);
        mend(ignoreFile);
        ASSERT_TRUE(c.make(userFile));
        ASSERT_TRUE(c.make(ignoreFile));
        handInLexicons();
        alerts.clear();
        const auto saidOf = [&](size_t i, const char* file) {
            ASSERT_GT(alerts.size(), i);
            EXPECT_TRUE(alerts[i].contains(QLatin1String(file))) << alerts[i].toStdString();
            EXPECT_TRUE(alerts[i].contains(QString::fromStdString(c.why))) << alerts[i].toStdString();
        };

        // Learn Word and Ignore: each list said once, the words correct.
        SpellCheckUtilities::learnWord(T("Qwzxville"));
        saidOf(0, "user.tlx");
        SpellCheckUtilities::learnWord(T("Blorpington"));
        SpellCheckUtilities::ignoreWord(T("zqxjkw"));
        ASSERT_EQ(alerts.size(), 2u);
        saidOf(1, "ignore.tlx");
        SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
        EXPECT_TRUE(checker.checkWord(T("Qwzxville")));
        EXPECT_TRUE(checker.checkWord(T("zqxjkw")));
        // The quit says both lists, and leaves what stands there alone.
        SpellCheckUtilities::writeOutUserDictionary();
        ASSERT_EQ(alerts.size(), 4u);
        saidOf(2, "user.tlx");
        saidOf(3, "ignore.tlx");
        EXPECT_TRUE(c.still(userFile));
        EXPECT_TRUE(c.still(ignoreFile));

        // The next run: a word learned, the lists mended meanwhile, and the
        // next word learned or ignored writes what waited.
        restart();
        alerts.clear();
        SpellCheckUtilities::learnWord(T("Frobnitzel"));
        SpellCheckUtilities::ignoreWord(T("vrrkt"));
        EXPECT_EQ(alerts.size(), 2u);
        mend(userFile);
        writeAll(userFile, "Mended\n");
        mend(ignoreFile);
        SpellCheckUtilities::learnWord(T("Quuxbury"));
        EXPECT_TRUE(SpellCheckUtilities::getSpellChecker().hasUserDictionary());
        EXPECT_EQ(readAll(userFile), QByteArray("Mended\nFrobnitzel\nQuuxbury\n"));
        SpellCheckUtilities::writeOutUserDictionary();
        EXPECT_EQ(alerts.size(), 2u) << alerts.back().toStdString();
        EXPECT_EQ(readAll(ignoreFile), QByteArray("vrrkt\n"));

        // And a third run knows them; what the first run's quit said was
        // lost is lost.
        restart();
        SSCESpellChecker& third = SpellCheckUtilities::getSpellChecker();
        for (const char* kept : {"Mended", "Frobnitzel", "Quuxbury", "vrrkt"})
            EXPECT_TRUE(third.checkWord(T(kept))) << kept;
        EXPECT_FALSE(third.checkWord(T("Qwzxville")));
        EXPECT_EQ(alerts.size(), 2u);
    }
}

TEST_F(SpellCheck, WordsTheListsCannotTakeWaitInTheirOwnFilesUntilARunCanUseThem)
{
    const fs::path learnedKept = folder / "settings.learned-words";
    const fs::path ignoredKept = folder / "settings.ignored-words";
    const auto startRun = [&] {
        restart();
        alerts.clear();
        SpellCheckUtilities::keepWordsIn(learnedKept, ignoredKept);
    };
    const auto said = [&](const char* text) {
        for (const QString& alert : alerts)
            if (alert.contains(QLatin1String(text)))
                return true;
        return false;
    };
    ASSERT_EQ(::mkfifo(userFile.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(ignoreFile.c_str(), 0600), 0);
    startRun();
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(SpellCheckUtilities::hasSpellChecker()) << "nothing waited: no checker made at the start";

    // Each word waits in its file as it is learned or ignored, and the
    // quit's failed write says where.
    SpellCheckUtilities::learnWord(T("Zorbleflax"));
    SpellCheckUtilities::ignoreWord(T("Quimbatrix"));
    EXPECT_EQ(readAll(learnedKept), QByteArray("Zorbleflax\n"));
    EXPECT_EQ(readAll(ignoredKept), QByteArray("Quimbatrix\n"));
    EXPECT_TRUE(said(learnedKept.c_str())) << "the first word says where its list's words wait";
    alerts.clear();
    SpellCheckUtilities::writeOutUserDictionary();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("They are kept in \"%1\"").arg(learnedKept.c_str())))
        << alerts[0].toStdString();
    EXPECT_TRUE(alerts[1].contains(QStringLiteral("They are kept in \"%1\"").arg(ignoredKept.c_str())))
        << alerts[1].toStdString();

    // A run whose lists are still FIFOs: the words count and wait on, said
    // at its start (once, not again at the next word).
    startRun();
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(said("The words you learn cannot be saved.") && said("The words you ignore cannot be saved."));
    EXPECT_TRUE(said("The 1 word it could not write there"));
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    EXPECT_TRUE(checker.checkWord(T("Zorbleflax")));
    EXPECT_TRUE(checker.checkWord(T("Quimbatrix")));
    SpellCheckUtilities::learnWord(T("Blorptastic"));
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_EQ(readAll(learnedKept), QByteArray("Zorbleflax\nBlorptastic\n"));
    EXPECT_TRUE(nofiles::isFifo(QString::fromStdString(userFile.string())));

    // The word list mended during the run: the next word writes every word
    // that waited into it, and their file goes.
    fs::remove(userFile);
    SpellCheckUtilities::learnWord(T("Snargle"));
    EXPECT_EQ(readAll(userFile), QByteArray("Zorbleflax\nBlorptastic\nSnargle\n"));
    EXPECT_FALSE(fs::exists(learnedKept));

    // The ignore list mended before a later start: that start takes the
    // words into it and says so.
    fs::remove(ignoreFile);
    startRun();
    EXPECT_TRUE(said("Words you ignored earlier are in your ignore list now.")) << alerts.size();
    EXPECT_EQ(readAll(ignoreFile), QByteArray("Quimbatrix\n"));
    EXPECT_FALSE(fs::exists(ignoredKept));
    EXPECT_EQ(alerts.size(), 1u);
}

// Two running copies (on two displays) keep their words in one file: what
// the other copy added there is not lost when this one's list is mended and
// the file goes, whether that happens at a word or at the quit.
TEST_F(SpellCheck, WordsAnotherCopyKeptReachTheListBeforeTheirFileGoes)
{
    const fs::path learnedKept = folder / "settings.learned-words";
    const fs::path ignoredKept = folder / "settings.ignored-words";
    for (const bool atQuit : {false, true}) {
        SCOPED_TRACE(atQuit ? "the list mended before the quit" : "the list mended before a word");
        fs::remove(userFile);
        fs::remove(learnedKept);
        ASSERT_EQ(::mkfifo(userFile.c_str(), 0600), 0);
        restart();
        SpellCheckUtilities::keepWordsIn(learnedKept, ignoredKept);
        SpellCheckUtilities::learnWord(T("Zorbleflax"));
        ASSERT_EQ(readAll(learnedKept), QByteArray("Zorbleflax\n"));
        // The other copy learned a word meanwhile (its write: the file with
        // this copy's words and its own).
        writeAll(learnedKept, "Zorbleflax\nGlimmerquash\n");
        fs::remove(userFile);
        if (atQuit)
            SpellCheckUtilities::writeOutUserDictionary();
        else
            SpellCheckUtilities::learnWord(T("Snargle"));
        EXPECT_TRUE(readAll(userFile).contains("Glimmerquash\n")) << readAll(userFile).toStdString();
        EXPECT_TRUE(readAll(userFile).contains("Zorbleflax\n"));
        EXPECT_FALSE(fs::exists(learnedKept));
        EXPECT_FALSE(fs::exists(learnedKept.string() + ".lock")) << "the lock goes with its holder";
    }
}

TEST_F(SpellCheck, ALexiconNameThatIsNoFileIsLeftAloneAndLearningWorks)
{
    // What a person may have put at the user dictionary's name: none is
    // read (a FIFO or a device would never end the read), none is replaced.
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;
        std::function<bool(const fs::path&)> stillThere;
    };
    const std::vector<Case> cases{
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         [](const fs::path& p) { return fs::is_fifo(p); }},
        {"a link to /dev/zero", [](const fs::path& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/zero"; }},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }},
        {"a socket", [](const fs::path& p) { return nofiles::makeSocket(QString::fromStdString(p.string())); },
         [](const fs::path& p) { return fs::is_socket(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpellCheckUtilities::reset();
        std::error_code ignored;
        fs::remove_all(userFile, ignored);
        ASSERT_TRUE(c.make(userFile));
        handInLexicons();
        SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
        EXPECT_FALSE(checker.hasUserDictionary());
        checker.addUserWord(T("Qwzxville"));
        EXPECT_TRUE(checker.checkWord(T("Qwzxville")));
        SpellCheckUtilities::writeOutUserDictionary();
        EXPECT_TRUE(c.stillThere(userFile));
    }
}

TEST_F(SpellCheck, WithoutLexiconFilesWordsLastTheRunAndNothingIsWritten)
{
    SSCESpellChecker& checker = SpellCheckUtilities::getSpellChecker();
    EXPECT_FALSE(checker.hasUserDictionary());
    EXPECT_FALSE(checker.hasIgnoreDictionary());
    checker.addUserWord(T("Qwzxville"));
    checker.addIgnoreWord(T("blorptastic"));
    EXPECT_TRUE(checker.checkWord(T("Qwzxville")));
    EXPECT_TRUE(checker.checkWord(T("blorptastic")));
    EXPECT_TRUE(checker.getUserWordList().empty());
    SpellCheckUtilities::writeOutUserDictionary();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(SpellCheck, FailedWriteAtCloseIsReported)
{
    // The folder of the lexicons is a file: nothing can be written there.
    writeAll(folder / "blocked", "x");
    SpellCheckUtilities::setUserDictionary(folder / "blocked" / "user.tlx");
    SpellCheckUtilities::getSpellChecker().addUserWord(T("Qwzxville"));
    SpellCheckUtilities::writeOutUserDictionary();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("blocked/user.tlx"))) << alerts[0].toStdString();
}

TEST_F(SpellCheck, PathsWithSpacesAndBackslashesReachTheFileSystemAsTheyAre)
{
    const fs::path odd = folder / "my data\\ folder";
    fs::create_directories(odd);
    SpellCheckUtilities::setUserDictionary(odd / "user words.tlx");
    SpellCheckUtilities::getSpellChecker().addUserWord(T("Qwzxville"));
    SpellCheckUtilities::writeOutUserDictionary();
    EXPECT_EQ(readAll(odd / "user words.tlx"), QByteArray("Qwzxville\n"));
}

TEST_F(SpellCheck, EngineLexiconOperations)
{
    SSCEngine engine;
    ASSERT_GE(engine.OpenLex(QString::fromLatin1(SSCEngine::kMainLexiconName)), 0);
    EXPECT_LT(engine.OpenLex(QStringLiteral("NoSuchLexicon")), 0);
    EXPECT_LT(engine.OpenLex((folder / "missing.tlx").c_str(), 0), 0);
    const int32_t id = engine.CreateLex((folder / "words.tlx").c_str(), SSCESpellChecker::kAmericanEnglish);
    ASSERT_GE(id, 0);

    // Bad ids and words that would break the one-word-a-line file are refused.
    EXPECT_LT(engine.AddToLex(-1, T("word"), SSCEngine::SSCE_IGNORE_ACTION), 0);
    EXPECT_LT(engine.AddToLex(id + 100, T("word"), SSCEngine::SSCE_IGNORE_ACTION), 0);
    EXPECT_LT(engine.AddToLex(id, T("two\nlines"), SSCEngine::SSCE_IGNORE_ACTION), 0);
    EXPECT_LT(engine.AddToLex(id, T(""), SSCEngine::SSCE_IGNORE_ACTION), 0);

    Text other;
    for (const char* w : {"qwzx", "blorp", "qwzx"})
        EXPECT_EQ(engine.AddToLex(id, T(w), SSCEngine::SSCE_IGNORE_ACTION), SSCEngine::SSCE_OK_RSLT);
    Text buffer;
    EXPECT_EQ(engine.GetLex(id, buffer), 2);
    EXPECT_EQ(buffer, Text(U"qwzx\0blorp\0", 11));
    EXPECT_EQ(engine.CheckWord(T("Qwzx"), other), SSCEngine::SSCE_OK_RSLT);

    // Taking a word out makes it misspelled again, also for the dictionary.
    EXPECT_EQ(engine.DelFromLex(id, T("qwzx")), SSCEngine::SSCE_OK_RSLT);
    EXPECT_EQ(engine.CheckWord(T("qwzx"), other), SSCEngine::SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_EQ(engine.CheckWord(T("blorp"), other), SSCEngine::SSCE_OK_RSLT);
    EXPECT_EQ(engine.CheckWord(T("hello"), other), SSCEngine::SSCE_OK_RSLT);
    EXPECT_EQ(engine.ClearLex(id), SSCEngine::SSCE_OK_RSLT);
    EXPECT_EQ(engine.CheckWord(T("blorp"), other), SSCEngine::SSCE_MISSPELLED_WORD_RSLT);
    EXPECT_EQ(engine.CloseLex(id), SSCEngine::SSCE_OK_RSLT);
    EXPECT_LT(engine.SyncLex(id), 0);

    int32_t errLine = 7;
    EXPECT_LT(engine.CompressLexInit(QStringLiteral("a"), QStringLiteral("b"), 0, errLine), 0);
    EXPECT_LT(engine.CompressLexFile(QStringLiteral("a"), errLine), 0);
    EXPECT_EQ(errLine, 7);
}

TEST_F(SpellCheck, CheckStringFromAnyCursor)
{
    SSCEngine engine;
    ASSERT_GE(engine.OpenLex(QString::fromLatin1(SSCEngine::kMainLexiconName)), 0);
    const Text text = T("teh cat sat on teh mat");
    const struct {
        int32_t cursor;
        int32_t result;
        int32_t cursorAfter;
    } cases[] = {
        {-5, SSCEngine::SSCE_MISSPELLED_WORD_RSLT, 0},
        {0, SSCEngine::SSCE_MISSPELLED_WORD_RSLT, 0},
        {3, SSCEngine::SSCE_MISSPELLED_WORD_RSLT, 15},
        {16, SSCEngine::SSCE_END_OF_TEXT_RSLT, 22},  // inside a word: the rest "eh" is a word of its own
        {22, SSCEngine::SSCE_END_OF_TEXT_RSLT, 22},
        {500, SSCEngine::SSCE_END_OF_TEXT_RSLT, 22},
    };
    for (const auto& c : cases) {
        int32_t cursor = c.cursor;
        Text errWord, other;
        EXPECT_EQ(engine.CheckString(text, cursor, errWord, other), c.result) << c.cursor;
        EXPECT_EQ(cursor, c.cursorAfter) << c.cursor;
        if (c.result == SSCEngine::SSCE_MISSPELLED_WORD_RSLT) {
            EXPECT_EQ(errWord, T("teh"));
        }
    }
}

} // namespace

namespace {

TEST_F(SpellCheck, ReplacingALexiconLeavesTheOldFileAsItWas)
{
    writeAll(userFile, "Qwzxville\n");
    SSCESpellChecker checker(SSCESpellChecker::kAmericanEnglish);
    ASSERT_GE(checker.openDictionary(T("WS_AM_100K_MCLex"), nullptr), 0);
    checker.openUserDictionary(userFile);
    ASSERT_TRUE(checker.hasUserDictionary());
    checker.addUserWord(T("blorptastic"));
    EXPECT_EQ(checker.getUserWordList(), (std::vector<Text>{T("Qwzxville"), T("blorptastic")}));

    checker.createUserDictionary(folder / "other.tlx", -1);
    EXPECT_TRUE(checker.hasUserDictionary());
    EXPECT_TRUE(checker.getUserWordList().empty());
    EXPECT_FALSE(checker.checkWord(T("blorptastic"))) << "the closed lexicon no longer counts";
    EXPECT_EQ(readAll(userFile), QByteArray("Qwzxville\n")) << "closed without writing";
    EXPECT_EQ(checker.updateUserDictionary(), SSCEngine::SSCE_OK_RSLT);
    EXPECT_EQ(readAll(folder / "other.tlx"), QByteArray());
    EXPECT_TRUE(fs::exists(folder / "other.tlx"));

    // A lexicon by name in a folder, and one that is not there.
    EXPECT_GE(checker.openDictionary(T("user.tlx"), &folder), 0);
    EXPECT_LT(checker.openDictionary(T("absent.tlx"), &folder), 0);
    checker.closeUserDictionary();
    EXPECT_FALSE(checker.hasUserDictionary());
    EXPECT_TRUE(checker.getUserWordList().empty());
}

} // namespace
