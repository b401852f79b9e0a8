/*
 * Checks what a paragraph holds apart from its lines: attributes and their repair, style, tab
 * stops, cached lengths, dirty marks and clones. A test changes one paragraph and reads it back,
 * often beside a second one made from the same source, to show that the change stays where it was
 * made. Dirty marks are followed on the paragraph and in the document's set of dirty indexes, so a
 * paragraph has to be added to the document where that set is checked. Attributes are set in
 * inches and their lengths read in points, 72 to the inch. The fixture sets up the document's
 * default stops first, since paragraphs without stops of their own read those.
 */
#include "ParagraphFixture.h"
#include "textengine/items/FTTabStop.h"

#include <cmath>
#include <functional>

namespace {

// Gives the places of the first 'most' stops in list order. The limit lets a test compare the
// front of a list whose own stops are followed by the document's defaults.
std::vector<double> positions(const std::vector<std::shared_ptr<FTTabStop>>& stops, size_t most = 100)
{
    std::vector<double> out;
    for (size_t i = 0; i < stops.size() && i < most; ++i)
        out.push_back(stops[i]->getTabStop());
    return out;
}

} // namespace

class FTParagraphModelTest : public ParagraphFixture {
protected:
    FTParagraphModelTest()
    {
        // Default stops every half inch, as the view sets them up.
        doc->addDefaultTabStops(1, 0.5);
    }

    // A paragraph placed in the document at index 0.
    std::shared_ptr<FTParagraph> placed(int32_t styleId = 0)
    {
        // The index is the document's count before the paragraph is added, so a further call in
        // the same test places its paragraph behind the earlier ones.
        auto p = FTParagraph::create(view.get(), doc->getParagraphCount(), styleId);
        doc->addParagraph(p);
        return p;
    }

    // Alignment, line spacing and after space differ from the defaults of 1, 1 and 0.15, so
    // reading them back proves they came from this style. The document must hold the style before
    // a paragraph can be created with its id.
    std::shared_ptr<FTParagraphStyle> headingStyle()
    {
        auto style = std::make_shared<FTParagraphStyle>(view.get(), Text(U"Heading"));
        style->setBold(true);
        style->setFontSize(20);
        style->setAlignment(2);
        style->setLeftMargin(0.5);
        style->setBeforeSpace(0.25);
        style->setAfterSpace(0.125);
        style->setLineSpacing(1.5);
        style->setBackgroundColor(Color(0xFFEE00));
        doc->addParagraphStyle(style);
        return style;
    }
};

TEST_F(FTParagraphModelTest, ANewParagraphHoldsOneEmptyRunInItsStyle)
{
    // The index is taken as given; create does not add the paragraph to the document, which is a
    // step of its own in placed().
    auto p = FTParagraph::create(view.get(), 3, 0);
    EXPECT_EQ(p->getItemCount(), 1);
    EXPECT_EQ(p->getLength(), 0);
    EXPECT_FALSE(p->HasContent());
    EXPECT_TRUE(p->isDirty());
    EXPECT_EQ(p->getAbsoluteIndex(), 3);
    EXPECT_EQ(p->getItem(0)->getParagraph(), p);
    auto runItem = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(0));
    ASSERT_TRUE(runItem);
    EXPECT_EQ(runItem->font(), Text(U"Liberation Sans"));
    EXPECT_EQ(p->getItem(-1), nullptr);
    EXPECT_EQ(p->getItem(1), nullptr);
    EXPECT_EQ(p->getAlignment(), 1);
    EXPECT_EQ(p->getLineSpacing(), 1.0);
    EXPECT_EQ(p->getAfterParagraphSpace(), 0.15);  // from the document's default style
    EXPECT_EQ(p->getBackgroundColor(), Color(0xFFFFFF));
    EXPECT_EQ(positions(p->getTabStops()), positions(doc->getDefaultTabStops()));
    EXPECT_EQ(p->getTabStops().front(), doc->getDefaultTabStops().front());  // shared, not copied
}

TEST_F(FTParagraphModelTest, ANamedStyleGivesItsAttributesAndTheRunsItsCharacters)
{
    auto style = headingStyle();
    auto p = FTParagraph::create(view.get(), 0, style->getId());
    EXPECT_EQ(p->getParagraphStyle(), style->getId());
    EXPECT_EQ(p->getAlignment(), 2);
    EXPECT_EQ(p->getLeftMargin(), 0.5);
    // headingStyle sets no right margin, so the paragraph falls back to 0.
    EXPECT_EQ(p->getRightMargin(), 0.0);
    EXPECT_EQ(p->getBeforeParagraphSpace(), 0.25);
    EXPECT_EQ(p->getLineSpacing(), 1.5);
    EXPECT_EQ(p->getBackgroundColor(), Color(0xFFFFFF));  // the style's colour is the runs'
    auto first = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(0));
    EXPECT_TRUE(first->bold);
    EXPECT_EQ(first->fontSize(), 20);

    // Undefined indents, margins and alignment go back to 0 and left.
    p->setFirstIndent(0.3);
    p->setRightMargin(1);
    p->setAlignment(3);
    // These become items 1 and 2 behind the first run. They are added after the style was applied,
    // so they show whether a later style change reaches the items.
    p->addObjectFast(picture());
    p->addObjectFast(run(U"plain"));
    p->setParagraphStyle(0, false);
    EXPECT_EQ(p->getAlignment(), 1);
    EXPECT_EQ(p->getFirstIndent(), 0.0);
    EXPECT_EQ(p->getRightMargin(), 0.0);
    EXPECT_EQ(p->getLeftMargin(), 0.0);
    // The default style's value has replaced the 0.125 of the heading style.
    EXPECT_EQ(p->getAfterParagraphSpace(), 0.15);
    EXPECT_TRUE(first->bold);  // without the items flag the items keep theirs

    // With the flag, pictures take the style's background colour, runs all of it.
    p->setParagraphStyle(style->getId(), true);
    EXPECT_TRUE(p->getItem(1)->useBackgroundColor());
    EXPECT_EQ(p->getItem(1)->getBackgroundColor(), Color(0xFFEE00));
    EXPECT_TRUE(std::dynamic_pointer_cast<FTStyleRun>(p->getItem(2))->bold);

    // An id no style has: the default style's attributes, the id kept.
    p->setParagraphStyle(4711, false);
    EXPECT_EQ(p->getParagraphStyle(), 4711);
    EXPECT_EQ(p->getAlignment(), 1);
    EXPECT_EQ(p->getAfterParagraphSpace(), 0.15);
}

TEST_F(FTParagraphModelTest, AFollowingParagraphCopiesAttributesAndOwnsItsTabStops)
{
    auto style = headingStyle();
    auto source = placed(style->getId());
    source->setPageBreak(true);
    source->setBackgroundColor(Color(0x102030));
    // The record is read, changed in one field and written back whole, which keeps the page break
    // and colour set just before.
    source->setParagraphAttributes([&] {
        auto a = source->getParagraphAttributes();
        a.rightMargin = 0.75;
        return a;
    }());
    source->addTabStop(1, 1.25);

    auto next = FTParagraph::create(view.get(), 1, *source);
    EXPECT_EQ(next->getParagraphAttributes(), source->getParagraphAttributes());
    auto nextRun = std::dynamic_pointer_cast<FTStyleRun>(next->getItem(0));
    EXPECT_TRUE(nextRun->bold);  // the style's characters on the run
    ASSERT_FALSE(next->getTabStops().empty());
    EXPECT_EQ(next->getTabStops().front()->getTabStop(), 1.25);
    // Own stops are copied for the new paragraph, unlike the default stops, which are shared
    // objects.
    EXPECT_NE(next->getTabStops().front(), source->getTabStops().front());

    // copyParagraphStyle with or without the style step ends with the same
    // attributes; only the style step marks the paragraph dirty.
    auto quiet = std::make_shared<FTParagraph>(view.get(), 5);
    quiet->copyParagraphStyle(*source, false);
    EXPECT_FALSE(quiet->isDirty());
    EXPECT_EQ(quiet->getParagraphAttributes(), source->getParagraphAttributes());
    auto loud = std::make_shared<FTParagraph>(view.get(), 5);
    loud->copyParagraphStyle(*source, true);
    EXPECT_TRUE(loud->isDirty());
    EXPECT_EQ(loud->getParagraphAttributes(), source->getParagraphAttributes());
    // A stop at 0.1 sorts before the copied 1.25, so a list shared with the source would show 0.1
    // at its front.
    quiet->addTabStop(1, 0.1);
    EXPECT_EQ(source->getTabStops().front()->getTabStop(), 1.25);
}

TEST_F(FTParagraphModelTest, ParagraphsOfEqualAttributesChangeOneAtATime)
{
    // Paragraphs that follow one another, and paragraphs given equal values,
    // share what they hold; every setter changes its own paragraph only.
    auto source = placed();
    auto next = FTParagraph::create(view.get(), 1, *source);
    auto given = std::make_shared<FTParagraph>(view.get(), 2);
    given->setParagraphAttributes(source->getParagraphAttributes());
    // A copy by value, so it keeps the starting values whatever happens to the paragraphs.
    const auto before = source->getParagraphAttributes();
    const std::vector<std::function<void(FTParagraph&)>> changes = {
        [](FTParagraph& p) { p.setAlignment(3); },
        [](FTParagraph& p) { p.setLineSpacing(2); },
        [](FTParagraph& p) { p.setBeforeSpace(0.5); },
        [](FTParagraph& p) { p.setAfterSpace(0.25); },
        [](FTParagraph& p) { p.setFirstIndent(0.3); },
        [](FTParagraph& p) { p.setLeftMargin(0.4); },
        [](FTParagraph& p) { p.setRightMargin(0.6); },
        [](FTParagraph& p) { p.setBackgroundColor(Color(0x304050)); },
        [](FTParagraph& p) { p.setPageBreak(true); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh follower in each round starts from the source's values, so the difference found
        // below comes from this one setter.
        auto changed = FTParagraph::create(view.get(), 3, *source);
        doc->addParagraph(changed);
        changes[i](*changed);
        EXPECT_NE(changed->getParagraphAttributes(), before);
        EXPECT_EQ(source->getParagraphAttributes(), before);
        EXPECT_EQ(next->getParagraphAttributes(), before);
        EXPECT_EQ(given->getParagraphAttributes(), before);
    }
    // The space lengths follow a change at once.
    next->setAfterSpace(0.5);
    next->setBeforeSpace(0.25);
    EXPECT_EQ(next->getAfterParagraphSpaceLength(), 36);
    EXPECT_EQ(next->getBeforeParagraphSpaceLength(), 18);
    // The source still has its own after space, 0.15 * 72 = 10.8 points, although its follower now
    // has 36.
    EXPECT_EQ(source->getAfterParagraphSpaceLength(), before.afterSpace * 72);
}

TEST_F(FTParagraphModelTest, SettersRepairAndMarkAsTheirTableSays)
{
    using P = std::shared_ptr<FTParagraph>;
    struct Case {
        const char* name;
        std::function<void(FTParagraph&)> set;
        std::function<bool(const FTParagraph&)> check;
        bool marksDirty;
    };
    // An alignment outside 1 to 3 becomes 1, a line spacing of 0 or less becomes 1 and a negative
    // left margin becomes 0, while a negative first indent is kept. A repaired value still marks
    // the paragraph dirty; colour and page break do not mark it.
    const std::vector<Case> cases = {
        {"alignment 0", [](FTParagraph& p) { p.setAlignment(0); }, [](auto& p) { return p.getAlignment() == 1; },
         true},
        {"alignment 4", [](FTParagraph& p) { p.setAlignment(4); }, [](auto& p) { return p.getAlignment() == 1; },
         true},
        {"alignment 3", [](FTParagraph& p) { p.setAlignment(3); }, [](auto& p) { return p.getAlignment() == 3; },
         true},
        {"spacing 0", [](FTParagraph& p) { p.setLineSpacing(0); }, [](auto& p) { return p.getLineSpacing() == 1; },
         true},
        {"spacing -2", [](FTParagraph& p) { p.setLineSpacing(-2); },
         [](auto& p) { return p.getLineSpacing() == 1; }, true},
        {"left margin -0.5", [](FTParagraph& p) { p.setLeftMargin(-0.5); },
         [](auto& p) { return p.getLeftMargin() == 0; }, true},
        {"right margin 1", [](FTParagraph& p) { p.setRightMargin(1); },
         [](auto& p) { return p.getRightMargin() == 1; }, true},
        {"first indent -0.25", [](FTParagraph& p) { p.setFirstIndent(-0.25); },
         [](auto& p) { return p.getFirstIndent() == -0.25; }, true},
        {"background none", [](FTParagraph& p) { p.setBackgroundColor(); },
         [](auto& p) { return p.getBackgroundColor() == Color(0xFFFFFF); }, false},
        {"background", [](FTParagraph& p) { p.setBackgroundColor(Color(0x123456)); },
         [](auto& p) { return p.getBackgroundColor() == Color(0x123456); }, false},
        {"page break", [](FTParagraph& p) { p.setPageBreak(true); }, [](auto& p) { return p.getPageBreak(); },
         false},
        {"whole record unchecked",
         [](FTParagraph& p) {
             // Setting the whole record neither repairs nor marks, so 7 and -1 read back as given.
             // Code that fills a record itself has to keep the values in range or call
             // verifyAttibutes for the margins.
             auto a = p.getParagraphAttributes();
             a.alignment = 7;
             a.leftMargin = -1;
             p.setParagraphAttributes(a);
         },
         [](auto& p) { return p.getAlignment() == 7 && p.getLeftMargin() == -1; }, false},
    };
    for (const auto& c : cases) {
        // A bare paragraph placed in the document starts clean.
        P p = std::make_shared<FTParagraph>(view.get(), 0);
        doc->addParagraph(p);
        ASSERT_FALSE(p->isDirty());
        c.set(*p);
        EXPECT_TRUE(c.check(*p)) << c.name;
        EXPECT_EQ(p->isDirty(), c.marksDirty) << c.name;
        // The index is read back from the paragraph rather than taken as the 0 it was made with,
        // because earlier rounds left dirty indexes in the same document.
        EXPECT_EQ(doc->getDirtyIndexes().count(p->getAbsoluteIndex()), c.marksDirty ? 1u : 0u) << c.name;
    }

    // In single view the margins are stored but mark nothing.
    view->Mode = 3;
    P p = std::make_shared<FTParagraph>(view.get(), 0);
    doc->addParagraph(p);
    p->setLeftMargin(1);
    // The repair of a negative margin still applies in this view, although no mark is made.
    p->setRightMargin(-1);
    EXPECT_EQ(p->getLeftMargin(), 1.0);
    EXPECT_EQ(p->getRightMargin(), 0.0);
    EXPECT_FALSE(p->isDirty());
    EXPECT_EQ(doc->getDirtyIndexes().count(p->getAbsoluteIndex()), 0u);
}

TEST_F(FTParagraphModelTest, PointLengthsFollowTheAttributes)
{
    auto p = placed();
    p->setAfterSpace(0.25);
    EXPECT_EQ(p->getAfterParagraphSpaceLength(), 18);
    // The second change shows that the length is not left at the 18 points of the first.
    p->setAfterSpace(0.5);
    EXPECT_EQ(p->getAfterParagraphSpaceLength(), 36);
    p->setBeforeSpace(1);
    EXPECT_EQ(p->getBeforeParagraphSpaceLength(), 72);
    p->setFirstIndent(0.5);
    // 0.5 in is 36 points, times the scale of 2 passed in.
    EXPECT_EQ(p->getFirstIndentWidth(2), 72);
    p->setLeftMargin(1.5);
    view->setScale(3);
    // 1.5 * 72 = 108: the view's scale of 3 does not enter the margin widths.
    EXPECT_EQ(p->getLeftMarginWidth(), 108);
    p->setRightMargin(0.25);
    EXPECT_EQ(p->getRightMarginWidth(), 18);
}

TEST_F(FTParagraphModelTest, OwnTabStopsStayInOrderAndTheDefaultsContinueThem)
{
    auto p = placed();
    EXPECT_EQ(positions(p->getTabStops(), 3), (std::vector<double>{0.5, 1, 1.5}));

    p->addTabStop(1, 2);
    p->addTabStop(1, 1);
    // Defaults go on after the last own stop, so those at 0.5, 1, 1.5 and 2 drop out and 2.5 comes
    // next.
    EXPECT_EQ(positions(p->getTabStops(), 4), (std::vector<double>{1, 2, 2.5, 3}));
    p->addTabStop(1, 1.5);
    p->addTabStop(1, 0.5);
    p->addTabStop(1, 2);
    // Stops added out of order are sorted in, and a second stop at 2 is kept beside the first.
    EXPECT_EQ(positions(p->getTabStops(), 7), (std::vector<double>{0.5, 1, 1.5, 2, 2, 2.5, 3}));
    // Entry 4 is the second own stop at 2 and entry 5 the default at 2.5, which fixes where the
    // own stops end.
    EXPECT_FALSE(p->getTabStops()[4]->isDefault);
    EXPECT_TRUE(p->getTabStops()[5]->isDefault);

    auto single = placed();
    single->addTabStop(1, 3);
    EXPECT_EQ(positions(single->getTabStops(), 3), (std::vector<double>{3, 3.5, 4}));

    // Clearing marks the paragraph only when there was something to clear;
    // reading the stops in force (the defaults) gives it nothing to clear.
    auto bare = std::make_shared<FTParagraph>(view.get(), 0);
    bare->clearTabStops();
    EXPECT_FALSE(bare->isDirty());
    const FTParagraph& read = *bare;
    EXPECT_EQ(read.getTabStops().size(), doc->getDefaultTabStops().size());
    bare->clearTabStops();
    EXPECT_FALSE(bare->isDirty()) << "reading the stops changed the paragraph";
    bare->addTabStop(1, 2);
    bare->clearTabStops();
    EXPECT_TRUE(bare->isDirty());
    EXPECT_EQ(bare->getTabStops().size(), doc->getDefaultTabStops().size());

    // The defaults are read where they are: new default stops of the
    // document show at once, in a paragraph read before too.
    doc->addDefaultTabStops(1, 1.0);
    // The new defaults replace the half-inch ones. 'read' is the cleared paragraph and shows them
    // from the first, while 'single' keeps its own 3 and goes on with 4.
    EXPECT_EQ(positions(read.getTabStops(), 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(positions(single->getTabStops(), 3), (std::vector<double>{3, 4, 5}));
}

TEST_F(FTParagraphModelTest, MarginsThatLeaveNoTextWidthAreRepaired)
{
    // The page's text width is 6.5 in.
    struct Case {
        double left, right;
        int32_t alignment;
        double leftAfter, rightAfter;
    };
    // Margins are repaired when together they take up the whole width or more: 3 + 3.5 = 6.5 is
    // repaired, 2 + 3 = 5 is left alone. Alignment 1 keeps the left margin and 3 the right one;
    // any other value here clears both. The margin kept must itself leave room, so a left margin
    // of 7 becomes 0 too.
    const Case cases[] = {
        {4, 3, 1, 4, 0}, {4, 3, 2, 0, 0}, {4, 3, 3, 0, 3}, {7, 0, 1, 0, 0},
        {2, 3, 1, 2, 3}, {4, 3, 9, 0, 0}, {3, 3.5, 1, 3, 0},
    };
    for (const auto& c : cases) {
        auto p = std::make_shared<FTParagraph>(view.get(), 0);
        // The values go in through the unchecked record, as setAlignment would turn the 9 into 1
        // before verifyAttibutes saw it.
        auto a = p->getParagraphAttributes();
        a.leftMargin = c.left;
        a.rightMargin = c.right;
        a.alignment = c.alignment;
        p->setParagraphAttributes(a);
        p->verifyAttibutes();
        EXPECT_EQ(p->getLeftMargin(), c.leftAfter) << c.left << " " << c.right << " " << c.alignment;
        EXPECT_EQ(p->getRightMargin(), c.rightAfter) << c.left << " " << c.right << " " << c.alignment;
        // The repair is silent: a caller that needs the paragraph laid out again has to mark it
        // itself.
        EXPECT_FALSE(p->isDirty());
    }
}

TEST_F(FTParagraphModelTest, ContentSpellingAndCaches)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FTParagraph>()> build;
        bool content;
    };
    // A lone empty run or a marker is no content, but a tab or a picture is, although neither is
    // text. Two empty runs count as content even though they hold no characters.
    const std::vector<Case> cases = {
        {"a marker", [&] { return paragraphOf({marker()}); }, false},
        {"a tab", [&] { return paragraphOf({tab()}); }, true},
        {"a picture", [&] { return paragraphOf({picture()}); }, true},
        {"an empty run", [&] { return paragraphOf({run(U"")}); }, false},
        {"two empty runs", [&] { return paragraphOf({run(U""), run(U"")}); }, true},
        {"nothing", [&] { return paragraphOf({}); }, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.build()->HasContent(), c.content) << c.name;

    auto p = paragraphOf({run(U"")});
    // A spelling mark needs both checking while typing switched on and some text in the paragraph;
    // the steps below supply one condition at a time.
    view->SpellCheckWhileTyping = false;
    p->makeSpellingDirty();
    EXPECT_FALSE(p->isSpellingDirty());
    view->SpellCheckWhileTyping = true;
    p->makeSpellingDirty();
    EXPECT_FALSE(p->isSpellingDirty());  // empty
    p->insertString(0, U"word");
    p->makeSpellingDirty();
    EXPECT_TRUE(p->isSpellingDirty());
    view->SpellCheckWhileTyping = false;
    // Positions 1 to 4 are the whole of "word". Emptying the paragraph takes the mark away even
    // with checking switched off.
    p->deleteSegment(1, 4);
    EXPECT_FALSE(p->isSpellingDirty());  // left empty

    // The cached length shows an item's change only after makeDirty.
    auto cached = paragraphOf({run(U"abc")});
    // This read fills the cache, without which the stale 3 below could not appear.
    EXPECT_EQ(cached->getLength(), 3);
    // Changing the run directly goes past the paragraph, which learns nothing of the two new
    // characters until makeDirty drops its cached length.
    std::dynamic_pointer_cast<FTStyleRun>(cached->getItem(0))->appendText(U"de");
    EXPECT_EQ(cached->getLength(), 3);
    cached->makeDirty();
    EXPECT_EQ(cached->getLength(), 5);
}

TEST_F(FTParagraphModelTest, AWholeCloneIsIndependentWithANewId)
{
    auto p = placed();
    // Removes the empty run that create puts in, which would otherwise stand as a fifth item in
    // the description below.
    p->clearItems(-1);
    p->addObjectFast(run(U"ab"));
    p->addObjectFast(tab());
    p->addObjectFast(picture());
    p->addObjectFast(run(U"c"));
    p->addTabStop(1, 2);
    p->setAlignment(3);
    p->setTag(42);
    auto c = p->cloneParagraph();
    EXPECT_NE(c->getId(), p->getId());
    // The clone belongs to no place in the document yet, hence -1 in place of the source's index.
    EXPECT_EQ(c->getAbsoluteIndex(), -1);
    // The tag is held as a std::any, and the cast throws unless the type is exactly the int that
    // was stored.
    EXPECT_EQ(std::any_cast<int>(c->tag()), 42);
    EXPECT_EQ(describe(*c), "ab|T|P|c");
    EXPECT_EQ(c->getAlignment(), 3);
    EXPECT_TRUE(c->isDirty());
    for (int32_t i = 0; i < c->getItemCount(); ++i) {
        EXPECT_NE(c->getItem(i), p->getItem(i)) << i;
        // Each copied item must point back to the clone, not to the paragraph it was copied from.
        EXPECT_EQ(c->getItem(i)->getParagraph(), c) << i;
    }
    // The comparison gives 0 although the ids differ, so the id takes no part in it.
    EXPECT_EQ(c->operator_compare(*p), 0);

    // Moving to another view takes the items along.
    FormattedText other;
    auto otherDoc = std::make_shared<FTDocument>(&other);
    // The new view gets its document before the move, since the paragraph is then expected to
    // answer with that document.
    other.setDoc(otherDoc);
    c->changeParent(&other);
    EXPECT_EQ(c->getDoc(), otherDoc);
    EXPECT_EQ(c->getItem(2)->getParentControl(), &other);
}
