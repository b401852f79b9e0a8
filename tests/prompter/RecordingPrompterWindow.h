/*
 * Turns each prompter window call into a line of text in one list, so a test can compare both the
 * calls and their order. Nothing is shown, moved or closed.
 */
#pragma once
// A prompter window that records the operations the rest of the program
// asks of it, in order, by name.

#include "app/scripts/IPrompterWindow.h"

#include <string>
#include <vector>

class RecordingPrompterWindow : public IPrompterWindow {
public:
    // std::to_string writes six decimals, so 16 ms is recorded as "AdvancePrompter 16.000000";
    // expected strings must match that.
    void AdvancePrompter(double elapsedMs) override { calls.push_back("AdvancePrompter " + std::to_string(elapsedMs)); }
    void ChangeSpeed(double value) override { calls.push_back("ChangeSpeed " + std::to_string(value)); }
    void Close() override { calls.push_back("Close"); }
    void DisplayScript(const std::shared_ptr<clsScript>&, const std::shared_ptr<FTDocument>&) override
    {
        calls.push_back("DisplayScript");
    }
    void PausePrompting() override { calls.push_back("PausePrompting"); }
    void PositionControls() override { calls.push_back("PositionControls"); }
    void Reload() override { calls.push_back("Reload"); }
    void Render() override { calls.push_back("Render"); }
    void ResetDisplay() override { calls.push_back("ResetDisplay"); }
    void Show() override { calls.push_back("Show"); }
    void ShowFitToTime() override { calls.push_back("ShowFitToTime"); }
    void ShowSettings() override { calls.push_back("ShowSettings"); }

    // Grows until the test clears it; Close does not stop the recording.
    std::vector<std::string> calls;
};
