/*
 * Runs the registration script against a throwaway data folder and checks what it leaves there:
 * the desktop entry, the MIME type as another process sees it, and an unchanged entry after a
 * second run. Each child process goes through run(), which points XDG_DATA_HOME at the same
 * temporary folder, so the script, the validator and the probe share one state. The order matters:
 * the probe relies on the first run, and the second run is compared with the entry read after the
 * first.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends, for at most 60 seconds. The child inherits the whole environment
// with only XDG_DATA_HOME replaced, so PATH lookups still work. Error output is merged into the
// output, which lets a failed check print it.
ProcessRun run(const QString& program, const QStringList& args, const QString& dataHome)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    // A crashed process has no meaningful exit code, so it is reported as -1 and can't pass for
    // success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// A file that can't be opened reads as an empty string, so a missing entry fails the content
// checks.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(DesktopRegistration, InstallsAValidEntryAndTheScriptTypeOnce)
{
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "shared-mime-info is not installed";
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString script = QStringLiteral(VELORIN_SOURCE_DIR "/scripts/register-desktop.sh");
    // A program path with a blank must stay one argument of Exec.
    const QString program = data.path() + QStringLiteral("/my build/velorin");
    QDir().mkpath(data.path() + QStringLiteral("/my build"));

    ProcessRun first = run(QStringLiteral("bash"), {script, program}, data.path());
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    const QString entryPath = data.path() + QStringLiteral("/applications/velorin.desktop");
    const QString entry = readText(entryPath);
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"") + program + QStringLiteral("\" %F"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-velorin-script;")));
    // The validator is optional. Its output must be empty too, so a warning printed with exit code
    // 0 still fails.
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        ProcessRun valid = run(QStringLiteral("desktop-file-validate"), {entryPath}, data.path());
        EXPECT_EQ(valid.exitCode, 0) << valid.output.toStdString();
        EXPECT_TRUE(valid.output.trimmed().isEmpty()) << valid.output.toStdString();
    }

    // A fresh process knows the type by name and by content.
    const QString byName = data.path() + QStringLiteral("/x.vl5s");
    const QString oldName = data.path() + QStringLiteral("/x.vl4s");
    const QString byContent = data.path() + QStringLiteral("/script-without-extension");
    for (const QString& path : {byName, oldName, byContent}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // As the document writes itself: no XML declaration.
        f.write("<FTDocument version=\"5\"></FTDocument>\n");
    }
    ProcessRun probe = run(QStringLiteral(VELORIN_MIME_PROBE), {byName, oldName, byContent}, data.path());
    EXPECT_EQ(probe.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"application/x-velorin-script", "application/x-velorin-script",
                           "application/x-velorin-script"}));

    // A second run changes nothing.
    const QDateTime stamp = QFileInfo(entryPath).lastModified();
    ProcessRun second = run(QStringLiteral("bash"), {script, program}, data.path());
    EXPECT_EQ(second.exitCode, 0);
    // The timestamp catches an entry rewritten with identical text, which comparing the text alone
    // would miss.
    EXPECT_EQ(QFileInfo(entryPath).lastModified(), stamp);
    EXPECT_EQ(readText(entryPath), entry);
}
