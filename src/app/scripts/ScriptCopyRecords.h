#pragma once
// The record of the copies a script's writes make beside their files, kept
// in a folder of the program's own: a copy is taken for a dead write's only
// when it is recorded here, so that a file of the user's that merely has a
// copy's name (notes kept as "news.vl5s.velorin-save-abc123", say) is never
// removed. The copy itself holds the script's bytes alone: renamed into
// place, it is the script as written.
//
// A record is a small file named after the copy's device and inode, holding
// the copy's path and, after a NUL, the path of the file the copy is
// renamed over (a record of an earlier version holds the copy's name
// alone). It is made as soon as the copy is made and locked, and goes once
// the copy is renamed into place or removed; a write killed in between
// leaves both, and the next write to that name removes both. Until then the
// record tells the next start which script such a copy was written for.

#include <QByteArray>
#include <QString>

#include <vector>

#include <sys/stat.h>

namespace ScriptCopyRecords {

// The folder the records are kept in (made when needed). Without one no
// copy is recorded, and none is ever taken for a dead write's.
void setFolder(const QString& folder);
QString folder();

// Which copy a record is for.
struct Key {
    dev_t device = 0;
    ino_t inode = 0;
    bool recorded = false;
};

// Records the copy open as fd, named name in its folder (whose path is
// where, when known), written for the file at script. Unrecorded (no folder, or it
// cannot be written): the copy is simply never taken for a dead write's.
Key record(int fd, const QByteArray& name, const QByteArray& where = {}, const QByteArray& script = {});
// The copy was renamed into place or removed: its record goes.
void forget(const Key& key);
// The file (as fstat gave it) of that name was recorded as a write's copy.
bool isRecorded(const struct stat& info, const QByteArray& name);

// A copy as its record names it: where it stands and the script it was
// written for.
struct Recorded {
    QString copy;
    QString script;
};
// The records that name their copy's path and script, whose copy still
// stands there (the same file the record was made for). Whether its write
// still lives is not judged here (ScriptFileWriter::leftCopies does).
std::vector<Recorded> recorded();

} // namespace ScriptCopyRecords
