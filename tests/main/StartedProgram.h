#pragma once
// The program as its own start-up leaves it (src/main.cpp's setUpProgram,
// then the application's start-up steps), for the tests of the whole
// program: nothing reaches out of the test (no splash to wait for, no update
// check over the network, no quit). A fixture derives from it beside its
// GoogleTest base, sets what it needs (settings, hooks) in its constructor
// and then starts the program with app->Start; endProgram closes every
// window and ends the program (the destructor does so when the fixture has
// not).

#include "CloseEditors.h"
#include "VelorinStartup.h"
#include "app/application/Velorin.h"
#include "app/recents/mRecents.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "editor/window/winScriptEditor.h"

#include <QApplication>

#include <memory>

class StartedProgram {
protected:
    StartedProgram()
    {
        ZRB_Preferences::Reset();
        savedServices = Velorin::services();
        app = std::make_unique<Velorin>();
        VelorinStartup::setUpProgram(*app);
        Velorin::Services& s = Velorin::services();
        s.showSplash = [] {};
        s.checkForUpdates = [](bool) { return QStringLiteral("2026-12-17 09:00:00"); };
        s.quit = [] {};
    }

    ~StartedProgram() { endProgram(); }

    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Stops every prompter, closes every editor (and the recent files' menu
    // items), ends the program, gives the services back and empties the
    // settings. Once.
    void endProgram()
    {
        if (ended)
            return;
        ended = true;
        if (app) {
            for (int32_t i = 0; i < app->ScriptManager().ScriptList().ItemCount(); ++i)
                if (const auto script = app->ScriptManager().ScriptList().Item(i); script && script->Prompter())
                    script->StopPrompting();
            closeEveryEditor(app->ScriptManager());
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mRecents::ClearRecentsMenu_Action(nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Velorin::services() = savedServices;
        ZRB_Preferences::Reset();
    }

    // The one editor window the program shows; none while there are more.
    winScriptEditor* onlyEditor()
    {
        const clsScriptList& list = app->ScriptManager().ScriptList();
        return list.ItemCount() == 1 ? dynamic_cast<winScriptEditor*>(list.Item(0)->Editor()) : nullptr;
    }

    std::unique_ptr<Velorin> app;
    Velorin::Services savedServices;

private:
    bool ended = false;
};
