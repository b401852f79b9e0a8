// The shared characters of style runs: a copy or a piece of a run refers to
// the run's storage, and no change to one run's text shows in another.

#include "EngineFixture.h"
#include "textengine/items/FTRunText.h"
#include "textengine/items/FTStyleRun.h"

TEST(FTRunTextTest, SlicesShareAndAppendingNeverChangesASharer)
{
    FTRunText whole(Text(U"the prompter scrolls"));
    const FTRunText piece = whole.slice(4, 8);
    EXPECT_EQ(piece.str(), Text(U"prompter"));
    EXPECT_EQ(piece.view().data(), whole.view().data() + 4);
    // Clipped at the end; nothing left past it.
    EXPECT_EQ(whole.slice(13, 100).str(), Text(U"scrolls"));
    EXPECT_TRUE(whole.slice(40, 3).empty());

    // The storage is shared: the append must leave the piece as it was.
    whole.append(U" on");
    EXPECT_EQ(whole.str(), Text(U"the prompter scrolls on"));
    EXPECT_EQ(piece.str(), Text(U"prompter"));
    // A piece that appends takes storage of its own.
    FTRunText grown = piece;
    grown.append(U"s");
    EXPECT_EQ(grown.str(), Text(U"prompters"));
    EXPECT_EQ(piece.str(), Text(U"prompter"));
    EXPECT_EQ(whole.str(), Text(U"the prompter scrolls on"));

    // Sole owner: appends in place, many times over.
    FTRunText own;
    for (int i = 0; i < 1000; ++i)
        own.append(U"ab");
    EXPECT_EQ(own.size(), 2000u);
    EXPECT_EQ(own[1999], U'b');
}

class FTRunTextRunTest : public EngineFixture {};

TEST_F(FTRunTextRunTest, EditsOfARunLeaveItsCopiesAndPiecesAlone)
{
    auto run = std::make_shared<FTStyleRun>(view.get(), Text(U"every line, every cue"), true, -1);
    run->setPosition(1);
    const auto copy = run->cloneRun();
    const auto piece = run->clonePart(7, 10);
    ASSERT_EQ(piece->getText(true), Text(U"line"));
    EXPECT_EQ(piece->textView().data(), run->textView().data() + 6);

    run->appendText(U" and more");
    run->insertText(0, U">");
    run->deleteText(3);
    run->changeToUpperCase();
    EXPECT_EQ(run->getText(true), Text(U">EERY LINE, EVERY CUE AND MORE"));
    EXPECT_EQ(copy->getText(true), Text(U"every line, every cue"));
    EXPECT_EQ(piece->getText(true), Text(U"line"));
    EXPECT_EQ(piece->getLength(), 4);

    copy->appendText(U"!");
    EXPECT_EQ(copy->getText(true), Text(U"every line, every cue!"));
    EXPECT_EQ(piece->getText(true), Text(U"line"));
}
