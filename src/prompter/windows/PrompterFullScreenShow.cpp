#include "prompter/windows/PrompterFullScreenShow.h"

#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/mPreferences.h"
#include "app/ui/EventCanvas.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/system/WindowStacking.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/windows/PrompterScreenFollow.h"
#include "prompter/windows/PrompterScreenWindow.h"
#include "prompter/windows/PrompterStandby.h"
#include "prompter/windows/ShowToFront.h"
#include "prompter/windows/winTime.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

using Output = PrompterDrawingPath::Output;

PrompterFullScreenShow::PrompterFullScreenShow(const QString& name, PathMaker makePath, QWidget* parent)
    : PrompterShow(name, parent)
{
    // A plain black box over a screen, without title bar or menu bar.
    mPrompter::MakeScreenWindow(this, QSize(550, 466));

    auto* content = new QWidget(this);
    setCentralWidget(content);
    MakeContainer(content, makePath);
    ccPrompter()->setGeometry(0, -58, 550, 34);
    m_cvFrame = new EventCanvas(content);
    m_cvFrame->setObjectName(QStringLiteral("cvFrame"));
    m_cvFrame->setGeometry(185, 44, 100, 100);
    m_cvFrame->setAttribute(Qt::WA_OpaquePaintEvent);
    m_cvFrame->Paint = [this](Graphics& g) { cvFrame_Paint(g); };
    m_efKeyPress = mPrompter::MakeKeyField(content, this, QRect(-102, -7, 80, 22));
    if (!path().OperatorPictureInOwnWindow()) {
        // The operator's picture lies over the still picture's canvas.
        m_picture = path().MakePicture(Output::Operator, content);
        m_picture->setGeometry(115, 82, 336, 313);
        m_picture->setFocusPolicy(Qt::NoFocus);
        m_picture->setMouseTracking(true);
        m_picture->installEventFilter(this);
    }

    m_screenFollow = new PrompterScreenFollow(
        this, m_iPrimaryScreen, m_iTalentScreen,
        {[this]() -> QWidget* { return m_wTalentScreen.data(); },
         [this] {
             std::vector<QWidget*> windows{this};
             if (m_wOutputWindow)
                 windows.push_back(m_wOutputWindow.data());
             return windows;
         },
         [this] { PositionWindow(); }, [this] { BringShowToFront(); },
         [this]() -> QWidget* {
             if (!m_screenFollow->OperatorPictureShown() && m_wTalentScreen && m_wTalentScreen->isVisible())
                 return m_wTalentScreen.data();
             return KeyWindow();
         },
         [this] { FollowScreens(); }, [this](bool managerChanged) { KeepShowOnTop(managerChanged); }});
    // Visible at once, at its design size; the script then moves it to its
    // editor's corner, and the first display covers the screens.
    WindowMenuWindow::Show();
}

PrompterFullScreenShow::~PrompterFullScreenShow()
{
    ccPrompter()->StopAnimation();
    delete m_wOutputWindow.data();
    delete m_wTalentScreen.data();
}

void PrompterFullScreenShow::Open()
{
    ccPrompter()->SetPrompterWindow(this);
    m_efKeyPress->setFocus();
}

QWidget* PrompterFullScreenShow::KeyWindow() const
{
    if (path().OperatorPictureInOwnWindow())
        return m_wOutputWindow.data();
    return const_cast<PrompterFullScreenShow*>(this);
}

void PrompterFullScreenShow::DisplayScript(const std::shared_ptr<clsScript>& script,
                                           const std::shared_ptr<FTDocument>& document)
{
    ccScriptPrompter& container = *ccPrompter();
    container.StopAnimation();
    const bool placed = m_screenFollow->Search();
    if (placed && !m_wTalentScreen) {
        m_wTalentScreen = MakeTalentWindow();
        m_wTalentScreen->ccPrompter = &container;
    }
    if (placed)
        container.oPrompter().ShowControls = true;
    else
        container.oPrompter().AutoHide = true;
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
    const QPointer<PrompterFullScreenShow> self(this);
    mPrompter::PaintNow({m_wTalentScreen.data(), m_wOutputWindow.data(), this});
    if (!self)
        return;  // closed and deleted while the windows mapped
    container.DisplayScript(script, document, m_iPrompterWidth);
}

void PrompterFullScreenShow::PositionWindow()
{
    const QRect primary = mPrompter::ScreenRect(m_iPrimaryScreen);
    mPrompter::CoverScreen(this, primary);
    if (m_wOutputWindow)
        mPrompter::CoverScreen(m_wOutputWindow, primary);
    QSize picture = primary.size();
    if (m_wTalentScreen) {
        // A talent screen that went away: the talent window stands on the
        // operator's screen meanwhile (PrompterScreenFollow hides it).
        const QRect talent = mPrompter::ScreenExists(m_iTalentScreen) ? mPrompter::ScreenRect(m_iTalentScreen) : primary;
        mPrompter::CoverScreen(m_wTalentScreen, talent);
        picture = path().PictureSize(primary.size(), talent.size());
        m_wTalentScreen->PrompterWidth = picture.width();
        m_wTalentScreen->PrompterHeight = picture.height();
    }
    m_iPrompterWidth = picture.width();
    m_iPrompterHeight = picture.height();
}

void PrompterFullScreenShow::FollowScreens()
{
    const int32_t width = m_iPrompterWidth;
    const int32_t height = m_iPrompterHeight;
    if (!m_screenFollow->Follow())
        return;
    if (m_wOutputWindow && m_screenFollow->OperatorPictureShown())
        m_wOutputWindow->raise();
    if (width != m_iPrompterWidth || height != m_iPrompterHeight)
        PositionControls();
    PaceFrames();
}

void PrompterFullScreenShow::KeepShowOnTop(bool managerChanged)
{
    if (!isVisible())
        return;
    // Raised only when the window manager has them the wrong way round: a
    // raise changes the stacking, and this is asked again.
    m_screenFollow->KeepTalentAboveStandBy();
    if (m_wOutputWindow && m_wOutputWindow->isVisible() && m_screenFollow->OperatorPictureShown()
        && WindowStacking::above(m_wOutputWindow, this) == false)
        m_wOutputWindow->raise();
    if (managerChanged && KeyWindow())
        BringShowToFront();
}

void PrompterFullScreenShow::CreateOutputWindow()
{
    const bool made = !m_wOutputWindow && path().OperatorPictureInOwnWindow();
    if (made) {
        m_wOutputWindow = MakeOutputWindow();
        m_wOutputWindow->ccPrompter = ccPrompter();
    }
    // The pacing is set before a new window exists: its surface's format
    // takes the swap interval.
    PaceFrames();
    if (made) {
        mPrompter::CoverScreen(m_wOutputWindow, mPrompter::ScreenRect(m_iPrimaryScreen));
        m_wOutputWindow->show();
    }
}

void PrompterFullScreenShow::PaceFrames()
{
    path().PaceFrames(m_wTalentScreen && m_screenFollow->TalentScreenPresent());
}

void PrompterFullScreenShow::PositionControls()
{
    ccScriptPrompter& container = *ccPrompter();
    container.setGeometry(0, -5000, width(), container.height());
    m_cvFrame->setGeometry(0, 0, width(), height());
    const QSize prompter(m_iPrompterWidth, m_iPrompterHeight);
    if (m_picture)
        path().PlacePicture(Output::Operator, QRect(QPoint(0, 0), prompter.boundedTo(size())), prompter);
    if (m_wOutputWindow) {
        m_wOutputWindow->PrompterWidth = m_iPrompterWidth;
        m_wOutputWindow->PrompterHeight = m_iPrompterHeight;
        m_wOutputWindow->PositionControls();
    }
    container.PrompterResized(m_iPrompterWidth, m_iPrompterHeight);
    if (m_wTalentScreen)
        m_wTalentScreen->PositionControls();
}

void PrompterFullScreenShow::Reload()
{
    const QPointer<PrompterFullScreenShow> alive(this);
    ccPrompter()->Reload();
    if (alive)
        PositionControls();
}

void PrompterFullScreenShow::Show()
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

void PrompterFullScreenShow::HideEditor()
{
    if (const std::shared_ptr<clsScript>& script = ccPrompter()->oPrompter().Script())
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

void PrompterFullScreenShow::FreezePrompter()
{
    clsPrompter& engine = ccPrompter()->oPrompter();
    engine.Pause();
    // A dialog opens over the strip: the strip would never hear the
    // pointer leave, and a tooltip shown or waiting would come back with
    // the new output window.
    if (clsPrompterToolbar* strip = engine.Toolbar())
        strip->DismissTooltip();
    ccPrompter()->StopAnimation();
    if (!m_wOutputWindow)
        return;  // the operator's picture stays, showing its last frame
    if (std::shared_ptr<Picture> still = path().StillPicture())
        m_pictFrame = std::move(still);
    m_cvFrame->repaint();
    PrompterScreenWindow* output = m_wOutputWindow;
    m_wOutputWindow = nullptr;
    output->setAttribute(Qt::WA_DeleteOnClose);
    output->close();
}

void PrompterFullScreenShow::ShowSettings()
{
    if (!ccPrompter()->oPrompter().Script())
        return;
    HideEditor();
    FreezePrompter();
    if (ccScriptPrompter::preferencesHook())
        ccScriptPrompter::preferencesHook()(this);
}

void PrompterFullScreenShow::ShowFitToTime()
{
    HideEditor();
    FreezePrompter();
    auto* dialog = new winTime(this);
    dialog->Display(&ccPrompter()->oPrompter(), this);
    dialog->restartPrompting = [window = QPointer<PrompterFullScreenShow>(this)] {
        if (window)
            window->RestartPrompting();
    };
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void PrompterFullScreenShow::RestartPrompting()
{
    CreateOutputWindow();
    if (m_wOutputWindow) {
        m_wOutputWindow->PrompterWidth = m_iPrompterWidth;
        m_wOutputWindow->PrompterHeight = m_iPrompterHeight;
        m_wOutputWindow->PositionControls();
    }
    path().ResetDisplay();
    ccPrompter()->StartAnimation();
    // The live windows cover the still picture from now on: it goes, so
    // that nothing stale can show, whatever stacking a desktop makes.
    m_pictFrame.reset();
    m_cvFrame->update();
    BringShowToFront();
}

void PrompterFullScreenShow::BringShowToFront()
{
    // A window manager raises a dialog together with the window it belongs
    // to (this one), over the output window: once the dialog is gone, the
    // show comes back on top and its key window takes the keyboard.
    if (!m_showToFront)
        m_showToFront = new ShowToFront(this, [this] {
            QWidget* keys = KeyWindow();
            if (!keys || !isVisible())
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
            WindowStacking::takeKeyboard(keys);
        });
    if (KeyWindow())
        m_showToFront->request();
}

void PrompterFullScreenShow::cvFrame_Paint(Graphics& g)
{
    // The canvas paints opaque: the prompter's background wherever the still
    // picture is not.
    const int w = m_cvFrame->width();
    const int h = m_cvFrame->height();
    g.setForeColor(ccPrompter()->oPrompter().BackgroundColor);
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

bool PrompterFullScreenShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_efKeyPress && event->type() == QEvent::KeyPress) {
        ccPrompter()->HandleKeyEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (watched == m_picture && m_picture)
        return m_mouse.handle(event, *ccPrompter(), m_picture->geometry(), size());
    return PrompterShow::eventFilter(watched, event);
}

void PrompterFullScreenShow::changeEvent(QEvent* event)
{
    PrompterShow::changeEvent(event);
    // Deactivation only redraws: prompting goes on when another window or
    // the output and talent windows take the activation.
    if (event->type() == QEvent::ActivationChange) {
        ccPrompter()->update();
        // Activated while an output window shows (a window manager hands
        // the activation back here when a dialog of this window closes):
        // the output window takes it, and stands on top.
        if (isActiveWindow() && m_wOutputWindow)
            QTimer::singleShot(0, this, [this] {
                if (isActiveWindow())
                    BringShowToFront();
            });
    }
}

void PrompterFullScreenShow::closeEvent(QCloseEvent* event)
{
    if (ccPrompter()->EndShowOnWindowManagerClose(this, event))
        return;
    // The editor comes back at its place on the operator's screen, whatever
    // the window manager did with it meanwhile.
    m_screenFollow->PutEditorBack();
    ccPrompter()->CloseContainer();
    if (m_wOutputWindow)
        m_wOutputWindow->close();
    if (m_wTalentScreen)
        m_wTalentScreen->close();
    event->accept();
}
