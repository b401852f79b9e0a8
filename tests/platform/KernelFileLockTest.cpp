// The kernel's lock of a file name: one holder at a time (also against
// QLockFile on the same name, as an older copy takes it), a holder's file
// is taken at once once it let go or died, nothing is synced, and a name
// that is no regular file (or a file larger than a lock) is refused at once
// as no lock file and left as it is; a wait given up ends.

#include "common/HeldSyncs.h"
#include "platform/system/KernelFileLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::atomic<int> syncs{0};

} // namespace

void holdSync() { ++syncs; }

namespace {

TEST(KernelFileLock, OneHolderAtATimeNothingSyncedAndTheNameGoesWithTheLock)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("start.lock"));
    const int syncsBefore = syncs;
    KernelFileLock first(name), second(name);
    ASSERT_TRUE(first.tryLock(1000)) << first.errorString().toStdString();
    EXPECT_FALSE(second.tryLock(50)) << "held by the first";
    EXPECT_TRUE(second.errorString().contains(QStringLiteral("locked by another program")))
        << second.errorString().toStdString();
    first.unlock();
    EXPECT_FALSE(QFile::exists(name)) << "the name goes with the lock";
    ASSERT_TRUE(second.tryLock(1000)) << second.errorString().toStdString();
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(syncs - syncsBefore, 0) << "no sync: a busy disk holds no start";

    // A wait given up ends before its time.
    KernelFileLock third(name);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(third.tryLock(60000, [] { return true; }));
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_TRUE(third.errorString().contains(QStringLiteral("given up"))) << third.errorString().toStdString();
}

TEST(KernelFileLock, QLockFileOnTheSameNameWaitsForItAndIsWaitedFor)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("start.lock"));
    {
        const int syncsBefore = syncs;
        QLockFile older(name);
        ASSERT_TRUE(older.tryLock(1000));
        EXPECT_GT(syncs - syncsBefore, 0) << "the count sees the sync QLockFile makes";
        KernelFileLock lock(name);
        EXPECT_FALSE(lock.tryLock(50)) << "an older copy holds it";
        older.unlock();
        ASSERT_TRUE(lock.tryLock(1000)) << lock.errorString().toStdString();
        QLockFile later(name);
        EXPECT_FALSE(later.tryLock(50)) << "an older copy waits while it is held";
        lock.unlock();
        EXPECT_TRUE(later.tryLock(1000));
    }
    // A holder that died left its file (with its details) behind: taken at once.
    {
        QFile left(name);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("999999\nvelorin\nsomehost\n");
    }
    KernelFileLock lock(name);
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(lock.tryLock(5000)) << lock.errorString().toStdString();
    EXPECT_LT(took.elapsed(), 1000);
}

TEST(KernelFileLock, ANameThatIsNoRegularFileIsNoLockFile)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("start.lock"));
    int socketFd = -1;
    const auto bindSocket = [&] {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        return socketFd >= 0 && ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    };
    const struct {
        const char* kind;
        std::function<bool()> make;
        const char* words;
    } rows[] = {
        {"a folder", [&] { return QDir().mkdir(name); }, "a folder"},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0; }, "a FIFO"},
        {"a link to /dev/zero", [&] { return QFile::link(QStringLiteral("/dev/zero"), name); }, "a symbolic link"},
        {"a link to a file", [&] {
             QFile target(folder.filePath(QStringLiteral("target")));
             return target.open(QIODevice::WriteOnly) && QFile::link(target.fileName(), name);
         }, "a symbolic link"},
        {"a socket", bindSocket, "a socket"},
        {"a user's large file", [&] {
             QFile big(name);
             return big.open(QIODevice::WriteOnly) && big.write(QByteArray(KernelFileLock::kMostLockBytes + 1, 'x')) > 0;
         }, "a file of 65537 bytes"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        QDir(name).removeRecursively();
        QFile::remove(name);
        ASSERT_TRUE(r.make());
        KernelFileLock lock(name);
        EXPECT_FALSE(lock.tryLock(60000));
        EXPECT_EQ(lock.errorString(), QStringLiteral("%1 is %2, not a lock file.").arg(name, QLatin1String(r.words)));
        EXPECT_TRUE(QFileInfo::exists(name) || QFileInfo(name).isSymLink()) << "left as it is";
    }
    if (socketFd >= 0)
        ::close(socketFd);
}

} // namespace
