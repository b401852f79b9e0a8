// Two real copies of the program on one settings file (each with its own
// runtime folder, so that neither hands its start to the other) quit in the
// same moment, both windows closed in one X flush, on a disk that holds each
// sync and the settings file's rename: each copy's recent file is in the
// settings file afterwards, every time.

#include "ShownWindows.h"
#include "common/WindowManagerClose.h"
#include "app/recents/mRecents.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableString.h"
#include "app/settings/ZRB_Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TwoCopiesQuit : public ::testing::Test {
protected:
    TwoCopiesQuit()
    {
        for (const char* runtime : {"runtime-a", "runtime-b"}) {
            QDir().mkpath(folder.filePath(runtime));
            QFile::setPermissions(folder.filePath(runtime),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Their settings: no update check over the network at start-up.
        withTheirSettings([] {
            ZRB_Preferences::Reset();
            ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
            ZRB_Preferences::Save();
            ZRB_Preferences::Reset();
        });
    }

    ~TwoCopiesQuit() override
    {
        for (const auto& p : programs)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    // Runs the step with the started programs' settings folder as this
    // process's own.
    template <class Step>
    void withTheirSettings(Step step)
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
        step();
        qputenv("XDG_CONFIG_HOME", saved);
    }

    // The real program opening the file, with its own runtime folder, on the
    // slow disk.
    QProcess& startProgram(const QString& runtime, const QString& file)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(runtime));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELORIN_SLOW_DISK));
        env.insert(QStringLiteral("VELORIN_SLOW_DISK_MS"), QStringLiteral("400"));
        env.insert(QStringLiteral("VELORIN_SLOW_DISK_NAME"), QStringLiteral("/com.mirovane.velorin"));
        // A sanitized build accepts the stand-in loaded ahead of its runtime.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.path());
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(VELORIN_PROGRAM), {file});
        programs.push_back(std::move(p));
        return *programs.back();
    }

    // A script of the program's own kind, which opens unchanged (a closed
    // window asks nothing).
    QString scriptFile(const QString& name)
    {
        const QString file = folder.filePath(name + QStringLiteral(".vl5s"));
        QFile::copy(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"), file);
        return QFileInfo(file).absoluteFilePath();
    }

    // The recent files the settings file holds now.
    QStringList savedRecentFiles()
    {
        QStringList files;
        withTheirSettings([&] {
            SettingsStore store;
            store.Load();
            for (int n = 0; n < 10; ++n)
                if (auto text = std::dynamic_pointer_cast<TransportableString>(store.Value("Recent" + std::to_string(n))))
                    files << QFileInfo(mRecents::DecodeReference(QString::fromStdString(text->Value))).absoluteFilePath();
        });
        return files;
    }

    static bool endsByItself(QProcess& program)
    {
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0;
    }

    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(TwoCopiesQuit, BothCopiesChangesAreKeptWhenTheyQuitInOneMomentOnASlowDisk)
{
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        const QString alphaName = QStringLiteral("Alpha %1").arg(round), betaName = QStringLiteral("Beta %1").arg(round);
        const QString alpha = scriptFile(alphaName), beta = scriptFile(betaName);
        QProcess& first = startProgram("runtime-a", alpha);
        QProcess& second = startProgram("runtime-b", beta);
        ASSERT_TRUE(first.waitForStarted(30000));
        ASSERT_TRUE(second.waitForStarted(30000));
        std::optional<xserver::ShownWindow> alphaWindow, betaWindow;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                alphaWindow = xserver::shownWindowOf(first.processId(), alphaName);
                betaWindow = xserver::shownWindowOf(second.processId(), betaName);
                return alphaWindow && betaWindow;
            },
            120000))
            << xserver::describe(xserver::shownWindows()).toStdString();

        sendWindowManagerCloses({alphaWindow->id, betaWindow->id});
        for (QProcess* program : {&first, &second})
            if (!endsByItself(*program)) {
                ADD_FAILURE() << "a copy did not end: " << xserver::describe(xserver::shownWindows()).toStdString();
                program->kill();
                program->waitForFinished(10000);
            }

        const QStringList saved = savedRecentFiles();
        EXPECT_TRUE(saved.contains(alpha)) << saved.join(", ").toStdString();
        EXPECT_TRUE(saved.contains(beta)) << saved.join(", ").toStdString();
    }
}

} // namespace
