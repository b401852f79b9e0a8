/*
 * Keeps one about window at a time and shows it on demand. The constructor gives it a provisional
 * title, size and place; the first show then runs Event_Open(), which sets the full title and, if
 * the picture loads, fits window and canvas to it and places the window anew.
 */
#include "app/about/winAbout.h"

#include "app/about/AppIdentity.h"
#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

winAbout* winAbout::instance()
{
    // The pointer turns null when closing deletes the window, and the next call then makes a new
    // one.
    static QPointer<winAbout> open;
    if (open.isNull())
        open = new winAbout();
    return open;
}

void winAbout::showWindow()
{
    winAbout* w = instance();
    w->show();
    w->raise();
    w->activateWindow();
}

winAbout::winAbout()
    : PictureWindow(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                    QSize(560, 330), QRect(0, 0, 340, 211), QStringLiteral("Canvas1"))
{
    setObjectName(QStringLiteral("winAbout"));
    setWindowTitle(QStringLiteral("About "));
    m_lblCopyright = addLabel(QStringLiteral("lblCopyright"), QRect(166, 49, 202, 20), 14, false);
    lblCopyright_Open();
    // First placement: centred on the main screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void winAbout::lblCopyright_Open()
{
    QPalette palette = m_lblCopyright->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB6, 0xB7, 0xB8));
    m_lblCopyright->setPalette(palette);
    m_lblCopyright->setText(AppIdentity::CopyrightText());
}

void winAbout::Event_Open()
{
    setWindowTitle(QStringLiteral("About ") + AppIdentity::LongVersion());
    if (!loadPicture(QStringLiteral("picAbout"), 489, 260))
        return;
    const int width = int(m_pictLogo->width());
    // The window is 40 taller than the canvas: a picture of 489 by 260 gives a window of 489 by
    // 310 and a canvas of 489 by 270.
    setFixedSize(width, int(m_pictLogo->height() + 50));
    canvas()->setGeometry(0, 0, width, int(m_pictLogo->height() + 10));
    ZRB::PositionOnScreen(this, 0.5, 0.25);
}
