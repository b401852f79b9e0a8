#pragma once
// Keeps the one standby window: opened full screen (mPrompter::CoverScreen)
// over the screen beside an editor window while prompting is split over two
// screens, moved when the editor moves, closed with the last script or when the split ends. It follows the
// screens: a screen that comes, goes or moves puts it beside the editor
// again (or closes it when there is no screen beside it); during a
// full-screen show the show places it (FollowShow), and at its end it goes
// beside the editor.

class QRect;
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
// A full-screen show over two screens places the standby window while the
// show's window shows: it covers the talent's screen, under the talent's
// window; without that screen (it went away) it is hidden. Once the show's
// window hides, the standby window goes beside the editor again.
void FollowShow(QWidget* show, const QRect* talentScreen);
// The talent's window, just shown over the standby window, is kept above it
// as a window of it: a window manager keeps it above in every layer it
// stacks the standby window in (both are full screen on that monitor, and
// the one that has the keyboard may be put above the other).
void KeepAboveStandBy(QWidget* talentWindow);
// Makes the script manager's standby calls reach this module.
void install();

} // namespace PrompterStandby
