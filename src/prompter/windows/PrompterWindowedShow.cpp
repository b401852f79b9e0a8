#include "prompter/windows/PrompterWindowedShow.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/settings/mPreferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/screens/PrompterWindowPlace.h"
#include "prompter/screens/mPrompterScreens.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <utility>

using Output = PrompterDrawingPath::Output;

PrompterWindowedShow::PrompterWindowedShow(const QString& name, PathMaker makePath, const QSize& defaultSize,
                                           QWidget* parent)
    : PrompterShow(name, parent)
{
    setWindowTitle(QStringLiteral("Untitled"));
    setMenuBar(VelorinMenuBar::instance().createBar());
    mPrompter::KeepWindowedPrompterBackground(this, menuBar());
    setMinimumSize(550, 64);
    setMaximumSize(32000, 32000);
    // Where and as large as the last one closed, wholly on a screen.
    PrompterWindowPlace::Restore(this, defaultSize);
    setFocusPolicy(Qt::StrongFocus);

    MakeContainer(this, makePath);
    m_picture = path().MakePicture(Output::Operator, this);
    m_picture->setFocusPolicy(Qt::NoFocus);
    m_picture->setMouseTracking(true);
    m_picture->installEventFilter(this);
    setCentralWidget(m_picture);
    path().PaceFrames(false);
    Show();
}

void PrompterWindowedShow::Open()
{
    ccPrompter()->SetPrompterWindow(this);
    m_opened = true;
    setFocus();
}

void PrompterWindowedShow::Show() { WindowMenuWindow::Show(); }

void PrompterWindowedShow::DisplayScript(const std::shared_ptr<clsScript>& script,
                                         const std::shared_ptr<FTDocument>& document)
{
    // A window behind others comes to the front before the script is loaded.
    Show();
    ccPrompter()->oPrompter().AutoHide = true;
    const QPointer<PrompterWindowedShow> alive(this);
    ccPrompter()->DisplayScript(script, document, 0);
    // The copy ran with the event loop: the window may have closed meanwhile.
    if (alive && !ccPrompter()->CopyCancelled())
        PositionControls();
}

void PrompterWindowedShow::PositionControls()
{
    ccScriptPrompter& container = *ccPrompter();
    container.setGeometry(0, -5000, width(), 34);
    // The picture fills the content under the menu bar, where the window's
    // layout puts it.
    const QRect picture = m_picture->geometry();
    path().PlacePicture(Output::Operator, picture, picture.size());
    container.PrompterResized(picture.width(), picture.height());
}

void PrompterWindowedShow::Reload()
{
    // The background colour may have changed: what a resize uncovers and
    // the picture before its first frame show the new one.
    mPrompter::PaintWindowedPrompterBackground(this, menuBar());
    path().TakeBackground();
    const QPointer<PrompterWindowedShow> alive(this);
    ccPrompter()->Reload();
    if (alive)
        PositionControls();
}

void PrompterWindowedShow::ShowFitToTime() { ccPrompter()->PromptFitToTime(); }

void PrompterWindowedShow::ShowSettings() { ccPrompter()->PromptSettings(); }

bool PrompterWindowedShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_picture)
        return PrompterShow::eventFilter(watched, event);
    if (event->type() == QEvent::Resize) {
        // Laid out once the picture has taken its new size itself (an
        // OpenGL surface makes its frame buffer anew in its own resize
        // handling, after this filter): a long script's new wrapping runs
        // the event loop, which must not compose a surface halfway through
        // its resize. A burst of sizes (a corner dragged) is laid out once,
        // at the last.
        if (m_opened && !std::exchange(m_placePending, true))
            QTimer::singleShot(0, this, [this] {
                m_placePending = false;
                PositionControls();
            });
        return false;
    }
    const QSize size = m_picture->size();
    return m_mouse.handle(event, *ccPrompter(), QRect(QPoint(0, 0), size), size);
}

void PrompterWindowedShow::changeEvent(QEvent* event)
{
    PrompterShow::changeEvent(event);
    // The progress window of a copy made anew (a new width, a reload) takes
    // the activation for its while: the show goes on as it was.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !ccPrompter()->Building())
        ccPrompter()->HolderDeactivated();
}

void PrompterWindowedShow::closeEvent(QCloseEvent* event)
{
    if (ccPrompter()->EndShowOnWindowManagerClose(this, event))
        return;
    PrompterWindowPlace::Remember(this);
    ccPrompter()->CloseContainer();
    path().DropPicture(Output::Operator);
    event->accept();
}
