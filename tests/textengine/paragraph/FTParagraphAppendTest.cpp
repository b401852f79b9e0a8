/*
 * Checks how a paragraph grows by appending items, plain text or another paragraph, and how it is
 * cut at a caret position. Appending merges neighbouring runs of one style, while getLeftOvers
 * shortens the paragraph and returns the items behind the caret. The last test joins the two: it
 * cuts at every caret position, moves the rest into a second paragraph and appends that again,
 * expecting the original back. Results are compared as strings with a bar between items.
 */
#include "ParagraphFixture.h"

#include "textengine/items/FTTabStop.h"

#include <functional>

class FTParagraphAppendTest : public ParagraphFixture {
protected:
    // The document's paragraph count is read before the paragraph is added, so it equals the index
    // the new paragraph receives. The result already holds an empty run, which matters when items
    // are counted.
    std::shared_ptr<FTParagraph> fresh()
    {
        auto p = FTParagraph::create(view.get(), doc->getParagraphCount(), 0);
        doc->addParagraph(p);
        return p;
    }
    // Declaring this overload would hide the fixture's versions of the same name; the using
    // declaration below keeps them callable. An empty string can mean either no items or one empty
    // plain run.
    static std::string describe(const std::vector<std::shared_ptr<FTObject>>& items)
    {
        std::string s;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i)
                s += "|";
            s += ParagraphFixture::describe(*items[i]);
        }
        return s;
    }
    using ParagraphFixture::describe;
};

TEST_F(FTParagraphAppendTest, AppendingMergesRunsOfOneStyleAndDropsStrayEmptyItems)
{
    auto p = std::make_shared<FTParagraph>(view.get(), 0);
    p->addObject(run(U""));
    p->addObject(bold(U""));
    EXPECT_EQ(p->getItemCount(), 2);  // empty items come in while there are fewer than two
    p->addObject(run(U""));
    EXPECT_EQ(p->getItemCount(), 2);
    // The marker is accepted although two items are already there, while an empty run in the same
    // place was refused.
    p->addObject(marker());
    EXPECT_EQ(describe(*p), "|**|M");

    auto q = std::make_shared<FTParagraph>(view.get(), 0);
    auto first = run(U"ab");
    auto second = run(U"cd\r\ne");
    q->addObject(first);
    q->addObject(second);
    // A line ending inside a run becomes a space: the words stay apart.
    EXPECT_EQ(describe(*q), "abcd e");
    // The first run absorbs the second one's text and stays the same object. The second never
    // joins the paragraph, so its paragraph pointer remains null.
    EXPECT_EQ(q->getItem(0), first);
    EXPECT_EQ(second->getParagraph(), nullptr);
    q->addObject(tab());
    q->addObject(picture());
    EXPECT_EQ(describe(*q), "abcd e|T|P");
    // The merged run has 2 + 4 = 6 characters, since the line ending counts as one space; the tab
    // and the picture take one position each.
    EXPECT_EQ(spans(*q), "1-6 7-7 8-8");
    EXPECT_TRUE(q->isDirty());

    view->AllowPictures = false;
    // With pictures disallowed the item is silently left out; the call does not fail.
    q->addObject(picture());
    EXPECT_EQ(describe(*q), "abcd e|T|P");

    // A saved typing-style run keeps its state when appended.
    auto typing = bold(U"");
    typing->setSaveState(true);
    q->addObject(typing);
    EXPECT_TRUE(typing->isSaved());
}

TEST_F(FTParagraphAppendTest, PlainTextBecomesRunsInTheParagraphStyleWithTabItems)
{
    auto style = std::make_shared<FTParagraphStyle>(view.get(), Text(U"Quote"));
    style->setItalic(true);
    doc->addParagraphStyle(style);
    auto p = FTParagraph::create(view.get(), 0, style->getId());
    p->addText(U"a\tb", -1);
    EXPECT_EQ(describe(*p), "a|T|b");
    for (int32_t i : {0, 2})
        EXPECT_TRUE(std::dynamic_pointer_cast<FTStyleRun>(p->getItem(i))->italic) << i;

    auto lines = fresh();
    // The 13 is the number of characters to take, line endings included. Here the carriage return
    // and newline vanish without leaving a space, which leaves 11, unlike a line ending in a run
    // passed to addObject.
    lines->addText(U"one\rtwo\nthree", 13);
    EXPECT_EQ(describe(*lines), "onetwothree");
    EXPECT_EQ(lines->getLength(), 11);

    auto sample = fresh();
    sample->addTestItems(false, U"", 0);
    const Text sentence = U"This is some test text for testing purposes.";
    Text expected;
    for (int i = 0; i < 6; ++i)
        expected += sentence + U" ";
    EXPECT_EQ(sample->getText(false), expected + sentence);
    // All seven sentences share one style, so they merge into the run the paragraph began with.
    EXPECT_EQ(sample->getItemCount(), 1);

    auto styled = fresh();
    styled->addTestItems(true, U"Intro: ", 99);
    EXPECT_EQ(styled->getItemCount(), 1 + 9);  // behind the new paragraph's empty run
    auto second = std::dynamic_pointer_cast<FTStyleRun>(styled->getItem(2));
    EXPECT_TRUE(second->bold);
    EXPECT_EQ(second->fontSize(), 20);
    EXPECT_EQ(styled->getText(1, 7), Text(U"Intro: "));
}

TEST_F(FTParagraphAppendTest, JoiningKeepsTheFirstParagraphsAttributes)
{
    auto p = fresh();
    p->addText(U"first ", -1);
    p->setAlignment(2);
    p->addTabStop(1, 3);
    auto other = fresh();
    other->addText(U"second", -1);
    other->addObject(tab());
    other->setAlignment(3);
    // The two plain runs merge into positions 1-12 and the tab follows at 13. The tab's paragraph
    // pointer must move to the receiving paragraph, whose alignment and tab stops stay as they
    // were.
    p->addParagraph(*other);
    EXPECT_EQ(describe(*p), "first second|T");
    EXPECT_EQ(p->getAlignment(), 2);
    EXPECT_EQ(p->getTabStops().front()->getTabStop(), 3);
    EXPECT_EQ(p->getItem(1)->getParagraph(), p);
    EXPECT_EQ(spans(*p), "1-12 13-13");
}

TEST_F(FTParagraphAppendTest, CuttingAtTheCaretHandsBackWhatLiesBehindIt)
{
    // The position is a caret place counted from 1, so characters before it stay and the one at it
    // moves. The cut flag tells whether the paragraph is expected to be dirty afterwards.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FTParagraph>()> build;
        int32_t position;
        std::string kept, moved;
        bool cut;
    };
    // In "abc" plus bold "de", a cut at 4 falls on the border: an empty bold run stays behind and
    // an empty plain run leads the moved items. Bold text cut at 1 likewise leaves an empty bold
    // run.
    const std::vector<Case> cases = {
        {"behind the end", [&] { return paragraphOf({run(U"abc"), bold(U"de")}); }, 6, "abc|*de*", "**", false},
        {"behind the end after a tab", [&] { return paragraphOf({run(U"abc"), tab()}); }, 5, "abc|T", "", false},
        {"at the start", [&] { return paragraphOf({bold(U"abcde")}); }, 1, "**", "*abcde*", true},
        {"between two runs", [&] { return paragraphOf({run(U"abc"), bold(U"de")}); }, 4, "abc|**", "|*de*", true},
        {"in front of a tab", [&] { return paragraphOf({run(U"abc"), tab(), run(U"de")}); }, 4, "abc", "T|de",
         true},
        {"inside a run", [&] { return paragraphOf({run(U"abc"), tab()}); }, 2, "a", "bc|T", true},
        {"in front of a leading tab", [&] { return paragraphOf({tab(), run(U"ab")}); }, 1, "", "T|ab", true},
        {"an empty paragraph", [&] { return paragraphOf({bold(U"")}); }, 1, "**", "**", false},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        auto moved = p->getLeftOvers(c.position);
        EXPECT_EQ(describe(*p), c.kept) << c.name;
        EXPECT_EQ(describe(moved), c.moved) << c.name;
        // The kept string is empty when only an empty plain run remains, so the count is what
        // shows that the paragraph never loses its last item.
        EXPECT_GE(p->getItemCount(), 1) << c.name;
        EXPECT_EQ(p->isDirty(), c.cut) << c.name;
    }
}

TEST_F(FTParagraphAppendTest, ACutJoinedBackGivesTheSameParagraph)
{
    auto build = [&] { return paragraphOf({run(U"ab"), bold(U"cd"), tab(), picture(), run(U"ef"), link(U"g")}); };
    const int32_t length = build()->getLength();
    // The loop goes one past the length to include the caret behind the last character, where
    // nothing is cut.
    for (int32_t position = 1; position <= length + 1; ++position) {
        auto original = build();
        // The cut changes its paragraph, so a second build serves as the untouched reference.
        auto p = build();
        auto moved = p->getLeftOvers(position);
        EXPECT_EQ(p->getText(1, length), original->getText(1, position - 1)) << position;

        auto next = FTParagraph::create(view.get(), 1, *p);
        // The new paragraph comes with items of its own; they are cleared so that only the moved
        // ones are joined back.
        next->clearItems(-1);
        next->addObjects(moved);
        EXPECT_EQ(next->getText(false), original->getText(false).substr(static_cast<size_t>(position - 1)))
            << position;

        p->addParagraph(*next);
        // Equality here needs more than equal text: runs split by the cut must merge again and the
        // empty runs it left must disappear.
        EXPECT_EQ(p->operator_compare(*original), 0) << position << ": " << describe(*p);
    }
}
