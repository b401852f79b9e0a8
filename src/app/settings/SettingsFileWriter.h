#pragma once
// Writes the settings file atomically, as QSaveFile does: the text goes to a
// temporary file in the file's folder, reaches the disk and is renamed over
// the file, so that a failure or a kill leaves the previous file as it was;
// a symbolic link (or a chain of them) is written through to the file it
// leads to (LinkChain), whose permission bits the new file keeps. The temporary file is one the program can tell
// for its own afterwards: an unnamed one where the file system has them
// (ext4, tmpfs, ...: a write killed part way leaves nothing), otherwise one
// named after the file with ".velorin-save-" and six letters or digits, a
// name no person gives a file. Only those are ever taken for the leftovers
// of killed writes; a file a person named beside the settings file (a
// "com.mirovane.velorin.backup", say) is never touched.

#include <QString>
#include <QStringList>

#include <string>

class SettingsFileWriter {
public:
    // Puts the text in place of the file. Empty when it is in place,
    // otherwise why not (the file is then as it was).
    static QString write(const QString& path, const std::string& text);

    // The temporary files that killed writes of the file left (beside the
    // file a symbolic link at the path names), written to at least minAgeMs
    // ago: a younger one may belong to a write under way.
    static QStringList leftovers(const QString& path, qint64 minAgeMs);

    // For tests of a file system without unnamed files: false makes every
    // write use a named temporary file.
    static void setUnnamedFiles(bool use);
};
