// The real program and the files beside its settings file, started and quit
// as a user does: files a person named like the settings file (a backup, a
// copy with a date) outlive every start and quit, while what a killed write
// of the program's own left goes; and a quit ends whatever stands at the
// name of a lock it takes (a folder at the settings file's lock or at the
// update check's: the quit waits a few seconds, says in its log that the
// settings could not be written and why, and ends; a quit signal during the
// wait ends it at once). Whatever stands at the settings file's name or its
// lock's that is no file (a FIFO, a link to /dev/zero, a folder, a socket) is
// never read: the start shows its window, the quit ends with its message,
// and a quit signal ends the program at any of these moments.

#include "ShownWindows.h"
#include "common/NoFiles.h"
#include "common/WindowManagerClose.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <signal.h>

namespace {

using namespace xserver;

class SettingsFolderOfTheProgram : public ::testing::Test {
protected:
    SettingsFolderOfTheProgram()
    {
        QDir().mkpath(folder.filePath("runtime"));
        QFile::setPermissions(folder.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(configFolder());
        // No update check over the network at start-up.
        writeSettings("<item><key>CheckUpdatesAtStartup</key><boolean>false</boolean></item>");
        script = folder.filePath("Alpha.vl5s");
        QFile::copy(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"), script);
    }

    ~SettingsFolderOfTheProgram() override
    {
        for (const auto& p : programs)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    QString configFolder() const { return folder.filePath("config"); }
    QString beside(const QString& name) const { return configFolder() + QLatin1Char('/') + name; }
    QString settingsFile() const { return beside("com.mirovane.velorin"); }

    void writeSettings(const QByteArray& entries)
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary>" + entries +
                   "</dictionary></TransportableItem>");
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A file of the test's, last written an hour ago.
    static void leaveOld(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    // The real program opening the script, with its own runtime folder (no
    // other copy to hand over to), its error output kept.
    QProcess& startProgram()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath("runtime"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velorin.*=true"));
        // A start without settings checks for updates: through a proxy at a
        // closed local port, so that no start of these tests reaches the
        // network.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
            env.insert(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9"));
        env.remove(QStringLiteral("no_proxy"));
        env.remove(QStringLiteral("NO_PROXY"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.path());
        p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        p->start(QStringLiteral(VELORIN_PROGRAM), {script});
        programs.push_back(std::move(p));
        return *programs.back();
    }

    // Started, with its script window shown.
    QProcess& startedProgram()
    {
        QProcess& program = startProgram();
        EXPECT_TRUE(program.waitForStarted(30000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return shownWindowOf(program.processId(), "Alpha") || program.state() == QProcess::NotRunning; },
            120000))
            << describe(shownWindows()).toStdString();
        EXPECT_TRUE(shownWindowOf(program.processId(), "Alpha")) << describe(shownWindows()).toStdString();
        return program;
    }

    // What the program wrote to its error output so far.
    QString logOf(QProcess& program)
    {
        logs[&program] += QString::fromLocal8Bit(program.readAllStandardError());
        return logs[&program];
    }

    bool logSays(QProcess& program, const QString& text, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([&] { return logOf(program).contains(text) || program.state() == QProcess::NotRunning; },
                               timeoutMs) &&
               logOf(program).contains(text);
    }

    static bool endsByItself(QProcess& program)
    {
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0;
    }

    // The alert the program shows, once it shows (none if it ends first or
    // none comes within a minute).
    std::optional<ShownWindow> alertOf(QProcess& program)
    {
        std::optional<ShownWindow> alert;
        const bool settled = QTest::qWaitFor(
            [&] {
                alert = shownWindowOf(program.processId(), "Velorin");
                return alert || program.state() == QProcess::NotRunning;
            },
            60000);
        return settled ? alert : std::nullopt;
    }

    static void quitBySignal(QProcess& program) { ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0); }

    QTemporaryDir folder;
    QString script;
    std::vector<std::unique_ptr<QProcess>> programs;
    std::map<QProcess*, QString> logs;
};

TEST_F(SettingsFolderOfTheProgram, FilesAPersonNamedBesideTheSettingsOutliveStartsAndQuits)
{
    const QStringList personal = {"com.mirovane.velorin.backup", "com.mirovane.velorin.2024bk",
                                  "com.mirovane.velorin.orig01", "com.mirovane.velorin.QwErTy"};
    for (const QString& name : personal)
        leaveOld(beside(name), contents(settingsFile()));
    // What a write of the program killed part way left (on a file system
    // without unnamed files): the program's own temporary name.
    const QString leftover = beside("com.mirovane.velorin.velorin-save-Ab12Cd");
    leaveOld(leftover, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dic");

    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        QProcess& program = startedProgram();
        quitBySignal(program);
        EXPECT_TRUE(endsByItself(program)) << logOf(program).toStdString();
        for (const QString& name : personal)
            EXPECT_TRUE(QFileInfo::exists(beside(name))) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(leftover));
        // The quit wrote the settings: the script is a recent file.
        EXPECT_TRUE(contents(settingsFile()).contains("Recent0"));
    }
    for (const QString& name : personal)
        EXPECT_TRUE(contents(beside(name)).contains("CheckUpdatesAtStartup")) << name.toStdString();
}

TEST_F(SettingsFolderOfTheProgram, AQuitWhoseSettingsLockCanNeverBeTakenEndsAndSaysWhy)
{
    const QByteArray before = contents(settingsFile());
    ASSERT_TRUE(QDir().mkpath(beside("com.mirovane.velorin.lock")));
    QProcess& program = startedProgram();
    const std::optional<ShownWindow> window = shownWindowOf(program.processId(), "Alpha");
    ASSERT_TRUE(window);

    // The last script window closed, as its close button does: the program
    // quits, waits a few seconds for the lock, says why it wrote nothing,
    // and tells the user in its alert; the alert answered, it ends.
    sendWindowManagerCloses({window->id});
    ASSERT_TRUE(logSays(program, "The settings could not be written to " + settingsFile())) << logOf(program).toStdString();
    EXPECT_TRUE(logOf(program).contains(beside("com.mirovane.velorin.lock") + " is a folder"))
        << logOf(program).toStdString();
    const std::optional<ShownWindow> alert = alertOf(program);
    EXPECT_TRUE(alert) << "the user is told";
    if (alert)
        sendWindowManagerCloses({alert->id});
    EXPECT_TRUE(endsByItself(program)) << logOf(program).toStdString();
    EXPECT_EQ(contents(settingsFile()), before);
}

TEST_F(SettingsFolderOfTheProgram, AQuitBySignalWaitsForNoAnswerToTheSettingsAlert)
{
    const QByteArray before = contents(settingsFile());
    ASSERT_TRUE(QDir().mkpath(beside("com.mirovane.velorin.lock")));

    // A quit signal (a logout, say): after the bounded wait the log says why
    // nothing was written, and the program ends with no alert to answer.
    QProcess& signalled = startedProgram();
    quitBySignal(signalled);
    EXPECT_TRUE(endsByItself(signalled)) << logOf(signalled).toStdString();
    EXPECT_TRUE(logOf(signalled).contains("Velorin could not save its settings:")) << logOf(signalled).toStdString();

    // A quit of the user's own: the alert comes; a quit signal while it
    // waits for its answer ends the program.
    QProcess& closed = startedProgram();
    const std::optional<ShownWindow> window = shownWindowOf(closed.processId(), "Alpha");
    ASSERT_TRUE(window);
    sendWindowManagerCloses({window->id});
    ASSERT_TRUE(alertOf(closed)) << logOf(closed).toStdString();
    quitBySignal(closed);
    EXPECT_TRUE(endsByItself(closed)) << logOf(closed).toStdString();
    EXPECT_EQ(contents(settingsFile()), before);
}

TEST_F(SettingsFolderOfTheProgram, AQuitSignalWhileTheQuitWaitsForTheSettingsLockEndsIt)
{
    const QByteArray before = contents(settingsFile());
    ASSERT_TRUE(QDir().mkpath(beside("com.mirovane.velorin.lock")));
    QProcess& program = startedProgram();
    quitBySignal(program);
    ASSERT_TRUE(logSays(program, "waits for the settings lock")) << logOf(program).toStdString();
    quitBySignal(program);
    EXPECT_TRUE(endsByItself(program)) << logOf(program).toStdString();
    EXPECT_TRUE(logOf(program).contains("A quit signal ended the wait for the lock")) << logOf(program).toStdString();
    EXPECT_EQ(contents(settingsFile()), before);
}

TEST_F(SettingsFolderOfTheProgram, AQuitWhileTheUpdateChecksLockCanNeverBeTakenEnds)
{
    // The quiet check at start-up sets its stored values; its feed here is
    // a port where nothing answers.
    writeSettings("<item><key>UpdateFeedURL</key><string>http://127.0.0.1:9/appcast.xml</string></item>");
    ASSERT_TRUE(QDir().mkpath(beside("com.mirovane.velorin.updates.ini.lock")));
    QProcess& program = startedProgram();
    ASSERT_TRUE(logSays(program, "Looking for AppCast file")) << logOf(program).toStdString();
    // The signal comes while the write waits for the lock: the wait ends
    // then, not when its bound runs out.
    ASSERT_TRUE(logSays(program, "waits for the lock of the update check's stored values"))
        << logOf(program).toStdString();
    quitBySignal(program);
    EXPECT_TRUE(endsByItself(program)) << logOf(program).toStdString();
    EXPECT_TRUE(logOf(program).contains("The update check's stored values could not be written to " +
                                        beside("com.mirovane.velorin.updates.ini") +
                                        ": a quit signal ended the wait for the lock beside it."))
        << logOf(program).toStdString();
    EXPECT_TRUE(contents(settingsFile()).contains("Recent0")) << "the settings were written";
}

TEST_F(SettingsFolderOfTheProgram, SettingsKeptElsewhereThroughALinkAreWrittenThereAndTheLinkStays)
{
    // The settings file a symbolic link into a folder of the user's own:
    // first to a file not made yet, then (the next start) to the file the
    // first quit made there.
    const QString kept = folder.filePath("dotfiles/velorin.conf");
    ASSERT_TRUE(QDir().mkpath(folder.filePath("dotfiles")));
    ASSERT_TRUE(QFile::remove(settingsFile()));
    ASSERT_TRUE(QFile::link(kept, settingsFile()));

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QProcess& program = startedProgram();
        EXPECT_FALSE(shownWindowOf(program.processId(), "Velorin")) << "no alert of unusable settings";
        quitBySignal(program);
        EXPECT_TRUE(endsByItself(program)) << logOf(program).toStdString();
        EXPECT_EQ(QFileInfo(settingsFile()).symLinkTarget(), kept);
        EXPECT_TRUE(contents(kept).contains("Recent0")) << "the quit wrote the settings where the link points";
        EXPECT_FALSE(QFileInfo::exists(beside("com.mirovane.velorin.bad")));
        EXPECT_FALSE(QFileInfo(beside("com.mirovane.velorin.bad")).isSymLink());
    }
}

TEST_F(SettingsFolderOfTheProgram, WhatIsNoFileAtTheSettingsFilesNameIsSetAsideAndTheStartGoesOnWithTheDefaults)
{
    // The start's alert: a dialog of the program titled "Velorin".
    const auto startAlertOf = [](QProcess& program) {
        std::optional<ShownWindow> alert;
        const bool settled = QTest::qWaitFor(
            [&] {
                alert.reset();
                for (const ShownWindow& w : shownWindows())
                    if (w.pid == program.processId() && w.title.contains("Velorin") && isDialog(w.id))
                        alert = w;
                return alert || program.state() == QProcess::NotRunning;
            },
            60000);
        EXPECT_TRUE(settled) << "60 s on, the program runs and shows no alert";
        return alert;
    };
    const QString bad = beside("com.mirovane.velorin.bad");
    for (const nofiles::NoFile& c : nofiles::all()) {
        SCOPED_TRACE(c.what);
        for (const bool signalled : {true, false}) {
            SCOPED_TRACE(signalled ? "a quit signal while the alert waits" : "the alert answered");
            QFile::remove(settingsFile());
            QFile::remove(bad) || QDir().rmdir(bad);
            ASSERT_TRUE(c.make(settingsFile()));
            QProcess& program = startProgram();
            ASSERT_TRUE(program.waitForStarted(30000));
            // The alert of settings that could not be read, the thing itself
            // kept aside as it was.
            const std::optional<ShownWindow> alert = startAlertOf(program);
            ASSERT_TRUE(alert) << logOf(program).toStdString();
            EXPECT_TRUE(c.still(bad));
            if (signalled) {
                quitBySignal(program);
                EXPECT_TRUE(endsByItself(program)) << logOf(program).toStdString();
                continue;
            }
            sendWindowManagerCloses({alert->id});
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return shownWindowOf(program.processId(), "Alpha") || program.state() == QProcess::NotRunning; },
                120000));
            const std::optional<ShownWindow> window = shownWindowOf(program.processId(), "Alpha");
            ASSERT_TRUE(window) << describe(shownWindows()).toStdString();
            sendWindowManagerCloses({window->id});
            EXPECT_TRUE(endsByItself(program)) << logOf(program).toStdString();
            // The quit wrote fresh settings; what was set aside stays so.
            EXPECT_TRUE(contents(settingsFile()).contains("Recent0"));
            EXPECT_TRUE(c.still(bad));
        }
    }
}

TEST_F(SettingsFolderOfTheProgram, WhatIsNoFileAtTheSettingsLocksNameIsNeverReadAndTheQuitEndsAndSaysWhy)
{
    const QByteArray before = contents(settingsFile());
    const QString lock = beside("com.mirovane.velorin.lock");
    for (const nofiles::NoFile& c : nofiles::all()) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(lock));
        const QString why = QStringLiteral("%1 is %2, not a lock file.")
                                .arg(lock, QLatin1String(c.make == nofiles::makeZeroLink ? "a symbolic link" : c.kind));

        // The quit of the user's own: the bounded wait, the log says why,
        // the alert tells the user; answered, the program ends.
        QProcess& closed = startedProgram();
        const std::optional<ShownWindow> window = shownWindowOf(closed.processId(), "Alpha");
        ASSERT_TRUE(window);
        sendWindowManagerCloses({window->id});
        ASSERT_TRUE(logSays(closed, "The settings could not be written to " + settingsFile())) << logOf(closed).toStdString();
        EXPECT_TRUE(logOf(closed).contains(why)) << logOf(closed).toStdString();
        const std::optional<ShownWindow> alert = alertOf(closed);
        EXPECT_TRUE(alert) << "the user is told";
        if (alert)
            sendWindowManagerCloses({alert->id});
        EXPECT_TRUE(endsByItself(closed)) << logOf(closed).toStdString();

        // A quit signal, and another during the wait: it ends at once.
        QProcess& signalled = startedProgram();
        quitBySignal(signalled);
        ASSERT_TRUE(logSays(signalled, "waits for the settings lock")) << logOf(signalled).toStdString();
        quitBySignal(signalled);
        EXPECT_TRUE(endsByItself(signalled)) << logOf(signalled).toStdString();
        EXPECT_TRUE(logOf(signalled).contains("A quit signal ended the wait for the lock")) << logOf(signalled).toStdString();

        EXPECT_EQ(contents(settingsFile()), before);
        EXPECT_TRUE(c.still(lock));
        ASSERT_TRUE(QFile::remove(lock) || QDir().rmdir(lock));
    }
}

} // namespace
