#pragma once
// The record of the copies a script's writes make beside their files, kept
// in a folder of the program's own: a copy is taken for a dead write's only
// when it is recorded here, so that a file of the user's that merely has a
// copy's name (notes kept as "news.vl5s.velorin-save-abc123", say) is never
// removed. The copy itself holds the script's bytes alone: renamed into
// place, it is the script as written.
//
// A record is a small file named after the copy's device and inode, holding
// the copy's name. It is made as soon as the copy is made and locked, and
// goes once the copy is renamed into place or removed; a write killed in
// between leaves both, and the next write to that name removes both.

#include <QByteArray>
#include <QString>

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

// Records the copy open as fd, named name in its folder. Unrecorded (no
// folder, or it cannot be written): the copy is simply never taken for a
// dead write's.
Key record(int fd, const QByteArray& name);
// The copy was renamed into place or removed: its record goes.
void forget(const Key& key);
// The file (as fstat gave it) of that name was recorded as a write's copy.
bool isRecorded(const struct stat& info, const QByteArray& name);

} // namespace ScriptCopyRecords
