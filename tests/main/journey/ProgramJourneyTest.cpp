// The real program through a short day's work, on each drawing path of the
// prompter (OpenGL and direct): started on a script, typed into and saved,
// the script handed over again by a second start (which ends at once),
// prompted, the show stopped and left, quit. Each ends by itself with 0 and
// says nothing of a memory error, a leak or undefined behaviour: in the
// sanitizer build (scripts/sanitize.sh) the program itself is built with
// the sanitizers, so what it made and did not let go by its end, or any
// memory error on the way, fails here.

#include "common/XInput.h"
#include "main/PrivateHome.h"
#include "main/ShownWindows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace xserver;

struct JourneyRun {
    PrivateHome home;
    QProcess program;
    QString said;

    explicit JourneyRun(bool openGL)
        : home(QByteArray("<item><key>OpenGL</key><boolean>") + (openGL ? "true" : "false") + "</boolean></item>")
    {
        QFile::copy(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"), script());
        QFile::setPermissions(script(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~JourneyRun()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    QString script() const { return home.path("Alpha.vl5s"); }

    void start() { start(program); }
    void start(QProcess& p)
    {
        p.setProcessEnvironment(home.environment());
        p.setWorkingDirectory(home.folder.path());
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QStringLiteral(VELORIN_PROGRAM), {script()});
    }

    QString log()
    {
        said += QString::fromLocal8Bit(program.readAllStandardError());
        return said;
    }

    // The program's windows whose title holds the name.
    QList<ShownWindow> windowsNamed(const QString& name) const
    {
        QList<ShownWindow> found;
        for (const ShownWindow& w : shownWindowsOf(program.processId()))
            if (w.title.contains(name))
                found << w;
        return found;
    }
};

class ProgramJourney : public ::testing::TestWithParam<bool> {};

TEST_P(ProgramJourney, EndsByItselfWithNothingLeftAndNoMemoryError)
{
    XInput input;
    ASSERT_TRUE(input.ready());
    JourneyRun run(GetParam());
    run.start();
    ASSERT_TRUE(run.program.waitForStarted(30000));
    // Under the sanitizers a start takes a while (seconds; minutes on a
    // loaded machine).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.windowsNamed("Alpha").isEmpty(); }, 180000))
        << describe(shownWindows()).toStdString() << run.log().toStdString();
    const quint32 editor = run.windowsNamed("Alpha").first().id;

    // Typed into and saved: the title's mark of a change comes and goes.
    for (const char c : std::string("tonight "))
        input.key(editor, c == ' ' ? XInput::Space : xcb_keysym_t(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.windowsNamed("* Alpha").isEmpty(); }, 60000));
    input.key(editor, 's', XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.windowsNamed("* Alpha").isEmpty(); }, 60000));

    // A second start hands the script over to the running copy and ends.
    QProcess second;
    run.start(second);
    ASSERT_TRUE(second.waitForFinished(180000));
    const QString secondSaid = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_EQ(second.exitCode(), 0) << secondSaid.toStdString();
    for (const char* report : {"ERROR: LeakSanitizer", "ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_FALSE(secondSaid.contains(QLatin1String(report))) << secondSaid.toStdString();

    // Prompted (File > Prompt), then the show stopped and left (Escape,
    // twice), the editor back.
    input.key(editor, 'r', XInput::ControlHeld);
    std::optional<ShownWindow> prompter;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const ShownWindow& w : run.windowsNamed("Alpha"))
                if (w.id != editor)
                    prompter = w;
            return prompter.has_value();
        },
        120000))
        << describe(shownWindows()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const ShownWindow& w : run.windowsNamed("Alpha"))
                if (w.id == prompter->id) {
                    input.key(prompter->id, XInput::Escape);
                    QTest::qWait(300);
                    return false;
                }
            return true;
        },
        120000))
        << "the show was left";

    input.key(editor, 'q', XInput::ControlHeld);
    ASSERT_TRUE(run.program.waitForFinished(180000)) << describe(shownWindows()).toStdString();
    const QString said = run.log();
    EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.program.exitCode(), 0) << said.toStdString();
    for (const char* report : {"ERROR: LeakSanitizer", "ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_FALSE(said.contains(QLatin1String(report))) << said.toStdString();
    QFile saved(run.script()), sample(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && sample.open(QIODevice::ReadOnly));
    EXPECT_NE(saved.readAll(), sample.readAll()) << "the typed text was saved";
}

INSTANTIATE_TEST_SUITE_P(DrawingPaths, ProgramJourney, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OpenGL" : "Direct"; });

} // namespace
