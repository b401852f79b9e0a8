/*
 * Decides which word lists are due, copies or merges each one, and records those that failed. A
 * missing new folder makes both lists due; in an existing one only the pending note does, so
 * without a note nothing is touched. Each failure goes to the caller and, for a list, into the
 * note that the next call reads.
 */
#include "app/application/PreviousWordLists.h"

#include "platform/system/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace PreviousWordLists {

namespace {

// No more than a word list holds (the spell checker reads no more either).
constexpr qint64 kMostWordListBytes = qint64(64) << 20;
const char* const kListNames[] = {"user.tlx", "ignore.tlx"};

// QSaveFile replaces the target only at commit(), so a failed write leaves the earlier file as it
// was.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& why)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    why = file.errorString();
    return false;
}

// The lines of the list of this version, then those of the old one it lacks.
QByteArray merged(const QByteArray& current, const QByteArray& old)
{
    // The current text is kept byte for byte, apart from a line end added so that the first new
    // word does not join the last line. For example, "apple" merged with the lines "apple" and "
    // pear " gives "apple" and "pear", each ending in a newline.
    QByteArray out = current;
    if (!out.isEmpty() && !out.endsWith('\n'))
        out.append('\n');
    QSet<QByteArray> have;
    for (const QByteArray& line : current.split('\n'))
        have.insert(line.trimmed());
    for (const QByteArray& line : old.split('\n')) {
        const QByteArray word = line.trimmed();
        if (word.isEmpty() || have.contains(word))
            continue;
        // Recorded at once, so a word that the old list repeats is added only once.
        have.insert(word);
        out.append(word).append('\n');
    }
    return out;
}

} // namespace

QList<Failure> copy(const QString& oldFolder, const QString& newFolder)
{
    QList<Failure> failures;
    const QString pending = newFolder + QLatin1Char('/') + QLatin1String(kPendingName);
    QStringList due;
    if (!QFileInfo::exists(newFolder)) {
        // With no old folder the new one is not made here either.
        if (!QFileInfo(oldFolder).isDir())
            return failures;
        QDir().mkpath(newFolder);
        for (const char* name : kListNames)
            due << QLatin1String(name);
    } else {
        QByteArray note;
        if (!RegularFile::read(pending, 4096, note))
            return failures;
        for (const QByteArray& line : note.split('\n')) {
            for (const char* name : kListNames) {
                // Only the known names count, each once, so other text in the note cannot lead to
                // another file.
                if (line.trimmed() == name && !due.contains(QLatin1String(name)))
                    due << QLatin1String(name);
            }
        }
    }
    QStringList stillDue;
    for (const QString& name : std::as_const(due)) {
        const QString from = oldFolder + QLatin1Char('/') + name;
        const QString to = newFolder + QLatin1Char('/') + name;
        // Only a regular file is read (a FIFO there would hold the start in
        // its read for ever), and no more than a word list holds.
        QByteArray old;
        RegularFile::Refusal refusal;
        if (!RegularFile::read(from, kMostWordListBytes, old, &refusal)) {
            // A missing old list leaves nothing to copy: it is no failure and is not noted for
            // another try.
            if (refusal.kind != RegularFile::Kind::Missing) {
                failures.push_back({from, refusal.of(QStringLiteral("it"))});
                stillDue << name;
            }
            continue;
        }
        QByteArray bytes = old;
        const RegularFile::Kind there = RegularFile::kindAt(to);
        if (there != RegularFile::Kind::Missing) {
            QByteArray current;
            // If this version's list exists but cannot be read, it is left alone, since writing
            // the old words over it would lose its own.
            if (!RegularFile::read(to, kMostWordListBytes, current, &refusal)) {
                failures.push_back({to, refusal.of(QStringLiteral("it"))});
                stillDue << name;
                continue;
            }
            bytes = merged(current, old);
        }
        QString why;
        if (!writeWhole(to, bytes, why)) {
            failures.push_back({to, why});
            stillDue << name;
        }
    }
    if (stillDue.isEmpty()) {
        // With nothing left due the note goes, which ends the retries; anything but a regular file
        // under that name is left in place.
        if (RegularFile::kindAt(pending, false) == RegularFile::Kind::Regular)
            QFile::remove(pending);
    } else {
        QString why;
        // The note is written anew with only the lists that failed this time, one name to a line,
        // as the reading above expects.
        if (!writeWhole(pending, stillDue.join(QLatin1Char('\n')).toUtf8() + '\n', why))
            failures.push_back({pending, why});
    }
    return failures;
}

} // namespace PreviousWordLists
