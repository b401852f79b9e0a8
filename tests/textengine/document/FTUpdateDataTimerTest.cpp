// The background data update: a pass over several paragraphs on the event
// loop brings the saved encodings of their stale pictures up to date.

#include "ParagraphFixture.h"
#include "textengine/document/FTUpdateDataTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

// Runs a background timer to its end on the real event loop and reads each picture's needs-update
// flag before and after. The fixture supplies the document, view and pictures, and runPass drives
// the timer for both tests. One expects a pass to clear the flags, the other expects a held view
// to leave them set although the pass still ends.
class FTUpdateDataTimerTest : public ParagraphFixture {
protected:
    static bool runPass(FTBaseTimer& timer)
    {
        timer.restart();
        QElapsedTimer clock;
        clock.start();
        // The timer advances only while events are processed; the three second cap turns a pass
        // that never ends into false instead of a hang.
        while (timer.mode() != Timer::Mode::Off && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return timer.mode() == Timer::Mode::Off;
    }
};

TEST_F(FTUpdateDataTimerTest, APassRefreshesThePicturesOfEveryParagraph)
{
    std::vector<std::shared_ptr<FTPicture>> pictures;
    for (int i = 0; i < 3; ++i) {
        auto first = picture(8 + i, 6);
        auto second = picture(5, 5 + i);
        pictures.push_back(first);
        pictures.push_back(second);
        doc->addParagraph(paragraphOf({run(U"text"), first, run(U" "), second}, doc->getParagraphCount()));
    }
    doc->addParagraph(paragraphOf({run(U"no pictures")}, doc->getParagraphCount()));
    for (const auto& p : pictures)
        ASSERT_TRUE(p->getNeedsUpdate());

    FTUpdateDataTimer timer(doc);
    EXPECT_EQ(timer.period(), 25);
    ASSERT_TRUE(runPass(timer));
    for (const auto& p : pictures)
        EXPECT_FALSE(p->getNeedsUpdate());
}

TEST_F(FTUpdateDataTimerTest, NothingIsRebuiltWhileTheViewHoldsBackgroundUpdates)
{
    auto pic = picture();
    doc->addParagraph(paragraphOf({run(U"a"), pic}, 0));
    view->AllowBackgroundUpdates = false;
    FTUpdateDataTimer timer(doc, 1);
    // The pass must still switch itself off, so the flag below is read after a finished pass.
    ASSERT_TRUE(runPass(timer));
    EXPECT_TRUE(pic->getNeedsUpdate());
}
