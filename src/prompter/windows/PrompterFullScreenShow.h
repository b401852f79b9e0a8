#pragma once
// The full-screen show, on either drawing path: a black borderless window
// over the operator's screen holding the container out of sight, and in
// dual-screen mode a talent window (PrompterScreenWindow) over the second
// screen. The operator's picture lies in this window, or, where the path
// gives it a window of its own (OpenGL), in an output window laid over this
// one. Everything else is written here once for both paths: the screen
// search and placing, following monitor changes (PrompterScreenFollow), the
// keyboard and the stacking, the keys and the mouse, and the dialogs.
//
// Before a dialog (the preferences or the fit-to-time dialog) the editor is
// hidden and the prompter frozen: paused, its frame timer stopped; an
// output window is closed, a still picture of the frame taking its place
// on this window's canvas. The dialog's end restarts it (RestartPrompting):
// a new output window, the frame timer running, the engine still paused,
// the show back at the front with the keyboard.

#include "prompter/windows/PrompterShow.h"
#include "prompter/windows/PrompterScreenWindow.h"
#include "prompter/windows/clsSurfaceMouse.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class EventCanvas;
class Graphics;
class Picture;
class PrompterScreenFollow;
class PrompterScreenWindow;
class QLineEdit;
class ShowToFront;

class PrompterFullScreenShow : public PrompterShow {
public:
    ~PrompterFullScreenShow() override;

    EventCanvas* cvFrame() const { return m_cvFrame; }
    QLineEdit* efKeyPress() const { return m_efKeyPress; }
    int32_t PrompterWidth() const { return m_iPrompterWidth; }
    int32_t PrompterHeight() const { return m_iPrompterHeight; }
    // The last still picture (empty before the first freeze).
    std::shared_ptr<Picture> m_pictFrame;

    // IPrompterWindow
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) override;
    void PositionControls() override;
    void Reload() override;
    void Show() override;
    void ShowFitToTime() override;
    void ShowSettings() override;

    // A dialog opened over the frozen prompter ended: a new output window,
    // the animation running, the engine still paused; the still picture
    // goes, and the show comes to the front with the keyboard as soon as
    // no modal window stands.
    void RestartPrompting();

protected:
    PrompterFullScreenShow(const QString& name, PathMaker makePath, QWidget* parent);

    // The kind's screen windows of its path.
    virtual PrompterScreenWindow* MakeOutputWindow() = 0;
    virtual PrompterScreenWindow* MakeTalentWindow() = 0;
    PrompterScreenWindow* outputWindow() const { return m_wOutputWindow; }
    PrompterScreenWindow* talentWindow() const { return m_wTalentScreen; }

    void Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window that has the show's keys: the output window where there is
    // one (none while frozen), else this one.
    QWidget* KeyWindow() const;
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
    // The talent window raised, the key window raised and activated; once
    // the modal windows that stand now have ended.
    void BringShowToFront();

    EventCanvas* m_cvFrame = nullptr;
    QLineEdit* m_efKeyPress = nullptr;
    // The operator's picture where it lies in this window; else null.
    QWidget* m_picture = nullptr;
    clsSurfaceMouse m_mouse{true};
    QPointer<PrompterScreenWindow> m_wOutputWindow;
    QPointer<PrompterScreenWindow> m_wTalentScreen;
    int32_t m_iPrimaryScreen = 0;
    int32_t m_iTalentScreen = 0;
    int32_t m_iPrompterWidth = 0;
    int32_t m_iPrompterHeight = 0;
    ShowToFront* m_showToFront = nullptr;
    PrompterScreenFollow* m_screenFollow = nullptr;
};
