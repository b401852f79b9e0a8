#pragma once
// The windowed prompter drawn through OpenGL: a document window whose
// content is one prompter surface. The surface renders with swap interval 1
// and each presented frame asks the frame timer for the next tick, so the
// display paces the frames; the timer's own firing keeps a hidden or
// minimised window going. The display context holds the engine's textures
// and is replaced, its textures deleted with the surface's context current,
// whenever the display resets. Opens where and as large as the last one
// closed (PrompterWindowPlace). Deleted when it closes.

#include "app/scripts/IPrompterWindow.h"
#include "app/windows/WindowMenuWindow.h"
#include "prompter/windows/clsSurfaceMouse.h"

#include <memory>

class ccScriptPrompter;
class clsDisplayContext;
class clsPrompterSurface;

class winPrompter : public WindowMenuWindow, public IPrompterWindow {
public:
    explicit winPrompter(QWidget* parent = nullptr);
    ~winPrompter() override;

    ccScriptPrompter* ccPrompter() const { return m_ccPrompter; }
    clsPrompterSurface* OpenGLSurface1() const { return m_surface; }
    clsDisplayContext* DisplayContext() const { return m_oDisplayContext.get(); }
    // Frames the surface has drawn since construction.
    int64_t FramesRendered() const { return m_frames; }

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

protected:
    void Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenGLSurface1_Render();
    void DestroyDisplayContext();

    ccScriptPrompter* m_ccPrompter = nullptr;
    clsPrompterSurface* m_surface = nullptr;
    std::unique_ptr<clsDisplayContext> m_oDisplayContext;
    bool m_opened = false;
    clsSurfaceMouse m_mouse{true};
    int64_t m_frames = 0;
};
