/*
 * Gathers screen changes from two sources, Qt's screen signals and a regular look at the server's
 * monitor list, into one delayed call to the owner. Both sources only restart the settle timer,
 * and its timeout alone makes the call.
 */
#include "prompter/screens/PrompterScreenWatch.h"

#include <QGuiApplication>
#include <QScreen>

PrompterScreenWatch::PrompterScreenWatch(QObject* owner, std::function<void()> changed)
    : QObject(owner), m_changed(std::move(changed))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_changed)
            m_changed();
    });
    if (!qGuiApp)
        return;
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        noteChange();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { noteChange(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { noteChange(); });
    // Screens already present send no screenAdded, so they are connected here.
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    // The list later looks are compared with. If it cannot be had now, the look timer never starts
    // and Qt's signals work alone.
    m_monitors = DesktopMonitors::now();
    if (m_monitors) {
        m_look.setInterval(kLookMs);
        connect(&m_look, &QTimer::timeout, this, [this] { lookAtTheServer(); });
        m_look.start();
    }
}

void PrompterScreenWatch::watchScreen(QScreen* screen)
{
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, [this] { noteChange(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { noteChange(); });
}

// Starting a running timer begins its interval anew: changes at 0, 100 and 200 ms are told once,
// at about 350 ms.
void PrompterScreenWatch::noteChange() { m_settle.start(); }

void PrompterScreenWatch::lookAtTheServer()
{
    std::optional<std::vector<DesktopMonitors::Monitor>> monitors = DesktopMonitors::now();
    // A failed look keeps the last known list, so it does not count as a change.
    if (!monitors || monitors == m_monitors)
        return;
    m_monitors = std::move(monitors);
    noteChange();
}
