// What waits for a show's end: in the order it came; the same failure one
// report saying how often it came; past the bound of reports the rest are
// counted in the last one kept; a keyed message the newest of its key (per
// context); a step whose context is gone dropped.

#include "app/application/AfterShowQueue.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Said {
    QStringList lines;
    // A report that records its key and remark.
    std::function<void(const QString&)> report(const QString& key)
    {
        return [this, key](const QString& remark) { lines << (remark.isEmpty() ? key : key + ": " + remark); };
    }
    std::function<void()> step(const QString& text)
    {
        return [this, text] { lines << text; };
    }
};

void runAll(AfterShowQueue& queue)
{
    for (const auto& work : queue.take())
        work();
}

TEST(AfterShowQueueTest, TheSameFailureIsOneReportSayingHowOftenItCameInTheOrderOfArrival)
{
    QObject context;
    AfterShowQueue queue;
    Said said;
    queue.add(&context, said.step("offer"));
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(queue.addReport("frame", said.report("frame")),
                  i == 0 ? AfterShowQueue::Report::Kept : AfterShowQueue::Report::Counted);
    queue.add(&context, said.step("download ended"));
    for (int i = 0; i < 3; ++i)
        queue.addReport("save", said.report("save"));
    queue.addReport("frame", said.report("frame"));
    queue.addReport("once", said.report("once"));
    EXPECT_EQ(queue.size(), 5u);
    EXPECT_EQ(queue.failures(), 305);
    runAll(queue);
    EXPECT_EQ(said.lines, (QStringList{"offer", "frame: It came 301 times during the show.", "download ended",
                                       "save: It came 3 times during the show.", "once"}));
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.failures(), 0);
    // The next show counts afresh.
    queue.addReport("frame", said.report("frame"));
    said.lines.clear();
    runAll(queue);
    EXPECT_EQ(said.lines, QStringList{"frame"});
}

TEST(AfterShowQueueTest, PastTheBoundFailuresAreCountedInTheLastReportKept)
{
    AfterShowQueue queue;
    Said said;
    QStringList expected;
    for (int i = 0; i < AfterShowQueue::kMostReports + 4; ++i) {
        const QString key = QStringLiteral("kind %1").arg(i);
        EXPECT_EQ(queue.addReport(key, said.report(key)), i < AfterShowQueue::kMostReports
                                                               ? AfterShowQueue::Report::Kept
                                                               : AfterShowQueue::Report::LeftOut);
        if (i < AfterShowQueue::kMostReports - 1)
            expected << key;
    }
    // A kept kind that comes again still counts in its own report.
    queue.addReport("kind 0", said.report("kind 0"));
    expected[0] += ": It came 2 times during the show.";
    expected << QStringLiteral("kind %1: 4 other failures during the show are named in the log.")
                    .arg(AfterShowQueue::kMostReports - 1);
    runAll(queue);
    EXPECT_EQ(said.lines, expected);
}

TEST(AfterShowQueueTest, AKeyedStepIsTheNewestOfItsKeyAndContextAndAGoneContextIsDropped)
{
    QObject engine;
    auto window = std::make_unique<QObject>();
    QObject other;
    AfterShowQueue queue;
    Said said;
    queue.add(&engine, said.step("check: none found"), "message");
    queue.add(&other, said.step("other window"), "message");
    queue.add(&engine, said.step("plain 1"));
    queue.add(window.get(), said.step("window's"));
    queue.add(&engine, said.step("check: could not reach"), "message");
    queue.add(&engine, said.step("plain 2"));
    window.reset();
    runAll(queue);
    EXPECT_EQ(said.lines, (QStringList{"other window", "plain 1", "check: could not reach", "plain 2"}));
}

} // namespace
