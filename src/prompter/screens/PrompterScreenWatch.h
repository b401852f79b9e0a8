#pragma once
// Tells its owner once the desktop's screens have changed: a screen added
// or taken away (a cable pulled, a projector switched off and on again), a
// screen moved or resized (monitors swapped, a resolution changed), another
// main screen. A burst of such changes (the server reports each monitor on
// its own) is told once, a moment after the last of them. Besides Qt's word
// of its screens, the server's monitors are looked at a few times a second
// (DesktopMonitors): a server may say nothing of a monitor set anew, and Qt
// may stay behind a burst for good; a change seen there is told the same.

#include "platform/system/DesktopMonitors.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QScreen;

class PrompterScreenWatch : public QObject {
public:
    PrompterScreenWatch(QObject* owner, std::function<void()> changed);

    // How long after the last change the owner is told.
    static constexpr int kSettleMs = 150;
    // How often the server's monitors are looked at.
    static constexpr int kLookMs = 200;

private:
    void watchScreen(QScreen* screen);
    void noteChange();
    void lookAtTheServer();

    std::function<void()> m_changed;
    QTimer m_settle;
    QTimer m_look;
    std::optional<std::vector<DesktopMonitors::Monitor>> m_monitors;
};
