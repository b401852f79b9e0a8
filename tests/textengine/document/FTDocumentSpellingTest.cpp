// Misspelling marks over the whole document: checking now or in the
// background, clearing the marks and queueing edited paragraphs.

#include "ParagraphFixture.h"
#include "textengine/core/FTSpellCheckWord.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

class FTDocumentSpellingTest : public ParagraphFixture {
protected:
    // "a teh b" / "   " / "" / "teh": the spell checker marks every "teh".
    FTDocumentSpellingTest()
    {
        doc->setXML("<root><Paragraphs><FTParagraph><FTStyleRun t=\"a teh b\"/></FTParagraph>"
                    "<FTParagraph><FTStyleRun t=\"   \"/></FTParagraph><FTParagraph/>"
                    "<FTParagraph><FTStyleRun t=\"teh\"/></FTParagraph></Paragraphs></root>");
        // Words are reported by their first and last character, both counted from 1: in "a teh b"
        // the match is at index 2, which gives 3 and 5.
        view->spellCheckParagraph = [this](const Text& text) {
            checked.push_back(TextUtil::toUtf8(text));
            std::vector<FTSpellCheckWord> words;
            for (size_t at = text.find(U"teh"); at != Text::npos; at = text.find(U"teh", at + 1))
                words.emplace_back(static_cast<int32_t>(at) + 1, static_cast<int32_t>(at) + 3);
            return words;
        };
    }

    // The misspelled runs' texts of a paragraph joined by "|".
    std::string marks(int32_t index)
    {
        auto p = doc->getParagraph(index);
        std::string s;
        // Items that are not style runs, such as tabs or pictures, fail the cast and are passed
        // over.
        for (int32_t i = 0; i < p->getItemCount(); ++i)
            if (auto run = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(i)); run && run->misspelled)
                s.append(s.empty() ? "" : "|").append(TextUtil::toUtf8(run->getText(false)));
        return s;
    }

    std::vector<std::string> checked;
};

TEST_F(FTDocumentSpellingTest, CheckingNowMarksEveryParagraphWithText)
{
    // With false the check is finished on return, so the marks can be read without running the
    // event loop.
    doc->checkSpelling(false);
    EXPECT_EQ(checked, (std::vector<std::string>{"a teh b", "teh"})) << "blank paragraphs are not sent";
    // The flag covers a whole run, so reading exactly "teh" shows that the word stands in a run
    // apart from "a " and " b".
    EXPECT_EQ(marks(0), "teh");
    EXPECT_EQ(marks(3), "teh");
    // Splitting the runs must leave the paragraph's text as it was.
    EXPECT_EQ(doc->getParagraph(0)->getText(true), U"a teh b");

    doc->clearMisspelledIndicators();
    EXPECT_EQ(marks(0), "");
    EXPECT_EQ(marks(3), "");
    // Being dirty is recorded twice, on the paragraph and in the document's index set. Both must
    // hold for every paragraph, including the blank ones that never had a mark.
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
        EXPECT_TRUE(doc->getParagraph(i)->isDirty()) << i;
        EXPECT_TRUE(doc->getDirtyIndexes().count(i)) << i;
    }
}

TEST_F(FTDocumentSpellingTest, BackgroundCheckRunsOnePassPerRequest)
{
    // Neither request gets to run before the loop below, because nothing processes events in
    // between.
    doc->checkSpelling(true);
    doc->checkSpelling(true);
    QElapsedTimer clock;
    clock.start();
    // The loop runs for the full 300 ms instead of stopping at the first result, so a second pass
    // would show up as extra entries in checked.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(checked, (std::vector<std::string>{"a teh b", "teh"})) << "two requests before the first tick: one pass";
    EXPECT_EQ(marks(0), "teh");
}

TEST_F(FTDocumentSpellingTest, EditedParagraphsWaitForACheckWhileTyping)
{
    // Composing first leaves the two calls below as the only edits, which is why paragraph 3 can
    // be expected to stay out of the queue.
    doc->compose();
    doc->setDirtyParagraph(0);
    doc->setDirtyParagraph(2);
    // Marking a paragraph dirty for layout does not by itself queue it for spelling.
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_FALSE(doc->getParagraph(i)->isSpellingDirty()) << i;

    // Without checking as the user types nothing is queued.
    view->SpellCheckWhileTyping = false;
    doc->markDirtyParagraphsForSpellCheck();
    EXPECT_FALSE(doc->getParagraph(0)->isSpellingDirty());

    view->SpellCheckWhileTyping = true;
    // No new edit is made here: the call with the setting off left the dirty paragraphs in place,
    // so the same ones are found now.
    doc->markDirtyParagraphsForSpellCheck();
    EXPECT_TRUE(doc->getParagraph(0)->isSpellingDirty());
    EXPECT_FALSE(doc->getParagraph(2)->isSpellingDirty()) << "an empty paragraph has nothing to check";
    EXPECT_FALSE(doc->getParagraph(3)->isSpellingDirty()) << "not edited";
}

TEST_F(FTDocumentSpellingTest, InsertedFragmentsAreQueuedForChecking)
{
    // The setting has to be on before the insertion, since the test makes no queueing call of its
    // own.
    view->SpellCheckWhileTyping = true;
    doc->compose();
    doc->setInsertionPoint(3, 3, false);
    doc->insertXml("<root><Paragraphs><FTParagraph><FTStyleRun t=\" x\"/></FTParagraph>"
                   "<FTParagraph><FTStyleRun t=\"teh end\"/></FTParagraph></Paragraphs></root>",
                   false, false);
    // The fragment holds two paragraphs but the count grows only from 4 to 5, as one of them joins
    // the paragraph at the caret. Both the joined paragraph 3 and the new paragraph 4 must then be
    // queued.
    ASSERT_EQ(doc->getParagraphCount(), 5);
    EXPECT_TRUE(doc->getParagraph(3)->isSpellingDirty());
    EXPECT_TRUE(doc->getParagraph(4)->isSpellingDirty());
    EXPECT_FALSE(doc->getParagraph(0)->isSpellingDirty());
}

} // namespace
