#include "prompter/windows/winPrompterFullScreen.h"

#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/mPreferences.h"
#include "app/ui/EventCanvas.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/system/WindowStacking.h"
#include "prompter/windows/PrompterScreenFollow.h"
#include "prompter/windows/PrompterStandby.h"
#include "prompter/windows/winPrompterStandby.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/windows/ShowToFront.h"
#include "prompter/windows/winTime.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QOpenGLWidget>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

winPrompterFullScreen::winPrompterFullScreen(QWidget* parent) : WindowMenuWindow(parent)
{
    setObjectName(QStringLiteral("winPrompterFullScreen"));
    // A plain black box over a screen, without title bar or menu bar.
    mPrompter::MakeScreenWindow(this, QSize(550, 466));

    auto* content = new QWidget(this);
    setCentralWidget(content);
    m_ccPrompter = new ccScriptPrompter(content);
    m_ccPrompter->setGeometry(0, -58, 550, 34);
    m_cvFrame = new EventCanvas(content);
    m_cvFrame->setObjectName(QStringLiteral("cvFrame"));
    m_cvFrame->setGeometry(185, 44, 100, 100);
    m_cvFrame->setAttribute(Qt::WA_OpaquePaintEvent);
    m_cvFrame->Paint = [this](Graphics& g) { cvFrame_Paint(g); };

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
    m_screenFollow = new PrompterScreenFollow(
        this, m_iPrimaryScreen, m_iTalentScreen,
        {[this]() -> QWidget* { return m_wTalentScreen.data(); },
         [this] { return std::vector<QWidget*>{this, m_wOutputWindow.data()}; }, [this] { PositionWindow(); },
         [this] { BringShowToFront(); },
         [this]() -> QWidget* {
             if (!m_screenFollow->OperatorPictureShown() && m_wTalentScreen && m_wTalentScreen->isVisible())
                 return m_wTalentScreen.data();
             return m_wOutputWindow.data();
         },
         [this] { FollowScreens(); },
         [this](bool managerChanged) { KeepShowOnTop(managerChanged); }});
    // Visible at once, at its design size; the script then moves it to its
    // editor's corner, and the first display covers the screens.
    WindowMenuWindow::Show();
}

winPrompterFullScreen::~winPrompterFullScreen()
{
    // The timer must not tick into a half-destroyed window.
    m_ccPrompter->StopAnimation();
    delete m_wOutputWindow.data();
    delete m_wTalentScreen.data();
}

void winPrompterFullScreen::Open() { m_ccPrompter->SetPrompterWindow(this); }

void winPrompterFullScreen::AdvancePrompter(double elapsedMs) { m_ccPrompter->oPrompter().AdvancePrompter(elapsedMs); }

void winPrompterFullScreen::ChangeSpeed(double value) { m_ccPrompter->setCurrentSpeed(value); }

void winPrompterFullScreen::Close() { close(); }

void winPrompterFullScreen::DisplayScript(const std::shared_ptr<clsScript>& script,
                                         const std::shared_ptr<FTDocument>& document)
{
    m_ccPrompter->StopAnimation();
    const bool placed = m_screenFollow->Search();
    if (placed && !m_wTalentScreen) {
        m_wTalentScreen = new winPrompterTalentScreen;
        m_wTalentScreen->ccPrompter = m_ccPrompter;
    }
    if (placed)
        m_ccPrompter->oPrompter().ShowControls = true;
    else
        m_ccPrompter->oPrompter().AutoHide = true;
    IScriptEditorWindow* editor = script ? script->Editor() : nullptr;
    m_screenFollow->Watch(editor ? editor->widget() : nullptr);
    PositionWindow();
    CreateOutputWindow();
    // Mapped only once at its place, never first at its design size; and
    // after the output window, whose making may take a while (the first
    // OpenGL window loads the driver): the talent's map request is sent
    // with the next turn of the event loop, not held behind it.
    if (m_wTalentScreen) {
        m_wTalentScreen->show();
        PrompterStandby::KeepAboveStandBy(m_wTalentScreen);
    }
    // Every screen shows the background while the script is copied in.
    const QPointer<winPrompterFullScreen> self(this);
    mPrompter::PaintNow({m_wTalentScreen.data(), m_wOutputWindow.data(), this});
    if (!self)
        return;  // closed and deleted while the windows mapped
    m_ccPrompter->DisplayScript(script, document, m_iPrompterWidth);
}

void winPrompterFullScreen::PositionWindow()
{
    const QRect primary = mPrompter::ScreenRect(m_iPrimaryScreen);
    mPrompter::CoverScreen(this, primary);
    if (m_wOutputWindow)
        mPrompter::CoverScreen(m_wOutputWindow, primary);
    if (m_wTalentScreen) {
        const QRect talent = mPrompter::ScreenExists(m_iTalentScreen) ? mPrompter::ScreenRect(m_iTalentScreen) : primary;
        mPrompter::CoverScreen(m_wTalentScreen, talent);
        m_iPrompterWidth = talent.width();
        m_iPrompterHeight = talent.height();
        m_wTalentScreen->iPrompterWidth = m_iPrompterWidth;
        m_wTalentScreen->iPrompterHeight = m_iPrompterHeight;
    } else {
        m_iPrompterWidth = primary.width();
        m_iPrompterHeight = primary.height();
    }
}

void winPrompterFullScreen::FollowScreens()
{
    const int32_t width = m_iPrompterWidth;
    const int32_t height = m_iPrompterHeight;
    if (!m_screenFollow->Follow())
        return;
    if (m_wOutputWindow) {
        m_wOutputWindow->SetDualMonitor(m_wTalentScreen && m_screenFollow->TalentScreenPresent());
        if (m_screenFollow->OperatorPictureShown())
            m_wOutputWindow->raise();
    }
    if (width != m_iPrompterWidth || height != m_iPrompterHeight)
        PositionControls();
    PaceFrames();
}

void winPrompterFullScreen::KeepShowOnTop(bool managerChanged)
{
    if (!isVisible())
        return;
    // Raised only when the window manager has them the wrong way round: a
    // raise changes the stacking, and this is asked again.
    m_screenFollow->KeepTalentAboveStandBy();
    if (m_wOutputWindow && m_wOutputWindow->isVisible() && m_screenFollow->OperatorPictureShown()
        && WindowStacking::above(m_wOutputWindow, this) == false)
        m_wOutputWindow->raise();
    if (managerChanged && m_wOutputWindow)
        BringShowToFront();
}

void winPrompterFullScreen::CreateOutputWindow()
{
    if (!m_wOutputWindow) {
        m_wOutputWindow = new winPrompterOpenGLScreen;
        m_wOutputWindow->SetDualMonitor(m_wTalentScreen && m_screenFollow->TalentScreenPresent());
        m_wOutputWindow->ccPrompter = m_ccPrompter;
        mPrompter::CoverScreen(m_wOutputWindow, mPrompter::ScreenRect(m_iPrimaryScreen));
        m_wOutputWindow->show();
    }
    if (!mPrompter::DualScreenMode()) {
        m_wOutputWindow->setHorizontalMirror(mPreferences::HorizontalMirror());
        m_wOutputWindow->setVerticalMirror(mPreferences::VerticalMirror());
    }
    PaceFrames();
}

void winPrompterFullScreen::PaceFrames()
{
    // The surface that waits for its display asks for the next tick: the
    // talent's when there is one on its screen, else the output's.
    QOpenGLWidget* pacer = m_wTalentScreen && m_screenFollow->TalentScreenPresent() ? static_cast<QOpenGLWidget*>(m_wTalentScreen->OpenGLSurface1())
                                           : m_wOutputWindow ? m_wOutputWindow->OpenGLSurface1() : nullptr;
    for (clsPrompterGLScreen* w : {static_cast<clsPrompterGLScreen*>(m_wOutputWindow.data()),
                                   static_cast<clsPrompterGLScreen*>(m_wTalentScreen.data())})
        if (w)
            QObject::disconnect(w->OpenGLSurface1(), &QOpenGLWidget::frameSwapped, this, nullptr);
    if (pacer)
        connect(pacer, &QOpenGLWidget::frameSwapped, this, [this] { m_ccPrompter->FramePresented(); });
}

void winPrompterFullScreen::PositionControls()
{
    m_ccPrompter->setGeometry(0, -5000, width(), m_ccPrompter->height());
    m_cvFrame->setGeometry(0, 0, width(), height());
    if (m_wOutputWindow) {
        m_wOutputWindow->PrompterWidth = m_iPrompterWidth;
        m_wOutputWindow->PrompterHeight = m_iPrompterHeight;
        m_wOutputWindow->PositionControls();
    }
    m_ccPrompter->PrompterResized(m_iPrompterWidth, m_iPrompterHeight);
    if (m_wTalentScreen)
        m_wTalentScreen->PositionControls();
}

void winPrompterFullScreen::Reload()
{
    if (!mPreferences::DualScreenMode() && m_wOutputWindow) {
        m_wOutputWindow->setHorizontalMirror(mPreferences::HorizontalMirror());
        m_wOutputWindow->setVerticalMirror(mPreferences::VerticalMirror());
    }
    if (m_wTalentScreen)
        m_wTalentScreen->Reload();
    m_ccPrompter->Reload();
}

void winPrompterFullScreen::Render()
{
    if (m_wOutputWindow)
        m_wOutputWindow->Render();
    if (m_wTalentScreen)
        m_wTalentScreen->Render();
}

void winPrompterFullScreen::ResetDisplay()
{
    if (m_wOutputWindow)
        m_wOutputWindow->ResetDisplay();
    if (m_wTalentScreen)
        m_wTalentScreen->ResetDisplay();
}

void winPrompterFullScreen::Show()
{
    if (m_wTalentScreen && m_screenFollow->TalentScreenPresent()) {
        m_wTalentScreen->show();
        PrompterStandby::KeepAboveStandBy(m_wTalentScreen);
    }
    if (m_wOutputWindow) {
        m_wOutputWindow->show();
        WindowStacking::takeKeyboard(m_wOutputWindow);
    } else {
        WindowMenuWindow::Show();
    }
}

void winPrompterFullScreen::HideEditor()
{
    if (const std::shared_ptr<clsScript>& script = m_ccPrompter->oPrompter().Script())
        if (IScriptEditorWindow* editor = script->Editor())
            if (QWidget* w = editor->widget()) {
                // Shown again, a window whose place Qt did not choose itself
                // (the window manager's, or the user's) is placed anew by
                // the window manager: it is put back where it stands now.
                if (w->isVisible())
                    mPrompter::KeepPlaceWhileHidden(w);
                w->hide();
            }
}

void winPrompterFullScreen::FreezePrompter()
{
    clsPrompter& engine = m_ccPrompter->oPrompter();
    engine.Pause();
    // A dialog opens over the strip: the strip would never hear the
    // pointer leave, and a tooltip shown or waiting would come back with
    // the new output window.
    if (clsPrompterToolbar* strip = engine.Toolbar())
        strip->DismissTooltip();
    m_ccPrompter->StopAnimation();
    if (engine.Width > 0 && engine.Height > 0) {
        auto picture = std::make_shared<Picture>(engine.Width, engine.Height);
        clsPrompterDirectRenderer renderer(engine);
        renderer.PrepareBands();
        renderer.Render(picture->graphics(), nullptr);
        picture->graphics().flush();
        m_pictFrame = std::move(picture);
    }
    m_cvFrame->repaint();
    if (m_wOutputWindow) {
        winPrompterOpenGLScreen* output = m_wOutputWindow;
        m_wOutputWindow = nullptr;
        output->setAttribute(Qt::WA_DeleteOnClose);
        output->close();
    }
}

void winPrompterFullScreen::ShowSettings()
{
    if (!m_ccPrompter->oPrompter().Script())
        return;
    HideEditor();
    FreezePrompter();
    if (ccScriptPrompter::preferencesHook())
        ccScriptPrompter::preferencesHook()(this);
}

void winPrompterFullScreen::ShowFitToTime()
{
    HideEditor();
    FreezePrompter();
    auto* dialog = new winTime(this);
    dialog->Display(&m_ccPrompter->oPrompter(), this);
    dialog->restartPrompting = [window = QPointer<winPrompterFullScreen>(this)] {
        if (window)
            window->RestartPrompting();
    };
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void winPrompterFullScreen::RestartPrompting()
{
    CreateOutputWindow();
    m_wOutputWindow->PrompterWidth = m_iPrompterWidth;
    m_wOutputWindow->PrompterHeight = m_iPrompterHeight;
    m_wOutputWindow->PositionControls();
    m_wOutputWindow->ResetDisplay();
    m_ccPrompter->StartAnimation();
    // The live windows cover the still picture from now on: it goes, so
    // that nothing stale can show, whatever stacking a desktop makes.
    m_pictFrame.reset();
    m_cvFrame->update();
    BringShowToFront();
}

void winPrompterFullScreen::BringShowToFront()
{
    // A window manager raises a dialog together with the window it belongs
    // to (this one), over the output window: once the dialog is gone, the
    // output window comes back on top and takes the keyboard.
    if (!m_showToFront)
        m_showToFront = new ShowToFront(this, [this] {
            if (!m_wOutputWindow)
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
            WindowStacking::takeKeyboard(m_wOutputWindow);
        });
    if (m_wOutputWindow)
        m_showToFront->request();
}

void winPrompterFullScreen::keyPressEvent(QKeyEvent* event)
{
    // The keyboard belongs to the output window; a key that reaches this
    // window all the same steers the prompter as there.
    m_ccPrompter->HandleKeyEvent(event);
}

void winPrompterFullScreen::cvFrame_Paint(Graphics& g)
{
    // The canvas paints opaque: the prompter's background wherever the still
    // picture is not.
    const int w = m_cvFrame->width();
    const int h = m_cvFrame->height();
    g.setForeColor(m_ccPrompter->oPrompter().BackgroundColor);
    if (!m_pictFrame) {
        g.fillRect(0, 0, w, h);
        return;
    }
    g.drawPicture(*m_pictFrame, 0, 0);
    if (w > m_pictFrame->width())
        g.fillRect(m_pictFrame->width(), 0, w - m_pictFrame->width(), h);
    if (h > m_pictFrame->height())
        g.fillRect(0, m_pictFrame->height(), std::min(w, m_pictFrame->width()), h - m_pictFrame->height());
}

void winPrompterFullScreen::changeEvent(QEvent* event)
{
    WindowMenuWindow::changeEvent(event);
    // Deactivation only redraws: prompting goes on when another window or
    // the output and talent windows take the activation.
    if (event->type() == QEvent::ActivationChange) {
        m_ccPrompter->update();
        // Activated while the output window shows (a window manager hands
        // the activation back here when a dialog of this window closes):
        // the output window takes it, and stands on top.
        if (isActiveWindow() && m_wOutputWindow)
            QTimer::singleShot(0, this, [this] {
                if (isActiveWindow())
                    BringShowToFront();
            });
    }
}

void winPrompterFullScreen::closeEvent(QCloseEvent* event)
{
    if (m_ccPrompter->EndShowOnWindowManagerClose(this, event))
        return;
    // The editor comes back at its place on the operator's screen, whatever
    // the window manager did with it meanwhile.
    m_screenFollow->PutEditorBack();
    m_ccPrompter->CloseContainer();
    if (m_wOutputWindow)
        m_wOutputWindow->close();
    if (m_wTalentScreen)
        m_wTalentScreen->close();
    event->accept();
}
