#pragma once
// The splash window: frameless, the splash picture with the copyright line.
// Shown modally at start-up, it closes itself 3000 ms after it opened or at
// the first press on its picture, and is gone with its timer then.

#include "app/about/PictureWindow.h"
#include "platform/system/Timer.h"

class QLabel;

class winSplash : public PictureWindow {
    Q_OBJECT
public:
    winSplash();

    // Shows the splash modally: returns when it has closed.
    void showModal();

    QLabel* lblCopyright() const { return m_lblCopyright; }
    Timer& tmrClose() { return m_tmrClose; }

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool cvLogo_MouseDown(int x, int y);
    void lblCopyright_Open();
    void tmrClose_Action();

    QLabel* m_lblCopyright = nullptr;
    Timer m_tmrClose;
};
