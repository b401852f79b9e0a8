/*
 * Keeps one support window at a time and shows it on demand. The constructor sets up the name
 * label and a provisional size and place; the first show runs Event_Open(), which fits window and
 * canvas to the picture once that has loaded.
 */
#include "app/about/winSupport.h"

#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

winSupport* winSupport::instance()
{
    // Becomes null when closing deletes the window, so a closed window is never handed out again.
    static QPointer<winSupport> open;
    if (open.isNull())
        open = new winSupport();
    return open;
}

void winSupport::showWindow()
{
    winSupport* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

winSupport::winSupport()
    : PictureWindow(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    QSize(560, 300), QRect(0, 0, 340, 211), QStringLiteral("Canvas1"))
{
    setObjectName(QStringLiteral("winSupport"));
    setWindowTitle(QStringLiteral("Support"));
    m_lblName = addLabel(QStringLiteral("lblName"), QRect(153, 30, 173, 20), 14, true);
    QPalette palette = m_lblName->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    m_lblName->setPalette(palette);
    m_lblName->setText(QStringLiteral("Velorin 5.0.10"));
    // This place lasts only if the picture fails to load; otherwise Event_Open() positions the
    // window again.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void winSupport::Event_Open()
{
    if (!loadPicture(QStringLiteral("picSupport"), 489, 260))
        return;
    setFixedSize(int(m_pictLogo->width()), int(m_pictLogo->height()));
    canvas()->setGeometry(0, 0, width(), height());
    ZRB::PositionOnScreen(this, 0.5, 0.25);
}
