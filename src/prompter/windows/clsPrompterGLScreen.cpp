#include "prompter/windows/clsPrompterGLScreen.h"

#include "app/input/mKeys.h"
#include "app/settings/mPreferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/gl/clsDisplayContext.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/screens/mPrompterScreens.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>


clsPrompterGLScreen::clsPrompterGLScreen(bool withStrip, const QSize& size, const QRect& surface, int keyFieldTop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_withStrip(withStrip), m_mouse(withStrip)
{
    // A plain black box over a screen, without title bar or menu bar.
    mPrompter::MakeScreenWindow(this, size);

    m_surface = new clsPrompterSurface(this);
    m_surface->setObjectName(QStringLiteral("OpenGLSurface1"));
    m_surface->setGeometry(surface);
    m_surface->setMouseTracking(withStrip);
    m_surface->setFocusPolicy(Qt::NoFocus);
    m_surface->installEventFilter(this);
    m_surface->onRender = [this] {
        ++m_frames;
        ccScriptPrompter::FrameDrawing();
        if (ccPrompter) {
            ccPrompter->oPrompter().Render(m_oDisplayContext.get());
            ccPrompter->FrameDrawn();
        }
    };
    m_surface->renderFailed = [this](const std::exception_ptr& error) {
        if (ccPrompter)
            ccPrompter->FrameFailed(error);
    };

    m_efKeyPress = mPrompter::MakeKeyField(this, this, QRect(0, keyFieldTop, 80, 22));
    m_efKeyPress->setFocus();
}

clsPrompterGLScreen::~clsPrompterGLScreen() { DestroyDisplayContext(); }

void clsPrompterGLScreen::MakeDisplayContext()
{
    m_oDisplayContext = std::make_unique<clsDisplayContext>(m_surface);
    m_oDisplayContext->bHasToolbar = m_withStrip;
}

void clsPrompterGLScreen::DestroyDisplayContext()
{
    if (!m_oDisplayContext)
        return;
    // Texture names belong to the surface's context: delete them with it current.
    const bool current = m_surface->context() != nullptr;
    if (current)
        m_surface->makeCurrent();
    m_oDisplayContext->Destroy();
    if (current)
        m_surface->doneCurrent();
    m_oDisplayContext.reset();
}

void clsPrompterGLScreen::Render() { m_surface->update(); }

void clsPrompterGLScreen::ResetDisplay()
{
    if (m_oDisplayContext && m_surface->context())
        m_surface->repaint();
    DestroyDisplayContext();
    MakeDisplayContext();
}

void clsPrompterGLScreen::HandleKey(QKeyEvent* event)
{
    if (ccPrompter)
        ccPrompter->HandleKeyEvent(event);
    else
        event->accept();
}

void clsPrompterGLScreen::keyPressEvent(QKeyEvent* event) { HandleKey(event); }

void clsPrompterGLScreen::closeEvent(QCloseEvent* event)
{
    // Asked by the window manager, the whole show ends, not this screen alone.
    if (ccPrompter && ccPrompter->EndShowOnWindowManagerClose(this, event))
        return;
    DestroyDisplayContext();
    event->accept();
}

bool clsPrompterGLScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_efKeyPress && event->type() == QEvent::KeyPress) {
        HandleKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (watched == m_surface && ccPrompter)
        return m_mouse.handle(event, *ccPrompter, m_surface->geometry(), size());
    return QWidget::eventFilter(watched, event);
}

// --- the output window ---------------------------------------------------------

winPrompterOpenGLScreen::winPrompterOpenGLScreen()
    : clsPrompterGLScreen(true, QSize(621, 400), QRect(77, 136, 128, 128), -31)
{
    setObjectName(QStringLiteral("winPrompterOpenGLScreen"));
    OpenGLSurface1()->SetVSync(true);
}

void winPrompterOpenGLScreen::setHorizontalMirror(bool value) { OpenGLSurface1()->HorizontalMirror = value; }

void winPrompterOpenGLScreen::setVerticalMirror(bool value) { OpenGLSurface1()->VerticalMirror = value; }

void winPrompterOpenGLScreen::SetDualMonitor(bool dual)
{
    if (mPrompter::SurfacesWaitForTheDisplay())
        OpenGLSurface1()->SetVSync(!dual);
}

void winPrompterOpenGLScreen::PositionControls()
{
    clsPrompterSurface* surface = OpenGLSurface1();
    surface->setGeometry(0, 0, std::min(width(), PrompterWidth), std::min(height(), PrompterHeight));
    surface->PrompterWidth = PrompterWidth;
    surface->PrompterHeight = PrompterHeight;
}

// --- the talent window ---------------------------------------------------------

winPrompterTalentScreen::winPrompterTalentScreen()
    : clsPrompterGLScreen(false, QSize(416, 396), QRect(32, 25, 128, 128), -40)
{
    setObjectName(QStringLiteral("winPrompterTalentScreen"));
    // The talent's surface waits for its display: it paces the frames.
    if (mPrompter::SurfacesWaitForTheDisplay())
        OpenGLSurface1()->SetVSync(true);
    MakeDisplayContext();
    OpenGLSurface1()->HorizontalMirror = mPreferences::HorizontalMirror();
    OpenGLSurface1()->VerticalMirror = mPreferences::VerticalMirror();
}

void winPrompterTalentScreen::PositionControls()
{
    clsPrompterSurface* surface = OpenGLSurface1();
    surface->setGeometry(0, 0, iPrompterWidth, iPrompterHeight);
    surface->PrompterWidth = iPrompterWidth;
    surface->PrompterHeight = iPrompterHeight;
}

void winPrompterTalentScreen::Reload()
{
    OpenGLSurface1()->HorizontalMirror = mPreferences::HorizontalMirror();
    OpenGLSurface1()->VerticalMirror = mPreferences::VerticalMirror();
    PositionControls();
}
