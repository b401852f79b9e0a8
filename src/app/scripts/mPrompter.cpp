/*
 * Passes the standby calls on to two hooks held in function-local statics, which are built on
 * first use and so are ready however early setStandByHooks runs.
 */
#include "app/scripts/mPrompter.h"

#include "app/settings/mPreferences.h"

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
    // Calling an empty std::function would throw std::bad_function_call.
    if (showHook())
        showHook()(window);
}

void CloseStandBy()
{
    if (closeHook())
        closeHook()();
}

bool DualScreenMode() { return mPreferences::DualScreenMode() && mPreferences::FullScreenMode(); }

void setStandByHooks(std::function<void(QWidget*)> showStandBy, std::function<void()> closeStandBy)
{
    showHook() = std::move(showStandBy);
    closeHook() = std::move(closeStandBy);
}

} // namespace mPrompter
