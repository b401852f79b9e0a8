#include "platform/system/MemoryRoom.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

namespace MemoryRoom {

namespace {

// A small file of /proc or /sys, whole (these report a size of 0).
QByteArray smallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(64 * 1024);
}

// The number after "name:" in /proc's "name:   1234 kB" lines, in bytes.
std::optional<qint64> procField(const QByteArray& text, QByteArrayView name)
{
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ':')
            continue;
        QByteArray value = line.mid(name.size() + 1).trimmed();
        const bool kb = value.endsWith(" kB");
        if (kb)
            value.chop(3);
        bool ok = false;
        const qint64 n = value.trimmed().toLongLong(&ok);
        if (ok)
            return kb ? n * 1024 : n;
    }
    return std::nullopt;
}

std::optional<qint64> numberIn(const QByteArray& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// What the process's control groups (version 2) still allow: each group
// from the process's own up to the root may bound it.
std::optional<qint64> groupRoom()
{
    QByteArray group;
    for (const QByteArray& line : smallFile(QStringLiteral("/proc/self/cgroup")).split('\n'))
        if (line.startsWith("0::"))
            group = line.mid(3).trimmed();
    if (group.isEmpty() || !group.startsWith('/'))
        return std::nullopt;
    std::optional<qint64> room;
    for (;;) {
        const QString folder = QStringLiteral("/sys/fs/cgroup") + QString::fromUtf8(group == "/" ? QByteArray() : group);
        const auto most = numberIn(smallFile(folder + QStringLiteral("/memory.max")));
        const auto used = numberIn(smallFile(folder + QStringLiteral("/memory.current")));
        if (most && used)
            room = std::min(room.value_or(*most - *used), *most - *used);
        if (group == "/" || group.isEmpty())
            break;
        const qsizetype slash = group.lastIndexOf('/');
        group = slash <= 0 ? QByteArray("/") : group.left(slash);
    }
    return room;
}

// What the address-space limit leaves.
std::optional<qint64> addressRoom()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const auto mapped = procField(smallFile(QStringLiteral("/proc/self/status")), "VmSize");
    if (!mapped)
        return std::nullopt;
    return qint64(limit.rlim_cur) - *mapped;
}

} // namespace

qint64 left()
{
    std::optional<qint64> room = procField(smallFile(QStringLiteral("/proc/meminfo")), "MemAvailable");
    for (const std::optional<qint64>& other : {groupRoom(), addressRoom()})
        if (other)
            room = std::min(room.value_or(*other), *other);
    return room ? std::max<qint64>(*room, 0) : -1;
}

} // namespace MemoryRoom
