// Two copies of the program on one settings file: the key and mouse bindings
// are saved as one set. A copy that changed any binding writes its whole set
// over the file's, one that changed none leaves the file's, so that the two
// sets never mix into one key or gesture for two commands, whichever copy
// quits first.

#include "common/QuitOrderName.h"
#include "settings/SettingsFolder.h"

#include "app/input/mKeys.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableInteger.h"

#include <ostream>
#include <tuple>
#include <vector>

namespace {

using ZRB_Preferences::LoadStatus;
using ZRB_Preferences::SaveStatus;

// Every command's key code, then every command's gesture, as in effect.
using BindingSet = std::vector<int32_t>;

BindingSet bindingsOfProgram()
{
    BindingSet set;
    for (int32_t i = 0; i < mKeys::CommandCount; ++i)
        set.push_back(mKeys::GetKeyCode(i));
    for (int32_t i = 0; i < mKeys::CommandCount; ++i)
        set.push_back(mKeys::GetMouseCode(i));
    return set;
}

// The same read from another copy's store: an integer under the key, else
// the default.
BindingSet bindingsOf(const SettingsStore& store)
{
    const auto bound = [&](const QString& key, int32_t defaultValue) {
        const auto item = std::dynamic_pointer_cast<TransportableInteger>(store.Value(key.toStdString()));
        return item ? item->Value : defaultValue;
    };
    BindingSet set;
    for (int32_t i = 0; i < mKeys::CommandCount; ++i)
        set.push_back(bound(mKeys::CommandName(i) + "_KeyCode", mKeys::DefaultKeyCode(i)));
    for (int32_t i = 0; i < mKeys::CommandCount; ++i)
        set.push_back(bound(mKeys::CommandName(i) + "_Mouse", mKeys::DefaultMouseCode(i)));
    return set;
}

struct StoredInteger {
    const char* key;
    int32_t value;
};

enum class SetOf { Start, Program, Other };

struct BindingsCase {
    const char* name;
    std::vector<StoredInteger> atStart;  // in the file both copies read
    void (*program)();                   // what the program's user binds (Preferences > Controls)
    std::vector<StoredInteger> other;    // what the other copy stores, as mKeys would
    SetOf whenProgramQuitsFirst, whenProgramQuitsLast;  // whose bindings the file keeps
};

void PrintTo(const BindingsCase& c, std::ostream* os) { *os << c.name; }

constexpr int32_t Q = 'Q';

const BindingsCase kBindingsCases[] = {
    // Both gave Q to a command: the last to quit keeps Q on its command only.
    {"BothBoundOneKey", {}, +[] { mKeys::SetKeyCode(mKeys::Exit, Q); }, {{"Pause_KeyCode", Q}}, SetOf::Other,
     SetOf::Program},
    {"BothMovedGestures", {},
     +[] { mKeys::SetMouseCode(mKeys::Exit, mKeys::LeftClick); },  // taken from Pause
     {{"Back_Mouse", mKeys::RightClick}, {"Reverse_Mouse", mKeys::None}}, SetOf::Other, SetOf::Program},
    {"OnlyProgramChanged", {}, +[] { mKeys::SetKeyCode(mKeys::ShowHideCue, mKeys::kFunctionKeyBase + 4); },
     {{"StyleTextSize", 16}}, SetOf::Program, SetOf::Program},
    {"OnlyOtherChanged", {{"Exit_KeyCode", Q}}, +[] {}, {{"Exit_KeyCode", 27}, {"Pause_KeyCode", Q}},
     SetOf::Other, SetOf::Other},
    // Bound again as it was (a cancelled window gives bindings back so): no change.
    {"ProgramGaveItsChangeBack", {},
     +[] {
         mKeys::SetKeyCode(mKeys::Exit, Q);
         mKeys::SetKeyCode(mKeys::Exit, 27);
     },
     {{"Pause_KeyCode", 13}, {"Pause_Mouse", mKeys::None}, {"Exit_Mouse", mKeys::LeftClick}}, SetOf::Other,
     SetOf::Other},
    {"NeitherChanged", {{"Exit_KeyCode", Q}, {"Exit_Mouse", mKeys::LeftClick}, {"Pause_Mouse", mKeys::None}},
     +[] {}, {{"StyleTextSize", 16}}, SetOf::Start, SetOf::Start},
    {"ProgramRestoredTheDefaults", {{"Exit_KeyCode", Q}}, +[] { mKeys::RestoreDefaults(); },
     {{"Pause_KeyCode", 13}}, SetOf::Other, SetOf::Program},
};

class BindingsOfTwoCopies : public SettingsFolder,
                            public ::testing::WithParamInterface<std::tuple<BindingsCase, bool>> {};

TEST_P(BindingsOfTwoCopies, SavedAsOneSet)
{
    const auto& [c, programQuitsFirst] = GetParam();
    {
        SettingsStore start;
        start.setValue("StyleTextSize", std::make_shared<TransportableInteger>(12));
        for (const StoredInteger& entry : c.atStart)
            start.setValue(entry.key, std::make_shared<TransportableInteger>(entry.value));
        ASSERT_EQ(start.Save().status, SaveStatus::Saved);
    }
    // The program starts and reads the settings; the other copy starts beside it.
    ASSERT_EQ(ZRB_Preferences::Load().status, LoadStatus::Loaded);
    SettingsStore other;
    ASSERT_EQ(other.Load().status, LoadStatus::Loaded);
    const BindingSet atStart = bindingsOfProgram();

    c.program();
    for (const StoredInteger& entry : c.other)
        other.setValue(entry.key, std::make_shared<TransportableInteger>(entry.value));
    const BindingSet program = bindingsOfProgram(), theirs = bindingsOf(other);

    if (programQuitsFirst) {
        ASSERT_EQ(ZRB_Preferences::Save().status, SaveStatus::Saved);
        ASSERT_EQ(other.Save().status, SaveStatus::Saved);
    } else {
        ASSERT_EQ(other.Save().status, SaveStatus::Saved);
        ASSERT_EQ(ZRB_Preferences::Save().status, SaveStatus::Saved);
    }
    SettingsStore reader;
    ASSERT_EQ(reader.Load().status, LoadStatus::Loaded);
    const SetOf kept = programQuitsFirst ? c.whenProgramQuitsFirst : c.whenProgramQuitsLast;
    EXPECT_EQ(bindingsOf(reader), kept == SetOf::Start ? atStart : kept == SetOf::Program ? program : theirs);
}

INSTANTIATE_TEST_SUITE_P(Cases, BindingsOfTwoCopies,
                         ::testing::Combine(::testing::ValuesIn(kBindingsCases), ::testing::Bool()),
                         quitOrderName<BindingsCase>);

} // namespace
