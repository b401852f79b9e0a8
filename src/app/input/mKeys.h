#pragma once
// The twelve prompter commands' keys and mouse gestures. Each command has one
// key code and one gesture, kept in the settings store under the command's
// name with "_KeyCode" and "_Mouse"; a missing key, or one of another kind,
// means the built-in default. Every read goes to the store.
//
// A key code is the character a key delivers: control keys as control
// characters (Home 1, keypad Enter 3, End 4, Backspace 8, Tab 9, Return 13,
// Esc 27, Left 28, Right 29, Up 30, Down 31, Delete 127, Page Up 11, Page
// Down 12), other keys as their text's first code point (so "A" 65 and "a" 97
// differ). The function keys F1 to F35 have codes of their own in the private
// use area, from kFunctionKeyBase on, which no typed character gives. -1 is
// "no key".

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace mKeys {

// F1's code; F2 to F35 follow it.
constexpr int32_t kFunctionKeyBase = 0xF704;
constexpr int32_t kFunctionKeyCount = 35;

enum enMouse : int32_t {
    None = 0,
    LeftClick = 1,
    RightClick = 2,
    ScrollWheelDown = 3,
    ScrollWheelUp = 4,
};

// The commands, by index.
enum Command : int32_t {
    Exit = 0,
    Pause,
    Forward,
    Back,
    Reverse,
    PreviousLine,
    NextLine,
    PreviousCuePoint,
    NextCuePoint,
    JumpToStart,
    JumpToEnd,
    ShowHideCue,
};
constexpr int32_t CommandCount = 12;

// Fills the tables of names and defaults once, and from then on has every
// save of the settings take the bindings as one set: a copy of the program
// that changed any binding writes all of its own over the file's, one that
// changed none leaves the file's (another copy may have saved its own).
void InitKeys();

// The command's name ("Exit" ... "ShowHideCue"); empty outside 0 to 11.
QString CommandName(int32_t index);
int32_t DefaultKeyCode(int32_t index);
enMouse DefaultMouseCode(int32_t index);

// The binding in effect; -1 and None outside 0 to 11.
int32_t GetKeyCode(int32_t index);
enMouse GetMouseCode(int32_t index);

// Binds the key to the command and stores -1 for every other command whose
// key it was; an index outside 0 to 11 changes nothing.
void SetKeyCode(int32_t index, int32_t keyCode);
// Binds the gesture to the command and, unless it is None, stores None for
// every other command that had it; an index outside 0 to 11 changes nothing.
void SetMouseCode(int32_t index, enMouse gesture);
// Stores every command's default key and gesture.
void RestoreDefaults();

// Every command's key and gesture in effect, as a window that changes them
// keeps them to give them back when it is cancelled.
struct Bindings {
    std::array<int32_t, CommandCount> keys{};
    std::array<enMouse, CommandCount> gestures{};
};
Bindings CurrentBindings();
// Stores the bindings exactly as they are given (taking nothing from another
// command, so bindings that shared a key share it again); a command whose
// key or gesture is already the one given is not written.
void RestoreBindings(const Bindings& bindings);

// The name shown for a key code: "[None]" below 0, the control keys' names,
// else the character itself. Empty for other control codes and for any code
// that is no Unicode scalar value (the settings file is outside input).
QString GetKeyName(int32_t keyCode);

// The key code a key press delivers; nothing for a key without a code (a
// modifier alone, Caps Lock), which matches no command.
std::optional<int32_t> KeyCode(const QKeyEvent& event);

} // namespace mKeys
