/*
 * Edits a paragraph's item list by inserting, splitting, deleting and copying, and compares the
 * result with a one-line picture of the items. In that picture a bar separates items, stars
 * enclose bold text, angle brackets a link, T is a tab, P a picture and M a marker, and nothing
 * between two bars is an empty run. A caret offset is the number of characters before it, while a
 * range names its first and last character, counted from 1. Tabs and pictures count as one
 * character each and a marker as none. Lines are not composed here; only items, positions and
 * dirty marks matter.
 */
#include "ParagraphFixture.h"

#include <functional>

// Each case stores a function instead of a paragraph, because the edits change the paragraph in
// place and a fresh one is wanted when the case's turn comes.
class FTParagraphEditingTest : public ParagraphFixture {
protected:
    using Build = std::function<std::shared_ptr<FTParagraph>()>;
};

TEST_F(FTParagraphEditingTest, TypedTextJoinsTheRunThatTheCaretBelongsTo)
{
    struct Case {
        const char* name;
        Build build;
        int32_t offset;
        std::string after;
    };
    // Text joins the run that ends at the caret, or the first run at offset 0, but an empty run
    // standing at the caret comes first because it holds the typing style. Tabs and pictures hold
    // no text, so behind them the following run is used, or a new run if none follows or a link
    // does. A link is extended from inside, or at its end when another link follows; otherwise
    // text typed at its end gets a new run.
    const std::vector<Case> cases = {
        {"end of a run", [&] { return paragraphOf({run(U"abc")}); }, 3, "abcX"},
        {"start of the first run", [&] { return paragraphOf({run(U"abc")}); }, 0, "Xabc"},
        {"inside a run", [&] { return paragraphOf({bold(U"abc")}); }, 1, "*aXbc*"},
        {"before a tab", [&] { return paragraphOf({run(U"abc"), tab(), bold(U"def")}); }, 3, "abcX|T|*def*"},
        {"after a tab, a run follows", [&] { return paragraphOf({run(U"abc"), tab(), bold(U"def")}); }, 4,
         "abc|T|*Xdef*"},
        {"between a tab and a picture", [&] { return paragraphOf({run(U"abc"), tab(), picture(), run(U"d")}); }, 4,
         "abc|T|X|P|d"},
        {"after a tab at the end", [&] { return paragraphOf({run(U"abc"), tab()}); }, 4, "abc|T|X"},
        {"after a picture at the end", [&] { return paragraphOf({run(U"abc"), picture()}); }, 4, "abc|P|X"},
        {"an empty run at the caret carries the typing style",
         [&] { return paragraphOf({run(U"abc"), bold(U""), run(U"def")}); }, 3, "abc|*X*|def"},
        {"end of a link, a plain run follows", [&] { return paragraphOf({link(U"link"), bold(U"def")}); }, 4,
         "<link>|*X*|*def*"},
        {"end of a link at the paragraph's end", [&] {
             auto l = link(U"link");
             // The link is bold so that the result can show both halves of the rule: the new run
             // keeps the style and drops the link.
             l->bold = true;
             return paragraphOf({l});
         },
         4, "<*link*>|*X*"},
        {"end of a link, another link follows", [&] { return paragraphOf({link(U"ab"), link(U"cd")}); }, 2,
         "<abX>|<cd>"},
        {"inside a link", [&] { return paragraphOf({link(U"link")}); }, 1, "<lXink>"},
        {"in front of a leading link", [&] { return paragraphOf({link(U"link"), run(U"def")}); }, 0,
         "X|<link>|def"},
        {"in front of a leading tab", [&] { return paragraphOf({tab(), run(U"abc")}); }, 0, "X|T|abc"},
        {"in front of a link behind a tab", [&] { return paragraphOf({run(U"ab"), tab(), link(U"link")}); }, 3,
         "ab|T|X|<link>"},
        {"in front of a link behind a picture", [&] { return paragraphOf({run(U"ab"), picture(), link(U"cd")}); },
         3, "ab|P|X|<cd>"},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        p->insertString(c.offset, U"X");
        EXPECT_EQ(describe(*p), c.after) << c.name;
        EXPECT_TRUE(p->isDirty()) << c.name;
        p->updatePositions(false);
        // Offset characters stand before the caret, so the zero-based index of the new letter
        // equals the offset. With offset 4 in "abc", tab, "def" it is found at index 4.
        EXPECT_EQ(p->getText(false).find(U'X'), static_cast<size_t>(c.offset)) << c.name;
    }
}

TEST_F(FTParagraphEditingTest, TextAfterALinkTakesTheFollowingRunsAttributesNotTheLink)
{
    auto next = bold(U"def");
    // The colour sets this run apart by more than bold, so the comparison of styles below would
    // notice an attribute that was not taken over.
    next->textColor = Color(0x00AA00);
    auto p = paragraphOf({link(U"link"), next});
    p->insertString(4, U"new");
    // Item 0 is the link and item 2 the old bold run, so the new run is expected between them. The
    // cast gives null for a tab or a picture.
    auto inserted = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(1));
    ASSERT_TRUE(inserted);
    EXPECT_FALSE(inserted->isHyperlink());
    EXPECT_TRUE(inserted->isSameStyle(*next));
    EXPECT_EQ(inserted->getText(false), Text(U"new"));
}

TEST_F(FTParagraphEditingTest, TabsGoInWithARunForTheTextThatFollows)
{
    struct Case {
        const char* name;
        Build build;
        int32_t offset;
        std::string after;
    };
    // An empty run follows the new tab even when a run with text comes next, as in
    // "*ab*|T|**|*cde*", and it has the style of the run that was cut. Offset 9 lies beyond the
    // four characters of the last case and counts as the end.
    const std::vector<Case> cases = {
        {"inside a run", [&] { return paragraphOf({bold(U"abcde")}); }, 2, "*ab*|T|**|*cde*"},
        {"end of a run before a picture", [&] { return paragraphOf({bold(U"abc"), picture(), run(U"d")}); }, 3,
         "*abc*|T|**|P|d"},
        {"in front of a leading tab", [&] { return paragraphOf({tab(), run(U"abc")}); }, 0, "T||T|abc"},
        {"behind the last character", [&] { return paragraphOf({run(U"abc"), picture()}); }, 9, "abc|P|T|"},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        p->insertTabCharacter(c.offset);
        EXPECT_EQ(describe(*p), c.after) << c.name;
    }
}

TEST_F(FTParagraphEditingTest, PicturesNeverTouchAndNeverDuplicateATab)
{
    struct Case {
        const char* name;
        Build build;
        int32_t offset;
        std::string after;
    };
    // An empty run is put between two neighbouring pictures and in front of a picture that would
    // open the paragraph. Next to a tab or a run with text no such run is added, and the tab stays
    // single.
    const std::vector<Case> cases = {
        {"inside a run", [&] { return paragraphOf({run(U"abcde")}); }, 2, "ab|P|cde"},
        {"at the start", [&] { return paragraphOf({run(U"abc")}); }, 0, "|P|abc"},
        {"between a tab and a picture", [&] { return paragraphOf({run(U"a"), tab(), picture(), run(U"b")}); },
         2, "a|T|P||P|b"},
        {"in front of a tab", [&] { return paragraphOf({run(U"abc"), tab(), run(U"d")}); }, 3, "abc|P|T|d"},
        {"behind a last picture", [&] { return paragraphOf({run(U"abc"), picture()}); }, 9, "abc|P||P"},
        {"end of a run before a picture", [&] { return paragraphOf({run(U"ab"), picture(), run(U"cd")}); }, 2,
         "ab|P||P|cd"},
        {"behind a picture before a tab", [&] { return paragraphOf({run(U"a"), picture(), tab(), run(U"b")}); }, 2,
         "a|P||P|T|b"},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        p->insertPicture(c.offset, picture());
        EXPECT_EQ(describe(*p), c.after) << c.name;
    }

    // With pictures turned off, the three ways in must each drop the picture. The list insertion
    // still takes the rest of its items, so "x" arrives at offset 1.
    view->AllowPictures = false;
    auto refused = paragraphOf({run(U"abc")});
    refused->insertPicture(1, Picture(5, 5));
    refused->insertObject(0, picture(), true);
    refused->insertObjects(1, {picture(), run(U"x")});
    EXPECT_EQ(describe(*refused), "a|x|bc");
}

TEST_F(FTParagraphEditingTest, ItemListsGoInAtTheCaret)
{
    struct Case {
        const char* name;
        Build build;
        int32_t offset;
        std::string after;
    };
    // The items go in as they are, so bold "X" stays a run of its own. An empty run is added
    // behind the inserted tab where the paragraph would end with it or another tab follows, but
    // not in front of "cde".
    const std::vector<Case> cases = {
        {"inside a run", [&] { return paragraphOf({run(U"abcde")}); }, 2, "ab|*X*|T|cde"},
        {"behind a last tab", [&] { return paragraphOf({run(U"abc"), tab()}); }, 4, "abc|T|*X*|T|"},
        {"in front of a leading tab", [&] { return paragraphOf({tab(), run(U"abc")}); }, 0, "*X*|T||T|abc"},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        p->insertObjects(c.offset, {bold(U"X"), tab()});
        EXPECT_EQ(describe(*p), c.after) << c.name;
    }
    auto empty = std::make_shared<FTParagraph>(view.get(), 0);
    // An empty list still leaves the paragraph with one item, an empty run, so that there is
    // something to type into.
    empty->insertObjects(0, {});
    EXPECT_EQ(describe(*empty), "");
    EXPECT_EQ(empty->getItemCount(), 1);
}

TEST_F(FTParagraphEditingTest, SplittingCutsOnlyStyleRuns)
{
    struct Case {
        int32_t index, place;
        std::string after;
    };
    // The place is the character that opens the second part: 3 cuts "abcde" into "ab" and "cde".
    // Places 0 and 1 both leave an empty run in front, and 6 is behind the last letter, so nothing
    // is cut. A tab and an index outside the list are left alone.
    const std::vector<Case> cases = {
        {0, 3, "ab|cde|T|f"}, {0, 1, "|abcde|T|f"}, {0, 0, "|abcde|T|f"}, {0, 6, "abcde|T|f"},
        {1, 1, "abcde|T|f"},  {3, 1, "abcde|T|f"},  {-1, 1, "abcde|T|f"},
    };
    for (const auto& c : cases) {
        auto p = paragraphOf({run(U"abcde"), tab(), run(U"f")});
        p->splitItem(c.index, c.place);
        EXPECT_EQ(describe(*p), c.after) << c.index << "," << c.place;
    }

    auto p = paragraphOf({run(U"abcde"), tab(), run(U"f")});
    // Here the number is a position in the paragraph, and the result is the index of the item that
    // now starts there: "cde" at index 1.
    EXPECT_EQ(p->findAndSplitSegment(3), 1);
    EXPECT_EQ(describe(*p), "ab|cde|T|f");
    // The cut changes where items start, and the next search goes by those positions. Afterwards
    // "ab" starts at 1, "cde" at 3, the tab at 6 and "f" at 7.
    p->updatePositions(true);
    EXPECT_EQ(p->findAndSplitSegment(6), 2);  // the tab's own index, not cut
    EXPECT_EQ(p->findAndSplitSegment(99), p->getItemCount());
    EXPECT_EQ(describe(*p), "ab|cde|T|f");
}

// After setupChange the items from first to last hold the range and nothing else, so a change of
// style can be applied to whole items.
TEST_F(FTParagraphEditingTest, PreparingARangeCutsRunsAtItsEnds)
{
    struct Case {
        const char* name;
        Build build;
        int32_t start, end;
        bool result;
        std::string after;
        int32_t first, last;
    };
    // A cut can leave an empty run in front of the range, as in "|abcde|fghijk", where first is 1
    // and skips it. A start of 0 means the same as 1 when there is text. A range that starts
    // beyond the text, is inverted, or is 0 to 0 on a paragraph with text is refused, but 0 to 0
    // on an empty paragraph selects its empty run.
    const std::vector<Case> cases = {
        {"inside one run", [&] { return paragraphOf({run(U"abcdefghijk")}); }, 1, 5, true, "|abcde|fghijk", 1, 1},
        {"last paragraph of a selection", [&] { return paragraphOf({run(U"abcde")}); }, 0, 4, true, "|abcd|e", 1,
         1},
        {"over three runs", [&] { return paragraphOf({run(U"ab"), bold(U"cd"), run(U"ef")}); }, 2, 5, true,
         "a|b|*cd*|e|f", 1, 3},
        {"from the first character", [&] { return paragraphOf({run(U"abc"), bold(U"def")}); }, 1, 4, true,
         "abc|*d*|*ef*", 0, 1},
        {"a whole later run", [&] { return paragraphOf({run(U"abc"), bold(U"def")}); }, 4, 6, true, "abc|*def*", 1,
         1},
        {"from the first character of a later run", [&] { return paragraphOf({run(U"ab"), bold(U"cd"), run(U"e")}); },
         3, 5, true, "ab|**|*cd*|e", 2, 3},
        {"a picture alone", [&] { return paragraphOf({run(U"ab"), picture(), run(U"cd")}); }, 3, 3, true,
         "ab|P|cd", 1, 1},
        {"ending on a picture", [&] { return paragraphOf({run(U"ab"), picture(), run(U"cd")}); }, 2, 3, true,
         "a|b|P|cd", 1, 2},
        {"from 0 on an empty first run", [&] { return paragraphOf({bold(U""), run(U"ab"), tab()}); }, 0, 3, true,
         "**|ab|T", 0, 2},
        {"nothing", [&] { return paragraphOf({run(U"abc")}); }, 0, 0, false, "abc", -7, -7},
        {"past the end", [&] { return paragraphOf({run(U"abc")}); }, 4, 9, false, "abc", -7, -7},
        {"inverted", [&] { return paragraphOf({run(U"abcde")}); }, 4, 2, false, "abcde", -7, -7},
        {"an empty paragraph", [&] { return paragraphOf({bold(U"")}); }, 0, 0, true, "**", 0, 0},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        // No index can be -7, so the refused cases show that the call leaves both results
        // untouched.
        int32_t first = -7;
        int32_t last = -7;
        EXPECT_EQ(p->setupChange(c.start, c.end, first, last), c.result) << c.name;
        EXPECT_EQ(describe(*p), c.after) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        // The paragraph becomes dirty only when the range is accepted.
        EXPECT_EQ(p->isDirty(), c.result) << c.name;
        if (c.result && p->getLength() > 0) {
            // Items first..last hold exactly the characters of the range.
            p->updatePositions(false);
            Text inRange;
            for (int32_t i = first; i <= last; ++i)
                inRange += p->getItem(i)->getText(false);
            // getText counts from 1, so a start of 0 is raised to the first character before the
            // two texts are compared.
            const int32_t from = std::max(c.start, 1);
            EXPECT_EQ(inRange, p->getText(from, c.end)) << c.name;
        }
    }
}

TEST_F(FTParagraphEditingTest, DeletingCharactersAndRanges)
{
    struct Case {
        const char* name;
        Build build;
        // deleteCharacter takes the position of the character itself. Backspace at caret offset 4
        // therefore passes 4, and a forward delete at offset 0 passes 1.
        int32_t start, end;  // end -1: one character with deleteCharacter
        std::string after;
    };
    // Runs left on both sides of a deleted item are not joined: "abc|de" stays two items. In "ab",
    // picture, "cde" the range 2 to 5 takes "b", the picture, "c" and "d". A marker has no length,
    // so it goes only when the range reaches over it; deleting "c" right behind it leaves it in
    // place. An end beyond the text is cut back to the last character, and an empty run remains
    // where the paragraph would otherwise lose its text at that end.
    const std::vector<Case> cases = {
        {"backspace over a picture", [&] { return paragraphOf({run(U"abc"), picture(), run(U"de")}); }, 4, -1,
         "abc|de"},
        {"forward delete at the start", [&] { return paragraphOf({run(U"abc")}); }, 1, -1, "bc"},
        {"a tab", [&] { return paragraphOf({run(U"abc"), tab(), run(U"de")}); }, 4, -1, "abc|de"},
        {"no character left of offset 0", [&] { return paragraphOf({tab(), run(U"ab")}); }, 0, -1, "T|ab"},
        {"across a picture", [&] { return paragraphOf({run(U"ab"), picture(), run(U"cde")}); }, 2, 5, "a|e"},
        {"a leading tab and more", [&] { return paragraphOf({tab(), run(U"abc")}); }, 1, 2, "|bc"},
        {"an empty range", [&] { return paragraphOf({picture(), run(U"abc")}); }, 1, 0, "P|abc"},
        {"inside one run", [&] { return paragraphOf({run(U"abcde")}); }, 2, 3, "ade"},
        {"from 0", [&] { return paragraphOf({run(U"abc")}); }, 0, 2, "c"},
        {"to past the end", [&] { return paragraphOf({run(U"ab"), tab(), run(U"cd")}); }, 2, 99, "a|"},
        {"a marker inside the range", [&] { return paragraphOf({run(U"ab"), marker(), run(U"cd")}); }, 2, 4, "a|"},
        {"a marker next to the range", [&] { return paragraphOf({run(U"ab"), marker(), run(U"cd")}); }, 3, 3,
         "ab|M|d"},
        {"a tab alone", [&] { return paragraphOf({run(U"ab"), tab(), run(U"cd")}); }, 3, 3, "ab|cd"},
        {"past the last character", [&] { return paragraphOf({run(U"ab")}); }, 3, 5, "ab"},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        if (c.end < 0)
            p->deleteCharacter(c.start);
        else
            p->deleteSegment(c.start, c.end);
        EXPECT_EQ(describe(*p), c.after) << c.name;
    }
}

TEST_F(FTParagraphEditingTest, DeletionMarksForSpellingOnlyWhatStillHasText)
{
    view->SpellCheckWhileTyping = true;
    auto p = paragraphOf({run(U"abc"), tab()});
    p->deleteSegment(2, 2);
    EXPECT_TRUE(p->isSpellingDirty());
    EXPECT_FALSE(p->isDirty());  // the document marks after the whole deletion
    // This takes the place of the mark that the document sets after a deletion.
    p->makeDirty();
    // After the first deletion "a", "c" and the tab remain, so 1 to 3 empties the paragraph, and
    // with no text left the pending spell check is dropped.
    p->deleteSegment(1, 3);
    EXPECT_EQ(p->getLength(), 0);
    EXPECT_FALSE(p->isSpellingDirty());
}

TEST_F(FTParagraphEditingTest, ACopyOfARangeHoldsOnlyItsCharacters)
{
    auto p = paragraphOf({run(U"ab"), tab(), bold(U"cdef")});
    p->setTag(std::string("mine"));
    struct Case {
        int32_t first, last;
        std::string copy;
    };
    // Runs outside the range are kept as empty runs instead of being dropped, so 3 to 3 gives an
    // empty plain run, the tab and an empty bold run. In 4 to 99 the tab lies outside and does not
    // appear in the copy. A start of 0 equals 1, and an end beyond the text means its last
    // character.
    const std::vector<Case> cases = {
        {2, 4, "b|T|*c*"}, {1, 7, "ab|T|*cdef*"}, {0, 7, "ab|T|*cdef*"}, {4, 99, "||*cdef*"}, {3, 3, "|T|**"},
    };
    for (const auto& c : cases) {
        auto copy = p->clone(c.first, c.last);
        EXPECT_EQ(describe(*copy), c.copy) << c.first << ".." << c.last;
        // The copy is a paragraph in its own right: it gets a new id and the index -1, since it
        // has no place in the document yet, but it carries the tag over.
        EXPECT_NE(copy->getId(), p->getId());
        EXPECT_EQ(copy->getAbsoluteIndex(), -1);
        EXPECT_EQ(std::any_cast<std::string>(copy->tag()), "mine");
    }
    // The source must come out uncut, although several of the ranges begin or end inside its runs.
    EXPECT_EQ(describe(*p), "ab|T|*cdef*");
}
