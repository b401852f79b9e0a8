#pragma once
// What the window tests of prompting share: the prompter background they
// set, and how a prompter window is known among the top-level windows.

#include <QColor>
#include <QStringList>
#include <QWidget>

inline constexpr QRgb kBackground = 0x183060;

inline bool isPrompterWindow(const QWidget* w)
{
    static const QStringList names{"winPrompter", "winPrompterDirect", "winPrompterFullScreen",
                                   "winPrompterFullScreenDirect", "winPrompterOpenGLScreen"};
    return w && w->isWindow() && names.contains(w->objectName());
}
