#pragma once
// The internal consistency check. Callers state what they expect to hold and
// name the fault; the check has no effect: nothing is examined, shown, logged
// or raised, and execution continues.

#include <QString>

namespace ZRB_Debug {

inline void Assert(bool /*condition*/, const QString& /*message*/ = QString()) {}

} // namespace ZRB_Debug
