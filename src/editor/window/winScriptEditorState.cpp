// winScriptEditor: keeping the controls in step with the text and the settings.
//
// While the window is active, tmrUpdateUI runs UpdateUI every 250 ms. Each
// run works out every control's enabled state or shown value afresh and
// writes a control only where it differs. A run that fails is abandoned where it failed: the timer swallows
// the error and waits 1500 ms before the next run; a good run brings the
// period back to 250 ms. The spell-check timer restarts the view's
// background spell check every 2000 ms; Edit > Spell Check switches it.
//
// A window nobody touches polls nothing: a run of the timer brings the
// menus up to date only when it wrote a control or something woke the
// update since the last run (an input in the window, a menu command, a
// change of the text, the clipboard or a setting; see WakeUpdateUI), and
// after kUpdateUIQuietRuns runs in a row with neither the timer rests until
// the next wake-up. So an idle editor touches no control and no menu item,
// and its only periodic work is the caret's blink (and the spell check's
// look for stale paragraphs). A minimised window runs neither timer.

#include "editor/window/winScriptEditor.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/controls/clsToolbarItem.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/ccScriptFileMenu.h"
#include "platform/text/Text.h"
#include "textengine/document/FTDocument.h"

#include <QPushButton>
#include <QStackedWidget>

namespace {

void setItemEnabled(const std::shared_ptr<clsToolbarItem>& item, bool enabled)
{
    if (item && item->Enabled() != enabled)
        item->setEnabled(enabled);
}

// Writes the enabled state when it differs; answers whether it wrote.
bool setEnabledWhenDifferent(QWidget* control, bool enabled)
{
    if (control->isEnabled() == enabled)
        return false;
    control->setEnabled(enabled);
    return true;
}

// A clipboard or undo button: enabled as computed, and never shown pressed
// while disabled.
void setEditButtonEnabled(clsEditorPictureButton* button, bool enabled)
{
    if (setEnabledWhenDifferent(button, enabled))
        button->update();
    if (!button->isEnabled() && button->Value())
        button->setValue(false);
}

// Shows a value on a toggle: disabled for the moment of the setting, so
// that nothing takes it for the user's click; the button ends enabled.
void setToggle(clsEditorPictureButton* button, bool value)
{
    button->setEnabled(false);
    button->setValue(value);
    button->setEnabled(true);
}

// A style button's value when it differs; answers whether it wrote.
bool setValueWhenDifferent(clsEditorPictureButton* button, bool value)
{
    if (button->Value() == value)
        return false;
    button->setValue(value);
    return true;
}

} // namespace

void winScriptEditor::bindStateCommands()
{
    setCommand(QStringLiteral("UpdateUI"), [this] { UpdateUI(); });
    setCommand(QStringLiteral("UpdateStyleControls"), [this] { UpdateStyleControls(); });
    setCommand(QStringLiteral("tmrSpellCheck_Action"), [this] { SpellCheckTimerAction(); });
    setCommand(QStringLiteral("tmrFontSize_Action"), [this] { FontSizeTimerAction(); });
    setCommand(QStringLiteral("_EditSpellCheck_Action"), [this] { _EditSpellCheck_Action(); });
}

// --- the interface update ----------------------------------------------------------------

void winScriptEditor::UpdateUITimerAction()
{
    if (m_oScript && !ReadableDoc()) {
        // The text cannot be read now (a load builds it, a layout holds it):
        // the next run does the whole work.
        m_uiWoken = true;
        m_uiQuietRuns = 0;
        return;
    }
    const bool woken = std::exchange(m_uiWoken, false);
    bool wrote = false;
    try {
        if (m_oScript) {
            const std::vector<int> before = ShownInterfaceState();
            UpdateInterfaceControls();
            wrote = ShownInterfaceState() != before;
            // The menus follow what the controls show; with nothing written
            // and nothing woken since, they are as the last run left them.
            if (wrote || woken)
                UpdateMenus();
        }
    } catch (...) {
        // Swallowed: the controls written so far keep their states. The
        // next run counts as woken: it does the whole work again.
        tmrUpdateUI->setPeriod(kUpdateUIRetryPeriod);
        m_uiWoken = true;
        m_uiQuietRuns = 0;
        return;
    }
    if (tmrUpdateUI->period() != kUpdateUIPeriod)
        tmrUpdateUI->setPeriod(kUpdateUIPeriod);
    if (wrote || woken) {
        m_uiQuietRuns = 0;
        return;
    }
    if (++m_uiQuietRuns >= kUpdateUIQuietRuns) {
        m_uiResting = true;
        tmrUpdateUI->setMode(Timer::Mode::Off);
    }
}

void winScriptEditor::WakeUpdateUI()
{
    m_uiWoken = true;
    m_uiQuietRuns = 0;
    if (!m_uiResting)
        return;
    m_uiResting = false;
    tmrUpdateUI->setMode(Timer::Mode::Multiple);
}

void winScriptEditor::StartUpdateUI()
{
    m_uiResting = false;
    m_uiWoken = true;
    m_uiQuietRuns = 0;
    tmrUpdateUI->setMode(Timer::Mode::Multiple);
}

void winScriptEditor::StopUpdateUI()
{
    // Stopped, not resting: a wake-up does not start it again.
    m_uiResting = false;
    tmrUpdateUI->setMode(Timer::Mode::Off);
}

std::vector<int> winScriptEditor::ShownInterfaceState() const
{
    std::vector<int> state;
    state.reserve(64);
    for (const std::shared_ptr<clsToolbarItem>* item : {&tbr->tiCopy, &tbr->tiPaste, &tbr->tiCut, &tbr->tiDelete,
                                                         &tbr->tiUndo, &tbr->tiRedo, &tbr->tiSave, &tbr->tiSaveAs,
                                                         &tbr->tiRevert})
        state.push_back(*item ? int((*item)->Enabled()) : -1);
    for (const clsEditorPictureButton* button :
         {btnCopy, btnCut, btnPaste, btnChangeCase, btnIndent, btnUndo, btnRedo, btnVertical, btnHorizontal,
          btnFullScreen, btnDualScreen, btnShowTimer, btnShowTimerArrow, btnLooping, btnBold, btnItalic,
          btnUnderline, btnAlignLeft, btnAlignCenter, btnAlignRight, oFileMenu->btnSave, oFileMenu->btnSaveAs}) {
        state.push_back(int(button->isEnabled()));
        state.push_back(int(button->Value()));
    }
    state.push_back(int(oFileMenu->btnRevert->isEnabled()));
    state.push_back(int(qHash(cboFont->currentText())));
    state.push_back(int(qHash(cboFontSize->currentText())));
    for (const Color& colour : {m_cCueColor, m_cBackgroundColor, m_cFontColor})
        state.push_back(int(colour.rgb));
    return state;
}

void winScriptEditor::UpdateUI()
{
    if (!m_oScript || !ReadableDoc())
        return;
    UpdateInterfaceControls();
    UpdateMenus();
}

void winScriptEditor::UpdateMenus()
{
    // The menus follow the same state: the window in front runs the bar's
    // enabling pass, so an item's shortcut and its look agree with the buttons.
    if (isActiveWindow())
        VelorinMenuBar::instance().enableMenuItems();
}

void winScriptEditor::UpdateInterfaceControls()
{
    const std::shared_ptr<FTDocument> doc = ReadableDoc();
    if (!doc)
        return;
    ftcScriptEditor& view = *m_ftcScript;

    // 1-2: the style controls, then the clipboard queries, once each.
    UpdateStyleControls();
    const bool copy = view.isCopyActionAvailable();
    const bool paste = view.isPasteActionAvailable();
    const bool cut = view.isCutActionAvailable();
    const bool clear = view.isClearActionAvailable();
    const bool selected = doc->isSelected();

    // 3: the toolbar's clipboard items.
    setItemEnabled(tbr->tiCopy, copy);
    setItemEnabled(tbr->tiPaste, paste);
    setItemEnabled(tbr->tiCut, cut);
    setItemEnabled(tbr->tiDelete, clear);

    // 4: the Home page's clipboard and editing buttons.
    setEditButtonEnabled(btnCopy, copy);
    setEditButtonEnabled(btnCut, cut);
    setEditButtonEnabled(btnPaste, paste);
    setEnabledWhenDifferent(btnChangeCase, selected);
    if (setValueWhenDifferent(btnIndent, HasIndent()))
        btnIndent->update();

    // 5: undo and redo.
    const bool undo = view.isUndoActionAvailable();
    const bool redo = view.isRedoActionAvailable();
    setItemEnabled(tbr->tiUndo, undo);
    setItemEnabled(tbr->tiRedo, redo);
    setEditButtonEnabled(btnUndo, undo);
    setEnabledWhenDifferent(btnRedo, redo);

    // 6: the file commands on the toolbar and the File page.
    setItemEnabled(tbr->tiSave, IsFileSaveActionAvailable());
    oFileMenu->SaveEnabled(IsFileSaveActionAvailable());
    setItemEnabled(tbr->tiSaveAs, IsFileSaveAsActionAvailable());
    oFileMenu->SaveAsEnabled(IsFileSaveAsActionAvailable());
    setItemEnabled(tbr->tiRevert, IsFileRevertActionAvailable());
    oFileMenu->RevertEnabled(IsFileRevertActionAvailable());

    // 7: the Setup page's toggles. A toggle that shows a new value of a
    // setting the mini prompter draws has it show the script again while
    // the Setup page is in front.
    const auto showSetting = [this](clsEditorPictureButton* button, bool value, bool redisplay) {
        if (button->Value() == value)
            return;
        setToggle(button, value);
        if (redisplay && ppMain->currentIndex() == kSetupPage)
            runCommand(QStringLiteral("MiniPrompterRefresh"));
    };
    showSetting(btnVertical, mPreferences::VerticalMirror(), true);
    showSetting(btnHorizontal, mPreferences::HorizontalMirror(), true);
    const bool fullScreen = mPreferences::FullScreenMode();
    showSetting(btnFullScreen, fullScreen, false);
    if (fullScreen) {
        const bool dual = mPreferences::DualScreenMode();
        if (!btnDualScreen->isEnabled() || btnDualScreen->Value() != dual)
            setToggle(btnDualScreen, dual);
    } else {
        // Dual-screen mode needs full-screen mode: shown off, not to be pressed.
        setEnabledWhenDifferent(btnDualScreen, false);
        setValueWhenDifferent(btnDualScreen, false);
    }
    showSetting(btnShowTimer, mPreferences::ShowTimer(), true);
    if (setEnabledWhenDifferent(btnShowTimerArrow, btnShowTimer->Value()))
        btnShowTimerArrow->update();
    showSetting(btnLooping, mPreferences::ContinuousLoop(), true);

    // 8: the colour buttons whose colour changed.
    RebuildColorButtons(false);
}

void winScriptEditor::UpdateStyleControls()
{
    // An empty selection reports nothing useful: the controls keep what
    // they show. Without a selection the caret's attributes are shown.
    if (!ReadableDoc() || HasEmptySelection())
        return;
    ftcScriptEditor& view = *m_ftcScript;
    cboFont->setFont(TextUtil::toQString(view.selectionFontName()));
    setValueWhenDifferent(btnBold, view.selectionBold(false));
    if (setValueWhenDifferent(btnItalic, view.selectionItalic(false)))
        btnItalic->update();
    if (setValueWhenDifferent(btnUnderline, view.selectionUnderline(false)))
        btnUnderline->update();
    cboFontSize->setFontSize(view.selectionFontSize());
    // Paragraphs of mixed alignment answer 0: all three show off.
    const std::pair<clsEditorPictureButton*, int32_t> alignments[] = {
        {btnAlignLeft, 1}, {btnAlignCenter, 2}, {btnAlignRight, 3}};
    for (const auto& [button, alignment] : alignments)
        if (setValueWhenDifferent(button, view.selectionAlignment() == alignment))
            button->update();
}

// --- spelling ------------------------------------------------------------------------------

void winScriptEditor::SpellCheckTimerAction()
{
    // A window whose spell check failed once checks no more.
    if (m_bSpellCheckFailed) {
        tmrSpellCheck->setMode(Timer::Mode::Off);
        return;
    }
    try {
        m_ftcScript->checkSpelling(true);
    } catch (...) {
        m_bSpellCheckFailed = true;
        tmrSpellCheck->setMode(Timer::Mode::Off);
        throw;
    }
}

bool winScriptEditor::_EditSpellCheck_Action()
{
    const bool enabled = !m_ftcScript->SpellCheckEnabled;
    m_ftcScript->SpellCheckEnabled = enabled;
    ZRB_Preferences::setBooleanValue("SpellCheckEnabled", enabled);
    // The marks already drawn stay until the check passes over them again.
    tmrSpellCheck->setMode(enabled && !m_bSpellCheckFailed ? Timer::Mode::Multiple : Timer::Mode::Off);
    return true;
}

// --- the font size box ------------------------------------------------------------------------

void winScriptEditor::FontSizeTimerAction()
{
    tmrFontSize->setMode(Timer::Mode::Off);
    cboFontSize->SetTextAndSelect(QString::number(cboFontSize->FontSize()));
}
