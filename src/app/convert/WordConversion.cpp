#include "app/convert/WordConversion.h"

#include "app/convert/mWord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUrl>

#include <algorithm>
#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

namespace {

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

// The largest address space (VmPeak) of the process and those it started,
// in bytes; 0 for what has gone.
qint64 peakOfTree(qint64 pid, int depth = 0)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    qint64 peak = 0;
    if (status.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmPeak:"))
                peak = line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    if (depth >= 8)
        return peak;
    // Each thread's children: a helper may be started from any of them.
    for (const QString& thread : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(thread));
        if (children.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            for (const QByteArray& child : children.readAll().split(' '))
                if (const qint64 id = child.trimmed().toLongLong(); id > 0)
                    peak = std::max(peak, peakOfTree(id, depth + 1));
    }
    return peak;
}

QString memoryWords(qint64 bytes)
{
    return bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0
               ? QStringLiteral("%1 GB").arg(bytes >> 30)
               : QStringLiteral("%1 MB").arg(bytes >> 20);
}

// Replaces the destination with the converted file.
bool moveInto(const QString& result, const QString& destination)
{
    if (QFileInfo::exists(destination) && !QFile::remove(destination))
        return false;
    return QFile::rename(result, destination);
}

} // namespace

WordConversion::WordConversion(QString source, QString destination, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_destination(std::move(destination))
{
    m_peakWatch.setInterval(200);
    connect(&m_peakWatch, &QTimer::timeout, this, &WordConversion::notePeak);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        killGroup();
        finish(Outcome::TimedOut, QStringLiteral("LibreOffice did not finish within %1 seconds and was stopped.")
                                      .arg(mWord::timeoutMs() / 1000));
    });
}

WordConversion::~WordConversion()
{
    if (m_outcome == Outcome::Running && m_process) {
        // Destroyed while the converter runs: it goes, and so does the
        // profile it may have left half-written.
        killGroup();
        m_process->waitForFinished(5000);
        if (m_ownsProfileUse)
            mWord::ReleaseProfile(false);
    }
}

qint64 WordConversion::processId() const
{
    return m_process && m_process->state() != QProcess::NotRunning ? m_process->processId() : 0;
}

void WordConversion::start()
{
    if (m_started)
        return;
    m_started = true;
    const QString program = mWord::converterProgram();
    if (program.isEmpty()) {
        finish(Outcome::NoConverter, QStringLiteral("LibreOffice Writer (the program \"soffice\") is not installed."));
        return;
    }
    m_work = std::make_unique<QTemporaryDir>();
    const QString outDir = m_work->isValid() ? m_work->filePath(QStringLiteral("out")) : QString();
    if (outDir.isEmpty() || !QDir().mkpath(outDir)) {
        finish(Outcome::Failed, QStringLiteral("No temporary folder could be made for the conversion."));
        return;
    }
    m_profile = mWord::ClaimProfile();
    m_ownsProfileUse = !m_profile.isEmpty();
    if (!m_ownsProfileUse) {
        // The session's profile is busy (or cannot be made): one of this
        // conversion's own, removed with it.
        m_profile = m_work->filePath(QStringLiteral("profile"));
        if (!QDir().mkpath(m_profile)) {
            finish(Outcome::Failed, QStringLiteral("No temporary folder could be made for the conversion."));
            return;
        }
    }

    // An absolute source path never starts with "-", so the converter cannot
    // take a file name for an option.
    const QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_profile).toString(QUrl::FullyEncoded),
        QStringLiteral("--convert-to"),
        QStringLiteral("rtf"),
        QStringLiteral("--outdir"),
        outDir,
        QFileInfo(m_source).absoluteFilePath(),
    };

    // Whatever the converter leaves in the temporary folder (a copy of the
    // whole document, as large as its text) is this conversion's.
    const QString temporary = m_work->filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(temporary)) {
        finish(Outcome::Failed, QStringLiteral("No temporary folder could be made for the conversion."));
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        environment.insert(QString::fromLatin1(name), temporary);

    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setProcessEnvironment(environment);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own, so that a converter that hangs is killed
    // together with the helpers it started; and a bound on the memory it
    // (and each of them) may map, never above a bound set already.
    const qint64 bound = mWord::memoryBound();
    m_process->setChildProcessModifier([bound] {
        ::setpgid(0, 0);
        rlimit limit{};
        if (bound > 0 && ::getrlimit(RLIMIT_AS, &limit) == 0 &&
            (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(bound))) {
            limit.rlim_cur = rlim_t(bound);
            ::setrlimit(RLIMIT_AS, &limit);
        }
    });
    connect(m_process, &QProcess::finished, this, &WordConversion::processFinished);
    connect(m_process, &QProcess::errorOccurred, this, &WordConversion::processFailed);
    m_limit.start(mWord::timeoutMs());
    m_process->start();
    m_pid = m_process->processId();
    m_peakWatch.start();
}

void WordConversion::notePeak()
{
    if (const qint64 pid = processId(); pid > 0)
        m_peak = std::max(m_peak, peakOfTree(pid));
}

void WordConversion::cancel()
{
    if (m_outcome != Outcome::Running || !m_started)
        return;
    killGroup();
    finish(Outcome::Cancelled);
}

void WordConversion::killGroup()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    // Its end is this conversion's doing, not a crash to report.
    m_process->disconnect(this);
    const qint64 pid = m_process->processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    m_process->kill();
    // Killed outright, it ends at once: reaped here, so that nothing of it
    // is left when the outcome is told.
    m_process->waitForFinished(5000);
}

void WordConversion::processFailed(QProcess::ProcessError error)
{
    if (m_outcome != Outcome::Running)
        return;
    // Crashes and exits come through processFinished.
    if (error == QProcess::FailedToStart)
        finish(Outcome::NoConverter,
               QStringLiteral("The converter \"%1\" could not be started.").arg(m_process->program()));
}

void WordConversion::processFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_outcome != Outcome::Running)
        return;
    // Helpers the converter left running (its own end killed from outside)
    // go with it, before its folders are removed under them.
    if (m_pid > 0)
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
    // A converter that stopped at its memory bound: the document needs more
    // than a conversion may take (the last look came at most a moment
    // before its end, which comes as its next allocation fails).
    const qint64 bound = mWord::memoryBound();
    if ((status != QProcess::NormalExit || exitCode != 0) && bound > 0 && m_peak >= bound - (qint64(256) << 20)) {
        finish(Outcome::Failed,
               QStringLiteral("The document needs more memory than the %1 a conversion may take; LibreOffice was "
                              "stopped there.")
                   .arg(memoryWords(bound)));
        return;
    }
    if (status != QProcess::NormalExit) {
        finish(Outcome::Failed, QStringLiteral("LibreOffice stopped unexpectedly."));
        return;
    }
    if (exitCode != 0) {
        finish(Outcome::Failed, QStringLiteral("LibreOffice ended with the error code %1.").arg(exitCode));
        return;
    }
    const QString result = findResult(m_work->filePath(QStringLiteral("out")), m_source);
    // An empty result is a failure and must not replace the destination.
    if (result.isEmpty() || QFileInfo(result).size() <= 0) {
        finish(Outcome::Failed, QStringLiteral("LibreOffice wrote no RTF file: the document may be damaged or not a "
                                               "Word document."));
        return;
    }
    if (!moveInto(result, m_destination) || QFileInfo(m_destination).size() <= 0) {
        finish(Outcome::Failed, QStringLiteral("The converted file could not be written."));
        return;
    }
    finish(Outcome::Converted);
}

void WordConversion::finish(Outcome outcome, const QString& detail)
{
    if (m_outcome != Outcome::Running)
        return;
    m_limit.stop();
    m_peakWatch.stop();
    m_outcome = outcome;
    m_detail = detail;
    if (m_ownsProfileUse) {
        // A converter that was killed or crashed may have left the profile
        // half-written.
        const bool killed = outcome == Outcome::Cancelled || outcome == Outcome::TimedOut
                            || (m_process && m_process->exitStatus() == QProcess::CrashExit
                                && m_process->state() == QProcess::NotRunning);
        mWord::ReleaseProfile(!killed);
        m_ownsProfileUse = false;
    }
    // The output folder goes now; the destination is all that is left.
    m_work.reset();
    QTimer::singleShot(0, this, [this, outcome] { emit finished(outcome); });
}
