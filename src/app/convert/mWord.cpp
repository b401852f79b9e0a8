#include "app/convert/mWord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace mWord {

namespace {

QString overrideProgram;
int limitMs = 120000;

// The converter's result in the output folder: the source's name with
// ".rtf" in place of its last extension, or else the one file there.
QString findResult(const QString& outDir, const QString& source)
{
    const QString expected = outDir + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QStringLiteral(".rtf");
    if (QFileInfo(expected).isFile())
        return expected;
    const QFileInfoList files = QDir(outDir).entryInfoList(QDir::Files | QDir::Hidden);
    return files.size() == 1 ? files.first().absoluteFilePath() : QString();
}

// Replaces the destination with the converted file.
bool moveInto(const QString& result, const QString& destination)
{
    if (QFileInfo::exists(destination) && !QFile::remove(destination))
        return false;
    return QFile::rename(result, destination);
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

bool ConvertWordToRTF(const QString& source, const QString& destination)
{
    return MacWordToRTF(source, destination);
}

bool MacWordToRTF(const QString& source, const QString& destination)
{
    const QString program = converterProgram();
    if (program.isEmpty())
        return false;

    QTemporaryDir work;  // removed with everything in it when this returns
    if (!work.isValid())
        return false;
    const QString profile = work.filePath(QStringLiteral("profile"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    if (!QDir().mkpath(profile) || !QDir().mkpath(outDir))
        return false;

    // An absolute source path never starts with "-", so the converter cannot
    // take a file name for an option.
    const QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
        QStringLiteral("--convert-to"),
        QStringLiteral("rtf"),
        QStringLiteral("--outdir"),
        outDir,
        QFileInfo(source).absoluteFilePath(),
    };

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own, so that a converter that hangs is killed
    // together with the helpers it started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted())
        return false;
    if (!process.waitForFinished(limitMs)) {
        const qint64 pid = process.processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;

    const QString result = findResult(outDir, source);
    // An empty result is a failure and must not replace the destination.
    if (result.isEmpty() || QFileInfo(result).size() <= 0 || !moveInto(result, destination))
        return false;
    const QFileInfo written(destination);
    return written.exists() && written.size() > 0;
}

} // namespace mWord
