// A file too big to be a script, at each way in: named at the start, handed
// over by a second start, chosen in File > Open, of each kind (text, RTF, a
// script, a Word document). It is refused before it is read, with its size
// named, and the program's peak memory stays where it was; a file of binary
// data under the bound, and one named ".rtf" that does not start as RTF,
// is refused once its first block is read; and a load
// cancelled with Escape gives its memory back. The real program, too, keeps
// its peak memory when such files come at its start and from a second
// start; and under a memory limit (a control group's, or an address-space
// limit where the machine makes none) a file that would not fit is refused
// with "not enough memory" while the running copy and its script stay.

#include "common/XInput.h"
#include "main/HandOver.h"
#include "main/ShownWindows.h"
#include "main/StartedProgram.h"

#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptLoad.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"
#include "platform/text/Text.h"
#include "textengine/document/FTDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 kMB = qint64(1) << 20;
constexpr qint64 kTenGB = qint64(10) << 30;

// A field of /proc/<pid>/status ("VmHWM", "VmRSS"), in bytes.
qint64 statusBytes(const QString& process, QByteArrayView field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field) && line.size() > field.size() && line[field.size()] == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// The test process's peak memory starts again from what it holds now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A file of the size that holds nothing (no block of it is on the disk).
QString sparseFile(const QTemporaryDir& folder, const QString& name, qint64 size)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path;
}

// A script is opened; a file of another kind is imported.
QString verbFor(const QString& name) { return name.endsWith(QStringLiteral(".vl5s")) ? QStringLiteral("open") : QStringLiteral("import"); }

QString tooBig(const QString& name, const char* bound, const char* kind)
{
    return QStringLiteral("Unable to %1 \u201C%2\u201D: it is 10 GB, larger than the %3 %4 may be.")
        .arg(verbFor(name), name, QLatin1String(bound), QLatin1String(kind));
}

struct Kind {
    const char* name;
    const char* bound;
    const char* kind;
};
const Kind kKinds[] = {{"x.txt", "256 MB", "a text file"}, {"x.rtf", "512 MB", "an RTF file"}, {"x.vl5s", "1 GB", "a script"}};

class BigFile : public ::testing::Test, protected StartedProgram {
protected:
    BigFile()
    {
        ZRB::setAlertHandler([this](int, const QString& message, const QString& explanation) {
            told << message;
            explained << explanation;
            return 1;
        });
        ScriptLoad::sliceReader = [this](QIODevice& file, char* into, qint64 most) {
            const qint64 n = file.read(into, most);
            read += std::max<qint64>(n, 0);
            return n;
        };
        app->Start({});
    }
    ~BigFile() override
    {
        ScriptLoad::restoreDefaults();
        ScriptDialogs::restoreDefaults();
        endProgram();
        ZRB::setAlertHandler({});
    }

    // The peak memory the step takes above what the process held before.
    template <class Step>
    qint64 peakOf(const Step& step)
    {
        resetPeak();
        const qint64 before = statusBytes(QStringLiteral("self"), "VmHWM");
        step();
        return statusBytes(QStringLiteral("self"), "VmHWM") - before;
    }

    void chooseInFileOpen(const QString& file)
    {
        ScriptDialogs::openFile = [file](QWidget*, const QString&) { return file; };
        app->ScriptManager().FileOpenAction();
    }

    int scripts() const { return app->ScriptManager().ScriptList().ItemCount(); }

    QTemporaryDir folder;
    QStringList told;
    QStringList explained;
    qint64 read = 0;
};

TEST_F(BigFile, OfEachKindHandedOverOrChosenIsRefusedUnreadWithItsSize)
{
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    const int before = scripts();
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const QString file = sparseFile(folder, QString::fromLatin1(kind.name), kTenGB);
        const QString message = tooBig(QString::fromLatin1(kind.name), kind.bound, kind.kind);

        told.clear();
        read = 0;
        const qint64 handedOver = peakOf([&] {
            EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart({QString::fromLatin1(kind.name)}, folder.path())));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 30000));
        });
        EXPECT_EQ(told, QStringList{message});
        EXPECT_LT(handedOver, 64 * kMB);

        told.clear();
        const qint64 chosen = peakOf([&] { chooseInFileOpen(file); });
        EXPECT_EQ(told, QStringList{message});
        EXPECT_LT(chosen, 64 * kMB);
        EXPECT_EQ(read, 0) << "nothing of the file was read";
        EXPECT_EQ(scripts(), before);
    }

    // A Word document is judged before its conversion: no converter starts.
    QDir().mkpath(folder.filePath(QStringLiteral("bin")));
    QFile converter(folder.filePath(QStringLiteral("bin/soffice")));
    ASSERT_TRUE(converter.open(QIODevice::WriteOnly));
    converter.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/converted\"\n");
    converter.close();
    converter.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.filePath(QStringLiteral("bin"))) + ':' + path);
    told.clear();
    explained.clear();
    chooseInFileOpen(sparseFile(folder, QStringLiteral("x.docx"), kTenGB));
    qputenv("PATH", path);
    EXPECT_EQ(told, QStringList{QStringLiteral("Unable to convert the Word document \u201Cx.docx\u201D.")});
    EXPECT_EQ(explained, QStringList{QStringLiteral("It is 10 GB, larger than the 512 MB a Word document may be.")});
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("bin/converted"))));
    EXPECT_EQ(scripts(), before);
}

TEST_F(BigFile, BinaryDataUnderTheBoundIsRefusedFromItsFirstBlock)
{
    const int before = scripts();
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const QString name = QStringLiteral("zeros-") + QString::fromLatin1(kind.name);
        const QString file = sparseFile(folder, name, 200 * kMB);
        told.clear();
        read = 0;
        const qint64 peak = peakOf([&] { chooseInFileOpen(file); });
        const QString reason = QLatin1String(kind.name) == QLatin1String("x.rtf") ? QStringLiteral("it is not an RTF file")
                                                                                 : QStringLiteral("it holds binary data, not text");
        EXPECT_EQ(told, QStringList{QStringLiteral("Unable to %1 \u201C%2\u201D: %3.").arg(verbFor(name), name, reason)});
        EXPECT_LE(read, ScriptLoad::kSliceBytes) << "read past the first block";
        EXPECT_LT(peak, 64 * kMB);
        EXPECT_EQ(scripts(), before);
    }
}

// A file of text lines (a few megabytes of them, then the rest of its size
// left unwritten) under the name given.
QString textLinesFile(const QTemporaryDir& folder, const QString& name, const QByteArray& start, qint64 size)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(start);
    const QByteArray line = "The evening news, a line of plain text that is no RTF at all.\n";
    for (qint64 at = start.size(); at + line.size() <= 4 * kMB; at += line.size())
        file.write(line);
    EXPECT_TRUE(file.resize(size));
    return path;
}

TEST_F(BigFile, AnRtfThatDoesNotStartAsOneIsRefusedFromItsFirstBlock)
{
    const int before = scripts();
    const struct {
        const char* what;
        QByteArray start;
    } cases[] = {
        {"text lines", QByteArray()},
        {"a byte order mark and blank lines, then text", "\xEF\xBB\xBF \r\n\t\n"},
        {"a brace, then text", "{\\rt is not how an RTF file starts\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("text500.rtf");
        const QString file = textLinesFile(folder, name, c.start, 500 * kMB);
        told.clear();
        read = 0;
        const qint64 peak = peakOf([&] { chooseInFileOpen(file); });
        EXPECT_EQ(told, QStringList{QStringLiteral("Unable to import \u201Ctext500.rtf\u201D: it is not an RTF file.")});
        EXPECT_LE(read, ScriptLoad::kSliceBytes) << "read past the first block";
        EXPECT_LT(peak, 64 * kMB);
        EXPECT_EQ(scripts(), before);
        QFile::remove(file);
    }

    // What the RTF reader takes before the header (a byte order mark, white
    // space) is no reason to refuse a file: it opens.
    const QString rtf = folder.filePath(QStringLiteral("real.rtf"));
    QFile real(rtf);
    ASSERT_TRUE(real.open(QIODevice::WriteOnly));
    real.write("\xEF\xBB\xBF\r\n  \n{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Good evening.\\par}");
    real.close();
    told.clear();
    chooseInFileOpen(rtf);
    EXPECT_EQ(told, QStringList());
    // It takes the place of the untouched untitled script.
    ASSERT_TRUE(onlyEditor());
    EXPECT_NE(TextUtil::toUtf8(onlyEditor()->getDoc()->getText()).find("Good evening."), std::string::npos);
}

TEST_F(BigFile, ALoadCancelledWithEscapeGivesItsMemoryBack)
{
    // Forty megabytes of short lines: some hundreds of megabytes once built.
    const QString file = folder.filePath(QStringLiteral("long.txt"));
    {
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        const QByteArray line = QByteArray("A line of the long text, of some fifty letters.").leftJustified(49, '.') + '\n';
        QByteArray block;
        for (int i = 0; i < 20000; ++i)
            block += line;
        while (text.size() < 40 * kMB)
            text.write(block);
    }
    const int before = scripts();
    const qint64 held = statusBytes(QStringLiteral("self"), "VmRSS");
    // Escape on the progress window once the load holds much more than the
    // program did.
    bool pressed = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressDialog* progress = ScriptLoad::progressWindow();
        if (pressed || !progress || !progress->isVisible() || statusBytes(QStringLiteral("self"), "VmRSS") < held + 150 * kMB)
            return;
        pressed = true;
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    watch.start();
    chooseInFileOpen(file);
    watch.stop();
    ASSERT_TRUE(pressed) << "the load never grew to the mark";
    EXPECT_EQ(scripts(), before) << "the cancelled load opened nothing";
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    const qint64 after = statusBytes(QStringLiteral("self"), "VmRSS");
    RecordProperty("resident_mb_before_during_after",
                   std::to_string(held / kMB) + " " + std::to_string((held + 150 * kMB) / kMB) + "+ " + std::to_string(after / kMB));
    EXPECT_LT(after, held + 60 * kMB) << "held " << held / kMB << " MB before, " << after / kMB << " MB after";
}

// The real program with big files at its start and from a second start.
class BigFileOfTheProgram : public ::testing::Test {
protected:
    BigFileOfTheProgram()
    {
        QDir().mkpath(folder.filePath("runtime"));
        QFile::setPermissions(folder.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
        ZRB_Preferences::Reset();
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::Save();
        ZRB_Preferences::Reset();
        qputenv("XDG_CONFIG_HOME", saved);
    }
    ~BigFileOfTheProgram() override
    {
        for (QProcess* p : {&program, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    void start(QProcess& p, const QStringList& arguments,
               QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath("data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath("runtime"));
        // What the alerts say, in the error output.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velorin.alert=true"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.setProcessChannelMode(channels);
        p.start(QStringLiteral(VELORIN_PROGRAM), arguments);
        ASSERT_TRUE(p.waitForStarted(30000));
    }

    // An alert of the program not seen before.
    std::optional<xserver::ShownWindow> newAlert()
    {
        for (const xserver::ShownWindow& w : xserver::shownWindows())
            if (w.pid == program.processId() && w.title == QStringLiteral("Velorin") && !seen.count(w.id) && xserver::isDialog(w.id))
                return w;
        return std::nullopt;
    }

    // Answers the next alert (OK), once it shows; false when none came.
    bool answerAlert(XInput& input)
    {
        std::optional<xserver::ShownWindow> alert;
        if (!QTest::qWaitFor([&] { return (alert = newAlert()).has_value(); }, 120000))
            return false;
        seen.insert(alert->id);
        peaks.push_back(statusBytes(QString::number(program.processId()), "VmHWM"));
        // Return (OK) until the alert is gone: a key that comes before the
        // dialog is ready for it is lost.
        return QTest::qWaitFor(
            [&] {
                if (!stillShown(alert->id))
                    return true;
                input.key(alert->id, 0xff0d);
                QTest::qWait(200);
                return !stillShown(alert->id);
            },
            30000);
    }

    bool stillShown(quint32 id) const
    {
        for (const xserver::ShownWindow& w : xserver::shownWindows())
            if (w.id == id)
                return true;
        return false;
    }

    static bool endsWithZero(QProcess& p)
    {
        (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000);
        return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir folder;
    QProcess program;
    QProcess second;
    std::set<quint32> seen;
    std::vector<qint64> peaks;
};

TEST_F(BigFileOfTheProgram, ItsPeakMemoryStaysWellUnderAGigabyteAtItsStartAndAtAHandOver)
{
    XInput input;
    ASSERT_TRUE(input.ready());
    QStringList names;
    for (const Kind& kind : kKinds)
        names << QFileInfo(sparseFile(folder, QString::fromLatin1(kind.name), kTenGB)).fileName();
    start(program, names);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(answerAlert(input)) << "alert " << i << ": " << xserver::describe(xserver::shownWindows()).toStdString();

    // The running program takes the same files from a second start.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return xserver::shownWindowOf(program.processId(), QStringLiteral("Untitled")).has_value(); }, 60000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    start(second, names);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(answerAlert(input)) << "alert " << i << ": " << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_TRUE(endsWithZero(second));

    EXPECT_EQ(peaks.size(), 6u);
    for (size_t i = 0; i < peaks.size(); ++i) {
        EXPECT_LT(peaks[i], 512 * kMB) << "peak " << peaks[i] / kMB << " MB";
        RecordProperty("peak_mb_" + std::to_string(i), std::to_string(peaks[i] / kMB));
    }
    EXPECT_EQ(program.state(), QProcess::Running);
}

TEST_F(BigFileOfTheProgram, AnRtfOfTextLinesIsRefusedWithoutItsMemory)
{
    // 500 MB named ".rtf", text lines from its first byte: refused from its
    // first block, at the start and from a second start.
    XInput input;
    ASSERT_TRUE(input.ready());
    const QString name = QFileInfo(textLinesFile(folder, QStringLiteral("text500.rtf"), QByteArray(), 500 * kMB)).fileName();
    start(program, {name});
    ASSERT_TRUE(answerAlert(input)) << xserver::describe(xserver::shownWindows()).toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return xserver::shownWindowOf(program.processId(), QStringLiteral("Untitled")).has_value(); }, 60000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    start(second, {name});
    ASSERT_TRUE(answerAlert(input)) << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_TRUE(endsWithZero(second));
    ASSERT_EQ(peaks.size(), 2u);
    for (size_t i = 0; i < peaks.size(); ++i) {
        EXPECT_LT(peaks[i], 512 * kMB) << "peak " << peaks[i] / kMB << " MB";
        RecordProperty("peak_mb_" + std::to_string(i), std::to_string(peaks[i] / kMB));
    }
    EXPECT_EQ(program.state(), QProcess::Running);
}

// A memory limit put on a running process: a control group of its own
// (made under the test's memory controller, version 1 or 2, where the test
// may make one: as root on a writable group tree) holding it from now on,
// else an address-space limit of what it maps now and as much more. Gone
// (the group removed) with the limit's end.
class MemoryLimit {
public:
    MemoryLimit(qint64 pid, qint64 more)
    {
        if (const QString parent = ownMemoryGroup(); !parent.isEmpty()) {
            const QString group = parent + QStringLiteral("/velorin-test-%1").arg(::getpid());
            const bool version1 = QFileInfo::exists(parent + QStringLiteral("/memory.limit_in_bytes"));
            if (QDir().mkdir(group)) {
                m_group = group;
                if (writeTo(group + (version1 ? QStringLiteral("/memory.limit_in_bytes") : QStringLiteral("/memory.max")),
                            QByteArray::number(more)) &&
                    writeTo(group + QStringLiteral("/cgroup.procs"), QByteArray::number(pid))) {
                    kind = version1 ? "a version-1 memory control group" : "a version-2 memory control group";
                    return;
                }
                removeGroup();
            }
        }
        const qint64 mapped = statusBytes(QString::number(pid), "VmSize");
        rlimit limit{};
        if (mapped > 0 && ::prlimit(pid_t(pid), RLIMIT_AS, nullptr, &limit) == 0) {
            limit.rlim_cur = rlim_t(mapped + more);
            if ((limit.rlim_max == RLIM_INFINITY || limit.rlim_cur <= limit.rlim_max) &&
                ::prlimit(pid_t(pid), RLIMIT_AS, &limit, nullptr) == 0)
                kind = "an address-space limit";
        }
    }
    ~MemoryLimit() { removeGroup(); }
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;

    // The group is removed once the process in it has ended.
    void removeGroup()
    {
        if (m_group.isEmpty())
            return;
        (void)QTest::qWaitFor([&] { return QDir().rmdir(m_group); }, 10000);
        m_group.clear();
    }

    const char* kind = nullptr;  // none: no limit could be made

private:
    static bool writeTo(const QString& path, const QByteArray& bytes)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        return written;
    }

    // The folder of the test's own group of the memory controller, where the
    // mount table mounts it whole (version 1 first, as a hybrid tree has it).
    static QString ownMemoryGroup()
    {
        QFile groups(QStringLiteral("/proc/self/cgroup"));
        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        if (::geteuid() != 0 || !groups.open(QIODevice::ReadOnly) || !mounts.open(QIODevice::ReadOnly))
            return {};
        const QByteArray table = mounts.readAll();
        const QList<QByteArray> lines = groups.readAll().split('\n');
        for (const bool version1 : {true, false})
            for (const QByteArray& line : lines) {
                const QList<QByteArray> parts = line.split(':');
                if (parts.size() < 3 || (version1 ? !parts[1].split(',').contains("memory") : parts[0] != "0"))
                    continue;
                for (const QByteArray& mount : table.split('\n')) {
                    const QList<QByteArray> f = mount.split(' ');
                    const qsizetype dash = f.indexOf(QByteArray("-"));
                    if (dash < 6 || dash + 3 >= f.size() || f[3] != "/")
                        continue;
                    if (version1 ? f[dash + 1] == "cgroup" && f[dash + 3].split(',').contains("memory")
                                 : f[dash + 1] == "cgroup2")
                        return QFile::decodeName(parts[2] == "/" ? f[4] : f[4] + parts[2]);
                }
            }
        return {};
    }

    QString m_group;
};

TEST_F(BigFileOfTheProgram, AFileThatWouldNotFitUnderAMemoryLimitIsRefusedAndTheRunningCopyStays)
{
    XInput input;
    ASSERT_TRUE(input.ready());
    const QString script = folder.filePath("Alpha.vl5s");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"), script));
    // 200 MB of short lines: within the bound of a text file, far more than
    // the limit leaves once built.
    const QString big = folder.filePath("big.txt");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line("The quick brown fox jumps over the lazy dog again and again.\n");
        QByteArray block;
        while (block.size() < 4 * kMB)
            block += line;
        while (file.size() < 200 * kMB)
            ASSERT_EQ(file.write(block), block.size());
    }

    start(program, {script}, QProcess::SeparateChannels);
    ASSERT_TRUE(QTest::qWaitFor([&] { return xserver::shownWindowOf(program.processId(), QStringLiteral("Alpha")).has_value(); },
                                120000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    // Half a gigabyte more than the copy holds now.
    MemoryLimit limit(program.processId(), 512 * kMB);
    if (!limit.kind)
        GTEST_SKIP() << "this machine lets the test make no memory limit (no control group, no address-space limit)";
    RecordProperty("limit", limit.kind);
    // The copy ends before its group is removed, however the test ends.
    const auto ended = qScopeGuard([&] {
        program.kill();
        program.waitForFinished(10000);
    });

    start(second, {big});
    // The kernel ends a copy that takes more than its group allows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return newAlert() || program.state() != QProcess::Running; }, 120000));
    ASSERT_EQ(program.state(), QProcess::Running) << "under " << limit.kind;
    ASSERT_TRUE(answerAlert(input)) << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_TRUE(endsWithZero(second));
    EXPECT_EQ(program.state(), QProcess::Running) << "under " << limit.kind;
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("Unable to open \u201Cbig.txt\u201D: there is not enough memory to load it.")))
        << limit.kind << ": " << said.toStdString();
    EXPECT_TRUE(xserver::shownWindowOf(program.processId(), QStringLiteral("Alpha")).has_value());
    EXPECT_FALSE(xserver::shownWindowOf(program.processId(), QStringLiteral("big")).has_value());
}

} // namespace
