#pragma once
// Reading a file that lies in a user's folders (the settings file, the
// dictionaries, a picture or a script the user chose): only a regular file is
// ever read. Whatever else stands at the name (a FIFO, a device, a folder, a
// socket, or a link to one of them) is refused with its kind named: a FIFO
// would wait for a writer without end, a device such as /dev/zero would never
// end its read, and neither is a file of the user's.
//
// The name is looked at first (following a link: a link to a regular file of
// the user's is a file like any other), so that a device is never opened
// (opening some has effects); then it is opened without waiting (a FIFO put
// there meanwhile does not hold the open) and what was opened is asked again
// (fstat): what is read is what was checked, also when the name was replaced
// in between. A read takes at most the bound its caller gives: what the
// format it reads can sanely hold.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class QFile;

namespace RegularFile {

// What stands at a name.
enum class Kind { Missing, Regular, Folder, Fifo, Socket, Device, Link, Other };

// What stands at the name: through links (followLinks), or the name itself
// (a link is then Link). Missing also for a link that leads nowhere.
Kind kindAt(const QString& path, bool followLinks = true);
Kind kindOf(mode_t mode);
// The kind in words: "a folder", "a FIFO", "a socket", "a device", "a
// symbolic link", "no file"; empty for a regular file.
QString kindWords(Kind kind);

// Why a file was not read, in words that go after "it" or the file's name:
// "is a FIFO, not a regular file", "is larger than 16 MB", or the system's
// own words ("No such file or directory").
struct Refusal {
    Kind kind = Kind::Missing;  // what stood there (Regular: an error of the read, or too large)
    QString reason;
    // True when reason goes after a subject ("is a FIFO, not a regular
    // file"), false for the system's words.
    bool afterSubject = false;
    // The reason said of the subject ("it", the file's name): "it is a FIFO,
    // not a regular file"; the system's words alone.
    QString of(const QString& subject) const { return afterSubject ? subject + QLatin1Char(' ') + reason : reason; }
};

// Opens the regular file at the path for reading into file (which must not
// be open), blocking reads as usual once opened. False: nothing opened,
// refusal (when given) says why.
bool open(const QString& path, QFile& file, Refusal* refusal = nullptr);

// The whole of the regular file at the path, at most maxBytes (a larger
// file is refused, nothing of it read). False: refusal (when given) says why.
bool read(const QString& path, qint64 maxBytes, QByteArray& bytes, Refusal* refusal = nullptr);

} // namespace RegularFile
