#pragma once
// The mini prompter: the editor's Setup page previews the script through it
// as the prompter will show it, drawn without OpenGL. It is the direct
// windowed prompter recast as a control: no title, menus or control strip;
// the editor places it, feeds it the script and steers its speed. Every
// DisplayScript starts the preview afresh, and it pauses when its window
// stops being active. Refresh (the editor coming back to the front) shows
// the script afresh only when something the preview shows changed since:
// the text, the caret, or the settings; and then copies the text again only
// when the text changed.
//
// The preview draws a frame only when it can differ from the last one: the
// text moves, the time it shows moves on, or a call or an input came in
// (FrameChanged). While the preview is not started it stands still: its
// frame timer stops after the frame that shows a change, and the next change
// starts it again. So a preview at rest costs nothing.

#include "app/scripts/IPrompterWindow.h"
#include "prompter/windows/clsSurfaceMouse.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class ccScriptPrompter;
class clsPrompterCanvas;
class clsPrompterDirectRenderer;
class PrompterDirectPath;

class ccPrompterDirect : public QWidget, public IPrompterWindow {
public:
    explicit ccPrompterDirect(QWidget* parent = nullptr);
    ~ccPrompterDirect() override;

    bool bMiniPrompter = true;

    ccScriptPrompter* ccPrompter() const { return m_ccPrompter; }
    QLineEdit* efKeyPress() const { return m_efKeyPress; }
    clsPrompterCanvas* cvPrompter() const;
    clsPrompterDirectRenderer* Renderer() const;

    // The container's speed (strip units); a write equal to it changes nothing.
    double CurrentSpeed();
    void setCurrentSpeed(double value);

    // IPrompterWindow
    void AdvancePrompter(double elapsedMs) override;
    void ChangeSpeed(double value) override;
    void Close() override;
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) override;
    // DisplayScript where the preview does not show the document as it
    // stands, keeping the copy when the text is the same.
    void Refresh(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document);
    void PausePrompting() override;
    void PositionControls() override;
    void Reload() override;
    void Render() override;
    void ResetDisplay() override {}
    void Show() override;
    void ShowFitToTime() override;
    void ShowSettings() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Something may look different now: the next tick draws a frame, and
    // the frame timer runs for it (unless the script's prompter window plays:
    // the preview waits for it, see winScriptEditor::BeginPrompting).
    void FrameChanged();
    // The key field takes the keys, but never from a control of the window
    // that shows (a palette button reached with Tab keeps them).
    void TakeKeys();
    void Event_Open();
    void Event_Activate();
    void Event_Deactivate();
    void HandleKey(QKeyEvent* event);
    void ShowScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document,
                    bool keepCopy);

    ccScriptPrompter* m_ccPrompter = nullptr;
    QLineEdit* m_efKeyPress = nullptr;
    // The direct drawing path: the canvas and its renderer.
    std::unique_ptr<PrompterDirectPath> m_path;
    QWidget* m_cvPrompter = nullptr;
    clsSurfaceMouse m_mouse{true};
    double mCurrentSpeed = 0;
    bool m_opened = false;
    bool m_windowActive = false;
    // A change waits for its frame.
    bool m_bFramePending = true;
    // The seconds the time box showed in the last frame.
    int32_t m_iTimeShown = -1;
    std::weak_ptr<clsScript> m_script;
    std::weak_ptr<FTDocument> m_shownDocument;
};
