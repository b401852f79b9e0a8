// The memory a process may still take: under an address-space limit, what
// that limit leaves, and never more than the machine has available; under
// control groups, what the memory controllers of either version leave, read
// where the mount table says they are mounted (folders of the test's here).

#include "platform/system/MemoryRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/resource.h>

namespace {

// Gives in bytes the value of a "name:  number kB" line of a /proc file, or -1 when the file can't
// be opened or has no such line. The colon must follow the name at once, so a longer name with the
// same beginning doesn't match. "VmSize:  2048 kB" is cut to "2048 kB", then "2048", and gives
// 2097152.
qint64 field(const char* file, QByteArrayView name)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Read in one go: files under /proc report a size of 0, so a loop that asks for the end first
    // may stop before the first line.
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
    // Available memory moves between the two readings; 64 MB of slack keeps that from failing the
    // test.
    EXPECT_LE(room, available + (qint64(64) << 20));

    // A limit of what is mapped now and 100 MB more leaves about 100 MB
    // (not under the address sanitizer, whose shadow maps terabytes).
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's mappings";
#endif
    // Kept whole, to be put back after the one call under the tighter limit.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    // The virtual size is what RLIMIT_AS is counted against, not the resident memory.
    const qint64 mapped = field("/proc/self/status", "VmSize");
    ASSERT_GT(mapped, 0);
    rlimit tight = saved;
    // Only the soft limit goes down. A lowered hard limit could not be raised again without
    // privileges.
    tight.rlim_cur = rlim_t(mapped + (qint64(100) << 20));
    // setrlimit refuses a soft limit above the hard one, so the test leaves here, before anything
    // has changed.
    if (saved.rlim_max != RLIM_INFINITY && tight.rlim_cur > saved.rlim_max)
        GTEST_SKIP() << "the hard limit is lower";
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    // No assertion may stand between this call and the restoring one: a failed ASSERT returns at
    // once and would leave the tests after it under the tight limit.
    const qint64 limited = MemoryRoom::left();
    ::setrlimit(RLIMIT_AS, &saved);
    // What the process maps after VmSize was read comes off the 100 MB, hence the wide lower
    // bound.
    EXPECT_GT(limited, qint64(60) << 20);
    EXPECT_LE(limited, qint64(100) << 20);
}

constexpr qint64 kMB = qint64(1) << 20;
// What version 1 reads when no limit is set (the largest count of pages).
constexpr qint64 kNoV1Limit = 9223372036854771712;

// One arrangement of control groups: the two texts handed to groupRoom, the files to lay out for
// it, and the room it should find.
struct GroupCase {
    const char* name;
    // In the form of /proc/self/cgroup, "id:controllers:path"; version 2 is the line with id 0 and
    // no controllers.
    const char* groupList;
    // "%1" is the test's folder; the mount points are under it.
    const char* mountTable;
    // Files under the test's folder and what they hold.
    QMap<QString, QByteArray> files;
    // Empty when no limit applies, which differs from a room of 0.
    std::optional<qint64> room;
};

// Megabytes as the decimal byte count the controller files hold: mb(1) is "1048576".
QByteArray mb(qint64 n) { return QByteArray::number(n * kMB); }

// The optional "shared:" field is there in some rows and absent in others, so the file system type
// has to be found after the lone "-", not at a fixed column.
const char* const kHybridMounts =
    "36 27 0:32 / %1 rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / %1/cpu rw,relatime shared:9 - cgroup cgroup rw,cpu\n"
    "40 36 0:36 / %1/memory rw,relatime shared:12 - cgroup cgroup rw,memory\n"
    "46 36 0:42 / %1/unified rw,relatime - cgroup2 cgroup2 rw\n";
// Only the "memory" line and the "0::" line bear on the result; the groups of the other two
// differ, so taking the wrong line leads to another folder.
const char* const kHybridGroups = "9:name=systemd:/user.slice\n4:memory:/user.slice/app\n1:cpu:/\n0::/user.slice/app\n";

TEST(MemoryRoom, TheLeastRoomOfEveryMemoryControllerUpItsTreeCounts)
{
    // The room of a level is its limit less its usage, and the smallest counts. In the first case
    // the group has 500 - 100 = 400 MB, its parent 1024 - 824 = 200 MB, so 200 is expected. Levels
    // without files are passed over, as in the first hybrid case. In the container's case the
    // files right in the test's folder would give 1 - 1 = 0 if the walk went above the mount
    // point. Version 2's "max" gives no value, while version 1's huge number counts as a limit
    // like another.
    const GroupCase cases[] = {
        {"version 1 alone, the parent's room the least", "4:memory:/user.slice/app\n",
         "40 36 0:36 / %1/memory rw,relatime - cgroup cgroup rw,memory\n",
         {{"memory/user.slice/app/memory.limit_in_bytes", mb(500)},
          {"memory/user.slice/app/memory.usage_in_bytes", mb(100)},
          {"memory/user.slice/memory.limit_in_bytes", mb(1024)},
          {"memory/user.slice/memory.usage_in_bytes", mb(824)},
          {"memory/memory.limit_in_bytes", QByteArray::number(kNoV1Limit)},
          {"memory/memory.usage_in_bytes", mb(3000)}},
         200 * kMB},
        {"version 1 on a controller mounted with another, its own room the least", "3:cpu,memory:/job\n",
         "38 36 0:34 / %1/cpu,memory rw,relatime - cgroup cgroup rw,cpu,memory\n",
         {{"cpu,memory/job/memory.limit_in_bytes", mb(300)},
          {"cpu,memory/job/memory.usage_in_bytes", mb(280)},
          {"cpu,memory/memory.limit_in_bytes", QByteArray::number(kNoV1Limit)},
          {"cpu,memory/memory.usage_in_bytes", mb(1000)}},
         20 * kMB},
        {"version 2 alone: 'max' in the process's group, a limit above it", "0::/user.slice/app\n",
         "46 36 0:42 / %1/unified rw,relatime - cgroup2 cgroup2 rw,nsdelegate\n",
         {{"unified/user.slice/app/memory.max", "max\n"},
          {"unified/user.slice/app/memory.current", mb(50)},
          {"unified/user.slice/memory.max", mb(300)},
          {"unified/user.slice/memory.current", mb(100)}},
         200 * kMB},
        {"version 2 mounted where the mount table says, with a space in its name", "0::/a/b/c\n",
         "30 1 0:26 / %1/my\\040groups rw - cgroup2 none rw\n",
         {{"my groups/a/b/c/memory.max", mb(900)},
          {"my groups/a/b/c/memory.current", mb(100)},
          {"my groups/a/b/memory.max", mb(700)},
          {"my groups/a/b/memory.current", mb(100)},
          {"my groups/a/memory.max", mb(2000)},
          {"my groups/a/memory.current", mb(150)}},
         600 * kMB},
        {"hybrid: version 2 the least", kHybridGroups, kHybridMounts,
         {{"memory/user.slice/app/memory.limit_in_bytes", mb(1024)},
          {"memory/user.slice/app/memory.usage_in_bytes", mb(224)},
          {"unified/user.slice/app/memory.max", mb(600)},
          {"unified/user.slice/app/memory.current", mb(100)}},
         500 * kMB},
        {"hybrid: version 1 the least (the memory controller under version 1)", kHybridGroups, kHybridMounts,
         {{"memory/user.slice/app/memory.limit_in_bytes", mb(1024)},
          {"memory/user.slice/app/memory.usage_in_bytes", mb(824)},
          {"unified/user.slice/app/memory.max", "max\n"},
          {"unified/user.slice/app/memory.current", mb(100)},
          {"unified/user.slice/memory.max", mb(4096)},
          {"unified/user.slice/memory.current", mb(100)}},
         200 * kMB},
        {"a container's view: the mount's root is the process's group, nothing above it is read",
         "4:memory:/docker/abc\n0::/docker/abc\n",
         "40 36 0:36 /docker/abc %1/memory ro,nosuid - cgroup cgroup rw,memory\n"
         "46 36 0:42 /docker/abc %1/unified ro,nosuid - cgroup2 cgroup2 rw\n",
         {{"memory/memory.limit_in_bytes", mb(800)},
          {"memory/memory.usage_in_bytes", mb(300)},
          {"unified/memory.max", "max\n"},
          {"unified/memory.current", mb(300)},
          {"memory.limit_in_bytes", mb(1)},
          {"memory.usage_in_bytes", mb(1)}},
         500 * kMB},
        {"no limit anywhere: version 2 'max' up to its root", "0::/user.slice/app\n",
         "46 36 0:42 / %1/unified rw - cgroup2 cgroup2 rw\n",
         {{"unified/user.slice/app/memory.max", "max\n"},
          {"unified/user.slice/app/memory.current", mb(100)},
          {"unified/user.slice/memory.max", "max\n"},
          {"unified/user.slice/memory.current", mb(100)}},
         std::nullopt},
        {"no limit under version 1: what it reads then", "4:memory:/\n",
         "40 36 0:36 / %1/memory rw - cgroup cgroup rw,memory\n",
         {{"memory/memory.limit_in_bytes", QByteArray::number(kNoV1Limit)},
          {"memory/memory.usage_in_bytes", mb(100)}},
         kNoV1Limit - 100 * kMB},
        {"no memory controller: a version-1 mount of another controller holds no memory files", "1:cpu:/x\n",
         "37 36 0:33 / %1/cpu rw - cgroup cgroup rw,cpu\n",
         {{"cpu/x/memory.limit_in_bytes", mb(10)}, {"cpu/x/memory.usage_in_bytes", mb(5)}},
         std::nullopt},
        {"a group the mount table does not mount", "4:memory:/user.slice\n0::/user.slice\n",
         "36 27 0:32 / %1 rw,relatime - tmpfs tmpfs rw,mode=755\n",
         {{"memory/user.slice/memory.limit_in_bytes", mb(10)}, {"memory/user.slice/memory.usage_in_bytes", mb(5)}},
         std::nullopt},
    };
    for (const GroupCase& c : cases) {
        // The checks below are the same lines for all cases; this puts the case's name into a
        // failure.
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (auto it = c.files.cbegin(); it != c.files.cend(); ++it) {
            const QString path = folder.filePath(it.key());
            // Opening a file for writing doesn't create the folders above it.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            // Closed and flushed at the end of each round, so the contents are on disk before
            // groupRoom reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The kernel's files end in a line break, so the numbers from mb() get one here.
            file.write(it.value().endsWith('\n') ? it.value() : it.value() + '\n');
        }
        // A single arg() replaces each "%1" in the table, also where several mounts name the
        // folder.
        const QByteArray mounts = QString::fromUtf8(c.mountTable).arg(folder.path()).toUtf8();
        const std::optional<qint64> room = MemoryRoom::groupRoom(c.groupList, mounts);
        EXPECT_EQ(room.has_value(), c.room.has_value());
        // EXPECT_EQ above doesn't stop the test, so both must hold a value before they are
        // dereferenced.
        if (room && c.room) {
            // Compared in whole megabytes, which keeps a failure readable: 209715200 shows as 200.
            EXPECT_EQ(*room / kMB, *c.room / kMB);
        }
    }
}

} // namespace
