// What the engine's frame takes from elsewhere: the time box's text, the
// strip's buttons, the word that the Highlight-Word cue frames.

#include "prompter/engine/clsPrompter.h"

#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "textengine/core/FTUtilities.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
void appendTwoDigits(std::u32string& s, int32_t v)
{
    if (v < 10)
        s += U'0';
    for (char c : std::to_string(v))
        s += static_cast<char32_t>(c);
}
} // namespace

std::u32string clsPrompter::TimeText(int32_t seconds)
{
    // One sign for the whole count: -65 reads "-01:05", not "-01:-05".
    const int64_t magnitude = std::llabs(static_cast<int64_t>(seconds));
    std::u32string s = seconds < 0 ? U"-" : U"";
    appendTwoDigits(s, static_cast<int32_t>(magnitude / 60));
    s += U':';
    appendTwoDigits(s, static_cast<int32_t>(magnitude % 60));
    return s;
}

int32_t clsPrompter::TimeBoxSeconds() const
{
    if (ShowTimeRemaining)
        return TimeRemainingSec();
    return static_cast<int32_t>(std::lround(m_dPromptTimeMs / 1000.0));
}

void clsPrompter::PrepareStrip(clsPrompterToolbar& strip)
{
    strip.setWidth(Width);
    clsPrompterButton* next = strip.NextScriptButton();
    clsPrompterButton* previous = strip.PrevScriptButton();
    if (m_oScript && m_oScript->ScriptManager && next && previous) {
        next->setEnabled(m_oScript->ScriptManager->HasNextScript(m_oScript.get()));
        previous->setEnabled(m_oScript->ScriptManager->HasPreviousScript(m_oScript.get()));
    }
    if (clsPrompterButton* b = strip.SettingsButton())
        b->setEnabled(!IsRunning());
    if (clsPrompterButton* b = strip.FitToTimeButton())
        b->setEnabled(!IsRunning());
}

void clsPrompter::FindCurrentWordBounds(int32_t& left, int32_t& width)
{
    left = 0;
    width = 0;
    int32_t top = 0;
    int32_t height = 0;
    int32_t paragraphIndex = -1;
    int32_t lineIndex = -1;
    FindCurrentLineAt(CuePosition(), top, height, paragraphIndex, lineIndex);
    const auto doc = m_oDoc.lock();
    if (!doc || paragraphIndex < 0 || lineIndex < 0)
        return;
    const std::shared_ptr<FTParagraph> paragraph = doc->getParagraph(paragraphIndex);
    const std::shared_ptr<FTLine> line = paragraph ? paragraph->getLine(lineIndex) : nullptr;
    if (!line)
        return;
    const double lmw = LeftMarginWidth();
    const double textWidth = Width - lmw - RightMarginWidth();
    // Where the line's text starts in the text area: the page's and the
    // paragraph's margins, the first indent and the alignment, as drawn.
    const double lineLeft = doc->LineLeft(*paragraph, lineIndex);
    const int32_t px = static_cast<int32_t>(textWidth * LinePosition() - lineLeft);
    const std::u32string text = line->getText();
    const int32_t n = static_cast<int32_t>(text.size());
    if (n == 0)
        return;
    int32_t k = std::max(line->findOffset(px, 1.0), 0);
    // Past the line's last word (a short line, or the cue at the line's
    // end) the last word stands highlighted.
    int32_t last = n - 1;
    while (last >= 0 && FTUtilities::isWordDivider(text[last]))
        --last;
    if (last < 0)
        return;
    if (k > last)
        k = last;
    if (FTUtilities::isWordDivider(text[k]))
        return;
    int32_t e = k; // the word's last character, 0-based
    while (e + 1 < n && !FTUtilities::isWordDivider(text[e + 1]))
        ++e;
    int32_t s = k; // the characters before the word
    while (s > 0 && !FTUtilities::isWordDivider(text[s - 1]))
        --s;
    // The word's two ends as drawn: a word that reads right to left starts
    // at its right.
    const double a = line->getCaretX(s, 1.0);
    const double b = line->getCaretX(e + 1, 1.0);
    left = static_cast<int32_t>(std::floor(lineLeft + std::min(a, b)) + lmw);
    width = static_cast<int32_t>(lmw + std::ceil(lineLeft + std::max(a, b)) - left);
}

clsPrompter::FrameState clsPrompter::CurrentFrameState() const
{
    FrameState s;
    s.position = m_dYPosition;
    s.width = Width;
    s.height = Height;
    s.cue = mCueposition;
    s.generation = m_iDisplayGeneration;
    s.margin = Margin;
    s.background = BackgroundColor.rgb;
    s.cueColor = CueColor.rgb;
    s.pointerType = PointerType;
    s.lineTop = m_iLineTop;
    s.lineHeight = m_iLineHeight;
    s.linePosition = m_dLinePosition;
    s.showTime = ShowTimeElapsed || ShowTimeRemaining;
    s.timeSeconds = s.showTime ? TimeBoxSeconds() : 0;
    s.showProgress = ShowProgress;
    s.scriptPosition = m_dScriptPosition;
    s.controlsHeight = ControlsHeight();
    s.cueAdjustment = InCueAdjustmentRegion();
    s.mouseY = s.cueAdjustment ? MouseY : 0;
    s.controlsVisible = AreControlsVisible();
    s.running = IsRunning();
    if (const clsPrompterToolbar* strip = m_oControls.get()) {
        s.stripDirty = strip->IsUpdateRequired();
        s.stripVersion = strip->Version();
    }
    if (m_oScript && m_oScript->ScriptManager) {
        s.hasNextScript = m_oScript->ScriptManager->HasNextScript(m_oScript.get());
        s.hasPreviousScript = m_oScript->ScriptManager->HasPreviousScript(m_oScript.get());
    }
    s.operatorMirror = OperatorMirror();
    s.talentMirror = TalentMirror();
    s.document = m_oDoc.lock().get();
    return s;
}
