// The real program converting a Word document whose text has no end in
// sight (a hundred megabytes of paragraphs in a document of a few hundred
// kilobytes): LibreOffice runs under a memory bound of its own and the
// conversion ends at it with a message that says so, the program living on;
// and whatever the converter wrote in the temporary folder (its copy of the
// whole text) goes with the conversion, however it ends: at the bound, by
// Cancel, or killed from outside. After the quit nothing is left there. A
// closed terminal's hang-up (SIGHUP) during the conversion ends the start as
// SIGTERM does: the converter's processes, its folders and the program's
// socket go with it.

#include "BigWordDocument.h"
#include "PrivateHome.h"
#include "ShownWindows.h"
#include "common/XInput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

using namespace xserver;

class WordConversionOfTheProgram : public ::testing::Test {
protected:
    WordConversionOfTheProgram() { QDir().mkpath(temporary()); }
    ~WordConversionOfTheProgram() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    QString temporary() const { return home.path("tmp"); }

    void start(const QString& document)
    {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("TMPDIR"), temporary());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velorin.alert=true"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.folder.path());
        program.setProcessChannelMode(QProcess::SeparateChannels);
        // A hang-up ends the program as it would a program started from a
        // terminal, also when the test runs with SIGHUP ignored (nohup).
        program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
        program.start(QStringLiteral(VELORIN_PROGRAM), {document});
        ASSERT_TRUE(program.waitForStarted(30000));
    }

    // What stands in the temporary folder, but the session's profile of the
    // converter (kept for the next conversion, gone at the quit).
    QStringList leftInTemporary(bool profileToo = false) const
    {
        QStringList left;
        QDirIterator it(temporary(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(temporary().size() + 1);
            if (profileToo || !path.startsWith(QStringLiteral("velorin-converter-")))
                left << path;
        }
        return left;
    }

    // The program's socket in its runtime folder.
    QStringList sockets() const
    {
        return QDir(home.path("runtime")).entryList({QStringLiteral("com.mirovane.velorin-*")}, QDir::System);
    }

    // The converter's copy of the document's text has begun.
    bool converterWritesItsCopy() const
    {
        for (const QString& path : leftInTemporary())
            if (path.contains(QStringLiteral("/lu")))
                return true;
        return false;
    }

    // The program's converter processes (those it started and theirs).
    static QList<qint64> processesUnder(qint64 pid)
    {
        QList<qint64> found;
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        if (children.open(QIODevice::ReadOnly))
            for (const QByteArray& child : children.readAll().split(' '))
                if (const qint64 id = child.trimmed().toLongLong(); id > 0)
                    found << id << processesUnder(id);
        return found;
    }

    std::optional<ShownWindow> windowTitled(const QString& title) const
    {
        return shownWindowOf(program.processId(), title);
    }

    QString log()
    {
        said += QString::fromLocal8Bit(program.readAllStandardError());
        return said;
    }

    PrivateHome home;
    QProcess program;
    QString said;
};

TEST_F(WordConversionOfTheProgram, EndsAtItsMemoryBoundOrItsCancelOrKillWithNothingLeftInTheTemporaryFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice Writer (soffice) is not installed";
    const QString document = home.path("endless.docx");
    ASSERT_TRUE(bigdocx::write(document, qint64(100) << 20));
    RecordProperty("document_kb", std::to_string(QFileInfo(document).size() / 1024));
    XInput input;
    ASSERT_TRUE(input.ready());

    enum class End { Bound, Cancel, Kill };
    for (const End end : {End::Bound, End::Cancel, End::Kill}) {
        SCOPED_TRACE(end == End::Bound ? "at the bound" : end == End::Cancel ? "cancelled" : "killed");
        said.clear();
        ASSERT_NO_FATAL_FAILURE(start(document));
        std::optional<ShownWindow> progress;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = windowTitled("Opening Word Document")).has_value(); },
                                    60000))
            << describe(shownWindows()).toStdString();
        if (end != End::Bound) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return converterWritesItsCopy(); }, 60000))
                << leftInTemporary().join(", ").toStdString();
            if (end == End::Cancel) {
                input.key(progress->id, XInput::Escape);
            } else {
                for (const qint64 pid : processesUnder(program.processId()))
                    ::kill(pid_t(pid), SIGKILL);
            }
        }
        // The conversion's end: a message (none for a Cancel), the program
        // living on with a new script.
        std::optional<ShownWindow> alert;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                alert = windowTitled("Velorin");
                return (end == End::Cancel ? windowTitled("Untitled").has_value() : alert.has_value()) ||
                       program.state() != QProcess::Running;
            },
            180000))
            << describe(shownWindows()).toStdString();
        ASSERT_EQ(program.state(), QProcess::Running);
        if (end == End::Bound) {
            EXPECT_TRUE(log().contains(QStringLiteral(
                "The document needs more memory than the 2 GB a conversion may take; LibreOffice was stopped there.")))
                << log().toStdString();
        }
        if (alert) {
            input.key(alert->id, XInput::Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return windowTitled("Untitled").has_value(); }, 30000))
                << describe(shownWindows()).toStdString();
        }
        EXPECT_EQ(leftInTemporary().join(", ").toStdString(), "") << "what the conversion left";

        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(leftInTemporary(true).join(", ").toStdString(), "") << "what the program left at its quit";
    }
}

TEST_F(WordConversionOfTheProgram, AHangUpDuringTheConversionEndsTheStartWithTheConverterItsFoldersAndTheSocket)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice Writer (soffice) is not installed";
    const QString document = home.path("endless.docx");
    ASSERT_TRUE(bigdocx::write(document, qint64(100) << 20));
    ASSERT_NO_FATAL_FAILURE(start(document));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowTitled("Opening Word Document").has_value(); }, 60000))
        << describe(shownWindows()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return converterWritesItsCopy(); }, 60000))
        << leftInTemporary().join(", ").toStdString();
    const QList<qint64> converter = processesUnder(program.processId());
    ASSERT_FALSE(converter.isEmpty());
    ASSERT_FALSE(sockets().isEmpty());

    ASSERT_EQ(::kill(pid_t(program.processId()), SIGHUP), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0);
    // The converter's processes end with it (reaped, once the program that
    // started them is gone).
    const auto running = [&] {
        QStringList left;
        for (const qint64 pid : converter)
            if (QFile::exists(QStringLiteral("/proc/%1").arg(pid)))
                left << QString::number(pid);
        return left;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return running().isEmpty(); }, 30000)) << running().join(", ").toStdString();
    EXPECT_EQ(leftInTemporary(true).join(", ").toStdString(), "") << "what the program left in the temporary folder";
    EXPECT_EQ(sockets(), QStringList()) << "the socket is removed";
    for (const QString& pid : running())
        ::kill(pid_t(pid.toLongLong()), SIGKILL);
}

} // namespace
