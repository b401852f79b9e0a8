/*
 * Checks the timer that works through a document's paragraphs in the background, one paragraph per
 * tick, with a closing tick that ends the pass or begins another. RecordingTimer notes the index
 * of each paragraph it is given and can throw on a chosen one. Most tests call tick() by hand, so
 * the order of steps is fixed; the last one lets Qt's event loop drive the timer. A pass begins
 * only after restart(), and mode() tells whether one is still running.
 */
#include "EngineFixture.h"
#include "platform/system/ErrorReport.h"
#include "textengine/document/FTBaseTimer.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records the paragraphs it works on; can be told to fail on one of them.
class RecordingTimer : public FTBaseTimer {
public:
    using FTBaseTimer::FTBaseTimer;
    void tick() { Action(); }
    std::vector<int32_t> worked;
    // Paragraph indexes start at 0, so -1 fails on none.
    int32_t failOn = -1;
    // Throws something that is no standard exception.
    bool failOddly = false;

protected:
    void workOn(FTParagraph& paragraph) override
    {
        // Throws before the index is recorded, so a failed paragraph is missing from the worked
        // list.
        if (paragraph.getAbsoluteIndex() == failOn) {
            if (failOddly)
                throw 42;
            throw std::runtime_error("work failed");
        }
        worked.push_back(paragraph.getAbsoluteIndex());
    }
};

} // namespace

class FTBaseTimerTest : public EngineFixture {
protected:
    void addParagraphs(int n)
    {
        // Each new paragraph gets the current count as its index, so an empty document ends up
        // with 0 to n - 1.
        for (int i = 0; i < n; ++i)
            doc->addParagraph(std::make_shared<FTParagraph>(view.get(), doc->getParagraphCount()));
    }
};

TEST_F(FTBaseTimerTest, NewTimerIsIdleAndAPassTakesOneTickPerParagraphPlusOne)
{
    addParagraphs(3);
    RecordingTimer timer(doc, 25);
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
    EXPECT_EQ(timer.period(), 25);

    timer.restart();
    EXPECT_EQ(timer.mode(), Timer::Mode::Multiple);
    for (int i = 0; i < 3; ++i)
        timer.tick();
    EXPECT_EQ(timer.worked, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(timer.mode(), Timer::Mode::Multiple);
    timer.tick();  // the closing tick
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
    EXPECT_EQ(timer.getIndex(), 0);
    EXPECT_FALSE(timer.getNeedsRestart());
}

// The first two ticks work on 0 and 1, and the third finds the request made in between and keeps
// the timer running. Three more ticks do 0 and 1 again and close, as both requests merged into
// one.
TEST_F(FTBaseTimerTest, RestartsDuringAPassGiveExactlyOneMorePass)
{
    addParagraphs(2);
    RecordingTimer timer(doc, 1);
    timer.restart();
    timer.restart();  // before the first tick: still a single pass
    timer.tick();
    timer.restart();  // during the pass ...
    timer.restart();  // ... twice
    timer.tick();
    timer.tick();     // closing tick: a new pass is due
    EXPECT_EQ(timer.mode(), Timer::Mode::Multiple);
    for (int i = 0; i < 3; ++i)
        timer.tick();
    EXPECT_EQ(timer.worked, (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
}

TEST_F(FTBaseTimerTest, EmptyDocumentEndsThePassOnTheFirstTick)
{
    RecordingTimer timer(doc, 1);
    timer.restart();
    timer.tick();
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
    EXPECT_TRUE(timer.worked.empty());
}

TEST_F(FTBaseTimerTest, FailingParagraphIsReportedAndPassedOver)
{
    for (const bool oddly : {false, true}) {
        SCOPED_TRACE(oddly ? "not a standard exception" : "a standard exception");
        // Emptied for the second round, so that the indexes start at 0 again.
        doc->clearParagraphs();
        addParagraphs(3);
        std::vector<std::pair<std::string, std::string>> reports;
        ScopedFailureHandler hook([&](const std::string& message, const char* where) {
            reports.emplace_back(message, where);
        });
        RecordingTimer timer(doc, 1);
        timer.failOn = 1;
        timer.failOddly = oddly;
        timer.restart();
        // Three paragraphs and the closing tick: the failing paragraph uses up its own tick and
        // does not end the pass.
        for (int i = 0; i < 4; ++i)
            timer.tick();
        EXPECT_EQ(timer.worked, (std::vector<int32_t>{0, 2}));
        EXPECT_EQ(timer.mode(), Timer::Mode::Off);
        // A thrown int carries no message, so the report falls back to a fixed text.
        const std::pair<std::string, std::string> expected{oddly ? "unknown failure" : "work failed",
                                                           "a background pass over the paragraphs"};
        EXPECT_EQ(reports, (std::vector<std::pair<std::string, std::string>>{expected}));
    }
}

TEST_F(FTBaseTimerTest, KillStopsAndLetsGoOfTheDocument)
{
    addParagraphs(1);
    RecordingTimer timer(doc, 1);
    timer.restart();
    timer.kill();
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
    EXPECT_FALSE(timer.hasDocument());
    timer.tick();  // a stray tick after kill does no work
    EXPECT_TRUE(timer.worked.empty());
}

TEST_F(FTBaseTimerTest, RunsOnTheEventLoop)
{
    addParagraphs(3);
    RecordingTimer timer(doc, 1);
    timer.restart();
    QElapsedTimer clock;
    clock.start();
    // The two-second limit makes a stalled timer fail the checks below instead of hanging the
    // test.
    while (timer.mode() != Timer::Mode::Off && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(timer.worked, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
}
