#pragma once
// The windowed prompter drawn without OpenGL: a document window whose
// content is one canvas; every frame the renderer composes the engine's
// frame in the canvas's frame picture, which the canvas then shows. The
// prompter container sits out of sight; the window itself takes the keys.
// Opens where and as large as the last one closed (PrompterWindowPlace).
// Deleted when it closes.

#include "app/scripts/IPrompterWindow.h"
#include "app/windows/WindowMenuWindow.h"

#include <memory>

class ccScriptPrompter;
class clsPrompterCanvas;
class clsPrompterDirectRenderer;

class winPrompterDirect : public WindowMenuWindow, public IPrompterWindow {
public:
    explicit winPrompterDirect(QWidget* parent = nullptr);
    ~winPrompterDirect() override;

    ccScriptPrompter* ccPrompter() const { return m_ccPrompter; }
    clsPrompterCanvas* cvPrompter() const { return m_cvPrompter; }
    clsPrompterDirectRenderer* Renderer() const { return m_oRenderer.get(); }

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

protected:
    void Open() override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ccScriptPrompter* m_ccPrompter = nullptr;
    clsPrompterCanvas* m_cvPrompter = nullptr;
    std::unique_ptr<clsPrompterDirectRenderer> m_oRenderer;
};
