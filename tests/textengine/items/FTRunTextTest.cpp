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
    EXPECT_TRUE(piece.sharesWith(whole, 4));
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

// Copies, moves and assignments (to itself too) keep each run's characters
// and release the storage only with its last run.
TEST(FTRunTextTest, CopiesAndAssignmentsKeepTheirCharacters)
{
    FTRunText run(Text(U"cue \u2192 one"));
    const FTRunText& same = run;
    run = same;
    EXPECT_EQ(run.str(), Text(U"cue \u2192 one"));
    run = std::move(run);
    EXPECT_EQ(run.str(), Text(U"cue \u2192 one"));

    FTRunText piece = run.slice(6, 3);
    FTRunText moved = std::move(run);
    EXPECT_TRUE(run.empty());
    piece = piece.slice(1, 2);  // assigned a slice of its own storage
    EXPECT_EQ(piece.str(), Text(U"ne"));
    moved = FTRunText(Text(U"take two"));  // the old storage lives on in the piece
    EXPECT_EQ(piece.str(), Text(U"ne"));
    EXPECT_EQ(moved.str(), Text(U"take two"));
    // The piece is the storage's last run, yet not all of it: it appends
    // into storage of its own.
    piece.append(U"xt");
    EXPECT_EQ(piece.str(), Text(U"next"));
}

// Characters below U+0100 are kept one byte each, below U+10000 two; a
// character past that widens the storage, and whichever way each side is
// kept, reading, comparing and slicing give the same code points.
TEST(FTRunTextTest, OneByteAndWideStorageReadAlike)
{
    struct Case {
        Text start;
        Text appended;
        bool narrowAfter;
    };
    const Case cases[] = {
        {U"cue", U" one", true},
        {U"caf\u00e9", U" cr\u00e8me", true},       // Latin-1 stays one byte
        {U"cue", U" \u2192 next", false},             // an arrow widens it
        {U"\U0001F3AC take", U" two", false},         // wide from the start
        {U"", U"\u00ff\u0100", false},
        {U"\u05E9\u05DC\u05D5\u05DD", U" cue \u00e9", false},           // two bytes, Latin appended
        {U"\u0645\u0631\u062D\u0628\u0627", U" \U0001F3AC 2", false},  // two bytes widened to four
        {U"caf\u00e9", U" \u6F14\u8B1B", false},                         // one byte widened to two
    };
    for (const Case& c : cases) {
        const Text all = c.start + c.appended;
        FTRunText own(c.start);
        const FTRunText before = own;
        own.append(c.appended);
        const std::string where = TextUtil::toUtf8(all);
        EXPECT_EQ(own.isNarrow(), c.narrowAfter) << where;
        EXPECT_EQ(own.str(), all) << where;
        EXPECT_EQ(before.str(), c.start) << where;
        Text scratch;
        EXPECT_EQ(Text(own.view(scratch)), all) << where;
        EXPECT_EQ(Text(own.view(scratch, 1, 3)), all.substr(1, 3)) << where;
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(own[i], all[i]) << where << " at " << i;
        EXPECT_TRUE(own.equals(all)) << where;
        EXPECT_TRUE(own.startsWith(all.substr(0, 2))) << where;
        EXPECT_FALSE(own.equals(all + U"x")) << where;
        // The same characters kept the other way compare equal.
        FTRunText wide(all + U"\u2192");
        EXPECT_TRUE(wide.slice(0, all.size()) == own) << where;
        EXPECT_TRUE(own == wide.slice(0, all.size())) << where;
        EXPECT_FALSE(own == wide) << where;
        FTRunText four(all + U"\U0001F3AC");
        EXPECT_TRUE(four.slice(0, all.size()) == own) << where;
        EXPECT_TRUE(own == four.slice(0, all.size())) << where;
        std::string utf8 = "<";
        own.appendUtf8(utf8);
        EXPECT_EQ(utf8, "<" + where) << where;
        // Appending more of another form to a copy keeps the copy's own.
        FTRunText grown = own;
        grown.append(U"\U0001F3AC");
        EXPECT_EQ(grown.str(), all + U"\U0001F3AC") << where;
        EXPECT_EQ(own.str(), all) << where;
        EXPECT_EQ(own.find(U' '), all.find(U' ')) << where;
        Text out = U">";
        own.appendTo(out, 4);
        EXPECT_EQ(out, all.substr(0, 4).insert(0, 1, U'>')) << where;
    }
}

class FTRunTextRunTest : public EngineFixture {};

TEST_F(FTRunTextRunTest, EditsOfARunLeaveItsCopiesAndPiecesAlone)
{
    auto run = std::make_shared<FTStyleRun>(view.get(), Text(U"every line, every cue"), true, -1);
    run->setPosition(1);
    const auto copy = run->cloneRun();
    const auto piece = run->clonePart(7, 10);
    ASSERT_EQ(piece->getText(true), Text(U"line"));
    EXPECT_TRUE(piece->runText().sharesWith(run->runText(), 6));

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
