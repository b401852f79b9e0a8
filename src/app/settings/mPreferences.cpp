#include "app/settings/mPreferences.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/settings/ZRB_Preferences.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace mPreferences {

using namespace ZRB_Preferences;

namespace {
// A stored fraction of the preferences window's slider, 0 to 1; anything
// else (a hand-edited file, another kind of value) reads as the default.
double fraction(const char* key, double fallback)
{
    const double v = DoubleValue(key, fallback);
    return std::isfinite(v) && v >= 0.0 && v <= 1.0 ? v : fallback;
}
} // namespace

double Acceleration() { return fraction("Acceleration", 0.08); }
double OverallSpeed() { return fraction("OverallSpeed", 0.15); }

bool Bold() { return BooleanValue("StyleBold", false); }
int32_t ChangeCase() { return IntegerValue("ChangeCase", 0); }
bool CheckUpdatesAtStartup() { return BooleanValue("CheckUpdatesAtStartup", true); }
bool ContinuousLoop() { return BooleanValue("ContinuousLoop", false); }
Color CueColor() { return ColorValue("CueColor", Color(0x00FF00)); }
std::string CustomStandbyImageData() { return StringValue("CustomStandbyImageData", ""); }
std::string CustomStandbyImageName() { return StringValue("CustomStandbyImageName", ""); }
bool CustomStandbyImageUse() { return BooleanValue("CustomStandbyImageUse", false); }
bool DualScreenMode() { return BooleanValue("DualScreenMode", true); }
std::string FontName() { return StringValue("StyleFont", "Times New Roman"); }
int32_t FontSize() { return IntegerValue("StyleTextSize", 12); }
bool FullScreenMode() { return BooleanValue("FullScreenMode", true); }
bool HorizontalMirror() { return BooleanValue("HorizontalMirror", true); }
bool Italic() { return BooleanValue("StyleItalic", false); }

double LastSpeed()
{
    const double speed = DoubleValue("LastSpeed", 0);
    if (speed == 0 || !std::isfinite(speed))
        return 0.5;
    // The prompter's speed runs from -1 to 1 (the strip's -5 to 5).
    return std::clamp(speed, -1.0, 1.0);
}

double LineSpacing() { return DoubleValue("LineSpacing", 1.0); }
bool OpenGL() { return BooleanValue("OpenGL", true); }
Color PrompterBackgroundColor() { return ColorValue("BackgroundColor", Color(0x000000)); }

int32_t PrompterCue()
{
    const int32_t cue = IntegerValue("PrompterCue", -1);
    return cue < 0 ? 2 : cue;
}

int32_t PrompterFontSize() { return IntegerValue("PrompterFontSize", 100); }
int32_t PrompterMargin() { return IntegerValue("PrompterMargin", 30); }
Color PrompterTextColor() { return ColorValue("StyleColor", Color(0xC0C0C0)); }
bool ShowProgress() { return BooleanValue("ShowProgress", false); }
bool ShowTimeElapsed() { return BooleanValue("ShowTimeElapsed", false); }
bool ShowTimer() { return BooleanValue("ShowTimer", true); }
bool ShowTimeRemaining() { return BooleanValue("ShowTimeRemaining", true); }
std::string SoftwareUpdateLastCheck() { return StringValue("SoftwareUpdateLastCheck", "Never"); }
bool Strikethrough() { return BooleanValue("StyleStrikethrough", false); }
bool Underline() { return BooleanValue("StyleUnderline", false); }
bool VerticalMirror() { return BooleanValue("VerticalMirror", false); }

void Update()
{
    // A reload may close or open windows: walk a guarded snapshot.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.append(w);
    // Every open editor hears of the change, also one that is hidden while a
    // full-screen prompter runs; a prompter reloads only while it is shown
    // (a hidden one is closing, and a reload would restart its animation).
    for (const QPointer<QWidget>& w : windows) {
        if (!w)
            continue;
        if (auto* prompter = dynamic_cast<IPrompterWindow*>(w.data())) {
            if (w->isVisible())
                prompter->Reload();
        } else if (auto* editor = dynamic_cast<IScriptEditorWindow*>(w.data())) {
            editor->PreferencesChanged();
        }
    }
}

} // namespace mPreferences
