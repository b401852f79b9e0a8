#pragma once
// What the rest of the program asks of a prompter display, whichever kind it
// is: the windowed and full-screen windows, drawn through OpenGL or directly,
// and the editor's mini prompter. The prompter layer implements it; a script
// holds its prompter window through it, the settings broadcast reloads every
// open window that implements it, and a display's frame timer drives it.
//
// A window that implements it is also a QWidget (the settings broadcast finds
// it among the application's top-level widgets); none of the operations
// returns a result.

#include <memory>

class clsScript;
class FTDocument;

class IPrompterWindow {
public:
    // The property (true) of every window that covers a screen for a show
    // (the full-screen windows, their output and talent windows): while one
    // still shows, nothing may come over it.
    static constexpr const char* kShowScreenProperty = "velorinShowScreen";

    virtual ~IPrompterWindow() = default;

    // Advances the display's engine by the elapsed milliseconds; the frame
    // timer calls Render right after.
    virtual void AdvancePrompter(double elapsedMs) = 0;
    // The speed in slider units, -5 to 5.
    virtual void ChangeSpeed(double value) = 0;
    // Closes the window; while it closes, its container stops the frame timer
    // and tells the script it played (clsScript::OnPrompterClose) the text
    // position that stood at the cue.
    virtual void Close() = 0;
    // Shows the script's document and makes the display ready to prompt it;
    // the window now plays this script.
    virtual void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) = 0;
    virtual void PausePrompting() = 0;
    // Lays the display and its controls out for the present size.
    virtual void PositionControls() = 0;
    // Re-reads the mirroring and every prompter setting, restyles the
    // prompter copy of the script and resumes drawing.
    virtual void Reload() = 0;
    // Draws one frame of the engine's present state.
    virtual void Render() = 0;
    // Drops what the display has cached for drawing.
    virtual void ResetDisplay() = 0;
    // Brings the window on screen.
    virtual void Show() = 0;
    // Pauses and opens the fit-to-time dialog.
    virtual void ShowFitToTime() = 0;
    // Pauses and opens the preferences.
    virtual void ShowSettings() = 0;
};
