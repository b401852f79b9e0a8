#pragma once
// The full-screen prompter drawn without OpenGL: a black borderless window
// over the operator's screen. In dual-screen mode it also owns a talent
// window over the second screen; one renderer call per frame paints both,
// the operator's frame unmirrored with the strip, the talent's mirrored
// without it. The picture is the smaller width by the smaller height of the
// two screens. Deactivation does not pause prompting.

#include "app/scripts/IPrompterWindow.h"
#include "app/windows/WindowMenuWindow.h"
#include "prompter/windows/winPrompterTalentScreenDirect.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QLineEdit;
class PrompterScreenFollow;
class ShowToFront;
class ccScriptPrompter;
class clsPrompterCanvas;
class clsPrompterDirectRenderer;

class winPrompterFullScreenDirect : public WindowMenuWindow, public IPrompterWindow {
public:
    explicit winPrompterFullScreenDirect(QWidget* parent = nullptr);
    ~winPrompterFullScreenDirect() override;

    ccScriptPrompter* ccPrompter() const { return m_ccPrompter; }
    QLineEdit* efKeyPress() const { return m_efKeyPress; }
    clsPrompterCanvas* cvPrompter() const { return m_cvPrompter; }
    winPrompterTalentScreenDirect* TalentScreen() const { return m_wTalentScreen; }
    int32_t PrompterWidth() const { return m_iPrompterWidth; }
    int32_t PrompterHeight() const { return m_iPrompterHeight; }

    // IPrompterWindow
    void AdvancePrompter(double elapsedMs) override;
    void ChangeSpeed(double value) override;
    void Close() override;
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) override;
    void PausePrompting() override {}
    void PositionControls() override;
    void Reload() override;
    void Render() override;
    void ResetDisplay() override {}
    void Show() override;
    void ShowFitToTime() override;
    void ShowSettings() override;

    // The talent window and this one raised, this one activated; once the
    // modal windows that stand now have ended.
    void BringShowToFront();

protected:
    void Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PositionWindow();
    // The screens changed: each window full on the screen of its role again
    // (PrompterScreenFollow), the sizes anew.
    void FollowScreens();
    // The talent's window above the standby window (and the output window
    // above this one), whatever the window manager stacked meanwhile; with a
    // new window manager (started, restarted, replaced), which hands the
    // keyboard on by rules of its own, the show takes the keyboard again.
    void KeepShowOnTop(bool managerChanged);
    void HandleKey(QKeyEvent* event);

    ccScriptPrompter* m_ccPrompter = nullptr;
    QLineEdit* m_efKeyPress = nullptr;
    clsPrompterCanvas* m_cvPrompter = nullptr;
    std::unique_ptr<clsPrompterDirectRenderer> m_oRenderer;
    QPointer<winPrompterTalentScreenDirect> m_wTalentScreen;
    int32_t m_iPrimaryScreen = 0;
    int32_t m_iTalentScreen = 0;
    int32_t m_iPrompterWidth = 0;
    int32_t m_iPrompterHeight = 0;
    ShowToFront* m_showToFront = nullptr;
    PrompterScreenFollow* m_screenFollow = nullptr;
};
