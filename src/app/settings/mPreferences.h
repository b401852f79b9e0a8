#pragma once
// The user's shared settings, one accessor each: the key in the settings
// store, the kind of value, the default and any correction made on reading.
// Nothing is cached: every call reads the store afresh, so a value a writer
// has just stored is seen by the next read. Writers store through
// ZRB_Preferences directly under the same keys and then call Update.

#include "platform/draw/Color.h"

#include <cstdint>
#include <string>

namespace mPreferences {

// Fractions of the preferences window's sliders, 0 to 1; a value outside
// that range reads as the default.
double Acceleration();          // 0.08
double OverallSpeed();          // 0.15

bool Bold();                    // "StyleBold", false
int32_t ChangeCase();           // "ChangeCase", 0 (0 lower, 1 upper, 2 title case)
bool CheckUpdatesAtStartup();   // true
bool ContinuousLoop();          // false
Color CueColor();               // 00FF00
std::string CustomStandbyImageData();  // PNG in Base64, lines of 76 characters
std::string CustomStandbyImageName();
bool CustomStandbyImageUse();   // false
bool DualScreenMode();          // true
std::string FontName();         // "StyleFont", "Times New Roman"
int32_t FontSize();             // "StyleTextSize", 12
bool FullScreenMode();          // true
bool HorizontalMirror();        // true
bool Italic();                  // "StyleItalic", false
double LastSpeed();             // 0.5 in place of a stored (or missing) 0; held to -1 to 1
double LineSpacing();           // 1.0
bool OpenGL();                  // true
Color PrompterBackgroundColor();  // "BackgroundColor", 000000
int32_t PrompterCue();          // the cue pointer's shape; 2 (arrow) in place of anything below 0
int32_t PrompterFontSize();     // 100
int32_t PrompterMargin();       // 30
Color PrompterTextColor();      // "StyleColor", C0C0C0
bool ShowProgress();            // false
bool ShowTimeElapsed();         // false
bool ShowTimer();               // true
bool ShowTimeRemaining();       // true
std::string SoftwareUpdateLastCheck();  // "Never"
bool Strikethrough();           // "StyleStrikethrough", false
bool Underline();               // "StyleUnderline", false
bool VerticalMirror();          // false

// Announces changed settings: every open prompter window (IPrompterWindow)
// gets Reload, every open script editor window PreferencesChanged; other
// windows are left alone. Windows closed by an earlier call are skipped.
void Update();

} // namespace mPreferences
