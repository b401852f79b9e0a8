#include "prompter/PrompterStandby.h"

#include "app/scripts/mPrompter.h"
#include "prompter/mPrompterScreens.h"
#include "prompter/winPrompterStandby.h"

#include <QPointer>

namespace PrompterStandby {
namespace {
// Only this module makes and closes the standby window. A QPointer, so that
// a window closed behind our back (it deletes itself on close) is not used.
QPointer<winPrompterStandby>& standBy()
{
    static QPointer<winPrompterStandby> window;
    return window;
}
} // namespace

void ShowStandBy(QWidget* window)
{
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
        standBy()->setGeometry(mPrompter::ScreenRect(other));
        standBy()->PositionControls();
        if (created)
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

void install() { mPrompter::setStandByHooks(&ShowStandBy, &CloseStandBy); }

} // namespace PrompterStandby
