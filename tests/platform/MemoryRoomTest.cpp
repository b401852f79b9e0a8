// The memory a process may still take: under an address-space limit, what
// that limit leaves, and never more than the machine has available.

#include "platform/system/MemoryRoom.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

qint64 field(const char* file, QByteArrayView name)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name) && line.size() > name.size() && line[name.size()] == ':')
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

TEST(MemoryRoom, TheAddressSpaceLimitAndTheMachinesMemoryBoundIt)
{
    const qint64 available = field("/proc/meminfo", "MemAvailable");
    ASSERT_GT(available, 0);
    const qint64 room = MemoryRoom::left();
    EXPECT_GT(room, 0);
    EXPECT_LE(room, available + (qint64(64) << 20));

    // A limit of what is mapped now and 100 MB more leaves about 100 MB
    // (not under the address sanitizer, whose shadow maps terabytes).
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's mappings";
#endif
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    const qint64 mapped = field("/proc/self/status", "VmSize");
    ASSERT_GT(mapped, 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(mapped + (qint64(100) << 20));
    if (saved.rlim_max != RLIM_INFINITY && tight.rlim_cur > saved.rlim_max)
        GTEST_SKIP() << "the hard limit is lower";
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    const qint64 limited = MemoryRoom::left();
    ::setrlimit(RLIMIT_AS, &saved);
    EXPECT_GT(limited, qint64(60) << 20);
    EXPECT_LE(limited, qint64(100) << 20);
}

} // namespace
