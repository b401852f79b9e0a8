#pragma once
// The about window: the logo picture with the copyright line, titled with the
// application's long version. There is at most one: instance() gives the open
// one or makes a new one.

#include "app/about/PictureWindow.h"

class QLabel;

class winAbout : public PictureWindow {
    Q_OBJECT
public:
    static winAbout* instance();
    // Shows the window without blocking and brings it to the front.
    static void showWindow();

    QLabel* lblCopyright() const { return m_lblCopyright; }

protected:
    void Event_Open() override;

private:
    winAbout();
    void lblCopyright_Open();

    QLabel* m_lblCopyright = nullptr;
};
