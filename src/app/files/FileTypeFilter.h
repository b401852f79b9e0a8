#pragma once
// Turns a filter of file-type names separated by ";" (as ImportFileTypes::All
// gives them) into a QFileDialog filter: first one entry for every readable
// file, then one entry per named type, its name unchanged. Names of no known
// type are left out. The script type also offers "*.vl4s", the previous
// version's scripts, which open like its own.

#include <QString>

namespace FileTypeFilter {

QString DialogFilter(const QString& typeNames);

} // namespace FileTypeFilter
