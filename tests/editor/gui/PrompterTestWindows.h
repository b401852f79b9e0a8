#pragma once
// What the window tests of prompting share: the prompter background they
// set, the windowed prompter they ask for, how a prompter window is known
// among the top-level windows, a slow stand-in step that makes a copy
// last on any machine, and the prompters stopped at the end of a case.

#include "LoopWatch.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "platform/system/WorkPulse.h"
#include "prompter/windows/PrompterWindows.h"

#include <QColor>
#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <QWidget>

inline constexpr QRgb kBackground = 0x183060;

// A windowed prompter drawn directly, with no timer, the cue at the top and
// 60-point Liberation Sans on kBackground.
inline void useWindowedDirectPrompter()
{
    PrompterWindows::registerFactory();
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    ZRB_Preferences::setBooleanValue("OpenGL", false);
    ZRB_Preferences::setBooleanValue("ShowTimer", false);
    ZRB_Preferences::setIntegerValue("PrompterCue", 0);
    ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
    ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
    ZRB_Preferences::setColorValue("BackgroundColor", Color(kBackground));
}

inline bool isPrompterWindow(const QWidget* w)
{
    static const QStringList names{"winPrompter", "winPrompterDirect", "winPrompterFullScreen",
                                   "winPrompterFullScreenDirect", "winPrompterOpenGLScreen"};
    return w && w->isWindow() && names.contains(w->objectName());
}

// 2 ms a paragraph, told to the work pulse as a big step, as the engine's
// own big steps are: a copy that held the event loop would hold it for its
// whole length. A loop watch that runs counts each step.
inline void slowCopyStep()
{
    LoopWatch::noteStep();
    QThread::usleep(2000);
    WorkPulse::tick(WorkPulse::BigStep);
}

// Stops every prompter the manager's scripts run (a case that failed half
// way leaves none running behind it) and lets their windows go.
inline void stopEveryPrompter(clsScriptManager& manager)
{
    for (int32_t i = 0; i < manager.ScriptList().ItemCount(); ++i)
        if (const auto script = manager.ScriptList().Item(i); script && script->Prompter())
            script->StopPrompting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
