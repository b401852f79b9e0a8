#pragma once
// What the window tests of prompting share: the prompter background they
// set, how a prompter window is known among the top-level windows, and a
// slow stand-in step that makes a copy last on any machine.

#include "platform/WorkPulse.h"

#include <QColor>
#include <QStringList>
#include <QThread>
#include <QWidget>

inline constexpr QRgb kBackground = 0x183060;

inline bool isPrompterWindow(const QWidget* w)
{
    static const QStringList names{"winPrompter", "winPrompterDirect", "winPrompterFullScreen",
                                   "winPrompterFullScreenDirect", "winPrompterOpenGLScreen"};
    return w && w->isWindow() && names.contains(w->objectName());
}

// 2 ms a paragraph, told to the work pulse as a big step, as the engine's
// own big steps are: a copy that held the event loop would hold it for its
// whole length.
inline void slowCopyStep()
{
    QThread::usleep(2000);
    WorkPulse::tick(WorkPulse::BigStep);
}
