// The settings accessors: each reads its own key with its own kind and
// default, applies its correction, and the broadcast reaches the open
// prompter and editor windows only.

#include "SettingsFolder.h"

#include "app/settings/mPreferences.h"
#include "scripts/ScriptWindowFakes.h"

#include <functional>
#include <string>
#include <variant>

namespace {

using Value = std::variant<bool, int32_t, double, Color, std::string>;

// Turns a value into text that also shows its kind, so one comparison checks both: the integer 7
// gives 7, the string gives the same in quotes and the double gives 7.000000. Doubles are shown
// with six decimals, so a smaller difference goes unnoticed.
std::string showValue(const Value& v)
{
    struct {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(Color c) const { return "color " + std::to_string(c.rgb); }
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
    } visitor;
    return std::visit(visitor, v);
}

// Stores a value through the setter for its kind, so a table row can hold any of the five kinds
// and need not name a setter.
void storeValue(const std::string& key, const Value& v)
{
    // The overload is picked by the type held. The one for bool matters: without it a bool would
    // be promoted to int32_t and stored as an integer, which a boolean read treats as another
    // kind.
    struct {
        const std::string& key;
        void operator()(bool b) const { ZRB_Preferences::setBooleanValue(key, b); }
        void operator()(int32_t i) const { ZRB_Preferences::setIntegerValue(key, i); }
        void operator()(double d) const { ZRB_Preferences::setDoubleValue(key, d); }
        void operator()(Color c) const { ZRB_Preferences::setColorValue(key, c); }
        void operator()(const std::string& s) const { ZRB_Preferences::setStringValue(key, s); }
    } visitor{key};
    std::visit(visitor, v);
}

// A value of another kind than the one stored under the key.
Value otherKindThan(const Value& v) { return std::holds_alternative<std::string>(v) ? Value(int32_t(7)) : Value(std::string("7")); }

// One row for each settings accessor: how to call it, the key it should read and the two values
// that tell a found setting from a default.
struct Accessor {
    const char* name;
    // Wraps the accessor's own result type in Value, which gives all rows the same signature and
    // keeps the kind for the comparison.
    std::function<Value()> read;
    // The key in the store, which is not always the accessor's name: Bold reads StyleBold, and
    // PrompterTextColor reads StyleColor.
    std::string key;
    Value empty;   // what it gives with an empty store
    Value stored;  // a value of its kind other than the default
};

const std::vector<Accessor>& prefAccessors()
{
    using namespace mPreferences;
    // Built once, at the first call. Numbers and texts are written with their type, so that each
    // lands in the intended alternative of Value; a wrong kind would make showValue differ. A new
    // row needs a stored value unlike its default and within the accessor's accepted range, or the
    // test could not tell them apart or would see a corrected value.
    static const std::vector<Accessor> rows = {
        {"Bold", [] { return Value(Bold()); }, "StyleBold", false, true},
        {"ChangeCase", [] { return Value(ChangeCase()); }, "ChangeCase", int32_t(0), int32_t(2)},
        {"CheckUpdatesAtStartup", [] { return Value(CheckUpdatesAtStartup()); }, "CheckUpdatesAtStartup", true, false},
        {"ContinuousLoop", [] { return Value(ContinuousLoop()); }, "ContinuousLoop", false, true},
        {"CueColor", [] { return Value(CueColor()); }, "CueColor", Color(0x00FF00), Color(0x123456)},
        {"CustomStandbyImageData", [] { return Value(CustomStandbyImageData()); }, "CustomStandbyImageData", std::string(), std::string("iVBOR")},
        {"CustomStandbyImageName", [] { return Value(CustomStandbyImageName()); }, "CustomStandbyImageName", std::string(), std::string("logo.png")},
        {"CustomStandbyImageUse", [] { return Value(CustomStandbyImageUse()); }, "CustomStandbyImageUse", false, true},
        {"DualScreenMode", [] { return Value(DualScreenMode()); }, "DualScreenMode", true, false},
        {"FontName", [] { return Value(FontName()); }, "StyleFont", std::string("Times New Roman"), std::string("Arial")},
        {"FontSize", [] { return Value(FontSize()); }, "StyleTextSize", int32_t(12), int32_t(36)},
        {"FullScreenMode", [] { return Value(FullScreenMode()); }, "FullScreenMode", true, false},
        {"HorizontalMirror", [] { return Value(HorizontalMirror()); }, "HorizontalMirror", true, false},
        {"Italic", [] { return Value(Italic()); }, "StyleItalic", false, true},
        {"LastSpeed", [] { return Value(LastSpeed()); }, "LastSpeed", 0.5, 0.75},
        {"LineSpacing", [] { return Value(LineSpacing()); }, "LineSpacing", 1.0, 1.5},
        {"OpenGL", [] { return Value(OpenGL()); }, "OpenGL", true, false},
        {"OverallSpeed", [] { return Value(OverallSpeed()); }, "OverallSpeed", 0.15, 0.6},
        {"Acceleration", [] { return Value(Acceleration()); }, "Acceleration", 0.08, 0.3},
        {"PrompterBackgroundColor", [] { return Value(PrompterBackgroundColor()); }, "BackgroundColor", Color(0x000000), Color(0x202020)},
        {"PrompterCue", [] { return Value(PrompterCue()); }, "PrompterCue", int32_t(2), int32_t(7)},
        {"PrompterFontSize", [] { return Value(PrompterFontSize()); }, "PrompterFontSize", int32_t(100), int32_t(150)},
        {"PrompterMargin", [] { return Value(PrompterMargin()); }, "PrompterMargin", int32_t(30), int32_t(45)},
        {"PrompterTextColor", [] { return Value(PrompterTextColor()); }, "StyleColor", Color(0xC0C0C0), Color(0xFFFF00)},
        {"ShowProgress", [] { return Value(ShowProgress()); }, "ShowProgress", false, true},
        {"ShowTimeElapsed", [] { return Value(ShowTimeElapsed()); }, "ShowTimeElapsed", false, true},
        {"ShowTimer", [] { return Value(ShowTimer()); }, "ShowTimer", true, false},
        {"ShowTimeRemaining", [] { return Value(ShowTimeRemaining()); }, "ShowTimeRemaining", true, false},
        {"SoftwareUpdateLastCheck", [] { return Value(SoftwareUpdateLastCheck()); }, "SoftwareUpdateLastCheck", std::string("Never"), std::string("2026-12-16 10:11:12")},
        {"Strikethrough", [] { return Value(Strikethrough()); }, "StyleStrikethrough", false, true},
        {"Underline", [] { return Value(Underline()); }, "StyleUnderline", false, true},
        {"VerticalMirror", [] { return Value(VerticalMirror()); }, "VerticalMirror", false, true},
    };
    return rows;
}

using mPreferencesTest = SettingsFolder;

TEST_F(mPreferencesTest, EachAccessorReadsItsOwnKeyKindAndDefault)
{
    for (const Accessor& a : prefAccessors()) {
        SCOPED_TRACE(a.name);
        // Clears the key of the row before, so that the store holds at most the key under test.
        ZRB_Preferences::Reset();
        EXPECT_EQ(showValue(a.read()), showValue(a.empty)) << "empty store";
        // Puts the string 7 under a key of another kind, and the integer 7 under a string key.
        // FontName, for one, must still answer Times New Roman with the integer under StyleFont.
        storeValue(a.key, otherKindThan(a.stored));
        EXPECT_EQ(showValue(a.read()), showValue(a.empty)) << "a value of another kind under the key";
        storeValue(a.key, a.stored);
        EXPECT_EQ(showValue(a.read()), showValue(a.stored)) << "its own kind under " << a.key;
        // No other accessor answers to this key.
        for (const Accessor& other : prefAccessors())
            if (other.key != a.key) {
                // With one key in the store, each accessor for a different key must give its
                // default. One that reads the wrong key is caught here, even if its own row has
                // the same kind and default.
                EXPECT_EQ(showValue(other.read()), showValue(other.empty)) << other.name << " read " << a.key;
            }
    }
}

TEST_F(mPreferencesTest, CorrectionsOnRead)
{
    struct Case {
        const char* key;
        Value stored;
        std::function<Value()> read;
        Value expected;
    };
    // Three kinds of correction. LastSpeed is held within -1 to 1, so 1.36 gives 1.0, and a stored
    // 0 becomes 0.5 while 0.0001 stays. OverallSpeed and Acceleration do not clamp: a value beyond
    // the range, such as 1.5 or 7.0, gives the default. PrompterCue replaces negative numbers with
    // 2 and leaves 25 as it is.
    const Case cases[] = {
        {"LastSpeed", 0.0, [] { return Value(mPreferences::LastSpeed()); }, 0.5},
        {"LastSpeed", -1.25, [] { return Value(mPreferences::LastSpeed()); }, -1.0},
        {"LastSpeed", 1.36, [] { return Value(mPreferences::LastSpeed()); }, 1.0},
        {"LastSpeed", -0.75, [] { return Value(mPreferences::LastSpeed()); }, -0.75},
        {"LastSpeed", 0.0001, [] { return Value(mPreferences::LastSpeed()); }, 0.0001},
        {"PrompterCue", int32_t(-1), [] { return Value(mPreferences::PrompterCue()); }, int32_t(2)},
        {"PrompterCue", int32_t(-7), [] { return Value(mPreferences::PrompterCue()); }, int32_t(2)},
        {"PrompterCue", int32_t(0), [] { return Value(mPreferences::PrompterCue()); }, int32_t(0)},
        {"PrompterCue", int32_t(10), [] { return Value(mPreferences::PrompterCue()); }, int32_t(10)},
        {"PrompterCue", int32_t(25), [] { return Value(mPreferences::PrompterCue()); }, int32_t(25)},
        {"OverallSpeed", 0.9, [] { return Value(mPreferences::OverallSpeed()); }, 0.9},
        {"OverallSpeed", 0.0, [] { return Value(mPreferences::OverallSpeed()); }, 0.0},
        {"OverallSpeed", 1.5, [] { return Value(mPreferences::OverallSpeed()); }, 0.15},
        {"OverallSpeed", -0.2, [] { return Value(mPreferences::OverallSpeed()); }, 0.15},
        {"Acceleration", 0.5, [] { return Value(mPreferences::Acceleration()); }, 0.5},
        {"Acceleration", 1.0, [] { return Value(mPreferences::Acceleration()); }, 1.0},
        {"Acceleration", 7.0, [] { return Value(mPreferences::Acceleration()); }, 0.08},
    };
    for (const Case& c : cases) {
        ZRB_Preferences::Reset();
        storeValue(c.key, c.stored);
        // The six decimals of showValue are enough for these rows: 0.0001 shows as 0.000100 and so
        // differs from both 0 and the default.
        EXPECT_EQ(showValue(c.read()), showValue(c.expected)) << c.key << " stored as " << showValue(c.stored);
    }
}

TEST_F(mPreferencesTest, UpdateReloadsPrompterWindowsAndEditorsOnly)
{
    auto* editor = new FakeEditorWindow;
    auto* other = new QWidget;  // the preferences window, say
    // Lets close() delete the widget at the end of the test, as nothing else owns it.
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    // Two prompter windows, each of whose reload closes the other: the one
    // reloaded first closes the second, which then gets no call.
    int reloads = 0;
    // QPointer turns null when its window is deleted. The callbacks and the count at the end rely
    // on this, since either window may be gone by then.
    QPointer<FakePrompterWindow> first = new FakePrompterWindow;
    QPointer<FakePrompterWindow> second = new FakePrompterWindow;
    // Captures by reference, so the locals must live as long as the window can still be reloaded.
    // It reads second when it is called, not when it is set.
    first->onReload = [&] {
        ++reloads;
        if (second)
            second->Close();
        // Carries out the pending deletion within the reload, while Update is still at work. A
        // list of plain pointers taken beforehand would now hold a dead window.
        flushDeletes();
    };
    second->onReload = [&] {
        ++reloads;
        if (first)
            first->Close();
        flushDeletes();
    };
    first->show();
    second->show();

    // Runs with four windows open: an editor, a plain widget and two prompters, of which one
    // disappears during the call.
    mPreferences::Update();

    // The whole list is compared, so the editor must get this one call, exactly once.
    EXPECT_EQ(editor->calls, QStringList{"PreferencesChanged"});
    // Which prompter comes first is left open. Either way the first reload closes the other
    // window, so a count of 2 would mean that a closed window was still called.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(bool(first) + bool(second), 1);
    editor->Close();
    other->close();
    // The list holds copies of the two pointers, and these follow a deletion as well, so the check
    // skips the window that is already gone.
    for (auto& w : {first, second})
        if (w)
            w->Close();
    // Finishes the deletions before the locals captured by the callbacks go out of scope.
    flushDeletes();
}

} // namespace
