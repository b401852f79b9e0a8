#include "ScriptFixture.h"

#include "app/about/winAbout.h"
#include "app/application/PreviousWordLists.h"
#include "app/application/Velorin.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/ui/ZRB.h"
#include "common/NoFiles.h"
#include "app/windows/WindowMenuManager.h"
#include "platform/system/Timer.h"
#include "platform/system/WorkPulse.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <functional>
#include <stdexcept>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
using QtUnwindLeaks = __lsan::ScopedDisabler;
#else
struct QtUnwindLeaks {};
#endif

namespace {

// An editor window whose script asks at every quit: its title is noted and
// the test's answer given (false: Cancel, the quit stops).
class AskingEditorWindow : public FakeEditorWindow {
public:
    AskingEditorWindow(QStringList& asked, const bool& answer) : m_asked(asked), m_answer(answer) {}
    bool AskBeforeQuit() override
    {
        m_asked << windowTitle();
        return m_answer;
    }

private:
    QStringList& m_asked;
    const bool& m_answer;
};

// The application object with its outside services replaced by recorders and
// its user data in the test's temporary folder.
class ShellTest : public ScriptFixture {
protected:
    ShellTest()
    {
        savedData = qgetenv("XDG_DATA_HOME");
        QDir().mkpath(path("data"));
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        Velorin::Services& s = Velorin::services();
        savedServices = s;
        s.showSplash = [this] { ++splashes; };
        s.checkForUpdates = [this](bool manual) {
            checks << manual;
            return QStringLiteral("2026-12-16 10:00:00");
        };
        s.reportBug = [this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                reports << QString::fromUtf8(x.what());
            }
        };
        s.setUserDictionary = [this](const QString& f) { dictionaries << f; };
        s.setIgnoreDictionary = [this](const QString& f) { dictionaries << f; };
        s.writeOutUserDictionary = [this] { dictionaries << "written"; };
        s.openUrl = [this](const QUrl& u) {
            opened << u;
            return true;
        };
        s.quit = [this] { ++quits; };
        s.fontFamilies = [this] { return fonts; };
        ZRB::setAlertHandler([this](int, const QString& message, const QString& explanation) {
            shellAlerts << message + QStringLiteral(" | ") + explanation;
            return 1;
        });
        app.AddMenuHandlers();
    }
    ~ShellTest() override
    {
        ZRB::setAlertHandler({});
        Velorin::services() = savedServices;
        qputenv("XDG_DATA_HOME", savedData);
    }

    QString dataFolder(const char* name) const { return path("data") + QLatin1Char('/') + QLatin1String(name); }
    QString settingsFile() const { return path("config/com.mirovane.velorin"); }
    QString writeScript(const QString& name, const QByteArray& text)
    {
        const QString file = path(name);
        writeFile(file, nativeXml("{\\rtf1 " + text + "\\par}"));
        return file;
    }
    QStringList editorTitles()
    {
        QStringList t;
        for (FakeEditorWindow* e : openEditors())
            t << e->windowTitle();
        return t;
    }
    // The editor windows made from now on ask at a quit (askedAtQuit), answered quitAnswer.
    void editorsAskAtQuit()
    {
        ScriptWindows::setEditorFactory([this]() -> IScriptEditorWindow* {
            auto* editor = new AskingEditorWindow(askedAtQuit, quitAnswer);
            editors.push_back(editor);
            return editor;
        });
    }

    Velorin app;
    QByteArray savedData;
    Velorin::Services savedServices;
    int splashes = 0;
    int quits = 0;
    QList<bool> checks;
    QStringList reports, dictionaries, shellAlerts;
    QStringList askedAtQuit;
    bool quitAnswer = false;
    QList<QUrl> opened;
    QStringList fonts{"Zapf", "Arial", "Liberation Sans"};
};

TEST_F(ShellTest, StartsWithANewScriptWhenNoFileIsGiven)
{
    app.Start({});
    EXPECT_TRUE(app.InitComplete());
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(editorTitles(), QStringList{"Untitled 1"});
    EXPECT_TRUE(QFileInfo(dataFolder("Velorin5")).isDir());
    EXPECT_EQ(dictionaries, (QStringList{dataFolder("Velorin5") + "/user.tlx", dataFolder("Velorin5") + "/ignore.tlx"}));
    EXPECT_NE(app.PageSetup(), nullptr);
    EXPECT_TRUE(shellAlerts.isEmpty());
    // Help menu dividers as start-up leaves them; the Font menu sorted.
    VelorinMenuBar& bar = VelorinMenuBar::instance();
    EXPECT_FALSE(bar.item("HelpDividerAbout")->isVisible());
    EXPECT_TRUE(bar.item("HelpDividerEnd")->isVisible());
    QStringList fontItems;
    for (QAction* a : bar.menu("FormatFont")->actions())
        fontItems << a->text();
    EXPECT_EQ(fontItems, (QStringList{"Arial", "Liberation Sans", "Zapf"}));
    // "CheckUpdatesAtStartup" is on by default: a quiet check.
    EXPECT_EQ(checks, QList<bool>{false});
}

// Hundreds of installed faces: Format > Font opens as one column within the
// screen that scrolls, in the sorted order.
TEST_F(ShellTest, ALongFontMenuStaysWithinTheScreen)
{
    fonts.clear();
    for (int i = 0; i < 400; ++i)
        fonts << QStringLiteral("Face %1").arg(999 - i, 3, 10, QLatin1Char('0'));
    app.Start({});
    QMenu* menu = VelorinMenuBar::instance().menu("FormatFont");
    ASSERT_TRUE(menu);
    QStringList shown;
    for (QAction* a : menu->actions())
        shown << a->text();
    QStringList sorted = fonts;
    sorted.sort();
    EXPECT_EQ(shown, sorted);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    menu->popup(screen.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_TRUE(screen.contains(menu->geometry())) << "menu " << menu->geometry().width() << "x"
                                                  << menu->geometry().height();
    EXPECT_LT(menu->width(), screen.width() / 2) << "one column";
    EXPECT_TRUE(menu->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, menu));
    // The first face shows at the top; the last is reached by scrolling.
    EXPECT_TRUE(menu->actionGeometry(menu->actions().first()).intersects(menu->rect()));
    menu->grab().save(QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/font-menu.png"));
    menu->hide();
}

TEST_F(ShellTest, ABrokenSettingsFileIsToldOnceAndStartUpGoesOn)
{
    QDir().mkpath(path("config"));
    writeFile(settingsFile(), "this is not a settings file");
    fonts.clear();
    app.Start({});
    ASSERT_EQ(shellAlerts.size(), 1);
    EXPECT_TRUE(shellAlerts[0].contains("could not read its settings")) << shellAlerts[0].toStdString();
    EXPECT_TRUE(shellAlerts[0].contains(".bad"));
    EXPECT_TRUE(QFileInfo::exists(settingsFile() + ".bad"));
    // Every later step ran.
    EXPECT_EQ(editorTitles(), QStringList{"Untitled 1"});
    EXPECT_EQ(checks.size(), 1);
    EXPECT_TRUE(app.InitComplete());
    ASSERT_EQ(VelorinMenuBar::instance().menu("FormatFont")->actions().size(), 1);
    EXPECT_EQ(VelorinMenuBar::instance().menu("FormatFont")->actions()[0]->text(), QStringLiteral("None"));
}

// A quit signal before the start has read its settings ends the start; what
// the settings' alert would say goes to the log, where no answer is waited for.
TEST_F(ShellTest, AQuitSignalBeforeABrokenSettingsFileIsReadLeavesItsAlertToTheLog)
{
    QDir().mkpath(path("config"));
    writeFile(settingsFile(), "this is not a settings file");
    static QStringList warned;
    warned.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warned << text;
    });
    Velorin::services().showSplash = [&] { app.QuitSignalled(); };
    app.Start({});
    qInstallMessageHandler(before);
    EXPECT_TRUE(shellAlerts.isEmpty()) << shellAlerts.join('\n').toStdString();
    EXPECT_TRUE(warned.join('\n').contains("could not read its settings")) << warned.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(settingsFile() + ".bad"));
    EXPECT_TRUE(openEditors().empty());
    EXPECT_EQ(quits, 1);
}

// What the word lists could not keep at a quit a signal asked for goes to
// the log: no one may be there to answer an alert.
TEST_F(ShellTest, AQuitSignalLeavesWhatTheWordListsCouldNotKeepToTheLog)
{
    app.Start({});
    Velorin::services().writeOutUserDictionary = [] {
        ZRB::Alert(ZRB::Caution, QStringLiteral("Your spelling dictionary could not be saved."), QStringLiteral("why"));
    };
    static QStringList warned;
    warned.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warned << text;
    });
    app.QuitSignalled();
    app.Event_Close();
    qInstallMessageHandler(before);
    EXPECT_TRUE(shellAlerts.isEmpty()) << shellAlerts.join('\n').toStdString();
    EXPECT_TRUE(warned.join('\n').contains("could not be saved")) << warned.join('\n').toStdString();
    // The alerts are the test's again.
    ZRB::Alert(ZRB::Note, QStringLiteral("after"));
    EXPECT_EQ(shellAlerts, QStringList{"after | "});
}

TEST_F(ShellTest, TheOldVersionsWordListsAreCopiedOnce)
{
    QDir().mkpath(dataFolder("Velorin4"));
    writeFile(dataFolder("Velorin4") + "/user.tlx", "teleprompter\n");
    writeFile(dataFolder("Velorin4") + "/ignore.tlx", "Mirovane\n");
    writeFile(dataFolder("Velorin4") + "/other.txt", "not copied\n");
    app.Start({});
    EXPECT_EQ(readFile(dataFolder("Velorin5") + "/user.tlx"), QByteArray("teleprompter\n"));
    EXPECT_EQ(readFile(dataFolder("Velorin5") + "/ignore.tlx"), QByteArray("Mirovane\n"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder("Velorin5") + "/other.txt"));

    // A later start copies nothing over the lists of this version.
    writeFile(dataFolder("Velorin5") + "/user.tlx", "changed\n");
    Velorin second;
    second.Start({});
    EXPECT_EQ(readFile(dataFolder("Velorin5") + "/user.tlx"), QByteArray("changed\n"));
}

TEST_F(ShellTest, WhatIsNoFileAmongTheOldVersionsWordListsIsNotCopiedAndTheStartGoesOn)
{
    // A FIFO would hold the start in its read for ever, /dev/zero would
    // never end it: what is no file is left where it is, the other list copied.
    for (const nofiles::NoFile& c : nofiles::all()) {
        SCOPED_TRACE(c.what);
        QDir(dataFolder("Velorin5")).removeRecursively();
        QDir(dataFolder("Velorin4")).removeRecursively();
        QDir().mkpath(dataFolder("Velorin4"));
        ASSERT_TRUE(c.make(dataFolder("Velorin4") + "/user.tlx"));
        writeFile(dataFolder("Velorin4") + "/ignore.tlx", "Mirovane\n");
        shellAlerts.clear();
        Velorin start;
        start.Start({});
        EXPECT_EQ(readFile(dataFolder("Velorin5") + "/ignore.tlx"), QByteArray("Mirovane\n"));
        EXPECT_FALSE(QFileInfo::exists(dataFolder("Velorin5") + "/user.tlx"));
        EXPECT_TRUE(c.still(dataFolder("Velorin4") + "/user.tlx"));
        // Said in the window, with the file and why.
        ASSERT_EQ(shellAlerts.size(), 1) << shellAlerts.join('\n').toStdString();
        EXPECT_TRUE(shellAlerts[0].contains("Velorin4/user.tlx") && shellAlerts[0].contains(c.kind))
            << shellAlerts[0].toStdString();

        // The next start tries again and says it again; once the old list is
        // a file, it is copied into the list this version began meanwhile.
        writeFile(dataFolder("Velorin5") + "/user.tlx", "learned\n");
        Velorin again;
        again.Start({});
        EXPECT_EQ(shellAlerts.size(), 2);
        ASSERT_TRUE(c.still(dataFolder("Velorin4") + "/user.tlx"));
        const QString old = dataFolder("Velorin4") + "/user.tlx";
        if (QFileInfo(old).isDir() && !QFileInfo(old).isSymLink())
            QDir(old).removeRecursively();
        else
            QFile::remove(old);
        writeFile(dataFolder("Velorin4") + "/user.tlx", "teleprompter\nlearned\n");
        Velorin mended;
        mended.Start({});
        EXPECT_EQ(shellAlerts.size(), 2) << shellAlerts.join('\n').toStdString();
        EXPECT_EQ(readFile(dataFolder("Velorin5") + "/user.tlx"), QByteArray("learned\nteleprompter\n"));
        EXPECT_EQ(readFile(dataFolder("Velorin5") + "/ignore.tlx"), QByteArray("Mirovane\n"));
        // And the start after copies nothing more.
        writeFile(dataFolder("Velorin5") + "/user.tlx", "changed\n");
        Velorin later;
        later.Start({});
        EXPECT_EQ(readFile(dataFolder("Velorin5") + "/user.tlx"), QByteArray("changed\n"));
        EXPECT_EQ(shellAlerts.size(), 2);
    }
}

TEST_F(ShellTest, AnOldWordListThisVersionCannotWriteIsTriedAgainAtTheNextStart)
{
    // This version's list is a folder: the copy cannot be written.
    QDir().mkpath(dataFolder("Velorin4"));
    writeFile(dataFolder("Velorin4") + "/user.tlx", "teleprompter\n");
    QDir().mkpath(dataFolder("Velorin5") + "/user.tlx");
    writeFile(dataFolder("Velorin5") + "/" + PreviousWordLists::kPendingName, "user.tlx\n");
    app.Start({});
    ASSERT_EQ(shellAlerts.size(), 1);
    EXPECT_TRUE(shellAlerts[0].contains("Velorin5/user.tlx") && shellAlerts[0].contains("a folder"))
        << shellAlerts[0].toStdString();
    QDir(dataFolder("Velorin5") + "/user.tlx").removeRecursively();
    Velorin second;
    second.Start({});
    EXPECT_EQ(shellAlerts.size(), 1);
    EXPECT_EQ(readFile(dataFolder("Velorin5") + "/user.tlx"), QByteArray("teleprompter\n"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder("Velorin5") + "/" + PreviousWordLists::kPendingName));
}

TEST_F(ShellTest, FilesFromTheCommandLineOpenInPlaceOfTheNewScript)
{
    const QString a = writeScript("Evening News.vl5s", "Good evening");
    const QString b = writeScript("Weather.vl5s", "Sunny");
    app.Start({a, b});
    EXPECT_EQ(editorTitles(), (QStringList{"Evening News.vl5s", "Weather.vl5s"}));

    // Arriving after start-up: opens at once.
    const QString c = writeScript("Sports.vl5s", "Goal");
    app.Event_OpenDocument(c);
    EXPECT_EQ(editorTitles().size(), 3);

    // A missing file is told, and nothing else happens.
    app.Event_OpenDocument(path("missing.vl5s"));
    EXPECT_EQ(editorTitles().size(), 3);
    ASSERT_EQ(shellAlerts.size(), 1);
    EXPECT_TRUE(shellAlerts[0].contains("missing.vl5s"));

    // Quit: the windows close, then the close steps write the recent files
    // into the settings file.
    VelorinMenuBar::instance().frontWindow = [] { return static_cast<QWidget*>(nullptr); };
    EXPECT_TRUE(VelorinMenuBar::instance().dispatch("FileQuit"));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(openEditors().empty());
    app.Event_Close();
    const QByteArray settings = readFile(settingsFile());
    EXPECT_TRUE(settings.contains("Recent0")) << settings.constData();
    EXPECT_TRUE(settings.contains("Recent2"));
    EXPECT_EQ(dictionaries.last(), QStringLiteral("written"));
    VelorinMenuBar::instance().frontWindow = {};
}

TEST_F(ShellTest, ARecentFileThatWasMovedIsToldAndCanBeTakenOffTheList)
{
    const QString moved = writeScript("Moved.vl5s", "one");
    const QString kept = writeScript("Kept.vl5s", "two");
    app.Start({});
    mRecents::AddRecent(moved, true);
    mRecents::AddRecent(kept, true);
    ASSERT_TRUE(QFile::rename(moved, path("elsewhere.vl5s")));
    const QStringList windows = editorTitles();
    int answer = 2;
    ZRB::setAlertHandler([&](int kind, const QString& message, const QString& explanation) {
        shellAlerts << message + QStringLiteral(" | ") + explanation;
        EXPECT_EQ(kind, ZRB::Caution);
        return answer;
    });
    const auto menuTexts = [] {
        QStringList texts;
        for (QAction* a : mRecents::menu()->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    };

    // Cancel: the user is told, nothing opens, the entry stays.
    app.HandleOpenRecent(moved);
    ASSERT_EQ(shellAlerts.size(), 1);
    EXPECT_TRUE(shellAlerts[0].startsWith(QString::fromUtf8("\u201CMoved.vl5s\u201D could not be found. | ")))
        << shellAlerts[0].toStdString();
    EXPECT_TRUE(shellAlerts[0].contains(moved));
    EXPECT_EQ(editorTitles(), windows);
    EXPECT_EQ(recentNames(), (QStringList{"Kept", "Moved"}));

    // Remove, chosen from the Open Recent menu: the entry leaves the list,
    // the menu and the editors' lists.
    answer = 1;
    ASSERT_FALSE(openEditors().empty());
    openEditors()[0]->calls.clear();
    clsRecentMenu* item = mRecents::aroRecents()[1];
    item->trigger();
    EXPECT_EQ(shellAlerts.size(), 2);
    EXPECT_EQ(recentNames(), QStringList{"Kept"});
    EXPECT_EQ(menuTexts(), (QStringList{"Kept", "-", "Clear Menu"}));
    EXPECT_EQ(editorTitles(), windows);
    EXPECT_TRUE(openEditors()[0]->calls.contains("RefreshRecents"));

    // The last entry removed: the separator and "Clear Menu" go with it.
    ASSERT_TRUE(QFile::remove(kept));
    app.HandleOpenRecent(kept);
    EXPECT_TRUE(recentNames().isEmpty());
    EXPECT_TRUE(menuTexts().isEmpty());
    EXPECT_EQ(mRecents::oClearMenu(), nullptr);
    flushDeletes();
}

TEST_F(ShellTest, OnlyTheLastDocumentBeforeStartUpOpens)
{
    const QString a = writeScript("First.vl5s", "one");
    const QString b = writeScript("Second.vl5s", "two");
    app.Event_OpenDocument(a);
    app.Event_OpenDocument(b);
    app.Event_Open();
    EXPECT_EQ(editorTitles(), QStringList{"Second.vl5s"});
}

TEST_F(ShellTest, FilesHandedOverByAnotherStartAllOpenAndTheWindowComesForward)
{
    const QString a = writeScript("First.vl5s", "one");
    const QString b = writeScript("Second.vl5s", "two");
    // Handed over while start-up runs (the splash is up): every one waits for its end.
    Velorin::services().showSplash = [&] {
        app.OpenFromAnotherStart({a, b});
        EXPECT_TRUE(openEditors().empty());
    };
    app.Start({});
    EXPECT_EQ(editorTitles(), (QStringList{"First.vl5s", "Second.vl5s"}));

    // After start-up: at once, its window in front.
    const QString c = writeScript("Third.vl5s", "three");
    WindowMenuManager::noteFront(openEditors().front());
    app.OpenFromAnotherStart({c});
    ASSERT_EQ(editorTitles(), (QStringList{"First.vl5s", "Second.vl5s", "Third.vl5s"}));
    EXPECT_EQ(WindowMenuManager::frontToBack().value(0), openEditors().back());

    // No file: nothing opens, the front window comes forward.
    WindowMenuManager::noteFront(openEditors().front());
    app.OpenFromAnotherStart({});
    EXPECT_EQ(editorTitles().size(), 3);
    EXPECT_EQ(WindowMenuManager::frontToBack().value(0), openEditors().front());
    EXPECT_TRUE(shellAlerts.isEmpty()) << shellAlerts.join('\n').toStdString();
}

// What a later start hands over during long work (a load, a prompter's
// copy, Replace All) waits for the work's end and opens then, in order; a
// file already open brings its window forward instead of a second window.
TEST_F(ShellTest, FilesHandedOverDuringLongWorkOpenOnceItEndsAndAnOpenFileComesForward)
{
    app.Start({});
    const QString a = writeScript("First.vl5s", "one");
    const QString b = writeScript("Second.vl5s", "two");
    app.OpenFromAnotherStart({a});
    ASSERT_EQ(editorTitles(), QStringList{"First.vl5s"});
    {
        const WorkPulse::Work work;
        ASSERT_FALSE(work.refused());
        app.OpenFromAnotherStart({b});
        app.OpenFromAnotherStart({a});
        QCoreApplication::processEvents();
        EXPECT_EQ(editorTitles(), QStringList{"First.vl5s"}) << "nothing opens in the middle of the work";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return editorTitles().size() == 2; }, 5000));
    EXPECT_EQ(editorTitles(), (QStringList{"First.vl5s", "Second.vl5s"})) << "the open file is not opened again";
    EXPECT_EQ(WindowMenuManager::frontToBack().value(0), openEditors().front()) << "its window came forward";
    EXPECT_TRUE(alertMessages().isEmpty()) << alertMessages().join('\n').toStdString();

    // The same file under another spelling of its path is the same file.
    WindowMenuManager::noteFront(openEditors().front());
    app.OpenFromAnotherStart({QDir(path("data")).filePath("../Second.vl5s")});
    EXPECT_EQ(editorTitles().size(), 2);
    EXPECT_EQ(WindowMenuManager::frontToBack().value(0), openEditors().back());

    // So is a text file imported once: handed over again, its script comes forward.
    const QString text = path("Speech.txt");
    writeFile(text, "Good evening.\n");
    app.OpenFromAnotherStart({text});
    ASSERT_EQ(editorTitles().size(), 3);
    const QWidget* imported = WindowMenuManager::frontToBack().value(0);
    WindowMenuManager::noteFront(openEditors().front());
    app.OpenFromAnotherStart({text});
    EXPECT_EQ(editorTitles().size(), 3) << editorTitles().join(", ").toStdString();
    EXPECT_EQ(WindowMenuManager::frontToBack().value(0), imported);
}

// A later start's files are kept the moment it is told they were taken: a
// quit that comes before they opened opens them instead of going without
// them. The last window closed as they come: they open, nothing quits.
// Files waiting for a show's end when File > Quit ends it open first, and
// its questions cover them. Once the quit is decided no start is told its
// files were taken.
TEST_F(ShellTest, FilesTakenFromALaterStartOpenBeforeAnyQuit)
{
    editorsAskAtQuit();
    app.Start({});
    const QString b = writeScript("Second.vl5s", "two");
    openEditors().front()->Close();
    ASSERT_TRUE(app.TakesHandOver());
    app.TakeFromAnotherStart({b});
    QTRY_COMPARE(editorTitles(), QStringList{"Second.vl5s"});
    EXPECT_EQ(quits, 0);

    const std::shared_ptr<clsScript> onAir = app.ScriptManager().ScriptList().Item(0);
    onAir->CreatePrompter();
    const QString c = writeScript("Third.vl5s", "three");
    app.TakeFromAnotherStart({c});
    QCoreApplication::processEvents();
    EXPECT_EQ(editorTitles(), QStringList{"Second.vl5s"}) << "it waits for the show's end";
    quitAnswer = true;
    app._FileQuit_Action();
    EXPECT_EQ(askedAtQuit, (QStringList{"Second.vl5s", "Third.vl5s"}));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(app.TakesHandOver());
    EXPECT_EQ(recentNames().value(0), QStringLiteral("Third"));
}

// A quit signal before the start's files open ends only the start's own:
// a file a later start handed over before it was promised and opens, and
// the quit then asks as File > Quit does (Cancel: the program runs on); a
// start that comes after the signal is refused and opens its files itself.
TEST_F(ShellTest, AQuitSignalBeforeTheFilesOpenEndsOnlyTheStartsOwnFiles)
{
    editorsAskAtQuit();
    const QString own = writeScript("Own.vl5s", "mine");
    const QString handed = writeScript("Handed.vl5s", "yours");
    bool takesAfterTheSignal = true;
    Velorin::services().showSplash = [&] {
        app.TakeFromAnotherStart({handed});
        // The splash's event loop, where the files come through.
        QCoreApplication::processEvents();
        app.QuitSignalled();
        takesAfterTheSignal = app.TakesHandOver();
    };
    app.Start({own});
    EXPECT_FALSE(takesAfterTheSignal);
    EXPECT_EQ(askedAtQuit, QStringList{"Handed.vl5s"});
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(editorTitles(), QStringList{"Handed.vl5s"}) << "no window of its own file, no new script";
    EXPECT_EQ(recentNames(), QStringList{"Handed"});
    EXPECT_TRUE(app.TakesHandOver()) << "the program runs on";
}

// A quit signal during a show waits for its end; every window that closes
// or hides meanwhile looks again, also during long work. However many did,
// the quit comes once after the work: one question (Cancel keeps the
// program running).
TEST_F(ShellTest, AQuitSignalWaitingForAShowAsksOnceAfterLongWorkHoweverManyWindowsClosedDuringIt)
{
    editorsAskAtQuit();
    app.Start({});
    const std::shared_ptr<clsScript> script = app.ScriptManager().ScriptList().Item(0);
    script->CreatePrompter();
    app.QuitSignalled();
    QCoreApplication::processEvents();
    EXPECT_TRUE(askedAtQuit.isEmpty()) << "the show keeps its screens";
    {
        const WorkPulse::Work work;
        ASSERT_FALSE(work.refused());
        for (int i = 0; i < 4; ++i) {
            QWidget window;
            window.show();
            window.hide();
            QCoreApplication::processEvents();
        }
        // The show ends (the stand-in prompter lets its script go as it is deleted).
        script->StopPrompting();
        flushDeletes();
        QCoreApplication::processEvents();
        EXPECT_TRUE(askedAtQuit.isEmpty()) << "nothing asks in the middle of the work";
    }
    // Run after what waited for the work's end, in the order it was asked for.
    bool waitedForAll = false;
    WorkPulse::afterWork(&app, [&] { waitedForAll = true; });
    QTRY_VERIFY(waitedForAll);
    EXPECT_EQ(askedAtQuit, QStringList{"Untitled 1"});
    EXPECT_EQ(quits, 0);
}

// A quit signal during saves under way asks once the last of them ended;
// meanwhile it takes no files from later starts. Cancel: it takes them again.
TEST_F(ShellTest, AQuitSignalDuringSavesAsksOnceTheLastEndedAndTakesNoFilesMeanwhile)
{
    editorsAskAtQuit();
    app.Start({});
    app.SaveBegins();
    app.SaveBegins();
    app.QuitSignalled();
    EXPECT_FALSE(app.TakesHandOver());
    app.SaveEnds();
    QCoreApplication::processEvents();
    EXPECT_TRUE(askedAtQuit.isEmpty()) << "a save still runs";
    app.SaveEnds();
    QTRY_COMPARE(askedAtQuit, QStringList{"Untitled 1"});
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(app.TakesHandOver());
}

// A folder named by a later start, on the command line or in the recent
// files (with the slash a shell completes it with, or without) is told by
// its whole path, opens nothing and stays out of the recent files; so does a
// script that cannot be read.
TEST_F(ShellTest, AFolderOrABrokenScriptOpensNothingAndIsNoRecentFile)
{
    const QString folder = path("Scripts");
    QDir().mkpath(folder);
    const QString broken = path("Broken.vl5s");
    writeFile(broken, "<?xml version=\"1.0\"?><root><FTDocument/><Paragraphs><FTParagraph><FTStyleRun");
    app.Start({folder + "/"});
    EXPECT_EQ(editorTitles(), QStringList{"Untitled 1"}) << "the new script, nothing for the folder";
    const QString folderTold = QStringLiteral("Unable to open \u201C%1\u201D: it is a folder, not a file.").arg(folder);
    EXPECT_EQ(alertMessages(), QStringList{folderTold}) << "the command line's folder";
    struct Case {
        const char* name;
        std::function<void()> ask;
        QString told;
    };
    const std::vector<Case> cases{
        {"a later start", [&] { app.OpenFromAnotherStart({folder + "/"}); }, folderTold},
        {"open recent", [&] { app.HandleOpenRecent(folder + "/"); }, folderTold},
        {"open recent, no slash", [&] { app.HandleOpenRecent(folder); }, folderTold},
        {"a broken script", [&] { app.OpenFromAnotherStart({broken}); },
         QStringLiteral("Unable to open the selected file. It is in an unrecognized format.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        c.ask();
        EXPECT_EQ(alertMessages(), QStringList{c.told});
        EXPECT_EQ(editorTitles(), QStringList{"Untitled 1"});
        EXPECT_TRUE(recentNames().isEmpty()) << recentNames().join(", ").toStdString();
    }
}

TEST_F(ShellTest, TheApplicationQuitsWithItsLastScriptWindow)
{
    app.Start({});
    auto editors = openEditors();
    ASSERT_EQ(editors.size(), 1u);
    winAbout::showWindow();
    editors[0]->Close();
    QTest::qWait(20);
    // The about window does not keep the application running.
    EXPECT_EQ(quits, 1);
    delete winAbout::instance();
}

TEST_F(ShellTest, ApplicationMenuCommandsWorkWithNoWindowOpen)
{
    app.Start({});
    for (FakeEditorWindow* e : openEditors())
        e->Close();
    openEditors();
    VelorinMenuBar& bar = VelorinMenuBar::instance();
    bar.frontWindow = [] { return static_cast<QWidget*>(nullptr); };

    EXPECT_TRUE(bar.dispatch("FileNewScript"));
    EXPECT_EQ(openEditors().size(), 1u);

    // The help document is copied out of the program and opened.
    EXPECT_TRUE(bar.dispatch("HelpHelp"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(readFile(opened[0].toLocalFile()).startsWith("%PDF"));

    // A manual check, its time shown in an open preferences window.
    QWidget prefs;
    prefs.setObjectName("winPreferences");
    auto* label = new QLabel(&prefs);
    label->setObjectName("lblLastThisCheck");
    EXPECT_TRUE(bar.dispatch("HelpCheckForUpdates"));
    EXPECT_EQ(checks.last(), true);
    EXPECT_EQ(label->text(), QStringLiteral("2026-12-16 10:00:00"));

    // A font goes to the current editor; without one it is ignored.
    app.FormatFontAction("Arial");
    EXPECT_TRUE(openEditors()[0]->calls.contains("changeFont Arial"));
    openEditors()[0]->Close();
    openEditors();
    app.FormatFontAction("Zapf");

    EXPECT_TRUE(bar.dispatch("HelpAbout"));
    EXPECT_TRUE(bar.dispatch("HelpAbout"));
    int abouts = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<winAbout*>(w) && w->isVisible())
            ++abouts;
    EXPECT_EQ(abouts, 1);
    delete winAbout::instance();
    EXPECT_EQ(app.EditorBackcolor(), Color::fromRGB(80, 81, 83));
    bar.frontWindow = {};
}

// With no program for PDF files, Help says that no program could open the
// help file, and names the file.
TEST_F(ShellTest, HelpWithoutAViewerSaysNoProgramCouldOpenIt)
{
    app.Start({});
    VelorinMenuBar& bar = VelorinMenuBar::instance();
    bar.frontWindow = [] { return static_cast<QWidget*>(nullptr); };
    Velorin::services().openUrl = [this](const QUrl& u) {
        opened << u;
        return false;
    };
    EXPECT_TRUE(bar.dispatch("HelpHelp"));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(shellAlerts.size(), 1);
    EXPECT_TRUE(shellAlerts[0].startsWith(QStringLiteral("No program could open the help file.")))
        << shellAlerts[0].toStdString();
    EXPECT_TRUE(shellAlerts[0].contains(QDir::toNativeSeparators(opened[0].toLocalFile())))
        << shellAlerts[0].toStdString();
    bar.frontWindow = {};
}

struct Thrower : QWidget {
    void paintEvent(QPaintEvent*) override { throw std::runtime_error("paint failed"); }
};

// Failures escaping a click, a timer's action and a paint reach the report
// once each, and the event loop goes on.
TEST_F(ShellTest, FailuresThatReachTheEventLoopAreReportedOnce)
{
    // What Qt's dispatch held on the frames a failure unwinds (its event's
    // points, the weak references of its guards to the widgets) is not ours
    // to free.
    [[maybe_unused]] QtUnwindLeaks unwinding;
    QPushButton button("Go");
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("click failed"); });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    // The report comes from the event loop, after the handler that failed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 5000));
    EXPECT_EQ(reports, QStringList{"click failed"});

    Timer timer;
    timer.action = [] { throw std::runtime_error("timer failed"); };
    timer.setPeriod(10);
    timer.setMode(Timer::Mode::Single);
    QTest::qWait(100);
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.value(1), QStringLiteral("timer failed"));

    Thrower thrower;
    thrower.resize(50, 50);
    thrower.show();
    QTest::qWait(100);
    ASSERT_GE(reports.size(), 3);
    EXPECT_EQ(reports.value(2), QStringLiteral("paint failed"));
    thrower.hide();
    const int afterPaint = reports.size();

    // Still running: a later event is delivered as usual.
    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    QTest::qWait(30);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(reports.size(), afterPaint);
}

} // namespace
