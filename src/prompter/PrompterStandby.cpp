#include "prompter/PrompterStandby.h"

#include "app/scripts/mPrompter.h"
#include "platform/system/WindowStacking.h"
#include "prompter/mPrompterScreens.h"
#include "prompter/winPrompterStandby.h"

#include "prompter/PrompterScreenWatch.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace PrompterStandby {
namespace {
// Only this module makes and closes the standby window. A QPointer, so that
// a window closed behind our back (it deletes itself on close) is not used.
QPointer<winPrompterStandby>& standBy()
{
    static QPointer<winPrompterStandby> window;
    return window;
}
// The editor window the standby window was last placed beside.
QPointer<QWidget>& besideWindow()
{
    static QPointer<QWidget> window;
    return window;
}
// The full-screen show that places the standby window while it shows.
QPointer<QWidget>& showWindow()
{
    static QPointer<QWidget> window;
    return window;
}

bool showPlaces() { return showWindow() && showWindow()->isVisible(); }

void placeBesideEditor()
{
    if (QWidget* window = besideWindow(); window && window->isVisible() && !showPlaces())
        ShowStandBy(window);
}

// The editor shown again, or the show that placed the standby window ended:
// the standby window goes beside the editor once the editor stands at its
// place. And so on every change of the screens (a screen that comes, goes
// or moves).
class Follower : public QObject {
public:
    Follower()
    {
        new PrompterScreenWatch(this, [] { placeBesideEditor(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show && watched == besideWindow().data())
            || (event->type() == QEvent::Hide && watched == showWindow().data()))
            QTimer::singleShot(0, this, [] { placeBesideEditor(); });
        return false;
    }
};

Follower& follower()
{
    static Follower* one = new Follower;
    return *one;
}

// The filter on `window` in place of the one on `held`, which then holds it.
void follow(QPointer<QWidget>& held, QWidget* window)
{
    if (!window || window == held.data())
        return;
    if (held)
        held->removeEventFilter(&follower());
    held = window;
    window->installEventFilter(&follower());
}

} // namespace

void ShowStandBy(QWidget* window)
{
    follow(besideWindow(), window);
    // A full-screen show over the editor places it meanwhile.
    if (showPlaces())
        return;
    int primary = 0;
    int other = 0;
    // An index outside the present screens (a screen that went away) is never used.
    if (mPrompter::DualScreenMode() && mPrompter::FindScreens(window, primary, other)
        && mPrompter::ScreenExists(other)) {
        bool created = false;
        if (!standBy()) {
            standBy() = new winPrompterStandby();
            standBy()->setAttribute(Qt::WA_DeleteOnClose);
            created = true;
        }
        mPrompter::CoverScreen(standBy(), mPrompter::ScreenRect(other));
        standBy()->PositionControls();
        if (created || !standBy()->isVisible())
            standBy()->show();
        standBy()->update();
        return;
    }
    CloseStandBy();
}

void CloseStandBy()
{
    if (standBy()) {
        standBy()->close();
        standBy() = nullptr;
    }
}

winPrompterStandby* StandByWindow() { return standBy(); }

void ReloadStandBy()
{
    if (standBy()) {
        standBy()->LoadImage();
        standBy()->PositionControls();
        standBy()->update();
    }
}

void FollowShow(QWidget* show, const QRect* talentScreen)
{
    follow(showWindow(), show);
    winPrompterStandby* window = standBy();
    if (!window)
        return;
    if (!talentScreen) {
        window->hide();
        return;
    }
    mPrompter::CoverScreen(window, *talentScreen);
    window->PositionControls();
    if (!window->isVisible())
        window->show();
}

void KeepAboveStandBy(QWidget* talentWindow)
{
    // (Set after each show: showing a window clears it.)
    winPrompterStandby* window = standBy();
    if (window && window->isVisible() && talentWindow && talentWindow->isVisible())
        WindowStacking::keepAbove(talentWindow, window);
}

void install() { mPrompter::setStandByHooks(&ShowStandBy, &CloseStandBy); }

} // namespace PrompterStandby
