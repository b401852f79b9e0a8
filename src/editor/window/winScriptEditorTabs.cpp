// winScriptEditor: tabs and pages, the script list, the text view's scroll
// bars and events, and the toolbar.

#include "editor/window/winScriptEditor.h"

#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/ccMiniSlider.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/window/ControlAnchors.h"
#include "editor/window/ccScriptFileMenu.h"
#include "editor/window/ccScriptList.h"
#include "app/ui/EventCanvas.h"
#include "editor/view/ftcScriptEditor.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "textengine/document/FTDocument.h"

#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QScreen>
#include <algorithm>

// --- tabs -------------------------------------------------------------------------------

void winScriptEditor::ccTabMain_Change()
{
    const int page = ccTabMain->Value();
    if (page < 0 || page >= ppMain->count())
        return;
    const int from = ppMain->currentIndex();
    ppMain->setCurrentIndex(page);
    if (page == kHomePage) {
        m_ftcScript->setFocus(Qt::OtherFocusReason);
    } else if (page == kSetupPage && m_oScript) {
        if (!m_oScript->MiniPrompter)
            CreateMiniPrompter();
        // A text that cannot be read now shows in the preview at the next
        // refresh (the end of its load, the next activation).
        const QPointer<winScriptEditor> alive(this);
        if (ReadableDoc())
            runCommand(QStringLiteral("MiniPrompterRefresh"));
        // The preview has the keys (its own, Space pausing it); a turn by
        // the keys gives them to the Prompt button after this.
        if (alive && ppMain->currentIndex() == kSetupPage)
            if (ccPrompterDirect* mini = MiniPrompter())
                mini->efKeyPress()->setFocus(Qt::OtherFocusReason);
        // The preview's copy was cancelled: back on the page the user came from.
        if (alive && from != kSetupPage && from != ppMain->currentIndex() && ppMain->currentIndex() != kSetupPage)
            if (ccPrompterDirect* mini = MiniPrompter(); mini && mini->ccPrompter()->CopyCancelled())
                SetTabPanel(from);
    }
}

void winScriptEditor::SetTabPanel(int index)
{
    if (index < 0 || index > ppMain->count() - 1)
        return;
    ccTabMain->setValue(index);
    if (index == kHomePage)
        m_ftcScript->setFocus(Qt::OtherFocusReason);
}

void winScriptEditor::TurnPage(int step)
{
    const int count = ppMain->count();
    if (count <= 0)
        return;
    const int page = ((ccTabMain->Value() + step) % count + count) % count;
    SetTabPanel(page);
    // A cancelled preview may have sent the Setup page back.
    if (ppMain->currentIndex() != page || page == kHomePage)
        return;
    if (page == kSetupPage && btnPrompt->isVisible()) {
        btnPrompt->setFocus(Qt::TabFocusReason);
        return;
    }
    QWidget* shown = ppMain->currentWidget();
    for (QWidget* w = shown->nextInFocusChain(); w && w != shown; w = w->nextInFocusChain()) {
        if (shown->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// --- the script list --------------------------------------------------------------------

void winScriptEditor::btnScriptList_Action()
{
    if (m_bScriptListOpened) {
        m_bScriptListOpened = false;
        ScriptListHide();
    } else {
        m_bScriptListOpened = true;
        ScriptListShow();
    }
}

void winScriptEditor::ScriptListShow()
{
    // The list takes its width from the page; the Home buttons (Find,
    // Replace, the cue point, fixed to the left) keep theirs: where the page
    // would end left of them, the window grows by the difference first.
    int buttonsRight = 0;
    for (QWidget* button : {static_cast<QWidget*>(btnFind), static_cast<QWidget*>(btnReplace),
                            static_cast<QWidget*>(btnCuePoint)})
        buttonsRight = std::max(buttonsRight, button->mapTo(m_content, QPoint(button->width(), 0)).x());
    const QRect current = ppMain->geometry();
    const int pageRightWithList = current.x() + current.width() - oScriptList->width() - 10;
    const int missing = buttonsRight + kPageMargin - pageRightWithList;
    if (missing > 0) {
        // Never wider than the screen: there the list covers the page's end.
        int widest = m_content->width() + missing;
        if (QScreen* where = screen())
            widest = std::min(widest, where->availableGeometry().width() - (width() - m_content->width()));
        m_content->setMinimumWidth(std::max({kMinWidth, m_content->width(), widest}));
        // The window takes its new minimum now, so the page below is measured on it.
        if (layout())
            layout()->activate();
    }
    QRect page = ppMain->geometry();
    page.setWidth(page.width() - oScriptList->width() - 10);
    m_anchors->place(ppMain, page);
    QRect list = oScriptList->geometry();
    list.moveLeft(btnScriptList->x() - list.width());
    m_anchors->place(oScriptList, list);
    QRect tabs = ccTabMain->geometry();
    tabs.setWidth(ppMain->width());
    m_anchors->place(ccTabMain, tabs);
    oScriptList->show();
    layoutControls();
    m_ftcScript->resize();
    m_content->update();
}

void winScriptEditor::ScriptListHide()
{
    oScriptList->hide();
    // The window may be narrowed again to the design width.
    m_content->setMinimumWidth(kMinWidth);
    if (layout())
        layout()->activate();
    QRect page = ppMain->geometry();
    page.setWidth(page.width() + oScriptList->width() + 10);
    m_anchors->place(ppMain, page);
    QRect tabs = ccTabMain->geometry();
    tabs.setWidth(ppMain->width());
    m_anchors->place(ccTabMain, tabs);
    layoutControls();
    m_ftcScript->resize();
    m_content->update();
}

void winScriptEditor::RefreshScriptList() { oScriptList->Load(m_oScript); }

// --- the text view ----------------------------------------------------------------------

FTScrollbar* winScriptEditor::ftcScript_GetHorizontalScrollbar() { return hScroll; }

FTScrollbar* winScriptEditor::ftcScript_GetVerticalScrollbar() { return vScroll; }

void winScriptEditor::ftcScript_TextChanged()
{
    WakeUpdateUI();
    ScriptTextChanged();
}

void winScriptEditor::ScriptTextChanged()
{
    if (!m_oScript)
        return;
    m_oScript->setModified(true);
    // A change the view did not report itself (Replace All) counts as one.
    if (const auto doc = getDoc())
        doc->noteChange();
    // A change made while the Setup page shows (a Format menu item, Replace
    // All from the Find window) reaches its preview at once.
    if (ppMain->currentIndex() == kSetupPage && ReadableDoc())
        runCommand(QStringLiteral("MiniPrompterDisplayScript"));
}

void winScriptEditor::changeFont(const QString& fontName)
{
    if (onChangeFont)
        onChangeFont(fontName);
}

void winScriptEditor::DonePrompting() { runCommand(QStringLiteral("DonePrompting")); }

void winScriptEditor::ScrollToOffset(const FTInsertionOffset& offset)
{
    if (onScrollToOffset)
        onScrollToOffset(offset);
}

// --- the toolbar ------------------------------------------------------------------------

void winScriptEditor::ToggleToolbar()
{
    const int d = tbr->isVisible() ? -tbr->height() : tbr->height();
    tbr->setVisible(d > 0);
    // Every placed control moves by the toolbar's height; the timers and the
    // embedded panels stay.
    const QWidget* const fixed[] = {oScriptList, oFileMenu, ccMiniSlider1};
    const auto controls = m_content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (std::find(std::begin(fixed), std::end(fixed), control) != std::end(fixed))
            continue;
        if (control == tbr) {
            control->move(control->x(), control->y() + d);
            continue;
        }
        if (m_anchors->locks(control) == 0)
            continue;
        QRect r = control->geometry();
        r.translate(0, d);
        m_anchors->place(control, r);
    }
    QRect view = m_ftcScript->geometry();
    const QPoint inContent = m_ftcScript->parentWidget()->mapTo(m_content, view.topLeft());
    view.setHeight(std::max(0, m_content->height() - inContent.y() - 20));
    m_anchors->place(m_ftcScript, view);
    layoutControls();
    m_ftcScript->resize();
}

void winScriptEditor::tbr_Action(int32_t index)
{
    if (index < 0 || index >= tbr->Count())
        return;
    const auto item = tbr->Item(index);
    const std::pair<const std::shared_ptr<clsToolbarItem>*, const char*> commands[] = {
        {&tbr->tiPrompt, "BeginPrompting"}, {&tbr->tiNew, nullptr},          {&tbr->tiOpen, nullptr},
        {&tbr->tiSave, "FileSaveAction"},   {&tbr->tiSaveAs, "FileSaveAsAction"}, {&tbr->tiRevert, "FileRevertAction"},
        {&tbr->tiPrint, "FilePrintAction"}, {&tbr->tiFind, "EditSearchAction"}, {&tbr->tiCopy, "EditCopy"},
        {&tbr->tiPaste, "EditPaste"},       {&tbr->tiDelete, "EditClear"},    {&tbr->tiCut, "EditCut"},
        {&tbr->tiUndo, "EditUndo"},         {&tbr->tiRedo, "EditRedo"},
    };
    for (const auto& [property, command] : commands) {
        if (!*property || item != *property)
            continue;
        if (property == &tbr->tiNew) {
            if (clsScriptManager* manager = ScriptManager())
                manager->FileNewAction();
        } else if (property == &tbr->tiOpen) {
            if (clsScriptManager* manager = ScriptManager())
                manager->FileOpenAction();
        } else {
            runCommand(QLatin1String(command));
        }
        return;
    }
}
