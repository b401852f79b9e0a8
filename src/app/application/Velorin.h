#pragma once
// The application object: lives from start-up to quit, runs the start-up
// steps (splash, user data, dictionaries, settings, recent files, the first
// script, the update check) and the close steps, owns the script manager and
// the page set-up, answers the menu commands that no window owns, and turns
// every failure that reaches the event loop's top into an error report.
// App() reaches the one that exists.
//
// The layers above the application core (spell checking, the preferences
// window, updates and error reports) are reached through the replaceable
// functions in Services, which the program's main fills in; each has a plain
// default so that the core works on its own.

#include "app/application/AfterShowQueue.h"
#include "app/application/QuitState.h"
#include "platform/draw/Color.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QUrl;
class QWidget;
class clsScriptManager;
struct FileType;

class Velorin : public QObject {
    Q_OBJECT
public:
    // What the application reaches of the layers above it, and of the desktop.
    struct Services {
        // Shows the error report for a failure (default: an alert with the
        // failure's text).
        std::function<void(const std::exception_ptr&)> reportBug;
        // The same with a remark for the report (how often the failure came
        // during a show, how many others are named in the log); unset:
        // reportBug, and the remark goes to the log.
        std::function<void(const std::exception_ptr&, const QString& remark)> reportBugWithRemark;
        // Runs an update check (manual: the user asked for it): stores and
        // answers the time of the check ("yyyy-MM-dd HH:mm:ss").
        std::function<QString(bool manual)> checkForUpdates;
        // The spell checker's user dictionary and ignore list, and writing
        // them back at close.
        std::function<void(const QString& file)> setUserDictionary;
        std::function<void(const QString& file)> setIgnoreDictionary;
        std::function<void()> writeOutUserDictionary;
        // Where the words wait that the two lists cannot take, from one run
        // to the next (files beside the settings); what waits there is
        // taken now.
        std::function<void(const QString& learned, const QString& ignored)> keepWordsIn;
        // Shows the preferences window modally.
        std::function<void()> showPreferences;
        // Shows the splash modally (default: the splash window).
        std::function<void()> showSplash;
        // Shows the page set-up dialog for the printer.
        std::function<void(QPrinter& printer)> showPageSetup;
        // The installed font families.
        std::function<QStringList()> fontFamilies;
        // Opens a file or address in the desktop's viewer.
        std::function<bool(const QUrl& url)> openUrl;
        // Ends the event loop (the close steps run as it ends).
        std::function<void()> quit;
        // A quit asked for ended without quitting (its question answered
        // Cancel): later starts' files are taken again, the starts that
        // wait for it included (HoldsHandOver).
        std::function<void()> takesHandOverAgain;
    };
    static Services& services();

    Velorin();
    ~Velorin() override;

    // Start-up with the files of the command line: the first stands in for the
    // document the desktop passes while starting (it takes the new script's
    // place), the others open once start-up is done.
    void Start(const QStringList& files);
    // Files that a later start of the program handed over (none: it was
    // started without files): each opens as a document the desktop passes
    // (Event_OpenDocument), and the window of the last one (with none, the
    // front window) comes to the front; a file already open is not opened
    // again, its window comes to the front. Files that arrive before the
    // start has opened its own wait for its end, every one of them, and so
    // do files that arrive during long work (WorkPulse::afterWork). While a
    // script is prompted, the show keeps its screens and keys: the files
    // wait for the show's end and open then (what they have to say is said
    // then).
    void OpenFromAnotherStart(const QStringList& files);
    // Whether files a later start hands over now would open here: not once
    // a quit is asked for (a quit signal's, whatever it waits for: a show's
    // end, long work's; File > Quit while it asks and closes; a decided quit
    // and the close steps). A start refused so is told that this copy quits,
    // and opens its files in a copy of its own. A quit that ends without
    // quitting (Cancel) takes files again.
    bool TakesHandOver() const;
    // Whether a later start whose files are not taken (TakesHandOver false)
    // waits rather than opening them in a Velorin of its own at once: while
    // a show is on air nothing of the start may come over it or take its
    // keys. It opens them once this copy has quit (in its own, or in the one
    // an earlier waiting start became), or here when the quit is called off
    // (Services::takesHandOverAgain).
    bool HoldsHandOver() const;
    // Files a later start was told this copy took (TakesHandOver said so
    // just before): kept at once and opened from the event loop as
    // OpenFromAnotherStart opens them. They were promised: no quit goes
    // without them. One that comes first opens them (File > Quit then asks
    // about them as about every script; a signal before the start's own
    // files open ends only those).
    void TakeFromAnotherStart(const QStringList& files);
    // Runs the step at once when no script is prompted. While one is, the
    // show keeps its screens and its keys: the step (a window or message of
    // work that ends during the show: the update check's answer, an update
    // download's end) waits for the show's end and runs then, with the others
    // in the order they came; one whose context is gone by then is dropped.
    // A step with a key replaces the one of the same context and key that
    // waits (the newest says what is true now): one of each at most. Error
    // reports wait through ReportBug, merged and bounded (AfterShowQueue).
    void AfterShow(QObject* context, std::function<void()> work, const QString& key = {});

    // Start-up, once the event loop runs; documents that arrive before it
    // ends are kept and the last one opens in place of a new script.
    virtual void Event_Open();
    // A document the desktop (or the command line) asks us to open.
    virtual void Event_OpenDocument(const QString& file);
    // Quit: recent files, settings and the user dictionary are written.
    virtual void Event_Close();
    // The desktop's login ends (its session manager asks the program to
    // keep its data): the word lists are written (or what they cannot take
    // kept), what fails said in the log, since the process may end before
    // any quit of its own.
    void Event_SessionEnds();
    // A failure nothing caught: reported (from the event loop, after the
    // handler that failed; on air it counts at once); the application goes on.
    virtual bool Event_UnhandledException(const std::exception_ptr& error);

    // Menu handlers of the application (bound by name to the menu bar).
    virtual bool _EditPreferences_Action();
    virtual bool _FileNewScript_Action();
    virtual bool _FileOpen_Action();
    virtual bool _FilePageSetup_Action();
    virtual bool _HelpAbout_Action();
    virtual bool _HelpCheckForUpdates_Action();
    virtual bool _HelpHelp_Action();
    virtual bool _HelpSupport_Action();
    virtual bool _WindowBringalltoFront_Action();
    // Quit: opens what later starts handed over and still waits (for a
    // show's end, say), closes every editor and prompter window (each may
    // refuse), then ends the event loop. One at a time: a quit asked for
    // while one asks (a quit signal, the menu again) adds nothing.
    virtual bool _FileQuit_Action();

    // A quit signal (SIGTERM, SIGINT), reaching the event loop. Before the
    // start has opened its files, the start ends without opening its own:
    // the splash goes, an alert of the start is dismissed, the load or
    // conversion under way stops as its Cancel would, and what the start
    // opened closes without a question (no key or click has reached a window
    // yet, so nothing of the user's is in one). Files later starts handed
    // over before the signal were promised: they open, and the program then
    // quits as File > Quit does (asking about them); with none it quits at
    // once. Starts that come after the signal are refused (TakesHandOver).
    // Later a signal quits as File > Quit does, once long work under way has
    // ended, no show is on air and no save is under way (SaveBegins): a show
    // keeps its screens and its keys until it ends (the log says the quit
    // waits for it). One at a time: a
    // signal while one waits or asks (also during the user's own File >
    // Quit) adds nothing but the note that a signal came.
    void QuitSignalled();
    // A save of a script begins and ends (a save that runs on while the
    // event loop does): a quit signal's quit waits for the saves under way
    // and goes on once the last one ended.
    void SaveBegins();
    void SaveEnds();

    // "© 2026 Mirovane, Inc."
    virtual QString CopyrightText() const;
    // The native script file type (VelorinFileTypes::Velorin5Script).
    virtual const FileType* DocumentFileType() const;
    // RGB(80, 81, 83).
    virtual Color EditorBackcolor();
    virtual void EditPreferencesAction();
    // Applies the font in the current editor window; nothing without one.
    virtual void FormatFontAction(const QString& fontName);
    // Stores the time of the check under "SoftwareUpdateLastCheck", shows it
    // in open preferences windows and runs the check.
    virtual void HandleCheckForUpdates(bool manual);
    // Opens or imports the file through the script manager when it still
    // exists; otherwise says that it could not be found and offers to take
    // it out of the recent files.
    virtual void HandleOpenRecent(const QString& file);
    // Reports the failure (services' reportBug). On air (and while a show's
    // windows are still up, ShowUp; and while the show's reports still
    // wait to be said) the log names it at once and its report waits for
    // the show's end: the same failure (its
    // kind and place) reported once, saying how often it came; at most
    // AfterShowQueue::kMostReports reports wait, a failure past them is
    // named in the log and counted in the last one.
    virtual void ReportBug(const std::exception_ptr& error);
    // The same with a remark for the report (none: as above).
    void ReportBug(const std::exception_ptr& error, const QString& remark);
    // Opens the help document in the desktop's viewer.
    virtual void ShowHelp();

    // Installs the application's menu handlers on the menu bar.
    void AddMenuHandlers();

    clsScriptManager& ScriptManager() { return *m_oScriptManager; }
    QPrinter* PageSetup() const { return oPageSetupDialog.get(); }
    bool InitComplete() const { return m_bInitComplete; }
    // "Velorin5" in the user's data folder ($XDG_DATA_HOME), existing or not.
    static QString UserDataFolder();

    // Quits when no editor or prompter window is left (once start-up is done).
    void quitWhenNoWindowIsLeft();

    std::unique_ptr<QPrinter> oPageSetupDialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFontMenu();
    // Runs work with the alerts it raises said in the log instead, when
    // toLog (no one may be there to answer).
    static void AlertsToLogIf(bool toLog, const std::function<void()>& work);
    void CopyUserData();
    void OpenFile(const QString& file);
    // Shows the window (restored when minimised), raises it and asks for the keyboard.
    void BringForward(QWidget* window);
    // A later start's files, once no long work is under way.
    void OpenHandedOver(const QStringList& files);
    // Every file later starts handed over that waits to open (for the
    // start's end, the event loop, long work's end or a show's end) opens
    // now, behind a show on air; nothing before start-up is done or inside
    // long work (nothing could load there).
    void OpenWaitingHandOvers();
    // The files handed over during a show, once no show is on air.
    void OpenHandedOverAfterShow();
    // Whether a script is being prompted (a prompter window is open).
    bool ShowOnAir() const;
    // ShowOnAir, or a prompter window still shows (its show ending): what
    // would come over it (an error report) waits.
    bool ShowUp() const;
    // The steps that wait for a show's end, once no show is on air.
    void RunAfterShow();
    // Runs one start-up step; a failure is reported and start-up goes on.
    void step(const std::function<void()>& work);
    // Whether the start has not yet opened its files.
    bool StartUnfinished() const { return !m_bInitComplete || m_bStarting; }
    // A signal's quit, once no long work is under way and no show on air.
    void QuitWhenFree();
    // What a start that a quit signal stopped before its files opened had
    // opened of its own closes, unasked.
    void CloseUnopenedStart();
    // Ends the event loop: the quit is decided.
    void Quit();
    // File > Quit's questions and closes (_FileQuit_Action).
    void AskAndQuit();
    // A quit ended without quitting: the starts that wait are answered.
    void QuitCalledOff();

    bool m_bInitComplete = false;
    bool m_bMacHelpBookRegistered = false;
    // Start runs (its files open).
    bool m_bStarting = false;
    // A window closed or hid: one look, from the event loop, at what waited
    // for it (a show's end, the last window's close).
    bool m_bWindowCheckPending = false;
    // Where the quit stands, and the handed-over files that wait to open.
    QuitState m_quit;
    Color m_cEditorBackcolor;
    QString m_fOpenDocument;
    // What waits for a show's end to be said (AfterShow, ReportBug), in the
    // order it came, merged and bounded.
    AfterShowQueue m_afterShow;
    std::unique_ptr<clsScriptManager> m_oScriptManager;
};

// The application object, or null when there is none.
Velorin* App();
