/*
 * Checks how a style run takes on formatting, hands it to another run and compares it with a
 * neighbour's. Most tests build small runs through the fixture's helper, apply changes by style
 * code or by setter, and read the resulting fields back. Size is the attribute with a memory:
 * super- and subscript shrink the shown size but keep the earlier one for switching back. Later
 * tests cover which differences keep two runs from merging, equality that includes the text, and
 * the listing of two runs' attributes.
 */
#include "EngineFixture.h"
#include "textengine/items/FTStyleRun.h"

#include <functional>

class FTStyleRunFormatTest : public EngineFixture {
protected:
    // Sets the size explicitly, even at 12, so the run has a size of its own; a run left without
    // one is tested separately.
    std::shared_ptr<FTStyleRun> run(const Text& text, int32_t size = 12)
    {
        auto r = std::make_shared<FTStyleRun>(view.get(), text, true, -1);
        r->setFontSize(size);
        return r;
    }
};

TEST_F(FTStyleRunFormatTest, StyleCodesZeroToSix)
{
    // The steps run on a fresh red run of size 12, and the remaining fields are the complete state
    // expected afterwards, so a code that touches an attribute it should not is caught as well.
    struct Case {
        const char* name;
        std::function<void(FTStyleRun&)> steps;
        bool bold, italic, underline, strike;
        // The size is the one shown, the original the one remembered. The original is 0 until a
        // script code first shrinks the run, and it stays at 12 after the script is switched off.
        int32_t level, size;
        double original;
        Color color;
    };
    // Runs start red so that the return to black by code 0 can be seen.
    const Color red(0xFF0000), black(0x000000);
    // Going from superscript to subscript reduces from the remembered 12 again, giving 7, and not
    // from the already reduced 7, which would give 4. Switching either script code off ends
    // whichever script is in force: the level returns to 0 and the size to 12.
    const std::vector<Case> cases = {
        {"bold", [](FTStyleRun& r) { r.changeStyle(1, true); }, true, false, false, false, 0, 12, 0, red},
        {"italic", [](FTStyleRun& r) { r.changeStyle(2, true); }, false, true, false, false, 0, 12, 0, red},
        {"underline", [](FTStyleRun& r) { r.changeStyle(3, true); }, false, false, true, false, 0, 12, 0, red},
        {"strike", [](FTStyleRun& r) { r.changeStyle(4, true); }, false, false, false, true, 0, 12, 0, red},
        {"superscript", [](FTStyleRun& r) { r.changeStyle(5, true); }, false, false, false, false, 1, 7, 12, red},
        {"subscript", [](FTStyleRun& r) { r.changeStyle(6, true); }, false, false, false, false, -1, 7, 12, red},
        {"superscript off", [](FTStyleRun& r) { r.changeStyle(5, true); r.changeStyle(5, false); },
         false, false, false, false, 0, 12, 12, red},
        {"sub after super keeps the first original",
         [](FTStyleRun& r) { r.changeStyle(5, true); r.changeStyle(6, true); },
         false, false, false, false, -1, 7, 12, red},
        {"subscript off ends a superscript", [](FTStyleRun& r) { r.changeStyle(5, true); r.changeStyle(6, false); },
         false, false, false, false, 0, 12, 12, red},
        {"bold off", [](FTStyleRun& r) { r.changeStyle(1, true); r.changeStyle(1, false); },
         false, false, false, false, 0, 12, 0, red},
        {"plain keeps the reduced size",
         [](FTStyleRun& r) {
             r.changeStyle(1, true);
             r.changeStyle(2, true);
             r.changeStyle(3, true);
             r.changeStyle(4, true);
             r.changeStyle(5, true);
             // Code 0 clears the four styles, the script level and the colour, but does not
             // restore the size: the run stays at 7 with 12 still remembered.
             r.changeStyle(0, true);
         },
         false, false, false, false, 0, 7, 12, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = run(U"text");
        // Comes before the steps, since a colour set afterwards would hide what code 0 does to it.
        r->changeColor(red);
        c.steps(*r);
        EXPECT_EQ(r->bold, c.bold);
        EXPECT_EQ(r->italic, c.italic);
        EXPECT_EQ(r->underline, c.underline);
        EXPECT_EQ(r->strikeThrough, c.strike);
        EXPECT_EQ(r->scriptLevel, c.level);
        EXPECT_EQ(r->fontSize(), c.size);
        EXPECT_DOUBLE_EQ(r->getOriginalFontSize(), c.original);
        EXPECT_EQ(r->textColor, c.color);
    }
}

// The fraction is dropped, and the product falls just short of exact two thirds: 3 gives 1 and not
// 2, as 12 gives 7 and not 8. 100 gives 66 and 13 gives 8. A size of 1 would come out as 0 and is
// held at 1.
TEST_F(FTStyleRunFormatTest, ReducedSizeIsTheIntegerPartOfTwoThirdsAndNeverZero)
{
    const std::vector<std::pair<int32_t, int32_t>> sizes = {{100, 66}, {13, 8}, {3, 1}, {2, 1}, {1, 1}};
    for (const auto& [size, reduced] : sizes) {
        for (int code : {5, 6}) {
            auto r = run(U"a", size);
            r->changeStyle(code, true);
            EXPECT_EQ(r->fontSize(), reduced) << size << " code " << code;
            // The old size is read back from memory, not computed. It could not be recovered from
            // the reduced one: 3, 2 and 1 all shrink to 1.
            r->changeStyle(code, false);
            EXPECT_EQ(r->fontSize(), size);
        }
    }
    // A run whose size was never set is reduced from the size it shows.
    auto unset = std::make_shared<FTStyleRun>(view.get(), U"a", true, -1);
    // No size was set, so the 12 remembered here is the default the run shows, and the reduced 7
    // follows from it.
    unset->changeStyle(5, true);
    EXPECT_DOUBLE_EQ(unset->getOriginalFontSize(), 12.0);
    EXPECT_EQ(unset->fontSize(), 7);
}

// The steps stop at 1000 and at 1. At the upper end the step up leaves 1000 as it is and also
// lands on 1000 after a change to 1200; at the lower end 1 stays 1. In between, a step down from
// 10 gives 9.
TEST_F(FTStyleRunFormatTest, FontAndSizeSteps)
{
    auto r = run(U"a", 1000);
    r->makeFontBigger();
    EXPECT_EQ(r->fontSize(), 1000);
    r->changeSize(1200);
    r->makeFontBigger();
    EXPECT_EQ(r->fontSize(), 1000);
    r->changeSize(1);
    r->makeFontSmaller();
    EXPECT_EQ(r->fontSize(), 1);
    r->changeSize(10);
    r->makeFontSmaller();
    EXPECT_EQ(r->fontSize(), 9);
    // A size of 0 counts as no size, so the run shows the default of 12.
    r->changeSize(0);
    EXPECT_EQ(r->fontSize(), 12);

    // This name is not kept: the run answers with Arial instead.
    r->changeFont(U"System");
    EXPECT_EQ(r->font(), Text(U"Arial"));

    r->changeMisspelledWord(true);
    EXPECT_TRUE(r->misspelled);
    // An empty run loses its misspelling mark when reset.
    r->setText(U"", -1);
    EXPECT_FALSE(r->misspelled);
}

// The source gets a value unlike a new run's for the attributes under test, so what arrives in the
// target must have been copied. Text, background and mark are the ones left behind, while the
// misspelling flag does travel with the format.
TEST_F(FTStyleRunFormatTest, CopyStyleDataCarriesTheFormatButNotTextStyleHighlightOrMark)
{
    auto source = run(U"source", 20);
    source->bold = true;
    source->italic = true;
    source->setFont(U"Liberation Mono");
    // Shrinks 20 to 13 and remembers 20; the target must receive both, or switching its subscript
    // off would restore the wrong size.
    source->changeStyle(6, true);
    source->changeColor(Color(0x112233));
    source->underline = true;
    source->strikeThrough = true;
    source->misspelled = true;
    source->ChangeHyperLink(U"target", true);
    source->ChangeHyperLinkColor(Color(1), Color(2), Color(3), Color(4), false, true, true, true);
    source->ChangeShadow(true, Color(0x010203), 2, 3, 40, 90);
    source->ChangeOpacity(25);
    source->changeBackgroundColor(Color(0x00FF00));
    source->changeMark(Color(0xFF00FF));

    // Starts at size 9 with its own text, so the copied size is told apart from an untouched one
    // and the text can be seen to survive.
    auto target = run(U"target text", 9);
    source->copyStyleData(*target);
    EXPECT_EQ(target->getText(false), Text(U"target text"));
    EXPECT_TRUE(target->bold);
    EXPECT_TRUE(target->italic);
    EXPECT_EQ(target->font(), Text(U"Liberation Mono"));
    EXPECT_EQ(target->fontSize(), 13);
    EXPECT_DOUBLE_EQ(target->getOriginalFontSize(), 20.0);
    EXPECT_EQ(target->scriptLevel, -1);
    EXPECT_EQ(target->textColor, Color(0x112233));
    EXPECT_TRUE(target->underline && target->strikeThrough && target->misspelled);
    EXPECT_EQ(target->hyperLink(), Text(U"target"));
    EXPECT_FALSE(target->inNewWindow());
    EXPECT_TRUE(target->useCustomHyperLinkColor());
    // The index counts from 0, so 3 picks the last of the four colours passed in.
    EXPECT_EQ(target->getHyperLinkColor(3), Color(4));
    EXPECT_TRUE(target->hasShadow());
    EXPECT_DOUBLE_EQ(target->shadowAngle(), 90);
    EXPECT_DOUBLE_EQ(target->colorOpacity(), 25);
    EXPECT_FALSE(target->useBackgroundColor());
    EXPECT_FALSE(target->marked);
    // Neither the mark nor its colour was carried over: the source's was magenta, the target's is
    // still black.
    EXPECT_EQ(target->markColor(), Color(0x000000));
}

// Some differences count only while they are in use: a mark colour on an unmarked run or link
// colours on a run without custom ones do not keep runs apart. Font names and link targets are
// compared without regard to case, and the remembered original size is ignored. A background
// colour is stricter: having been changed, it still separates the runs after the call without an
// argument.
TEST_F(FTStyleRunFormatTest, IsSameStyleDecidesWhichNeighboursMerge)
{
    struct Case {
        const char* name;
        std::function<void(FTStyleRun&)> change;
        bool same;
    };
    const std::vector<Case> cases = {
        {"nothing", [](FTStyleRun&) {}, true},
        {"text", [](FTStyleRun& r) { r.setText(U"other", -1); }, true},
        {"font name case", [](FTStyleRun& r) { r.setFont(U"ARIAL"); }, true},
        {"link target case", [](FTStyleRun& r) { r.setHyperLink(U"HTTP://A"); }, true},
        {"mark colour while unmarked", [](FTStyleRun& r) { r.setMarkColor(Color(0xFF0000)); }, true},
        {"original size", [](FTStyleRun& r) { r.setOriginalFontSize(40); }, true},
        {"link colours while not custom", [](FTStyleRun& r) { r.setHyperLinkColor(Color(0x123456)); }, true},
        {"mark", [](FTStyleRun& r) { r.changeMark(Color(0)); }, false},
        {"bold", [](FTStyleRun& r) { r.bold = true; }, false},
        {"font", [](FTStyleRun& r) { r.setFont(U"Courier"); }, false},
        {"italic", [](FTStyleRun& r) { r.italic = true; }, false},
        {"size", [](FTStyleRun& r) { r.setFontSize(13); }, false},
        {"colour", [](FTStyleRun& r) { r.changeColor(Color(1)); }, false},
        {"underline", [](FTStyleRun& r) { r.underline = true; }, false},
        {"script level", [](FTStyleRun& r) { r.scriptLevel = 1; }, false},
        {"misspelled", [](FTStyleRun& r) { r.misspelled = true; }, false},
        {"strike-through", [](FTStyleRun& r) { r.strikeThrough = true; }, false},
        {"background colour", [](FTStyleRun& r) { r.changeBackgroundColor(Color(0x00FF00)); r.changeBackgroundColor(); },
         false},
        {"background in force", [](FTStyleRun& r) { r.changeBackgroundColor(Color(0xFFFFFF)); }, false},
        {"link target", [](FTStyleRun& r) { r.setHyperLink(U"http://b"); }, false},
        {"new window", [](FTStyleRun& r) { r.setInNewWindow(true); }, false},
        {"custom link colours", [](FTStyleRun& r) {
             r.ChangeHyperLinkColor(Color(0x00FF00), Color(0xFF0000), Color(0x800080), Color(0xC0C0C0), true, true,
                                    true, true);
         }, false},
        {"no link underline", [](FTStyleRun& r) {
             // Passes the run's own four link colours back in, so a difference in colour cannot be
             // what separates the runs.
             r.ChangeHyperLinkColor(r.hyperLinkColor(), r.hyperLinkColorRollover(), r.hyperLinkColorVisited(),
                                    r.hyperLinkColorDisabled(), true, false, true, true);
         }, false},
        {"shadow", [](FTStyleRun& r) { r.setHasShadow(true); }, false},
        {"shadow blur", [](FTStyleRun& r) { r.setShadowBlur(1); }, false},
        {"shadow colour", [](FTStyleRun& r) { r.setShadowColor(Color(1)); }, false},
        {"shadow offset", [](FTStyleRun& r) { r.setShadowOffset(1); }, false},
        {"shadow opacity", [](FTStyleRun& r) { r.setShadowOpacity(1); }, false},
        {"shadow angle", [](FTStyleRun& r) { r.setShadowAngle(1); }, false},
        {"opacity", [](FTStyleRun& r) { r.ChangeOpacity(10); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts differ in all cases, so a match also shows that text plays no part in the
        // decision.
        auto left = run(U"left");
        auto right = run(U"right");
        left->setHyperLink(U"http://a");
        // Both links are in place before the change is applied, because some cases replace the
        // right run's link and would otherwise be overwritten.
        right->setHyperLink(U"http://a");
        c.change(*right);
        EXPECT_EQ(left->isSameStyle(*right), c.same);
        // Asked in both directions, since the answer must not depend on which neighbour is the one
        // comparing.
        EXPECT_EQ(right->isSameStyle(*left), c.same);
    }

    // Two custom link looks with different colours do not merge either.
    auto a = run(U"a");
    auto b = run(U"b");
    a->ChangeHyperLinkColor(Color(1), Color(2), Color(3), Color(4), true, true, true, true);
    // Only the last of the four colours differs, and that is enough once both runs use custom
    // ones.
    b->ChangeHyperLinkColor(Color(1), Color(2), Color(3), Color(5), true, true, true, true);
    EXPECT_FALSE(a->isSameStyle(*b));
    // Two marked runs compare their mark colours.
    a = run(U"a");
    b = run(U"b");
    a->changeMark(Color(1));
    b->changeMark(Color(2));
    EXPECT_FALSE(a->isSameStyle(*b));
    b->changeMark(Color(1));
    EXPECT_TRUE(a->isSameStyle(*b));
}

namespace {
// An item that is no style run, used to check that comparing a run with another kind of item gives
// false.
class OtherItem : public FTObject {
public:
    explicit OtherItem(FormattedText* view) : FTObject(view, true) {}
};
} // namespace

TEST_F(FTStyleRunFormatTest, IsSameComparesFormatAndTextIgnoringCase)
{
    auto a = run(U"Hello");
    auto b = run(U"hELLO");
    EXPECT_TRUE(a->isSame(*b));
    b->setText(U"help", -1);
    EXPECT_FALSE(a->isSame(*b));
    // Puts matching text back first, so that bold is the only difference left for the next check.
    b->setText(U"hello", -1);
    b->bold = true;
    EXPECT_FALSE(a->isSame(*b));
    OtherItem other(view.get());
    EXPECT_FALSE(a->isSame(other));
}

// Each line has the attribute's name, then this run's value and the other's. The two runs are
// given different bold and size only, yet twelve lines are expected, so equal attributes are
// listed too. The positions matter, as the checks go by index.
TEST_F(FTStyleRunFormatTest, FindDifferenceListsTwelveAttributesSideBySide)
{
    auto a = run(U"a");
    auto b = run(U"b", 14);
    b->bold = true;
    const std::string listing = a->findDifference(*b);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = listing.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(listing.substr(start, nl - start));
    // The listing does not end in a newline, so the last attribute is what remains after the loop;
    // eleven newlines make twelve lines.
    lines.push_back(listing.substr(start));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "bold: false true");
    EXPECT_EQ(lines[3], "fontSize: 12 14");
    // A search backwards from position 0 can match only at the very start, so this tests the label
    // and leaves the values open.
    EXPECT_EQ(lines[10].rfind("hyperlink: ", 0), 0u);
    EXPECT_EQ(lines[11].rfind("hyperlinkcolor: ", 0), 0u);
}
