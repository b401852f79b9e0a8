/*
 * Builds paragraphs by hand from the fixture's items and checks what normalisation, cleaning and
 * comparison make of them. Most results are read through describe, which turns the item list into
 * one string that is matched against the expected text. Cleaning and comparison lean on
 * normalisation: the first ends with it, the second runs it on both paragraphs. The failure case
 * swaps in its own report handler and a run that throws, to show that items are numbered even when
 * merging breaks off.
 */
#include "ParagraphFixture.h"
#include "platform/system/ErrorReport.h"
#include "textengine/items/FTCustom.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A run whose text cannot be read: normalisation fails when it merges it.
class UnreadableRun : public FTStyleRun {
public:
    using FTStyleRun::FTStyleRun;
    // The message given here is what the failure test later finds at the end of the report.
    Text getText(bool) const override { throw std::runtime_error("unreadable"); }
};

} // namespace

class FTParagraphNormaliseTest : public ParagraphFixture {
protected:
    // An empty run that normalisation must not drop as it drops other empty runs; it goes only by
    // merging with a neighbour of its own style. describe shows it as "~".
    std::shared_ptr<FTStyleRun> saved()
    {
        auto r = run(U"");
        r->setSaveState(true);
        return r;
    }
};

TEST_F(FTParagraphNormaliseTest, NormalFormRules)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FTParagraph>()> build;
        std::string after;
    };
    // In the expected strings "|" parts the items, "*b*" is a bold run, "**" an empty bold one, P
    // a picture and T a tab. So "|P|" is three items: a picture gets an empty run on a side where
    // no run stands, while a tab gets none. An empty run goes when a text run is beside it, and
    // stays between pictures or tabs.
    const std::vector<Case> cases = {
        {"no items", [&] { return paragraphOf({}); }, ""},
        {"one empty run stays", [&] { return paragraphOf({bold(U"")}); }, "**"},
        {"empty run between runs, then a merge", [&] { return paragraphOf({run(U"ab"), bold(U""), run(U"cde")}); },
         "abcde"},
        {"empty run between pictures stays", [&] { return paragraphOf({picture(), run(U""), picture()}); },
         "|P||P|"},
        {"a single picture", [&] { return paragraphOf({picture()}); }, "|P|"},
        {"empty run between a tab and a picture stays", [&] { return paragraphOf({tab(), run(U""), picture()}); },
         "T||P|"},
        {"empty run between a run and a picture", [&] { return paragraphOf({run(U"ab"), bold(U""), picture(), run(U"c")}); },
         "ab|P|c"},
        {"empty first run before a run", [&] { return paragraphOf({bold(U""), run(U"ab")}); }, "ab"},
        {"empty last run after a run", [&] { return paragraphOf({run(U"ab"), bold(U"")}); }, "ab"},
        {"empty run before a tab stays", [&] { return paragraphOf({bold(U""), tab()}); }, "**|T"},
        {"three runs of one style", [&] { return paragraphOf({run(U"a"), run(U"b"), run(U"c")}); }, "abc"},
        {"different styles stay apart", [&] { return paragraphOf({run(U"a"), bold(U"b"), run(U"c")}); }, "a|*b*|c"},
        {"a saved run after a run of its style folds in", [&] { return paragraphOf({run(U"ab"), saved()}); }, "ab"},
        {"a saved run before a run of its style takes its text", [&] { return paragraphOf({saved(), run(U"ab")}); },
         "ab"},
        {"a saved run beside another style stays", [&] { return paragraphOf({bold(U"ab"), saved()}); }, "*ab*|~"},
    };
    for (const auto& c : cases) {
        auto p = c.build();
        EXPECT_TRUE(p->optimizeParagraph()) << c.name;
        EXPECT_EQ(describe(*p), c.after) << c.name;
        // Numbered from 1, the length current.
        int32_t expected = 1;
        // For "a|*b*|c" the starts are 1, 2 and 3; expected ends at 4, so the paragraph's length
        // must be 3.
        for (int32_t i = 0; i < p->getItemCount(); ++i) {
            EXPECT_EQ(p->getItem(i)->getStartPosition(), expected) << c.name;
            expected += p->getItem(i)->getLength();
        }
        EXPECT_EQ(p->getLength(), expected - 1) << c.name;
    }

    // The run made for an empty list, or at the ends, is in the paragraph's style.
    auto empty = paragraphOf({});
    empty->optimizeParagraph();
    auto made = std::dynamic_pointer_cast<FTStyleRun>(empty->getItem(0));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isSameStyle(*run(U"")));
    // An empty run ends one before it starts, so start 1 with no text gives end 0.
    EXPECT_EQ(made->getStartPosition(), 1);
    EXPECT_EQ(made->getEndPosition(), 0);
}

TEST_F(FTParagraphNormaliseTest, CleaningRemovesEmptyRunsOrMarkersThenNormalises)
{
    auto only = run(U"");
    auto p = paragraphOf({only});
    p->removeEmptyStyleRuns();
    ASSERT_EQ(p->getItemCount(), 1);
    // The only run is removed and normalisation then makes a new one, so a pointer kept from
    // before the cleaning no longer names an item of the paragraph.
    EXPECT_NE(p->getItem(0), only);
    EXPECT_EQ(describe(*p), "");

    // The saved run survives because of its save state and keeps apart from the bold "a" by its
    // style. The empty bold run at the end goes, and the tab may stand last.
    auto keepSaved = paragraphOf({bold(U"a"), saved(), tab(), bold(U"")});
    keepSaved->removeEmptyStyleRuns();
    EXPECT_EQ(describe(*keepSaved), "*a*|~|T");

    auto marked = paragraphOf({run(U"ab"), marker(), marker(), run(U"cd")});
    marked->removeMarkers();
    EXPECT_EQ(describe(*marked), "abcd");
}

TEST_F(FTParagraphNormaliseTest, AFailureIsReportedAndTheItemsAreStillNumbered)
{
#ifndef NDEBUG
    GTEST_SKIP() << "a failed normalisation asserts in debug builds";
#endif
    auto first = run(U"ab");
    auto unreadable = std::make_shared<UnreadableRun>(view.get(), U"cd", true, -1);
    // Gives the run the default paragraph style so that it matches the run before it. With another
    // style the two would stay apart and no merge would read the text that throws.
    unreadable->updateWithStyle(doc->getDefaultParagraphStyle().get());
    auto p = paragraphOf({first, unreadable, tab()});
    // Positions that are plainly wrong, so that the 1 and 3 checked below can only come from the
    // renumbering.
    first->setPosition(40);
    unreadable->setPosition(50);
    p->makeDirty();
    std::vector<std::string> reports;
    ScopedFailureHandler hook(
        [&](const std::string& message, const char* where) { reports.push_back(std::string(where) + ": " + message); });
    EXPECT_FALSE(p->optimizeParagraph());
    EXPECT_EQ(reports, (std::vector<std::string>{"the normalisation of a paragraph: unreadable"}));
    // Nothing was merged: "ab" takes 1 and 2, "cd" 3 and 4, and the tab 5, which is also the
    // length.
    EXPECT_EQ(first->getStartPosition(), 1);
    EXPECT_EQ(unreadable->getStartPosition(), 3);
    EXPECT_EQ(p->getItem(2)->getStartPosition(), 5);
    EXPECT_EQ(p->getLength(), 5);
}

TEST_F(FTParagraphNormaliseTest, ComparisonLooksAtContentOnly)
{
    auto p = paragraphOf({run(U"ab"), tab(), picture(), run(U"c")});
    auto copy = p->cloneParagraph();
    EXPECT_EQ(p->operator_compare(*copy), 0);

    // Alignment and tab stops belong to the paragraph, not to its items, so the copy still
    // compares equal.
    copy->setAlignment(3);
    copy->addTabStop(1, 2);
    EXPECT_EQ(p->operator_compare(*copy), 0);

    // Normalisation runs on both sides first.
    auto split = paragraphOf({run(U"a"), run(U"b"), tab(), picture(), run(U"c")});
    EXPECT_EQ(p->operator_compare(*split), 0);

    auto otherFont = p->cloneParagraph();
    // Item 3 is the run "c": text runs already flank the tab and picture, so no empty run is put
    // in to shift the index.
    std::dynamic_pointer_cast<FTStyleRun>(otherFont->getItem(3))->changeFont(U"Courier");
    EXPECT_EQ(p->operator_compare(*otherFont), -1);
    auto otherText = paragraphOf({run(U"ab"), tab(), picture(), run(U"d")});
    EXPECT_EQ(p->operator_compare(*otherText), -1);
    // Texts compare without regard to letter case, as the runs' own texts do,
    // so that documents differing only in case compare equal.
    auto otherCase = paragraphOf({run(U"AB"), tab(), picture(), run(U"c")});
    EXPECT_EQ(p->operator_compare(*otherCase), 0);
}

TEST_F(FTParagraphNormaliseTest, ComparisonTellsItemsThatReadTheSameApart)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FTObject>()> left, right;
        int32_t result;
    };
    Picture red(20, 10);
    red.fill(Color(0xFF0000));
    const std::vector<Case> cases = {
        {"the same picture", [&] { return picture(); }, [&] { return picture(); }, 0},
        {"another picture", [&] { return picture(); },
         [&] { return std::make_shared<FTPicture>(view.get(), red, true, false); }, -1},
        {"the same picture at another size", [&] { return picture(); },
         [&] {
             auto resized = picture();
             resized->setPictureSize(40, 20);
             return resized;
         },
         -1},
        {"a picture and a custom object", [&] { return picture(); },
         [&] { return std::make_shared<FTCustom>(view.get(), 20, 10, true); }, -1},
        {"a plain and an underlined tab", [&] { return tab(); },
         [&] {
             auto t = tab();
             t->underline = true;
             return t;
         },
         -1},
        {"tabs of two colours", [&] { return tab(); },
         [&] {
             auto t = tab();
             t->changeColor(Color(0x00FF00));
             return t;
         },
         -1},
        {"two plain tabs", [&] { return tab(); }, [&] { return tab(); }, 0},
    };
    for (const auto& c : cases) {
        // The runs on both sides keep normalisation from adding empty runs, so the two paragraphs
        // differ in the middle item alone.
        auto a = paragraphOf({run(U"x"), c.left(), run(U"y")});
        auto b = paragraphOf({run(U"x"), c.right(), run(U"y")});
        // Equal texts are the precondition of each case: with them, a result of -1 must come from
        // comparing the items themselves.
        ASSERT_EQ(a->getText(true), b->getText(true)) << c.name;
        EXPECT_EQ(a->operator_compare(*b), c.result) << c.name;
        // Unequal gives -1 in both directions, so the result tells a difference and not an order
        // to sort by.
        EXPECT_EQ(b->operator_compare(*a), c.result) << c.name;
    }
}
