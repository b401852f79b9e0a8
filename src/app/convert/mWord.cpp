/*
 * Keeps the converter settings and one profile folder for the whole process, and wraps the
 * asynchronous WordConversion in a blocking call. A conversion reads the program and claims the
 * profile in start(), so a program must be set before that. It releases the profile when it ends.
 */
#include "app/convert/mWord.h"

#include "app/convert/WordConversion.h"

#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace mWord {

namespace {

QString overrideProgram;
int limitMs = 120000;
// Widened before the shift: 2 << 30 is 2147483648, one more than a 32-bit int holds.
const qint64 boundBytes = qint64(2) << 30;

struct SessionProfile {
    std::unique_ptr<QTemporaryDir> folder;
    bool held = false;
};

SessionProfile& sessionProfile()
{
    static SessionProfile profile;
    return profile;
}

} // namespace

void setConverterProgram(const QString& program) { overrideProgram = program; }

QString converterProgram()
{
    if (!overrideProgram.isEmpty())
        return overrideProgram;
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

void setTimeoutMs(int milliseconds) { limitMs = milliseconds; }
int timeoutMs() { return limitMs; }

qint64 memoryBound() { return boundBytes; }

QString ClaimProfile()
{
    SessionProfile& s = sessionProfile();
    if (s.held)
        return QString();
    // A temporary folder can be cleaned away under a long session.
    if (s.folder && !QDir(s.folder->path()).exists())
        s.folder.reset();
    if (!s.folder) {
        s.folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velorin-converter-XXXXXX"));
        if (!s.folder->isValid()) {
            s.folder.reset();
            return QString();
        }
    }
    s.held = true;
    return s.folder->path();
}

void ReleaseProfile(bool keep)
{
    SessionProfile& s = sessionProfile();
    s.held = false;
    // Deletes the folder from disk too; the next claim finds none and makes a new one.
    if (!keep)
        s.folder.reset();
}

bool ConvertWordToRTF(const QString& source, const QString& destination)
{
    return MacWordToRTF(source, destination);
}

bool MacWordToRTF(const QString& source, const QString& destination)
{
    WordConversion conversion(source, destination);
    QEventLoop loop;
    QObject::connect(&conversion, &WordConversion::finished, &loop, &QEventLoop::quit);
    conversion.start();
    // If start() failed at once, the outcome is already set and there is nothing to wait for; the
    // queued finished() is dropped with the conversion.
    if (conversion.outcome() == WordConversion::Outcome::Running)
        loop.exec();
    return conversion.outcome() == WordConversion::Outcome::Converted;
}

} // namespace mWord
