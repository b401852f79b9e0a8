#pragma once
// Keeps the one standby window: opened over the screen beside an editor
// window while prompting is split over two screens, moved when the editor
// moves, closed with the last script or when the split ends.

class QWidget;
class winPrompterStandby;

namespace PrompterStandby {

// Shows, moves or closes the standby window for the given editor window.
void ShowStandBy(QWidget* window);
// Closes the standby window when there is one.
void CloseStandBy();
// The open standby window, or null.
winPrompterStandby* StandByWindow();
// Reloads the picture of the open standby window (after the settings
// changed) and centres it.
void ReloadStandBy();
// Makes the script manager's standby calls reach this module.
void install();

} // namespace PrompterStandby
