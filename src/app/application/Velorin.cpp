#include "app/application/Velorin.h"

#include "app/about/AppIdentity.h"
#include "app/about/winAbout.h"
#include "app/about/winSplash.h"
#include "app/about/winSupport.h"
#include "app/convert/winWordConversion.h"
#include "app/files/VelorinFileTypes.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/pictures/ZRB_Resources.h"
#include "app/recents/mRecents.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/ScriptFileWriter.h"
#include "app/scripts/ScriptLoad.h"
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
#include "platform/DesktopOpen.h"
#include "platform/WorkPulse.h"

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
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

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

Velorin::Velorin() : m_oScriptManager(std::make_unique<clsScriptManager>()) { theApp = this; }

Velorin::~Velorin()
{
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    if (theApp == this)
        theApp = nullptr;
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
        if (services().showSplash && !m_bQuitBeforeOpening)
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
        if (m_bQuitBeforeOpening)
            qCWarning(lcApp).noquote() << "Velorin could not read its settings." << told;
        else
            ZRB::Alert(ZRB::Caution, QStringLiteral("Velorin could not read its settings."), told);
    });
    step([&] { mRecents::LoadRecents(); });
    step([&] { BuildFontMenu(); });
    step([&] {
        if (!m_fOpenDocument.isEmpty() && !m_bQuitBeforeOpening) {
            const QString file = m_fOpenDocument;
            m_fOpenDocument.clear();
            OpenFile(file);
        }
        if (documentWindows().isEmpty() && !m_bQuitBeforeOpening)
            m_oScriptManager->FileNewAction();
    });
    step([&] {
        if (mPreferences::CheckUpdatesAtStartup() && !m_bQuitBeforeOpening)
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
    for (qsizetype i = 1; i < files.size() && !m_bQuitBeforeOpening; ++i)
        Event_OpenDocument(files[i]);
    // A quit signal ends this start's own files; those later starts were
    // told were taken open all the same (in their own windows, which the
    // quit below asks about).
    if (m_bQuitBeforeOpening)
        CloseUnopenedStart();
    m_bStarting = false;
    if (m_bHandedOver && m_bInitComplete) {
        m_bHandedOver = false;
        OpenFromAnotherStart(std::exchange(m_handedDocuments, {}));
    }
    if (!std::exchange(m_bQuitBeforeOpening, false))
        return;
    // Then the signal quits as one that came later does (with nothing
    // handed over, nothing is left to ask about).
    if (!std::exchange(m_bSignalQuit, true))
        QuitWhenFree();
}

bool Velorin::TakesHandOver() const { return !m_closed && !m_bQuitDecided && !m_bQuitBeforeOpening; }

void Velorin::TakeFromAnotherStart(const QStringList& files)
{
    // Opening may ask the user (an alert's own event loop): never inside
    // the exchange with the start.
    m_handedToOpen += files;
    if (!std::exchange(m_bHandedToOpen, true))
        QTimer::singleShot(0, this, [this] {
            if (std::exchange(m_bHandedToOpen, false))
                OpenFromAnotherStart(std::exchange(m_handedToOpen, {}));
        });
}

void Velorin::OpenFromAnotherStart(const QStringList& files)
{
    if (m_closed) {
        if (!files.isEmpty())
            qCWarning(lcApp).noquote() << "Files handed over after Velorin closed do not open:"
                                       << files.join(QStringLiteral(", "));
        return;
    }
    if (StartUnfinished()) {
        m_handedDocuments += files;
        m_bHandedOver = true;
        return;
    }
    if (WorkPulse::underWay()) {
        // A later start's notice is no user input: it comes through the event
        // loop of long work (a load, a prompter's copy, Replace All), where a
        // load of its own would be refused. Its files wait for the work's
        // end, in the order they came, and then open.
        m_handedDuringWork += files;
        if (!std::exchange(m_bHandOverWaiting, true))
            WorkPulse::afterWork(this, [this] {
                if (std::exchange(m_bHandOverWaiting, false))
                    OpenFromAnotherStart(std::exchange(m_handedDuringWork, {}));
            });
        return;
    }
    if (ShowOnAir()) {
        // On air nothing a later start brings may take the operator's
        // screen or keys: no progress window of a long load, no message of
        // a file that cannot be opened, no load holding the keys back. Its
        // files wait for the show's end, in the order they came, and then
        // open (and say what they have to say) as any hand-over does.
        m_handedDuringShow += files;
        if (!std::exchange(m_bHandOverWaitingForShow, true))
            qCInfo(lcApp) << "Files handed over during a show open once the show ends.";
        return;
    }
    step([&] { OpenHandedOver(files); });
}

void Velorin::OpenWaitingHandOvers()
{
    if (StartUnfinished() || WorkPulse::underWay())
        return;
    // In the order they came: those of the start first, the ones still on
    // their way from the exchange last.
    QStringList files = std::exchange(m_handedDocuments, {});
    files += std::exchange(m_handedDuringWork, {});
    files += std::exchange(m_handedDuringShow, {});
    files += std::exchange(m_handedToOpen, {});
    m_bHandedOver = m_bHandOverWaiting = m_bHandOverWaitingForShow = m_bHandedToOpen = false;
    if (!files.isEmpty())
        step([&] { OpenHandedOver(files); });
}

bool Velorin::HandOversWait() const
{
    return !m_handedDocuments.isEmpty() || !m_handedDuringWork.isEmpty() || !m_handedDuringShow.isEmpty() ||
           !m_handedToOpen.isEmpty();
}

void Velorin::OpenHandedOverAfterShow()
{
    if (!m_bHandOverWaitingForShow || ShowOnAir())
        return;
    m_bHandOverWaitingForShow = false;
    OpenFromAnotherStart(std::exchange(m_handedDuringShow, {}));
}

void Velorin::AfterShow(QObject* context, std::function<void()> work)
{
    if (!ShowOnAir()) {
        work();
        return;
    }
    m_afterShow.push_back({context, std::move(work)});
}

void Velorin::RunAfterShow()
{
    // A quit under way says nothing new (the close steps log what is left).
    if (m_afterShow.empty() || ShowOnAir() || m_closed || m_bQuitDecided || m_bInFileQuit)
        return;
    // A step may show a message with an event loop of its own, in which
    // further steps come: they wait for their own turn.
    const std::vector<AfterShowStep> steps = std::exchange(m_afterShow, {});
    for (const AfterShowStep& s : steps)
        if (s.context)
            step(s.work);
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
    if (m_closed)
        return;
    m_closed = true;
    // Every quit of the program's own opens them first; one from elsewhere
    // (the window system's) at least says which files did not open.
    if (HandOversWait())
        qCWarning(lcApp).noquote() << "Files handed over that had not opened when Velorin closed:"
                                   << (m_handedDocuments + m_handedDuringWork + m_handedDuringShow + m_handedToOpen)
                                          .join(QStringLiteral(", "));
    if (!m_afterShow.empty())
        qCWarning(lcApp) << "What waited for the show's end to be said is not shown:" << m_afterShow.size()
                         << "message(s) of the update check or error reports.";
    m_afterShow.clear();
    // A script's file still being written (an editor that closed without
    // asking) is in place before the program ends.
    step([] { ScriptFileWriter::finishAll(); });
    step([] { mRecents::SaveRecents(); });
    step([this] {
        const ZRB_Preferences::SaveResult saved = ZRB_Preferences::Save();
        if (saved.status != ZRB_Preferences::SaveStatus::Failed)
            return;
        if (m_bQuitSignalCame)
            qCWarning(lcApp).noquote() << "Velorin could not save its settings:" << saved.error;
        else
            ZRB::Alert(ZRB::Stop, QStringLiteral("Velorin could not save its settings."),
                       QStringLiteral("The changes made in this session are lost; the settings file \"%1\" is left "
                                      "as it was.\n\n%2")
                           .arg(QDir::toNativeSeparators(ZRB_Preferences::SettingsFilePath()), saved.error));
    });
    step([] {
        if (services().writeOutUserDictionary)
            services().writeOutUserDictionary();
    });
}

bool Velorin::Event_UnhandledException(const std::exception_ptr& error)
{
    ReportBug(error);
    return true;
}

void Velorin::ReportBug(const std::exception_ptr& error)
{
    // On air the report's message would come over the show and take its
    // keys: the log says what failed now, the report comes at the show's end.
    if (error && ShowOnAir()) {
        QString what = QStringLiteral("unknown failure");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            what = QString::fromUtf8(failure.what());
        } catch (...) {
        }
        qCWarning(lcApp).noquote() << "A failure during a show is reported once the show has ended:" << what;
        AfterShow(this, [this, error] { ReportBug(error); });
        return;
    }
    try {
        if (services().reportBug)
            services().reportBug(error);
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
    m_oScriptManager->FileOpenAction();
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
    if (m_bInFileQuit)
        return true;
    const QScopedValueRollback<bool> inQuit(m_bInFileQuit, true);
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
                return true;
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
                return true;
            }
        }
    } while (HandOversWait() && !WorkPulse::underWay());
    Quit();
    return true;
}

void Velorin::Quit()
{
    // From here on no later start is told that its files were taken.
    m_bQuitDecided = true;
    if (services().quit)
        services().quit();
}

void Velorin::QuitSignalled()
{
    m_bQuitSignalCame = true;
    if (m_closed) {
        // The close steps run: a message they show is not waited for.
        dismissAlert();
        return;
    }
    if (StartUnfinished()) {
        if (std::exchange(m_bQuitBeforeOpening, true))
            return;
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
    if (std::exchange(m_bSignalQuit, true))
        return;
    QuitWhenFree();
}

void Velorin::QuitWhenFree()
{
    if (m_closed) {
        m_bSignalQuit = false;
        return;
    }
    // The user's own quit asks: the signal adds no second question (one
    // that waits for a show goes on waiting, should that quit be cancelled).
    if (m_bInFileQuit) {
        if (!m_bQuitWaitsForShow)
            m_bSignalQuit = false;
        return;
    }
    // Once, however often a window closes meanwhile.
    if (WorkPulse::underWay()) {
        if (!std::exchange(m_bQuitWaitsForWork, true))
            WorkPulse::afterWork(this, [this] {
                m_bQuitWaitsForWork = false;
                QuitWhenFree();
            });
        return;
    }
    // On air the show keeps its screens and its keys: nothing comes over it
    // before it ends (eventFilter looks again as its window closes).
    if (ShowOnAir()) {
        if (!std::exchange(m_bQuitWaitsForShow, true))
            qCWarning(lcApp) << "A quit signal arrived during a show: Velorin quits as File > Quit does once the "
                                "show has ended.";
        return;
    }
    m_bQuitWaitsForShow = false;
    _FileQuit_Action();
    m_bSignalQuit = false;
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
    const QString oldFolder = base + QStringLiteral("/Velorin4");
    const QString newFolder = base + QStringLiteral("/Velorin5");
    if (QFileInfo::exists(newFolder) || !QFileInfo(oldFolder).isDir())
        return;
    QDir().mkpath(newFolder);
    for (const char* name : {"user.tlx", "ignore.tlx"}) {
        const QString from = oldFolder + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(from))
            QFile::copy(from, newFolder + QLatin1Char('/') + QLatin1String(name));
    }
}

void Velorin::quitWhenNoWindowIsLeft()
{
    if (!m_bInitComplete || m_closed)
        return;
    // An editor a show hid is still open: its script is not lost to a quit
    // that asks nothing.
    const auto noneLeft = [this] { return documentWindows().isEmpty() && openEditorWindows(*m_oScriptManager).isEmpty(); };
    if (!noneLeft())
        return;
    // Nor does a file a later start was told was taken go with it: it opens
    // instead (after long work, when that is under way).
    OpenWaitingHandOvers();
    if (noneLeft() && !HandOversWait())
        Quit();
}

bool Velorin::eventFilter(QObject* watched, QEvent* event)
{
    // After a document window closes (or hides), the application quits when
    // it was the last one; the splash, about and support windows do not count.
    // A show that ended so lets the files handed over meanwhile open.
    if ((event->type() == QEvent::Close || event->type() == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !m_quitCheckPending) {
        m_quitCheckPending = true;
        QTimer::singleShot(0, this, [this] {
            m_quitCheckPending = false;
            OpenHandedOverAfterShow();
            RunAfterShow();
            quitWhenNoWindowIsLeft();
        });
    }
    // A signal's quit that waits for a show looks again when a window
    // closes or hides: a show ends with its prompter window's close.
    if ((event->type() == QEvent::Close || event->type() == QEvent::Hide) && m_bQuitWaitsForShow &&
        !m_bShowEndCheckPending && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        m_bShowEndCheckPending = true;
        QTimer::singleShot(0, this, [this] {
            m_bShowEndCheckPending = false;
            if (m_bQuitWaitsForShow)
                QuitWhenFree();
        });
    }
    return QObject::eventFilter(watched, event);
}

Velorin* App() { return theApp; }
