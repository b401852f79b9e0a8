/*
 * Turns bursts of screen changes into one callback, and moves a full-screen show to the screens
 * that remain or return. The watcher restarts a single timer on each signal and calls its owner
 * when that timer runs out. The follow functions keep no state: the caller holds the names and
 * indexes. NoteScreens records the names while the screens are known, FindScreens later turns them
 * into indexes again, and PlaceWindows acts on those results.
 */
#include "prompter/PrompterScreenWatch.h"

#include "platform/system/WindowStacking.h"
#include "prompter/PrompterStandby.h"
#include "prompter/mPrompterScreens.h"
#include "prompter/winPrompterStandby.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

PrompterScreenWatch::PrompterScreenWatch(QObject* owner, std::function<void()> changed)
    : QObject(owner), m_changed(std::move(changed))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_changed)
            m_changed();
    });
    // Without an application object there are no screen signals to connect to, so the watcher
    // stays idle.
    if (!qGuiApp)
        return;
    // A screen that arrives later is missed by the loop below, so its geometry signals are
    // connected here.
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

// Starting a running timer restarts its interval: changes at 0, 100 and 200 ms lead to one call at
// 350 ms.
void PrompterScreenWatch::noteChange() { m_settle.start(); }

namespace PrompterScreenFollow {

void NoteScreens(QWidget* show, QWidget* talentWindow, int32_t primary, int32_t talent, QString& primaryName,
                 QString& talentName)
{
    primaryName = mPrompter::ScreenName(primary);
    talentName = talentWindow ? mPrompter::ScreenName(talent) : QString();
    if (talentWindow) {
        const QRect talentRect = mPrompter::ScreenRect(talent);
        PrompterStandby::FollowShow(show, &talentRect);
    }
}

// The index of a screen can shift when another one goes, hence the search by name. If the
// operator's screen is gone and the talent's is now index 0, both resolve to 0 and the talent
// counts as absent. Without a talent window, talent and talentPresent are not written.
void FindScreens(const QString& primaryName, const QString& talentName, bool hasTalentWindow, int32_t& primary,
                 int32_t& talent, bool& talentPresent)
{
    const int32_t primaryFound = mPrompter::ScreenIndex(primaryName);
    primary = primaryFound >= 0 ? primaryFound : 0;
    if (hasTalentWindow) {
        const int32_t talentFound = mPrompter::ScreenIndex(talentName);
        talentPresent = talentFound >= 0 && talentFound != primary;
        if (talentPresent)
            talent = talentFound;
    }
}

void PlaceWindows(QWidget* show, QWidget* talentWindow, bool talentPresent, int32_t primary, int32_t talent,
                  const std::function<void()>& positionWindow, const std::function<void()>& bringToFront)
{
    if (talentWindow && !talentPresent) {
        // The show goes on on the operator's screen alone, at its size:
        // nothing of the talent's comes over the operator's picture.
        show->setGeometry(mPrompter::ScreenRect(primary));
        // Hidden before the focus test below, so that a focus it held has been given up by then.
        talentWindow->hide();
        PrompterStandby::FollowShow(show, nullptr);
        // The keyboard, if the talent's window had it, goes to the operator's.
        if (!QGuiApplication::focusWindow())
            bringToFront();
        return;
    }
    positionWindow();
    if (talentWindow) {
        const QRect talentRect = mPrompter::ScreenRect(talent);
        PrompterStandby::FollowShow(show, &talentRect);
        talentWindow->show();
        talentWindow->raise();
        // Has an effect only while both windows are visible, so it must follow FollowShow and
        // show.
        PrompterStandby::KeepAboveStandBy(talentWindow);
    }
}

void KeepTalentAboveStandBy(QWidget* talentWindow, bool talentPresent)
{
    if (talentWindow && talentPresent && talentWindow->isVisible())
        if (const winPrompterStandby* standBy = PrompterStandby::StandByWindow(); standBy && standBy->isVisible())
            if (WindowStacking::above(talentWindow, standBy) == false)
                talentWindow->raise();
}

} // namespace PrompterScreenFollow
