// A file's slices made one block for its reader: in order, each slice let
// go once copied, and the event loop reached after each slice (a long
// script's copy keeps the windows painting). The handler of the ticks
// outlasts WorkPulse's period, so each tick reaches it: a loaded machine
// changes no count.

#include "app/scripts/ScriptLoad.h"
#include "platform/system/WorkPulse.h"

#include <QThread>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

ScriptLoad::Slices slicesOf(std::initializer_list<const char*> parts)
{
    ScriptLoad::Slices slices;
    for (const char* part : parts)
        slices.emplace_back(part);
    return slices;
}

// What the handler saw at each call: the block's size so far and the
// slices still waiting.
struct Seen {
    qsizetype joined;
    size_t waiting;
    bool operator==(const Seen&) const = default;
};

TEST(ScriptLoadJoin, TheEventLoopIsReachedAfterEachSliceAndTheBlockIsWhole)
{
    struct Case {
        const char* name;
        ScriptLoad::Slices slices;
        QByteArray joined;
        std::vector<Seen> seen;
    };
    Case cases[] = {
        {"none", {}, QByteArray(), {}},
        {"one", slicesOf({"<root/>"}), "<root/>", {{7, 0}}},
        {"four", slicesOf({"<ro", "ot><a/", ">", "</root>"}), "<root><a/></root>", {{3, 3}, {9, 2}, {10, 1}, {17, 0}}},
        {"with an empty slice", slicesOf({"ab", "", "c"}), "abc", {{2, 2}, {2, 1}, {3, 0}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        std::vector<Seen> seen;
        {
            WorkPulse::Scope scope([&] {
                seen.push_back({bytes.size(), c.slices.size()});
                QThread::msleep(40);  // the next tick reaches the handler again
            });
            QThread::msleep(40);
            EXPECT_EQ(ScriptLoad::join(c.slices, bytes), ScriptLoad::Outcome::Done);
        }
        EXPECT_EQ(bytes, c.joined);
        EXPECT_TRUE(c.slices.empty()) << "each slice is let go once copied";
        EXPECT_EQ(seen, c.seen);
    }
}

// A Cancel from the event loop in the middle of the copy leaves the join
// at once, for the load to drop what it held.
TEST(ScriptLoadJoin, ACancelInTheMiddleLeavesTheJoin)
{
    ScriptLoad::Slices slices = slicesOf({"a", "b", "c", "d"});
    QByteArray bytes;
    int calls = 0;
    WorkPulse::Scope scope([&] {
        if (++calls == 2)
            throw WorkPulse::Cancelled();
        QThread::msleep(40);
    });
    QThread::msleep(40);
    EXPECT_THROW(ScriptLoad::join(slices, bytes), WorkPulse::Cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(bytes, "ab");
    EXPECT_EQ(slices.size(), 2u);
}

} // namespace
