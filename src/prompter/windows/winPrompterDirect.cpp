#include "prompter/windows/winPrompterDirect.h"

#include "app/input/mKeys.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/settings/mPreferences.h"
#include "platform/system/Errors.h"
#include "prompter/screens/PrompterWindowPlace.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

winPrompterDirect::winPrompterDirect(QWidget* parent) : WindowMenuWindow(parent)
{
    setObjectName(QStringLiteral("winPrompterDirect"));
    setWindowTitle(QStringLiteral("Untitled"));
    setMenuBar(VelorinMenuBar::instance().createBar());
    mPrompter::KeepWindowedPrompterBackground(this, menuBar());
    setMinimumSize(550, 64);
    setMaximumSize(32000, 32000);
    // Where and as large as the last one closed, wholly on a screen.
    PrompterWindowPlace::Restore(this, QSize(621, 466));
    setFocusPolicy(Qt::StrongFocus);

    m_ccPrompter = new ccScriptPrompter(this);
    m_cvPrompter = new clsPrompterCanvas(this);
    setCentralWidget(m_cvPrompter);

    clsPrompter& engine = m_ccPrompter->oPrompter();
    m_cvPrompter->mouseDown = [this](int x, int y) {
        return m_ccPrompter->HolderMouseDown(x, y, 0, 0, m_cvPrompter->width(), m_cvPrompter->height(),
                                             m_cvPrompter->isContextualClick());
    };
    m_cvPrompter->mouseDrag = [&engine](int x, int y) { engine.MouseDrag(x, y); };
    m_cvPrompter->mouseUp = [&engine](int x, int y) { engine.MouseUp(x, y); };
    m_cvPrompter->mouseMove = [&engine](int x, int y) { engine.MouseMove(x, y); };
    m_cvPrompter->mouseExit = [&engine] { engine.MouseExit(); };
    m_cvPrompter->mouseWheel = [this](int deltaY) { m_ccPrompter->HolderMouseWheel(deltaY); };
    m_cvPrompter->resized = [this](int, int) {
        if (m_oRenderer)
            PositionControls();
    };

    menuHandlers().bind(QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
    Show();
}

winPrompterDirect::~winPrompterDirect()
{
    // The timer must not tick into a half-destroyed window.
    m_ccPrompter->StopAnimation();
}

void winPrompterDirect::Open()
{
    // Drawing is ready before the binding, which may start the frame timer.
    m_oRenderer = std::make_unique<clsPrompterDirectRenderer>(m_ccPrompter->oPrompter());
    m_ccPrompter->prepareFrame = [this] {
        if (m_oRenderer)
            m_oRenderer->PrepareBands();
    };
    m_ccPrompter->SetPrompterWindow(this);
    PositionControls();
    setFocus();
}

void winPrompterDirect::AdvancePrompter(double elapsedMs) { m_ccPrompter->oPrompter().AdvancePrompter(elapsedMs); }

void winPrompterDirect::ChangeSpeed(double value) { m_ccPrompter->setCurrentSpeed(value); }

void winPrompterDirect::Close() { close(); }

void winPrompterDirect::Show() { WindowMenuWindow::Show(); }

void winPrompterDirect::DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document)
{
    Show();
    m_ccPrompter->oPrompter().AutoHide = true;
    const QPointer<winPrompterDirect> alive(this);
    m_ccPrompter->DisplayScript(script, document, 0);
    // The copy ran with the event loop: the window may have closed meanwhile.
    if (alive && !m_ccPrompter->CopyCancelled())
        PositionControls();
}

void winPrompterDirect::PositionControls()
{
    m_ccPrompter->setGeometry(0, -5000, width(), 34);
    m_ccPrompter->PrompterResized(m_cvPrompter->width(), m_cvPrompter->height());
}

void winPrompterDirect::Reload()
{
    // The background colour may have changed: what a resize uncovers and
    // the canvas outside the frame show the new one.
    mPrompter::PaintWindowedPrompterBackground(this, menuBar());
    m_cvPrompter->Background = mPreferences::PrompterBackgroundColor();
    m_ccPrompter->Reload();
    PositionControls();
}

void winPrompterDirect::Render()
{
    if (!m_oRenderer)
        throw NilObjectException("winPrompterDirect::Render without a renderer");
    ccScriptPrompter::FrameDrawing();
    const clsPrompter& engine = m_ccPrompter->oPrompter();
    m_cvPrompter->RenderFrame(*m_oRenderer, engine.Width, engine.Height);
    m_ccPrompter->FrameDrawn();
}

void winPrompterDirect::ShowFitToTime() { m_ccPrompter->PromptFitToTime(); }

void winPrompterDirect::ShowSettings() { m_ccPrompter->PromptSettings(); }

void winPrompterDirect::keyPressEvent(QKeyEvent* event)
{
    m_ccPrompter->HandleKeyEvent(event);
}

void winPrompterDirect::changeEvent(QEvent* event)
{
    WindowMenuWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_ccPrompter->HolderDeactivated();
}

void winPrompterDirect::closeEvent(QCloseEvent* event)
{
    if (m_ccPrompter->EndShowOnWindowManagerClose(this, event))
        return;
    PrompterWindowPlace::Remember(this);
    m_ccPrompter->CloseContainer();
    event->accept();
}
