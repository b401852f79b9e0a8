#pragma once
// What two copies of the program share when each keeps a list of recent
// choices (files, fonts) in the one settings file.

#include <QString>
#include <QStringList>

namespace RecentListMerge {

// The entries this copy put on top of its list in this session: the length of
// the shortest head of `mine` below which the list is what it read (`base`),
// in the order it read it. Choices only put an entry on top, move one up or
// take one out, so everything under that head came from the read list.
qsizetype sessionHead(const QStringList& mine, const QStringList& base,
                      Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

} // namespace RecentListMerge
