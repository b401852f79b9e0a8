#pragma once
// What every show window has, whichever way it is laid out and whichever
// drawing path it holds: the prompter container out of sight, the drawing
// path bound to it, and the interface operations that only pass a call on
// (to the engine, the container or the path). The windowed show
// (PrompterWindowedShow) and the full-screen show (PrompterFullScreenShow)
// are the two layouts; the named window kinds choose the path.

#include "app/scripts/IPrompterWindow.h"
#include "app/windows/WindowMenuWindow.h"
#include "prompter/paths/PrompterDrawingPath.h"

#include <memory>

class ccScriptPrompter;

class PrompterShow : public WindowMenuWindow, public IPrompterWindow {
public:
    // Makes the path of a kind, bound to the show's container.
    using PathMaker = std::unique_ptr<PrompterDrawingPath> (*)(ccScriptPrompter& container);
    template <class Path>
    static std::unique_ptr<PrompterDrawingPath> MakePath(ccScriptPrompter& container)
    {
        return std::make_unique<Path>(container);
    }

    ~PrompterShow() override;

    ccScriptPrompter* ccPrompter() const { return m_ccPrompter; }
    PrompterDrawingPath& path() const { return *m_path; }

    // IPrompterWindow
    void AdvancePrompter(double elapsedMs) override;
    void ChangeSpeed(double value) override;
    void Close() override;
    void PausePrompting() override {}
    void Render() override;
    void ResetDisplay() override;

protected:
    PrompterShow(const QString& name, QWidget* parent);
    // Makes the container in `holder` (this window or a content widget of
    // it) and the path bound to it; "FileClose" closes the window.
    void MakeContainer(QWidget* holder, PathMaker makePath);
    void keyPressEvent(QKeyEvent* event) override;

private:
    ccScriptPrompter* m_ccPrompter = nullptr;
    std::unique_ptr<PrompterDrawingPath> m_path;
};
