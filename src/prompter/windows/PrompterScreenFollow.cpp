#include "prompter/windows/PrompterScreenFollow.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/mPrompter.h"
#include "platform/system/WindowStacking.h"
#include "prompter/screens/PrompterScreenWatch.h"
#include "prompter/windows/PrompterStandby.h"
#include "prompter/screens/PrompterWindowPlace.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/windows/winPrompterStandby.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

// The present screens' names, in the desktop's order (the main screen first).
QStringList presentScreenNames()
{
    QStringList names;
    const int32_t count = int32_t(mPrompter::ScreenRects().size());
    for (int32_t i = 0; i < count; ++i)
        names << mPrompter::ScreenName(i);
    return names;
}

} // namespace

PrompterScreenFollow::PrompterScreenFollow(QWidget* show, int32_t& primary, int32_t& talent, Hooks hooks)
    : QObject(show), m_show(show), m_primary(primary), m_talent(talent), m_hooks(std::move(hooks))
{
}

PrompterScreenFollow::Found PrompterScreenFollow::FindScreens(const QStringList& present, const QString& primaryName,
                                                              const QString& talentName)
{
    Found found;
    if (!primaryName.isEmpty())
        found.primary = int32_t(present.indexOf(primaryName));
    if (!talentName.isEmpty())
        found.talent = int32_t(present.indexOf(talentName));
    if (found.talent == found.primary)
        found.talent = -1;
    return found;
}

bool PrompterScreenFollow::Search()
{
    bool found = false;
    if (mPrompter::DualScreenMode())
        found = mPrompter::FindScreens(m_show, m_primary, m_talent);
    if (found && (!mPrompter::ScreenExists(m_talent) || m_talent == m_primary))
        found = false;
    // An index kept from an earlier search names a present screen, never the
    // talent's.
    if (!mPrompter::ScreenExists(m_primary) || (found && m_primary == m_talent)) {
        m_primary = 0;
        if (found && m_talent == 0)
            m_primary = 1;
        if (!mPrompter::ScreenExists(m_primary)) {
            m_primary = 0;
            found = false;
        }
    }
    return found;
}

void PrompterScreenFollow::Watch(QWidget* editor)
{
    if (!m_screenWatch)
        m_screenWatch = new PrompterScreenWatch(this, [this] {
            if (m_hooks.screensChanged)
                m_hooks.screensChanged();
        });
    if (!m_stackingWatch)
        m_stackingWatch = new WindowStacking::Watch(this, [this](bool managerChanged) {
            if (m_show->isVisible() && m_hooks.stackingChanged)
                m_hooks.stackingChanged(managerChanged);
            // A window mapped or stacked anew (the show's own, once the
            // window manager has them): the keyboard comes with them.
            KeepKeyboard();
        });
    if (!m_keyboardBack) {
        m_keyboardBack = new QTimer(this);
        m_keyboardBack->setSingleShot(true);
        m_keyboardBack->setInterval(kKeyboardBackMs);
        connect(m_keyboardBack, &QTimer::timeout, this, [this] { TakeKeyboardBack(); });
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { KeepKeyboard(); });
    }
    KeepKeyboard();
    QWidget* talent = talentWindow();
    m_primaryName = mPrompter::ScreenName(m_primary);
    m_talentName = talent ? mPrompter::ScreenName(m_talent) : QString();
    m_operatorPictureShown = true;
    m_talentPresent = talent != nullptr;
    if (talent) {
        const QRect talentRect = mPrompter::ScreenRect(m_talent);
        PrompterStandby::FollowShow(m_show, &talentRect);
    }
    m_editor = editor && editor->isWindow() && editor->isVisible() ? editor : nullptr;
    m_editorPlace = QRect();
    if (m_editor) {
        const QRect screen = mPrompter::ScreenRect(m_primary);
        const QRect frame = m_editor->frameGeometry();
        if (screen.contains(frame.center()))
            m_editorPlace = QRect(frame.topLeft() - screen.topLeft(), m_editor->size());
    }
}

bool PrompterScreenFollow::Follow()
{
    if (!m_show->isVisible())
        return false;
    QWidget* talent = talentWindow();
    const bool primaryWasPresent = m_operatorPictureShown;
    const Found found = FindScreens(presentScreenNames(), m_primaryName, m_talentName);
    m_talentPresent = talent && found.talent >= 0;
    if (m_talentPresent)
        m_talent = found.talent;
    m_operatorPictureShown = found.primary >= 0;
    if (m_operatorPictureShown) {
        m_primary = found.primary;
    } else if (!m_talentPresent && mPrompter::ScreenExists(0)) {
        // Neither of the show's monitors is there (one show on a monitor
        // replaced by another): the operator's picture goes on on the main
        // screen meanwhile, and back to its own monitor when it comes.
        m_primary = 0;
        m_operatorPictureShown = true;
    }

    if (!m_operatorPictureShown) {
        WaitWithoutOperatorScreen(talent);
        return true;
    }
    if (talent && !m_talentPresent) {
        // The show goes on on the operator's screen alone, at its size:
        // nothing of the talent's comes over the operator's picture.
        const QRect primary = mPrompter::ScreenRect(m_primary);
        for (QWidget* w : m_hooks.operatorWindows())
            if (w)
                mPrompter::CoverScreen(w, primary);
        talent->hide();
        PrompterStandby::FollowShow(m_show, nullptr);
    } else {
        m_hooks.positionWindow();
        if (talent) {
            const QRect talentRect = mPrompter::ScreenRect(m_talent);
            PrompterStandby::FollowShow(m_show, &talentRect);
            talent->show();
            talent->raise();
            PrompterStandby::KeepAboveStandBy(talent);
        }
    }
    PutEditorBack();
    // The keyboard, if the talent's window had it or the operator's windows
    // come back, goes to the operator's; and wherever a window manager
    // handed it on while the monitors changed.
    if (!primaryWasPresent || KeyboardAway())
        m_hooks.bringToFront();
    return true;
}

void PrompterScreenFollow::WaitWithoutOperatorScreen(QWidget* talent)
{
    // Nothing of the operator's picture, which has no monitor now, comes
    // over the talent's: a window manager would move the operator's windows
    // onto the monitor that is left.
    for (QWidget* w : m_hooks.operatorWindows())
        if (w && !(w->windowState() & Qt::WindowMinimized))
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
    if (!talent)
        return;
    if (!m_talentPresent) {
        talent->hide();
        PrompterStandby::FollowShow(m_show, nullptr);
        return;
    }
    const QRect talentRect = mPrompter::ScreenRect(m_talent);
    mPrompter::CoverScreen(talent, talentRect);
    PrompterStandby::FollowShow(m_show, &talentRect);
    talent->show();
    talent->raise();
    PrompterStandby::KeepAboveStandBy(talent);
    // The keys reach the show through the talent's window meanwhile.
    WindowStacking::takeKeyboard(talent);
}

bool PrompterScreenFollow::KeyboardAway() const
{
    QWidget* keys = m_hooks.keyboardWindow ? m_hooks.keyboardWindow() : nullptr;
    if (!m_show->isVisible() || !keys || !keys->isVisible() || QApplication::activeModalWidget()
        || QApplication::activePopupWidget())
        return false;
    // A window of ours that is not one of the show's (the editor brought
    // forward, a dialog, the progress of long work) keeps the keyboard.
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus != keys->windowHandle()) {
        const QWidget* owner = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == focus)
                owner = w;
        const bool ofTheShow = owner
                               && (owner->property(IPrompterWindow::kShowScreenProperty).toBool()
                                   || owner == PrompterStandby::StandByWindow());
        if (!ofTheShow)
            return false;
    }
    // Where the X server has the focus, which a window manager may keep on
    // a window of its own while Qt takes ours for the active one; and
    // nothing of another client's stacked over it (a panel over a window
    // the window manager does not take for its active one).
    if (const std::optional<bool> has = WindowStacking::hasKeyboard(keys); has.has_value())
        return !*has || WindowStacking::coveredByOthers(keys).value_or(false);
    return QGuiApplication::focusWindow() != keys->windowHandle();
}

void PrompterScreenFollow::KeepKeyboard()
{
    if (m_keyboardBack && !m_keyboardBack->isActive() && KeyboardAway())
        m_keyboardBack->start();
}

void PrompterScreenFollow::TakeKeyboardBack()
{
    if (!KeyboardAway() || !m_hooks.bringToFront) {
        m_keyboardTries = 0;
        return;
    }
    // A window manager that stacks a full-screen window above its panels
    // only once it is its active one is asked for the state anew.
    if (QWidget* keys = m_hooks.keyboardWindow(); keys && WindowStacking::coveredByOthers(keys).value_or(false)
                                                  && (keys->windowState() & Qt::WindowFullScreen)) {
        keys->setWindowState(keys->windowState() & ~Qt::WindowFullScreen);
        keys->setWindowState(keys->windowState() | Qt::WindowFullScreen);
    }
    m_hooks.bringToFront();
    // Looked at again a moment later, a few times: the window manager
    // answers in its own time, and says nothing when it refuses.
    if (++m_keyboardTries < kKeyboardTries)
        m_keyboardBack->start();
}

void PrompterScreenFollow::KeepTalentAboveStandBy()
{
    QWidget* talent = talentWindow();
    if (talent && m_talentPresent && talent->isVisible())
        if (const winPrompterStandby* standBy = PrompterStandby::StandByWindow(); standBy && standBy->isVisible())
            if (WindowStacking::above(talent, standBy) == false)
                talent->raise();
}

void PrompterScreenFollow::PutEditorBack()
{
    if (!m_editor || !m_editor->isVisible() || m_editorPlace.isNull() || !m_operatorPictureShown
        || mPrompter::ScreenName(m_primary) != m_primaryName)
        return;
    PrompterWindowPlace::PutOnMonitor(m_editor, mPrompter::ScreenRect(m_primary), mPrompter::ScreenFreeArea(m_primary),
                                      m_editorPlace);
}
