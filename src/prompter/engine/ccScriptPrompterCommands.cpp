// The prompter commands from keys and mouse gestures, the cue move and the
// two dialogs a prompter opens.

#include "prompter/engine/ccScriptPrompter.h"

#include <QKeyEvent>

#include "platform/system/KeyRepeat.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/mPrompter.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>
#include "prompter/windows/winTime.h"



void ccScriptPrompter::HandleKeyDown(const QString& key)
{
    if (key.isEmpty())
        return;
    HandleKeyCode(static_cast<int32_t>(key.toUcs4().value(0)));
}

void ccScriptPrompter::HandleKeyCode(int32_t code, bool autoRepeat)
{
    if (code < 0)
        return; // "no key" matches nothing
    if (m_bBuilding)
        return; // nothing to scroll until the copy is whole
    WakeAnimation();
    // Read at every key: a new binding counts at once; the lower command wins.
    for (int32_t command = 0; command < mKeys::CommandCount; ++command)
        if (mKeys::GetKeyCode(command) == code) {
            // A presenter's clicker held a moment too long, or a keyboard's
            // repeat, is still one press for what switches.
            if (!autoRepeat || RepeatsWhileHeld(command))
                RunCommand(command, true);
            return;
        }
}

bool ccScriptPrompter::RepeatsWhileHeld(int32_t command)
{
    switch (command) {
    case mKeys::Exit:
    case mKeys::Pause:
    case mKeys::Reverse:
    case mKeys::ShowHideCue:
        return false;
    default:
        return true;
    }
}

void ccScriptPrompter::HandleMouse(mKeys::enMouse gesture)
{
    if (gesture == mKeys::None || m_bBuilding)
        return;
    WakeAnimation();
    for (int32_t command = 0; command < mKeys::CommandCount; ++command)
        if (mKeys::GetMouseCode(command) == gesture) {
            RunCommand(command, false);
            return;
        }
}

void ccScriptPrompter::RunCommand(int32_t command, bool byKey)
{
    clsPrompter& p = m_oPrompter;
    switch (command) {
    case mKeys::Exit:
        // A key stops a started prompter first; a gesture leaves at once.
        if (byKey && p.IsStarted()) {
            p.Stop();
        } else if (const std::shared_ptr<clsScript> script = p.Script()) {
            script->StopPrompting();
        }
        break;
    case mKeys::Pause:
        p.PromptToggle();
        break;
    case mKeys::Forward:
        p.Faster();
        break;
    case mKeys::Back:
        p.Slower();
        break;
    case mKeys::Reverse:
        PromptReverse();
        break;
    case mKeys::PreviousLine:
        p.GotoPreviousLine();
        break;
    case mKeys::NextLine:
        p.GotoNextLine();
        break;
    case mKeys::PreviousCuePoint:
    case mKeys::NextCuePoint: {
        const double from = p.Position();
        if (command == mKeys::NextCuePoint)
            p.GotoNextCuePoint();
        else
            p.GotoPreviousCuePoint();
        if (p.Position() != from)
            KeepCueLineAtCue();
        break;
    }
    case mKeys::JumpToStart:
        p.GotoBeginning();
        break;
    case mKeys::JumpToEnd:
        p.GotoEnd();
        break;
    case mKeys::ShowHideCue:
        p.CueToggle();
        break;
    default:
        break;
    }
}

void ccScriptPrompter::KeepCueLineAtCue()
{
    // The jump put the cue line's top at the cue, where the line above it
    // ends too: the place at the cue is the cue line's (a close hands it
    // back, a reload keeps it where the jump put it).
    const std::shared_ptr<clsPrompterDoc> doc = PrompterDoc();
    if (!doc)
        return;
    const double position = m_oPrompter.Position();
    const clsPrompterDoc::LinePlace line = doc->LineAtPosition(position + 1);
    const std::shared_ptr<FTParagraph> paragraph = line.found() ? doc->getParagraph(line.paragraph) : nullptr;
    const std::shared_ptr<FTLine> laid = paragraph ? paragraph->getLine(line.line) : nullptr;
    if (!laid)
        return;
    CuePlace place;
    place.paragraph = line.paragraph;
    place.offset = std::max(laid->getParagraphOffset() - 1, 0);
    const int32_t height = line.bottom - line.top;
    place.fraction = height > 0 ? std::clamp((position - line.top) / height, 0.0, 1.0) : 0.0;
    m_keptPlace = place;
    m_dKeptPosition = position;
}

void ccScriptPrompter::PromptReverse()
{
    if (m_oPrompter.IsRunning()) {
        m_oPrompter.Speed = -m_oPrompter.Speed;
        m_oPrompter.SpeedChanged(); // the strip shows the new direction
    }
}

void ccScriptPrompter::ChangeCuePosition(int32_t y)
{
    if (m_bBuilding)
        return;
    StopAnimation();
    // A click on an operator's picture shown upside down counts from the
    // other edge.
    if (m_oPrompter.OperatorMirror().vertical)
        y = m_oPrompter.Height - y;
    m_oPrompter.setCuePosition(y);
    if (m_wPrompter)
        m_wPrompter->ResetDisplay();
    m_oPrompter.ResetDisplay();
    StartAnimation();
}

void ccScriptPrompter::DismissStripTooltip()
{
    // The dialog takes the pointer: the strip would never hear it leave.
    if (clsPrompterToolbar* strip = m_oPrompter.Toolbar())
        strip->DismissTooltip();
}

void ccScriptPrompter::PromptFitToTime()
{
    m_oPrompter.Pause();
    DismissStripTooltip();
    QWidget* holder = HolderWidget();
    QWidget* parent = holder ? holder->window() : nullptr;
    if (bMiniPrompter) {
        IScriptEditorWindow* editor = m_oScript ? m_oScript->Editor() : nullptr;
        parent = editor ? editor->widget() : parent;
    }
    auto* dialog = new winTime(parent);
    dialog->Display(&m_oPrompter, holder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ccScriptPrompter::PromptSettings()
{
    if (!m_oPrompter.Script())
        return;
    m_oPrompter.Pause();
    DismissStripTooltip();
    if (preferencesHook()) {
        QWidget* holder = HolderWidget();
        preferencesHook()(holder ? holder->window() : nullptr);
    }
}

void ccScriptPrompter::HandleKeyEvent(QKeyEvent* event)
{
    if (const std::optional<int32_t> code = mKeys::KeyCode(*event))
        HandleKeyCode(*code, KeyRepeat::isRepeat(*event));
    event->accept();
}

bool ccScriptPrompter::HolderMouseDown(int32_t x, int32_t y, int32_t left, int32_t top, int32_t holderWidth,
                                       int32_t holderHeight, bool contextual)
{
    if (m_bBuilding)
        return false;
    if (m_oPrompter.InControlArea(x, y))
        return m_oPrompter.MouseDown(x, y);
    if (x < 0 || x > holderWidth)
        return false;
    if (y < top || y > holderHeight)
        return false;
    if (m_oPrompter.InCueAdjustmentRegion(x - left, y - top)) {
        ChangeCuePosition(y - top);
        return false;
    }
    HandleMouse(contextual ? mKeys::RightClick : mKeys::LeftClick);
    return false;
}

void ccScriptPrompter::HolderMouseWheel(int32_t deltaY)
{
    if (deltaY > 0)
        HandleMouse(mKeys::ScrollWheelDown);
    else if (deltaY < 0)
        HandleMouse(mKeys::ScrollWheelUp);
}

void ccScriptPrompter::HolderDeactivated() { m_oPrompter.Pause(); }
