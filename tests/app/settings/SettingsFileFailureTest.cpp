// Settings files that cannot be used never stop start-up and are never
// overwritten, and a save that fails keeps the previous file and says so.

#include "SettingsFolder.h"

#include "common/NoFiles.h"

#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace ZRB_Preferences;

// One way a settings file can be unusable. The name also becomes the test's suffix, so it must be
// unique and hold only letters, digits and underscores; the bytes are written to the settings path
// exactly as given.
struct BrokenFile {
    const char* name;
    QByteArray bytes;
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// bytes of the object.
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

// SettingsFolder already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BrokenSettingsFile : public SettingsFolder, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenSettingsFile, IsSetAsideUnchangedAndTheNextSaveWritesAFreshFile)
{
    // Set before the load so that a failed load which cleared the store would show.
    setIntegerValue("WrittenBeforeLoad", 7);
    writeFile(settingsPath(), GetParam().bytes);

    const LoadResult loaded = Load();
    EXPECT_EQ(loaded.status, LoadStatus::SetAside);
    EXPECT_FALSE(loaded.error.isEmpty());
    // The store is as it was: what was written stays, the rest is default.
    EXPECT_EQ(IntegerValue("WrittenBeforeLoad", 0), 7);
    // The Truncated case breaks off inside an entry for Speed, so getting the default here also
    // shows that no half-read entry reached the store.
    EXPECT_EQ(DoubleValue("Speed", 0.75), 0.75);
    // The file has to be moved, not copied: its old path is free and the same bytes stand at the
    // bad-file path.
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    EXPECT_EQ(readFile(BadFilePath()), GetParam().bytes);

    ASSERT_EQ(Save().status, SaveStatus::Saved);
    EXPECT_EQ(readFile(BadFilePath()), GetParam().bytes);
    // Emptying the store means the 7 read below can come only from the file just saved.
    Reset();
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    EXPECT_EQ(IntegerValue("WrittenBeforeLoad", 0), 7);
}

namespace {
// Shared wrapping for the XML cases, so that each one is broken only by what it puts after the
// head or by leaving out the tail.
const QByteArray kHead = QByteArrayLiteral("<?xml version=\"1.0\"?><TransportableItem>");
const QByteArray kTail = QByteArrayLiteral("</TransportableItem>");
// Lists within lists far deeper than the decoder's recursion may go.
const QByteArray kDeep = kHead + "<dictionary><item><key>deep</key>" + QByteArray("<array>").repeated(200000)
                         + QByteArray("</array>").repeated(200000) + "</item></dictionary>" + kTail;
} // namespace

// The cases run from bytes that are no XML to well-formed XML of the wrong shape, such as a colour
// with two numbers. Binary passes its length, 10, because its first byte is zero and would
// otherwise end the text at once. In NotUtf8 the byte e9 is followed by a tag instead of the
// continuation bytes UTF-8 needs.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSettingsFile,
    ::testing::Values(
        BrokenFile{"Empty", QByteArray()},
        BrokenFile{"NotXml", QByteArrayLiteral("Speed=0.5\n")},
        BrokenFile{"Truncated", kHead + "<dictionary><item><key>Speed</key><dou"},
        BrokenFile{"Binary", QByteArray("\x00\x01\x02\xff\xfe PK\x03\x04", 10)},
        BrokenFile{"NotUtf8", kHead + "<dictionary><item><key>Name</key><string>caf\xe9</string></item></dictionary>" + kTail},
        BrokenFile{"RootWithoutValue", kHead + kTail},
        BrokenFile{"TopValueIsNoTable", kHead + "<string>settings</string>" + kTail},
        BrokenFile{"TopValueUnknown", kHead + "<settings/>" + kTail},
        BrokenFile{"EntryWithoutKey", kHead + "<dictionary><item><integer>1</integer></item></dictionary>" + kTail},
        BrokenFile{"EntryWithEmptyKey", kHead + "<dictionary><item><key/><integer>1</integer></item></dictionary>" + kTail},
        BrokenFile{"ShortColour", kHead + "<dictionary><item><key>c</key><color>255,0</color></item></dictionary>" + kTail},
        BrokenFile{"NestedTooDeeply", kDeep},
        BrokenFile{"ShortColourDeepInAList",
                   kHead + "<dictionary><item><key>l</key><array><array><color>1</color></array></array></item></dictionary>" + kTail}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

TEST_F(SettingsFolder, ASettingsPathThatIsAFolderIsSetAside)
{
    // Creates the settings path itself as a folder with a child; finding the child under the
    // bad-file path later shows the folder was moved with its contents.
    ASSERT_TRUE(QDir().mkpath(settingsPath() + "/inside"));
    const LoadResult loaded = Load();
    EXPECT_EQ(loaded.status, LoadStatus::SetAside);
    EXPECT_TRUE(QFileInfo(BadFilePath() + "/inside").isDir());
    setBooleanValue("b", true);
    EXPECT_EQ(Save().status, SaveStatus::Saved);
    EXPECT_TRUE(QFileInfo(settingsPath()).isFile());
}

TEST_F(SettingsFolder, ASettingsPathThatIsNoFileIsSetAsideUnreadAndTheDefaultsApply)
{
    for (const nofiles::NoFile& c : nofiles::all()) {
        SCOPED_TRACE(c.what);
        // All rounds share one folder and one store, so the value b saved by the round before has
        // to go first.
        Reset();
        ASSERT_TRUE(QDir().mkpath(configHome()));
        ASSERT_TRUE(c.make(settingsPath()));
        const LoadResult loaded = Load();
        EXPECT_EQ(loaded.status, LoadStatus::SetAside);
        EXPECT_EQ(loaded.error, QStringLiteral("The settings file is %1, not a regular file.").arg(QLatin1String(c.kind)));
        // The object itself must have been moved, so the check made for its kind is run at the new
        // path.
        EXPECT_TRUE(c.still(BadFilePath()));
        EXPECT_EQ(IntegerValue("Speed", 7), 7);
        setBooleanValue("b", true);
        EXPECT_EQ(Save().status, SaveStatus::Saved);
        EXPECT_TRUE(QFileInfo(settingsPath()).isFile());
        ASSERT_TRUE(QFile::remove(settingsPath()));
        // Both names must be free before the next kind is made. QFile::remove does not delete a
        // folder, so rmdir covers that kind.
        ASSERT_TRUE(QFile::remove(BadFilePath()) || QDir().rmdir(BadFilePath()));
    }
}

TEST_F(SettingsFolder, AnEarlierSetAsideFileMakesWayForTheNewOne)
{
    // Neither text is XML, so the load has to set the newer one aside although the name is taken;
    // only the latest unusable file is kept.
    writeFile(BadFilePath(), "older");
    writeFile(settingsPath(), "newer");
    EXPECT_EQ(Load().status, LoadStatus::SetAside);
    EXPECT_EQ(readFile(BadFilePath()), QByteArray("newer"));
}

TEST_F(SettingsFolder, AFileThatCannotBeSetAsideIsNeverOverwritten)
{
    // A file cannot be renamed onto a folder, and one with something in it cannot simply be
    // removed either, so setting aside has to fail.
    ASSERT_TRUE(QDir().mkpath(BadFilePath() + "/in the way"));
    writeFile(settingsPath(), "broken");
    const LoadResult loaded = Load();
    // Unlike SetAside, this status means the broken file is still at the settings path, which is
    // why the save below must refuse to write.
    EXPECT_EQ(loaded.status, LoadStatus::Unusable);
    EXPECT_FALSE(loaded.error.isEmpty());
    setBooleanValue("b", true);
    const SaveResult saved = Save();
    EXPECT_EQ(saved.status, SaveStatus::Failed);
    EXPECT_FALSE(saved.error.isEmpty());
    EXPECT_EQ(readFile(settingsPath()), QByteArray("broken"));
}

TEST_F(SettingsFolder, ASaveThatCannotWriteKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = fileWith("<item><key>Speed</key><double>0.5</double></item>");
    writeFile(settingsPath(), old);
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    // 4096 characters make the new text larger than the 1024-byte limit set below, while the old
    // file is well under it.
    setStringValue("Long", std::string(4096, 'x'));

    // A file size limit below the new text makes every write fail, for root
    // too. The limit is the process's own and is restored at once.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered; with the hard limit untouched, a process without privileges
    // may raise it again.
    low.rlim_cur = 1024;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error that Save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const SaveResult result = Save();
    // The limit goes back before the signal's handler and before any check, so no later write in
    // this process meets the low limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.status, SaveStatus::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(readFile(settingsPath()), old);
    // Nothing but the settings file may remain, neither a temporary file nor a lock; Hidden makes
    // names that start with a dot count too.
    EXPECT_EQ(QDir(configHome()).entryList(QDir::Files | QDir::Hidden), QStringList{"com.mirovane.velorin"});
    // The values stay in memory, and the next save that can write keeps them.
    EXPECT_EQ(Save().status, SaveStatus::Saved);
    Reset();
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    EXPECT_EQ(StringValue("Long", ""), std::string(4096, 'x'));
}

TEST_F(SettingsFolder, ASaveIntoAReadOnlyFolderKeepsTheOldFileAndSaysSo)
{
    // The permission bits do not stop root; the size-limit test above covers
    // a failing write there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    const QByteArray old = fileWith("<item><key>Speed</key><double>0.5</double></item>");
    writeFile(settingsPath(), old);
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    setDoubleValue("Speed", 2);
    // Without write permission no file can be created or renamed in the folder, while the execute
    // bit keeps the old file reachable. That file stays writable itself, so a save that fell back
    // to writing in place would not fail as expected here.
    QFile::setPermissions(configHome(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const SaveResult result = Save();
    // Restored before the checks so that the temporary folder can be deleted afterwards.
    QFile::setPermissions(configHome(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.status, SaveStatus::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(readFile(settingsPath()), old);
}

TEST_F(SettingsFolder, ASaveOntoAFolderThatCannotBeSetAsideFailsAndLeavesItAlone)
{
    // No load comes first, so Save itself meets the folder at its path, and the filled folder at
    // the bad-file path blocks moving it away.
    ASSERT_TRUE(QDir().mkpath(settingsPath() + "/inside"));
    ASSERT_TRUE(QDir().mkpath(BadFilePath() + "/in the way"));
    setBooleanValue("b", true);
    EXPECT_EQ(Save().status, SaveStatus::Failed);
    EXPECT_TRUE(QFileInfo(settingsPath() + "/inside").isDir());
}

TEST_F(SettingsFolder, TheFileLivesInTheConfigFolderOrUnderHome)
{
    EXPECT_EQ(settingsPath(), configHome() + "/com.mirovane.velorin");
    EXPECT_EQ(BadFilePath(), configHome() + "/com.mirovane.velorin.bad");
    // An empty or relative XDG_CONFIG_HOME counts as not set, so the path falls back to .config
    // under the home folder. The fixture's destructor puts the variable back.
    for (const char* value : {"", "relative/folder"}) {
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(settingsPath(), QDir::homePath() + "/.config/com.mirovane.velorin") << value;
    }
}
