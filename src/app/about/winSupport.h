#pragma once
// The support window: the support picture with the product's name and
// version. There is at most one: instance() gives the open one or makes one.

#include "app/about/PictureWindow.h"

class QLabel;

class winSupport : public PictureWindow {
    Q_OBJECT
public:
    static winSupport* instance();
    // Shows the window without blocking and brings it to the front.
    static void showWindow();

    QLabel* lblName() const { return m_lblName; }

protected:
    void Event_Open() override;

private:
    winSupport();

    QLabel* m_lblName = nullptr;
};
