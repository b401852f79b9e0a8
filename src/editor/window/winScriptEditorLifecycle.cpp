// winScriptEditor: opening, activation, closing, moving, painting, resizing,
// the one-shot timers, the logo and lines, Help and Info, and the settings.

#include "editor/window/winScriptEditor.h"

#include "app/about/winAbout.h"
#include "app/application/Velorin.h"
#include "app/pictures/HIDPI.h"
#include "app/pictures/HIDPIPicture.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"
#include "app/windows/WindowMenuManager.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/ControlAnchors.h"
#include "editor/window/LineMBS.h"
#include "editor/window/ccScriptFileMenu.h"
#include "editor/window/ccScriptList.h"
#include "platform/draw/Graphics.h"
#include "platform/system/WorkPulse.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "editor/util/mScriptEditorUtil.h"
#include "editor/view/ftcScriptEditor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr Color kFrameColour{0x878787};

Color editorBackcolor()
{
    if (Velorin* app = App())
        return app->EditorBackcolor();
    return clsEditorPictureButton::EditorBackcolor();
}

bool spellCheckSetting() { return ZRB_Preferences::BooleanValue("SpellCheckEnabled", true); }

} // namespace

clsScriptManager* winScriptEditor::ScriptManager() const { return m_oScript ? m_oScript->ScriptManager : nullptr; }

// --- open -------------------------------------------------------------------------------

void winScriptEditor::Open()
{
    // The controls open before the window: the view takes its document.
    m_ftcScript->openControl();
    // 1-2: the view lays itself out (as an edit view with its margin);
    // spell checking waits for the setting.
    m_ftcScript->setEditViewMode(m_ftcScript->EditViewMargin);
    m_ftcScript->resize();
    m_ftcScript->SpellCheckEnabled = false;
    // 3: the editor's background.
    m_content->setProperty("backColor", QVariant::fromValue(editorBackcolor().rgb));
    m_content->update();
    // 4: pictures; SetWindowIcons ends by selecting the Home tab.
    SetPalletIcons();
    SetMiniPrompterIcons();
    SetWindowIcons();
    // 5: the palette shows the selection's styles.
    runCommand(QStringLiteral("UpdateStyleControls"));
    // 6: the markup colours: the stored ones when the user has set any.
    m_cDefault = Color(0x000000);
    if (auto swatch = mScriptEditorUtil::ColorIcon(m_cDefault, 16, 16))
        cvColorDefault->setIcon(swatch.get());
    setMarkupColors(m_markup->MarkupColorList());
    // 7: the script list stands level with its button, as tall as the pages.
    m_anchors->place(oScriptList, QRect(oScriptList->x(), btnScriptList->y(), oScriptList->width(), ppMain->height()));
    // 8: the screen the window is on.
    m_iScreen = ZRB::CurrentScreen(this);
    // 9: spell checking as the settings say.
    m_ftcScript->SpellCheckEnabled = spellCheckSetting();
    // The separator lines take their colour.
    for (LineMBS* line : {lnHome, lnPrompter, lnFile})
        line->openControl();
    // 10.
    tmrStart->setMode(Timer::Mode::Single);
}

void winScriptEditor::lnLine_Open(LineMBS* line) { line->setLineColor(kFrameColour); }

void winScriptEditor::tmrStart_Action()
{
    tmrStart->setMode(Timer::Mode::Off);
    Show();
    if (ccTabMain->Value() == kHomePage)
        m_ftcScript->setFocus(Qt::OtherFocusReason);
}

void winScriptEditor::tmrFocus_Action()
{
    tmrFocus->setMode(Timer::Mode::Off);
    Show();
}

// The timer runs the guarded update; other callers of "UpdateUI" (the Setup
// palette) see its failures.
void winScriptEditor::tmrUpdateUI_Action() { UpdateUITimerAction(); }

void winScriptEditor::tmrSpellCheck_Action() { runCommand(QStringLiteral("tmrSpellCheck_Action")); }

void winScriptEditor::tmrFontSize_Action()
{
    tmrFontSize->setMode(Timer::Mode::Off);
    runCommand(QStringLiteral("tmrFontSize_Action"));
}

// --- activation -------------------------------------------------------------------------

void winScriptEditor::changeEvent(QEvent* event)
{
    WindowMenuWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !m_closing) {
        if (isActiveWindow())
            Event_Activate();
        else
            Event_Deactivate();
    }
    // The title shows whether the script is changed and under which name
    // it is saved: what Save and Revert depend on. Code may change either
    // with no input reaching the window (long work ending, a script marked
    // changed), so a new title wakes a resting interface update.
    if (event->type() == QEvent::WindowTitleChange)
        WakeUpdateUI();
    // A minimised window shows nothing: its timers stop (whether or not
    // the desktop takes the activation away), and run again once it is back
    // while it is the active window.
    if (event->type() == QEvent::WindowStateChange && !m_closing) {
        if (isMinimized()) {
            tmrSpellCheck->setMode(Timer::Mode::Off);
            StopUpdateUI();
        } else if (isActiveWindow() && tmrUpdateUI->mode() == Timer::Mode::Off && !m_uiResting) {
            if (spellCheckSetting())
                tmrSpellCheck->setMode(Timer::Mode::Multiple);
            StartUpdateUI();
        }
    }
}

void winScriptEditor::Event_Activate()
{
    if (spellCheckSetting())
        tmrSpellCheck->setMode(Timer::Mode::Multiple);
    m_content->update();
    // The preview shows the settings and the text as they are now, from the
    // caret's line: one more frame, then whatever changed meanwhile (nothing
    // more when nothing did). Not in the middle of long work (a load or a
    // layout, whose progress window took the activation): the text may be
    // half laid out.
    if (m_oScript && m_oScript->MiniPrompter && ccTabMain->Value() == kSetupPage && !WorkPulse::underWay() && ReadableDoc()) {
        runCommand(QStringLiteral("MiniPrompterRender"));
        runCommand(QStringLiteral("MiniPrompterRefresh"));
    }
    if (clsScriptManager* manager = ScriptManager())
        manager->Activate(this);
    StartUpdateUI();
}

void winScriptEditor::Event_Deactivate()
{
    tmrSpellCheck->setMode(Timer::Mode::Off);
    m_content->update();
    if (m_oScript && m_oScript->MiniPrompter && ccTabMain->Value() == kSetupPage)
        runCommand(QStringLiteral("MiniPrompterRender"));
    StopUpdateUI();
}

void winScriptEditor::EnableMenuItems() { runCommand(QStringLiteral("EnableMenuItems")); }

// --- closing ----------------------------------------------------------------------------

bool winScriptEditor::Event_CancelClose(bool appQuitting)
{
    // The save question comes with the editor's file commands.
    return CancelClose ? CancelClose(appQuitting) : false;
}

void winScriptEditor::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    m_closing = true;
    tmrSpellCheck->setMode(Timer::Mode::Off);
    StopUpdateUI();
    tmrStart->setMode(Timer::Mode::Off);
    tmrFocus->setMode(Timer::Mode::Off);
    oScriptList->trmReorder.setMode(Timer::Mode::Off);
    Event_Close();
    WindowMenuWindow::closeEvent(event);
}

void winScriptEditor::Event_Close()
{
    const auto script = m_oScript;
    if (!script)
        return;
    clsScriptManager* manager = script->ScriptManager;
    script->OnEditorClose();
    if (manager)
        manager->Deactivate(this);
    m_oScript.reset();
}

// --- showing and placing ---------------------------------------------------------------------

void winScriptEditor::Show()
{
    if (!m_placed) {
        m_placed = true;
        placeAmongEditors();
    }
    WindowMenuWindow::Show();
}

void winScriptEditor::placeAmongEditors()
{
    winScriptEditor* front = nullptr;
    QList<QPoint> taken;
    for (QWidget* w : WindowMenuManager::frontToBack()) {
        auto* other = qobject_cast<winScriptEditor*>(w);
        if (!other || other == this || !other->isVisible())
            continue;
        if (!front)
            front = other;
        taken << other->frameGeometry().topLeft();
    }
    if (!front)
        return;
    const QRect frontFrame = front->frameGeometry();
    // A title bar's height as the desktop draws the front window's frame;
    // without a frame (no window manager) a usual one.
    const int step = std::max(28, front->geometry().top() - frontFrame.top());
    const QSize frame = size() + (frontFrame.size() - front->size());
    const QScreen* screen = front->screen();
    const QRect area = screen ? screen->availableGeometry() : frontFrame;
    QPoint at = frontFrame.topLeft();
    for (int tries = 0; tries < 1000; ++tries) {
        at += QPoint(step, step);
        if (at.y() + frame.height() > area.bottom() + 1)
            at.setY(area.top());
        if (at.x() + frame.width() > area.right() + 1)
            at.setX(area.left());
        const bool free = std::none_of(taken.cbegin(), taken.cend(), [&](const QPoint& p) {
            return std::abs(p.y() - at.y()) < step && std::abs(p.x() - at.x()) < step;
        });
        if (free)
            break;
    }
    move(at);
}

// --- keys ---------------------------------------------------------------------------------

void winScriptEditor::keyPressEvent(QKeyEvent* event)
{
    QMenuBar* bar = menuBar();
    if (event->key() == Qt::Key_F10 && !(event->modifiers() & ~Qt::KeypadModifier) && bar && bar->isVisible()
        && !QApplication::activePopupWidget()) {
        for (QAction* menu : bar->actions())
            if (menu->isVisible() && menu->isEnabled() && menu->menu()) {
                bar->setActiveAction(menu);
                event->accept();
                return;
            }
    }
    WindowMenuWindow::keyPressEvent(event);
}

// --- moving, painting, resizing -------------------------------------------------------------

void winScriptEditor::moveEvent(QMoveEvent* event)
{
    WindowMenuWindow::moveEvent(event);
    Event_Moved();
}

void winScriptEditor::Event_Moved()
{
    const int screen = ZRB::CurrentScreen(this);
    if (screen == m_iScreen)
        return;
    mPrompter::ShowStandBy(this);
    m_iScreen = screen;
}

void winScriptEditor::Event_Paint(Graphics& g)
{
    const QVariant back = m_content->property("backColor");
    if (back.isValid()) {
        g.setForeColor(Color(back.value<uint32_t>()));
        g.fillRect(0, 0, m_content->width(), m_content->height());
    }
    g.setPenWidth(1);
    g.setForeColor(kFrameColour);
    const int l = ppMain->x();
    const int t = ppMain->y();
    const int w = ppMain->width();
    const int h = ppMain->height();
    g.drawLine(l, t - 1, l, t + h);
    g.drawLine(l + w, t - 1, l + w, t + h);
    g.drawLine(l, t + h, l + w, t + h);
}

void winScriptEditor::resizeEvent(QResizeEvent* event)
{
    WindowMenuWindow::resizeEvent(event);
    layoutControls();
    Resize();
}

void winScriptEditor::Resize()
{
    if (m_ftcScript)
        m_ftcScript->resize();
    if (btnScriptList)
        btnScriptList->update();
}

void winScriptEditor::cvLogo_Paint(Graphics& g)
{
    // At its own size, or made smaller to show whole in the canvas.
    if (m_picIcon && m_picIcon->width() > 0 && m_picIcon->height() > 0) {
        const double fit = std::min({1.0, cvLogo->width() / double(m_picIcon->width()),
                                     cvLogo->height() / double(m_picIcon->height())});
        HIDPI::drawPicture(g, *m_picIcon, 0, 0, m_picIcon->width() * fit, m_picIcon->height() * fit, 0, 0, -1, -1);
    }
}

// --- Help and Info ------------------------------------------------------------------------

void winScriptEditor::btnHelp_Action()
{
    if (Velorin* app = App())
        app->ShowHelp();
}

void winScriptEditor::btnInfo_Action() { winAbout::showWindow(); }

// --- settings -----------------------------------------------------------------------------

void winScriptEditor::PreferencesChanged()
{
    // A hidden editor (a full-screen prompter runs over it) takes the new
    // settings but leaves the screens to the prompter.
    if (isVisible())
        mPrompter::ShowStandBy(this);
    // A text being loaded or laid out takes the settings once that work has
    // ended: an edit of it now would change (or empty) the text being built
    // and mark the script changed.
    if (Loading() || WorkPulse::underWay() || (getDoc() && getDoc()->isHeldFromLayout())) {
        if (!std::exchange(m_preferencesDue, true))
            WorkPulse::afterWork(this, [this] {
                m_preferencesDue = false;
                PreferencesChanged();
            });
        return;
    }
    const auto doc = ReadableDoc();
    if (!doc)
        return;
    const double spacing = mPreferences::LineSpacing();
    const bool spacingChanged = spacing != m_lineSpacingSetting;
    m_lineSpacingSetting = spacing;
    if (doc->getParagraphCount() == 1) {
        const auto first = doc->getParagraph(0);
        if (first && first->getLength() == 0) {
            // An empty script takes the font settings for its text to come.
            runCommand(QStringLiteral("ApplyDefaultParagraphStyle"));
            doc->deleteAll();
            return;
        }
    }
    if (spacingChanged)
        setLineSpacing(spacing);
}

void winScriptEditor::RefreshRecents() { oFileMenu->LoadRecents(); }
