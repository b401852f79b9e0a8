#pragma once
// Tells its owner once the desktop's screens have changed: a screen added
// or taken away (a cable pulled, a projector switched off and on again), a
// screen moved or resized (monitors swapped, a resolution changed), another
// main screen. A burst of such changes (the server reports each monitor on
// its own) is told once, a moment after the last of them.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QScreen;

class PrompterScreenWatch : public QObject {
public:
    PrompterScreenWatch(QObject* owner, std::function<void()> changed);

    // How long after the last change the owner is told.
    static constexpr int kSettleMs = 150;

private:
    void watchScreen(QScreen* screen);
    void noteChange();

    std::function<void()> m_changed;
    QTimer m_settle;
};
