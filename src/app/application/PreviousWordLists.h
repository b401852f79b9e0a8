#pragma once
// The spelling word lists of the previous version ("user.tlx" and
// "ignore.tlx" in "Velorin4") copied into this version's user-data folder.
// The copy is made at the start that makes the folder; a list whose copy
// failed (no file, unreadable, or this version's list not writable) is
// noted in the folder and tried again at every later start until it is
// copied. A list of this version that holds words already keeps them: the
// old list's words are added to it.

#include <QList>
#include <QString>

namespace PreviousWordLists {

// The note of the lists still to copy, in the new folder.
inline constexpr const char* kPendingName = "previous-version-lists.pending";

struct Failure {
    QString file;  // the file that could not be read or written
    QString why;   // said of "it"
};

// Copies what is due from oldFolder into newFolder (made when missing);
// answers the copies that failed this time.
QList<Failure> copy(const QString& oldFolder, const QString& newFolder);

} // namespace PreviousWordLists
