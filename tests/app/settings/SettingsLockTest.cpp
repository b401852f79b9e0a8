// The lock beside the settings file and the leftovers of killed writes: a
// save waits while another copy holds the lock, a lock left by a copy that
// died never stops a save, a lock that can never be taken fails the save
// after a bounded wait (a quit signal ends the wait at once), and a start
// removes only what a killed write of the settings file leaves (a temporary
// file under the writer's own name, not written to for a while), not while
// a living copy holds the lock, and never a file a person named.

#include "SettingsFolder.h"

#include "common/NoFiles.h"

#include "app/application/QuitSignals.h"
#include "app/settings/SettingsFileLock.h"
#include "app/settings/SettingsFileWriter.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/TransportableString.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ZRB_Preferences;

namespace {

class SettingsLock : public SettingsFolder {
protected:
    QString lockPath() const { return settingsPath() + QStringLiteral(".lock"); }

    static QString besideTheSettings(const QString& name)
    {
        return QFileInfo(settingsPath()).absolutePath() + QLatin1Char('/') + name;
    }
    // What leave writes: the start of a settings file.
    static constexpr const char* kLeftText = "<?xml version=\"1.0\"?><TransportableItem><dict";
    // A file beside the settings file, last written the given seconds ago.
    static void leave(const QString& name, int secondsAgo)
    {
        writeFile(besideTheSettings(name), kLeftText);
        ageBy(besideTheSettings(name), secondsAgo);
    }
    static void ageBy(const QString& path, int seconds)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
    static bool present(const QString& name) { return QFileInfo::exists(besideTheSettings(name)); }
};

TEST_F(SettingsLock, StartsAndSavesRemoveOnlyOldLeftoversOfTheirOwnWritesNeverAFileAPersonNamed)
{
    writeFile(settingsPath(), fileWith("<item><key>Speed</key><integer>3</integer></item>"));
    const struct {
        const char* name;
        int secondsAgo;
        bool removed;
    } cases[] = {
        {"com.mirovane.velorin.velorin-save-QwErTy", 60, true},
        {"com.mirovane.velorin.velorin-save-ab12CD", 3600, true},
        {"com.mirovane.velorin.velorin-save-YoungX", 0, false},  // a write may be under way
        // Named by a person (or by another program): the settings file's
        // name, a dot and six letters or digits is no sign of a leftover.
        {"com.mirovane.velorin.backup", 3600, false},
        {"com.mirovane.velorin.2024bk", 3600, false},
        {"com.mirovane.velorin.orig01", 3600, false},
        {"com.mirovane.velorin.QwErTy", 3600, false},
        {"com.mirovane.velorin.bad", 3600, false},  // an unusable file kept for the user
        {"com.mirovane.velorin.updates.ini", 3600, false},
        {"com.mirovane.velorin.velorin-save-toolong", 3600, false},
        {"com.mirovane.velorin.velorin-save-ab-12c", 3600, false},
        {"other.program.velorin-save-QwErTy", 3600, false},
    };
    for (const auto& c : cases)
        leave(c.name, c.secondsAgo);
    const auto userFiles = [&] {
        QStringList kept;
        for (const auto& c : cases)
            if (!c.removed)
                kept << c.name;
        return kept;
    };

    // While a living copy holds the lock, nothing goes.
    {
        QLockFile held(lockPath());
        ASSERT_TRUE(held.tryLock(0));
        SettingsStore store;
        EXPECT_EQ(store.Load().status, LoadStatus::Loaded);
        for (const auto& c : cases)
            EXPECT_TRUE(present(c.name)) << c.name;
    }
    // Several starts and quits: the leftovers go at the first, the rest stay
    // as they were.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        SettingsStore store;
        EXPECT_EQ(store.Load().status, LoadStatus::Loaded);
        store.setValue("Speed", std::make_shared<TransportableInteger>(run));
        EXPECT_EQ(store.Save().status, SaveStatus::Saved);
        for (const auto& c : cases)
            EXPECT_EQ(present(c.name), !c.removed) << c.name;
        for (const QString& name : userFiles())
            EXPECT_EQ(readFile(besideTheSettings(name)), kLeftText) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(lockPath())) << "the lock goes with the save that took it";
}

TEST_F(SettingsLock, AWriteKilledPartWayLeavesTheFileAsItWasAndOnlyWhatTheNextStartRemoves)
{
    const QByteArray old = fileWith("<item><key>Speed</key><integer>3</integer></item>");
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed temporary files" : "a file system without unnamed files");
        writeFile(settingsPath(), old);
        // A copy killed in the middle of its write: a file size limit below
        // the new text, whose signal ends the process where the write stops.
        const pid_t child = fork();
        if (child == 0) {
            SettingsFileWriter::setUnnamedFiles(unnamedFiles);
            SettingsStore store;
            store.Load();
            store.setValue("Long", std::make_shared<TransportableString>(std::string(8192, 'x')));
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const rlimit low{2048, 2048};
            std::signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &low);
            store.Save();
            _exit(0);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_EQ(readFile(settingsPath()), old);

        const QStringList left = QDir(configHome()).entryList({"com.mirovane.velorin.velorin-save-*"}, QDir::Files);
        if (unnamedFiles) {
            EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
            continue;
        }
        ASSERT_EQ(left.size(), 1);
        const QString leftover = besideTheSettings(left.front());
        EXPECT_TRUE(readFile(leftover).startsWith("<?xml")) << "written part way";
        // Young, it may be another copy's write under way; once old, the
        // next start removes it, the lock the killed copy left taken over.
        ASSERT_EQ(SettingsStore().Load().status, LoadStatus::Loaded);
        EXPECT_TRUE(QFileInfo::exists(leftover));
        ageBy(leftover, 60);
        ASSERT_EQ(SettingsStore().Load().status, LoadStatus::Loaded);
        EXPECT_FALSE(QFileInfo::exists(leftover));
        EXPECT_EQ(readFile(settingsPath()), old);
    }
    SettingsFileWriter::setUnnamedFiles(true);
}

TEST_F(SettingsLock, ASaveWritesThroughALinkAndKeepsTheFilesPermissions)
{
    const QString real = temp.filePath("dotfiles/velorin-settings");
    writeFile(real, fileWith("<item><key>Speed</key><integer>3</integer></item>"));
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QDir().mkpath(configHome()));
    ASSERT_TRUE(QFile::link(real, settingsPath()));
    SettingsStore store;
    ASSERT_EQ(store.Load().status, LoadStatus::Loaded);
    store.setValue("Speed", std::make_shared<TransportableInteger>(4));
    EXPECT_EQ(store.Save().status, SaveStatus::Saved);
    EXPECT_TRUE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_TRUE(readFile(real).contains("<integer>4</integer>"));
    EXPECT_EQ(QFile::permissions(real) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(SettingsLock, ASaveWaitsForTheCopyThatHoldsTheLockAndALockOfADeadCopyNeverStopsIt)
{
    SettingsStore store;
    store.setValue("Speed", std::make_shared<TransportableInteger>(5));
    QDir().mkpath(QFileInfo(settingsPath()).absolutePath());

    // Held by this process (alive) until the event loop lets it go.
    auto held = std::make_unique<QLockFile>(lockPath());
    ASSERT_TRUE(held->tryLock(0));
    bool releasedBeforeTheSave = false;
    QTimer::singleShot(300, [&] {
        releasedBeforeTheSave = !QFileInfo::exists(settingsPath());
        held.reset();
    });
    // The save runs on a thread of its own here only so that the loop can
    // let the lock go while it waits.
    std::atomic<bool> saved{false};
    std::thread saver([&] {
        store.Save();
        saved = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved.load(); }, 60000));
    saver.join();
    EXPECT_TRUE(releasedBeforeTheSave) << "the save waited for the lock";
    EXPECT_TRUE(readFile(settingsPath()).contains("<integer>5</integer>"));

    // A lock file left by a copy that died holding it (killed: no clean-up).
    const pid_t child = fork();
    if (child == 0) {
        QLockFile dying(lockPath());
        _exit(dying.tryLock(0) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(lockPath()));
    store.setValue("Speed", std::make_shared<TransportableInteger>(6));
    EXPECT_EQ(store.Save().status, SaveStatus::Saved);
    EXPECT_TRUE(readFile(settingsPath()).contains("<integer>6</integer>"));
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST_F(SettingsLock, ALockThatCanNeverBeTakenFailsTheSaveAfterABoundedWaitOrAtAQuitSignal)
{
    const QByteArray old = fileWith("<item><key>Speed</key><integer>3</integer></item>");
    writeFile(settingsPath(), old);
    ASSERT_TRUE(QDir().mkpath(lockPath()));
    SettingsStore store;
    ASSERT_EQ(store.Load().status, LoadStatus::Loaded);
    store.setValue("Speed", std::make_shared<TransportableInteger>(4));

    // The save runs on a thread of its own here so that this one can tell
    // when it ends (or send the signal).
    const auto saveAside = [&](const std::function<void()>& meanwhile) {
        std::atomic<bool> done{false};
        SaveResult result;
        std::thread saver([&] {
            result = store.Save();
            done = true;
        });
        const bool ended = QTest::qWaitFor(
            [&] {
                if (meanwhile)
                    meanwhile();
                return done.load();
            },
            60000);
        saver.join();
        EXPECT_TRUE(ended);
        return result;
    };

    const SaveResult waited = saveAside({});
    EXPECT_EQ(waited.status, SaveStatus::Failed);
    EXPECT_TRUE(waited.error.contains(QStringLiteral("%1 is a folder").arg(lockPath()))) << waited.error.toStdString();
    EXPECT_EQ(readFile(settingsPath()), old);

    // A quit signal while the save waits (the handlers in place, as in the
    // program): the save gives up at once and writes nothing. The signal
    // goes again until the save ends, so that one arrives during its wait.
    int quits = 0;
    QuitSignals quitSignals([&] { ++quits; });
    ASSERT_TRUE(quitSignals.installed());
    const SaveResult stopped = saveAside([] { std::raise(SIGTERM); });
    EXPECT_EQ(stopped.status, SaveStatus::Abandoned) << stopped.error.toStdString();
    EXPECT_TRUE(stopped.error.contains(QStringLiteral("quit signal"))) << stopped.error.toStdString();
    EXPECT_EQ(readFile(settingsPath()), old);
    EXPECT_TRUE(QFileInfo(lockPath()).isDir());

    // Once the folder is gone, the values kept in memory are written.
    ASSERT_TRUE(QDir(lockPath()).removeRecursively());
    EXPECT_EQ(store.Save().status, SaveStatus::Saved);
    EXPECT_TRUE(readFile(settingsPath()).contains("<integer>4</integer>"));
}

TEST_F(SettingsLock, WhatIsNoLockFileAtTheLocksNameIsNeverReadNorTakenAndTheWaitEnds)
{
    // What QLockFile would read as a lock: a FIFO would hold that read for
    // ever, a link to /dev/zero would never end it. None is a lock file:
    // waited on as a lock held, within the wait's bound, and left as it is.
    struct Case {
        nofiles::NoFile noFile;
        const char* kind;
    };
    std::vector<Case> cases;
    for (const nofiles::NoFile& noFile : nofiles::all())
        cases.push_back({noFile, noFile.make == nofiles::makeZeroLink ? "a symbolic link" : noFile.kind});
    // A file of a person's, far larger than any lock.
    cases.push_back({{"a large file", "", [](const QString& path) {
                          writeFile(path, QByteArray(SettingsFileLock::kMostLockBytes + 1, 'x'));
                          return true;
                      },
                      [](const QString& path) { return QFileInfo(path).size() == SettingsFileLock::kMostLockBytes + 1; }},
                     "a file of 65537 bytes"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noFile.what);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath()).absolutePath()));
        ASSERT_TRUE(c.noFile.make(lockPath()));
        SettingsFileLock lock(lockPath(), 60000);
        EXPECT_EQ(lock.take(200), SettingsFileLock::Outcome::TimedOut);
        const QString why = QStringLiteral("%1 is %2, not a lock file.").arg(lockPath(), QLatin1String(c.kind));
        EXPECT_EQ(lock.whyNotTaken(), why);
        EXPECT_FALSE(lock.takeIfFree());
        EXPECT_EQ(lock.take(60000, [] { return true; }), SettingsFileLock::Outcome::GivenUp);
        EXPECT_TRUE(c.noFile.still(lockPath()));

        // A save gives up after its bound, keeps the file and says why
        // (shown here for what a read would never be done with).
        if (c.noFile.make != nofiles::makeFifo && c.noFile.make != nofiles::makeZeroLink) {
            ASSERT_TRUE(QFile::remove(lockPath()) || QDir().rmdir(lockPath()));
            continue;
        }
        SettingsStore store;
        store.setValue("Speed", std::make_shared<TransportableInteger>(4));
        const SaveResult saved = store.Save();
        EXPECT_EQ(saved.status, SaveStatus::Failed);
        EXPECT_TRUE(saved.error.contains(why)) << saved.error.toStdString();
        EXPECT_TRUE(c.noFile.still(lockPath()));
        EXPECT_FALSE(QFileInfo::exists(settingsPath()));
        ASSERT_TRUE(QFile::remove(lockPath()) || QDir().rmdir(lockPath()));
    }
}

} // namespace
