#include "prompter/windows/ccPrompterDirect.h"

#include "app/input/mKeys.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/paths/PrompterDirectPath.h"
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

    m_path = std::make_unique<PrompterDirectPath>(*m_ccPrompter);
    // Every start of the frame timer (a display, a reload, the end of
    // prompting) shows its first tick.
    m_ccPrompter->prepareFrame = [this, prepareBands = m_ccPrompter->prepareFrame] {
        m_bFramePending = true;
        prepareBands();
    };
    m_cvPrompter = m_path->MakePicture(PrompterDrawingPath::Output::Operator, this);
    m_cvPrompter->setGeometry(95, 62, 336, 313);
    m_cvPrompter->installEventFilter(this);
}

clsPrompterCanvas* ccPrompterDirect::cvPrompter() const { return m_path->Canvas(PrompterDrawingPath::Output::Operator); }

clsPrompterDirectRenderer* ccPrompterDirect::Renderer() const { return m_path->Renderer(); }

ccPrompterDirect::~ccPrompterDirect()
{
    // The timer must not tick into a half-destroyed control.
    m_ccPrompter->StopAnimation();
}

void ccPrompterDirect::Event_Open()
{
    m_opened = true;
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
    if (!m_opened || m_ccPrompter->Timer())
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
        m_path->Render();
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
    if (watched == m_cvPrompter) {
        const bool taken = m_mouse.handle(event, *m_ccPrompter, m_cvPrompter->geometry(), size());
        // Whatever the pointer did may look different.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Leave:
        case QEvent::Wheel:
            FrameChanged();
            break;
        default:
            break;
        }
        return taken;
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
    // As the windowed show's: a copy's progress window pauses nothing.
    if (!m_ccPrompter->Building())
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
