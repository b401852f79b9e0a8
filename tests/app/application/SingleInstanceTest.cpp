// The running copy's socket: what a later start may send it (a well-formed
// list opens once "GO" follows; anything else is dropped and opens nothing,
// and the socket goes on serving), what a start keeps to before it sends,
// idle connections, where the socket lies, a start that finds a socket left
// by a copy that died (taken over) or one whose copy hangs (left to it), and
// a copy that ends (its own socket goes, another's stays).

#include "app/application/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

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

// The file's inode (0: not there).
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A start of another copy, in a thread of its own (the running copy of the
// test answers from this thread's event loop, which runs meanwhile).
struct BesideStart {
    SingleInstance::Outcome outcome = SingleInstance::Outcome::Alone;
    QStringList filesLeft;
};
BesideStart startBeside(const QString& path, const QStringList& files)
{
    BesideStart result;
    std::atomic<bool> done = false;
    std::thread thread([&] {
        SingleInstance start(path, false);
        result.outcome = start.start(files);
        result.filesLeft = start.filesLeft();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 120000));
    thread.join();
    return result;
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

TEST_F(SingleInstanceTest, AWellFormedListOpensOnceTheStartSaysGo)
{
    // Names are the file system's bytes, also those that are no UTF-8: each
    // reaches the copy as the program reads its own command line.
    const QByteArray notUtf8("/tmp/b\xFF\xFE.txt");
    EXPECT_EQ(exchange(openMessage(QByteArray("/home/u/Evening News.rtf") + '\0' + "/tmp/b\xC3\xA4r.vl5s" + '\0' +
                                   notUtf8 + '\0'),
                       "GO"),
              "OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, (QList<QStringList>{{"/home/u/Evening News.rtf", QString::fromUtf8("/tmp/b\xC3\xA4r.vl5s"),
                                             QFile::decodeName(notUtf8)}}));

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

TEST_F(SingleInstanceTest, AStartKeepsToTheRulesOfAMessageBeforeItSends)
{
    QStringList many;
    for (int i = 0; i < SingleInstance::kMaxFiles * 2 + 10; ++i)
        many << QStringLiteral("/tmp/file %1.rtf").arg(i);
    QStringList long1500;
    for (int i = 0; i < 900; ++i)
        long1500 << QStringLiteral("/tmp/%1/%2.rtf").arg(QString(1500, u'n')).arg(i);
    const QString tooLong = u'/' + QString(SingleInstance::kMaxPathBytes + 349, u'x');
    const struct {
        const char* what;
        QStringList files;
        QStringList opened;
        qsizetype messages;
    } cases[] = {
        // Refused by name (no file this system opens); the others go.
        {"a path longer than a path may be", {tooLong, QStringLiteral("/tmp/a.rtf")}, {QStringLiteral("/tmp/a.rtf")}, 1},
        {"only a path longer than a path may be", {tooLong}, {}, 1},
        {"more files than one message holds", many, many, 3},
        {"a list longer than one message holds", long1500, long1500, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        const BesideStart start = startBeside(socketPath(), c.files);
        EXPECT_EQ(start.outcome, SingleInstance::Outcome::HandedOver);
        EXPECT_TRUE(start.filesLeft.isEmpty()) << start.filesLeft.size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= c.messages; }, 10000));
        QTest::qWait(50); // nothing more comes
        EXPECT_EQ(received.size(), c.messages);
        QStringList opened;
        for (const QStringList& files : received)
            opened += files;
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(SingleInstanceTest, IdleConnectionsNeverKeepAStartOut)
{
    // More idle starts than may wait at one time, some with half a message.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < SingleInstance::kMaxConnections + 16; ++i) {
        auto client = std::make_unique<QLocalSocket>();
        client->connectToServer(socketPath());
        ASSERT_TRUE(client->waitForConnected(5000)) << i;
        if (i % 2 == 1) {
            client->write(openMessage(QByteArray("/a") + '\0').left(10));
            client->flush();
        }
        idle.push_back(std::move(client));
    }
    QTest::qWait(0);
    const BesideStart start = startBeside(socketPath(), {QStringLiteral("/tmp/x.rtf")});
    EXPECT_EQ(start.outcome, SingleInstance::Outcome::HandedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QList<QStringList>{QStringList{"/tmp/x.rtf"}});
    // The oldest idle ones were let go to make room; the idle ones left time out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(idle.begin(), idle.end(),
                               [](const auto& c) { return c->state() == QLocalSocket::UnconnectedState; });
        },
        SingleInstance::kReceiveMs + 20000));
}

TEST(SingleInstanceStart, ASocketLeftByACopyThatDiedIsTakenOverAndOneWhoseCopyHangsIsLeftToIt)
{
    for (const bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "a copy that hangs" : "a copy that died");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("velorin.socket"));
        const int left = leftSocketAt(path, hangs);
        ASSERT_NE(left, -2);
        const ino_t leftInode = inodeOf(path);
        ASSERT_NE(leftInode, 0u);

        SingleInstance instance(path, false);
        instance.setAnswerWait(1000);
        QStringList received;
        bool told = false;
        instance.openDocuments = [&](const QStringList& files) {
            received = files;
            told = true;
        };
        if (hangs) {
            // It took the connection (its backlog did): it lives. Its socket
            // stays its own; this start runs on its own with its files.
            EXPECT_EQ(instance.start({QStringLiteral("/tmp/x.rtf")}), SingleInstance::Outcome::Alone);
            EXPECT_FALSE(instance.isListening());
            EXPECT_EQ(instance.filesLeft(), QStringList{"/tmp/x.rtf"});
            EXPECT_EQ(inodeOf(path), leftInode);
            ::close(left);
            continue;
        }
        EXPECT_EQ(instance.start({QStringLiteral("/tmp/x.rtf")}), SingleInstance::Outcome::Listening);
        EXPECT_TRUE(instance.isListening());
        EXPECT_EQ(instance.filesLeft(), QStringList{"/tmp/x.rtf"});
        // This user's alone, and no private name left beside it.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"velorin.socket"});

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

TEST(SingleInstanceStart, TwoStartsThatFindALeftSocketTogetherMakeOneRunningCopy)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("velorin.socket"));
        ASSERT_EQ(leftSocketAt(path, false), -1);
        // Each start in a thread of its own; the one that listens serves
        // (its thread's events) until both are done.
        std::atomic<int> done = 0;
        SingleInstance::Outcome outcomes[2] = {};
        std::unique_ptr<QThread> threads[2];
        for (int i = 0; i < 2; ++i) {
            threads[i].reset(QThread::create([&, i] {
                SingleInstance start(path, false);
                outcomes[i] = start.start({QStringLiteral("/tmp/%1.rtf").arg(i)});
                ++done;
                while (start.isListening() && done.load() < 2)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }));
            threads[i]->start();
        }
        for (auto& thread : threads)
            ASSERT_TRUE(thread->wait(60000));
        std::sort(std::begin(outcomes), std::end(outcomes));
        EXPECT_EQ(outcomes[0], SingleInstance::Outcome::HandedOver);
        EXPECT_EQ(outcomes[1], SingleInstance::Outcome::Listening);
    }
}

TEST(SingleInstanceStart, ACopyThatEndsRemovesItsOwnSocketAndNoOtherCopys)
{
    for (const bool takenOver : {false, true}) {
        SCOPED_TRACE(takenOver ? "another copy's socket has the name now" : "its own socket");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("velorin.socket"));
        SingleInstance instance(path, false);
        ASSERT_EQ(instance.start({}), SingleInstance::Outcome::Listening);
        ino_t other = 0;
        if (takenOver) {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_EQ(leftSocketAt(path, false), -1);
            other = inodeOf(path);
        }
        instance.stopListening();
        EXPECT_FALSE(instance.isListening());
        EXPECT_EQ(inodeOf(path), other);
    }
}

TEST(SingleInstanceStart, ACommandLineNameThatIsNoUtf8IsLeftOutAndTheOthersKept)
{
    // Read as text, "b\xFF.txt" would be "b\uFFFD.txt": another file, or none.
    const char* const argv[] = {"velorin", "/tmp/Evening News.rtf", "b\xC3\xA4r.txt", "b\xFF\xFE.txt", "relative/c.vl5s"};
    EXPECT_EQ(SingleInstance::commandLineFiles(5, argv),
              (QStringList{"/tmp/Evening News.rtf", QString::fromUtf8("b\xC3\xA4r.txt"), "relative/c.vl5s"}));
    EXPECT_TRUE(SingleInstance::commandLineFiles(1, argv).isEmpty());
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

} // namespace
