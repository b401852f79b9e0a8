#include "platform/system/MemoryRoom.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace MemoryRoom {

namespace {

// A small file of /proc or /sys, whole (these report a size of 0); a mount
// table of many mounts runs to some hundred kilobytes.
QByteArray smallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray all;
    while (all.size() < (4 << 20)) {
        const QByteArray part = file.read(64 * 1024);
        if (part.isEmpty())
            break;
        all += part;
    }
    return all;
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

// A mount table's field with its octal escapes (a space is "\\040") undone.
QByteArray unescapedField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// One mount of a control-group hierarchy: the group its root is (as the
// process's group list names groups) and where it is mounted.
struct GroupMount {
    bool version2 = false;
    QByteArray root;
    QString point;
};

std::vector<GroupMount> groupMounts(const QByteArray& mountTable)
{
    std::vector<GroupMount> mounts;
    for (const QByteArray& line : mountTable.split('\n')) {
        // id parent major:minor root point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf(QByteArray("-"));
        if (dash < 6 || dash + 1 >= fields.size())
            continue;
        const QByteArray& type = fields[dash + 1];
        const bool version2 = type == "cgroup2";
        if (!version2) {
            if (type != "cgroup" || dash + 3 >= fields.size())
                continue;
            if (!fields[dash + 3].split(',').contains(QByteArray("memory")))
                continue;
        }
        mounts.push_back({version2, unescapedField(fields[3]), QFile::decodeName(unescapedField(fields[4]))});
    }
    return mounts;
}

// The room the groups of one mount leave the process in group (a path of
// the hierarchy): its own folder's and each one's above it up to the
// mount's root.
std::optional<qint64> roomUnder(const GroupMount& mount, QByteArray group)
{
    const QByteArray root = mount.root == "/" ? QByteArray() : mount.root;
    if (group == "/")
        group.clear();
    // A group outside what this mount shows (another namespace's view).
    if (!(group == root || (group.startsWith(root) && group.mid(root.size()).startsWith('/'))) ||
        group.contains("/.."))
        return std::nullopt;
    const QString limitName = mount.version2 ? QStringLiteral("/memory.max") : QStringLiteral("/memory.limit_in_bytes");
    const QString usageName =
        mount.version2 ? QStringLiteral("/memory.current") : QStringLiteral("/memory.usage_in_bytes");
    std::optional<qint64> room;
    for (;;) {
        const QString folder = mount.point + QFile::decodeName(group.mid(root.size()));
        // "max" (no limit) reads as no number.
        const auto most = numberIn(smallFile(folder + limitName));
        const auto used = numberIn(smallFile(folder + usageName));
        if (most && used)
            room = std::min(room.value_or(*most - *used), *most - *used);
        if (group.size() <= root.size())
            break;
        group.truncate(std::max(group.lastIndexOf('/'), root.size()));
    }
    return room;
}

} // namespace

std::optional<qint64> groupRoom(const QByteArray& groupList, const QByteArray& mountTable)
{
    const std::vector<GroupMount> mounts = groupMounts(mountTable);
    std::optional<qint64> room;
    for (const QByteArray& line : groupList.split('\n')) {
        // hierarchy-id:controllers:path; version 2 is "0::path".
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray group = line.mid(second + 1).trimmed();
        const bool version2 = line.left(first) == "0" && controllers.isEmpty();
        if (!group.startsWith('/') || (!version2 && !controllers.split(',').contains(QByteArray("memory"))))
            continue;
        for (const GroupMount& mount : mounts) {
            if (mount.version2 != version2)
                continue;
            if (const auto under = roomUnder(mount, group))
                room = std::min(room.value_or(*under), *under);
        }
    }
    return room;
}

namespace {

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
    const std::optional<qint64> groups =
        groupRoom(smallFile(QStringLiteral("/proc/self/cgroup")), smallFile(QStringLiteral("/proc/self/mountinfo")));
    for (const std::optional<qint64>& other : {groups, addressRoom()})
        if (other)
            room = std::min(room.value_or(*other), *other);
    return room ? std::max<qint64>(*room, 0) : -1;
}

} // namespace MemoryRoom
