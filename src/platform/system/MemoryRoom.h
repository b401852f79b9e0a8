#pragma once
// How much more memory this process may take before the system refuses it
// or ends the process: the least of what the machine has available
// (MemAvailable), what the process's control groups still allow
// (memory.max less memory.current, up the tree) and what its address-space
// limit leaves (RLIMIT_AS less the size mapped now). A long load asks it
// between its steps, so that it stops before it takes what the rest of the
// program needs, rather than being ended by the system's out-of-memory
// killer, which gives no warning.

#include <QtGlobal>

namespace MemoryRoom {

// The bytes left to take; -1 when nothing tells (no /proc).
qint64 left();

} // namespace MemoryRoom
