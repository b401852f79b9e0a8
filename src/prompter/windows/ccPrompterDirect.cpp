#include "prompter/windows/ccPrompterDirect.h"

#include "app/input/mKeys.h"
#include "platform/system/Errors.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"
#include "prompter/engine/clsPrompterTimer.h"
#include "prompter/screens/mPrompterScreens.h"
#include "app/scripts/clsScript.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

ccPrompterDirect::ccPrompterDirect(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ccPrompterDirect"));
    setGeometry(0, 0, 621, 466);
    setFocusPolicy(Qt::NoFocus);

    // The container is made a mini one, so its engine takes every speed
    // write and it builds no control strip.
    m_ccPrompter = new ccScriptPrompter(this, true);
    m_ccPrompter->setObjectName(QStringLiteral("ccPrompter"));
    m_ccPrompter->setGeometry(9, -94, 550, 34);

    m_efKeyPress = mPrompter::MakeKeyField(this, this, QRect(0, -27, 80, 22));

    m_cvPrompter = new clsPrompterCanvas(this);
    m_cvPrompter->setObjectName(QStringLiteral("cvPrompter"));
    m_cvPrompter->setGeometry(95, 62, 336, 313);
    m_cvPrompter->setFocusPolicy(Qt::NoFocus);

    clsPrompter& engine = m_ccPrompter->oPrompter();
    m_cvPrompter->mouseDown = [this](int x, int y) {
        const bool taken = m_ccPrompter->HolderMouseDown(x, y, m_cvPrompter->x(), m_cvPrompter->y(), width(),
                                                         height(), m_cvPrompter->isContextualClick());
        FrameChanged();
        return taken;
    };
    m_cvPrompter->mouseDrag = [this, &engine](int x, int y) {
        engine.MouseDrag(x, y);
        FrameChanged();
    };
    m_cvPrompter->mouseUp = [this, &engine](int x, int y) {
        engine.MouseUp(x, y);
        FrameChanged();
    };
    m_cvPrompter->mouseMove = [this, &engine](int x, int y) {
        engine.MouseMove(x - m_cvPrompter->x(), y - m_cvPrompter->y());
        FrameChanged();
    };
    m_cvPrompter->mouseExit = [this, &engine] {
        engine.MouseExit();
        FrameChanged();
    };
    m_cvPrompter->mouseWheel = [this](int deltaY) {
        m_ccPrompter->HolderMouseWheel(deltaY);
        FrameChanged();
    };
}

ccPrompterDirect::~ccPrompterDirect()
{
    // The timer must not tick into a half-destroyed control.
    m_ccPrompter->StopAnimation();
}

void ccPrompterDirect::Event_Open()
{
    m_opened = true;
    // Drawing is ready before the binding, which may start the frame timer.
    m_oRenderer = std::make_unique<clsPrompterDirectRenderer>(m_ccPrompter->oPrompter());
    m_ccPrompter->prepareFrame = [this] {
        // Every start of the frame timer (a display, a reload, the end of
        // prompting) shows its first tick.
        m_bFramePending = true;
        if (m_oRenderer)
            m_oRenderer->PrepareBands();
    };
    m_ccPrompter->SetPrompterWindow(this);
    PositionControls();
    m_efKeyPress->move(-500, -500);
    TakeKeys();
}

void ccPrompterDirect::TakeKeys()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != m_efKeyPress && !isAncestorOf(focus) && focus->window() == window() && focus->isVisible())
        return;
    m_efKeyPress->setFocus();
}

double ccPrompterDirect::CurrentSpeed()
{
    mCurrentSpeed = m_ccPrompter->CurrentSpeed();
    return mCurrentSpeed;
}

void ccPrompterDirect::setCurrentSpeed(double value)
{
    if (value == m_ccPrompter->CurrentSpeed())
        return;
    mCurrentSpeed = value;
    m_ccPrompter->setCurrentSpeed(mCurrentSpeed);
    FrameChanged();
}

void ccPrompterDirect::FrameChanged()
{
    m_bFramePending = true;
    if (!m_opened || !m_oRenderer || m_ccPrompter->Timer())
        return;
    if (const std::shared_ptr<clsScript> script = m_script.lock(); script && script->Prompter())
        return;
    m_ccPrompter->StartAnimation();
}

void ccPrompterDirect::AdvancePrompter(double elapsedMs) { m_ccPrompter->oPrompter().AdvancePrompter(elapsedMs); }

void ccPrompterDirect::ChangeSpeed(double value)
{
    m_ccPrompter->setCurrentSpeed(value);
    FrameChanged();
}

void ccPrompterDirect::Close() { close(); }

void ccPrompterDirect::Show() { show(); }

void ccPrompterDirect::DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document)
{
    ShowScript(script, document, false);
}

void ccPrompterDirect::Refresh(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document)
{
    // Shown as it stands: the preview goes on as it is, at no cost. (This
    // also holds when the window comes back to the front after the
    // progress window of the copy took the activation away.)
    if (m_opened && script == m_script.lock() && document == m_shownDocument.lock()
        && m_ccPrompter->ShowsCurrent(script, document))
        return;
    ShowScript(script, document, true);
}

void ccPrompterDirect::ShowScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& document,
                                  bool keepCopy)
{
    if (m_ccPrompter->Building()) {
        // A copy is on its way: the container keeps the request for its end.
        m_ccPrompter->DisplayScript(script, document, 0);
        return;
    }
    if (!m_opened)
        Event_Open();
    // The engine takes the script as a new one: scroll position, elapsed
    // time and end of text start again, also for the same script.
    m_ccPrompter->oPrompter().setScript(nullptr);
    m_script = script;
    m_shownDocument = document;
    const QPointer<ccPrompterDirect> alive(this);
    if (keepCopy)
        m_ccPrompter->RefreshScript(script, document, 0);
    else
        m_ccPrompter->DisplayScript(script, document, 0);
    // The copy ran with the event loop: the editor may have gone meanwhile.
    if (!alive)
        return;
    PositionControls();
}

void ccPrompterDirect::PausePrompting()
{
    m_ccPrompter->oPrompter().Pause();
    m_ccPrompter->update();
    FrameChanged();
}

void ccPrompterDirect::PositionControls()
{
    m_ccPrompter->setGeometry(m_ccPrompter->x(), -5000, width(), m_ccPrompter->height());
    m_cvPrompter->setGeometry(0, 0, width(), height());
    m_ccPrompter->PrompterResized(m_cvPrompter->width(), m_cvPrompter->height());
    TakeKeys();
    FrameChanged();
}

void ccPrompterDirect::Reload()
{
    const QPointer<ccPrompterDirect> alive(this);
    m_ccPrompter->Reload();
    if (alive)
        PositionControls();
}

void ccPrompterDirect::Render()
{
    if (!m_oRenderer)
        throw NilObjectException("ccPrompterDirect::Render without a renderer");
    clsPrompter& engine = m_ccPrompter->oPrompter();
    // A tick of the frame timer draws only what can differ from the last
    // frame; a call from elsewhere always draws.
    const clsPrompterTimer* timer = m_ccPrompter->Timer();
    const bool tick = timer && timer->InTick();
    const bool timeShown = engine.ShowTimeElapsed || engine.ShowTimeRemaining;
    const bool changed = m_bFramePending || engine.IsRunning() || (timeShown && engine.TimeBoxSeconds() != m_iTimeShown);
    if (!tick || changed) {
        m_bFramePending = false;
        m_iTimeShown = engine.TimeBoxSeconds();
        m_cvPrompter->RenderFrame(*m_oRenderer, engine.Width, engine.Height);
    }
    // Not started, nothing moves until the next change; a started preview
    // keeps its clock going, paused or not.
    if (tick && !engine.IsStarted())
        m_ccPrompter->StopAnimation();
}

void ccPrompterDirect::ShowFitToTime() { m_ccPrompter->PromptFitToTime(); }

void ccPrompterDirect::ShowSettings() { m_ccPrompter->PromptSettings(); }

void ccPrompterDirect::HandleKey(QKeyEvent* event)
{
    m_ccPrompter->HandleKeyEvent(event);
    FrameChanged();
}

void ccPrompterDirect::keyPressEvent(QKeyEvent* event) { HandleKey(event); }

bool ccPrompterDirect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_efKeyPress && event->type() == QEvent::KeyPress) {
        HandleKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ccPrompterDirect::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_opened)
        PositionControls();
}

void ccPrompterDirect::Event_Activate()
{
    m_ccPrompter->update();
    FrameChanged();
}

void ccPrompterDirect::Event_Deactivate()
{
    m_ccPrompter->oPrompter().Pause();
    m_ccPrompter->update();
    FrameChanged();
}

bool ccPrompterDirect::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (!m_opened)
            Event_Open();
        break;
    case QEvent::WindowActivate:
        Event_Activate();
        break;
    case QEvent::WindowDeactivate:
        Event_Deactivate();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
