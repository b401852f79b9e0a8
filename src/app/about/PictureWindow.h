#pragma once
// The common ground of the about, support and splash windows: a fixed-size
// window covered by a canvas that draws one named picture at its logical
// size. Each window loads its picture when it opens, takes the picture's size
// and places itself on its screen; without the picture it keeps its design
// size and place and the canvas draws nothing.

#include "app/pictures/HIDPIPicture.h"

#include <QWidget>
#include <memory>

class EventCanvas;
class Graphics;
class QLabel;

class PictureWindow : public QWidget {
    Q_OBJECT
public:
    const std::shared_ptr<HIDPIPicture>& picture() const { return m_pictLogo; }
    EventCanvas* canvas() const { return m_canvas; }

protected:
    // A window of the design size with a canvas of the design rectangle.
    PictureWindow(Qt::WindowFlags flags, QSize designSize, QRect canvasRect, const QString& canvasName);

    // Loads the named picture at its logical size into m_pictLogo: false when
    // the resources do not hold it.
    bool loadPicture(const QString& name, float width, float height);
    // The canvas's paint: the picture at its logical size, or nothing.
    void drawLogo(Graphics& g);
    // A transparent one-line label on the canvas, in the "System" font.
    QLabel* addLabel(const QString& name, QRect rect, int pointSize, bool bold);
    // Runs the window's open steps once, before it is first shown.
    void showEvent(QShowEvent* event) override;
    virtual void Event_Open() = 0;

    std::shared_ptr<HIDPIPicture> m_pictLogo;

private:
    EventCanvas* m_canvas = nullptr;
    bool m_opened = false;
};
