#pragma once
// Turns an exception's recorded stack into readable method lines for the
// error report: "Sub Class.method( int32, string ) as boolean". Frames are
// encoded as "name%result codes%parameter codes"; the run time's start-up
// frames and anything that is not such a frame are dropped.

#include <QString>
#include <QStringList>

#include <exception>
#include <string>
#include <vector>

namespace ZRB_StackCleaner {

// The readable lines of the exception's recorded stack (none when it
// recorded none).
QStringList CleanStack(const std::exception& error);
// The same for a list of encoded frames.
QStringList CleanStack(const std::vector<std::string>& frames);
// The readable line of one frame, or empty when the frame is dropped.
QString CleanMangledFunction(const QString& frame);
// The type names of a run of type codes ("i4s" gives int32, string).
QStringList ParseParams(const QString& codes);

} // namespace ZRB_StackCleaner
