// Two copies of the program on one settings file, each with its own store:
// a save writes over the file as it is then only what its copy changed, so
// that neither copy erases what the other saved, whichever quits first.

#include "SettingsFolder.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableArray.h"
#include "app/settings/TransportableDouble.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/TransportableString.h"

#include <QFileInfo>

#include <memory>
#include <optional>

using namespace ZRB_Preferences;

namespace {

// Plays two running programs with two SettingsStore objects in one process, both working on the
// file at settingsPath(). The setters wrap plain values in the transportable types a store holds,
// and the getters unwrap them again, so the tests can compare plain numbers and texts.
class TwoCopies : public SettingsFolder {
protected:
    static void setInteger(SettingsStore& store, const std::string& key, int32_t value)
    {
        store.setValue(key, std::make_shared<TransportableInteger>(value));
    }
    static void setString(SettingsStore& store, const std::string& key, const std::string& value)
    {
        store.setValue(key, std::make_shared<TransportableString>(value));
    }
    static std::optional<int32_t> integer(const SettingsStore& store, const std::string& key)
    {
        // A null item and an item of another kind both fail the cast, so either gives nullopt. A
        // comparison with the expected number then fails with a message, where a direct
        // dereference would crash the test run.
        if (auto item = std::dynamic_pointer_cast<TransportableInteger>(store.Value(key)))
            return item->Value;
        return std::nullopt;
    }
    static std::optional<std::string> text(const SettingsStore& store, const std::string& key)
    {
        if (auto item = std::dynamic_pointer_cast<TransportableString>(store.Value(key)))
            return item->Value;
        return std::nullopt;
    }
    // What a copy started now reads.
    static std::unique_ptr<SettingsStore> startedNow()
    {
        // A new store filled from disk, so that what a test reads through it comes from the file
        // and not from the memory of the store that saved.
        auto store = std::make_unique<SettingsStore>();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function with a
        // result cannot do.
        EXPECT_EQ(store->Load().status, LoadStatus::Loaded);
        return store;
    }

    // Kept apart from the rest of the start file because a test searches the saved file for
    // exactly these bytes.
    const QByteArray listEntry = "<item><key>Toolbar</key><array><string>Bold</string><string>Find</string></array></item>";
    void writeStartFile()
    {
        writeFile(settingsPath(), fileWith("<item><key>StyleTextSize</key><integer>12</integer></item>"
                                           "<item><key>Speed</key><double>0.5</double></item>"
                                           "<item><key>Shared</key><integer>0</integer></item>"
                                           + listEntry));
    }
};

struct SaveOrder {
    const char* name;
    // True makes the store named first save before second; false turns the order round.
    bool firstQuitsFirst;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SaveOrder. Without it a failing case is shown as the raw bytes of the struct.
void PrintTo(const SaveOrder& c, std::ostream* os) { *os << c.name; }

class TwoCopiesQuit : public TwoCopies, public ::testing::WithParamInterface<SaveOrder> {};

TEST_P(TwoCopiesQuit, KeepWhatEachChangedAndTheLastWriterWinsAKeyBothChanged)
{
    writeStartFile();
    SettingsStore first, second;
    ASSERT_EQ(first.Load().status, LoadStatus::Loaded);
    // Both stores load before either saves, so both start from the same values. Loading the second
    // after the first's save would hand it the first's changes and prove nothing.
    ASSERT_EQ(second.Load().status, LoadStatus::Loaded);

    setInteger(first, "StyleTextSize", 16);  // Preferences > Style size
    setInteger(first, "Shared", 1);
    setString(second, "SoftwareUpdateLastCheck", "2026-12-18 09:00:00");
    setInteger(second, "Shared", 2);
    // Confirming a window that stores every value, changed or not, changes nothing.
    setInteger(second, "StyleTextSize", 12);
    // A key the start file does not have, so the merge is tried on an added entry as well as on
    // changed ones.
    setInteger(first, "NewInFirst", 7);

    // Only the order of the saves is swapped. The changes stay with first and second, so the
    // checks below hold for both cases except the one on Shared.
    SettingsStore& early = GetParam().firstQuitsFirst ? first : second;
    SettingsStore& late = GetParam().firstQuitsFirst ? second : first;
    ASSERT_EQ(early.Save().status, SaveStatus::Saved);
    ASSERT_EQ(late.Save().status, SaveStatus::Saved);

    const auto reader = startedNow();
    EXPECT_EQ(integer(*reader, "StyleTextSize"), 16);
    EXPECT_EQ(integer(*reader, "NewInFirst"), 7);
    EXPECT_EQ(text(*reader, "SoftwareUpdateLastCheck"), "2026-12-18 09:00:00");
    // With first saving first, second writes last and its 2 stays; in the other order first's 1
    // does.
    EXPECT_EQ(integer(*reader, "Shared"), GetParam().firstQuitsFirst ? 2 : 1) << "the last writer wins";
    // Untouched by both: as it was, the list verbatim.
    EXPECT_EQ(std::dynamic_pointer_cast<TransportableDouble>(reader->Value("Speed"))->Value, 0.5);
    EXPECT_TRUE(readFile(settingsPath()).contains(listEntry));

    // The copy that saved last holds what the file holds: saving it again
    // changes nothing, and the other's next save brings back nothing old.
    EXPECT_EQ(integer(late, "StyleTextSize"), 16);
    // When late is second, the 16 just checked can only have come from the file during its save,
    // since second itself stored 12.
    const QByteArray saved = readFile(settingsPath());
    ASSERT_EQ(late.Save().status, SaveStatus::Saved);
    // The early store set Shared to a value the late one has since replaced. The file stays the
    // same only if a change already saved no longer counts as a change at the next save.
    ASSERT_EQ(early.Save().status, SaveStatus::Saved);
    EXPECT_EQ(readFile(settingsPath()), saved);
}

// The lambda names the cases after SaveOrder::name, so the names must be unique and free of blanks
// and punctuation, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, TwoCopiesQuit,
                         ::testing::Values(SaveOrder{"FirstQuitsFirst", true}, SaveOrder{"SecondQuitsFirst", false}),
                         [](const ::testing::TestParamInfo<SaveOrder>& info) { return std::string(info.param.name); });

TEST_F(TwoCopies, AWholeValueChangedByOneReplacesTheFilesAndAnEmptiedKeyLeavesIt)
{
    writeStartFile();
    SettingsStore first, second;
    ASSERT_EQ(first.Load().status, LoadStatus::Loaded);
    ASSERT_EQ(second.Load().status, LoadStatus::Loaded);
    auto toolbar = std::make_shared<TransportableArray>();
    toolbar->Append(std::make_shared<TransportableString>("Print"));
    // A list is one value to the merge: Bold and Find are not joined with Print but give way to
    // it, in the place the old list had.
    first.setValue("Toolbar", toolbar);
    // The first store's save still writes Speed, which it loaded and never touched, so the removal
    // has to be carried out as a change by the second save.
    second.setValue("Speed", nullptr);  // taken out of the store
    ASSERT_EQ(first.Save().status, SaveStatus::Saved);
    ASSERT_EQ(second.Save().status, SaveStatus::Saved);
    EXPECT_EQ(readFile(settingsPath()),
              fileWith("<item><key>StyleTextSize</key><integer>12</integer></item>"
                       "<item><key>Shared</key><integer>0</integer></item>"
                       "<item><key>Toolbar</key><array><string>Print</string></array></item>"));
}

TEST_F(TwoCopies, TwoFirstRunsKeepTheValuesOfBoth)
{
    // Neither found a file: each writes its own values, the second over the first's.
    SettingsStore first, second;
    EXPECT_EQ(first.Load().status, LoadStatus::NoFile);
    EXPECT_EQ(second.Load().status, LoadStatus::NoFile);
    setInteger(first, "A", 1);
    setInteger(second, "B", 2);
    ASSERT_EQ(first.Save().status, SaveStatus::Saved);
    ASSERT_EQ(second.Save().status, SaveStatus::Saved);
    // A stands before B because the second save keeps the entries it finds in the file and puts
    // its own new key after them.
    EXPECT_EQ(readFile(settingsPath()), fileWith("<item><key>A</key><integer>1</integer></item>"
                                                 "<item><key>B</key><integer>2</integer></item>"));
}

TEST_F(TwoCopies, AFileThatCannotBeReadAtSaveIsSetAsideAndThisCopysSettingsWrittenWhole)
{
    writeStartFile();
    SettingsStore copy;
    ASSERT_EQ(copy.Load().status, LoadStatus::Loaded);
    setInteger(copy, "StyleTextSize", 16);
    // Spoilt after the load, so the copy still holds all four start entries in memory while its
    // save finds nothing it can merge with.
    writeFile(settingsPath(), "<TransportableItem><dictionary><item><key>Speed");  // cut short

    const SaveResult saved = copy.Save();
    ASSERT_EQ(saved.status, SaveStatus::Saved);
    // The status is Saved and yet error has text: it names where the unreadable file went, so a
    // caller has to look at error after a success too.
    EXPECT_TRUE(saved.error.contains(BadFilePath()));
    EXPECT_EQ(readFile(BadFilePath()), QByteArray("<TransportableItem><dictionary><item><key>Speed"));
    const auto reader = startedNow();
    EXPECT_EQ(integer(*reader, "StyleTextSize"), 16);
    // This copy never changed Shared or Speed. Had the save written just its changes, both would
    // be missing here.
    EXPECT_EQ(integer(*reader, "Shared"), 0);
    EXPECT_EQ(std::dynamic_pointer_cast<TransportableDouble>(reader->Value("Speed"))->Value, 0.5);

}

} // namespace
