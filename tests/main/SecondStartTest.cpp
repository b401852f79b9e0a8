// The real program started twice on one display: the second start hands its
// file to the program that runs (which opens it in a window of its own
// process) and ends by itself with status 0, also when a program that was
// killed left its socket behind; a second start without files brings the
// running program's front window forward. The running program's socket is
// never taken from it: not by a start with a path over the limit, nor one
// beside idle connections held open, nor one that finds the program stopped
// (that start runs on its own, and once the program runs again the next one
// hands over to it). A quit signal before the files have opened (during the
// splash, while a text loads or a Word document converts) ends the start
// without opening them and without a question, removing its socket as every
// quit does; once they are open, a signal with a changed script asks first
// as Quit does. What the programs show is read from the X server: each
// top-level window with its process, title and place in the stacking order.

#include "app/application/SingleInstance.h"
#include "app/settings/ZRB_Preferences.h"

#include "ProgramsFolder.h"
#include "ShownWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace xserver;

class SecondStart : public ::testing::Test {
protected:
    SecondStart()
    {
        // The programs started here find one another through this folder
        // (and the test finds their socket through it).
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        settingsFile = prepareProgramsFolder(folder);
    }

    ~SecondStart() override
    {
        for (const auto& p : programs) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    // A start of the real program with the arguments (in the test's folder).
    // With logged: what it writes to its error output is kept (readAll).
    QProcess& startProgram(const QStringList& arguments, bool logged = false,
                           const QList<std::pair<QString, QString>>& environment = {})
    {
        return startIn(QStringLiteral(VELORIN_PROGRAM), arguments, logged, environment);
    }

    // The program (the real one, or a shell that runs it) in the test's
    // folder with the programs' settings.
    QProcess& startIn(const QString& program, const QStringList& arguments, bool logged,
                      const QList<std::pair<QString, QString>>& environment = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = programsEnvironment(folder);
        for (const auto& [name, value] : environment)
            env.insert(name, value);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.path());
        p->setProcessChannelMode(logged ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
        p->start(program, arguments);
        programs.push_back(std::move(p));
        return *programs.back();
    }

    // A Word document, and a stand-in converter (found first by a start with
    // slowConverter's environment) that takes half a minute over it.
    QString slowWordDocument()
    {
        const QString word = folder.filePath(QStringLiteral("Word News.docx"));
        QFile document(word);
        EXPECT_TRUE(document.open(QIODevice::WriteOnly));
        document.write("stands in for a Word document");
        QDir().mkpath(folder.filePath("bin"));
        QFile converter(folder.filePath("bin/soffice"));
        EXPECT_TRUE(converter.open(QIODevice::WriteOnly));
        converter.write("#!/bin/sh\nsleep 30\n");
        converter.close();
        converter.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return word;
    }
    // The environment in which a start finds that converter first.
    QList<std::pair<QString, QString>> slowConverter() const
    {
        return {{QStringLiteral("PATH"), folder.filePath("bin") + QLatin1Char(':') + qEnvironmentVariable("PATH")}};
    }

    QString scriptFile(const QString& name)
    {
        const QString file = folder.filePath(name);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("A script of the test's own.\n");
        return file;
    }

    // The program's window whose title holds the name, or none.
    static std::optional<ShownWindow> windowOf(const QProcess& program, const QString& name)
    {
        return shownWindowOf(program.processId(), name);
    }

    // How many windows the program shows.
    static qsizetype windowCount(const QProcess& program)
    {
        qsizetype n = 0;
        for (const ShownWindow& w : shownWindows())
            n += w.pid == program.processId() ? 1 : 0;
        return n;
    }

    // Whether the running program is up: its window shows and it answers on
    // its socket. The probe never says "GO", so nothing opens. (A window
    // shows before the program is done with its start; on a loaded machine
    // that takes a while.)
    static bool isUp(const QProcess& program, const QString& name)
    {
        if (!windowOf(program, name))
            return false;
        QLocalSocket probe;
        probe.connectToServer(SingleInstance::defaultSocketPath());
        if (!probe.waitForConnected(1000))
            return false;
        probe.write(QByteArray("VLRNOPN2") + QByteArray(4, '\0'));
        if (!probe.waitForBytesWritten(1000) && probe.bytesToWrite() > 0)
            return false;
        while (probe.bytesAvailable() < 2)
            if (!probe.waitForReadyRead(5000))
                return false;
        return probe.read(2) == "OK";
    }

    // The running program's socket file (0: there is none).
    static ino_t socketInode()
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(SingleInstance::defaultSocketPath()).constData(), &st) == 0 ? st.st_ino : 0;
    }

    // The first program, up with its script: the one the others meet.
    QProcess& startFirst(const QString& scriptName)
    {
        QProcess& first = startProgram({scriptFile(scriptName + QStringLiteral(".txt"))});
        EXPECT_TRUE(first.waitForStarted(30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return isUp(first, scriptName); }, 120000))
            << describe(shownWindows()).toStdString();
        return first;
    }

    static bool endsByItself(QProcess& program)
    {
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    QTemporaryDir folder;
    QString settingsFile;
    QByteArray savedRuntime;
    std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(SecondStart, ASecondStartsFileOpensInTheRunningProgramAndTheStartEnds)
{
    // The first time no socket is there; the second time the one the first
    // running program left when it was killed (SIGKILL: no quit ran).
    for (const bool leftSocket : {false, true}) {
        SCOPED_TRACE(leftSocket ? "a program that was killed left its socket" : "no socket");
        ASSERT_EQ(socketInode() != 0, leftSocket);
        const QString alpha = scriptFile(QStringLiteral("Alpha Script.txt"));
        QProcess& first = startProgram({alpha});
        ASSERT_TRUE(first.waitForStarted(30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return isUp(first, "Alpha Script"); }, 120000))
            << describe(shownWindows()).toStdString();

        // A relative path, as a start from a terminal gives it.
        scriptFile(QStringLiteral("Beta Script.txt"));
        QProcess& second = startProgram({QStringLiteral("Beta Script.txt")});
        EXPECT_TRUE(endsByItself(second)) << second.exitCode();
        EXPECT_TRUE(QTest::qWaitFor([&] { return windowOf(first, "Beta Script").has_value(); }, 60000))
            << describe(shownWindows()).toStdString();
        // Beta in front of the running program's windows; Alpha still open.
        const QList<ShownWindow> shown = shownWindows();
        QStringList firstsWindows;
        for (const ShownWindow& w : shown)
            if (w.pid == first.processId())
                firstsWindows << w.title;
        ASSERT_FALSE(firstsWindows.isEmpty());
        EXPECT_TRUE(firstsWindows.last().contains("Beta Script")) << describe(shown).toStdString();
        EXPECT_TRUE(windowOf(first, "Alpha Script").has_value()) << describe(shown).toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);

        first.kill();
        ASSERT_TRUE(first.waitForFinished(120000));
        QFile::remove(alpha);
    }
}

TEST_F(SecondStart, ASecondStartWithoutFilesBringsTheRunningProgramsFrontWindowForward)
{
    QProcess& first = startProgram({scriptFile(QStringLiteral("Alpha Script.txt"))});
    ASSERT_TRUE(first.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return isUp(first, "Alpha Script"); }, 60000))
        << describe(shownWindows()).toStdString();

    // A window of another program over it.
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("Another program"));
    cover.setGeometry(0, 0, 1900, 1000);
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    const auto place = [](quint32 id) {
        const QList<ShownWindow> shown = shownWindows();
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i].id == id)
                return i;
        return qsizetype(-1);
    };
    const quint32 alpha = windowOf(first, "Alpha Script")->id;
    const quint32 other = quint32(cover.winId());
    // Raised again until it stands above: the program's own start may still
    // bring its window up once more while it settles.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            cover.raise();
            return place(other) > place(alpha);
        },
        10000));
    const auto windowsOfFirst = [&] { return windowCount(first); };
    const qsizetype windowsBefore = windowsOfFirst();

    QProcess& second = startProgram({});
    EXPECT_TRUE(endsByItself(second)) << second.exitCode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return place(alpha) > place(other); }, 60000))
        << describe(shownWindows()).toStdString();
    // Nothing new opened (no untitled script).
    EXPECT_EQ(windowsOfFirst(), windowsBefore) << describe(shownWindows()).toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondStart, AStartWithAPathOverTheLimitOrAnEmptyNameRefusesThemByNameAndHandsTheRestOver)
{
    QProcess& first = startFirst(QStringLiteral("Alpha Script"));
    const ino_t socket = socketInode();
    ASSERT_NE(socket, 0u);

    // 4,445 bytes: more than a path on this system may have. An empty
    // argument (a shell's unset variable in quotes) names no file at all.
    const QString tooLong = folder.filePath(QString(4445 - folder.path().size() - 1, u'x'));
    scriptFile(QStringLiteral("Beta Script.txt"));
    QProcess& second = startProgram({tooLong, QString(), QStringLiteral("Beta Script.txt")}, true);
    EXPECT_TRUE(endsByItself(second)) << second.exitCode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowOf(first, "Beta Script").has_value(); }, 60000))
        << describe(shownWindows()).toStdString();
    const QByteArray said = second.readAllStandardError();
    EXPECT_TRUE(said.contains("its path is longer than 4096 bytes")) << said.toStdString();
    EXPECT_TRUE(said.contains("an empty name names no file")) << said.toStdString();
    EXPECT_EQ(socketInode(), socket);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondStart, AStartNamingAFileThatIsNoUtf8RefusesItByNameAndOpensNoOtherFileInItsPlace)
{
    QProcess& first = startFirst(QStringLiteral("Alpha Script"));
    // The name's bytes, and the file that name would read as in text.
    const QByteArray raw = QFile::encodeName(folder.path()) + "/Delta\xFF\xFE Script.txt";
    // Removed by its bytes: the folder's own clean-up reads names as text.
    const struct Removed {
        QByteArray path;
        ~Removed() { ::unlink(path.constData()); }
    } removed{raw};
    {
        FILE* file = std::fopen(raw.constData(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("A script with a name of bytes.\n", file);
        std::fclose(file);
    }
    scriptFile(QStringLiteral("Delta\uFFFD\uFFFD Script.txt"));
    scriptFile(QStringLiteral("Beta Script.txt"));

    // Through the shell: the program gets the bytes themselves.
    QProcess& second = startIn(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"),
                                QStringLiteral("exec \"$0\" \"$(printf '%s/Delta\\377\\376 Script.txt' \"$PWD\")\" "
                                               "'Beta Script.txt'"),
                                QStringLiteral(VELORIN_PROGRAM)},
                               true);
    EXPECT_TRUE(endsByItself(second)) << second.exitCode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowOf(first, "Beta Script").has_value(); }, 60000))
        << describe(shownWindows()).toStdString();
    EXPECT_FALSE(windowOf(first, "Delta").has_value()) << describe(shownWindows()).toStdString();
    EXPECT_TRUE(second.readAllStandardError().contains("its name is not valid UTF-8"));
}

TEST_F(SecondStart, IdleConnectionsHeldOpenDoNotKeepASecondStartOut)
{
    QProcess& first = startFirst(QStringLiteral("Alpha Script"));
    const ino_t socket = socketInode();
    // More than the running program lets wait at one time.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < SingleInstance::kMaxConnections + 16; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(SingleInstance::defaultSocketPath());
        ASSERT_TRUE(idle.back()->waitForConnected(10000)) << i;
    }

    scriptFile(QStringLiteral("Beta Script.txt"));
    QProcess& second = startProgram({QStringLiteral("Beta Script.txt")});
    EXPECT_TRUE(endsByItself(second)) << second.exitCode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowOf(first, "Beta Script").has_value(); }, 60000))
        << describe(shownWindows()).toStdString();
    EXPECT_EQ(socketInode(), socket);
}

TEST_F(SecondStart, AStoppedProgramKeepsItsSocketAndTheStartAfterItRunsAgainHandsOverToIt)
{
    QProcess& first = startFirst(QStringLiteral("Alpha Script"));
    const ino_t socket = socketInode();
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);

    // The stopped program took the connection (the system did) but cannot
    // answer: the start runs on its own, beside it, and says so.
    scriptFile(QStringLiteral("Beta Script.txt"));
    QProcess& second = startProgram({QStringLiteral("Beta Script.txt")}, true);
    QByteArray log;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            log += second.readAllStandardError();
            return windowOf(second, "Beta Script").has_value() || second.state() == QProcess::NotRunning;
        },
        120000))
        << describe(shownWindows()).toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_TRUE(log.contains("runs on its own and leaves the socket to it")) << log.toStdString();
    EXPECT_EQ(socketInode(), socket);

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGCONT), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isUp(first, "Alpha Script"); }, 60000));
    scriptFile(QStringLiteral("Gamma Script.txt"));
    QProcess& third = startProgram({QStringLiteral("Gamma Script.txt")});
    EXPECT_TRUE(endsByItself(third)) << third.exitCode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowOf(first, "Gamma Script").has_value(); }, 60000))
        << describe(shownWindows()).toStdString();
    // The start that gave up never has its file opened a second time.
    EXPECT_FALSE(windowOf(first, "Beta Script").has_value()) << describe(shownWindows()).toStdString();
    EXPECT_EQ(socketInode(), socket);
}

TEST_F(SecondStart, AQuitSignalBeforeTheFilesOpenEndsTheStartWithoutThemAndOneAfterAsksAsQuitDoes)
{
    // A long text (an imported text is a changed script until it is saved:
    // a quit once it is open asks about it), and a Word document that a
    // stand-in converter takes half a minute over.
    const QString text = folder.filePath(QStringLiteral("Long News.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("a line of the evening news to be read out slowly\n").repeated(400000));
    }
    const QString word = slowWordDocument();

    // The program's windows that the test has seen so far.
    const auto windowsOf = [](const QProcess& program) {
        QList<ShownWindow> windows;
        for (const ShownWindow& w : shownWindows())
            if (w.pid == program.processId())
                windows << w;
        return windows;
    };
    const struct {
        const char* what;
        QString file;
        int signal;
        // The window title the signal waits for; empty: the first window (the splash).
        QString waitFor;
    } rows[] = {
        {"SIGTERM during the splash", text, SIGTERM, QString()},
        {"SIGINT while the text loads", text, SIGINT, QStringLiteral("Opening")},
        {"SIGTERM while the Word document converts", word, SIGTERM, QStringLiteral("Opening Word Document")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QProcess& program = startProgram({r.file}, false, slowConverter());
        ASSERT_TRUE(program.waitForStarted(30000));
        const auto waited = [&] {
            for (const ShownWindow& w : windowsOf(program))
                if (r.waitFor.isEmpty() || w.title == r.waitFor)
                    return true;
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return waited() || program.state() == QProcess::NotRunning; }, 120000))
            << describe(shownWindows()).toStdString();
        ASSERT_TRUE(waited()) << "ended with " << program.exitCode();
        QList<quint32> before;
        for (const ShownWindow& w : windowsOf(program))
            before << w.id;
        ASSERT_NE(socketInode(), 0u);
        ASSERT_EQ(::kill(pid_t(program.processId()), r.signal), 0);

        // Until it has ended, no window of it comes that was not there
        // before the signal: no script, no new untitled one, no question.
        QStringList came;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const ShownWindow& w : windowsOf(program))
                    if (!before.contains(w.id) && !came.contains(w.title))
                        came << w.title;
                return program.state() == QProcess::NotRunning;
            },
            60000));
        EXPECT_TRUE(came.isEmpty()) << came.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // It quit as the program quits (the socket is gone, the settings
        // written), and nothing opened: the file is no recent file.
        EXPECT_EQ(socketInode(), 0u);
        QFile settings(settingsFile);
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settingsFile.toStdString();
        const QByteArray settingsAfter = settings.readAll();
        EXPECT_TRUE(settingsAfter.contains("Recent0")) << settingsAfter.toStdString();
        EXPECT_FALSE(settingsAfter.contains(QFileInfo(r.file).fileName().toUtf8())) << settingsAfter.toStdString();
    }

    // Once the files are open, a signal asks first as File > Quit does (the
    // imported text is a changed script): the question shows, nothing is
    // lost, and the program runs on with its socket.
    QProcess& second = startFirst(QStringLiteral("Beta Script"));
    scriptFile(QStringLiteral("Gamma Script.txt"));
    QProcess& third = startProgram({QStringLiteral("Gamma Script.txt")});
    EXPECT_TRUE(endsByItself(third)) << third.exitCode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowOf(second, "Gamma Script").has_value(); }, 60000))
        << describe(shownWindows()).toStdString();
    const auto windowsOfSecond = [&] { return windowCount(second); };
    const qsizetype before = windowsOfSecond();
    ASSERT_EQ(::kill(pid_t(second.processId()), SIGINT), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowsOfSecond() > before || second.state() != QProcess::Running; }, 60000));
    EXPECT_GT(windowsOfSecond(), before) << describe(shownWindows()).toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_NE(socketInode(), 0u);
    // Another signal while the question is up asks nothing more (the
    // program's answers on its socket show that its event loop ran since).
    const qsizetype asking = windowsOfSecond();
    ASSERT_EQ(::kill(pid_t(second.processId()), SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return isUp(second, "Beta Script") && isUp(second, "Beta Script"); }, 60000));
    EXPECT_EQ(windowsOfSecond(), asking) << describe(shownWindows()).toStdString();
}

TEST_F(SecondStart, FilesHandedOverBeforeAQuitSignalEndsTheStartOpenSomewhere)
{
    // The running program is still starting (a Word document that a
    // stand-in converter takes half a minute over) when a later start hands
    // it a file and ends as handed over; then a quit signal ends the first
    // start. The handed file was promised to the running program: it must
    // open, in it or in another start, never nowhere.
    const QString word = slowWordDocument();
    QProcess& first = startProgram({word}, false, slowConverter());
    ASSERT_TRUE(first.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowOf(first, "Opening Word Document").has_value(); }, 120000))
        << describe(shownWindows()).toStdString();

    scriptFile(QStringLiteral("Beta Script.txt"));
    QProcess& second = startProgram({QStringLiteral("Beta Script.txt")});
    ASSERT_TRUE(endsByItself(second)) << "the second start ended as handed over";
    ASSERT_TRUE(windowOf(first, "Opening Word Document").has_value()) << "the first start is still under way";

    ASSERT_EQ(::kill(pid_t(first.processId()), SIGTERM), 0);
    bool betaShown = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const ShownWindow& w : shownWindows())
                betaShown = betaShown || w.title.contains(QStringLiteral("Beta Script"));
            return betaShown;
        },
        30000))
        << "the handed-over file opened nowhere; first ended: " << (first.state() == QProcess::NotRunning);
    QFile settings(settingsFile);
    if (settings.open(QIODevice::ReadOnly)) {
        EXPECT_TRUE(betaShown || settings.readAll().contains("Beta Script"));
    }
}

TEST_F(SecondStart, AQuitSignalWhileAStartsAlertIsUpEndsTheStart)
{
    // The start tells that its file is missing; a quit signal meanwhile
    // (the session ends) ends the start, as before the files open it must,
    // without waiting for someone to answer the alert.
    QProcess& program = startProgram({folder.filePath(QStringLiteral("Missing Script.vl5s"))});
    ASSERT_TRUE(program.waitForStarted(30000));
    // The splash first, then the alert in a window of its own.
    std::optional<quint32> splash;
    const auto alertUp = [&] {
        for (const ShownWindow& w : shownWindows())
            if (w.pid == program.processId()) {
                if (!splash)
                    splash = w.id;
                else if (w.id != *splash)
                    return true;
            }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(alertUp, 120000)) << describe(shownWindows()).toStdString();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    EXPECT_TRUE(program.waitForFinished(30000)) << "still running: " << describe(shownWindows()).toStdString();
}

} // namespace
