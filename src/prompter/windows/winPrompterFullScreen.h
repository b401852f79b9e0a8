#pragma once
// The full-screen OpenGL prompter: a black borderless controller window over
// the operator's screen. It draws nothing per frame itself: an output window
// laid over it shows the frame with the strip, and in dual-screen mode a
// talent window on the second screen shows it mirrored without the strip;
// both draw the container's one engine. Before a dialog (the preferences or
// the fit-to-time dialog) it freezes the prompter into a still picture on its
// own canvas and closes the output window; the dialog's end restarts it with
// a new output window, the engine still paused.

#include "app/scripts/IPrompterWindow.h"
#include "app/windows/WindowMenuWindow.h"
#include "prompter/windows/clsPrompterGLScreen.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class EventCanvas;
class Graphics;
class Picture;
class PrompterScreenFollow;
class ShowToFront;
class ccScriptPrompter;

class winPrompterFullScreen : public WindowMenuWindow, public IPrompterWindow {
public:
    explicit winPrompterFullScreen(QWidget* parent = nullptr);
    ~winPrompterFullScreen() override;

    ccScriptPrompter* ccPrompter() const { return m_ccPrompter; }
    EventCanvas* cvFrame() const { return m_cvFrame; }
    winPrompterOpenGLScreen* OutputWindow() const { return m_wOutputWindow; }
    winPrompterTalentScreen* TalentScreen() const { return m_wTalentScreen; }
    int32_t PrompterWidth() const { return m_iPrompterWidth; }
    int32_t PrompterHeight() const { return m_iPrompterHeight; }
    // The last still picture (empty before the first freeze).
    std::shared_ptr<Picture> m_pictFrame;

    // IPrompterWindow
    void AdvancePrompter(double elapsedMs) override;
    void ChangeSpeed(double value) override;
    void Close() override;
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) override;
    void PausePrompting() override {}
    void PositionControls() override;
    void Reload() override;
    void Render() override;
    void ResetDisplay() override;
    void Show() override;
    void ShowFitToTime() override;
    void ShowSettings() override;

    // A dialog opened over the frozen prompter ended: a new output window,
    // the animation running, the engine still paused; the still picture
    // goes, and the output window comes to the front with the keyboard as
    // soon as no modal window stands.
    void RestartPrompting();

protected:
    void Open() override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateOutputWindow();
    void FreezePrompter();
    void HideEditor();
    void PositionWindow();
    // The screens changed: each window full on the screen of its role again
    // (PrompterScreenFollow), the output window over this one, the sizes
    // and the pacing anew.
    void FollowScreens();
    // The talent's window above the standby window (and the output window
    // above this one), whatever the window manager stacked meanwhile; with a
    // new window manager (started, restarted, replaced), which hands the
    // keyboard on by rules of its own, the show takes the keyboard again.
    void KeepShowOnTop(bool managerChanged);
    void cvFrame_Paint(Graphics& g);
    void PaceFrames();
    // The talent and output windows raised, the output window activated;
    // once the modal windows that stand now have ended.
    void BringShowToFront();

    ccScriptPrompter* m_ccPrompter = nullptr;
    EventCanvas* m_cvFrame = nullptr;
    QPointer<winPrompterOpenGLScreen> m_wOutputWindow;
    QPointer<winPrompterTalentScreen> m_wTalentScreen;
    int32_t m_iPrimaryScreen = 0;
    int32_t m_iTalentScreen = 0;
    int32_t m_iPrompterWidth = 0;
    int32_t m_iPrompterHeight = 0;
    ShowToFront* m_showToFront = nullptr;
    PrompterScreenFollow* m_screenFollow = nullptr;
};
