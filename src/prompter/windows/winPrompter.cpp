#include "prompter/windows/winPrompter.h"

#include "app/input/mKeys.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/settings/mPreferences.h"
#include "prompter/screens/PrompterWindowPlace.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/gl/clsDisplayContext.h"
#include "prompter/gl/clsPrompterSurface.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <cmath>


winPrompter::winPrompter(QWidget* parent) : WindowMenuWindow(parent)
{
    setObjectName(QStringLiteral("winPrompter"));
    setWindowTitle(QStringLiteral("Untitled"));
    setMenuBar(VelorinMenuBar::instance().createBar());
    mPrompter::KeepWindowedPrompterBackground(this, menuBar());
    setMinimumSize(550, 64);
    setMaximumSize(32000, 32000);
    // Where and as large as the last one closed, wholly on a screen.
    PrompterWindowPlace::Restore(this, QSize(618, 466));
    setFocusPolicy(Qt::StrongFocus);

    m_ccPrompter = new ccScriptPrompter(this);
    m_surface = new clsPrompterSurface(this);
    m_surface->setObjectName(QStringLiteral("OpenGLSurface1"));
    m_surface->setMouseTracking(true);
    m_surface->setFocusPolicy(Qt::NoFocus);
    m_surface->SetVSync(true);
    m_surface->installEventFilter(this);
    m_surface->onRender = [this] { OpenGLSurface1_Render(); };
    m_surface->renderFailed = [this](const std::exception_ptr& error) {
        m_ccPrompter->FrameFailed(error);
    };
    setCentralWidget(m_surface);
    // The presented frame paces the next tick.
    connect(m_surface, &QOpenGLWidget::frameSwapped, this, [this] { m_ccPrompter->FramePresented(); });
    // The timer's own firing only stands in while no frames are presented.
    m_ccPrompter->framePeriod = [this] {
        const QScreen* s = screen();
        const double rate = s && s->refreshRate() > 1.0 ? s->refreshRate() : 60.0;
        return static_cast<int>(std::lround(1500.0 / rate));
    };
    m_ccPrompter->prepareFrame = [this] { m_ccPrompter->oPrompter().PrepareTiles(); };

    menuHandlers().bind(QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
    Show();
}

winPrompter::~winPrompter()
{
    m_ccPrompter->StopAnimation();
    DestroyDisplayContext();
}

void winPrompter::Open()
{
    m_ccPrompter->SetPrompterWindow(this);
    m_opened = true;
    setFocus();
}

void winPrompter::DestroyDisplayContext()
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

void winPrompter::AdvancePrompter(double elapsedMs) { m_ccPrompter->oPrompter().AdvancePrompter(elapsedMs); }

void winPrompter::ChangeSpeed(double value) { m_ccPrompter->setCurrentSpeed(value); }

void winPrompter::Close() { close(); }

void winPrompter::Show() { WindowMenuWindow::Show(); }

void winPrompter::DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document)
{
    m_ccPrompter->oPrompter().AutoHide = true;
    m_ccPrompter->DisplayScript(script, document, 0);
}

void winPrompter::PositionControls()
{
    m_ccPrompter->setGeometry(0, -5000, width(), 34);
    m_surface->PrompterWidth = m_surface->width();
    m_surface->PrompterHeight = m_surface->height();
    m_ccPrompter->PrompterResized(m_surface->width(), m_surface->height());
    m_surface->HorizontalMirror = mPreferences::HorizontalMirror();
    m_surface->VerticalMirror = mPreferences::VerticalMirror();
}

void winPrompter::Reload()
{
    // The background colour may have changed: what a resize uncovers and
    // the surface's first paint show the new one.
    mPrompter::PaintWindowedPrompterBackground(this, menuBar());
    mPrompter::PaintPrompterBackground(m_surface);
    m_surface->ClearColor = mPreferences::PrompterBackgroundColor().rgb;
    m_ccPrompter->Reload();
    PositionControls();
}

void winPrompter::Render() { m_surface->update(); }

void winPrompter::OpenGLSurface1_Render()
{
    ++m_frames;
    ccScriptPrompter::FrameDrawing();
    m_ccPrompter->oPrompter().Render(m_oDisplayContext.get());
    m_ccPrompter->FrameDrawn();
}

void winPrompter::ResetDisplay()
{
    DestroyDisplayContext();
    m_oDisplayContext = std::make_unique<clsDisplayContext>(m_surface);
    m_oDisplayContext->bHasToolbar = true;
}

void winPrompter::ShowFitToTime() { m_ccPrompter->PromptFitToTime(); }

void winPrompter::ShowSettings() { m_ccPrompter->PromptSettings(); }

bool winPrompter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_surface)
        return WindowMenuWindow::eventFilter(watched, event);
    if (event->type() == QEvent::Resize) {
        if (m_opened)
            PositionControls();
        return false;
    }
    const QSize size = m_surface->size();
    return m_mouse.handle(event, *m_ccPrompter, QRect(QPoint(0, 0), size), size);
}

void winPrompter::keyPressEvent(QKeyEvent* event)
{
    m_ccPrompter->HandleKeyEvent(event);
}

void winPrompter::changeEvent(QEvent* event)
{
    WindowMenuWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_ccPrompter->HolderDeactivated();
}

void winPrompter::closeEvent(QCloseEvent* event)
{
    if (m_ccPrompter->EndShowOnWindowManagerClose(this, event))
        return;
    PrompterWindowPlace::Remember(this);
    m_ccPrompter->CloseContainer();
    DestroyDisplayContext();
    event->accept();
}
