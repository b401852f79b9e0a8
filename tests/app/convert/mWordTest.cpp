// Word documents to RTF: fake converter scripts show how the result is
// judged and that file names reach the converter as single arguments; the
// real converter (LibreOffice Writer, when installed) turns a small .docx
// and .doc into RTF that the engine imports.

#include "app/convert/mScriptUtil.h"
#include "app/convert/WordConversion.h"
#include "app/convert/mWord.h"
#include "app/convert/winWordConversion.h"
#include "platform/system/WorkPulse.h"
#include "platform/text/Text.h"
#include "textengine/EngineFixture.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/types.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A process that is gone or only a zombie waiting for its reaper.
bool processIsGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

class FakeConverter : public ::testing::Test {
protected:
    FakeConverter() { mWord::setTimeoutMs(120000); }
    ~FakeConverter() override
    {
        mWord::setConverterProgram({});
        mWord::setTimeoutMs(120000);
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // A converter script that logs its arguments one a line and then runs
    // the body with $outdir and $name (the source's name without extension).
    void useConverter(const QByteArray& body)
    {
        const QString script = path("fake-soffice");
        writeAll(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + path("args.txt").toUtf8()
                             + "'\noutdir=''; prev=''\nfor a in \"$@\"; do\n"
                               "  [ \"$prev\" = --outdir ] && outdir=\"$a\"\n  prev=\"$a\"\ndone\n"
                               "name=$(basename \"$a\"); name=\"${name%.*}\"\n"
                             + body + "\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        mWord::setConverterProgram(script);
    }

    QStringList arguments() const
    {
        QString text = QString::fromUtf8(readAll(path("args.txt")));
        if (text.endsWith('\n'))
            text.chop(1);
        return text.split('\n');
    }

    // The folder named by the converter's "-env:UserInstallation=" argument.
    static QString profileOf(const QStringList& args)
    {
        for (const QString& a : args)
            if (a.startsWith("-env:UserInstallation="))
                return QUrl(a.mid(int(strlen("-env:UserInstallation=")))).toLocalFile();
        return QString();
    }

    QString source(const QString& name = QStringLiteral("script.docx"))
    {
        const QString p = path(name);
        writeAll(p, "not really a word document");
        return p;
    }

    QTemporaryDir temp;
};

constexpr const char* kWrite = "printf '%s' '{\\rtf1\\ansi Converted\\par}' > \"$outdir/$name.rtf\"";

TEST_F(FakeConverter, ItsRtfIsMovedToTheDestinationAndTheWorkFolderRemoved)
{
    useConverter(kWrite);
    const QString src = source();
    const QString dest = path("result.rtf");
    writeAll(dest, "stale");
    ASSERT_TRUE(mWord::ConvertWordToRTF(src, dest));
    EXPECT_EQ(readAll(dest), "{\\rtf1\\ansi Converted\\par}");
    EXPECT_EQ(readAll(src), "not really a word document");

    const QStringList args = arguments();
    ASSERT_EQ(args.size(), 8) << args.join('|').toStdString();
    EXPECT_EQ(args[0], "--headless");
    EXPECT_EQ(args[1], "--norestore");
    EXPECT_TRUE(args[2].startsWith("-env:UserInstallation=file:///")) << args[2].toStdString();
    EXPECT_EQ(args.mid(3, 3), (QStringList{"--convert-to", "rtf", "--outdir"}));
    EXPECT_EQ(args[7], src);
    // The output folder lived in a temporary folder of the conversion's own,
    // which is gone; the private profile stays for the session, readable by
    // the user alone, and the next conversion is given the same one.
    const QString work = QFileInfo(args[6]).absolutePath();
    EXPECT_FALSE(QFileInfo::exists(work));
    const QString profile = profileOf(args);
    EXPECT_FALSE(profile.startsWith(work));
    EXPECT_TRUE(QFileInfo(profile).isDir());
    EXPECT_EQ(QFileInfo(profile).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    ASSERT_TRUE(mWord::ConvertWordToRTF(src, dest));
    EXPECT_EQ(profileOf(arguments()), profile);
}

TEST_F(FakeConverter, FailuresGiveFalseAndLeaveTheDestinationAlone)
{
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"exit 1 after writing", QByteArray(kWrite) + "\nexit 1"},
        {"exit 0 without a file", "exit 0"},
        {"exit 0 with an empty file", ": > \"$outdir/$name.rtf\"; exit 0"},
        {"killed by a signal", QByteArray(kWrite) + "\nkill -9 $$"},
    };
    for (const auto& c : cases) {
        useConverter(c.body);
        const QString dest = path("kept.rtf");
        writeAll(dest, "{\\rtf1 earlier}");
        EXPECT_FALSE(mWord::ConvertWordToRTF(source(), dest)) << c.name;
        EXPECT_EQ(readAll(dest), "{\\rtf1 earlier}") << c.name;
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(arguments().value(6)).absolutePath())) << c.name;
    }
}

TEST_F(FakeConverter, AConverterThatHangsIsKilledWithItsChildren)
{
    useConverter("sleep 60 &\necho $! > '" + path("child.pid").toUtf8() + "'\nwait");
    // Long enough for the shell to start its child on a loaded machine.
    mWord::setTimeoutMs(5000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(mWord::ConvertWordToRTF(source(), path("out.rtf")));
    EXPECT_LT(clock.elapsed(), 40000);
    EXPECT_FALSE(QFileInfo::exists(path("out.rtf")));
    const qint64 child = readAll(path("child.pid")).trimmed().toLongLong();
    ASSERT_GT(child, 0);
    for (int i = 0; i < 100 && !processIsGone(child); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(processIsGone(child));
    if (!processIsGone(child))
        ::kill(static_cast<pid_t>(child), SIGKILL);
    // What the killed converter may have left of its profile is dropped.
    const QString profile = profileOf(arguments());
    ASSERT_FALSE(profile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(profile));
}

TEST_F(FakeConverter, AConversionRunsWhileTheEventLoopGoesOnAndCancelKillsIt)
{
    useConverter("sleep 30 &\necho $! > '" + path("child.pid").toUtf8() + "'\nwait\n" + kWrite);
    WordConversion conversion(source(), path("out.rtf"));
    QList<WordConversion::Outcome> outcomes;
    QObject::connect(&conversion, &WordConversion::finished, [&](WordConversion::Outcome o) { outcomes << o; });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks >= 5 && QFileInfo::exists(path("child.pid")))
            conversion.cancel();
    });
    ticker.start(10);
    conversion.start();
    EXPECT_TRUE(conversion.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 20000);
    EXPECT_EQ(outcomes[0], WordConversion::Outcome::Cancelled) << conversion.detail().toStdString();
    EXPECT_EQ(conversion.outcome(), WordConversion::Outcome::Cancelled);
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(conversion.isRunning());
    EXPECT_TRUE(processIsGone(readAll(path("child.pid")).trimmed().toLongLong()));
    EXPECT_FALSE(QFileInfo::exists(path("out.rtf")));
    // Cancelling twice, or after the end, changes nothing.
    conversion.cancel();
    QCoreApplication::processEvents();
    EXPECT_EQ(outcomes.size(), 1);
}

// The conversion's wait under its window is long work: what the event loop
// reaches meanwhile waits for its end as it waits for a load's (a request
// kept for the end of long work runs once the window is gone), and nothing
// starts long work of its own under the window. A conversion asked for while
// other long work is under way is refused before the converter starts.
TEST_F(FakeConverter, TheWaitForTheConverterIsLongWorkAndNeverStartsInsideOtherWork)
{
    useConverter("sleep 1\n" + QByteArray(kWrite));
    QObject context;
    bool asked = false;
    bool underWayWhileShown = false;
    bool ranWhileShown = false;
    bool ran = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (asked || !qobject_cast<winWordConversion*>(QApplication::activeModalWidget()))
            return;
        asked = true;
        underWayWhileShown = WorkPulse::underWay();
        WorkPulse::afterWork(&context, [&] {
            ran = true;
            ranWhileShown = qobject_cast<winWordConversion*>(QApplication::activeModalWidget()) != nullptr;
        });
    });
    probe.start(20);
    QString detail;
    EXPECT_EQ(winWordConversion::Convert(nullptr, source(), path("out.rtf"), detail),
              WordConversion::Outcome::Converted)
        << detail.toStdString();
    probe.stop();
    ASSERT_TRUE(asked) << "the conversion's window never showed";
    EXPECT_TRUE(underWayWhileShown);
    EXPECT_FALSE(WorkPulse::underWay());
    QTRY_VERIFY_WITH_TIMEOUT(ran, 10000);
    EXPECT_FALSE(ranWhileShown) << "a request kept for the end of long work ran under the conversion's window";

    QFile::remove(path("args.txt"));
    {
        const WorkPulse::Work other;
        EXPECT_EQ(winWordConversion::Convert(nullptr, source(), path("again.rtf"), detail),
                  WordConversion::Outcome::Failed);
        EXPECT_FALSE(detail.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(path("args.txt"))) << "the converter started inside other long work";
    EXPECT_FALSE(QFileInfo::exists(path("again.rtf")));
}

TEST_F(FakeConverter, FileNamesArriveAsOneArgumentAndRunNothing)
{
    useConverter(kWrite);
    const QString names[] = {
        "two  blanks.docx",
        "it's \"quoted\".docx",
        "a; touch injected-semicolon; b.docx",
        "$(touch injected-subshell).docx",
        "`touch injected-backtick` & | > x.doc",
        "-looks-like-an-option.docx",
    };
    for (const QString& name : names) {
        const QString src = source(name);
        const QString dest = path("out " + name + ".rtf");
        EXPECT_TRUE(mWord::ConvertWordToRTF(src, dest)) << name.toStdString();
        EXPECT_EQ(arguments().value(7), src) << name.toStdString();
        EXPECT_EQ(readAll(dest), "{\\rtf1\\ansi Converted\\par}") << name.toStdString();
    }
    for (const QString& folder : {temp.path(), QDir::currentPath()})
        EXPECT_TRUE(QDir(folder).entryList({"injected*"}).isEmpty()) << folder.toStdString();
}

TEST_F(FakeConverter, AMissingConverterGivesFalse)
{
    mWord::setConverterProgram(path("no-such-converter"));
    EXPECT_FALSE(mWord::ConvertWordToRTF(source(), path("out.rtf")));

    // Nothing set and no soffice on the search path.
    mWord::setConverterProgram({});
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", temp.path().toUtf8());
    EXPECT_TRUE(mWord::converterProgram().isEmpty());
    EXPECT_FALSE(mWord::ConvertWordToRTF(source(), path("out.rtf")));
    qputenv("PATH", savedPath);
    EXPECT_FALSE(QFileInfo::exists(path("out.rtf")));
}

TEST(GetFileTypeExtension, TakesWhatFollowsTheNamesLastDot)
{
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"/s/x.final.docx", "docx"}, {"/s/report", ""},       {"/s/ends.", ""},
        {"/s/.docx", "docx"},        {"/s/UPPER.DOC", "DOC"}, {"/folder.d/name", ""},
        {"relative.Doc", "Doc"},     {"/s/a b.c d", "c d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mScriptUtil::GetFileTypeExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.extension)) << c.path;
}

class RealConverter : public EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("soffice").isEmpty())
            GTEST_SKIP() << "LibreOffice Writer (soffice) is not installed";
        // The converter's first start on a loaded machine: a bound that holds
        // there (ctest runs these cases alone besides).
        mWord::setTimeoutMs(600000);
    }
    void TearDown() override { mWord::setTimeoutMs(120000); }
};

TEST_P(RealConverter, AWordDocumentBecomesRtfTheEngineReads)
{
    QTemporaryDir temp;
    // A name the shell would split and run parts of.
    const QString src = temp.filePath(QStringLiteral("it's a \"test\"; $(touch injected) %1").arg(GetParam()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELORIN_TEST_DATA_DIR "/convert/") + GetParam(), src));
    const QString dest = temp.filePath("converted script.rtf");
    ASSERT_TRUE(mWord::ConvertWordToRTF(src, dest));

    const QByteArray rtf = readAll(dest);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    doc->setRTF(std::string_view(rtf.constData(), size_t(rtf.size())));
    std::vector<std::string> texts;
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        texts.push_back(TextUtil::toUtf8(doc->getParagraph(i)->getText(false)));
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Velorin reads Word documents.");
    EXPECT_EQ(texts[1], "Bold words and Grüße.");
    EXPECT_EQ(texts[2], "Third line");
    EXPECT_TRUE(QDir(temp.path()).entryList({"injected*"}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Samples, RealConverter, ::testing::Values("sample.docx", "sample.doc"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(std::string(info.param).find('.') + 1);
                         });

} // namespace
