// The prompter engine: state, speed and scrolling.

#include "prompter/engine/clsPrompter.h"

#include "app/pictures/HIDPIPicture.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "platform/draw/Picture.h"
#include "prompter/engine/PrompterBands.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "textengine/core/FTGeometryLimits.h"
#include "textengine/pages/FTPage.h"

#include <algorithm>
#include <cmath>

// Plays one script by moving a scroll position through a document laid out elsewhere. The frame
// step is the centre: it adds elapsed time, measures the text when its height is unknown or the
// width changed, scrolls if running, then finds the visible slices and the line at the cue. Speed
// changes and pausing, stopping or resuming meet in one notifier that updates the strip, the mini
// prompter's editor and the display. The document is held weakly, so each use locks it and copes
// with none being there.
clsPrompter::clsPrompter() = default;

// Defined here, where the strip, band and picture types are complete; the unique_ptr members could
// not delete them from the header's forward declarations.
clsPrompter::~clsPrompter() = default;

// --- computed properties -----------------------------------------------------------------

int32_t clsPrompter::AvailableWidth() const
{
    return static_cast<int32_t>(Width - LeftMarginWidth() - RightMarginWidth());
}

void clsPrompter::setCuePosition(int32_t value)
{
    mCueposition = value;
    if (auto doc = m_oDoc.lock())
        doc->TextStartOffset = value;
}

double clsPrompter::CurrentSpeed()
{
    if (m_oControls)
        mCurrentSpeed = m_oControls->CurrentSpeed();
    return mCurrentSpeed;
}

void clsPrompter::setCurrentSpeed(double value)
{
    if (bMiniPrompter) {
        mCurrentSpeed = value;
        // Slider units become a factor: 3 gives 0.6, and 8 is held at 1. A value of 0 leaves Speed
        // as it was.
        if (value != 0)
            Speed = std::clamp(value / 5, -kMaxSpeed, kMaxSpeed);
        // Raised directly instead of through OnStateChanged, which would send the speed back to
        // the editor.
        if (changed)
            changed();
        return;
    }
    if (m_oControls && value != m_oControls->CurrentSpeed()) {
        mCurrentSpeed = value;
        m_oControls->setCurrentSpeed(value);
    }
}

void clsPrompter::setScript(const std::shared_ptr<clsScript>& script)
{
    // Showing the same script again keeps its place and elapsed time.
    if (script == m_oScript)
        return;
    m_dLinePosition = 0;
    m_dPromptTimeMs = 0;
    m_dScriptPosition = 0;
    m_dYEnd = 0;
    m_dYPosition = 0;
    m_iEndParagraph = 0;
    m_iStartParagraph = 0;
    m_oScript = script;
}

// --- frame step ------------------------------------------------------------------------

double clsPrompter::MeasureText() const
{
    const auto doc = m_oDoc.lock();
    const std::shared_ptr<FTPage> page = doc ? doc->getPage(0) : nullptr;
    return page ? page->computePositions() : 0.0;
}

void clsPrompter::AdvancePrompter(double elapsedMs)
{
    // One NaN added to the time or the position would stay in the sum for good.
    if (!std::isfinite(elapsedMs))
        elapsedMs = 0; // a tick that is no number moves nothing and counts no time
    // Tests started, not running, so time goes on counting during a pause.
    if (m_bStarted)
        m_dPromptTimeMs += elapsedMs;
    const auto doc = m_oDoc.lock();
    const std::shared_ptr<FTPage> page = doc ? doc->getPage(0) : nullptr;
    // An end of 0 means not measured yet; a new width can wrap the lines differently.
    if (m_dYEnd == 0 || m_iLastWidth != Width) {
        m_dYEnd = page ? page->computePositions() : 0.0;
        m_iLastWidth = Width;
    }
    if (IsRunning())
        UpdateScrollPosition(ScrollDistance(elapsedMs));
    const int32_t d = -FTGeometryLimits::saturatedInt(std::round(m_dYPosition));
    FindVisibleParagraphRange(page.get(), d, m_iStartParagraph, m_iEndParagraph);
    int32_t top = 0;
    int32_t height = 0;
    int32_t paragraph = 0;
    int32_t line = 0;
    // Searches the slices found just above, so the order matters. With no line at the cue, height
    // keeps its 0.
    FindCurrentLineAt(CuePosition(), top, height, paragraph, line);
    if (height == 0) {
        m_dLinePosition = 1;
        return;
    }
    m_iLineTop = top;
    m_iLineHeight = height;
    // How far the cue has travelled through its line: cue 200, top 180, height 40 gives 0.5.
    m_dLinePosition = std::clamp(static_cast<double>(CuePosition() - top) / height, 0.0, 1.0);
}

// An OverallSpeed of 0.5 gives 288 pixels a second, and 0 still gives 144.
double clsPrompter::MaxSpeedPPS() const { return OverallSpeed * 288 + 144; }

double clsPrompter::ActualSpeedPPS() const { return Speed * MaxSpeedPPS(); }

double clsPrompter::ScrollDistance(double ms) const { return ms * (ActualSpeedPPS() / 1000); }

void clsPrompter::UpdateScrollPosition(double distance)
{
    // A speed or a tick that is no number (a broken setting) moves nothing.
    if (!std::isfinite(distance))
        distance = 0;
    m_dYPosition += distance;
    // A loop jumps to the other edge and drops the overshoot. With no text the end is 0, so
    // without a loop the first forward step already pauses the show.
    if (m_dYPosition < 0) {
        if (ContinuousLoop) {
            m_dYPosition = m_dYEnd;
        } else {
            m_dYPosition = 0;
            // Zeroed before Pause, which passes Speed on to the strip.
            Speed = 0;
            Pause();
        }
    } else if (m_dYPosition > m_dYEnd) {
        if (ContinuousLoop) {
            m_dYPosition = 0;
        } else {
            m_dYPosition = m_dYEnd;
            Speed = 0;
            Pause();
        }
    }
    if (m_dYEnd > 0)
        m_dScriptPosition = m_dYPosition / m_dYEnd;
}

// --- state -------------------------------------------------------------------------------

void clsPrompter::Pause()
{
    m_bPaused = true;
    OnStateChanged();
}

void clsPrompter::Resume()
{
    m_bStarted = true;
    m_bPaused = false;
    OnStateChanged();
}

void clsPrompter::Stop()
{
    m_bStarted = false;
    m_bPaused = false;
    OnStateChanged();
}

void clsPrompter::Clear()
{
    m_bStarted = false;
    m_dPromptTimeMs = 0;
    OnStateChanged();
}

void clsPrompter::PromptToggle()
{
    if (IsRunning())
        Pause();
    else
        Resume();
}

bool clsPrompter::IsRunning() const { return m_bStarted && !m_bPaused; }

bool clsPrompter::IsStarted() const { return m_bStarted; }

void clsPrompter::Faster()
{
    // The speed stays where the strip's slider can show it.
    const double step = Acceleration * 0.1125 + 0.0125;
    Speed = Speed + step > kMaxSpeed ? kMaxSpeed : Speed + step;
    if (!IsRunning())
        Resume();
    OnStateChanged();
}

void clsPrompter::Slower()
{
    // Acceleration 0 gives a step of 0.0125, 1 gives 0.125.
    const double step = Acceleration * 0.1125 + 0.0125;
    Speed = Speed - step < -kMaxSpeed ? -kMaxSpeed : Speed - step;
    if (!IsRunning())
        Resume();
    OnStateChanged();
}

void clsPrompter::OnStateChanged()
{
    if (m_oControls) {
        if (clsPrompterButton* play = m_oControls->PlayButton()) {
            std::shared_ptr<Picture> icon;
            if (IsRunning()) {
                if (auto image = HIDPIPicture::imageNamed(QStringLiteral("picPause"), -1))
                    icon = image->pictureValue();
            } else if (auto image = HIDPIPicture::imageNamed(QStringLiteral("picPlay"), -1)) {
                icon = image->pictureValue(25, 25);
            }
            // Without a loaded picture the button keeps the icon it has.
            if (icon)
                play->setIcon(icon);
        }
        m_oControls->setPrompterSpeed(Speed);
    }
    if (bMiniPrompter && m_oScript && scriptLink.editorChangeSpeed)
        scriptLink.editorChangeSpeed(m_oScript, Speed * 5);
    if (changed)
        changed();
}

void clsPrompter::InitSpeedSlider()
{
    if (m_oControls)
        m_oControls->setPrompterSpeed(Speed);
}

bool clsPrompter::AreControlsVisible() const
{
    if (!m_oControls)
        return false;
    if (ShowControls)
        return true;
    // A paused show still counts as started, so an auto-hidden strip returns only after Stop or
    // Clear.
    return AutoHide && !m_bStarted;
}

int32_t clsPrompter::ControlsHeight() const { return AreControlsVisible() ? m_oControls->Height() : 0; }

double clsPrompter::LeftMarginWidth() const { return Margin + 20; }

double clsPrompter::RightMarginWidth() const { return Margin; }

void clsPrompter::ResetDisplay()
{
    // A reload may change the text's size: measure it again on the next step.
    m_dYEnd = 0;
    // Tells renderers that what they drew from the text is stale; the scroll position itself
    // stays.
    ++m_iDisplayGeneration;
}

void clsPrompter::SetDocument(const std::shared_ptr<clsPrompterDoc>& document) { m_oDoc = document; }

void clsPrompter::SetToolbar(std::unique_ptr<clsPrompterToolbar> toolbar) { m_oControls = std::move(toolbar); }

void clsPrompter::DrawText(Graphics& g, int32_t top, int32_t left, int32_t height)
{
    if (auto doc = m_oDoc.lock())
        doc->DrawText(g, top, left, height);
}
