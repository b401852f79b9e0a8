// A save on a disk that holds its syncs and renames (a busy or network
// disk), through the program's own windows. The disk is common/HeldDisk.h:
// in this program its fdatasync, link and rename hold each call on a file
// of the scripts' folder until the test opens the gate, so the test looks
// at the windows while the save's sync is held, for as long as it needs;
// the started programs get the same disk preloaded (slow_disk).
//
// While the sync is held the editor paints the keys typed meanwhile, a show
// beside it goes on scrolling, and no held call runs on the GUI thread; the
// title's mark follows the write's end, and a second save waits for the
// first and then saves the newest text. A file another program puts in the
// script's place during the held sync stays: the save asks as before a
// save. A real program killed during the held sync leaves the old file
// whole, and the next save removes the copy it left (not a copy another
// save holds, nor a file of the user's); a Quit during the held save waits,
// saying so, and ends with the new file in place.

#include "common/FrontWindow.h"
#include "common/HeldDisk.h"
#include "common/XInput.h"
#include "main/ShownWindows.h"
#include "main/StartedProgram.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptLoad.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/window/winScriptEditor.h"
#include "platform/text/Text.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/windows/winPrompterDirect.h"
#include "textengine/document/FTDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QProcess>
#include <QProgressDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/file.h>

namespace {

QString heldSaveSnapshotPath(const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text a script file holds (its style runs' texts, one after the
// other); empty when it is no whole script file.
QString scriptText(const QByteArray& bytes)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size())))
        return QString();
    QString text;
    for (const pugi::xpath_node& run : doc.select_nodes("//FTStyleRun"))
        text += QString::fromUtf8(QByteArray::fromBase64(run.node().attribute("t").value()));
    return text;
}

// Pixels that differ by more than a little in a channel.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                         std::abs(qBlue(p) - qBlue(q)) > 40
                     ? 1
                     : 0;
        }
    return n;
}

// What the X server shows of the window now (not what it could paint).
QImage onScreen(quint32 window)
{
    return QGuiApplication::primaryScreen()->grabWindow(WId(window)).toImage().convertToFormat(QImage::Format_RGB32);
}

// The scripts' folder on the held disk and the gate that releases it.
class HeldDisk {
public:
    HeldDisk()
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("scripts"));
        m_settings.folder = QFileInfo(scripts()).canonicalFilePath().toStdString();
        m_settings.gate = QFileInfo(m_folder.path()).canonicalFilePath().toStdString() + "/release";
        m_settings.mainThreadPasses = true;
    }
    ~HeldDisk() { stop(); }

    QString scripts() const { return m_folder.filePath(QStringLiteral("scripts")); }
    QString gate() const { return QString::fromStdString(m_settings.gate); }
    QString root() const { return m_folder.path(); }
    // The calls held so far, a line each ("fdatasync thread").
    QStringList held() const
    {
        return QString::fromUtf8(bytesOf(gate() + QStringLiteral(".held"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool holding() const { return !held().isEmpty() && !QFile::exists(gate()); }
    // This program's disk holds from now on; the gate is shut.
    void start()
    {
        close();
        helddisk::current() = &m_settings;
    }
    void open() const { QFile(gate()).open(QIODevice::WriteOnly); }
    void close() const
    {
        QFile::remove(gate());
        QFile::remove(gate() + QStringLiteral(".held"));
    }
    void stop()
    {
        open();
        helddisk::current() = nullptr;
    }
    // A copy of the test script in the folder.
    QString script(const QString& name) const
    {
        const QString file = QDir(scripts()).filePath(name + QStringLiteral(".vl5s"));
        QFile::copy(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"), file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return QFileInfo(file).absoluteFilePath();
    }

private:
    QTemporaryDir m_folder;
    // Published to the calls, which may read it until the end.
    helddisk::Settings m_settings;
};

::testing::AssertionResult noHeldCallOnTheGuiThread(const QStringList& held)
{
    if (held.isEmpty())
        return ::testing::AssertionFailure() << "nothing was held";
    for (const QString& line : held)
        if (!line.endsWith(QStringLiteral(" thread")))
            return ::testing::AssertionFailure() << line.toStdString() << " (" << held.join(", ").toStdString() << ")";
    return ::testing::AssertionSuccess();
}

class SaveOnAHeldDisk : public ::testing::Test, protected StartedProgram {
protected:
    SaveOnAHeldDisk()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("DualScreenMode", false);
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setDoubleValue("LastSpeed", 2.0);
        file = disk.script(QStringLiteral("Held News"));
        original = bytesOf(file);
        app->Start({file});
        EXPECT_TRUE(QTest::qWaitFor([&] { return onlyEditor() && onlyEditor()->isVisible(); }, 30000));
        editor = onlyEditor();
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
            bringToFront(editor);
        }
    }

    ~SaveOnAHeldDisk() override
    {
        disk.stop();
        if (editor && editor->Script())
            editor->Script()->FinishSaving();
    }

    std::string editorText() const { return TextUtil::toUtf8(editor->getDoc()->getText()); }

    HeldDisk disk;
    QString file;
    QByteArray original;
    winScriptEditor* editor = nullptr;
};

TEST_F(SaveOnAHeldDisk, KeysTypedDuringTheHeldSyncReachTheScreenAndTheMarkFollowsTheWrite)
{
    ASSERT_TRUE(editor);
    XInput input;
    ASSERT_TRUE(input.ready());
    const auto script = editor->Script();
    for (const char c : std::string("qjq"))
        input.key(editor, xcb_keysym_t(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorText().find("qjq") != std::string::npos; }, 20000));
    ASSERT_TRUE(script->Modified());

    disk.start();
    input.key(editor, 's', XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000)) << "the save's sync was held";
    EXPECT_TRUE(script->Saving());
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* "))) << "unsaved until the write ends";

    // Keys typed while the sync is held come on the screen before it ends.
    const QImage before = onScreen(quint32(editor->winId()));
    for (const char c : std::string("zvzv"))
        input.key(editor, xcb_keysym_t(c));
    QImage shown;
    const bool typedShows = QTest::qWaitFor(
        [&] {
            if (editorText().find("qjqzvzv") == std::string::npos && editorText().find("zvzv") == std::string::npos)
                return false;
            shown = onScreen(quint32(editor->winId()));
            return differingPixels(before, shown) > 150;
        },
        20000);
    shown.save(heldSaveSnapshotPath(QStringLiteral("held-save-typed")));
    EXPECT_TRUE(typedShows) << "the typed letters were drawn";
    EXPECT_TRUE(disk.holding()) << "all of it while the sync was held";
    EXPECT_TRUE(noHeldCallOnTheGuiThread(disk.held()));
    EXPECT_EQ(bytesOf(file), original) << "the old file stays whole until the new one is in place";

    // The write ends: its file holds the text as it was at Ctrl+S; the
    // letters typed meanwhile keep the mark.
    disk.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Saving(); }, 30000));
    const QString saved = scriptText(bytesOf(file));
    EXPECT_TRUE(saved.contains(QStringLiteral("qjq"))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QStringLiteral("zvzv"))) << saved.toStdString();
    EXPECT_TRUE(script->Modified());
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("* ")));

    // A save with nothing typed during it clears the mark once written.
    disk.start();
    input.key(editor, 's', XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000));
    EXPECT_TRUE(script->Modified()) << "the mark stays while the write is held";
    disk.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Saving(); }, 30000));
    EXPECT_FALSE(script->Modified());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Held News.vl5s"));
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("zvzv")));

    // A second Ctrl+S while the first save is held waits for it (saying so
    // once the wait lasts), then saves the text as it is by then.
    disk.start();
    input.key(editor, 'k');
    input.key(editor, 's', XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000));
    input.key(editor, 'j');
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorText().find("kj") != std::string::npos; }, 20000));
    bool waitShown = false;
    QTimer opener;
    opener.setInterval(10);
    QObject::connect(&opener, &QTimer::timeout, [&] {
        QProgressDialog* progress = ScriptLoad::progressWindow();
        if (!progress || !progress->isVisible())
            return;
        waitShown = progress->windowTitle() == QStringLiteral("Saving") && disk.holding();
        progress->grab().save(heldSaveSnapshotPath(QStringLiteral("held-save-second-waits")));
        opener.stop();
        disk.open();
    });
    opener.start();
    input.key(editor, 's', XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.isActive() && !script->Saving() && !script->Modified(); }, 30000));
    EXPECT_TRUE(waitShown) << "the second save waited for the first, saying so";
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("kj")));
}

TEST_F(SaveOnAHeldDisk, AShowBesideTheHeldSaveKeepsScrolling)
{
    ASSERT_TRUE(editor);
    editor->getDoc()->setInsertionPoint(0, 0, true);
    editor->BeginPrompting();
    auto* window = dynamic_cast<winPrompterDirect*>(editor->Script()->Prompter());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    clsPrompter& engine = window->ccPrompter()->oPrompter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->cvPrompter()->FramesRendered() > 0; }, 20000));
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());

    // The editor's Save (what its Ctrl+S runs) while the show runs.
    editor->setText(U"A late change to the evening news.\rGood night.");
    disk.start();
    editor->FileSaveAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000));
    // The text moves on by two screens' lines, and the screen shows it,
    // while the sync is held.
    const double from = engine.Position();
    const int framesFrom = window->cvPrompter()->FramesRendered();
    const QImage first = onScreen(quint32(window->winId()));
    QImage later;
    const bool scrolled = QTest::qWaitFor(
        [&] {
            if (engine.Position() < from + 40 || window->cvPrompter()->FramesRendered() < framesFrom + 10)
                return false;
            later = onScreen(quint32(window->winId()));
            return differingPixels(first, later) > 200;
        },
        20000);
    later.save(heldSaveSnapshotPath(QStringLiteral("held-save-show")));
    EXPECT_TRUE(scrolled) << "moved " << engine.Position() - from << " in "
                          << window->cvPrompter()->FramesRendered() - framesFrom << " frames";
    EXPECT_TRUE(disk.holding()) << "all of it while the sync was held";
    EXPECT_TRUE(noHeldCallOnTheGuiThread(disk.held()));

    disk.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Saving(); }, 30000));
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("A late change")));
    QTest::keyClick(window, Qt::Key_Escape);
    editor->Script()->StopPrompting();
}

TEST_F(SaveOnAHeldDisk, AFileReplacedDuringTheHeldSyncStaysAndTheSaveAsksAsBeforeASave)
{
    ASSERT_TRUE(editor);
    const auto script = editor->Script();
    QStringList asked;
    int answer = 2;
    ScriptDialogs::question = [&](int, const QString& message, const QString&, const QString&, const QString&,
                                  const QString&, int) {
        asked << message;
        return answer;
    };
    const QString changed = QStringLiteral("\u201CHeld News.vl5s\u201D changed on disk since it was opened or last saved.");
    editor->setText(U"Our version of the evening news.");
    disk.start();
    editor->FileSaveAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000));

    // Another program renames its own version over the script meanwhile.
    const QString theirs = file + QStringLiteral(".theirs");
    {
        QFile other(theirs);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("Their version.");
    }
    ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(file).constData()), 0);
    disk.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Saving() && !asked.isEmpty(); }, 30000));
    EXPECT_EQ(asked, QStringList{changed});
    EXPECT_EQ(bytesOf(file), "Their version.") << "the other program's version stays";
    EXPECT_TRUE(script->Modified()) << "the text stays unsaved";
    EXPECT_EQ(QDir(disk.scripts()).entryList(QDir::Files), QStringList{QStringLiteral("Held News.vl5s")})
        << "no copy is left beside it";

    // The next save asks again, as the file is still the other program's;
    // Overwrite puts this version there.
    asked.clear();
    answer = 1;
    editor->FileSaveAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Saving(); }, 30000));
    EXPECT_EQ(asked, QStringList{changed});
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("Our version"))) << bytesOf(file).left(200).toStdString();
    EXPECT_FALSE(script->Modified());
    ScriptDialogs::restoreDefaults();
}

TEST_F(SaveOnAHeldDisk, ALinkPutInTheScriptsPlaceDuringTheHeldSyncIsSaidAndOverwriteReplacesTheLinkNotTheFileItLeadsTo)
{
    ASSERT_TRUE(editor);
    const auto script = editor->Script();
    const QString other = QDir(disk.scripts()).filePath(QStringLiteral("Other News.vl5s"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("The other script's own text.");
    }
    QStringList asked;
    QStringList explained;
    ScriptDialogs::question = [&](int, const QString& message, const QString& explanation, const QString&,
                                  const QString&, const QString&, int) {
        asked << message;
        explained << explanation;
        return 1;  // Overwrite
    };
    const struct {
        const char* what;
        QString leadsTo;
        QString explanation;
    } cases[] = {
        {"a link to another of the user's scripts", other,
         QStringLiteral("It is now a link to another file, \u201C%1\u201D. Overwrite puts this version in place of the "
                        "link and leaves that file as it is, or save this version elsewhere?")
             .arg(QFileInfo(other).canonicalFilePath())},
        {"a link to no file", QDir(disk.scripts()).filePath(QStringLiteral("Gone News.vl5s")),
         QStringLiteral("It is now a link that leads nowhere. Overwrite puts this version in place of the link, or "
                        "save this version elsewhere?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        explained.clear();
        editor->setText(U"Our version of the evening news.");
        disk.start();
        editor->FileSaveAction();
        ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000));
        const QString link = file + QStringLiteral(".link");
        ASSERT_TRUE(QFile::link(c.leadsTo, link));
        ASSERT_EQ(::rename(QFile::encodeName(link).constData(), QFile::encodeName(file).constData()), 0);
        disk.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Saving() && !asked.isEmpty(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Saving(); }, 30000));
        EXPECT_EQ(asked, QStringList{QStringLiteral("\u201CHeld News.vl5s\u201D changed on disk since it was opened or last saved.")});
        EXPECT_EQ(explained, QStringList{c.explanation});
        EXPECT_EQ(bytesOf(other), "The other script's own text.") << "nothing was written through the link";
        EXPECT_FALSE(QFile::exists(QDir(disk.scripts()).filePath(QStringLiteral("Gone News.vl5s"))));
        EXPECT_FALSE(QFileInfo(file).isSymLink()) << "the link was replaced";
        EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("Our version")));
        EXPECT_FALSE(script->Modified());
    }
    ScriptDialogs::restoreDefaults();
}

TEST_F(SaveOnAHeldDisk, AScriptMadeReadOnlyDuringTheHeldSyncIsLeftAndTheSaveSaysSo)
{
    ASSERT_TRUE(editor);
    const auto script = editor->Script();
    QStringList told;
    ScriptDialogs::alert = [&](int, const QString& message, const QString& explanation, const QString&, const QString&,
                               const QString&) {
        told << message + QStringLiteral(": ") + explanation;
        return 1;
    };
    editor->setText(U"Our version of the evening news.");
    disk.start();
    editor->FileSaveAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000));
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    disk.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script->Saving() && !told.isEmpty(); }, 30000));
    EXPECT_EQ(told, QStringList{QStringLiteral("Save Failed: The file \u201CHeld News.vl5s\u201D is read-only. Save your "
                                               "changes under another name with Save As, or make the file writable.")});
    EXPECT_EQ(bytesOf(file), original);
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser), readOnly);
    EXPECT_TRUE(script->Modified()) << "the text stays unsaved";
    EXPECT_EQ(QDir(disk.scripts()).entryList(QDir::Files), QStringList{QStringLiteral("Held News.vl5s")});
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ScriptDialogs::restoreDefaults();
}

// The real program, started on the held disk with its script.
class HeldSaveOfTheProgram : public ::testing::Test {
protected:
    HeldSaveOfTheProgram()
    {
        QDir(disk.root()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(disk.root() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.root() + QStringLiteral("/config")));
        ZRB_Preferences::Reset();
        ZRB_Preferences::setBooleanValue("CheckUpdatesAtStartup", false);
        ZRB_Preferences::Save();
        ZRB_Preferences::Reset();
        qputenv("XDG_CONFIG_HOME", saved);
        file = disk.script(QStringLiteral("Held Program News"));
        original = bytesOf(file);
        disk.close();
    }

    ~HeldSaveOfTheProgram() override
    {
        disk.open();
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    QString runtime() const { return disk.root() + QStringLiteral("/runtime"); }

    // Starts the program on its script, with the syncs (and, unless
    // syncsOnly, the links and renames) of the held folder held, and
    // returns once its window shows (its id in `window`).
    void startShowingItsWindow(const QString& heldFolder, bool syncsOnly)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), disk.root() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), disk.root() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), disk.root() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELORIN_SLOW_DISK));
        env.insert(QStringLiteral("VELORIN_SLOW_DISK_FOLDER"), QFileInfo(heldFolder).canonicalFilePath());
        if (syncsOnly)
            env.insert(QStringLiteral("VELORIN_SLOW_DISK_SYNCS_ONLY"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELORIN_SLOW_DISK_GATE"), disk.gate());
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(disk.root());
        program.setProcessChannelMode(readsLog ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
        // A hang-up reaches the program as it reaches one started from a
        // terminal, also when the test runs with SIGHUP ignored (nohup).
        program.setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
        program.start(QStringLiteral(VELORIN_PROGRAM), startsWithTheScript ? QStringList{file} : QStringList());
        ASSERT_TRUE(program.waitForStarted(30000));
        if (offerAnswer != 0) {
            // The start says that a save left a copy; the key answers.
            XInput input;
            ASSERT_TRUE(input.ready());
            ASSERT_TRUE(answerAlert(input, offerAnswer)) << "no copy was offered";
        }
        std::optional<xserver::ShownWindow> shown;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = xserver::shownWindowOf(program.processId(), title)).has_value(); },
                                    120000))
            << xserver::describe(xserver::shownWindows()).toStdString();
        window = shown->id;
    }

    // Starts the program, types into its window and saves, and returns once
    // the save's sync is held.
    void startAndSaveHeld()
    {
        ASSERT_NO_FATAL_FAILURE(startShowingItsWindow(disk.scripts(), false));
        XInput input;
        ASSERT_TRUE(input.ready());
        for (const char c : std::string("qwk"))
            input.key(window, xcb_keysym_t(c));
        ASSERT_TRUE(QTest::qWaitFor([&] { return titled(true); }, 30000)) << "the letters typed marked the script changed";
        input.key(window, 's', XInput::ControlHeld);
        ASSERT_TRUE(QTest::qWaitFor([&] { return disk.holding(); }, 30000)) << "the save's sync was held";
        EXPECT_TRUE(noHeldCallOnTheGuiThread(disk.held()));
    }

    // The script's window shows, marked changed or not.
    bool titled(bool changed) const
    {
        const auto now = xserver::shownWindowOf(program.processId(), title);
        return now && now->title.startsWith(QStringLiteral("* ")) == changed;
    }

    // Answers the program's alert with Return once it shows (its default
    // button), or with the key given; false when none came.
    bool answerAlert(XInput& input, xcb_keysym_t key = 0xff0d)
    {
        std::optional<xserver::ShownWindow> alert;
        if (!QTest::qWaitFor([&] { return (alert = xserver::alertOf(program.processId())).has_value(); }, 60000))
            return false;
        // Return until the alert is gone: a key that comes before the
        // dialog is ready for it is lost.
        return QTest::qWaitFor(
            [&] {
                if (!xserver::alertOf(program.processId()))
                    return true;
                input.key(alert->id, key);
                return QTest::qWaitFor([&] { return !xserver::alertOf(program.processId()); }, 200);
            },
            30000);
    }

    // Quits the program (Ctrl+Q) and waits for its end.
    bool quits(XInput& input)
    {
        input.key(window, 'q', XInput::ControlHeld);
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    // The program's socket in its runtime folder.
    QStringList sockets() const
    {
        return QDir(runtime()).entryList({QStringLiteral("com.mirovane.velorin-*")}, QDir::System);
    }

    // What the program wrote to its log so far (with readsLog).
    QString log()
    {
        said += QString::fromLocal8Bit(program.readAllStandardError());
        return said;
    }

    HeldDisk disk;
    // The program's log is read by the test (otherwise it goes to the test's).
    bool readsLog = false;
    // The program starts on the script (else on none).
    bool startsWithTheScript = true;
    // The key that answers the offer of a copy a killed save left, which
    // the start is to make (0: none is made).
    xcb_keysym_t offerAnswer = 0;
    QString said;
    QString file;
    // What the script's window title holds.
    QString title = QStringLiteral("Held Program News");
    QByteArray original;
    QProcess program;
    quint32 window = 0;
};

TEST_F(HeldSaveOfTheProgram, TheStartTakesItsSocketWithoutASyncOfTheRuntimeFolder)
{
    // Each sync of a file in the runtime folder (the socket's lock) is held
    // for as long as the test runs: the window shows all the same.
    ASSERT_NO_FATAL_FAILURE(startShowingItsWindow(runtime(), true));
    EXPECT_EQ(disk.held(), QStringList()) << "a sync of the runtime folder at start";
    EXPECT_FALSE(QDir(runtime()).entryList({QStringLiteral("com.mirovane.velorin-*")}, QDir::System).isEmpty())
        << "the start listens on its socket";
}

TEST_F(HeldSaveOfTheProgram, AKillDuringTheHeldSyncLeavesTheOldFileWholeAndTheNextSaveRemovesItsCopy)
{
    ASSERT_NO_FATAL_FAILURE(startAndSaveHeld());
    program.kill();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(bytesOf(file), original);
    EXPECT_FALSE(scriptText(bytesOf(file)).isEmpty());
    const QDir scripts(disk.scripts());
    const QStringList copyPattern{QStringLiteral("Held Program News.vl5s.velorin-save-*")};
    const QStringList left = scripts.entryList(copyPattern, QDir::Files);
    ASSERT_EQ(left.size(), 1) << "the killed save's copy: " << scripts.entryList(QDir::Files).join(", ").toStdString();

    // Beside it: the copy of a save under way in another copy of the
    // program (it holds its lock), and a file of the user's.
    const QString live = scripts.filePath(QStringLiteral("Held Program News.vl5s.velorin-save-Live42"));
    QFile held(live);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("a save under way");
    held.flush();
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);
    const QString backup = scripts.filePath(QStringLiteral("Held Program News.vl5s.backup"));
    QFile::copy(file, backup);
    // Files of the user's that merely have a copy's name: notes, and an
    // empty one an hour old.
    const QString notes = scripts.filePath(QStringLiteral("Held Program News.vl5s.velorin-save-abc123"));
    const QString empty = scripts.filePath(QStringLiteral("Held Program News.vl5s.velorin-save-Empty0"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own notes");
        QFile e(empty);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        ASSERT_TRUE(e.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    // The program starts again: the copy the killed save left is offered
    // (the others are no dead write's); Open Saved (Escape) opens the
    // script as saved, which it saves, the disk no longer held.
    disk.open();
    offerAnswer = XInput::Escape;
    ASSERT_NO_FATAL_FAILURE(startShowingItsWindow(disk.scripts(), false));
    EXPECT_TRUE(titled(false)) << "the script opened as saved";
    XInput input;
    ASSERT_TRUE(input.ready());
    input.key(window, 'z');
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled(true); }, 30000));
    input.key(window, 's', XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled(false); }, 30000)) << "the save ended";
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("z")));
    EXPECT_FALSE(QFile::exists(scripts.filePath(left.first()))) << "the dead save's copy is gone";
    EXPECT_TRUE(QFile::exists(live)) << "the live save's copy stays";
    EXPECT_EQ(bytesOf(backup), original) << "the user's file stays";
    EXPECT_EQ(bytesOf(notes), "the user's own notes") << "a file of the user's with a copy's name stays";
    EXPECT_TRUE(QFile::exists(empty)) << "so does an empty one, however old";
    EXPECT_EQ(scripts.entryList(copyPattern, QDir::Files),
              (QStringList{QFileInfo(notes).fileName(), QFileInfo(empty).fileName(), QFileInfo(live).fileName()}));
}

TEST_F(HeldSaveOfTheProgram, ACopyLeftByAKilledSaveIsOfferedAtTheNextOpenAndAtTheNextStart)
{
    // Killed during the held sync, the save leaves its text in a copy. The
    // next start on the script, or on none, says so; Open Copy (Return)
    // shows the script with that text, unsaved, and Ctrl+S puts it in place.
    for (const bool onTheScript : {true, false}) {
        SCOPED_TRACE(onTheScript ? "the next start opens the script" : "the next start opens no file");
        disk.close();
        ASSERT_NO_FATAL_FAILURE(startAndSaveHeld());
        program.kill();
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_EQ(bytesOf(file), original);
        const QStringList copyPattern{QStringLiteral("Held Program News.vl5s.velorin-save-*")};
        ASSERT_EQ(QDir(disk.scripts()).entryList(copyPattern, QDir::Files).size(), 1);

        disk.open();
        startsWithTheScript = onTheScript;
        offerAnswer = XInput::Return;
        ASSERT_NO_FATAL_FAILURE(startShowingItsWindow(disk.scripts(), false));
        EXPECT_TRUE(QTest::qWaitFor([&] { return titled(true); }, 30000)) << "the copy's text shows, unsaved";
        EXPECT_EQ(bytesOf(file), original);
        XInput input;
        ASSERT_TRUE(input.ready());
        // Ctrl+S until the save ended: keys that come before the window has
        // the keyboard back from the question are lost.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                input.key(window, 's', XInput::ControlHeld);
                return QTest::qWaitFor([&] { return titled(false); }, 2000);
            },
            30000))
            << "the save ended";
        ASSERT_TRUE(quits(input));
        EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("qwk"))) << "the copy's text is in the script";
        EXPECT_EQ(QDir(disk.scripts()).entryList(copyPattern, QDir::Files), QStringList()) << "and the copy gone";
        EXPECT_EQ(QDir(disk.root() + QStringLiteral("/data/Velorin5/save-copies")).entryList(QDir::Files),
                  QStringList())
            << "with its record";
        // The next round starts from the script as saved at first.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original);
        f.close();
        startsWithTheScript = true;
        offerAnswer = 0;
    }
}

TEST_F(HeldSaveOfTheProgram, AScriptReachedThroughAChainOfLinksIsSavedWhereItLeadsAndEveryLinkStays)
{
    // top.vl5s -> mid.vl5s -> Held Program News.vl5s, the links relative.
    const QString mid = QDir(disk.scripts()).filePath(QStringLiteral("mid.vl5s"));
    const QString top = QDir(disk.scripts()).filePath(QStringLiteral("top.vl5s"));
    ASSERT_TRUE(QFile::link(QFileInfo(file).fileName(), mid));
    ASSERT_TRUE(QFile::link(QStringLiteral("mid.vl5s"), top));
    const QString real = file;
    file = top;
    title = QStringLiteral("top");
    disk.open();
    ASSERT_NO_FATAL_FAILURE(startShowingItsWindow(disk.scripts(), false));
    XInput input;
    ASSERT_TRUE(input.ready());
    for (const char c : std::string("zqx"))
        input.key(window, xcb_keysym_t(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled(true); }, 30000));
    input.key(window, 's', XInput::ControlHeld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled(false); }, 30000)) << "the save ended";
    ASSERT_TRUE(quits(input));
    EXPECT_TRUE(scriptText(bytesOf(real)).contains(QStringLiteral("zqx"))) << "the script at the chain's end holds the text";
    EXPECT_TRUE(QFileInfo(mid).isSymLink()) << "the middle link stays";
    EXPECT_TRUE(QFileInfo(top).isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(top), QFileInfo(mid).absoluteFilePath());
    EXPECT_EQ(QDir(disk.scripts()).entryList(QDir::Files | QDir::System),
              (QStringList{QFileInfo(real).fileName(), QStringLiteral("mid.vl5s"), QStringLiteral("top.vl5s")}));
}

TEST_F(HeldSaveOfTheProgram, AHangUpAsksAboutTheUnsavedTextAsAQuitDoes)
{
    // A closed terminal sends SIGHUP: the changed script is asked about,
    // Cancel keeps the program and the text, Save saves it and quits.
    disk.open();
    ASSERT_NO_FATAL_FAILURE(startShowingItsWindow(disk.scripts(), false));
    XInput input;
    ASSERT_TRUE(input.ready());
    for (const char c : std::string("hup"))
        input.key(window, xcb_keysym_t(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled(true); }, 30000));
    ASSERT_FALSE(sockets().isEmpty());

    ASSERT_EQ(::kill(pid_t(program.processId()), SIGHUP), 0);
    std::optional<xserver::ShownWindow> asked;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (asked = xserver::alertOf(program.processId())).has_value() || program.state() != QProcess::Running; },
        60000));
    ASSERT_TRUE(asked.has_value()) << "the program ended without asking";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            input.key(asked->id, XInput::Escape);
            return QTest::qWaitFor([&] { return !xserver::alertOf(program.processId()); }, 200);
        },
        30000));
    EXPECT_EQ(program.state(), QProcess::Running) << "Cancel keeps the program";
    EXPECT_TRUE(titled(true)) << "and the text unsaved";
    EXPECT_EQ(bytesOf(file), original);

    // Again, and Save (Return): the text is saved, the program ends as at a
    // quit, its socket gone.
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGHUP), 0);
    ASSERT_TRUE(answerAlert(input)) << xserver::describe(xserver::shownWindows()).toStdString();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("hup")));
    EXPECT_EQ(sockets(), QStringList());
}

TEST_F(HeldSaveOfTheProgram, AHangUpDuringTheHeldSaveWaitsForItAndEndsWithTheNewFile)
{
    readsLog = true;
    ASSERT_NO_FATAL_FAILURE(startAndSaveHeld());
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGHUP), 0);
    // The quit waits for the save, saying so; the old file stays whole.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return log().contains(QStringLiteral("A quit signal arrived during a save")) ||
                   program.state() != QProcess::Running;
        },
        30000));
    ASSERT_EQ(program.state(), QProcess::Running) << "the hang-up ended the program during the save";
    EXPECT_TRUE(disk.holding());
    EXPECT_EQ(bytesOf(file), original);

    disk.open();
    ASSERT_TRUE(program.waitForFinished(60000)) << "the quit ends once the write has";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("qwk"))) << "the new text is in the script";
    EXPECT_EQ(QDir(disk.scripts()).entryList({QStringLiteral("*.velorin-save-*")}, QDir::Files), QStringList())
        << "no copy is left beside it";
    EXPECT_EQ(sockets(), QStringList());
}

TEST_F(HeldSaveOfTheProgram, ALoopMadeOnTheChainOfLinksAfterTheOpenFailsTheSaveAndEveryLinkStays)
{
    // t.vl5s -> b.vl5s -> Held Program News.vl5s; once the script is open,
    // b.vl5s is made to lead back to t.vl5s.
    const QString middle = QDir(disk.scripts()).filePath(QStringLiteral("b.vl5s"));
    const QString top = QDir(disk.scripts()).filePath(QStringLiteral("t.vl5s"));
    ASSERT_TRUE(QFile::link(QFileInfo(file).fileName(), middle));
    ASSERT_TRUE(QFile::link(QStringLiteral("b.vl5s"), top));
    const QString real = file;
    file = top;
    title = QStringLiteral("t.vl5s");
    disk.open();
    ASSERT_NO_FATAL_FAILURE(startShowingItsWindow(disk.scripts(), false));
    XInput input;
    ASSERT_TRUE(input.ready());
    for (const char c : std::string("lpq"))
        input.key(window, xcb_keysym_t(c));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled(true); }, 30000));
    ASSERT_TRUE(QFile::remove(middle));
    ASSERT_TRUE(QFile::link(QStringLiteral("t.vl5s"), middle));
    input.key(window, 's', XInput::ControlHeld);
    // The failed save's alert; Return (OK) closes it.
    ASSERT_TRUE(answerAlert(input)) << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_TRUE(titled(true)) << "the text stays unsaved";
    EXPECT_EQ(QFile::symLinkTarget(top), middle) << "the name opened stays a link";
    EXPECT_EQ(QFile::symLinkTarget(middle), top);
    EXPECT_EQ(bytesOf(real), original) << "the file opened keeps its text";
    EXPECT_EQ(QDir(disk.scripts()).entryList(QDir::Files | QDir::System),
              (QStringList{QStringLiteral("b.vl5s"), QFileInfo(real).fileName(), QStringLiteral("t.vl5s")}));
}

// Where the question's Overwrite button is in the program's window: in a box
// of the same texts made here, as the program makes it (the same fonts and
// style), which is as large as the program's.
struct QuestionLayout {
    QSize size;
    QPoint overwrite;
};

QuestionLayout questionLayout(const QString& message, const QString& explanation)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    box.addButton(QStringLiteral("Save Elsewhere"), QMessageBox::DestructiveRole);
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    QuestionLayout layout{box.size(), overwrite->mapTo(&box, overwrite->rect().center())};
    box.hide();
    return layout;
}

QSize windowSize(quint32 window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    xcb_get_geometry_reply_t* geometry = c ? xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr) : nullptr;
    const QSize size = geometry ? QSize(geometry->width, geometry->height) : QSize();
    std::free(geometry);
    return size;
}

TEST_F(HeldSaveOfTheProgram, ALinkPutInTheScriptsPlaceDuringTheHeldSyncIsAskedAboutAndOverwriteReplacesTheLink)
{
    // Another of the user's scripts beside it.
    const QString other = QDir(disk.scripts()).filePath(QStringLiteral("Other News.vl5s"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("The other script's own text.");
    }
    ASSERT_NO_FATAL_FAILURE(startAndSaveHeld());
    // The script's name becomes a link to the other script meanwhile.
    const QString link = file + QStringLiteral(".link");
    ASSERT_TRUE(QFile::link(other, link));
    ASSERT_EQ(::rename(QFile::encodeName(link).constData(), QFile::encodeName(file).constData()), 0);
    disk.open();
    // The save asks, saying what the name now is; Overwrite.
    std::optional<xserver::ShownWindow> asked;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (asked = xserver::alertOf(program.processId())).has_value(); }, 60000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    const QuestionLayout layout = questionLayout(
        QStringLiteral("\u201CHeld Program News.vl5s\u201D changed on disk since it was opened or last saved."),
        QStringLiteral("It is now a link to another file, \u201C%1\u201D. Overwrite puts this version in place of the link "
                       "and leaves that file as it is, or save this version elsewhere?")
            .arg(QFileInfo(other).canonicalFilePath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowSize(asked->id) == layout.size; }, 10000))
        << "the question says the name is a link (its size " << windowSize(asked->id).width() << "x"
        << windowSize(asked->id).height() << ", " << layout.size.width() << "x" << layout.size.height() << " expected)";
    XInput input;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            input.click(asked->id, layout.overwrite);
            return QTest::qWaitFor([&] { return !xserver::alertOf(program.processId()); }, 500);
        },
        30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titled(false); }, 30000)) << "the save ended";
    EXPECT_EQ(bytesOf(other), "The other script's own text.") << "nothing was written through the link";
    EXPECT_FALSE(QFileInfo(file).isSymLink()) << "the link was replaced";
    EXPECT_TRUE(scriptText(bytesOf(file)).contains(QStringLiteral("qwk")));
    EXPECT_EQ(QDir(disk.scripts()).entryList({QStringLiteral("*.velorin-save-*")}, QDir::Files), QStringList());
}

TEST_F(HeldSaveOfTheProgram, AScriptMadeReadOnlyDuringTheHeldSyncIsLeftAndTheSaveSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(startAndSaveHeld());
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readOnly));
    disk.open();
    XInput input;
    // The failed save's alert; Return (OK) closes it.
    ASSERT_TRUE(answerAlert(input)) << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_TRUE(titled(true)) << "the text stays unsaved";
    EXPECT_EQ(bytesOf(file), original) << "the read-only file is left as it was";
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions()) << "and stays read-only";
    EXPECT_EQ(QDir(disk.scripts()).entryList({QStringLiteral("*.velorin-save-*")}, QDir::Files), QStringList());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(HeldSaveOfTheProgram, QuitDuringTheHeldSaveWaitsSayingSoAndEndsWithTheNewFile)
{
    ASSERT_NO_FATAL_FAILURE(startAndSaveHeld());
    XInput input;
    input.key(window, 'q', XInput::ControlHeld);
    // The quit waits for the write and says so.
    std::optional<xserver::ShownWindow> saving;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (saving = xserver::shownWindowOf(program.processId(), QStringLiteral("Saving"))).has_value(); },
        30000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(disk.holding());
    // The window names the file (its label is drawn: dark ink on its face).
    QImage shot;
    int ink = 0;
    (void)QTest::qWaitFor(
        [&] {
            shot = onScreen(saving->id);
            ink = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    ink += qGray(shot.pixel(x, y)) < 80 ? 1 : 0;
            return ink > 100;
        },
        10000);
    shot.save(heldSaveSnapshotPath(QStringLiteral("held-save-quit-waits")));
    EXPECT_GT(ink, 100) << "the waiting window shows its label";
    EXPECT_EQ(bytesOf(file), original);

    disk.open();
    ASSERT_TRUE(program.waitForFinished(60000)) << "the quit ends once the write has";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString saved = scriptText(bytesOf(file));
    EXPECT_TRUE(saved.contains(QStringLiteral("qwk"))) << saved.toStdString();
}

} // namespace
