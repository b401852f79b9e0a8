// The running copy's socket: what a later start may send it (a well-formed
// list opens once "GO" follows, and the start is told "TAKEN"; anything else
// is dropped and opens nothing, and the socket goes on serving), what a
// start keeps to before it sends, idle connections, a copy held busy after
// its answer (the files still open once, in one copy), a program of another
// user (refused), where the socket lies, a start that finds a socket left by
// a copy that died (taken over) or one whose copy hangs (left to it), a
// copy that ends (its own socket goes, another's stays), and one that will
// not open the files (it quits: the start is told "QUITS", not "TAKEN").

#include "app/application/SingleInstance.h"

#include "app/application/QuitSignals.h"
#include "common/NoFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace {

// A message as a start writes it: magic, list length, the list.
QByteArray openMessage(const QByteArray& list, std::optional<quint32> length = std::nullopt)
{
    char bytes[4];
    qToBigEndian<quint32>(length.value_or(quint32(list.size())), bytes);
    return QByteArray("VLRNOPN2") + QByteArray(bytes, 4) + list;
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
BesideStart startBeside(const QString& path, const QStringList& files, int answerWaitMs = SingleInstance::kAnswerMs,
                        std::atomic<bool>* finished = nullptr)
{
    BesideStart result;
    std::atomic<bool> done = false;
    std::thread thread([&] {
        SingleInstance start(path, false);
        start.setAnswerWait(answerWaitMs);
        result.outcome = start.start(files);
        result.filesLeft = start.filesLeft();
        done = true;
        if (finished)
            *finished = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 120000));
    thread.join();
    return result;
}

// The warnings of the program's log, as they are written.
QStringList& logged()
{
    static QStringList lines;
    return lines;
}
void keepLog(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        logged() << text;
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
    // start says it after that answer (once beforeGo ran) and waits for the
    // copy to close the connection: what the copy said then follows ("OK"
    // "TAKEN").
    QByteArray exchange(const QByteArray& bytes, const QByteArray& go = {}, const std::function<void()>& beforeGo = {})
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
            if (beforeGo)
                beforeGo();
            client.write(go);
            client.flush();
            if (!QTest::qWaitFor(
                    [&] {
                        answer += client.readAll();
                        return client.state() == QLocalSocket::UnconnectedState;
                    },
                    10000))
                return "not closed after GO";
            answer += client.readAll();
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
              "OKTAKEN");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, (QList<QStringList>{{"/home/u/Evening News.rtf", QString::fromUtf8("/tmp/b\xC3\xA4r.vl5s"),
                                             QFile::decodeName(notUtf8)}}));

    // No files: the copy is told (it brings its front window forward).
    received.clear();
    EXPECT_EQ(exchange(openMessage({}), "GO"), "OKTAKEN");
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
    // And nothing queued for later either: a well-formed message after them
    // all is the first and only one to reach the copy (it opens as its
    // exchange ends, so any earlier one would have come before it).
    EXPECT_EQ(exchange(openMessage(QByteArray("/a") + '\0'), "GO"), "OKTAKEN");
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
        // Nothing more comes: a mark handed over after the start reaches the
        // copy next.
        EXPECT_EQ(exchange(openMessage(QByteArray("/mark") + '\0'), "GO"), "OKTAKEN");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty() && received.back() == QStringList{"/mark"}; }, 10000));
        received.removeLast();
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

TEST_F(SingleInstanceTest, ACopyHeldBusyAfterItsAnswerStillTakesTheFilesAndAStartThatGaveUpOpensThemItself)
{
    // The copy answers, then its event loop is held past its wait for "GO":
    // either the copy takes the files and the start is told so, or the start
    // gives up first, runs on its own with its files, and the copy opens
    // nothing. Never both, never neither.
    constexpr int kCopyWaitMs = 300;
    server.setReceiveWait(kCopyWaitMs);
    const QtMessageHandler before = qInstallMessageHandler(keepLog);
    const QStringList files{QStringLiteral("/tmp/held.rtf")};
    const auto opened = [&] { return QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000); };
    {
        SCOPED_TRACE("busy past its wait; the start's GO came meanwhile");
        received.clear();
        server.answered = [] { QThread::msleep(3 * kCopyWaitMs); };
        const BesideStart start = startBeside(socketPath(), files);
        EXPECT_EQ(start.outcome, SingleInstance::Outcome::HandedOver);
        EXPECT_TRUE(start.filesLeft.isEmpty());
        EXPECT_TRUE(opened());
        EXPECT_EQ(received, QList<QStringList>{files});
    }
    {
        SCOPED_TRACE("the GO comes while the copy's timers run, after its wait is over");
        // Busy past its wait, the copy then runs its timers that are due:
        // first one of the test's (due before its wait's end), in which the
        // start's GO arrives, then its own wait's end, before the copy reads
        // its socket again.
        received.clear();
        std::atomic<bool> sayGo = false, saidGo = false;
        QByteArray heard;
        std::thread client([&] {
            QLocalSocket socket;
            socket.connectToServer(socketPath());
            if (!socket.waitForConnected(5000))
                return;
            socket.write(openMessage(QFile::encodeName(files.front()) + '\0'));
            socket.waitForBytesWritten(5000);
            while (heard.size() < 2 && socket.waitForReadyRead(10000))
                heard += socket.readAll();
            const QDeadlineTimer cap(30000);
            while (!sayGo.load() && !cap.hasExpired())
                QThread::msleep(1);
            socket.write("GO");
            socket.waitForBytesWritten(5000);
            saidGo = true;
            while (socket.waitForReadyRead(10000))
                heard += socket.readAll();
            heard += socket.readAll();
        });
        server.answered = [&] {
            QTimer::singleShot(kCopyWaitMs / 2, &server, [&] {
                sayGo = true;
                const QDeadlineTimer cap(30000);
                while (!saidGo.load() && !cap.hasExpired())
                    QThread::msleep(1);
                QThread::msleep(50); // the bytes are the copy's to read now
            });
            QThread::msleep(2 * kCopyWaitMs);
        };
        EXPECT_TRUE(opened());
        EXPECT_EQ(received, QList<QStringList>{files});
        client.join();
        EXPECT_EQ(heard, "OKTAKEN");
    }
    {
        SCOPED_TRACE("busy until the start gave up waiting");
        received.clear();
        logged().clear();
        std::atomic<bool> startDone = false;
        server.answered = [&] {
            const QDeadlineTimer cap(60000);
            while (!startDone.load() && !cap.hasExpired())
                QThread::msleep(5);
        };
        const BesideStart start = startBeside(socketPath(), files, 1000, &startDone);
        EXPECT_EQ(start.outcome, SingleInstance::Outcome::Alone);
        EXPECT_EQ(start.filesLeft, files);
        // The copy found that its word could no longer be sent, and opened nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged().join('\n').contains("gave up waiting"); }, 10000))
            << logged().join('\n').toStdString();
        EXPECT_TRUE(logged().join('\n').contains("did not take the files")) << logged().join('\n').toStdString();
        EXPECT_TRUE(received.isEmpty()) << received.size();
    }
    server.answered = {};
    qInstallMessageHandler(before);
}

TEST_F(SingleInstanceTest, AProgramOfAnotherUserIsRefused)
{
    EXPECT_TRUE(SingleInstance::isThisUsersPeer(::geteuid()));
    EXPECT_FALSE(SingleInstance::isThisUsersPeer(::geteuid() + 1));
    if (::geteuid() != 0)
        GTEST_SKIP() << "a program of another user can only be started by root";
    // The socket within its reach, as in a folder shared by mistake; a
    // process of another user sends a well-formed message.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ExeOther));
    ASSERT_EQ(::chmod(QFile::encodeName(socketPath()).constData(), 0666), 0);
    const QtMessageHandler before = qInstallMessageHandler(keepLog);
    logged().clear();
    const QByteArray name = QFile::encodeName(socketPath());
    const QByteArray message = openMessage(QByteArray("/tmp/theirs.rtf") + '\0');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after a fork: exits 0 when refused
        // (closed with no answer), 1 when answered, more on a failure.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(10 + errno % 100);
        ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 20000) <= 0)
            ::_exit(2);
        char answer[2];
        const ssize_t got = ::recv(fd, answer, 2, 0);
        if (got > 0)
            ::send(fd, "GO", 2, MSG_NOSIGNAL);
        // Closed unread: the end of the connection, or its reset.
        ::_exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : got > 0 ? 1 : 2);
    }
    int status = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;
    EXPECT_TRUE(logged().join('\n').contains("from a program of another user (uid 65534) was refused"))
        << logged().join('\n').toStdString();
    qInstallMessageHandler(before);
    // This user's own start is taken as before.
    EXPECT_EQ(exchange(message, "GO"), "OKTAKEN");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QList<QStringList>{QStringList{"/tmp/theirs.rtf"}});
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
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return client.bytesAvailable() >= 5 || client.state() == QLocalSocket::UnconnectedState; }, 10000));
        EXPECT_EQ(client.readAll(), "TAKEN");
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

TEST(SingleInstanceStart, AListenerOfAnotherUserBehindALinkAtTheSocketsNameIsSentNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a program of another user can only be started by root";
    // The link is the user's (only the user can make one in the runtime
    // folder); what it leads to is a socket where a program of another
    // user (nobody) listens, in a folder open to it.
    QTemporaryDir folder;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0711), 0);
    const QString theirs = folder.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkdir(theirs));
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
    const QByteArray theirSocket = QFile::encodeName(theirs + QStringLiteral("/listening"));
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after a fork. Listens until told the
        // start is over, then counts what it received: exits with the count
        // of bytes (0: none), 200 when no one connected, more on a failure.
        ::close(ready[0]);
        ::close(done[1]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(210);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, theirSocket.constData(), size_t(theirSocket.size()));
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 4) != 0)
            ::_exit(211);
        if (::write(ready[1], "L", 1) != 1)
            ::_exit(212);
        int connection = -1;
        for (;;) {
            pollfd wait[2] = {{fd, POLLIN, 0}, {done[0], POLLIN, 0}};
            if (::poll(wait, 2, 60000) <= 0)
                ::_exit(213);
            // A connection made before the start ended is taken first.
            if ((wait[0].revents & POLLIN) && connection < 0)
                connection = ::accept(fd, nullptr, nullptr);
            if (wait[1].revents != 0)
                break;
        }
        if (connection < 0)
            ::_exit(200);
        long count = 0;
        char bytes[4096];
        for (ssize_t got; (got = ::recv(connection, bytes, sizeof(bytes), MSG_DONTWAIT)) > 0;)
            count += got;
        ::_exit(int(std::min(count, 199L)));
    }
    ::close(ready[1]);
    ::close(done[0]);
    char word = 0;
    ASSERT_EQ(::read(ready[0], &word, 1), 1);

    const QString path = folder.filePath(QStringLiteral("velorin.socket"));
    ASSERT_TRUE(QFile::link(QFile::decodeName(theirSocket), path));
    const QtMessageHandler before = qInstallMessageHandler(keepLog);
    logged().clear();
    SingleInstance instance(path, false);
    QElapsedTimer took;
    took.start();
    const SingleInstance::Outcome outcome = instance.start({QStringLiteral("/tmp/mine.rtf")});
    const qint64 tookMs = took.elapsed();
    qInstallMessageHandler(before);
    // The start is over: the listener counts what reached it.
    ::close(done[1]);
    int status = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 30000));
    ::close(ready[0]);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;
    EXPECT_EQ(outcome, SingleInstance::Outcome::Alone);
    // At once: not after the wait for an answer that could never come.
    EXPECT_LT(tookMs, SingleInstance::kAnswerMs / 2);
    EXPECT_EQ(instance.filesLeft(), QStringList{"/tmp/mine.rtf"});
    EXPECT_FALSE(instance.isListening());
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link is left as it is";
    EXPECT_TRUE(logged().join('\n').contains(QStringLiteral("The program listening on %1 is not this user's (uid 65534)").arg(path)))
        << logged().join('\n').toStdString();
}

TEST(SingleInstanceStart, WhatIsNoLockFileAtTheTakeOverLocksNameIsNeverReadAndAQuitSignalEndsTheWait)
{
    // No copy listens, and a FIFO stands at the lock's name: QLockFile
    // would wait in its read of it for ever. The start waits as for a lock
    // held (within its bound), a quit signal ends that wait at once, and it
    // runs on its own.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("velorin.socket"));
    ASSERT_TRUE(nofiles::makeFifo(path + ".lock"));
    int quits = 0;
    QuitSignals quitSignals([&] { ++quits; });
    ASSERT_TRUE(quitSignals.installed());
    const QtMessageHandler before = qInstallMessageHandler(keepLog);
    logged().clear();
    std::atomic<bool> done{false};
    std::thread signaller([&] {
        while (!done.load()) {
            std::raise(SIGTERM);
            QThread::msleep(50);
        }
    });
    SingleInstance instance(path, false);
    QElapsedTimer took;
    took.start();
    const SingleInstance::Outcome outcome = instance.start({QStringLiteral("/tmp/mine.rtf")});
    const qint64 tookMs = took.elapsed();
    done = true;
    signaller.join();
    qInstallMessageHandler(before);
    EXPECT_EQ(outcome, SingleInstance::Outcome::Alone);
    EXPECT_LT(tookMs, SingleInstance::kConnectMs + 2 * SingleInstance::kAnswerMs);
    EXPECT_EQ(instance.filesLeft(), QStringList{"/tmp/mine.rtf"});
    EXPECT_TRUE(nofiles::isFifo(path + ".lock"));
    EXPECT_TRUE(logged().join('\n').contains(path + ".lock is a FIFO, not a lock file.")) << logged().join('\n').toStdString();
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

TEST_F(SingleInstanceTest, ACopyThatStoppedListeningTakesNoFilesOfAStartUnderWay)
{
    // A start's message is answered "OK"; then the copy begins to quit
    // (main's aboutToQuit: stopListening, then the settings are written,
    // with an alert's event loop when they cannot be). The start's "GO"
    // arrives meanwhile. A copy that is ending opens nothing more (the
    // application drops what comes once it closed), so it must not tell
    // the start "TAKEN": the start would end and its files open nowhere.
    EXPECT_EQ(exchange(openMessage(QByteArray("/home/u/Evening News.rtf") + '\0'), "GO",
                       [&] { server.stopListening(); }),
              QByteArray("OK"))
        << "a copy that stopped listening told the start its files were taken";
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(SingleInstanceTest, AStartIsToldItsFilesWereTakenOnlyWhenTheyWillOpenThere)
{
    // The application will not open them (it quits, or a quit signal ends
    // its start): the real start is not told "TAKEN" and opens its files
    // itself; once the application takes files again, they are handed over.
    bool takes = false;
    server.takesDocuments = [&] { return takes; };
    const QStringList files{QStringLiteral("/home/u/Evening News.rtf")};
    logged().clear();
    const QtMessageHandler before = qInstallMessageHandler(keepLog);
    const BesideStart refused = startBeside(socketPath(), files);
    qInstallMessageHandler(before);
    EXPECT_EQ(refused.outcome, SingleInstance::Outcome::Alone);
    EXPECT_EQ(refused.filesLeft, files);
    EXPECT_TRUE(received.isEmpty()) << "the copy keeps no files it was not told to";
    EXPECT_TRUE(server.isListening());
    // The start is told why: the running copy quits.
    EXPECT_TRUE(logged().join('\n').contains("is quitting; this start opens its files in a Velorin of its own"))
        << logged().join('\n').toStdString();
    EXPECT_EQ(exchange(openMessage(QByteArray("/home/u/Evening News.rtf") + '\0'), "GO"), QByteArray("OKQUITS"));
    EXPECT_TRUE(received.isEmpty());

    takes = true;
    const BesideStart taken = startBeside(socketPath(), files);
    EXPECT_EQ(taken.outcome, SingleInstance::Outcome::HandedOver);
    EXPECT_TRUE(taken.filesLeft.isEmpty());
    EXPECT_EQ(received, QList<QStringList>{files}) << "kept as the start is told, not later";
}

TEST_F(SingleInstanceTest, AStartRefusedDuringAShowWaitsUntilTheCopyTakesItsFilesOrLetsItGo)
{
    // The copy quits while a show is on air: a start is told to wait, and
    // does, for as long as the copy holds it. When the quit is called off
    // its files are taken here; when the copy quits (or dies) the start
    // begins afresh and becomes the running copy itself.
    bool takes = false;
    server.takesDocuments = [&] { return takes; };
    server.holdsStarts = [] { return true; };
    const QStringList files{QStringLiteral("/home/u/Evening News.rtf")};
    {
        // A start that goes while it waits is let go.
        QLocalSocket client;
        client.connectToServer(socketPath());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(openMessage(QByteArray("/home/u/Evening News.rtf") + '\0'));
        QByteArray answer;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (answer += client.readAll()).size() >= 2; }, 10000));
        client.write("GO");
        ASSERT_TRUE(QTest::qWaitFor([&] { return (answer += client.readAll()).size() >= 7; }, 10000));
        EXPECT_EQ(answer, QByteArray("OKWAITS"));
        EXPECT_EQ(server.heldStarts(), 1);
        client.abort();
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.heldStarts() == 0; }, 10000));
    }

    for (const bool calledOff : {true, false}) {
        SCOPED_TRACE(calledOff ? "the quit called off" : "the copy quits");
        received.clear();
        takes = false;
        if (!server.isListening()) {
            ASSERT_EQ(server.start({}), SingleInstance::Outcome::Listening);
        }
        std::atomic<bool> done = false;
        bool listened = false;
        BesideStart result;
        std::thread thread([&] {
            SingleInstance start(socketPath(), false);
            result.outcome = start.start(files);
            result.filesLeft = start.filesLeft();
            listened = start.isListening();
            done = true;
        });
        const bool held = QTest::qWaitFor([&] { return server.heldStarts() == 1; }, 20000);
        EXPECT_TRUE(held);
        EXPECT_FALSE(done.load()) << "the start waits";
        EXPECT_TRUE(received.isEmpty());
        // Asked again while the copy still quits: the start goes on waiting.
        server.answerHeldStarts();
        EXPECT_EQ(server.heldStarts(), held ? 1 : 0);
        if (calledOff) {
            takes = true;
            server.answerHeldStarts();
        } else {
            server.stopListening();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
        thread.join();
        EXPECT_EQ(server.heldStarts(), 0);
        if (calledOff) {
            EXPECT_EQ(result.outcome, SingleInstance::Outcome::HandedOver);
            EXPECT_TRUE(result.filesLeft.isEmpty());
            EXPECT_EQ(received, QList<QStringList>{files});
        } else {
            // The start listens on the socket now, with its files to open.
            EXPECT_EQ(result.outcome, SingleInstance::Outcome::Listening);
            EXPECT_EQ(result.filesLeft, files);
            EXPECT_TRUE(listened);
            EXPECT_TRUE(received.isEmpty());
        }
    }
}

} // namespace
