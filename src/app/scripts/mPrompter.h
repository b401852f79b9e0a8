#pragma once
// The standby window as the script manager sees it: the prompter layer
// registers what shows and closes it; without registered hooks both calls
// do nothing.

#include <functional>

class QWidget;

namespace mPrompter {

// In dual-screen mode, shows the standby picture over the screen beside the
// one holding the window; otherwise closes the standby window.
void ShowStandBy(QWidget* window);
// Closes the standby window when there is one.
void CloseStandBy();

// True when the settings "DualScreenMode" and "FullScreenMode" are both on.
bool DualScreenMode();

void setStandByHooks(std::function<void(QWidget*)> showStandBy, std::function<void()> closeStandBy);

} // namespace mPrompter
