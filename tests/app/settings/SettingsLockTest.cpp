// The lock beside the settings file and the leftovers of killed writes: a
// save waits while another copy holds the lock, a lock left by a copy that
// died never stops a save, and a start removes only what a killed write of
// the settings file leaves (QSaveFile's temporary file: the file's name, a
// dot and six letters or digits, not written to for a while), and not while
// a living copy holds the lock.

#include "SettingsFolder.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableInteger.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ZRB_Preferences;

namespace {

class SettingsLock : public SettingsFolder {
protected:
    QString lockPath() const { return settingsPath() + QStringLiteral(".lock"); }

    // A file beside the settings file, last written the given seconds ago.
    void leave(const QString& name, int secondsAgo)
    {
        const QString path = QFileInfo(settingsPath()).absolutePath() + QLatin1Char('/') + name;
        writeFile(path, "<?xml version=\"1.0\"?><TransportableItem><dict");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
    }
    bool present(const QString& name) const
    {
        return QFileInfo::exists(QFileInfo(settingsPath()).absolutePath() + QLatin1Char('/') + name);
    }
};

TEST_F(SettingsLock, AStartRemovesOnlyOldLeftoversOfTheSettingsFilesOwnWrites)
{
    writeFile(settingsPath(), fileWith("<item><key>Speed</key><integer>3</integer></item>"));
    const struct {
        const char* name;
        int secondsAgo;
        bool removed;
    } cases[] = {
        {"com.mirovane.velorin.QwErTy", 60, true},
        {"com.mirovane.velorin.ab12CD", 3600, true},
        {"com.mirovane.velorin.YoungX", 0, false},       // a write may be under way
        {"com.mirovane.velorin.bad", 3600, false},       // an unusable file kept for the user
        {"com.mirovane.velorin.updates.ini", 3600, false},
        {"com.mirovane.velorin.toolong1", 3600, false},  // seven characters
        {"com.mirovane.velorin.ab-12c", 3600, false},    // not letters and digits
        {"other.program.QwErTy", 3600, false},
    };
    for (const auto& c : cases)
        leave(c.name, c.secondsAgo);

    // While a living copy holds the lock, nothing goes.
    {
        QLockFile held(lockPath());
        ASSERT_TRUE(held.tryLock(0));
        SettingsStore store;
        EXPECT_EQ(store.Load().status, LoadStatus::Loaded);
        for (const auto& c : cases)
            EXPECT_TRUE(present(c.name)) << c.name;
    }
    SettingsStore store;
    EXPECT_EQ(store.Load().status, LoadStatus::Loaded);
    for (const auto& c : cases)
        EXPECT_EQ(present(c.name), !c.removed) << c.name;
    EXPECT_FALSE(QFileInfo::exists(lockPath())) << "the lock goes with the start that took it";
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

} // namespace
