// Spell checking of a paragraph through the view's SpellCheckParagraph event,
// the misspelling flags of its runs, and the background data update of its
// pictures.

#include "ParagraphFixture.h"
#include "textengine/core/FTSpellCheckWord.h"

#include <stdexcept>
#include <string>
#include <vector>

class FTParagraphSpellingTest : public ParagraphFixture {
protected:
    FTParagraphSpellingTest()
    {
        // The handler captures the fixture and reads answer when it is called, so a test may set
        // answer after construction; sent keeps the texts in the order they were handed over.
        view->spellCheckParagraph = [this](const Text& text) {
            sent.push_back(TextUtil::toUtf8(text));
            return answer;
        };
    }
    std::shared_ptr<FTParagraph> make(std::initializer_list<std::shared_ptr<FTObject>> items)
    {
        auto p = paragraphOf(items);
        doc->addParagraph(p);
        return p;
    }
    // The runs' texts with the misspelled ones in brackets; empty runs that
    // a cut leaves for the next normalisation are left out.
    static std::string marks(const FTParagraph& p)
    {
        std::string s;
        for (int32_t i = 0; i < p.getItemCount(); ++i) {
            const auto* run = dynamic_cast<const FTStyleRun*>(p.getItem(i).get());
            if (run && run->getLength() == 0)
                continue;
            // The bar goes in only once some text stands before it and after empty runs were
            // skipped, so a skipped run never leaves a doubled or leading bar.
            if (!s.empty())
                s += "|";
            if (!run)
                s += describe(*p.getItem(i));
            else if (run->misspelled)
                s.append("[").append(TextUtil::toUtf8(run->getText(false))).append("]");
            else
                s += TextUtil::toUtf8(run->getText(false));
        }
        return s;
    }
    std::shared_ptr<FTStyleRun> misspelt(const Text& text)
    {
        // The flag is set before the run joins a paragraph, so a test can start from marks that no
        // check has made.
        auto r = run(text);
        r->misspelled = true;
        return r;
    }

    std::vector<std::string> sent;
    std::vector<FTSpellCheckWord> answer;
};

TEST_F(FTParagraphSpellingTest, MarksTheWordsTheViewAnswers)
{
    auto p = make({run(U"the wrod is a bda one")});
    // Positions count from 1 and both ends belong to the word: in "the wrod is a bda one" the w is
    // character 5 and the d 8, while "bda" covers 15 to 17.
    answer = {FTSpellCheckWord(5, 8), FTSpellCheckWord(15, 17)};
    p->spellCheckParagraph(true);
    EXPECT_EQ(sent, (std::vector<std::string>{"the wrod is a bda one"}));
    EXPECT_EQ(marks(*p), "the |[wrod]| is a |[bda]| one");
    EXPECT_TRUE(p->isDirty());
    EXPECT_FALSE(p->isSpellingDirty());
}

TEST_F(FTParagraphSpellingTest, ANewCheckReplacesTheOldMarks)
{
    auto p = make({run(U"one "), misspelt(U"twoo"), run(U" three")});
    // In "one twoo three" the t of "three" is character 10. The old mark on 5 to 8 is not in the
    // answer, so that run loses its flag and joins its neighbours into "one twoo ".
    answer = {FTSpellCheckWord(10, 14)};
    p->spellCheckParagraph(false);
    EXPECT_EQ(marks(*p), "one twoo |[three]");

    // No words: every mark goes, the runs join again, and the paragraph is
    // laid out anew, so that the underline leaves the screen at once.
    auto q = make({run(U"one "), misspelt(U"twoo")});
    answer.clear();
    q->spellCheckParagraph(false);
    EXPECT_EQ(marks(*q), "one twoo");
    EXPECT_TRUE(q->isDirty());
}

TEST_F(FTParagraphSpellingTest, PicturesTabsAndMarkersKeepThePositionsOfTheWords)
{
    // The text sent has one character per position: a picture a space, a
    // marker nothing, so the answered positions land on the right letters.
    auto p = make({run(U"ab"), marker(), tab(), picture(), run(U"xyzw")});
    // Here a and b are 1 and 2, the tab 3, the picture 4 and x, y, z 5 to 7. Had the marker taken
    // a position, the mark would fall one letter too early.
    answer = {FTSpellCheckWord(5, 7)};
    p->spellCheckParagraph(false);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "ab\t xyzw");
    EXPECT_EQ(marks(*p), "ab|M|T|P|[xyz]|w");
}

TEST_F(FTParagraphSpellingTest, EmptyAndBlankParagraphsAreNotSent)
{
    auto empty = FTParagraph::create(view.get(), 0, 0);
    doc->addParagraph(empty);
    empty->spellCheckParagraph(true);
    EXPECT_TRUE(sent.empty());

    view->SpellCheckWhileTyping = true;
    auto blank = make({misspelt(U"  "), tab(), picture(), run(U" ")});
    blank->makeSpellingDirty();
    // Without this check the later expectation that the flag is gone would also pass if it had
    // never been set.
    ASSERT_TRUE(blank->isSpellingDirty());
    blank->spellCheckParagraph(true);
    EXPECT_TRUE(sent.empty());
    // The check counts as done although nothing was sent, so a blank paragraph does not stay
    // pending. With no answer to replace them, existing marks are left alone.
    EXPECT_FALSE(blank->isSpellingDirty());
    EXPECT_TRUE(std::static_pointer_cast<FTStyleRun>(blank->getItem(0))->misspelled) << "marks stay";
}

TEST_F(FTParagraphSpellingTest, AFailingHandlerReachesTheCaller)
{
    auto p = make({run(U"text")});
    view->spellCheckParagraph = [](const Text&) -> std::vector<FTSpellCheckWord> {
        throw std::runtime_error("checker gone");
    };
    EXPECT_THROW(p->spellCheckParagraph(false), std::runtime_error);
    // With no handler set, the check is a quiet no-op and the text stays unmarked.
    view->spellCheckParagraph = nullptr;
    EXPECT_NO_THROW(p->spellCheckParagraph(false));
    EXPECT_EQ(marks(*p), "text");
}

TEST_F(FTParagraphSpellingTest, ChangeMisspelledWordPreparesTheRangeOnlyWhenSomeRunDiffers)
{
    // One row gives the runs with their flags, the range from start to end (counted from 1, end
    // included), the flag to set, and the marks and dirty state expected afterwards.
    struct Case {
        std::vector<std::pair<std::u32string, bool>> runs;
        int32_t start;
        int32_t end;
        bool flag;
        const char* marks;
        bool dirty;
    };
    // In the first row the range 5 to 8 already carries the flag, so nothing is cut and the
    // paragraph stays clean. Clearing 5 to 6 cuts "wrod" after its second letter; "wr" then stays
    // a run of its own beside "the ", as the call does not join equal neighbours.
    const Case cases[] = {
        {{{U"the ", false}, {U"wrod", true}}, 5, 8, true, "the |[wrod]", false},
        // A later run differs: the range is prepared, the flags stay.
        {{{U"the ", false}, {U"wrod", true}, {U" is", false}}, 5, 8, true, "the |[wrod]| is", true},
        {{{U"the wrod", false}}, 5, 8, true, "the |[wrod]", true},
        {{{U"the ", false}, {U"wrod", true}}, 5, 6, false, "the |wr|[od]", true},
        {{{U"the wrod", false}}, 9, 12, true, "the wrod", false},  // beyond the last character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marks);
        auto p = std::make_shared<FTParagraph>(view.get(), doc->getParagraphCount());
        for (const auto& [text, flag] : c.runs)
            p->addObjectFast(flag ? misspelt(text) : run(text));
        // The runs were added one by one with addObjectFast, so their positions are brought up to
        // date here, before a range is looked up by position.
        p->updatePositions(true);
        doc->addParagraph(p);
        p->changeMisspelledWord(c.start, c.end, c.flag);
        EXPECT_EQ(marks(*p), c.marks);
        // The rows that expect false also show that building and adding the paragraph leaves it
        // clean, so a true comes from the call itself.
        EXPECT_EQ(p->isDirty(), c.dirty);
    }
}

TEST_F(FTParagraphSpellingTest, ClearingRemovesEveryMark)
{
    auto p = make({misspelt(U"a"), tab(), misspelt(U"b")});
    p->clearMisspelledIndicators();
    // The tab stands between the two runs, so they stay apart even though their flags are now
    // equal.
    EXPECT_EQ(marks(*p), "a|T|b");
    EXPECT_TRUE(p->isDirty());
}

TEST_F(FTParagraphSpellingTest, UpdateDataRebuildsStalePicturesWhileBackgroundUpdatesAreAllowed)
{
    auto stale = picture();
    auto current = picture();
    auto p = make({run(U"a"), stale, run(U"b"), current});
    // Both pictures are brought up to date first, so that markForUpdate alone makes the difference
    // between them.
    current->updateData(true);
    stale->updateData(true);
    stale->markForUpdate();
    ASSERT_TRUE(stale->getNeedsUpdate());
    ASSERT_FALSE(current->getNeedsUpdate());

    // The same call is made with the switch off and then on: the first must leave the stale
    // picture waiting, which proves that the second one did the work.
    view->AllowBackgroundUpdates = false;
    p->updateData();
    EXPECT_TRUE(stale->getNeedsUpdate());

    view->AllowBackgroundUpdates = true;
    p->updateData();
    EXPECT_FALSE(stale->getNeedsUpdate());
    EXPECT_FALSE(stale->getPictureHexData().empty());
}
