// Two copies of the program on one settings file: the recent files each
// saves are merged with those the other saved, newest first, without
// doubles, at most ten; through the application's own quit, the other
// copy's settings and recent files survive whichever copy quits first.

#include "scripts/ScriptFixture.h"

#include "app/application/Velorin.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/TransportableString.h"

#include <optional>

namespace {

using ZRB_Preferences::LoadStatus;
using ZRB_Preferences::SaveStatus;

class RecentsOfTwoCopies : public ScriptFixture {
protected:
    static std::string key(int n) { return "Recent" + std::to_string(n); }

    // Stores the list as a copy's SaveRecents does: every key, empty ones too.
    static void storeList(SettingsStore& store, const QStringList& files)
    {
        for (int n = 0; n < 10; ++n)
            store.setValue(key(n), std::make_shared<TransportableString>(
                                       n < files.size() ? mRecents::EncodeReference(files[n]).toStdString() : ""));
    }

    // The list a copy started now reads.
    static QStringList savedList()
    {
        SettingsStore reader;
        EXPECT_EQ(reader.Load().status, LoadStatus::Loaded);
        QStringList files;
        for (int n = 0; n < 10; ++n)
            if (auto text = std::dynamic_pointer_cast<TransportableString>(reader.Value(key(n))))
                if (!text->Value.empty())
                    files << mRecents::DecodeReference(QString::fromStdString(text->Value));
        return files;
    }

    static std::optional<int32_t> savedInteger(const std::string& name)
    {
        SettingsStore reader;
        EXPECT_EQ(reader.Load().status, LoadStatus::Loaded);
        if (auto item = std::dynamic_pointer_cast<TransportableInteger>(reader.Value(name)))
            return item->Value;
        return std::nullopt;
    }

    // Files by short names, in a folder of their own.
    QStringList files(const QStringList& names) const
    {
        QStringList result;
        for (const QString& name : names)
            result << path(name + ".vl5s");
        return result;
    }

    QString makeFile(const QString& name)
    {
        const QString file = path(name + ".vl5s");
        writeFile(file, "x");
        return file;
    }
};

struct ListCase {
    const char* name;
    QStringList atStart, first, second, saved;  // saved: after the first, then the second, quits
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class RecentListsMerged : public RecentsOfTwoCopies, public ::testing::WithParamInterface<ListCase> {};

TEST_P(RecentListsMerged, NewestFirstWithoutDoublesAtMostTen)
{
    const ListCase& c = GetParam();
    // Start-up hands the list's merge to the store.
    mRecents::LoadRecents();
    {
        SettingsStore start;
        storeList(start, files(c.atStart));
        ASSERT_EQ(start.Save().status, SaveStatus::Saved);
    }
    SettingsStore first, second;
    ASSERT_EQ(first.Load().status, LoadStatus::Loaded);
    ASSERT_EQ(second.Load().status, LoadStatus::Loaded);
    storeList(first, files(c.first));
    storeList(second, files(c.second));
    ASSERT_EQ(first.Save().status, SaveStatus::Saved);
    ASSERT_EQ(second.Save().status, SaveStatus::Saved);
    EXPECT_EQ(savedList(), files(c.saved));
}

QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QString::number(i);
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecentListsMerged,
    ::testing::Values(
        ListCase{"BothOpenedFiles", {"o1", "o2"}, {"a1", "o1", "o2"}, {"b1", "o1", "o2"}, {"b1", "a1", "o1", "o2"}},
        ListCase{"SecondOpenedNothing", {"o1", "o2"}, {"a1", "o1", "o2"}, {"o1", "o2"}, {"a1", "o1", "o2"}},
        ListCase{"SecondReopenedAnOldFile", {"o1", "o2"}, {"a1", "o1", "o2"}, {"o2", "o1"}, {"o2", "a1", "o1"}},
        ListCase{"BothOpenedOneFile", {"o1"}, {"n", "a1", "o1"}, {"n", "o1"}, {"n", "a1", "o1"}},
        ListCase{"SecondClearedThenOpened", {"o1", "o2"}, {"a1", "o1", "o2"}, {"b1"}, {"b1", "a1"}},
        ListCase{"FirstClearedSecondOpenedNothing", {"o1", "o2"}, {}, {"o1", "o2"}, {}},
        ListCase{"NoFileAtStart", {}, {"a1"}, {"b1", "b2"}, {"b1", "b2", "a1"}},
        ListCase{"TenAtMost", numbered("o", 0, 9), QStringList{"a1"} + numbered("o", 0, 8),
                 QStringList{"b1"} + numbered("o", 0, 8), QStringList{"b1", "a1"} + numbered("o", 0, 7)}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

struct QuitOrder {
    const char* name;
    bool programQuitsFirst;
};

void PrintTo(const QuitOrder& c, std::ostream* os) { *os << c.name; }

class QuitBesideAnotherCopy : public RecentsOfTwoCopies, public ::testing::WithParamInterface<QuitOrder> {};

TEST_P(QuitBesideAnotherCopy, KeepsWhatTheOtherSaved)
{
    const QString old1 = makeFile("Old 1"), old2 = makeFile("Old 2");
    const QString mine = makeFile("Mine"), theirs = makeFile("Theirs");
    {
        SettingsStore start;
        start.setValue("StyleTextSize", std::make_shared<TransportableInteger>(12));
        storeList(start, {old1, old2});
        ASSERT_EQ(start.Save().status, SaveStatus::Saved);
    }
    // The program's start-up reads the settings and the recent files; the
    // other copy starts beside it.
    ASSERT_EQ(ZRB_Preferences::Load().status, LoadStatus::Loaded);
    mRecents::LoadRecents();
    SettingsStore other;
    ASSERT_EQ(other.Load().status, LoadStatus::Loaded);

    // The other sets Style size 16 and opens a file; the program opens another
    // and checks for updates.
    other.setValue("StyleTextSize", std::make_shared<TransportableInteger>(16));
    storeList(other, {theirs, old1, old2});
    mRecents::AddRecent(mine, true);
    ZRB_Preferences::setIntegerValue("Checked", 1);

    Velorin app;
    if (GetParam().programQuitsFirst) {
        app.Event_Close();
        ASSERT_EQ(other.Save().status, SaveStatus::Saved);
        EXPECT_EQ(savedList(), (QStringList{theirs, mine, old1, old2}));
    } else {
        ASSERT_EQ(other.Save().status, SaveStatus::Saved);
        app.Event_Close();
        EXPECT_EQ(savedList(), (QStringList{mine, theirs, old1, old2}));
    }
    EXPECT_EQ(savedInteger("StyleTextSize"), 16);
    EXPECT_EQ(savedInteger("Checked"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitBesideAnotherCopy,
                         ::testing::Values(QuitOrder{"ProgramQuitsFirst", true}, QuitOrder{"ProgramQuitsLast", false}),
                         [](const ::testing::TestParamInfo<QuitOrder>& info) { return std::string(info.param.name); });

} // namespace
