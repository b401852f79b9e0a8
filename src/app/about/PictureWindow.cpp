/*
 * Lays a canvas over a fixed-size window without a parent and paints one picture on it. The
 * constructor only connects the paint callback; the picture comes later, when the first show event
 * runs Event_Open() and the derived window calls loadPicture() there.
 */
#include "app/about/PictureWindow.h"

#include "app/pictures/HIDPI.h"
#include "app/ui/EventCanvas.h"

#include <QLabel>
#include <QShowEvent>

PictureWindow::PictureWindow(Qt::WindowFlags flags, QSize designSize, QRect canvasRect, const QString& canvasName)
    : QWidget(nullptr, flags)
{
    // Closing the window also deletes it, so a pointer kept past close() must notice the deletion,
    // as a QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(designSize);
    m_canvas = new EventCanvas(this);
    m_canvas->setObjectName(canvasName);
    m_canvas->setGeometry(canvasRect);
    m_canvas->setFocusPolicy(Qt::NoFocus);
    m_canvas->Paint = [this](Graphics& g) { drawLogo(g); };
}

bool PictureWindow::loadPicture(const QString& name, float width, float height)
{
    // Scale -1: the bitmap that suits the screen.
    m_pictLogo = HIDPIPicture::imageNamed(name, -1);
    if (m_pictLogo == nullptr || !m_pictLogo->isValid()) {
        // An invalid picture is dropped as well, so a non-null m_pictLogo is enough for drawLogo()
        // to test.
        m_pictLogo.reset();
        return false;
    }
    m_pictLogo->setSize(width, height);
    return true;
}

void PictureWindow::drawLogo(Graphics& g)
{
    if (m_pictLogo == nullptr)
        return;
    HIDPI::drawPicture(g, *m_pictLogo, 0, 0, m_pictLogo->width(), m_pictLogo->height(), 0, 0, -1, -1);
}

QLabel* PictureWindow::addLabel(const QString& name, QRect rect, int pointSize, bool bold)
{
    auto* label = new QLabel(m_canvas);
    label->setObjectName(name);
    label->setGeometry(rect);
    QFont font = label->font();
    // The size counts in pixels, not in points.
    font.setPixelSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(false);
    return label;
}

void PictureWindow::showEvent(QShowEvent* event)
{
    if (!m_opened) {
        // Set before the call, so that a show event arriving during Event_Open() cannot run the
        // steps again.
        m_opened = true;
        Event_Open();
    }
    QWidget::showEvent(event);
}
