// The prompter's control strip.

#include "prompter/strip/clsPrompterToolbar.h"

#include "app/pictures/HIDPIPicture.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/ui/ZRB_Debug.h"
#include "platform/draw/Graphics.h"
#include "prompter/strip/PrompterFonts.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterSlider.h"

#include <cmath>

namespace {

constexpr Color ControlBackground{0xC8C9CA};
constexpr Color StripFill{0x646567};
constexpr Color TooltipFill{0xFFFED4};
constexpr Color TooltipFrame{0xBBBBBB};
constexpr int32_t ControlHeight = 40;

// Gives null when no image is found under the name; the button is then still made, with a null
// icon.
std::shared_ptr<Picture> namedIcon(const char* name, float width, float height)
{
    auto image = HIDPIPicture::imageNamed(QString::fromLatin1(name), -1);
    return image ? image->pictureValue(width, height) : nullptr;
}

} // namespace

clsPrompterToolbar::clsPrompterToolbar(clsPrompter& prompter, std::function<int32_t()> prompterCue)
    : m_oPrompter(prompter), m_prompterCue(std::move(prompterCue))
{
    m_pictCueOff = namedIcon("picCueOff", 25, 25);
    m_pictCueOn = namedIcon("picCueOn", 25, 25);

    // The running left edge places the controls side by side: five buttons take 8 to 191, the
    // slider 191 to 345 and the cue toggle 345 to 376. A changed width moves whatever is created
    // after it.
    int32_t left = 8;
    auto button = [&](int32_t id, int32_t width, std::shared_ptr<Picture> icon, const char32_t* tip) {
        clsPrompterButton* b = CreateButton(id, left, 0, width, ControlHeight, std::move(icon));
        b->setToolTip(tip);
        left += width;
        return b;
    };
    m_oPlayButton = button(IdPlay, 38, namedIcon("picPlay", 25, 25), U"Start prompting");
    button(IdBeginning, 38, namedIcon("picBeginning", 25, 25), U"Go to the beginning");
    button(IdEnd, 38, namedIcon("picEnd", 25, 25), U"Go to the end");
    m_oSettings = button(IdSettings, 38, namedIcon("picSettings", 25, 25), U"Change settings");
    m_oFitToTime = button(IdFitToTime, 31, namedIcon("picFitTime", 25, 25), U"Adjust speed to fit remaining time");

    auto slider = std::make_shared<clsPrompterSlider>(IdSlider);
    slider->setLeft(left);
    slider->setTop(0);
    slider->setWidth(154);
    slider->setHeight(ControlHeight);
    slider->setMinimum(-5);
    slider->setMaximum(5);
    slider->setBackgroundColor(ControlBackground);
    slider->setToolTip(U"Adjust prompter speed");
    AddControl(slider);
    // The raw pointers to the slider and the buttons stay valid because m_aroControl shares
    // ownership and keeps its entries for the strip's life.
    m_oSlider = slider.get();
    left += 154;

    // Icon and tip match m_bCueState, which starts true: the tip names what a click will do, not
    // the present state.
    m_oToggleCue = button(IdToggleCue, 31, m_pictCueOn, U"Turn Cue Off");
    // Needs m_oToggleCue, so it can only run once that button exists.
    SetCueMenuEnabled();
    left += 10;
    m_oPrevScript = button(IdPreviousScript, 31, namedIcon("picPrevious", 25, 25), U"Go to the previous script");
    m_oNextScript = button(IdNextScript, 31, namedIcon("picNext", 25, 25), U"Go to the next script");
    left += 16;
    button(IdExit, 44, namedIcon("picExit", 44, 25), U"Exit to the editor");

    if (auto logo = HIDPIPicture::imageNamed(QStringLiteral("VLIcon_Velorin"), -1))
        m_picLogo = logo->pictureValue();
    Dirty = true;
}

clsPrompterToolbar::~clsPrompterToolbar() { Close(); }

// The order of adding is the order of drawing and of hit testing.
void clsPrompterToolbar::AddControl(const std::shared_ptr<clsPrompterControl>& control)
{
    control->Toolbar = this;
    m_aroControl.push_back(control);
}

clsPrompterButton* clsPrompterToolbar::CreateButton(int32_t id, int32_t left, int32_t top, int32_t width,
                                                    int32_t height, std::shared_ptr<Picture> picture)
{
    auto b = std::make_shared<clsPrompterButton>(id, std::move(picture));
    b->setLeft(left);
    b->setTop(top);
    b->setWidth(width);
    b->setHeight(height);
    b->setBackgroundColor(ControlBackground);
    AddControl(b);
    return b.get();
}

// The controls stay in the list, so the raw pointers still work afterwards and a second call, such
// as the destructor's, finds the same controls again.
void clsPrompterToolbar::Close()
{
    for (const auto& control : m_aroControl)
        control->Close();
}

// --- actions -----------------------------------------------------------------------------

void clsPrompterToolbar::ControlAction(int32_t id)
{
    switch (id) {
    case IdBeginning:
        m_oPrompter.GotoBeginning();
        break;
    case IdPlay:
        m_oPrompter.PromptToggle();
        break;
    case IdEnd:
        m_oPrompter.GotoEnd();
        break;
    case IdSlower:
        m_oPrompter.Slower();
        break;
    case IdSlider:
        // The prompter gets both scales: a slider at 2.5 sets Speed to 0.5 and the current speed
        // to 2.5.
        m_oPrompter.Speed = PrompterSpeed();
        m_oPrompter.setCurrentSpeed(CurrentSpeed());
        break;
    case IdFaster:
        m_oPrompter.Faster();
        break;
    case IdSettings:
        if (IPrompterWindow* window = GetPrompterWindow())
            window->ShowSettings();
        break;
    case IdPreviousScript:
        PromptPreviousScript();
        break;
    case IdNextScript:
        PromptNextScript();
        break;
    case IdExit:
        callScript(m_oPrompter.scriptLink.stopPrompting);
        break;
    case IdFitToTime:
        if (IPrompterWindow* window = GetPrompterWindow())
            window->ShowFitToTime();
        break;
    case IdToggleCue:
        ToggleCueState();
        break;
    default:
        break;
    }
}

// Without a script the result is null and nothing is reported; a script for which no window is
// found trips the debug assertion first. Callers have to test for null.
IPrompterWindow* clsPrompterToolbar::GetPrompterWindow() const
{
    const auto& script = m_oPrompter.Script();
    if (!script)
        return nullptr;
    IPrompterWindow* window =
        m_oPrompter.scriptLink.prompterWindow ? m_oPrompter.scriptLink.prompterWindow(script) : nullptr;
    if (!window)
        ZRB_Debug::Assert(false);
    return window;
}

// The prompter is cleared and rewound before the call, because the strip may no longer exist once
// the call returns.
void clsPrompterToolbar::PromptNextScript()
{
    m_oPrompter.Clear();
    m_oPrompter.GotoBeginning();
    callScript(m_oPrompter.scriptLink.promptNextScript);
}

void clsPrompterToolbar::PromptPreviousScript()
{
    m_oPrompter.Clear();
    m_oPrompter.GotoBeginning();
    callScript(m_oPrompter.scriptLink.promptPreviousScript);
}

void clsPrompterToolbar::callScript(const std::function<void(const std::shared_ptr<clsScript>&)>& binding)
{
    // The call may close the prompter window, and with it the prompter and
    // this strip: it works on copies, and nothing here is touched after it.
    const std::shared_ptr<clsScript> script = m_oPrompter.Script();
    const auto call = binding;
    if (script && call)
        call(script);
}

int32_t clsPrompterToolbar::PrompterCue() const { return m_prompterCue ? m_prompterCue() : clsPrompter::PointerArrow; }

void clsPrompterToolbar::ToggleCueState()
{
    if (m_bCueState) {
        m_oPrompter.PointerType = clsPrompter::PointerNone;
        m_oToggleCue->setIcon(m_pictCueOff);
        m_oToggleCue->setToolTip(U"Turn Cue On");
    } else {
        // The setting is read again at each switching on, so a pointer style changed in the
        // meantime takes effect here.
        m_oPrompter.PointerType = PrompterCue();
        m_oToggleCue->setIcon(m_pictCueOn);
        m_oToggleCue->setToolTip(U"Turn Cue Off");
    }
    m_bCueState = !m_bCueState;
}

void clsPrompterToolbar::SetCueMenuEnabled() { m_oToggleCue->setEnabled(PrompterCue() != 0); }

// --- speed and size ------------------------------------------------------------------------

double clsPrompterToolbar::CurrentSpeed()
{
    mCurrentSpeed = m_oSlider->Value();
    return mCurrentSpeed;
}

// Compares with the slider rather than mCurrentSpeed, which may lag behind it: a drag moves the
// slider alone, and CurrentSpeed() copies its value over later.
void clsPrompterToolbar::setCurrentSpeed(double value)
{
    if (value != m_oSlider->Value()) {
        mCurrentSpeed = value;
        m_oSlider->setValue(value);
    }
}

double clsPrompterToolbar::PrompterSpeed() const { return m_oSlider->Value() / 5.0; }

// The inverse of PrompterSpeed: 0.4 puts the slider at 2.
void clsPrompterToolbar::setPrompterSpeed(double value) { m_oSlider->setValue(value * 5.0); }

void clsPrompterToolbar::setWidth(int32_t value)
{
    if (value != mWidth) {
        Dirty = true;
        mWidth = value;
    }
}

void clsPrompterToolbar::setDevicePixelRatio(double value)
{
    // Written as a negation so that NaN, which fails every comparison, also falls back to 1. A
    // ratio of 0.5 or 9 becomes 1 as well, while 8 is kept.
    if (!(value >= 1) || value > 8)
        value = 1;
    if (value != m_dPixelRatio) {
        Dirty = true;
        m_dPixelRatio = value;
    }
}

void clsPrompterToolbar::setHeight(int32_t value)
{
    if (value != mHeight) {
        Dirty = true;
        mHeight = value;
    }
}

// --- pointer -------------------------------------------------------------------------------

std::shared_ptr<clsPrompterControl> clsPrompterToolbar::HitItem(int32_t x, int32_t y) const
{
    // The first match wins; a point in a gap, such as the 10 points after the cue toggle, gives
    // null.
    for (const auto& control : m_aroControl)
        if (control->ContainsPoint(x, y))
            return control;
    return nullptr;
}

bool clsPrompterToolbar::MouseDown(int32_t x, int32_t y)
{
    const std::shared_ptr<clsPrompterControl> hit = HitItem(x, y);
    // A control that refuses the press does not become active, and the one that was active before
    // stays so.
    if (hit && hit->MouseDown(x, y)) {
        m_oActiveControl = hit;
        return true;
    }
    return false;
}

// Goes to the active control without a new hit test, so a drag that leaves the slider's bounds
// still reaches it. The local copy keeps the control alive if the call lets go of
// m_oActiveControl.
void clsPrompterToolbar::MouseDrag(int32_t x, int32_t y)
{
    if (const std::shared_ptr<clsPrompterControl> active = m_oActiveControl)
        active->MouseDrag(x, y);
}

void clsPrompterToolbar::MouseMove(int32_t x, int32_t y)
{
    std::shared_ptr<clsPrompterControl> hit = HitItem(x, y);
    // The old control hears the exit before the new one hears its first move. Over a gap hit is
    // null, which leaves no control active.
    if (hit != m_oActiveControl) {
        if (const std::shared_ptr<clsPrompterControl> previous = m_oActiveControl)
            previous->MouseExit();
        m_oActiveControl = hit;
    }
    if (hit)
        hit->MouseMove(x, y);
}

void clsPrompterToolbar::MouseUp(int32_t x, int32_t y)
{
    // The action may come back into the strip: the active control is let
    // go of first and kept alive by this call.
    const std::shared_ptr<clsPrompterControl> active = std::move(m_oActiveControl);
    // With no control active after a release, the next move over the same control makes it active
    // again without an exit in between.
    m_oActiveControl.reset();
    if (active)
        active->MouseUp(x, y);
}

void clsPrompterToolbar::MouseExit()
{
    const std::shared_ptr<clsPrompterControl> active = std::move(m_oActiveControl);
    m_oActiveControl.reset();
    if (active)
        active->MouseExit();
}

// --- tooltips --------------------------------------------------------------------------------

void clsPrompterToolbar::ShowTooltip(clsPrompterControl& control)
{
    // Position and text are taken together and only when the text changes, so repeated calls for
    // the same tip cause no redraw.
    if (control.ToolTip() != m_sTooltip) {
        m_sTooltip = control.ToolTip();
        m_iTooltipX = control.Left();
        Dirty = true;
    }
}

void clsPrompterToolbar::HideTooltip()
{
    if (!m_sTooltip.empty()) {
        m_sTooltip.clear();
        Dirty = true;
    }
}

void clsPrompterToolbar::DismissTooltip()
{
    ++m_iTooltipDismissals;
    m_oActiveControl.reset();
    // Every control is told, not just the active one, since another may still have a tooltip
    // waiting. HideTooltip comes last, so the text is cleared whatever the exits did.
    for (const auto& control : m_aroControl)
        control->MouseExit();
    HideTooltip();
}

void clsPrompterToolbar::DrawTooltip(Graphics& g, const Text& text, int32_t x)
{
    // The font has to be set before the text is measured.
    PrompterFonts::apply(g, QStringLiteral("SmallSystem"), 0);
    const auto w = static_cast<int32_t>(std::ceil(g.stringWidth(text)));
    const int32_t h = g.textHeight();
    // The box stands on the strip's bottom edge with 3 points of padding on each side: in a strip
    // 60 high, text 12 high gives a top of 42 and a box of 18.
    const int32_t top = mHeight - h - 6;
    g.setForeColor(TooltipFill);
    g.fillRect(x, top, w + 6, h + 6);
    g.setForeColor(TooltipFrame);
    g.setPenWidth(1);
    g.setPenHeight(1);
    g.drawRect(x, top, w + 6, h + 6);
    g.setForeColor(Colors::Black);
    g.drawString(text, x + 3, top + 3 + g.textAscent());
}

// --- picture -----------------------------------------------------------------------------------

bool clsPrompterToolbar::IsUpdateRequired() const
{
    if (Dirty)
        return true;
    // A control marks only itself dirty, so the strip has to ask each one.
    for (const auto& control : m_aroControl)
        if (control->Dirty)
            return true;
    return false;
}

void clsPrompterToolbar::Update()
{
    if (!IsUpdateRequired())
        return;
    // Dirty stays set on this way out, so the first Update after the strip has a size draws the
    // picture.
    if (mWidth <= 0 || mHeight <= 0)
        return; // nothing to draw into until the strip has a size
    // Rounds up so that the last part of a point still has a pixel: 101 points at 1.5 make 152
    // pixels.
    const auto pixels = [this](int32_t points) { return static_cast<int32_t>(std::ceil(points * m_dPixelRatio)); };
    // The buffer is reused until its pixel size or ratio changes. The ratio is compared separately
    // because rounding can hide a change: 10 points make 20 pixels at 1.95 and at 2.
    if (!m_pictBuffer || m_pictBuffer->width() != pixels(mWidth) || m_pictBuffer->height() != pixels(mHeight)
        || m_pictBuffer->devicePixelRatio() != m_dPixelRatio) {
        m_pictBuffer.emplace(pixels(mWidth), pixels(mHeight));
        m_pictBuffer->setDevicePixelRatio(m_dPixelRatio);
    }
    Graphics& g = m_pictBuffer->graphics();
    // The Graphics may be that of an earlier rebuild, and a clip left in it would cut off the fill
    // below.
    g.resetClip();
    g.setForeColor(StripFill);
    g.fillRect(0, 0, mWidth, mHeight);
    // The fill has wiped the whole strip, so all controls are drawn again even if just one was
    // dirty. The tooltip and then the logo follow, and so lie on top.
    for (const auto& control : m_aroControl) {
        control->Render(g);
        control->Dirty = false;
    }
    if (!m_sTooltip.empty())
        DrawTooltip(g, m_sTooltip, m_iTooltipX);
    // Leaves 10 points to the right of the logo: one 100 points wide in a strip of 800 starts at
    // 690.
    if (m_picLogo)
        g.drawPicture(*m_picLogo, mWidth - static_cast<int32_t>(m_picLogo->pointWidth()) - 10, 10);
    g.flush();
    // Raised only after the drawing is flushed, so that a new Version stands for a finished
    // picture.
    ++m_iVersion;
    Dirty = false;
}
