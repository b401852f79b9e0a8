#include "prompter/windows/winPrompterFullScreenDirect.h"

#include "app/input/mKeys.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/mPrompter.h"
#include "platform/system/Errors.h"
#include "platform/system/WindowStacking.h"
#include "prompter/windows/PrompterScreenFollow.h"
#include "prompter/windows/PrompterStandby.h"
#include "prompter/windows/winPrompterStandby.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"
#include "prompter/windows/ShowToFront.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/windows/winPrompterTalentScreenDirect.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

winPrompterFullScreenDirect::winPrompterFullScreenDirect(QWidget* parent) : WindowMenuWindow(parent)
{
    setObjectName(QStringLiteral("winPrompterFullScreenDirect"));
    // A plain black box over a screen, without title bar or menu bar.
    mPrompter::MakeScreenWindow(this, QSize(550, 466));

    auto* content = new QWidget(this);
    setCentralWidget(content);
    m_ccPrompter = new ccScriptPrompter(content);
    m_ccPrompter->setGeometry(0, -53, 550, 34);
    m_efKeyPress = mPrompter::MakeKeyField(content, this, QRect(-102, -7, 80, 22));
    m_cvPrompter = new clsPrompterCanvas(content);
    m_cvPrompter->setGeometry(115, 82, 336, 313);

    clsPrompter& engine = m_ccPrompter->oPrompter();
    m_cvPrompter->mouseDown = [this](int x, int y) {
        return m_ccPrompter->HolderMouseDown(x, y, m_cvPrompter->x(), m_cvPrompter->y(), width(), height(),
                                             m_cvPrompter->isContextualClick());
    };
    m_cvPrompter->mouseDrag = [&engine](int x, int y) { engine.MouseDrag(x, y); };
    m_cvPrompter->mouseUp = [&engine](int x, int y) { engine.MouseUp(x, y); };
    m_cvPrompter->mouseMove = [this, &engine](int x, int y) {
        engine.MouseMove(x - m_cvPrompter->x(), y - m_cvPrompter->y());
    };
    m_cvPrompter->mouseExit = [&engine] { engine.MouseExit(); };
    m_cvPrompter->mouseWheel = [this](int deltaY) { m_ccPrompter->HolderMouseWheel(deltaY); };

    menuHandlers().bind(QStringLiteral("FileClose"), [this] {
        close();
        return true;
    });
    m_screenFollow = new PrompterScreenFollow(this, m_iPrimaryScreen, m_iTalentScreen,
                                              {[this]() -> QWidget* { return m_wTalentScreen.data(); },
                                               [this] { return std::vector<QWidget*>{this}; },
                                               [this] { PositionWindow(); }, [this] { BringShowToFront(); },
                                               [this]() -> QWidget* {
                                                   if (!m_screenFollow->OperatorPictureShown() && m_wTalentScreen
                                                       && m_wTalentScreen->isVisible())
                                                       return m_wTalentScreen.data();
                                                   return this;
                                               },
                                               [this] { FollowScreens(); },
                                               [this](bool managerChanged) { KeepShowOnTop(managerChanged); }});
    // Visible at once, at its design size; the script then moves it to its
    // editor's corner, and the first display covers the screens.
    WindowMenuWindow::Show();
}

winPrompterFullScreenDirect::~winPrompterFullScreenDirect()
{
    // The timer must not tick into a half-destroyed window.
    m_ccPrompter->StopAnimation();
    if (m_wTalentScreen)
        delete m_wTalentScreen.data();
}

void winPrompterFullScreenDirect::Open()
{
    // Drawing is ready before the binding, which may start the frame timer.
    m_oRenderer = std::make_unique<clsPrompterDirectRenderer>(m_ccPrompter->oPrompter());
    m_ccPrompter->prepareFrame = [this] {
        if (m_oRenderer)
            m_oRenderer->PrepareBands();
    };
    m_ccPrompter->SetPrompterWindow(this);
    m_efKeyPress->setFocus();
}

void winPrompterFullScreenDirect::AdvancePrompter(double elapsedMs)
{
    m_ccPrompter->oPrompter().AdvancePrompter(elapsedMs);
}

void winPrompterFullScreenDirect::ChangeSpeed(double value) { m_ccPrompter->setCurrentSpeed(value); }

void winPrompterFullScreenDirect::Close() { close(); }

void winPrompterFullScreenDirect::DisplayScript(const std::shared_ptr<clsScript>& script,
                                               const std::shared_ptr<FTDocument>& document)
{
    m_ccPrompter->StopAnimation();
    const bool found = m_screenFollow->Search();
    if (found && !m_wTalentScreen) {
        m_wTalentScreen = new winPrompterTalentScreenDirect;
        m_wTalentScreen->ccPrompter = m_ccPrompter;
    }
    if (found)
        m_ccPrompter->oPrompter().ShowControls = true;
    else
        m_ccPrompter->oPrompter().AutoHide = true;
    IScriptEditorWindow* editor = script ? script->Editor() : nullptr;
    m_screenFollow->Watch(editor ? editor->widget() : nullptr);
    PositionWindow();
    // Mapped only once at its place: never first at its design size.
    if (m_wTalentScreen) {
        m_wTalentScreen->show();
        PrompterStandby::KeepAboveStandBy(m_wTalentScreen);
    }
    // Every screen shows the background while the script is copied in.
    const QPointer<winPrompterFullScreenDirect> self(this);
    mPrompter::PaintNow({m_wTalentScreen.data(), this});
    if (!self)
        return;  // closed and deleted while the windows mapped
    m_ccPrompter->DisplayScript(script, document, m_iPrompterWidth);
}

void winPrompterFullScreenDirect::PositionWindow()
{
    const QRect primary = mPrompter::ScreenRect(m_iPrimaryScreen);
    mPrompter::CoverScreen(this, primary);
    if (m_wTalentScreen) {
        // A talent screen that went away: the talent window stays on the
        // main screen's size rules but the picture follows the operator's.
        const QRect talent = mPrompter::ScreenExists(m_iTalentScreen) ? mPrompter::ScreenRect(m_iTalentScreen) : primary;
        mPrompter::CoverScreen(m_wTalentScreen, talent);
        m_iPrompterWidth = std::min(talent.width(), primary.width());
        m_iPrompterHeight = std::min(talent.height(), primary.height());
        m_wTalentScreen->iPrompterWidth = m_iPrompterWidth;
        m_wTalentScreen->iPrompterHeight = m_iPrompterHeight;
    } else {
        m_iPrompterWidth = primary.width();
        m_iPrompterHeight = primary.height();
    }
}

void winPrompterFullScreenDirect::FollowScreens()
{
    const int32_t width = m_iPrompterWidth;
    const int32_t height = m_iPrompterHeight;
    if (!m_screenFollow->Follow())
        return;
    if (width != m_iPrompterWidth || height != m_iPrompterHeight)
        PositionControls();
}

void winPrompterFullScreenDirect::KeepShowOnTop(bool managerChanged)
{
    if (!isVisible())
        return;
    // Raised only when the window manager has them the wrong way round: a
    // raise changes the stacking, and this is asked again.
    m_screenFollow->KeepTalentAboveStandBy();
    if (managerChanged)
        BringShowToFront();
}

void winPrompterFullScreenDirect::PositionControls()
{
    m_ccPrompter->setGeometry(0, -5000, width(), m_ccPrompter->height());
    m_cvPrompter->setGeometry(0, 0, m_iPrompterWidth, m_iPrompterHeight);
    m_ccPrompter->PrompterResized(m_iPrompterWidth, m_iPrompterHeight);
    if (m_wTalentScreen)
        m_wTalentScreen->PositionControls();
}

void winPrompterFullScreenDirect::Reload()
{
    m_ccPrompter->Reload();
    PositionControls();
}

void winPrompterFullScreenDirect::Render()
{
    if (!m_oRenderer)
        throw NilObjectException("winPrompterFullScreenDirect::Render without a renderer");
    ccScriptPrompter::FrameDrawing();
    const clsPrompter& engine = m_ccPrompter->oPrompter();
    if (m_wTalentScreen)
        clsPrompterCanvas::RenderFrames(*m_oRenderer, *m_cvPrompter, *m_wTalentScreen->cvPrompter(), engine.Width,
                                        engine.Height);
    else
        m_cvPrompter->RenderFrame(*m_oRenderer, engine.Width, engine.Height);
    m_ccPrompter->FrameDrawn();
}

void winPrompterFullScreenDirect::Show()
{
    if (m_wTalentScreen && m_screenFollow->TalentScreenPresent()) {
        m_wTalentScreen->show();
        PrompterStandby::KeepAboveStandBy(m_wTalentScreen);
    }
    WindowMenuWindow::Show();
}

// A dialog opened from the show hands the keyboard back to this window when
// it ends, whichever window the window manager hands it to.
void winPrompterFullScreenDirect::ShowFitToTime()
{
    m_ccPrompter->PromptFitToTime();
    BringShowToFront();
}

void winPrompterFullScreenDirect::ShowSettings()
{
    m_ccPrompter->PromptSettings();
    BringShowToFront();
}

void winPrompterFullScreenDirect::BringShowToFront()
{
    if (!m_showToFront)
        m_showToFront = new ShowToFront(this, [this] {
            if (!isVisible())
                return;
            if (m_wTalentScreen && m_wTalentScreen->isVisible())
                m_wTalentScreen->raise();
            // Without its screen the operator's picture waits minimised:
            // the keys go to the talent's window meanwhile.
            if (!m_screenFollow->OperatorPictureShown()) {
                if (m_wTalentScreen && m_wTalentScreen->isVisible())
                    WindowStacking::takeKeyboard(m_wTalentScreen);
                return;
            }
            WindowStacking::takeKeyboard(this);
        });
    m_showToFront->request();
}

void winPrompterFullScreenDirect::HandleKey(QKeyEvent* event)
{
    m_ccPrompter->HandleKeyEvent(event);
}

void winPrompterFullScreenDirect::keyPressEvent(QKeyEvent* event) { HandleKey(event); }

bool winPrompterFullScreenDirect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_efKeyPress && event->type() == QEvent::KeyPress) {
        HandleKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    return WindowMenuWindow::eventFilter(watched, event);
}

void winPrompterFullScreenDirect::changeEvent(QEvent* event)
{
    WindowMenuWindow::changeEvent(event);
    // Deactivation only redraws: prompting goes on when another window or
    // the talent window takes the activation.
    if (event->type() == QEvent::ActivationChange)
        m_ccPrompter->update();
}

void winPrompterFullScreenDirect::closeEvent(QCloseEvent* event)
{
    if (m_ccPrompter->EndShowOnWindowManagerClose(this, event))
        return;
    // The editor comes back at its place on the operator's screen, whatever
    // the window manager did with it meanwhile.
    m_screenFollow->PutEditorBack();
    m_ccPrompter->CloseContainer();
    if (m_wTalentScreen)
        m_wTalentScreen->close();
    event->accept();
}
