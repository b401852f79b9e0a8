#pragma once
// A kind of file the program reads or writes: a display name, its extensions
// (with their dots, separated by ";") and the Mac type and creator codes,
// which this platform keeps as data only.

#include <QString>
#include <QStringList>

struct FileType {
    QString name;
    QString extensions;
    QString macType;
    QString macCreator;

    // "*.asc", "*.ascii", ... for the extensions.
    QStringList patterns() const;
    // The file dialog's filter: the name unchanged, then the patterns,
    // "text/plain (*.asc *.ascii *.text *.txt)".
    QString dialogFilter() const;
};
