// Two copies of the program on one settings file: the recent fonts each
// saves are merged with those the other saved, this copy's choices of the
// session first, then the file's list, each name once (letter case aside),
// at most five, whichever copy quits first.

#include "common/QuitOrderName.h"
#include "app/settings/SettingsFolder.h"

#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableString.h"
#include "app/ui/ZRB.h"
#include "editor/controls/cboFontComboBox.h"

#include <QTest>

#include <ostream>
#include <tuple>

namespace {

using ZRB_Preferences::LoadStatus;
using ZRB_Preferences::SaveStatus;

struct FontListsCase {
    const char* name;
    QStringList atStart;  // the list both copies read (none: no settings file)
    QStringList chosen;   // typed into the program's font box, in this order
    QStringList other;    // the other copy's list when it quits
    QStringList whenProgramQuitsFirst, whenProgramQuitsLast;  // the list saved
};

void PrintTo(const FontListsCase& c, std::ostream* os) { *os << c.name; }

// Stores the list as a font box does: the first keys, newest first.
void storeFonts(SettingsStore& store, const QStringList& names)
{
    for (int n = 0; n < names.size(); ++n)
        store.setValue(cboFontComboBox::recentKey(n + 1), std::make_shared<TransportableString>(names[n].toStdString()));
}

const QStringList kOld{"Old 1", "Old 2", "Old 3", "Old 4", "Old 5"};

const FontListsCase kFontListCases[] = {
    {"BothChose", kOld.mid(0, 3), {"Mine"}, QStringList{"Theirs"} + kOld.mid(0, 3),
     QStringList{"Theirs", "Mine"} + kOld.mid(0, 3), QStringList{"Mine", "Theirs"} + kOld.mid(0, 3)},
    {"OtherChoseNothing", kOld.mid(0, 2), {"Mine 1", "Mine 2"}, kOld.mid(0, 2),
     QStringList{"Mine 2", "Mine 1"} + kOld.mid(0, 2), QStringList{"Mine 2", "Mine 1"} + kOld.mid(0, 2)},
    {"ProgramChoseNothing", kOld.mid(0, 2), {}, QStringList{"Theirs"} + kOld.mid(0, 2),
     QStringList{"Theirs"} + kOld.mid(0, 2), QStringList{"Theirs"} + kOld.mid(0, 2)},
    {"BothChoseOneFont", kOld.mid(0, 3), {"Mine", "Both"}, QStringList{"Both"} + kOld.mid(0, 3),
     QStringList{"Both", "Mine"} + kOld.mid(0, 3), QStringList{"Both", "Mine"} + kOld.mid(0, 3)},
    {"ProgramChoseAnOlderFont", kOld.mid(0, 3), {"Old 3"}, QStringList{"Theirs"} + kOld.mid(0, 3),
     {"Theirs", "Old 3", "Old 1", "Old 2"}, {"Old 3", "Theirs", "Old 1", "Old 2"}},
    {"FiveAtMost", kOld, {"Mine 1", "Mine 2"}, QStringList{"Theirs"} + kOld.mid(0, 4),
     {"Theirs", "Mine 2", "Mine 1", "Old 1", "Old 2"}, {"Mine 2", "Mine 1", "Theirs", "Old 1", "Old 2"}},
    {"OneFontInOtherLetters", kOld.mid(0, 1), {"Mine"}, {"MINE", "Old 1"}, {"MINE", "Old 1"}, {"Mine", "Old 1"}},
    {"NoFileAtStart", {}, {"Mine"}, {"Theirs 2", "Theirs 1"}, {"Theirs 2", "Theirs 1", "Mine"},
     {"Mine", "Theirs 2", "Theirs 1"}},
};

class RecentFontsOfTwoCopies : public SettingsFolder,
                               public ::testing::WithParamInterface<std::tuple<FontListsCase, bool>> {
protected:
    RecentFontsOfTwoCopies()
    {
        // The names are no installed fonts: the user takes them anyway.
        ZRB::setAlertHandler([](int, const QString&, const QString&) { return 3; });
    }
    ~RecentFontsOfTwoCopies() override { ZRB::setAlertHandler({}); }
};

TEST_P(RecentFontsOfTwoCopies, ThisSessionsChoicesFirstEachNameOnceAtMostFive)
{
    const auto& [c, programQuitsFirst] = GetParam();
    if (!c.atStart.isEmpty()) {
        SettingsStore start;
        storeFonts(start, c.atStart);
        ASSERT_EQ(start.Save().status, SaveStatus::Saved);
    }
    const LoadStatus found = c.atStart.isEmpty() ? LoadStatus::NoFile : LoadStatus::Loaded;
    // The program starts with a font box; the other copy starts beside it.
    ASSERT_EQ(ZRB_Preferences::Load().status, found);
    cboFontComboBox box;
    SettingsStore other;
    ASSERT_EQ(other.Load().status, found);

    for (const QString& name : c.chosen) {
        box.setEditText(name);
        QTest::keyClick(&box, Qt::Key_Return);
        ASSERT_EQ(box.Font(), name);
    }
    storeFonts(other, c.other);

    if (programQuitsFirst) {
        ASSERT_EQ(ZRB_Preferences::Save().status, SaveStatus::Saved);
        ASSERT_EQ(other.Save().status, SaveStatus::Saved);
    } else {
        ASSERT_EQ(other.Save().status, SaveStatus::Saved);
        ASSERT_EQ(ZRB_Preferences::Save().status, SaveStatus::Saved);
    }
    // What the program started now offers.
    ZRB_Preferences::Reset();
    ASSERT_EQ(ZRB_Preferences::Load().status, LoadStatus::Loaded);
    EXPECT_EQ(cboFontComboBox::GetMostRecentlyUsed(),
              programQuitsFirst ? c.whenProgramQuitsFirst : c.whenProgramQuitsLast);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecentFontsOfTwoCopies,
                         ::testing::Combine(::testing::ValuesIn(kFontListCases), ::testing::Bool()),
                         quitOrderName<FontListsCase>);

} // namespace
