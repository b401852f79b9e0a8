// winScriptEditor: the Setup palette and the prompter settings it edits.
//
// Every settings button stores its value at once, announces the change to
// the open windows (mPreferences::Update) and then brings this window's mini
// prompter up to date itself: the announcement reaches windows only, and the
// mini prompter is a control inside the editor. Settings that change how the
// text is laid out make the mini prompter copy the editor's text afresh
// (display); the others only re-apply the settings to the copy it holds
// (reload).

#include "editor/window/winScriptEditor.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/clsScript.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/settings/mPreferences.h"
#include "editor/controls/ccMiniSlider.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/search/winScriptMarkupColor.h"
#include "editor/util/EditorPopupMenu.h"
#include "prompter/engine/ccScriptPrompter.h"

#include <QLocale>
#include <QPointer>

#include <optional>

std::function<void(QWidget* editor)> winScriptEditor::ShowControlSettings;

namespace {

// What the mini prompter does after a setting changed.
enum class MiniPrompterFollow { Nothing, Display, Reload };

IPrompterWindow* miniPrompterOf(const std::shared_ptr<clsScript>& script)
{
    if (!script || !script->MiniPrompter)
        return nullptr;
    return dynamic_cast<IPrompterWindow*>(script->MiniPrompter.data());
}

void followMiniPrompter(winScriptEditor& editor, MiniPrompterFollow follow)
{
    const std::shared_ptr<clsScript> script = editor.Script();
    IPrompterWindow* mini = miniPrompterOf(script);
    if (!mini)
        return;
    switch (follow) {
    case MiniPrompterFollow::Nothing:
        break;
    case MiniPrompterFollow::Display:
        mini->DisplayScript(script, editor.getDoc());
        break;
    case MiniPrompterFollow::Reload:
        mini->Reload();
        break;
    }
}

// A toggle: the key takes the opposite of what its getter reads (so a key
// never stored takes the opposite of its default), the change is announced
// and the button shows the new value. Answers the new value, or none when
// the button is disabled.
std::optional<bool> toggleSetting(clsEditorPictureButton* button, const char* key, bool (*getter)())
{
    if (!button->isEnabled())
        return std::nullopt;
    const bool value = !getter();
    ZRB_Preferences::setBooleanValue(key, value);
    mPreferences::Update();
    button->setValue(value);
    return value;
}

// Shows the captions with the item at `checked` marked (none when -1) and
// answers the chosen caption; none when the menu was dismissed or the window
// went while it was open.
std::optional<QString> chooseFrom(QWidget* parent, const std::vector<QString>& captions, int checked)
{
    QPointer<QWidget> alive(parent);
    std::vector<EditorPopupItem> items;
    items.reserve(captions.size());
    for (size_t i = 0; i < captions.size(); ++i)
        items.push_back({captions[i], static_cast<int>(i) == checked, true});
    const std::optional<int> chosen = EditorPopupMenu::Show(parent, items);
    if (!alive || !chosen || *chosen < 0 || *chosen >= static_cast<int>(captions.size()))
        return std::nullopt;
    return captions[static_cast<size_t>(*chosen)];
}

int indexOf(const std::vector<QString>& captions, const QString& caption)
{
    for (size_t i = 0; i < captions.size(); ++i)
        if (captions[i] == caption)
            return static_cast<int>(i);
    return -1;
}

const std::vector<QString>& cueShapeCaptions()
{
    // In the order of the prompter's pointer types, 0 to 10.
    static const std::vector<QString> captions = {
        QStringLiteral("None"),           QStringLiteral("Full-Outline"),        QStringLiteral("Arrow"),
        QStringLiteral("Single-Line"),    QStringLiteral("Moving Full-Outline"), QStringLiteral("Moving Arrow"),
        QStringLiteral("Moving Single-Line"), QStringLiteral("Moving Ball"),     QStringLiteral("Moving Box"),
        QStringLiteral("Vertical-Line"),  QStringLiteral("Highlight-Word"),
    };
    return captions;
}

const std::vector<QString>& lineSpacingCaptions()
{
    static const std::vector<QString> captions = {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2"),
                                                  QStringLiteral("2.5"), QStringLiteral("3")};
    return captions;
}

const std::vector<QString>& marginCaptions()
{
    static const std::vector<QString> captions = [] {
        std::vector<QString> list;
        for (int margin : {0, 2, 5, 10, 20, 30, 40, 50, 100})
            list.push_back(QString::number(margin));
        return list;
    }();
    return captions;
}

// A colour button: the chooser opens on the setting's colour; a confirmed
// colour is stored, announced and drawn into the three colour buttons.
// Answers whether a colour was stored.
bool chooseSettingColor(winScriptEditor& editor, const char* key, Color current, const char* prompt)
{
    QPointer<winScriptEditor> alive(&editor);
    Color colour = current;
    if (!winScriptMarkupColor::SelectColor(colour, QLatin1String(prompt)))
        return false;
    ZRB_Preferences::setColorValue(key, colour);
    mPreferences::Update();
    // The window may have gone while the chooser was open.
    if (!alive)
        return false;
    editor.RebuildColorButtons(true);
    return true;
}

} // namespace

void winScriptEditor::bindPaletteCommands()
{
    const std::pair<const char*, void (winScriptEditor::*)()> handlers[] = {
        {"btnVertical_Action", &winScriptEditor::btnVertical_Action},
        {"btnHorizontal_Action", &winScriptEditor::btnHorizontal_Action},
        {"btnFullScreen_Action", &winScriptEditor::btnFullScreen_Action},
        {"btnDualScreen_Action", &winScriptEditor::btnDualScreen_Action},
        {"btnShowTimer_Action", &winScriptEditor::btnShowTimer_Action},
        {"btnLooping_Action", &winScriptEditor::btnLooping_Action},
        {"btnShowTimerArrow_Action", &winScriptEditor::btnShowTimerArrow_Action},
        // Each plain button and the arrow beside it open one menu.
        {"btnCueShape_Action", &winScriptEditor::btnCueShape_Action},
        {"btnCueShapeArrow_Action", &winScriptEditor::btnCueShape_Action},
        {"btnLineSpacing_Action", &winScriptEditor::btnLineSpacing_Action},
        {"btnLineSpacingArrow_Action", &winScriptEditor::btnLineSpacing_Action},
        {"btnMargins_Action", &winScriptEditor::btnMargins_Action},
        {"btnMarginArrow_Action", &winScriptEditor::btnMargins_Action},
        {"btnFontScale_Action", &winScriptEditor::btnFontScale_Action},
        {"btnFontScaleArrow_Action", &winScriptEditor::btnFontScale_Action},
        {"btnCueColor_Action", &winScriptEditor::btnCueColor_Action},
        {"btnPrompterBackColor_Action", &winScriptEditor::btnPrompterBackColor_Action},
        {"btnDefaultFontColor_Action", &winScriptEditor::btnDefaultFontColor_Action},
        {"btnControlSettings_Action", &winScriptEditor::btnControlSettings_Action},
        {"ccMiniSlider1_ValueChanged", &winScriptEditor::ccMiniSlider1_ValueChanged},
    };
    for (const auto& [name, handler] : handlers)
        setCommand(QLatin1String(name), [this, handler = handler] { (this->*handler)(); });

    // A mini prompter's engine reports its speed to its script's editor, in
    // slider units (the factor x 5); ChangeSpeed takes the factor.
    ccScriptPrompter::editorSpeedHook() = [](IScriptEditorWindow* editor, double sliderSpeed) {
        if (auto* window = dynamic_cast<winScriptEditor*>(editor))
            window->ChangeSpeed(sliderSpeed / 5);
    };
}

// --- toggles ----------------------------------------------------------------------------

void winScriptEditor::btnVertical_Action()
{
    if (toggleSetting(btnVertical, "VerticalMirror", &mPreferences::VerticalMirror))
        followMiniPrompter(*this, MiniPrompterFollow::Reload);
}

void winScriptEditor::btnHorizontal_Action()
{
    if (toggleSetting(btnHorizontal, "HorizontalMirror", &mPreferences::HorizontalMirror))
        followMiniPrompter(*this, MiniPrompterFollow::Reload);
}

void winScriptEditor::btnFullScreen_Action()
{
    // The dual-screen button is enabled only while full-screen mode is on.
    if (toggleSetting(btnFullScreen, "FullScreenMode", &mPreferences::FullScreenMode))
        runCommand(QStringLiteral("UpdateUI"));
}

void winScriptEditor::btnDualScreen_Action()
{
    // Switching it on may move a standby window over this one: the window
    // comes to the front again a moment later.
    const std::optional<bool> on = toggleSetting(btnDualScreen, "DualScreenMode", &mPreferences::DualScreenMode);
    if (on && *on)
        tmrFocus->setMode(Timer::Mode::Single);
}

void winScriptEditor::btnShowTimer_Action()
{
    if (toggleSetting(btnShowTimer, "ShowTimer", &mPreferences::ShowTimer))
        followMiniPrompter(*this, MiniPrompterFollow::Display);
}

void winScriptEditor::btnLooping_Action()
{
    if (toggleSetting(btnLooping, "ContinuousLoop", &mPreferences::ContinuousLoop))
        followMiniPrompter(*this, MiniPrompterFollow::Display);
}

// --- pop-up menus -----------------------------------------------------------------------

void winScriptEditor::btnShowTimerArrow_Action()
{
    if (!btnShowTimerArrow->isEnabled())
        return;
    const std::vector<QString> captions = {QStringLiteral("Time elapsed"), QStringLiteral("Time remaining")};
    const auto chosen = chooseFrom(this, captions, mPreferences::ShowTimeRemaining() ? 1 : 0);
    if (!chosen)
        return;
    // The marked item is stored again as well.
    if (*chosen == captions[0]) {
        ZRB_Preferences::setBooleanValue("ShowTimeElapsed", true);
        ZRB_Preferences::setBooleanValue("ShowTimeRemaining", false);
    } else {
        ZRB_Preferences::setBooleanValue("ShowTimeRemaining", true);
        ZRB_Preferences::setBooleanValue("ShowTimeElapsed", false);
    }
    mPreferences::Update();
    followMiniPrompter(*this, MiniPrompterFollow::Display);
}

void winScriptEditor::btnCueShape_Action()
{
    const std::vector<QString>& captions = cueShapeCaptions();
    const int32_t current = mPreferences::PrompterCue();
    const auto chosen = chooseFrom(this, captions, current);
    if (!chosen)
        return;
    const int position = indexOf(captions, *chosen);
    if (position == current)
        return;
    ZRB_Preferences::setIntegerValue("PrompterCue", position);
    mPreferences::Update();
    followMiniPrompter(*this, MiniPrompterFollow::Reload);
}

void winScriptEditor::btnLineSpacing_Action()
{
    const std::vector<QString>& captions = lineSpacingCaptions();
    // The setting in its shortest decimal form: 1 is "1", 1.5 is "1.5"; a
    // value outside the list marks no item.
    const QString current = QString::number(mPreferences::LineSpacing(), 'g', QLocale::FloatingPointShortest);
    const auto chosen = chooseFrom(this, captions, indexOf(captions, current));
    if (!chosen || *chosen == current)
        return;
    ZRB_Preferences::setDoubleValue("LineSpacing", chosen->toDouble());
    // The announcement re-spaces every editor's text, this one's too, before
    // the mini prompter copies it.
    mPreferences::Update();
    followMiniPrompter(*this, MiniPrompterFollow::Display);
}

void winScriptEditor::btnMargins_Action()
{
    const std::vector<QString>& captions = marginCaptions();
    const QString current = QString::number(mPreferences::PrompterMargin());
    const auto chosen = chooseFrom(this, captions, indexOf(captions, current));
    if (!chosen || *chosen == current)
        return;
    ZRB_Preferences::setIntegerValue("PrompterMargin", chosen->toInt());
    mPreferences::Update();
    followMiniPrompter(*this, MiniPrompterFollow::Display);
}

std::vector<QString> winScriptEditor::FontScale()
{
    std::vector<QString> captions;
    for (int percent = 10; percent <= 200; percent += 10)
        captions.push_back(QString::number(percent) + QLatin1Char('%'));
    return captions;
}

void winScriptEditor::btnFontScale_Action()
{
    if (!btnFontScale->isEnabled())
        return;
    const std::vector<QString> captions = FontScale();
    const int32_t before = mPreferences::PrompterFontSize();
    const auto chosen = chooseFrom(this, captions, indexOf(captions, QString::number(before) + QLatin1Char('%')));
    if (!chosen)
        return;
    QString number = *chosen;
    number.chop(1);
    const int32_t percent = number.toInt();
    // Stored and announced even when unchanged; only a new size is shown.
    ZRB_Preferences::setIntegerValue("PrompterFontSize", percent);
    mPreferences::Update();
    if (percent != before)
        followMiniPrompter(*this, MiniPrompterFollow::Display);
}

// --- colour buttons -----------------------------------------------------------------------

void winScriptEditor::btnCueColor_Action()
{
    if (chooseSettingColor(*this, "CueColor", mPreferences::CueColor(), "Cue Color"))
        followMiniPrompter(*this, MiniPrompterFollow::Reload);
}

void winScriptEditor::btnPrompterBackColor_Action()
{
    if (chooseSettingColor(*this, "BackgroundColor", mPreferences::PrompterBackgroundColor(), "Background Color"))
        followMiniPrompter(*this, MiniPrompterFollow::Reload);
}

void winScriptEditor::btnDefaultFontColor_Action()
{
    if (chooseSettingColor(*this, "StyleColor", mPreferences::PrompterTextColor(), "Font Color"))
        followMiniPrompter(*this, MiniPrompterFollow::Display);
}

// --- commands -------------------------------------------------------------------------------

void winScriptEditor::btnControlSettings_Action()
{
    // The button's own visibility counts, not whether its page is in front.
    const bool hidden =
        btnControlSettings->isHidden() && btnControlSettings->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (hidden || !btnControlSettings->isEnabled() || !ShowControlSettings)
        return;
    ShowControlSettings(this);
}

// --- speed ----------------------------------------------------------------------------------

void winScriptEditor::ccMiniSlider1_ValueChanged()
{
    // Disabled while ChangeSpeed shows a reported speed: not sent back.
    if (!ccMiniSlider1->isEnabled())
        return;
    const std::shared_ptr<clsScript> script = m_oScript;
    IPrompterWindow* mini = miniPrompterOf(script);
    if (!mini)
        return;
    const double speed = ccMiniSlider1->Value();
    mini->ChangeSpeed(speed);
    if (IPrompterWindow* prompter = script->Prompter())
        prompter->ChangeSpeed(speed);
}

void winScriptEditor::ChangeSpeed(double speed)
{
    const double value = speed * 5;
    if (value == ccMiniSlider1->Value())
        return;
    // Setting the value raises ValueChanged inside this call; the disabled
    // slider keeps it from going back to the prompters.
    ccMiniSlider1->setEnabled(false);
    ccMiniSlider1->setValue(value);
    ccMiniSlider1->setEnabled(true);
}
