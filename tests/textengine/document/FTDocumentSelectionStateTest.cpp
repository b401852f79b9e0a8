// The document's selection: making, clearing and re-applying it, its length
// over paragraphs of given lengths, the anchor, the selected paragraphs, and
// how often SelectionChanged is raised.

#include "DocumentEditingFixture.h"

namespace {

// Checks a document's selection as a pair of ends kept apart from the caret, on a document rebuilt
// with known paragraph lengths where a test needs it. The tests set a range through selectSegment,
// setSelectionRange or selectAll, then read it back as text with a bias flag per end, along with
// the length, the caret and the number of SelectionChanged events. The anchor is worked out by
// setAnchor from where the caret stands relative to the range, so the caret is placed first, then
// setAnchor runs, and only then is the selection extended. A picture in resize mode counts as a
// selection of its own and overrides cleared ends.
class FTDocumentSelectionStateTest : public DocumentEditingFixture {
protected:
    // Valid text offsets are 0 to 3, 0 alone, and 0 to 2; the empty middle paragraph brings in the
    // special cases of length and bias.
    FTDocumentSelectionStateTest() { build({U"abc", U"", U"de"}); }
};

TEST_F(FTDocumentSelectionStateTest, ANewDocumentSelectsNothingAndAnswersTheCaretsParagraph)
{
    // The caret is put in paragraph 2 because cleared ends read back as (0,0), which could
    // otherwise pass for an answer taken from the caret.
    doc->setInsertionPoint(2, 1, false);
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getSelectionLength(), 0);
    EXPECT_EQ(selection(), "(0,0,F)-(0,0,F)");
    // Values no index can have, so that an output left unwritten fails the checks.
    int32_t first = -9, last = -9;
    doc->getSelectedParagraphIndexes(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    const auto selected = doc->getSelectedParagraphs();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], doc->getParagraph(2)) << "the caret's paragraph, not paragraph 0";
    EXPECT_FALSE(doc->getParagraph(0)->hasSelection());
    // The cleared ends read as (0,0), yet that position must not count as selected.
    EXPECT_FALSE(doc->isPositionSelected(doc->newInsertionOffset(0, 0)));
}

TEST_F(FTDocumentSelectionStateTest, SegmentsOverParagraphsOfGivenLengths)
{
    struct Case {
        std::vector<Text> paragraphs;
        int32_t sp, so, ep, eo;
        const char* range;
        int32_t length;
    };
    // The length counts characters, plus one for an empty paragraph, and nothing for the step from
    // one paragraph to the next. In the first case that is "bc" for 2, the empty paragraph for 1
    // and "d" for 1, together 4. An end at offset 0 of a paragraph with text comes back with bias
    // T; in the empty paragraph the start gets T and the end F.
    const Case cases[] = {
        {{U"abc", U"", U"de"}, 0, 1, 2, 1, "(0,1,F)-(2,1,F)", 4},
        {{U"abc", U"", U"de"}, 0, 1, 1, 0, "(0,1,F)-(1,0,F)", 3},  // the empty end paragraph counts
        {{U"abc", U"", U"de"}, 0, 3, 2, 0, "(0,3,F)-(2,0,T)", 1},
        {{U"abc", U"", U"de"}, 2, 1, 0, 1, "(0,1,F)-(2,1,F)", 4},  // taken in either order
        {{U"abc", U"", U"de"}, 1, 0, 1, 0, "(1,0,T)-(1,0,F)", 1},  // a selected empty paragraph
        {{U"abc", U"", U"de"}, 0, 2, 0, 2, "(0,2,F)-(0,2,F)", 0},  // zero width, still a selection
        {{U"abc", U"de"}, 0, 3, 1, 0, "(0,3,F)-(1,0,T)", 0},
        {{U"abc", U"de"}, 0, 0, 1, 2, "(0,0,T)-(1,2,F)", 5},
    };
    for (const Case& c : cases) {
        build(c.paragraphs);
        doc->selectSegment(c.sp, c.so, c.ep, c.eo);
        EXPECT_TRUE(doc->isSelected());
        EXPECT_EQ(selection(), c.range) << c.sp << "," << c.so << " " << c.ep << "," << c.eo;
        EXPECT_EQ(doc->getSelectionLength(), c.length) << c.range;
        // The loop never resets the counter, so a count of 1 in each round relies on build
        // starting it afresh.
        EXPECT_EQ(selectionEvents, 1) << c.range;
        EXPECT_EQ(caret(), "(0,0,T)") << "the caret does not move";
        EXPECT_FALSE(doc->getInsertionPoint()->getCaretState());
    }
}

TEST_F(FTDocumentSelectionStateTest, EventsRaisedByEachOperation)
{
    struct Step {
        const char* what;
        std::function<void()> run;
        int events;
        bool selectedAfter;
    };
    // The steps capture both offsets by reference, and one step passes their addresses, so they
    // have to outlive the table.
    FTInsertionOffset a = doc->newInsertionOffset(0, 1);
    FTInsertionOffset b = doc->newInsertionOffset(2, 1);
    // The order matters, since each step starts from the selection the one before it left.
    // Replacing a range through selectSegment raises two events where a first one raises one,
    // while selectAll over the integer range raises just one. Clearing through setSelectionRange
    // raises an event even with nothing selected, unlike deselectAll.
    const Step steps[] = {
        {"deselect nothing", [&] { doc->deselectAll(); }, 0, false},
        {"clear nothing", [&] { doc->setSelectionRange(); }, 1, false},
        {"segment", [&] { doc->selectSegment(a, b); }, 1, true},
        {"segment over one", [&] { doc->selectSegment(a, b); }, 2, true},
        {"reselect", [&] { doc->reselect(); }, 2, true},
        {"deselect", [&] { doc->deselectAll(); }, 1, false},
        {"reselect nothing", [&] { doc->reselect(); }, 0, false},
        {"reversed object range clears", [&] { doc->setSelectionRange(&b, &a); }, 1, false},
        {"integer range", [&] { doc->setSelectionRange(0, 0, 99, 0); }, 1, true},
        {"select all", [&] { doc->selectAll(); }, 1, true},
    };
    for (const Step& s : steps) {
        selectionEvents = 0;
        s.run();
        EXPECT_EQ(selectionEvents, s.events) << s.what;
        EXPECT_EQ(doc->isSelected(), s.selectedAfter) << s.what;
    }
}

TEST_F(FTDocumentSelectionStateTest, IntegerRangesClampAndComeInOrder)
{
    doc->setSelectionRange(0, 0, 99, 0);
    EXPECT_EQ(selection(), "(0,0,T)-(2,2,F)") << "past the last paragraph: its end";
    // Reversed integers are put in order, whereas a reversed pair of offset objects clears the
    // selection.
    doc->setSelectionRange(2, 1, 0, 2);
    EXPECT_EQ(selection(), "(0,2,F)-(2,1,F)");
    // Offset 9 in "abc" is cut to 4, that is three characters and the mark; offset 5 in the empty
    // paragraph is cut to 0.
    doc->setSelectionRange(0, 9, 1, 5);
    EXPECT_EQ(selection(), "(0,4,F)-(1,0,F)") << "after the mark; an empty paragraph's only offset";
}

TEST_F(FTDocumentSelectionStateTest, InhibitedViewsIgnoreSelectAllAndSegmentsButNotRanges)
{
    view->InhibitSelections = true;
    doc->selectAll();
    doc->selectSegment(0, 1, 2, 1);
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(selectionEvents, 0);
    doc->setSelectionRange(0, 1, 0, 2);
    EXPECT_TRUE(doc->isSelected());
    EXPECT_EQ(selectionEvents, 1);
}

// As in a desktop text field: the caret goes to the end, the start is held.
TEST_F(FTDocumentSelectionStateTest, SelectAllPutsTheCaretAtTheEndAndHoldsTheStart)
{
    build({U"abc", U"de"});
    doc->setInsertionPoint(0, 2, false);
    doc->setAnchor();
    // Blinking comes before selectAll, so that the caret state read at the end is the one
    // selectAll leaves.
    doc->blinkCaret(true);
    doc->selectAll();
    EXPECT_EQ(selection(), "(0,0,T)-(1,2,F)");
    EXPECT_EQ(caret(), "(1,2,F)");
    EXPECT_EQ(doc->getAnchor(), FTDocument::AnchorRight);
    EXPECT_FALSE(doc->getInsertionPoint()->getCaretState());
}

TEST_F(FTDocumentSelectionStateTest, PositionsAtEitherEndAreSelectedWhateverTheirBias)
{
    // Both ends are inclusive: (2,1) counts as selected although the range stops there. The
    // offsets are built directly to choose the bias, which must not change the answer.
    doc->selectSegment(0, 1, 2, 1);
    for (bool bias : {false, true}) {
        EXPECT_TRUE(doc->isPositionSelected(FTInsertionOffset(doc, 0, 1, bias)));
        EXPECT_TRUE(doc->isPositionSelected(FTInsertionOffset(doc, 2, 1, bias)));
        EXPECT_FALSE(doc->isPositionSelected(FTInsertionOffset(doc, 0, 0, bias)));
        EXPECT_FALSE(doc->isPositionSelected(FTInsertionOffset(doc, 2, 2, bias)));
    }
    EXPECT_FALSE(doc->isPositionSelected(FTInsertionOffset::unset(doc)));
}

TEST_F(FTDocumentSelectionStateTest, TheAnchorFollowsTheCaretsEnd)
{
    doc->setAnchor();
    EXPECT_EQ(doc->getAnchor(), FTDocument::AnchorNone);
    doc->selectSegment(0, 1, 2, 1);
    // The range starts at (0,1). A caret before the start or on it gives AnchorLeft; one inside
    // the range, here at offset 2, already gives AnchorRight, as does one on the end.
    const std::pair<int32_t, FTDocument::AnchorTag> cases[] = {
        {0, FTDocument::AnchorLeft}, {1, FTDocument::AnchorLeft}, {2, FTDocument::AnchorRight}};
    for (const auto& [offset, anchor] : cases) {
        doc->setInsertionPoint(0, offset, false);
        doc->setAnchor();
        EXPECT_EQ(doc->getAnchor(), anchor) << offset;
    }
    doc->setInsertionPoint(2, 1, false);
    doc->setAnchor();
    EXPECT_EQ(doc->getAnchor(), FTDocument::AnchorRight);
}

TEST_F(FTDocumentSelectionStateTest, ExtensionMovesTheCaretToTheAnchoredEndOrDropsTheAnchor)
{
    // The caret on the end: it follows the end.
    doc->selectSegment(0, 1, 0, 2);
    doc->setInsertionPoint(0, 2, false);
    // setAnchor compares the caret with the current range, so it must run after the caret is
    // placed and before the range changes.
    doc->setAnchor();
    FTInsertionOffset s = doc->newInsertionOffset(0, 1);
    FTInsertionOffset e = doc->newInsertionOffset(2, 0);
    selectionEvents = 0;
    doc->updateSelectionAndAnchor(true, s, e);
    EXPECT_EQ(selection(), "(0,1,F)-(2,0,T)");
    EXPECT_EQ(caret(), "(2,0,T)") << "with the end's normalised bias";
    // As with selectSegment over an existing range, replacing it costs two events.
    EXPECT_EQ(selectionEvents, 2);

    // The caret on the start: it follows the start.
    doc->setInsertionPoint(0, 1, false);
    // The range is now (0,1)-(2,0), so a caret at (0,1) stands on its start, and the next update
    // carries it to the new start (0,3).
    doc->setAnchor();
    FTInsertionOffset s2 = doc->newInsertionOffset(0, 3);
    FTInsertionOffset e2 = doc->newInsertionOffset(2, 2);
    doc->updateSelectionAndAnchor(true, s2, e2);
    EXPECT_EQ(caret(), "(0,3,F)");

    // Dropped: no selection, anchor None, the caret stays.
    doc->updateSelectionAndAnchor(false, s2, e2);
    // With false the two offsets passed in are not applied.
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->getAnchor(), FTDocument::AnchorNone);
    EXPECT_EQ(caret(), "(0,3,F)");
}

TEST_F(FTDocumentSelectionStateTest, SelectedParagraphsAreThoseTheRangeTouches)
{
    build({U"a", U"b", U"c", U"d"});
    // The end lies after "c" in paragraph 2, so paragraph 3 is not touched.
    doc->selectSegment(1, 0, 2, 1);
    const auto selected = doc->getSelectedParagraphs();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], doc->getParagraph(1));
    EXPECT_EQ(selected[1], doc->getParagraph(2));
    int32_t first = 0, last = 0;
    doc->getSelectedParagraphIndexes(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
}

TEST_F(FTDocumentSelectionStateTest, APictureInResizeModeIsTheSelection)
{
    build({U"a", U"b"});
    const auto pic = picture();
    doc->addParagraph(paragraphOf({run(U"xy"), pic, run(U"z")}));
    doc->setResizePicture(pic, doc->getParagraph(2));
    // This clears the ends, yet the picture still answers as the range: it takes one position
    // after "xy", from offset 2 to 3, hence length 1.
    doc->setSelectionRange();
    EXPECT_TRUE(doc->isSelected()) << "with cleared ends";
    EXPECT_EQ(selection(), "(2,2,F)-(2,3,F)");
    EXPECT_EQ(doc->getSelectionLength(), 1);
    doc->deselectAll();
    EXPECT_TRUE(doc->isSelected()) << "deselecting does not end resize mode";
    doc->reselect();
    doc->selectAll();
    EXPECT_FALSE(doc->isInResizeMode()) << "selectAll ends it";
    // The last paragraph is "xy", the picture and "z", so its end is 2 + 1 + 1 = 4, before the
    // mark.
    EXPECT_EQ(selection(), "(0,0,T)-(2,4,F)");
}

} // namespace
