// The mouse path of the text view, driven through its hooks with an injected
// clock: click series, word and paragraph selection, drag and Shift
// selection, presses inside a selection, links and the mouse events.

#include "MouseFixture.h"

#include "textengine/items/FTStyleRun.h"

#include <vector>

namespace {

class FormattedTextMouseTest : public MouseFixture {
protected:
    void SetUp() override
    {
        openWith(U"it's fine, ok\rsecond paragraph here");
        view->DoubleClick = [this](int, int) { ++doubles; };
        view->TripleClick = [this](int, int) { ++triples; };
        view->SingleClick = [this](int, int) { ++singles; };
    }
    int singles = 0;
    int doubles = 0;
    int triples = 0;
};

TEST_F(FormattedTextMouseTest, ClicksMakeSeriesWithinTheTripleClickTime)
{
    const int64_t window = view->getTripleClickTime();
    ASSERT_GT(window, 1);
    const QPoint inWord = pointAt(0, 2);

    // Double click: the apostrophe joins the word.
    click(inWord, 1000);
    click(inWord, 1000 + window - 1);
    EXPECT_EQ(view->clickCount, 2);
    EXPECT_EQ(selection(), "0,0-0,4");
    EXPECT_EQ(view->anchorType, 2);
    EXPECT_EQ(doubles, 1);

    // A third press after the window (counted from the first) starts anew.
    click(inWord, 1000 + window + 1);
    EXPECT_EQ(view->clickCount, 1);
    EXPECT_EQ(triples, 0);

    // Triple click: the paragraph, past its mark; a fourth press selects
    // nothing new and a fifth starts a new series.
    now = 5000;
    click(inWord, 5000);
    click(inWord, 5001);
    click(inWord, 5002);
    EXPECT_EQ(selection(), "0,0-0,14");
    EXPECT_EQ(view->anchorType, 3);
    EXPECT_EQ(triples, 1);
    press(inWord, 5003);
    EXPECT_EQ(view->clickCount, 4);
    release(inWord);
    press(inWord, 5004);
    EXPECT_EQ(view->clickCount, 1);
    release(inWord);

    // Two quick presses at different places are two single clicks.
    const int before = singles;
    click(pointAt(1, 3), 9000);
    click(pointAt(1, 9), 9001);
    EXPECT_EQ(singles, before + 2);
    EXPECT_EQ(view->clickCount, 1);
    EXPECT_EQ(caret(), "1,9");
}

TEST_F(FormattedTextMouseTest, DoubleClickWordRules)
{
    struct Case {
        int32_t offset;
        const char* selected;
    };
    // "it's fine, ok": between the comma and the space nothing is selected;
    // the last word runs past the paragraph's mark.
    const std::vector<Case> cases{{2, "0,0-0,4"}, {7, "0,5-0,9"}, {10, "none"}, {12, "0,11-0,14"}};
    int64_t t = 1000;
    for (const Case& c : cases) {
        const QPoint p = pointAt(0, c.offset);
        click(p, t);
        ASSERT_EQ(caret(), "0," + std::to_string(c.offset));
        click(p, t + 1);
        EXPECT_EQ(selection(), c.selected) << "offset " << c.offset;
        t += 1000;
    }
    EXPECT_EQ(doubles, 4);
}

TEST_F(FormattedTextMouseTest, DragSelectsByCharacterWordAndParagraph)
{
    // By character: back onto the press point removes the selection.
    press(pointAt(0, 2), 1000);
    drag(pointAt(0, 9), 1001);
    EXPECT_EQ(selection(), "0,2-0,9");
    drag(pointAt(0, 2), 1002);
    EXPECT_EQ(selection(), "none");
    drag(pointAt(1, 3), 1003);
    EXPECT_EQ(selection(), "0,2-1,3");
    release(pointAt(1, 3));
    EXPECT_EQ(selection(), "0,2-1,3");

    // By word after a double click on "fine".
    const QPoint fine = pointAt(0, 7);
    click(fine, 3000);
    press(fine, 3001);
    ASSERT_EQ(selection(), "0,5-0,9");
    drag(pointAt(0, 12), 3002);
    EXPECT_EQ(selection(), "0,5-0,13");
    drag(pointAt(0, 2), 3003);
    EXPECT_EQ(selection(), "0,0-0,9");
    drag(pointAt(0, 8), 3004);
    EXPECT_EQ(selection(), "0,5-0,9");
    release(pointAt(0, 8));

    // By paragraph after a triple click: into the next paragraph up to its
    // length (before its mark).
    const QPoint first = pointAt(0, 2);
    click(first, 6000);
    click(first, 6001);
    press(first, 6002);
    ASSERT_EQ(selection(), "0,0-0,14");
    drag(pointAt(1, 4), 6003);
    EXPECT_EQ(selection(), "0,0-1,21");
    release(pointAt(1, 4));
}

TEST_F(FormattedTextMouseTest, ShiftPressesExtendFromTheCaretOrTheSelection)
{
    struct Case {
        const char* start; // "caret" offset or a selection "s-e" in paragraph 0
        int32_t caretOrStart;
        int32_t selectionEnd; // -1: no selection
        int32_t pressAt;
        const char* selected;
    };
    const std::vector<Case> cases{
        {"caret", 5, -1, 9, "0,5-0,9"},
        {"caret", 5, -1, 2, "0,2-0,5"},
        {"selection", 2, 9, 6, "0,2-0,6"},
        {"selection", 2, 9, 1, "0,1-0,9"},
    };
    int64_t t = 1000;
    for (const Case& c : cases) {
        view->setModifierKeys(false, false, false);
        click(pointAt(0, c.caretOrStart), t);
        if (c.selectionEnd >= 0) {
            press(pointAt(0, c.caretOrStart), t + 200);
            drag(pointAt(0, c.selectionEnd), t + 201);
            release(pointAt(0, c.selectionEnd));
        }
        view->setModifierKeys(true, false, false);
        click(pointAt(0, c.pressAt), t + 400);
        EXPECT_EQ(selection(), c.selected) << c.start << " " << c.caretOrStart << " shift at " << c.pressAt;
        t += 1000;
    }
    // A drag after a Shift press goes on from the anchor it left.
    view->setModifierKeys(false, false, false);
    click(pointAt(0, 5), t);
    view->setModifierKeys(true, false, false);
    press(pointAt(0, 9), t + 400);
    view->setModifierKeys(false, false, false);
    drag(pointAt(1, 2), t + 401);
    EXPECT_EQ(selection(), "0,5-1,2");
    release(pointAt(1, 2));
}

TEST_F(FormattedTextMouseTest, APressInsideASelectionKeepsItHoweverOld)
{
    for (const int64_t later : {100, 130, 300, 3600}) {
        const int64_t t = 10000 * later;
        press(pointAt(0, 2), t);
        drag(pointAt(0, 9), t + 1);
        release(pointAt(0, 9));
        ASSERT_EQ(selection(), "0,2-0,9");
        press(pointAt(0, 5), t + later);
        EXPECT_EQ(selection(), "0,2-0,9") << later;
        // Released without a drag, the click collapses it at the click.
        release(pointAt(0, 5));
        EXPECT_EQ(selection(), "none");
        EXPECT_EQ(caret(), "0,5");
    }
}

TEST_F(FormattedTextMouseTest, ASingleClickReportsEveryNewCaretPlace)
{
    int changes = 0;
    view->SelectionChanged = [&] { ++changes; };
    click(pointAt(0, 3), 1000);
    const int afterFirst = changes;
    EXPECT_GE(afterFirst, 1);
    // The same offset of another paragraph is another place.
    click(pointAt(1, 3), 2000);
    EXPECT_EQ(changes, afterFirst + 1);
    // The same place again raises nothing.
    click(pointAt(1, 3), 3000);
    EXPECT_EQ(changes, afterFirst + 1);
}

TEST_F(FormattedTextMouseTest, PointsAreDoubledOnAHighResolutionScreen)
{
    std::vector<std::pair<int, int>> seen;
    view->MouseDown = [&](int x, int y) {
        seen.emplace_back(x, y);
        return false;
    };
    view->SingleClick = [&](int x, int y) { seen.emplace_back(x, y); };
    view->MouseUp = [&](int x, int y) { seen.emplace_back(x, y); };
    view->IsHiDPT = true;
    EXPECT_TRUE(view->Event_MouseDown(10, 20));
    view->Event_MouseUp(10, 20);
    view->IsHiDPT = false;
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{20, 40}, {20, 40}, {20, 40}}));
}

TEST_F(FormattedTextMouseTest, AMouseDownHandlerCanTakeThePress)
{
    click(pointAt(0, 2), 1000);
    view->MouseDown = [](int, int) { return true; };
    const QPoint p = pointAt(1, 5);
    EXPECT_FALSE(view->Event_MouseDown(p.x(), p.y()));
    EXPECT_FALSE(view->inMouseDownEvent);
    EXPECT_EQ(caret(), "0,2");
}

TEST_F(FormattedTextMouseTest, LinksAreReportedOnlyWithoutASelection)
{
    FTInsertionOffset s = doc()->newInsertionOffset(1, 0);
    FTInsertionOffset e = doc()->newInsertionOffset(1, 6);
    doc()->ChangeHyperLink(s, e, U"https://velorin.app/", false);
    view->update(true, true);
    std::vector<Text> links;
    view->HyperlinkClick = [&](const Text& link) { links.push_back(link); };
    click(pointAt(1, 3), 1000);
    EXPECT_EQ(links, std::vector<Text>{U"https://velorin.app/"});
    press(pointAt(0, 2), 2000);
    drag(pointAt(0, 9), 2001);
    release(pointAt(0, 9));
    press(pointAt(1, 3), 2002);
    EXPECT_EQ(links.size(), 1u);
    release(pointAt(1, 3));
}

TEST_F(FormattedTextMouseTest, TheWordAtTheCaretWithoutAClick)
{
    doc()->setInsertionPoint(1, 9, true);
    int events = 0;
    view->SelectionChanged = nullptr;
    view->DoubleClick = [&](int, int) { ++events; };
    view->selectWordFromInsertionPoint();
    EXPECT_EQ(selection(), "1,7-1,16");
    EXPECT_EQ(events, 0);
}

} // namespace
