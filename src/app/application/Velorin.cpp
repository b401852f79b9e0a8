#include "app/application/Velorin.h"

#include "app/about/AppIdentity.h"
#include "app/about/winAbout.h"
#include "app/about/winSplash.h"
#include "app/about/winSupport.h"
#include "app/application/PreviousWordLists.h"
#include "app/convert/winWordConversion.h"
#include "app/files/VelorinFileTypes.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/pictures/ZRB_Resources.h"
#include "app/recents/mRecents.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/LeftSaveCopies.h"
#include "app/scripts/ScriptCopyRecords.h"
#include "app/scripts/ScriptFileWriter.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/WorkBesideShow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptList.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "app/ui/ZRB.h"
#include "app/ui/ScrollingMenuStyle.h"
#include "app/ui/clsFontMenuItem.h"
#include "app/windows/WindowMenuManager.h"
#include "app/windows/WindowMenuWindow.h"
#include "platform/system/DesktopOpen.h"
#include "platform/system/RecordedStack.h"
#include "platform/system/RegularFile.h"
#include "platform/system/WorkPulse.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QLoggingCategory>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcApp, "velorin.app")

namespace {

Velorin* theApp = nullptr;

// The text of a failure for the stand-in report.
QString describe(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("An error of an unknown kind.");
}

// A failure as a show's end reports it: its text for the log, and its kind
// and place, which the same failure shares each time it comes: the
// exception's class and text, and where one of ours was made (the first
// frame of the stack it recorded).
struct Failure {
    QString key;
    QString what;

    static Failure of(const std::exception_ptr& error)
    {
        Failure f{QStringLiteral("?"), QStringLiteral("unknown failure")};
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception& e) {
            f.what = QString::fromUtf8(e.what());
            f.key = QString::fromLatin1(typeid(e).name()) + QLatin1Char('\n') + f.what;
            if (const auto* stack = dynamic_cast<const RecordedStack*>(&e)) {
                const std::vector<std::string> frames = stack->frames();
                if (!frames.empty())
                    f.key += QLatin1Char('\n') + QString::fromStdString(frames.front());
            }
        } catch (...) {
        }
        return f;
    }
};

// True for the windows that keep the application running: script editors
// and prompter windows that are still shown.
bool isDocumentWindow(QWidget* w)
{
    return w->isVisible() && (dynamic_cast<IScriptEditorWindow*>(w) || dynamic_cast<IPrompterWindow*>(w));
}

QList<QWidget*> documentWindows()
{
    QList<QWidget*> result;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isDocumentWindow(w))
            result << w;
    return result;
}

// A window that has not closed: an editor window until its close went
// through (also while hidden: a show played full screen hides it), any
// other window while it shows.
bool isStillOpen(QWidget* w)
{
    if (auto* window = qobject_cast<WindowMenuWindow*>(w))
        return !window->isClosed();
    return w->isVisible();
}

// Every editor window of an open script, shown or hidden, in the order the
// scripts were opened, then any other editor window that shows: whichever
// way a window came (opened, imported, untitled, handed over by a second
// start), Quit asks about it and closes it.
QList<QWidget*> openEditorWindows(const clsScriptManager& manager)
{
    QList<QWidget*> result;
    const clsScriptList& scripts = manager.ScriptList();
    for (int32_t i = 0; i < scripts.ItemCount(); ++i)
        if (IScriptEditorWindow* editor = scripts.Item(i)->Editor())
            if (QWidget* w = editor->widget(); w && isStillOpen(w) && !result.contains(w))
                result << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<IScriptEditorWindow*>(w) && w->isVisible() && isStillOpen(w) && !result.contains(w))
            result << w;
    return result;
}

// A message box of the program that waits for an answer no one may give
// (a quit signal came) is answered as its Escape answers it.
void dismissAlert()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->reject();
}

// The first window of the list that is not among those already taken.
QWidget* firstNotIn(const QList<QWidget*>& windows, const QList<QPointer<QWidget>>& taken)
{
    for (QWidget* w : windows)
        if (std::none_of(taken.cbegin(), taken.cend(), [w](const QPointer<QWidget>& t) { return t.data() == w; }))
            return w;
    return nullptr;
}

} // namespace

Velorin::Services& Velorin::services()
{
    static Services s = [] {
        Services d;
        d.reportBug = [](const std::exception_ptr& error) {
            ZRB::Alert(ZRB::Stop, QStringLiteral("An Unknown Error Occurred"), describe(error));
        };
        d.showSplash = [] { (new winSplash)->showModal(); };
        d.showPageSetup = [](QPrinter& printer) {
            QPageSetupDialog dialog(&printer);
            dialog.exec();
        };
        d.fontFamilies = [] { return QFontDatabase::families(); };
        d.openUrl = [](const QUrl& url) {
            return url.isLocalFile() ? DesktopOpen::openFile(url.toLocalFile()) : QDesktopServices::openUrl(url);
        };
        d.quit = [] { QCoreApplication::quit(); };
        d.showPreferences = [] {
            ZRB::Alert(ZRB::Note, QStringLiteral("Preferences"),
                       QStringLiteral("The preferences window is not part of this version yet."));
        };
        return d;
    }();
    return s;
}

Velorin::Velorin() : m_oScriptManager(std::make_unique<clsScriptManager>())
{
    theApp = this;
    // A quit signal's quit waits for the scripts' writes under way.
    ScriptFileWriter::setActivityHooks([this] { SaveBegins(); }, [this] { SaveEnds(); });
    // The copies the scripts' writes make are recorded in the program's own
    // folder, so that only they are ever taken for a dead write's.
    ScriptCopyRecords::setFolder(UserDataFolder() + QStringLiteral("/save-copies"));
}

Velorin::~Velorin()
{
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    if (theApp == this) {
        theApp = nullptr;
        ScriptFileWriter::setActivityHooks({}, {});
        // The recent files' items are the module's: they go with the program.
        mRecents::ReleaseItems();
    }
}

void Velorin::step(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        Event_UnhandledException(std::current_exception());
    }
}

void Velorin::Event_Open()
{
    VelorinMenuBar& bar = VelorinMenuBar::instance();
    step([&] {
        if (QAction* about = bar.item(QStringLiteral("HelpDividerAbout")))
            about->setVisible(false);
        m_bMacHelpBookRegistered = true;
        if (QAction* end = bar.item(QStringLiteral("HelpDividerEnd")))
            end->setVisible(m_bMacHelpBookRegistered);
        WindowMenuManager::setWindowMenu(bar.menu(QStringLiteral("WindowMenu")));
        mRecents::setMenu(bar.menu(QStringLiteral("FileOpenRecent")));
    });
    // A quit signal before the files open ends the start (QuitSignalled):
    // no splash, no file, no new script, no update check.
    step([&] {
        if (services().showSplash && !m_quit.startEnds())
            services().showSplash();
    });
    step([&] { oPageSetupDialog = std::make_unique<QPrinter>(QPrinter::HighResolution); });
    step([&] { CopyUserData(); });
    const QString folder = UserDataFolder();
    step([&] { QDir().mkpath(folder); });
    step([&] {
        if (services().setUserDictionary)
            services().setUserDictionary(folder + QStringLiteral("/user.tlx"));
        if (services().setIgnoreDictionary)
            services().setIgnoreDictionary(folder + QStringLiteral("/ignore.tlx"));
    });
    step([&] {
        const ZRB_Preferences::LoadResult loaded = ZRB_Preferences::Load();
        // An unusable settings file never stops start-up: the defaults apply
        // and the user learns once where the old file was kept (in the log
        // once a quit signal ends the start: no one may be there to answer).
        QString told;
        if (loaded.status == ZRB_Preferences::LoadStatus::SetAside)
            told = QStringLiteral("The settings file was kept as \"%1\". Velorin starts with its default "
                                  "settings.\n\n%2")
                       .arg(QDir::toNativeSeparators(ZRB_Preferences::BadFilePath()), loaded.error);
        else if (loaded.status == ZRB_Preferences::LoadStatus::Unusable)
            told = QStringLiteral("The settings file \"%1\" could not be used and is left as it was. Velorin "
                                  "starts with its default settings and will not overwrite it.\n\n%2")
                       .arg(QDir::toNativeSeparators(ZRB_Preferences::SettingsFilePath()), loaded.error);
        if (told.isEmpty())
            return;
        if (m_quit.startEnds())
            qCWarning(lcApp).noquote() << "Velorin could not read its settings." << told;
        else
            ZRB::Alert(ZRB::Caution, QStringLiteral("Velorin could not read its settings."), told);
    });
    // Words an earlier run could not write to their lists were kept beside
    // the settings: they go into the lists now (or wait on), said either way.
    step([&] {
        if (services().keepWordsIn)
            AlertsToLogIf(m_quit.startEnds(), [] {
                const QString settings = ZRB_Preferences::SettingsFilePath();
                services().keepWordsIn(settings + QStringLiteral(".learned-words"),
                                       settings + QStringLiteral(".ignored-words"));
            });
    });
    step([&] { mRecents::LoadRecents(); });
    step([&] { BuildFontMenu(); });
    step([&] {
        if (!m_fOpenDocument.isEmpty() && !m_quit.startEnds()) {
            const QString file = m_fOpenDocument;
            m_fOpenDocument.clear();
            OpenFile(file);
        }
        if (documentWindows().isEmpty() && !m_quit.startEnds())
            m_oScriptManager->FileNewAction();
    });
    step([&] {
        if (mPreferences::CheckUpdatesAtStartup() && !m_quit.startEnds())
            HandleCheckForUpdates(false);
    });
    m_bInitComplete = true;
    if (qApp != nullptr)
        qApp->installEventFilter(this);
}

void Velorin::Start(const QStringList& files)
{
    m_bStarting = true;
    if (!files.isEmpty())
        Event_OpenDocument(files.front());
    Event_Open();
    for (qsizetype i = 1; i < files.size() && !m_quit.startEnds(); ++i)
        Event_OpenDocument(files[i]);
    // Saves of an earlier run that could not finish (killed, a power cut)
    // left the text they were writing beside their scripts: said now, each
    // offered to open in its script's place (those the start's own files
    // asked about already are not asked again).
    if (m_bInitComplete && !m_quit.startEnds())
        step([&] {
            LeftSaveCopies::offerAtStart([this](const QString& script) {
                // A script whose first save could not finish is not there yet:
                // its copy opens as the script all the same.
                if (QFileInfo::exists(script)) {
                    OpenFile(script);
                } else if (m_oScriptManager->OpenScript(script)) {
                    m_oScriptManager->RefreshScriptList();
                }
            });
        });
    // A quit signal ends this start's own files; those later starts were
    // told were taken open all the same (in their own windows, which the
    // quit below asks about).
    if (m_quit.startEnds())
        CloseUnopenedStart();
    m_bStarting = false;
    if (m_quit.forStartsEnd.waits && m_bInitComplete)
        OpenFromAnotherStart(m_quit.forStartsEnd.take());
    if (!m_quit.startEnds())
        return;
    // Then the signal quits as one that came later does (with nothing
    // handed over, nothing is left to ask about).
    m_quit.signal = QuitState::Signal::Asks;
    QuitWhenFree();
}

bool Velorin::TakesHandOver() const { return m_quit.takesHandOver(); }

bool Velorin::HoldsHandOver() const { return !TakesHandOver() && ShowOnAir(); }

void Velorin::QuitCalledOff()
{
    if (TakesHandOver() && services().takesHandOverAgain)
        services().takesHandOverAgain();
}

void Velorin::TakeFromAnotherStart(const QStringList& files)
{
    // Opening may ask the user (an alert's own event loop): never inside
    // the exchange with the start.
    const bool queued = m_quit.forEventLoop.waits;
    m_quit.forEventLoop.add(files);
    if (!queued)
        QTimer::singleShot(0, this, [this] {
            if (m_quit.forEventLoop.waits)
                OpenFromAnotherStart(m_quit.forEventLoop.take());
        });
}

void Velorin::OpenFromAnotherStart(const QStringList& files)
{
    if (m_quit.stage == QuitState::Stage::Closed) {
        if (!files.isEmpty())
            qCWarning(lcApp).noquote() << "Files handed over after Velorin closed do not open:"
                                       << files.join(QStringLiteral(", "));
        return;
    }
    if (StartUnfinished()) {
        m_quit.forStartsEnd.add(files);
        return;
    }
    if (WorkPulse::underWay()) {
        // A later start's notice is no user input: it comes through the event
        // loop of long work (a load, a prompter's copy, Replace All), where a
        // load of its own would be refused. Its files wait for the work's
        // end, in the order they came, and then open.
        const bool queued = m_quit.forWorksEnd.waits;
        m_quit.forWorksEnd.add(files);
        if (!queued)
            WorkPulse::afterWork(this, [this] {
                if (m_quit.forWorksEnd.waits)
                    OpenFromAnotherStart(m_quit.forWorksEnd.take());
            });
        return;
    }
    if (ShowOnAir()) {
        // On air nothing a later start brings may take the operator's
        // screen or keys: no progress window of a long load, no message of
        // a file that cannot be opened, no load holding the keys back. Its
        // files wait for the show's end, in the order they came, and then
        // open (and say what they have to say) as any hand-over does.
        const bool told = m_quit.forShowsEnd.waits;
        m_quit.forShowsEnd.add(files);
        if (!told)
            qCInfo(lcApp) << "Files handed over during a show open once the show ends.";
        return;
    }
    step([&] { OpenHandedOver(files); });
}

void Velorin::OpenWaitingHandOvers()
{
    if (StartUnfinished() || WorkPulse::underWay())
        return;
    const QStringList files = m_quit.takeHandOvers();
    if (!files.isEmpty())
        step([&] { OpenHandedOver(files); });
}

void Velorin::OpenHandedOverAfterShow()
{
    if (!m_quit.forShowsEnd.waits || ShowOnAir())
        return;
    OpenFromAnotherStart(m_quit.forShowsEnd.take());
}

void Velorin::AfterShow(QObject* context, std::function<void()> work, const QString& key)
{
    if (!ShowOnAir()) {
        work();
        return;
    }
    m_afterShow.add(context, std::move(work), key);
}

void Velorin::RunAfterShow()
{
    // A quit under way says nothing new (the close steps log what is left).
    if (m_afterShow.empty() || ShowUp() || m_quit.stage != QuitState::Stage::Running || m_quit.fileQuitAsks)
        return;
    // A step may show a message with an event loop of its own, in which
    // further steps come: they wait for their own turn.
    for (const std::function<void()>& work : m_afterShow.take())
        step(work);
}

bool Velorin::ShowOnAir() const
{
    if (!m_oScriptManager)
        return false;
    const clsScriptList& list = m_oScriptManager->ScriptList();
    for (int32_t i = 0; i < list.ItemCount(); ++i)
        if (list.Item(i)->Prompter())
            return true;
    return false;
}

bool Velorin::ShowUp() const
{
    if (ShowOnAir())
        return true;
    // A show's windows stay up a moment after its end was asked for (one
    // that ends on failure, say), painting and failing.
    return ScriptLoad::showUp();
}

void Velorin::OpenHandedOver(const QStringList& files)
{
    // On air the show keeps its screens and its keys: what opens now opens
    // behind it, and nothing is brought forward.
    const bool onAir = ShowOnAir();
    const WindowMenuWindow::OpeningBehind behind(onAir);
    // The window to bring forward: the last file's (one already open comes
    // forward as it is, in place of a second window of the same file), else
    // the one that took a file in place of its untouched new script.
    const clsScriptList& list = m_oScriptManager->ScriptList();
    QWidget* window = nullptr;
    for (const QString& file : files) {
        if (const std::shared_ptr<clsScript> open = m_oScriptManager->ScriptOfFile(file); open && open->Editor()) {
            window = open->Editor()->widget();
            continue;
        }
        QList<const clsScript*> before;
        for (int32_t i = 0; i < list.ItemCount(); ++i)
            before << list.Item(i).get();
        Event_OpenDocument(file);
        for (int32_t i = list.ItemCount() - 1; i >= 0; --i)
            if (const auto script = list.Item(i); !before.contains(script.get()) && script->Editor()) {
                window = script->Editor()->widget();
                break;
            }
    }
    if (onAir)
        return;
    if (window == nullptr && !files.isEmpty())
        if (IScriptEditorWindow* editor = m_oScriptManager->GetCurrentEditor())
            window = editor->widget();
    if (window == nullptr)
        for (QWidget* w : WindowMenuManager::frontToBack())
            if (w->isVisible()) {
                window = w;
                break;
            }
    if (window == nullptr && !documentWindows().isEmpty())
        window = documentWindows().front();
    if (window != nullptr)
        BringForward(window);
}

void Velorin::BringForward(QWidget* window)
{
    if (auto* w = qobject_cast<WindowMenuWindow*>(window))
        w->openBehind(false);
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    WindowMenuManager::noteFront(window);
}

void Velorin::OpenFile(const QString& file)
{
    // Named by its whole path, however it was typed.
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    if (!QFileInfo::exists(path)) {
        ZRB::Alert(ZRB::Caution, QStringLiteral("The file could not be found."),
                   QStringLiteral("\"%1\" does not exist.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // A native script opens; anything else is imported (a folder, a pipe or
    // a device is refused there with a message).
    m_oScriptManager->FileOpenRecentAction(path);
}

void Velorin::Event_OpenDocument(const QString& file)
{
    if (m_bInitComplete)
        OpenFile(file);
    else
        m_fOpenDocument = file;
}

void Velorin::Event_Close()
{
    if (m_quit.stage == QuitState::Stage::Closed)
        return;
    m_quit.stage = QuitState::Stage::Closed;
    // Every quit of the program's own opens them first; one from elsewhere
    // (the window system's) at least says which files did not open.
    if (m_quit.handOversWait())
        qCWarning(lcApp).noquote() << "Files handed over that had not opened when Velorin closed:"
                                   << m_quit.waitingFiles().join(QStringLiteral(", "));
    if (!m_afterShow.empty())
        qCWarning(lcApp).noquote()
            << QStringLiteral("What waited for the show's end to be said is not shown: %1 message(s) of the update "
                              "check or error reports (%2 failure(s) during the show).")
                   .arg(m_afterShow.size())
                   .arg(m_afterShow.failures());
    m_afterShow.clear();
    // A script's file still being written (an editor that closed without
    // asking) is in place before the program ends.
    step([] { ScriptFileWriter::finishAll(); });
    step([] { mRecents::SaveRecents(); });
    step([this] {
        const ZRB_Preferences::SaveResult saved = ZRB_Preferences::Save();
        if (saved.status != ZRB_Preferences::SaveStatus::Failed)
            return;
        if (m_quit.signalCame)
            qCWarning(lcApp).noquote() << "Velorin could not save its settings:" << saved.error;
        else
            ZRB::Alert(ZRB::Stop, QStringLiteral("Velorin could not save its settings."),
                       QStringLiteral("The changes made in this session are lost; the settings file \"%1\" is left "
                                      "as it was.\n\n%2")
                           .arg(QDir::toNativeSeparators(ZRB_Preferences::SettingsFilePath()), saved.error));
    });
    step([this] {
        // After a quit signal no one may be there to answer: what the word
        // lists could not keep is said in the log.
        if (services().writeOutUserDictionary)
            AlertsToLogIf(m_quit.signalCame, services().writeOutUserDictionary);
    });
}

void Velorin::Event_SessionEnds()
{
    if (services().writeOutUserDictionary && m_quit.stage != QuitState::Stage::Closed)
        AlertsToLogIf(true, services().writeOutUserDictionary);
}

void Velorin::AlertsToLogIf(bool toLog, const std::function<void()>& work)
{
    if (!toLog) {
        work();
        return;
    }
    const ZRB::AlertHandler before = ZRB::currentAlertHandler();
    ZRB::setAlertHandler([](int, const QString& message, const QString& explanation) {
        qCWarning(lcApp).noquote() << message << explanation;
        return 1;
    });
    work();
    ZRB::setAlertHandler(before);
}

bool Velorin::Event_UnhandledException(const std::exception_ptr& error)
{
    // On air the failure only counts now. Otherwise its report (a window of
    // its own, with an event loop) comes from the event loop, never from
    // inside the handler that failed: a paint, say, whose window would be
    // painted again from the report's loop.
    if (!error || ShowUp()) {
        ReportBug(error);
        return true;
    }
    QTimer::singleShot(0, this, [this, error] { ReportBug(error); });
    return true;
}

void Velorin::ReportBug(const std::exception_ptr& error) { ReportBug(error, QString()); }

void Velorin::ReportBug(const std::exception_ptr& error, const QString& remark)
{
    // On air the report's message would come over the show and take its
    // keys: the log says what failed now, the report comes at the show's end
    // (once for each failure, however often it came). A failure that comes
    // while the show's reports still wait to be said (its windows just went
    // down) counts in them.
    const bool showsReportsWait = m_afterShow.failures() > 0 && m_quit.stage == QuitState::Stage::Running;
    if (error && (ShowUp() || showsReportsWait)) {
        if (!ShowUp())
            QTimer::singleShot(0, this, [this] { RunAfterShow(); });
        const Failure failure = Failure::of(error);
        const AfterShowQueue::Report kept = m_afterShow.addReport(
            failure.key, [this, error](const QString& howOften) { ReportBug(error, howOften); });
        if (kept == AfterShowQueue::Report::Kept)
            qCWarning(lcApp).noquote() << "A failure during a show is reported once the show has ended:" << failure.what;
        else if (kept == AfterShowQueue::Report::LeftOut)
            qCWarning(lcApp).noquote() << "A failure during a show is not reported:" << AfterShowQueue::kMostReports
                                       << "reports wait for the show's end already:" << failure.what;
        return;
    }
    try {
        if (remark.isEmpty() || !services().reportBugWithRemark) {
            if (!remark.isEmpty())
                qCWarning(lcApp).noquote() << "The failure reported now:" << Failure::of(error).what << remark;
            if (services().reportBug)
                services().reportBug(error);
        } else {
            services().reportBugWithRemark(error, remark);
        }
    } catch (...) {
        // A report that fails must not fail the report's caller.
        qCWarning(lcApp) << "The error report itself failed.";
    }
}

// --- menu handlers ---

void Velorin::AddMenuHandlers()
{
    MenuHandlerTable& table = VelorinMenuBar::instance().applicationHandlers();
    table.bind(QStringLiteral("EditPreferences"), [this] { return _EditPreferences_Action(); });
    table.bind(QStringLiteral("FileNewScript"), [this] { return _FileNewScript_Action(); });
    table.bind(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    table.bind(QStringLiteral("FilePageSetup"), [this] { return _FilePageSetup_Action(); });
    table.bind(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    table.bind(QStringLiteral("HelpCheckForUpdates"), [this] { return _HelpCheckForUpdates_Action(); });
    table.bind(QStringLiteral("HelpHelp"), [this] { return _HelpHelp_Action(); });
    table.bind(QStringLiteral("HelpSupport"), [this] { return _HelpSupport_Action(); });
    table.bind(QStringLiteral("WindowBringalltoFront"), [this] { return _WindowBringalltoFront_Action(); });
    table.bind(QStringLiteral("FileQuit"), [this] { return _FileQuit_Action(); });
}

bool Velorin::_EditPreferences_Action()
{
    EditPreferencesAction();
    return true;
}

bool Velorin::_FileNewScript_Action()
{
    m_oScriptManager->FileNewAction();
    return true;
}

bool Velorin::_FileOpen_Action()
{
    if (!ShowOnAir()) {
        m_oScriptManager->FileOpenAction();
        return true;
    }
    // Asked for from a show (Ctrl+O, the editor being covered): the dialog
    // stands over the show's window that has the keys, and only while it is
    // answered; the show then has its screens and keys back. What was
    // chosen opens as a file handed over during a show does, once the show
    // has ended: no editor, progress window or message comes over a picture
    // meanwhile, and no load holds the show's frames or keys back.
    QWidget* keys = QApplication::activeWindow();
    if (keys && !WorkBesideShow::isWindowOfAShow(keys))
        keys = nullptr;
    const QString file = m_oScriptManager->ChooseFileToOpen(keys);
    for (int32_t i = 0; i < m_oScriptManager->ScriptList().ItemCount(); ++i)
        if (IPrompterWindow* show = m_oScriptManager->ScriptList().Item(i)->Prompter())
            show->Show();
    if (!file.isEmpty())
        OpenFromAnotherStart({file});
    return true;
}

bool Velorin::_FilePageSetup_Action()
{
    if (oPageSetupDialog == nullptr)
        oPageSetupDialog = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (services().showPageSetup)
        services().showPageSetup(*oPageSetupDialog);
    return true;
}

bool Velorin::_HelpAbout_Action()
{
    winAbout::showWindow();
    return true;
}

bool Velorin::_HelpCheckForUpdates_Action()
{
    HandleCheckForUpdates(true);
    return true;
}

bool Velorin::_HelpHelp_Action()
{
    ShowHelp();
    return true;
}

bool Velorin::_HelpSupport_Action()
{
    winSupport::showWindow();
    return true;
}

bool Velorin::_WindowBringalltoFront_Action()
{
    WindowMenuManager::BringAllToFront();
    return true;
}

bool Velorin::_FileQuit_Action()
{
    // One quit at a time: its questions' event loops may bring a quit
    // signal (or the menu again), which must not ask everything a second time.
    if (m_quit.fileQuitAsks)
        return true;
    {
        const QScopedValueRollback<bool> asks(m_quit.fileQuitAsks, true);
        AskAndQuit();
    }
    QuitCalledOff();
    return true;
}

void Velorin::AskAndQuit()
{
    // Each quit asks afresh: no answer given to an earlier question (of a
    // quit that stopped, or of a window's own close) lets a change go.
    const auto forgetAnswers = [this] {
        for (QWidget* w : openEditorWindows(*m_oScriptManager))
            if (auto* editor = dynamic_cast<IScriptEditorWindow*>(w))
                editor->ForgetQuitAnswer();
    };
    forgetAnswers();
    // Files later starts were told were taken open first (those waiting for
    // a show's end open behind it): the questions cover them as every
    // script. Once everything closed, any that came meanwhile are opened
    // and asked about the same way.
    do {
        OpenWaitingHandOvers();
        // Every changed script is asked about before any window closes:
        // Cancel on any question leaves every window as it was. The windows
        // are read again after every question, whose event loop may close
        // one or bring a new one (a file handed over by a second start):
        // each window still open is asked once, none is skipped.
        QList<QPointer<QWidget>> asked;
        while (QWidget* w = firstNotIn(openEditorWindows(*m_oScriptManager), asked)) {
            asked << w;
            auto* editor = dynamic_cast<IScriptEditorWindow*>(w);
            if (editor && !editor->AskBeforeQuit()) {
                forgetAnswers();
                return;
            }
        }
        // Then the windows close, the editors first: an editor that refuses
        // stops the quit before any prompter window closed (a show goes on
        // as it was). The windows are read again after every close, which
        // may end a show or bring back an editor it hid.
        QList<QPointer<QWidget>> closed;
        const auto nextToClose = [&]() -> QWidget* {
            if (QWidget* editor = firstNotIn(openEditorWindows(*m_oScriptManager), closed))
                return editor;
            return firstNotIn(documentWindows(), closed);
        };
        while (QWidget* w = nextToClose()) {
            closed << w;
            const QPointer<QWidget> window(w);
            window->close();
            if (window && isStillOpen(window)) {
                forgetAnswers();
                return;
            }
        }
    } while (m_quit.handOversWait() && !WorkPulse::underWay());
    Quit();
}

void Velorin::Quit()
{
    // From here on no later start is told that its files were taken.
    m_quit.stage = QuitState::Stage::Decided;
    if (services().quit)
        services().quit();
}

void Velorin::QuitSignalled()
{
    m_quit.signalCame = true;
    if (m_quit.stage == QuitState::Stage::Closed) {
        // The close steps run: a message they show is not waited for.
        dismissAlert();
        return;
    }
    if (StartUnfinished()) {
        if (m_quit.startEnds())
            return;
        m_quit.signal = QuitState::Signal::EndsStart;
        qCWarning(lcApp) << "A quit signal arrived before the files were open: Velorin ends without opening them "
                            "(files another start handed over before it still open).";
        // What holds the start up goes now: an alert of the start (a file
        // that could not be found), the splash, and the load or the Word
        // document's conversion under way (Start ends the rest).
        dismissAlert();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* splash = qobject_cast<winSplash*>(w))
                splash->close();
            else if (auto* conversion = qobject_cast<winWordConversion*>(w); conversion && conversion->isVisible())
                conversion->reject();
        }
        ScriptLoad::cancelUnderWay();
        return;
    }
    // One at a time: a signal while one waits or asks adds nothing.
    if (m_quit.signal != QuitState::Signal::None)
        return;
    m_quit.signal = QuitState::Signal::Asks;
    QuitWhenFree();
}

void Velorin::QuitWhenFree()
{
    if (m_quit.stage == QuitState::Stage::Closed) {
        m_quit.signal = QuitState::Signal::None;
        return;
    }
    // The user's own quit asks: the signal adds no second question (one
    // that waits for a show goes on waiting, should that quit be cancelled).
    if (m_quit.fileQuitAsks) {
        if (m_quit.signal != QuitState::Signal::WaitsForShow)
            m_quit.signal = QuitState::Signal::None;
        return;
    }
    // Once, however often a window closes meanwhile. (A quit that waits
    // for a show goes on waiting for it: its end looks again.)
    if (m_quit.signal == QuitState::Signal::WaitsForShow && ShowOnAir())
        return;
    if (WorkPulse::underWay()) {
        if (m_quit.signal != QuitState::Signal::WaitsForWork) {
            m_quit.signal = QuitState::Signal::WaitsForWork;
            WorkPulse::afterWork(this, [this] {
                if (m_quit.signal == QuitState::Signal::WaitsForWork)
                    QuitWhenFree();
            });
        }
        return;
    }
    // On air the show keeps its screens and its keys: nothing comes over it
    // before it ends (a window that closes or hides looks again).
    if (ShowOnAir()) {
        if (m_quit.signal != QuitState::Signal::WaitsForShow) {
            m_quit.signal = QuitState::Signal::WaitsForShow;
            qCWarning(lcApp) << "A quit signal arrived during a show: Velorin quits as File > Quit does once the "
                                "show has ended.";
        }
        return;
    }
    // A save under way ends first: the questions then see what it wrote.
    if (m_quit.savesUnderWay > 0) {
        if (m_quit.signal != QuitState::Signal::WaitsForSaves) {
            m_quit.signal = QuitState::Signal::WaitsForSaves;
            qCWarning(lcApp) << "A quit signal arrived during a save: Velorin quits as File > Quit does once it has "
                                "ended.";
        }
        return;
    }
    m_quit.signal = QuitState::Signal::Asks;
    _FileQuit_Action();
    m_quit.signal = QuitState::Signal::None;
    QuitCalledOff();
}

void Velorin::SaveBegins() { ++m_quit.savesUnderWay; }

void Velorin::SaveEnds()
{
    if (m_quit.savesUnderWay > 0)
        --m_quit.savesUnderWay;
    if (m_quit.savesUnderWay == 0 && m_quit.signal == QuitState::Signal::WaitsForSaves)
        QTimer::singleShot(0, this, [this] {
            if (m_quit.signal == QuitState::Signal::WaitsForSaves)
                QuitWhenFree();
        });
}

void Velorin::CloseUnopenedStart()
{
    // No key or click reached a window while the start ran: what it opened
    // before the signal came holds nothing of the user's and closes without
    // a question. (Handed-over files have not opened yet: they wait for the
    // start's end.)
    for (QWidget* w : openEditorWindows(*m_oScriptManager))
        if (auto* editor = dynamic_cast<IScriptEditorWindow*>(w)) {
            if (const std::shared_ptr<clsScript> script = editor->Script())
                script->setModified(false);
            editor->Close();
        }
}

// --- operations ---

QString Velorin::CopyrightText() const { return AppIdentity::CopyrightText(); }

const FileType* Velorin::DocumentFileType() const { return VelorinFileTypes::Velorin5Script(); }

Color Velorin::EditorBackcolor()
{
    m_cEditorBackcolor = Color::fromRGB(80, 81, 83);
    return m_cEditorBackcolor;
}

void Velorin::EditPreferencesAction()
{
    if (services().showPreferences)
        services().showPreferences();
}

void Velorin::FormatFontAction(const QString& fontName)
{
    if (IScriptEditorWindow* editor = m_oScriptManager->GetCurrentEditor())
        editor->changeFont(fontName);
}

void Velorin::HandleCheckForUpdates(bool manual)
{
    QString when;
    if (services().checkForUpdates) {
        when = services().checkForUpdates(manual);
    } else {
        // No update checker: only the time of the request is kept.
        when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        ZRB_Preferences::setStringValue("SoftwareUpdateLastCheck", when.toStdString());
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("winPreferences"))
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("lblLastThisCheck")))
                label->setText(when);
}

void Velorin::HandleOpenRecent(const QString& file)
{
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        const int answer = ZRB::Alert(
            ZRB::Caution, QStringLiteral("\u201C%1\u201D could not be found.").arg(QFileInfo(file).fileName()),
            QStringLiteral("\u201C%1\u201D may have been moved, renamed or deleted. Do you want to remove it from the "
                           "recent files?")
                .arg(QDir::toNativeSeparators(file)),
            QStringLiteral("Remove"), QStringLiteral("Cancel"));
        if (answer == 1)
            mRecents::RemoveRecent(file);
        return;
    }
    m_oScriptManager->FileOpenRecentAction(file);
}

void Velorin::ShowHelp()
{
    const std::optional<QString> resource = ZRB_Resources::GetResource(QStringLiteral("HelpBook/Help.pdf"));
    if (!resource || !QFile::exists(*resource)) {
        qCDebug(lcApp) << "HelpBook/Help.pdf not found.";
        ZRB::Alert(ZRB::Caution, QStringLiteral("The help file could not be found."),
                   QStringLiteral("Velorin's help file \u201cHelp.pdf\u201d is missing from its installation."));
        return;
    }
    // A compiled-in file is no file a viewer can open: it goes to the cache first.
    QString path = *resource;
    if (path.startsWith(QLatin1Char(':'))) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir().mkpath(cache);
        const QString copy = cache + QStringLiteral("/Help.pdf");
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) {
            qCDebug(lcApp) << "HelpBook/Help.pdf could not be copied to" << copy;
            ZRB::Alert(ZRB::Caution, QStringLiteral("The help file could not be opened."),
                       QStringLiteral("It could not be written to \u201c%1\u201d.").arg(QDir::toNativeSeparators(copy)));
            return;
        }
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        path = copy;
    }
    // No viewer for PDF files (or none that started): the user hears of it,
    // with the file, which can be opened by hand.
    if (!services().openUrl || !services().openUrl(QUrl::fromLocalFile(path)))
        ZRB::Alert(ZRB::Caution, QStringLiteral("No program could open the help file."),
                   QStringLiteral("The help file is \u201c%1\u201d. Install a PDF viewer, or open the file with "
                                  "a program of your choice.")
                       .arg(QDir::toNativeSeparators(path)));
}

void Velorin::BuildFontMenu()
{
    QMenu* menu = VelorinMenuBar::instance().menu(QStringLiteral("FormatFont"));
    if (menu == nullptr)
        return;
    const QList<QAction*> old = menu->actions();
    for (auto it = old.crbegin(); it != old.crend(); ++it) {
        menu->removeAction(*it);
        delete *it;
    }
    QStringList names = services().fontFamilies ? services().fontFamilies() : QStringList();
    if (names.isEmpty())
        names << QStringLiteral("None");
    else
        std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        auto* item = new clsFontMenuItem(name, menu);
        item->formatFontAction = [this](const QString& font) { FormatFontAction(font); };
        menu->addAction(item);
    }
    // Hundreds of faces stay one column within the screen: the menu scrolls.
    if (!qobject_cast<ScrollingMenuStyle*>(menu->style()))
        menu->setStyle(new ScrollingMenuStyle(menu));
}

QString Velorin::UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velorin5");
}

void Velorin::CopyUserData()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QList<PreviousWordLists::Failure> failed =
        PreviousWordLists::copy(base + QStringLiteral("/Velorin4"), base + QStringLiteral("/Velorin5"));
    if (failed.isEmpty())
        return;
    QStringList lines;
    for (const PreviousWordLists::Failure& failure : failed)
        lines << QStringLiteral("\"%1\": %2.").arg(QDir::toNativeSeparators(failure.file), failure.why);
    const QString message = QStringLiteral("Velorin could not copy the word lists of its previous version.");
    const QString told = lines.join(QLatin1Char('\n')) +
                         QStringLiteral("\n\nThe learned and ignored words of the previous version are tried again "
                                        "at the next start.");
    // Once a quit signal ends the start no one may be there to answer.
    if (m_quit.startEnds())
        qCWarning(lcApp).noquote() << message << told;
    else
        ZRB::Alert(ZRB::Caution, message, told);
}

void Velorin::quitWhenNoWindowIsLeft()
{
    // Once the quit is decided there is nothing more to decide.
    if (!m_bInitComplete || m_quit.stage != QuitState::Stage::Running)
        return;
    // An editor a show hid is still open: its script is not lost to a quit
    // that asks nothing.
    const auto noneLeft = [this] { return documentWindows().isEmpty() && openEditorWindows(*m_oScriptManager).isEmpty(); };
    if (!noneLeft())
        return;
    // Nor does a file a later start was told was taken go with it: it opens
    // instead (after long work, when that is under way).
    OpenWaitingHandOvers();
    if (noneLeft() && !m_quit.handOversWait())
        Quit();
}

bool Velorin::eventFilter(QObject* watched, QEvent* event)
{
    // After a document window closes (or hides), the application quits when
    // it was the last one; the splash, about and support windows do not count.
    // A show that ended so lets the files handed over meanwhile open, what
    // else waited for its end run, and a quit signal's quit that waited for
    // it go on (a show ends with its prompter window's close).
    // A show's screen windows go with their prompter window (deleted later).
    const QEvent::Type type = event->type();
    if ((type == QEvent::Close || type == QEvent::Hide || type == QEvent::DeferredDelete) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !m_bWindowCheckPending) {
        m_bWindowCheckPending = true;
        QTimer::singleShot(0, this, [this] {
            m_bWindowCheckPending = false;
            OpenHandedOverAfterShow();
            RunAfterShow();
            quitWhenNoWindowIsLeft();
            if (m_quit.signal == QuitState::Signal::WaitsForShow)
                QuitWhenFree();
        });
    }
    return QObject::eventFilter(watched, event);
}

Velorin* App() { return theApp; }
