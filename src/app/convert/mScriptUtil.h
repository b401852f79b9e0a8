#pragma once
// Small helpers of the script import.

#include <QString>

namespace mScriptUtil {

// The characters of the file name (the last component of the path) after its
// last ".", letter case kept; empty when the name holds no "." or ends with one.
QString GetFileTypeExtension(const QString& path);

} // namespace mScriptUtil
