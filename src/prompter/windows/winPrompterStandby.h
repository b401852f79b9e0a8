#pragma once
// The standby window: a borderless window over the talent screen that shows
// a still picture on a grey ground while scripts are open, so that the talent
// sees that picture rather than the desktop between prompting runs. The
// picture is the custom one of the settings when it is switched on and
// readable, else the built-in "picStandby"; it is mirrored as the prompter's
// mirror settings say, read at every paint.

#include <QWidget>

#include <memory>

class EventCanvas;
class Graphics;
class Picture;

class winPrompterStandby : public QWidget {
    Q_OBJECT
public:
    explicit winPrompterStandby(QWidget* parent = nullptr);
    ~winPrompterStandby() override;

    // Loads the picture and sizes the canvas to it (without centring it).
    void LoadImage();
    // Centres the canvas in the window; a canvas larger than the window is
    // cropped on all sides.
    void PositionControls();

    EventCanvas* cvStandBy() const { return m_cvStandBy; }
    const Picture* picture() const { return m_pictStandBy.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Event_Open();
    void cvStandBy_Paint(Graphics& g);

    EventCanvas* m_cvStandBy = nullptr;
    std::shared_ptr<Picture> m_pictStandBy;
};
