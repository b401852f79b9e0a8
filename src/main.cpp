// Velorin: entry point. Builds the application object and its menu bar,
// connects the layers above the application core to it, and runs the event
// loop; start-up proper is the application object's Event_Open. A start
// while the program already runs for this user on this display hands its
// files to the running copy and ends (SingleInstance).
//
// The start-up tests compile this file with VELORIN_STARTUP_ONLY, without
// main(), and run setUpProgram as the program does.
//
// What setUpProgram wires, process-wide, once, before the event loop runs.
// The application core (src/app) knows nothing of the layers above it; each
// hook below is how one of them reaches it. "Required" means the program
// does not work as a program without it; the others have a plain default in
// the core (named here) that the core's own tests run with.
//   File types (ImportFileTypes, VelorinFileTypes, ImageFileTypes::initialize)
//       Required. The types the file dialogs offer and by which files are
//       opened, imported and saved; null until set up.
//   The menu bar (VelorinMenuBar::instance) and app.AddMenuHandlers
//       Required. The shared menus every window shows and the application's
//       own handlers for their items (Quit, About, New, Open ...).
//   Velorin::Services (the error reporter, the update check, the spell
//   checker's word lists, the preferences window)
//       Optional each. Without them an error shows as a plain alert, the
//       update check only notes its time, no word list is read or written,
//       and Preferences says it is not there.
//   winScriptEditor::registerFactory
//       Required. Scripts open in the editor window (the script windows'
//       factory makes none without it).
//   winScriptEditor::ShowControlSettings
//       Optional. The editor's Control Settings button (does nothing without).
//   PrompterStandby::install
//       Required for prompting split over two screens: the script manager's
//       standby calls reach the standby window.
//   PrompterWindows::registerFactory
//       Required. Prompt opens its windowed prompters through it.
//   ccScriptPrompter::preferencesHook and winPreferences::RestartPrompting
//       Optional, a pair: a prompter window opens the preferences over
//       itself, and a frozen full-screen prompter resumes when they close.
//   FormattedText::editMenuAccess
//       Required for the Edit menu: the text views find Undo, Cut, Paste ...
//       in the menu bar (without it only among their own window's actions).
// And what runProgram wires around them, the program's alone (the tests
// that build the application in their own process never do):
//   SingleInstance
//       Required. One running copy for each user and display: a later start
//       hands its files over (Velorin::TakesHandOver, TakeFromAnotherStart);
//       one that comes while a show is on air and the program quits waits
//       for the quit or its Cancel (Velorin::HoldsHandOver);
//       the socket goes once the quit is decided (Velorin::Services::quit)
//       and at the latest at aboutToQuit.
//   QuitSignals (catchQuitSignals)
//       Required. SIGTERM, SIGINT and SIGHUP quit as File > Quit does, or
//       end a start that has not opened its files yet (QuitSignalled);
//       without it they would end the process with nothing written and the
//       socket left behind (the next start would recover it).
//   aboutToQuit -> Event_Close
//       Required. The recent files, the settings and the user dictionary
//       are written at every quit.
//   commitDataRequest -> Event_SessionEnds
//       The word lists are written when the desktop's login ends, before
//       the display may go.

#include "app/application/QuitSignals.h"
#include "app/application/SingleInstance.h"
#include "app/application/Velorin.h"
#include "app/application/VelorinApplication.h"
#include "VelorinStartup.h"
#include "app/files/ImageFileTypes.h"
#include "app/files/ImportFileTypes.h"
#include "app/files/VelorinFileTypes.h"
#include "app/menus/VelorinMenuBar.h"
#include "editor/spelling/SpellCheckUtilities.h"
#include "editor/window/winScriptEditor.h"
#include "preferences/winPreferences.h"
#include "preferences/winPreferencesControlSettings.h"
#include "prompter/windows/PrompterStandby.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/windows/PrompterFullScreenShow.h"
#include "support/SupportEntry.h"
#include "textengine/view/FormattedText.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

namespace VelorinStartup {

// The file types, the application object, its menu bar and menu handlers.
void setUpProgram(Velorin& app)
{
    ImportFileTypes::initialize();
    VelorinFileTypes::initialize();
    ImageFileTypes::initialize();
    VelorinMenuBar::instance();
    app.AddMenuHandlers();

    Velorin::Services& services = Velorin::services();
    services.reportBug = [](const std::exception_ptr& error) { SupportEntry::ReportUnhandledException(error); };
    services.reportBugWithRemark = [](const std::exception_ptr& error, const QString& remark) {
        SupportEntry::ReportUnhandledException(error, remark);
    };
    services.checkForUpdates = [](bool manual) { return SupportEntry::HandleCheckForUpdates(manual); };
    services.setUserDictionary = [](const QString& file) {
        SpellCheckUtilities::setUserDictionary(QFile::encodeName(file).toStdString());
    };
    services.setIgnoreDictionary = [](const QString& file) {
        SpellCheckUtilities::setIgnoreDictionary(QFile::encodeName(file).toStdString());
    };
    services.writeOutUserDictionary = [] { SpellCheckUtilities::writeOutUserDictionary(); };
    services.keepWordsIn = [](const QString& learned, const QString& ignored) {
        SpellCheckUtilities::keepWordsIn(QFile::encodeName(learned).toStdString(),
                                         QFile::encodeName(ignored).toStdString());
    };
    services.showPreferences = &winPreferences::ShowFromMenu;
    winScriptEditor::registerFactory();
    // The editor's Control Settings button: the key and mouse settings, modal within the editor.
    winScriptEditor::ShowControlSettings = [](QWidget* editor) {
        winPreferencesControlSettings window(editor);
        window.setWindowModality(Qt::WindowModal);
        window.Load();
        window.exec();
    };
    PrompterStandby::install();
    PrompterWindows::registerFactory();
    // The preferences opened from a prompter window, modal, remembering it.
    ccScriptPrompter::preferencesHook() = [](QWidget* prompterWindow) {
        auto* window = new winPreferences(prompterWindow);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowModality(Qt::ApplicationModal);
        window->DisplayFromPrompter(prompterWindow);
        window->show();
    };
    // A frozen full-screen prompter resumes when its preferences end.
    winPreferences::RestartPrompting = [](QWidget* prompterWindow) {
        if (auto* fullScreen = dynamic_cast<PrompterFullScreenShow*>(prompterWindow))
            fullScreen->RestartPrompting();
    };
    // The text views find the Edit menu's items in the menu bar.
    FormattedText::editMenuAccess() = {[](const QWidget*, const QString& name) { return VelorinMenuBar::instance().item(name); },
                                       [](const QAction* item) { return VelorinMenuBar::instance().autoEnable(item); },
                                       [](QAction* item, bool on) { VelorinMenuBar::instance().setAutoEnable(item, on); }};
}

std::unique_ptr<QuitSignals> catchQuitSignals(Velorin& app)
{
    return std::make_unique<QuitSignals>([&app] { app.QuitSignalled(); });
}

} // namespace VelorinStartup

#ifndef VELORIN_STARTUP_ONLY
namespace {

int runProgram(int argc, char** argv)
{
    VelorinApplication::setDefaultSurfaceFormat();
    VelorinApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velorin"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("velorin.app"));
    QCoreApplication::setApplicationVersion(QStringLiteral("5.0.10"));
    // The application ends with its last script or prompter window (the
    // splash, about and support windows do not count), see Velorin.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before any window: the copy that already runs takes the files.
    SingleInstance instance;
    if (instance.start(SingleInstance::commandLineFiles(argc, argv)) == SingleInstance::Outcome::HandedOver)
        return 0;

    Velorin app;
    VelorinStartup::setUpProgram(app);
    // SIGTERM, SIGINT and SIGHUP (the terminal closed): before the files
    // have opened the start ends without opening them; later they quit as
    // File > Quit does once long work under way, a save and a show on air
    // have ended: a changed script asks whether to save it first (Cancel
    // keeps the program running), so no text is lost; then the settings are
    // written and the socket is removed, as at every quit.
    const std::unique_ptr<QuitSignals> quitSignals = VelorinStartup::catchQuitSignals(app);
    // Once the quit is decided a start finds no one and becomes the running
    // copy; one under way is told nothing and opens its files itself.
    Velorin::services().quit = [&instance] {
        instance.stopListening();
        QCoreApplication::quit();
    };
#ifndef QT_NO_SESSIONMANAGER
    // The desktop's login ends: the process may end before a quit of its
    // own (the display gone), so the word lists are written now.
    QObject::connect(&qtApp, &QGuiApplication::commitDataRequest, &app, [&app](QSessionManager&) {
        app.Event_SessionEnds();
    });
#endif
    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &app, [&app, &instance] {
        // First (whatever ended the event loop): no start is answered while
        // the close steps run, whose alert has an event loop of its own.
        instance.stopListening();
        app.Event_Close();
    });

    // A start is told its files were taken only when they will open here.
    instance.takesDocuments = [&app] { return app.TakesHandOver(); };
    instance.openDocuments = [&app](const QStringList& handed) { app.TakeFromAnotherStart(handed); };
    // One refused while a show is on air waits for the quit (or for the quit
    // to be called off, when its files open here).
    instance.holdsStarts = [&app] { return app.HoldsHandOver(); };
    Velorin::services().takesHandOverAgain = [&instance] { instance.answerHeldStarts(); };
    QTimer::singleShot(0, &app, [&app, files = instance.filesLeft()] { app.Start(files); });
    return qtApp.exec();
}

} // namespace

int main(int argc, char** argv) { return runProgram(argc, argv); }
#endif
