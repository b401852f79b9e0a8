/*
 * Puts one output of a drawing path into a top-level window and passes that window's input to the
 * show's container. Keys arrive through the hidden field's event filter or the window's own
 * keyPressEvent, and both end in HandleKey. The path is held by reference, so it must outlive the
 * window.
 */
#include "prompter/windows/PrompterScreenWindow.h"

#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/screens/mPrompterScreens.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

PrompterScreenWindow::PrompterScreenWindow(PrompterDrawingPath& path, PrompterDrawingPath::Output output,
                                           const QSize& size, const QRect& picture, int keyFieldTop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_path(path), m_output(output),
      m_mouse(output == PrompterDrawingPath::Output::Operator)
{
    // A plain black box over a screen, without title bar or menu bar.
    mPrompter::MakeScreenWindow(this, size);
    m_picture = path.MakePicture(output, this);
    m_picture->setGeometry(picture);
    // A click on the picture thus leaves the keyboard with the key field.
    m_picture->setFocusPolicy(Qt::NoFocus);
    // The pointer over the talent's screen is never reported.
    m_picture->setMouseTracking(output == PrompterDrawingPath::Output::Operator);
    m_picture->installEventFilter(this);
    m_efKeyPress = mPrompter::MakeKeyField(this, this, QRect(0, keyFieldTop, 80, 22));
    m_efKeyPress->setFocus();
}

PrompterScreenWindow::~PrompterScreenWindow() = default;

void PrompterScreenWindow::PositionControls()
{
    const QSize prompter(PrompterWidth, PrompterHeight);
    // A 1920x1080 prompter in a 1280x1024 window gets a 1280x1024 picture, while the path is still
    // told 1920x1080.
    m_path.PlacePicture(m_output, QRect(QPoint(0, 0), prompter.boundedTo(size())), prompter);
}

void PrompterScreenWindow::HandleKey(QKeyEvent* event)
{
    if (ccPrompter)
        ccPrompter->HandleKeyEvent(event);
    else
        event->accept();
}

void PrompterScreenWindow::keyPressEvent(QKeyEvent* event) { HandleKey(event); }

void PrompterScreenWindow::closeEvent(QCloseEvent* event)
{
    // Asked by the window manager, the whole show ends, not this screen alone.
    if (ccPrompter && ccPrompter->EndShowOnWindowManagerClose(this, event))
        return;
    // Reached only when the container is gone or leaves the close to this window.
    m_path.DropPicture(m_output);
    event->accept();
}

bool PrompterScreenWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_efKeyPress && event->type() == QEvent::KeyPress) {
        HandleKey(static_cast<QKeyEvent*>(event));
        // Stops the key here: the field gathers no text, and the key cannot travel on to
        // keyPressEvent and be handled twice.
        return true;
    }
    // Without a container, picture events take the default route.
    if (watched == m_picture && ccPrompter)
        return m_mouse.handle(event, *ccPrompter, m_picture->geometry(), size());
    return QWidget::eventFilter(watched, event);
}
