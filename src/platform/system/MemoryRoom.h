#pragma once
// How much more memory this process may take before the system refuses it
// or ends the process: the least of what the machine has available
// (MemAvailable), what the memory controllers of the process's control
// groups still allow and what its address-space limit leaves (RLIMIT_AS less
// the size mapped now). A long load asks it between its steps, so that it
// stops before it takes what the rest of the program needs, rather than
// being ended by the system's out-of-memory killer, which gives no warning.
//
// Control groups of both versions count, each mounted wherever the mount
// table says: a version-1 memory controller (memory.limit_in_bytes less
// memory.usage_in_bytes) and the version-2 hierarchy (memory.max less
// memory.current), each group from the process's own up to its hierarchy's
// root bounding it (a hybrid system has both; the least room counts).

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace MemoryRoom {

// The bytes left to take; -1 when nothing tells (no /proc).
qint64 left();

// What the control groups allow, read from the given contents of the
// process's group list (/proc/self/cgroup) and mount table
// (/proc/self/mountinfo) and the group folders these name; none when no
// group bounds the process (no controller, or no limit set).
std::optional<qint64> groupRoom(const QByteArray& groupList, const QByteArray& mountTable);

} // namespace MemoryRoom
