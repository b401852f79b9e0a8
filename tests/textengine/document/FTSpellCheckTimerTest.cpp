// The background spell check: a pass over several paragraphs on the event
// loop, one paragraph per tick, marking what the view's handler answers.

#include "ParagraphFixture.h"
#include "platform/ErrorReport.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/core/FTSpellCheckWord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>
#include <string>
#include <vector>

class FTSpellCheckTimerTest : public ParagraphFixture {
protected:
    FTSpellCheckTimerTest()
    {
        // Every word that begins with "x" is misspelled.
        view->spellCheckParagraph = [this](const Text& text) {
            checked.push_back(TextUtil::toUtf8(text));
            if (text == failOn)
                throw std::runtime_error("checker failed");
            std::vector<FTSpellCheckWord> words;
            for (size_t i = 0; i < text.size(); ++i)
                if (text[i] == U'x' && (i == 0 || text[i - 1] == U' ')) {
                    size_t end = text.find(U' ', i);
                    if (end == Text::npos)
                        end = text.size();
                    words.emplace_back(int32_t(i + 1), int32_t(end));
                }
            return words;
        };
    }
    std::shared_ptr<FTParagraph> add(const Text& text)
    {
        auto p = paragraphOf({run(text)}, doc->getParagraphCount());
        doc->addParagraph(p);
        return p;
    }
    static bool runPass(FTBaseTimer& timer)
    {
        timer.restart();
        QElapsedTimer clock;
        clock.start();
        while (timer.mode() != Timer::Mode::Off && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return timer.mode() == Timer::Mode::Off;
    }
    static bool marked(const FTParagraph& p, const Text& word)
    {
        for (int32_t i = 0; i < p.getItemCount(); ++i)
            if (const auto* run = dynamic_cast<const FTStyleRun*>(p.getItem(i).get()))
                if (run->getText(false) == word)
                    return run->misspelled;
        return false;
    }

    std::vector<std::string> checked;
    Text failOn;
};

TEST_F(FTSpellCheckTimerTest, APassChecksEveryParagraphInOrder)
{
    auto a = add(U"good xbad good");
    auto b = add(U"");
    auto c = add(U"xone and xtwo");
    FTSpellCheckTimer timer(doc);
    EXPECT_EQ(timer.period(), 1);
    EXPECT_EQ(timer.mode(), Timer::Mode::Off) << "a new timer waits for a pass to be asked for";

    ASSERT_TRUE(runPass(timer));
    // The empty paragraph is passed over without asking the view.
    EXPECT_EQ(checked, (std::vector<std::string>{"good xbad good", "xone and xtwo"}));
    EXPECT_TRUE(marked(*a, U"xbad"));
    EXPECT_FALSE(marked(*a, U" good"));
    EXPECT_TRUE(marked(*c, U"xone"));
    EXPECT_TRUE(marked(*c, U"xtwo"));
}

TEST_F(FTSpellCheckTimerTest, AParagraphWhoseCheckFailsDoesNotStopThePass)
{
    add(U"xa");
    add(U"fails here");
    auto last = add(U"xc");
    failOn = U"fails here";
    std::vector<std::string> reports;
    ScopedFailureHandler hook(
        [&](const std::string& message, const char* where) { reports.push_back(std::string(where) + ": " + message); });
    FTSpellCheckTimer timer(doc);
    ASSERT_TRUE(runPass(timer));
    EXPECT_EQ(checked, (std::vector<std::string>{"xa", "fails here", "xc"}));
    EXPECT_TRUE(marked(*last, U"xc"));
    EXPECT_EQ(reports, (std::vector<std::string>{"the background spell check: checker failed"}));
}
