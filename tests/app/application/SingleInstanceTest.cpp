// The running copy's socket: what a later start may send it (a well-formed
// list opens once "GO" follows; anything else is dropped and opens nothing,
// and the socket goes on serving), where the socket lies, and a start that
// finds a socket left by a copy that died or one whose copy hangs.

#include "app/application/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace {

// A message as a start writes it: magic, list length, the list.
QByteArray openMessage(const QByteArray& list, std::optional<quint32> length = std::nullopt)
{
    char bytes[4];
    qToBigEndian<quint32>(length.value_or(quint32(list.size())), bytes);
    return QByteArray("VLRNOPEN") + QByteArray(bytes, 4) + list;
}

// A socket file bound at the path; listening (with no one ever accepting)
// or closed at once as a copy that died leaves it. Answers the descriptor
// (-1 when closed).
int leftSocketAt(const QString& path, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -2;
    }
    if (listening && ::listen(fd, 4) == 0)
        return fd;
    ::close(fd);
    return -1;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() : server(socketPath(), false)
    {
        server.openDocuments = [this](const QStringList& files) { received << files; };
        EXPECT_EQ(server.start({}), SingleInstance::Outcome::Listening);
    }

    QString socketPath() const { return folder.filePath(QStringLiteral("velorin.socket")); }

    // Sends the bytes as a start would and waits for the running copy's
    // word: "OK", or nothing once it closed the connection. With "GO" the
    // start says it after that answer.
    QByteArray exchange(const QByteArray& bytes, const QByteArray& go = {})
    {
        QLocalSocket client;
        client.connectToServer(socketPath());
        if (!client.waitForConnected(5000))
            return "not connected";
        client.write(bytes);
        client.flush();
        QByteArray answer;
        const bool ended = QTest::qWaitFor(
            [&] {
                answer += client.readAll();
                return answer.size() >= 2 || client.state() == QLocalSocket::UnconnectedState;
            },
            10000);
        if (!ended)
            return "no answer in time";
        if (answer == "OK" && !go.isEmpty()) {
            client.write(go);
            client.flush();
            if (!QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 10000))
                return "not closed after GO";
        }
        return answer;
    }

    QTemporaryDir folder;
    SingleInstance server;
    QList<QStringList> received;
};

} // namespace

TEST_F(SingleInstanceTest, AWellFormedListOpensOnceTheStartSaysGo)
{
    EXPECT_EQ(exchange(openMessage(QByteArray("/home/u/Evening News.rtf") + '\0' + "/tmp/b\xC3\xA4r.vl5s" + '\0'), "GO"),
              "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, (QList<QStringList>{{"/home/u/Evening News.rtf", QString::fromUtf8("/tmp/b\xC3\xA4r.vl5s")}}));

    // No files: the copy is told (it brings its front window forward).
    received.clear();
    EXPECT_EQ(exchange(openMessage({}), "GO"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QList<QStringList>{QStringList{}});
}

TEST_F(SingleInstanceTest, AMalformedMessageOpensNothingAndTheSocketGoesOnServing)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QByteArray go;
        bool answered;
    } cases[] = {
        {"another program's message", QByteArray("GET / HTTP/1.1\r\n\r\n"), {}, false},
        {"a list longer than allowed", openMessage("/a", SingleInstance::kMaxListBytes + 1), {}, false},
        {"a relative path", openMessage(QByteArray("notes.txt") + '\0'), {}, false},
        {"an empty path", openMessage(QByteArray("/a") + '\0' + '\0'), {}, false},
        {"a path not ended", openMessage("/a"), {}, false},
        {"a path that is no UTF-8", openMessage(QByteArray("/a\xFF\xFE") + '\0'), {}, false},
        {"a path longer than a path may be", openMessage('/' + QByteArray(SingleInstance::kMaxPathBytes, 'x') + '\0'), {}, false},
        {"more files than allowed", openMessage(QByteArray("/a\0", 3).repeated(SingleInstance::kMaxFiles + 1)), {}, false},
        {"a start that ends before GO", openMessage(QByteArray("/a") + '\0'), {}, true},
        {"another word in place of GO", openMessage(QByteArray("/a") + '\0'), "NO", true},
        {"more after GO", openMessage(QByteArray("/a") + '\0'), "GO and more", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(exchange(c.bytes, c.go), c.answered ? QByteArray("OK") : QByteArray());
    }
    // A message cut short: the copy waits for the rest, then gives up.
    {
        QLocalSocket client;
        client.connectToServer(socketPath());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(openMessage(QByteArray("/a") + '\0').left(14));
        client.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; },
                                    SingleInstance::kReceiveMs + 10000));
    }
    QTest::qWait(50); // nothing queued for later either
    EXPECT_TRUE(received.isEmpty()) << received.size();

    EXPECT_EQ(exchange(openMessage(QByteArray("/a") + '\0'), "GO"), "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QList<QStringList>{QStringList{"/a"}});
}

TEST(SingleInstanceStart, ASocketLeftByACopyThatDiedOrOneThatHangsIsTakenOver)
{
    for (const bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "a copy that hangs" : "a copy that died");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("velorin.socket"));
        const int left = leftSocketAt(path, hangs);
        ASSERT_NE(left, -2);
        ASSERT_TRUE(QFileInfo::exists(path));

        SingleInstance instance(path, false);
        instance.setAnswerWait(1000);
        QStringList received;
        bool told = false;
        instance.openDocuments = [&](const QStringList& files) {
            received = files;
            told = true;
        };
        EXPECT_EQ(instance.start({QStringLiteral("/tmp/x.rtf")}), SingleInstance::Outcome::Listening);
        EXPECT_TRUE(instance.isListening());
        if (left >= 0)
            ::close(left);

        // The socket is this copy's now: a later start reaches it.
        QLocalSocket client;
        client.connectToServer(path);
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(openMessage(QByteArray("/b") + '\0'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() >= 2; }, 10000));
        EXPECT_EQ(client.readAll(), "OK");
        client.write("GO");
        client.flush();
        ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 10000));
        EXPECT_EQ(received, QStringList{"/b"});
    }
}

TEST(SingleInstanceStart, TheSocketLiesInTheUsersOwnRuntimeFolderOrTheUsersNameInTheTemporaryFolder)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir own; // made for this user alone (0700)
    QTemporaryDir shared;
    QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther);
    const struct {
        const char* what;
        std::optional<QString> runtime;
        QString folder;
        bool userOnly;
    } cases[] = {
        {"the user's own runtime folder", own.path(), own.path(), false},
        {"a runtime folder others may read", shared.path(), QDir::tempPath(), true},
        {"a runtime folder that is not there", own.path() + QStringLiteral("/gone"), QDir::tempPath(), true},
        {"a relative runtime folder", QStringLiteral("run"), QDir::tempPath(), true},
        {"no runtime folder", std::nullopt, QDir::tempPath(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.runtime)
            qputenv("XDG_RUNTIME_DIR", c.runtime->toUtf8());
        else
            qunsetenv("XDG_RUNTIME_DIR");
        bool userOnly = !c.userOnly;
        const QString path = SingleInstance::defaultSocketPath(&userOnly);
        EXPECT_EQ(QFileInfo(path).path(), QDir(c.folder).path());
        EXPECT_EQ(userOnly, c.userOnly);
        // The application, the user and the display in the name.
        EXPECT_EQ(QFileInfo(path).fileName(),
                  QStringLiteral("com.mirovane.velorin-%1-%2").arg(::getuid()).arg(QGuiApplication::platformName()));
    }
    qputenv("XDG_RUNTIME_DIR", saved);
}
