// The prompter commands' key and mouse bindings in the settings store, the
// names shown for key codes, and the key code a key press delivers.

#include "settings/SettingsFolder.h"

#include "app/input/mKeys.h"

#include <QKeyEvent>

#include <vector>

namespace {

using mKeysTest = SettingsFolder;

// Position is the command's number: Exit is 0 and has Esc (27), Pause is 1 and has Space (32), and
// the last one, ShowHideCue, has no key (-1). A command added or moved in mKeys shifts both lists
// and the expected vectors further down.
const std::vector<int32_t> kDefaultKeys = {27, 32, 31, 30, 8, 91, 93, 28, 29, 1, 4, -1};
// 0 is mKeys::None. It may stand for several commands at once, unlike a real gesture such as the
// left click (1) of Pause.
const std::vector<int32_t> kDefaultGestures = {0, 1, 3, 4, 2, 0, 0, 0, 0, 0, 0, 0};

// Reads the bindings in effect, so a command with nothing stored contributes its default. A
// default that is stored and one that is merely absent look the same here; storedBindingKeys()
// tells them apart.
std::vector<int32_t> boundKeys()
{
    std::vector<int32_t> result;
    for (int32_t i = 0; i < mKeys::CommandCount; ++i)
        result.push_back(mKeys::GetKeyCode(i));
    return result;
}

std::vector<int32_t> boundGestures()
{
    std::vector<int32_t> result;
    for (int32_t i = 0; i < mKeys::CommandCount; ++i)
        result.push_back(mKeys::GetMouseCode(i));
    return result;
}

// Which of the 24 keys the store holds explicitly (as integers).
std::vector<std::string> storedBindingKeys()
{
    // Filled in command order, key before gesture; expected lists must keep that order because the
    // vectors are compared whole.
    std::vector<std::string> result;
    for (int32_t i = 0; i < mKeys::CommandCount; ++i)
        for (const char* suffix : {"_KeyCode", "_Mouse"}) {
            const std::string key = mKeys::CommandName(i).toStdString() + suffix;
            // The fallback -99 is no code used in these tests. Probing with -1 would miss a
            // command stored explicitly as having no key.
            if (ZRB_Preferences::IntegerValue(key, -99) != -99)
                result.push_back(key);
        }
    return result;
}

TEST_F(mKeysTest, FreshStoreGivesTheDefaultsAndOutOfRangeIndexesGiveNothing)
{
    EXPECT_EQ(boundKeys(), kDefaultKeys);
    EXPECT_EQ(boundGestures(), kDefaultGestures);
    // The nearest indexes on either side of the valid 0 to 11, and one far outside.
    for (int32_t index : {-1, 12, 1000}) {
        EXPECT_EQ(mKeys::GetKeyCode(index), -1) << index;
        EXPECT_EQ(mKeys::GetMouseCode(index), mKeys::None) << index;
    }
    // A binding stored as another kind reads as the default.
    ZRB_Preferences::setStringValue("Pause_KeyCode", "65");
    // 2.0 is a whole number and would be a valid gesture, yet it is not converted: Pause still
    // reads as its default, the left click.
    ZRB_Preferences::setDoubleValue("Pause_Mouse", 2.0);
    EXPECT_EQ(mKeys::GetKeyCode(mKeys::Pause), 32);
    EXPECT_EQ(mKeys::GetMouseCode(mKeys::Pause), mKeys::LeftClick);
}

TEST_F(mKeysTest, KeysAndGesturesAreExclusive)
{
    // One change on a fresh store and the complete state expected after it, so that side effects
    // on other commands show up too.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<int32_t> keys;
        std::vector<int32_t> gestures;
        std::vector<std::string> stored;
    };
    // A command that loses its key needs -1 written explicitly: with no entry, Pause would fall
    // back to 32 and share Space with NextLine. Taking a key also applies to -1 itself, so
    // clearing Exit writes ShowHideCue's unchanged -1 as well, whereas clearing a gesture writes
    // just the one entry.
    const std::vector<Case> cases = {
        {"Space to NextLine takes it from Pause, which keeps its click", [] { mKeys::SetKeyCode(mKeys::NextLine, 32); },
         {27, -1, 31, 30, 8, 91, 32, 28, 29, 1, 4, -1}, kDefaultGestures, {"Pause_KeyCode", "NextLine_KeyCode"}},
        {"Pause's own key again changes nobody else", [] { mKeys::SetKeyCode(mKeys::Pause, 32); }, kDefaultKeys, kDefaultGestures,
         {"Pause_KeyCode"}},
        {"no key for Exit is stored for ShowHideCue too", [] { mKeys::SetKeyCode(mKeys::Exit, -1); },
         {-1, 32, 31, 30, 8, 91, 93, 28, 29, 1, 4, -1}, kDefaultGestures, {"Exit_KeyCode", "ShowHideCue_KeyCode"}},
        {"left click to PreviousLine takes it from Pause", [] { mKeys::SetMouseCode(mKeys::PreviousLine, mKeys::LeftClick); }, kDefaultKeys,
         {0, 0, 3, 4, 2, 1, 0, 0, 0, 0, 0, 0}, {"Pause_Mouse", "PreviousLine_Mouse"}},
        {"no gesture for Pause touches nobody else", [] { mKeys::SetMouseCode(mKeys::Pause, mKeys::None); }, kDefaultKeys,
         {0, 0, 3, 4, 2, 0, 0, 0, 0, 0, 0, 0}, {"Pause_Mouse"}},
        {"indexes outside the table change nothing", [] {
             // 27 and the left click are in use by Exit and Pause. Taking a binding from its
             // holder before checking the index would leave those two without it.
             mKeys::SetKeyCode(12, 50);
             mKeys::SetKeyCode(-1, 27);
             mKeys::SetMouseCode(-1, mKeys::RightClick);
             mKeys::SetMouseCode(12, mKeys::LeftClick);
         },
         kDefaultKeys, kDefaultGestures, {}},
        {"a shifted letter is its own key", [] {
             // If case were ignored, the second call would take the key from Forward and leave it
             // at -1 instead of 97.
             mKeys::SetKeyCode(mKeys::Forward, 'a');
             mKeys::SetKeyCode(mKeys::Back, 'A');
         },
         {27, 32, 97, 65, 8, 91, 93, 28, 29, 1, 4, -1}, kDefaultGestures, {"Forward_KeyCode", "Back_KeyCode"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, entries of the previous case would remain and appear in both the bindings
        // and the stored list.
        ZRB_Preferences::Reset();
        c.change();
        EXPECT_EQ(boundKeys(), c.keys);
        EXPECT_EQ(boundGestures(), c.gestures);
        EXPECT_EQ(storedBindingKeys(), c.stored);
    }
}

TEST_F(mKeysTest, RestoreDefaultsStoresEveryBinding)
{
    mKeys::SetKeyCode(mKeys::Exit, 'q');
    mKeys::SetKeyCode(mKeys::Pause, 27);  // Esc, free since Exit moved to q
    mKeys::SetMouseCode(mKeys::JumpToEnd, mKeys::ScrollWheelUp);
    mKeys::SetMouseCode(mKeys::Reverse, mKeys::None);
    // Written straight to the store, past the exclusivity of SetKeyCode. Restoring gives 32 back
    // to Pause, so this entry has to return to -1 or two commands would share Space.
    ZRB_Preferences::setIntegerValue("ShowHideCue_KeyCode", 32);  // shared, as a file written elsewhere may hold
    EXPECT_EQ(mKeys::GetKeyCode(mKeys::ShowHideCue), 32);
    EXPECT_EQ(mKeys::GetKeyCode(mKeys::Pause), 27);

    mKeys::RestoreDefaults();

    EXPECT_EQ(boundKeys(), kDefaultKeys);
    EXPECT_EQ(boundGestures(), kDefaultGestures);
    // Twelve commands with two entries each. The comparisons above would also pass if the entries
    // had simply been removed, so the count proves that the defaults are written out.
    EXPECT_EQ(storedBindingKeys().size(), 24u);
}

TEST(mKeysNames, KeyNames)
{
    // Function keys are numbered consecutively from 0xF704, so F5 is 0xF704 + 4 = 0xF708. 0xD800
    // and 0xDFFF are the ends of the surrogate range, and 0x110000 is the first value past
    // Unicode.
    const std::vector<std::pair<int32_t, QString>> cases = {
        {-5, "[None]"}, {-1, "[None]"}, {1, "Home"}, {3, "Enter"}, {4, "End"}, {8, "Backspace"}, {9, "Tab"},
        {13, "Return"}, {27, "Esc"}, {28, "Left"}, {29, "Right"}, {30, "Up"}, {31, "Down"}, {32, "Space"},
        {127, "Delete"}, {91, "["}, {93, "]"}, {97, "a"}, {65, "A"}, {233, QString::fromUtf8("é")},
        {0x1F600, QString::fromUtf8("😀")}, {11, "PgUp"}, {12, "PgDown"}, {0xF704, "F1"}, {0xF708, "F5"},
        {0xF704 + 34, "F35"},
        // Codes no key delivers, and codes that are no character at all.
        {0, ""}, {2, ""}, {10, ""}, {0xD800, ""}, {0xDFFF, ""}, {0x110000, ""}, {INT32_MAX, ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(mKeys::GetKeyName(code), name) << code;
}

TEST(mKeysEvents, KeyPressesDeliverTheStoredCodes)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // Empty when the press has no code. An empty optional never equals an int32_t, so it
        // cannot match the -1 that GetKeyCode returns for an unbound command.
        std::optional<int32_t> code;
    };
    // Neither key nor text is enough alone: Return and keypad Enter both carry "\r" but give 13
    // and 3, while the A key gives 97 or 65 depending on its text. The emoji is two UTF-16 units
    // in the text and must come out as one code.
    const Case cases[] = {
        {Qt::Key_Home, Qt::NoModifier, "", 1},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", 3},
        {Qt::Key_End, Qt::NoModifier, "", 4},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_Tab, Qt::NoModifier, "\t", 9},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
        {Qt::Key_Left, Qt::NoModifier, "", 28},
        {Qt::Key_Right, Qt::NoModifier, "", 29},
        {Qt::Key_Up, Qt::NoModifier, "", 30},
        {Qt::Key_Down, Qt::NoModifier, "", 31},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", 127},
        {Qt::Key_Space, Qt::NoModifier, " ", 32},
        {Qt::Key_BracketLeft, Qt::NoModifier, "[", 91},
        {Qt::Key_A, Qt::NoModifier, "a", 97},
        {Qt::Key_A, Qt::ShiftModifier, "A", 65},
        {Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"), 233},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀"), 0x1F600},
        // Keys without text match nothing, not even a command without a key (-1).
        {Qt::Key_Shift, Qt::ShiftModifier, "", std::nullopt},
        {Qt::Key_CapsLock, Qt::NoModifier, "", std::nullopt},
        // Remotes and pedals: paging keys and function keys have codes of their own.
        {Qt::Key_PageUp, Qt::NoModifier, "", 11},
        {Qt::Key_PageDown, Qt::NoModifier, "", 12},
        {Qt::Key_F1, Qt::NoModifier, "", 0xF704},
        {Qt::Key_F5, Qt::NoModifier, "", 0xF708},
        {Qt::Key_F35, Qt::NoModifier, "", 0xF704 + 34},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(mKeys::KeyCode(event), c.code) << "key " << c.key << " text " << c.text.toStdString();
    }
    // A pressed key finds the command bound to its stored code.
    const QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    // Both sides are 27 as long as Exit has its default key.
    EXPECT_EQ(mKeys::KeyCode(esc), mKeys::GetKeyCode(mKeys::Exit));
}

} // namespace
