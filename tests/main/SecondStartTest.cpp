// The real program started twice on one display: the second start hands its
// file to the program that runs (which opens it in a window of its own
// process) and ends by itself with status 0, also when a program that died
// left its socket behind; a second start without files brings the running
// program's front window forward. What the programs show is read from the X
// server: each top-level window with its process, title and place in the
// stacking order.

#include "app/application/SingleInstance.h"
#include "app/settings/ZRB_Preferences.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A top-level window as the X server shows it.
struct ShownWindow {
    quint32 id = 0;
    qint64 pid = 0;
    QString title;
};

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply) * (reply->format / 8));
    std::free(reply);
    return value;
}

// The mapped top-level windows, the rearmost first (the server's stacking
// order; the tests' display has no window manager).
QList<ShownWindow> shownWindows()
{
    QList<ShownWindow> result;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return result;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!mapped)
            continue;
        ShownWindow w;
        w.id = children[i];
        const QByteArray pid = property(c, children[i], pidAtom, XCB_ATOM_CARDINAL);
        if (pid.size() >= 4) {
            quint32 value = 0;
            std::memcpy(&value, pid.constData(), 4);
            w.pid = value;
        }
        w.title = QString::fromUtf8(property(c, children[i], nameAtom, utf8));
        result << w;
    }
    std::free(tree);
    return result;
}

QString describe(const QList<ShownWindow>& windows)
{
    QStringList lines;
    for (const ShownWindow& w : windows)
        lines << QStringLiteral("%1 (process %2)").arg(w.title).arg(w.pid);
    return lines.join(QStringLiteral(", "));
}

class SecondStart : public ::testing::Test {
protected:
    SecondStart()
    {
        // The programs started here find one another through this folder
        // (and the test finds their socket through it).
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(folder.filePath("runtime"));
        QFile::setPermissions(folder.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.filePath("runtime")));
        // Their settings: no update check over the network at start-up.
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
        ZRB_Preferences::Reset();
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::Save();
        ZRB_Preferences::Reset();
        qputenv("XDG_CONFIG_HOME", savedConfig);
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
    QProcess& startProgram(const QStringList& arguments)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.path());
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(VELORIN_PROGRAM), arguments);
        programs.push_back(std::move(p));
        return *programs.back();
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
        for (const ShownWindow& w : shownWindows())
            if (w.pid == program.processId() && w.title.contains(name))
                return w;
        return std::nullopt;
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
        probe.write(QByteArray("VLRNOPEN") + QByteArray(4, '\0'));
        if (!probe.waitForBytesWritten(1000) && probe.bytesToWrite() > 0)
            return false;
        while (probe.bytesAvailable() < 2)
            if (!probe.waitForReadyRead(5000))
                return false;
        return probe.read(2) == "OK";
    }

    static bool endsByItself(QProcess& program)
    {
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    QTemporaryDir folder;
    QByteArray savedRuntime;
    std::vector<std::unique_ptr<QProcess>> programs;
};

// A socket file bound at the path and closed, as a program that died leaves it.
bool leaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

TEST_F(SecondStart, ASecondStartsFileOpensInTheRunningProgramAndTheStartEnds)
{
    for (const bool deadSocket : {false, true}) {
        SCOPED_TRACE(deadSocket ? "a program that died left its socket" : "no socket");
        const QString socket = SingleInstance::defaultSocketPath();
        QFile::remove(socket);
        if (deadSocket) {
            ASSERT_TRUE(leaveDeadSocket(socket)) << socket.toStdString();
        }
        const QString alpha = scriptFile(QStringLiteral("Alpha Script.txt"));
        QProcess& first = startProgram({alpha});
        ASSERT_TRUE(first.waitForStarted(30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return isUp(first, "Alpha Script"); }, 60000))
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
        first.waitForFinished(10000);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return place(other) > place(alpha); }, 10000));
    const auto windowsOfFirst = [&] {
        qsizetype n = 0;
        for (const ShownWindow& w : shownWindows())
            n += w.pid == first.processId() ? 1 : 0;
        return n;
    };
    const qsizetype windowsBefore = windowsOfFirst();

    QProcess& second = startProgram({});
    EXPECT_TRUE(endsByItself(second)) << second.exitCode();
    EXPECT_TRUE(QTest::qWaitFor([&] { return place(alpha) > place(other); }, 60000))
        << describe(shownWindows()).toStdString();
    // Nothing new opened (no untitled script).
    EXPECT_EQ(windowsOfFirst(), windowsBefore) << describe(shownWindows()).toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}
