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
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
}

void PrompterScreenWatch::watchScreen(QScreen* screen)
{
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, [this] { noteChange(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { noteChange(); });
}

void PrompterScreenWatch::noteChange() { m_settle.start(); }
