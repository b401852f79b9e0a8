/*
 * Keeps one key code and one gesture per prompter command in the settings, with fixed defaults
 * behind them, and translates between key events, codes and shown names. The public functions that
 * touch the bindings run InitKeys first, directly or through a getter, so the tables are filled
 * and the save merge is registered before a binding is read or written. Setters write through
 * ZRB_Preferences and then take the same key or gesture from the other commands. At a save, the
 * merge treats all bindings as one set.
 */
#include "app/input/mKeys.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB_Debug.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace mKeys {
namespace {

// Three parallel lists indexed by Command: entry 1 of each belongs to Pause. They must keep the
// same length and the enum's order, since validIndex checks against CommandCount and not against
// their sizes.
struct Tables {
    std::vector<QString> names;
    std::vector<int32_t> keyDefaults;
    std::vector<enMouse> mouseDefaults;
};

Tables& tables()
{
    static Tables t;
    return t;
}

bool validIndex(int32_t index) { return index >= 0 && index < CommandCount; }

// Callers check the index and fill the tables first; index 1 gives "Pause_KeyCode".
std::string keyCodeKey(int32_t index) { return (tables().names[size_t(index)] + QStringLiteral("_KeyCode")).toStdString(); }
std::string mouseKey(int32_t index) { return (tables().names[size_t(index)] + QStringLiteral("_Mouse")).toStdString(); }

// The bindings are one setting kept under 24 keys. Another copy of the
// program may have saved bindings of its own since this copy read the
// settings, and the two mixed key by key could give one key or gesture to two
// commands: a copy that changed any binding writes its whole set over the
// file's; a copy that changed none leaves the file's as they are. A binding
// stored again as it was in effect (a cancelled window gives it back) is no
// change.
void mergeBindingsAtSave(const SettingsStore::SaveTables& saved, TransportableDictionary& merged)
{
    std::vector<std::pair<std::string, int32_t>> keys;  // each key with its default
    for (int32_t i = 0; i < CommandCount; ++i) {
        keys.emplace_back(keyCodeKey(i), tables().keyDefaults[size_t(i)]);
        keys.emplace_back(mouseKey(i), tables().mouseDefaults[size_t(i)]);
    }
    // As GetKeyCode and GetMouseCode read it.
    const auto inEffect = [](const TransportableDictionary& table, const std::string& key, int32_t defaultValue) {
        // The cast yields null for a missing key and for an item of another kind, and both then
        // count as the default.
        const auto item = std::dynamic_pointer_cast<TransportableInteger>(table.Value(key));
        return item ? item->Value : defaultValue;
    };
    // Values in effect are compared, not stored items: if base has no "Pause_KeyCode" and mine
    // stores 32, both read as 32 and nothing has changed. A single 80 there makes all 24 keys come
    // from mine.
    const bool changed = std::any_of(keys.begin(), keys.end(), [&](const auto& key) {
        return inEffect(saved.mine, key.first, key.second) != inEffect(saved.base, key.first, key.second);
    });
    // Unchanged, a key written again (a cancelled window) keeps the file's value.
    for (const auto& [key, defaultValue] : keys)
        if (const TransportableItemPtr wanted = changed ? saved.mine.Value(key) : saved.file.Value(key);
            wanted || merged.Value(key))
            merged.setValue(key, wanted);
}

// Every save of the settings from now on.
void mergeBindingsAsOne() { ZRB_Preferences::setSaveMerge("Key and mouse bindings", mergeBindingsAtSave); }

} // namespace

void InitKeys()
{
    Tables& t = tables();
    // Filled names mark the work as done, so each public function can call this cheaply.
    if (!t.names.empty())
        return;
    t.names = {QStringLiteral("Exit"), QStringLiteral("Pause"), QStringLiteral("Forward"), QStringLiteral("Back"),
               QStringLiteral("Reverse"), QStringLiteral("PreviousLine"), QStringLiteral("NextLine"),
               QStringLiteral("PreviousCuePoint"), QStringLiteral("NextCuePoint"), QStringLiteral("JumpToStart"),
               QStringLiteral("JumpToEnd"), QStringLiteral("ShowHideCue")};
    t.keyDefaults = {27, 32, 31, 30, 8, 91, 93, 28, 29, 1, 4, -1};
    t.mouseDefaults = {None, LeftClick, ScrollWheelDown, ScrollWheelUp, RightClick, None, None, None, None, None, None, None};
    mergeBindingsAsOne();
}

QString CommandName(int32_t index)
{
    InitKeys();
    return validIndex(index) ? tables().names[size_t(index)] : QString();
}

int32_t DefaultKeyCode(int32_t index)
{
    InitKeys();
    return validIndex(index) ? tables().keyDefaults[size_t(index)] : -1;
}

enMouse DefaultMouseCode(int32_t index)
{
    InitKeys();
    return validIndex(index) ? tables().mouseDefaults[size_t(index)] : None;
}

int32_t GetKeyCode(int32_t index)
{
    InitKeys();
    if (!validIndex(index))
        return -1;
    return ZRB_Preferences::IntegerValue(keyCodeKey(index), tables().keyDefaults[size_t(index)]);
}

enMouse GetMouseCode(int32_t index)
{
    InitKeys();
    if (!validIndex(index))
        return None;
    // The enum has a fixed int32_t base, so a stored number outside 0 to 4 passes the cast
    // unchanged and equals none of the named gestures.
    return enMouse(ZRB_Preferences::IntegerValue(mouseKey(index), tables().mouseDefaults[size_t(index)]));
}

void SetKeyCode(int32_t index, int32_t keyCode)
{
    InitKeys();
    if (!validIndex(index)) {
        ZRB_Debug::Assert(false);
        return;
    }
    ZRB_Preferences::setIntegerValue(keyCodeKey(index), keyCode);
    // The others are compared by the binding in effect, so a default counts too. Binding 32 to
    // Forward stores -1 for Pause even if Pause had nothing stored; merely leaving its key absent
    // would let the default 32 come back and clash.
    for (int32_t j = 0; j < CommandCount; ++j)
        if (j != index && GetKeyCode(j) == keyCode)
            ZRB_Preferences::setIntegerValue(keyCodeKey(j), -1);
}

void SetMouseCode(int32_t index, enMouse gesture)
{
    InitKeys();
    if (!validIndex(index)) {
        ZRB_Debug::Assert(false);
        return;
    }
    ZRB_Preferences::setIntegerValue(mouseKey(index), gesture);
    // Several commands may be without a gesture at once, so None is taken from nobody.
    if (gesture == None)
        return;
    for (int32_t j = 0; j < CommandCount; ++j)
        if (j != index && GetMouseCode(j) == gesture)
            ZRB_Preferences::setIntegerValue(mouseKey(j), None);
}

// Going through the setters is sound because no default key or gesture other than -1 and None
// occurs twice. If Back held 27, the first step gives 27 to Exit and -1 to Back, and Back gets its
// own 30 when its turn comes.
void RestoreDefaults()
{
    InitKeys();
    for (int32_t i = 0; i < CommandCount; ++i) {
        SetKeyCode(i, tables().keyDefaults[size_t(i)]);
        SetMouseCode(i, tables().mouseDefaults[size_t(i)]);
    }
}

Bindings CurrentBindings()
{
    Bindings bindings;
    for (int32_t i = 0; i < CommandCount; ++i) {
        bindings.keys[size_t(i)] = GetKeyCode(i);
        bindings.gestures[size_t(i)] = GetMouseCode(i);
    }
    return bindings;
}

void RestoreBindings(const Bindings& bindings)
{
    InitKeys();
    for (int32_t i = 0; i < CommandCount; ++i) {
        // A command that is at its default with nothing stored compares equal and so gets no
        // stored entry.
        if (GetKeyCode(i) != bindings.keys[size_t(i)])
            ZRB_Preferences::setIntegerValue(keyCodeKey(i), bindings.keys[size_t(i)]);
        if (GetMouseCode(i) != bindings.gestures[size_t(i)])
            ZRB_Preferences::setIntegerValue(mouseKey(i), bindings.gestures[size_t(i)]);
    }
}

QString GetKeyName(int32_t keyCode)
{
    if (keyCode < 0)
        return QStringLiteral("[None]");
    if (keyCode < 33 || keyCode == 127) {
        switch (keyCode) {
        case 1: return QStringLiteral("Home");
        case 3: return QStringLiteral("Enter");
        case 4: return QStringLiteral("End");
        case 8: return QStringLiteral("Backspace");
        case 9: return QStringLiteral("Tab");
        case 11: return QKeySequence(Qt::Key_PageUp).toString(QKeySequence::NativeText);
        case 12: return QKeySequence(Qt::Key_PageDown).toString(QKeySequence::NativeText);
        case 13: return QStringLiteral("Return");
        case 27: return QStringLiteral("Esc");
        case 28: return QStringLiteral("Left");
        case 29: return QStringLiteral("Right");
        case 30: return QStringLiteral("Up");
        case 31: return QStringLiteral("Down");
        case 32: return QStringLiteral("Space");
        case 127: return QStringLiteral("Delete");
        default: return QString();  // no key of the keyboard delivers the other control codes
        }
    }
    // Tested before the general case, because these private-use codes are valid scalar values and
    // would otherwise come out as characters. 0xF706 is two past the base and names F3.
    if (keyCode >= kFunctionKeyBase && keyCode < kFunctionKeyBase + kFunctionKeyCount)
        return QKeySequence(Qt::Key_F1 + (keyCode - kFunctionKeyBase)).toString(QKeySequence::NativeText);
    // A stored code may be anything: only a Unicode scalar value names a character.
    if (keyCode > 0x10FFFF || (keyCode >= 0xD800 && keyCode <= 0xDFFF))
        return QString();
    const char32_t c = char32_t(keyCode);
    return QString::fromUcs4(&c, 1);
}

// Named keys are matched by key, not text, as arrows and function keys deliver no text of their
// own. Space needs no case: its text already gives 32.
std::optional<int32_t> KeyCode(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Home: return 1;
    case Qt::Key_Enter: return 3;
    case Qt::Key_End: return 4;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_PageUp: return 11;
    case Qt::Key_PageDown: return 12;
    case Qt::Key_Return: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Left: return 28;
    case Qt::Key_Right: return 29;
    case Qt::Key_Up: return 30;
    case Qt::Key_Down: return 31;
    case Qt::Key_Delete: return 127;
    default: break;
    }
    if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35)
        return kFunctionKeyBase + int32_t(event.key() - Qt::Key_F1);
    // Converting to UCS-4 joins a surrogate pair into one code point, so a character beyond 0xFFFF
    // gives one whole code.
    const QList<uint> codePoints = event.text().toUcs4();
    if (codePoints.isEmpty())
        return std::nullopt;
    return int32_t(codePoints.front());
}

} // namespace mKeys
