#pragma once
// The windowed show, on either drawing path: a document window whose
// content is the operator's picture of its path. The window takes the keys;
// the mouse on the picture goes through the container's routing. Opens
// where and as large as the last one closed (PrompterWindowPlace), and
// comes to the front whenever a script is displayed. Deactivation pauses
// prompting. Deleted when it closes.

#include "prompter/windows/PrompterShow.h"
#include "prompter/windows/clsSurfaceMouse.h"

class PrompterWindowedShow : public PrompterShow {
public:
    // IPrompterWindow
    void DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document) override;
    void PositionControls() override;
    void Reload() override;
    void Show() override;
    void ShowFitToTime() override;
    void ShowSettings() override;

protected:
    // defaultSize: the kind's size where no window was closed before.
    PrompterWindowedShow(const QString& name, PathMaker makePath, const QSize& defaultSize, QWidget* parent);

    void Open() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_picture = nullptr;
    bool m_opened = false;
    // A layout for the picture's new size is asked for and not yet made.
    bool m_placePending = false;
    clsSurfaceMouse m_mouse{true};
};
