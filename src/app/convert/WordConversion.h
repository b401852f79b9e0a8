#pragma once
// One conversion of a word-processor document (".doc", ".docx") to RTF by
// the converter mWord names (LibreOffice Writer without a window), run
// without blocking the event loop: start() launches the converter and
// returns at once; finished() reports the outcome when it has ended, been
// cancelled or run past the time limit. The converter is started with an
// argument list, never through a shell, in a process group of its own, so
// that cancelling or the time limit kills it together with the helpers it
// started. It runs under an address-space limit (mWord::memoryBound): a
// document that needs more ends the conversion, said as such. It uses the
// session's private profile (mWord::ClaimProfile); its output and its
// temporary files (TMPDIR) go to a temporary folder of this conversion,
// removed with it however the conversion ends (converted, failed, killed,
// cancelled, timed out), and only a non-empty RTF file is moved to the
// destination.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class WordConversion : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Running,      // not finished yet (or not started)
        Converted,    // the destination holds the RTF
        NoConverter,  // no converter installed, or it could not be started
        Failed,       // it ended with an error, crashed or wrote no RTF
        TimedOut,     // it ran past the limit and was killed
        Cancelled,    // cancel() killed it
    };

    WordConversion(QString source, QString destination, QObject* parent = nullptr);
    ~WordConversion() override;

    // Starts the converter. An outcome known at once (no converter) is
    // still reported through finished(), from the event loop.
    void start();
    // Kills a running converter; finished(Cancelled) follows. Nothing once
    // it has finished.
    void cancel();

    bool isRunning() const { return m_outcome == Outcome::Running && m_started; }
    Outcome outcome() const { return m_outcome; }
    // What went wrong, for the user: empty unless the outcome is Failed,
    // NoConverter or TimedOut.
    const QString& detail() const { return m_detail; }
    // The converter's process id while it runs, else 0.
    qint64 processId() const;
    // The profile folder the converter was given.
    const QString& profile() const { return m_profile; }

signals:
    void finished(WordConversion::Outcome outcome);

private:
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processFailed(QProcess::ProcessError error);
    void killGroup();
    // The largest address space the converter's processes have had so far.
    void notePeak();
    void finish(Outcome outcome, const QString& detail = QString());

    QString m_source;
    QString m_destination;
    QString m_profile;
    bool m_started = false;
    bool m_ownsProfileUse = false;
    Outcome m_outcome = Outcome::Running;
    QString m_detail;
    std::unique_ptr<QTemporaryDir> m_work;
    QProcess* m_process = nullptr;
    QTimer m_limit;
    QTimer m_peakWatch;
    qint64 m_peak = 0;
    qint64 m_pid = 0;  // the converter's, its process group's too
};
