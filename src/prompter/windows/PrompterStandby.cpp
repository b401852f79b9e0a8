#include "prompter/windows/PrompterStandby.h"

#include "app/scripts/mPrompter.h"
#include "platform/system/WindowStacking.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/windows/winPrompterStandby.h"

#include "prompter/screens/PrompterScreenWatch.h"
#include "prompter/screens/PrompterWindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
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

// The monitor the editor stands on, by its name, and its place there (its
// frame's corner from the monitor's corner, its content's size): noted
// whenever it moves while the screens stand still, so that a change of the
// screens (monitors swapped, one moved) leaves it on that monitor.
struct EditorPlace {
    QString monitor;
    QRect place;
};
EditorPlace& editorPlace()
{
    static EditorPlace kept;
    return kept;
}

void noteEditorPlace()
{
    const QWidget* window = besideWindow();
    if (!window || !window->isVisible() || showPlaces())
        return;
    const QRect frame = window->frameGeometry();
    const std::vector<QRect> screens = mPrompter::ScreenRects();
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i].contains(frame.center())) {
            editorPlace() = {mPrompter::ScreenName(int32_t(i)),
                             QRect(frame.topLeft() - screens[i].topLeft(), window->size())};
            return;
        }
}

// After a change of the screens: the editor back on its monitor when that
// is there and the editor stands elsewhere now (the monitors swapped under
// it, or moved).
void keepEditorOnItsMonitor()
{
    QWidget* window = besideWindow();
    const EditorPlace& kept = editorPlace();
    const int32_t monitor = mPrompter::ScreenIndex(kept.monitor);
    if (!window || !window->isVisible() || showPlaces() || monitor < 0
        || mPrompter::ScreenRect(monitor).contains(window->frameGeometry().center()))
        return;
    PrompterWindowPlace::PutOnMonitor(window, mPrompter::ScreenRect(monitor), mPrompter::ScreenFreeArea(monitor),
                                      kept.place);
}

void placeBesideEditor()
{
    if (QWidget* window = besideWindow(); window && window->isVisible() && !showPlaces())
        ShowStandBy(window);
}

// The editor shown again, or the show that placed the standby window ended:
// the standby window goes beside the editor once the editor stands at its
// place. And so on every change of the screens (a screen that comes, goes
// or moves), the editor kept on its monitor first: the standby window goes
// to the other one, the talent's.
class Follower : public QObject {
public:
    Follower()
    {
        new PrompterScreenWatch(this, [this] {
            m_screensChanging = false;
            keepEditorOnItsMonitor();
            placeBesideEditor();
        });
        // From the first change of a burst until it has been followed, a
        // move of the editor is the desktop's, not the user's.
        if (qGuiApp) {
            const auto changing = [this] { m_screensChanging = true; };
            connect(qGuiApp, &QGuiApplication::screenAdded, this, changing);
            connect(qGuiApp, &QGuiApplication::screenRemoved, this, changing);
            connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changing);
            for (QScreen* s : QGuiApplication::screens())
                connect(s, &QScreen::geometryChanged, this, changing);
            connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, changing](QScreen* s) {
                connect(s, &QScreen::geometryChanged, this, changing);
            });
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show && watched == besideWindow().data())
            || (event->type() == QEvent::Hide && watched == showWindow().data()))
            QTimer::singleShot(0, this, [] { placeBesideEditor(); });
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
            && watched == besideWindow().data() && !m_screensChanging)
            noteEditorPlace();
        return false;
    }

private:
    bool m_screensChanging = false;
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
    const bool another = window != besideWindow().data();
    follow(besideWindow(), window);
    if (another)
        noteEditorPlace();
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
