/*
 * Shows a frameless picture window and holds the caller in a local event loop until it is gone. A
 * press on the canvas and the timer both end in close(), which deletes the window, and its
 * destruction ends the loop.
 */
#include "app/about/winSplash.h"

#include "app/about/AppIdentity.h"
#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>

namespace {
// The copyright line keeps these distances from the window's right and bottom edges.
constexpr int kLabelRight = 33;
constexpr int kLabelBottom = 19;
} // namespace

winSplash::winSplash()
    : PictureWindow(Qt::Window | Qt::FramelessWindowHint, QSize(601, 392), QRect(0, 0, 587, 383),
                    QStringLiteral("cvLogo"))
{
    setObjectName(QStringLiteral("winSplash"));
    canvas()->MouseDown = [this](int x, int y) { return cvLogo_MouseDown(x, y); };
    m_lblCopyright = addLabel(QStringLiteral("lblCopyright"), QRect(379, 353, 189, 20), 11, false);
    m_lblCopyright->setAlignment(Qt::AlignCenter);
    lblCopyright_Open();
    m_tmrClose.setPeriod(3000);
    m_tmrClose.action = [this] { tmrClose_Action(); };
}

// The window must be made with new, as closing deletes it; the caller must not touch it after this
// returns.
void winSplash::showModal()
{
    QPointer<winSplash> self(this);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    // If the window was destroyed while being shown, its signal has already passed and nothing
    // would end the loop.
    if (!self.isNull())
        loop.exec();
}

void winSplash::lblCopyright_Open()
{
    QPalette palette = m_lblCopyright->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB6, 0xB7, 0xB8));
    m_lblCopyright->setPalette(palette);
    m_lblCopyright->setText(AppIdentity::CopyrightText());
}

void winSplash::Event_Open()
{
    if (loadPicture(QStringLiteral("picSplash"), 511, 317)) {
        setFixedSize(int(m_pictLogo->width()), int(m_pictLogo->height()));
        canvas()->setGeometry(0, 0, width(), height());
        ZRB::PositionOnScreen(this, 0.5, 0.25);
    }
    // The timer is started here, with or without a picture, so the splash closes by itself in both
    // cases.
    m_tmrClose.setMode(Timer::Mode::Single);
}

void winSplash::resizeEvent(QResizeEvent* event)
{
    PictureWindow::resizeEvent(event);
    // At the design size of 601 by 392 a label of 189 by 20 lands at 379, 353, where the
    // constructor put it; in a window of 511 by 317 it lands at 289, 278.
    if (m_lblCopyright != nullptr)
        m_lblCopyright->move(width() - kLabelRight - m_lblCopyright->width(),
                             height() - kLabelBottom - m_lblCopyright->height());
}

bool winSplash::cvLogo_MouseDown(int, int)
{
    close();
    return false;
}

void winSplash::tmrClose_Action()
{
    m_tmrClose.setMode(Timer::Mode::Off);
    close();
}
