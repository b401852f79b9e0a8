#include "app/scripts/mPrompter.h"

#include "app/settings/mPreferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace mPrompter {
namespace {
std::function<void(QWidget*)>& showHook()
{
    static std::function<void(QWidget*)> f;
    return f;
}
std::function<void()>& closeHook()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void ShowStandBy(QWidget* window)
{
    if (showHook())
        showHook()(window);
}

void CloseStandBy()
{
    if (closeHook())
        closeHook()();
}

bool DualScreenMode() { return mPreferences::DualScreenMode() && mPreferences::FullScreenMode(); }

bool FindScreens(const QRect& window, const QList<QRect>& screens, int& primary, int& other)
{
    const int cx = window.left() + window.width() / 2;
    const int cy = window.top() + window.height() / 2;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        const bool holds = s.left() < cx && cx < s.left() + s.width() && s.top() < cy && cy < s.top() + s.height();
        if (holds)
            primary = i;
        else
            other = i;
    }
    return primary != other;
}

QList<QRect> ScreenRects()
{
    QList<QRect> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.append(screen->geometry());
    return rects;
}

bool FindScreens(const QWidget* window, int& primary, int& other)
{
    if (!window)
        return false;
    return FindScreens(window->geometry(), ScreenRects(), primary, other);
}

bool IsSnowLeopard() { return true; }

void setStandByHooks(std::function<void(QWidget*)> showStandBy, std::function<void()> closeStandBy)
{
    showHook() = std::move(showStandBy);
    closeHook() = std::move(closeStandBy);
}

} // namespace mPrompter
