#include "SliceFixture.h"
#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTInsertionPointTimer.h"

#include <QApplication>
#include <QFocusEvent>

// The caret: its moves and their clamping, the change event, the slice it is
// drawn in, and the blink timer.
class FTInsertionPointTest : public SliceFixture {
protected:
    FTInsertionPointTest()
    {
        view->initialized = true;
        view->InsertionPointChanged = [this](const FTInsertionOffset& from, const FTInsertionOffset& to) {
            events.push_back({from.clone(), to.clone()});
        };
    }
    // Paragraphs of 5 characters, none and 3 characters.
    void threeParagraphs()
    {
        addLaidOut({5});
        addLaidOut({});
        addLaidOut({3});
    }
    std::shared_ptr<FTInsertionPoint> caret() { return doc->getInsertionPoint(); }
    static std::string at(const FTInsertionOffset& o) { return o.dump(); }

    std::vector<std::pair<FTInsertionOffset, FTInsertionOffset>> events;
};

TEST_F(FTInsertionPointTest, MovesAreClampedAndKeepTheRequestedBias)
{
    threeParagraphs();
    struct Case {
        int32_t paragraph, offset;
        bool bias;
        const char* lands;
    };
    const Case cases[] = {
        {-5, 3, false, "(0, 0, True)"},  {99, 1, true, "(2, 3, False)"}, {1, -4, false, "(1, 0, False)"},
        {0, 0, false, "(0, 0, True)"},   {1, 7, true, "(1, 0, True)"},   {0, 9, true, "(0, 6, True)"},
        {2, 2, true, "(2, 2, True)"},    {0, 3, false, "(0, 3, False)"},
    };
    for (const Case& c : cases) {
        caret()->setInsertionPoint(c.paragraph, c.offset, false, c.bias);
        EXPECT_EQ(at(caret()->getOffset()), c.lands) << c.paragraph << ", " << c.offset;
    }
    caret()->setInsertionPoint(0, 6, false, false);
    EXPECT_TRUE(caret()->isAtEndOfParagraph());
    caret()->setInsertionPoint(0, 5, false, false);
    EXPECT_FALSE(caret()->isAtEndOfParagraph());

    // The other forms.
    caret()->setInsertionPoint(nullptr, false);
    EXPECT_EQ(at(caret()->getOffset()), "(0, 0, True)");
    const FTInsertionOffset there(doc, 2, 1, true);
    caret()->setInsertionPoint(&there, false);
    EXPECT_EQ(at(caret()->getOffset()), "(2, 1, True)");
    caret()->setInsertionPoint(std::shared_ptr<FTParagraph>(), 0, false, false);
    EXPECT_EQ(at(caret()->getOffset()), "(2, 1, True)");
    caret()->setInsertionPoint(doc->getParagraph(0), 4, false, false);
    EXPECT_EQ(at(caret()->getOffset()), "(0, 4, False)");
    EXPECT_EQ(caret()->getCurrentParagraph(), doc->getParagraph(0));
}

TEST_F(FTInsertionPointTest, ChangeEventReportsOldAndNewPlaces)
{
    threeParagraphs();
    caret()->setInsertionPoint(0, 3, false, false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(at(events[0].first), "(0, 0, False)");
    EXPECT_EQ(at(events[0].second), "(0, 3, False)");
    EXPECT_EQ(at(caret()->getPreviousOffset()), "(0, 3, False)");

    // The same place again, or only another bias: no event; the bias is kept.
    caret()->setInsertionPoint(0, 3, false, false);
    caret()->setInsertionPoint(0, 3, false, true);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(caret()->getBias());

    caret()->setInsertionPoint(99, 0, false, false);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(at(events[1].first), "(0, 3, True)");
    EXPECT_EQ(at(events[1].second), "(2, 3, False)");

    // A caret without tracking (the hit test's scratch caret) raises nothing.
    FTInsertionPoint scratch(view.get(), doc, false);
    scratch.setInsertionPoint(1, 0, false, true);
    EXPECT_EQ(events.size(), 2u);
    // Neither does a view that is not set up yet.
    view->initialized = false;
    caret()->setInsertionPoint(0, 1, false, false);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(FTInsertionPointTest, ResetLeavesAnUnsetCaret)
{
    threeParagraphs();
    composeOnePage();
    caret()->setInsertionPoint(2, 2, false, false);
    caret()->setCaretState(true);
    caret()->reset();
    EXPECT_EQ(at(caret()->getOffset()), "(0, 0, False)");
    EXPECT_EQ(caret()->getCurrentParagraph(), nullptr);
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), nullptr);
    EXPECT_FALSE(caret()->getCaretState());
    EXPECT_EQ(caret()->getHeightToOffset(), 0);
    EXPECT_FALSE(caret()->isAtEndOfParagraph());
    EXPECT_EQ(at(caret()->getPreviousOffset()), "(2, 2, False)");

    doc->resetInsertionCaret();
    EXPECT_EQ(at(caret()->getOffset()), "(0, 0, True)");
}

TEST_F(FTInsertionPointTest, CaretIsDrawnInTheSliceHoldingItsLine)
{
    // Eight lines of 2 characters on two pages: lines 0..4 and 5..7.
    auto p = addLaidOut({2, 2, 2, 2, 2, 2, 2, 2});
    doc->addNewPage(0, false);
    doc->addNewPage(1, false);
    p->addPartialProxy(0, 0, 4, 0);
    p->addPartialProxy(1, 5, 7, 0);
    doc->getPage(0)->addParagraph(p->getProxyItem(0));
    doc->getPage(1)->addParagraph(p->getProxyItem(1));
    const auto first = p->getProxyItem(0);
    const auto second = p->getProxyItem(1);

    caret()->setInsertionPoint(0, 11, false, false);  // line 5
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), second);
    // At the wrap between lines 4 and 5 the bias chooses the page.
    caret()->setInsertionPoint(0, 10, false, false);
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), first);
    caret()->setInsertionPoint(0, 10, false, true);
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), second);

    // A click in the second slice counts from its first line.
    caret()->setInsertionPoint(*second, 2, false, false);
    EXPECT_EQ(at(caret()->getOffset()), "(0, 12, False)");
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), second);
    // At its offset 0 the line lookup alone would pick the first slice; the
    // clicked slice is kept.
    caret()->setInsertionPoint(0, 3, false, false);
    caret()->setInsertionPoint(*second, 0, false, false);
    EXPECT_EQ(at(caret()->getOffset()), "(0, 10, False)");
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), second);
    // The next lookup searches again.
    caret()->findProxy();
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), first);

    // A click right where the caret stands keeps the clicked slice for that
    // click only.
    caret()->setInsertionPoint(0, 10, false, false);
    caret()->setInsertionPoint(*second, 0, false, false);
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), second);
    caret()->setInsertionPoint(0, 3, false, false);
    EXPECT_EQ(caret()->getCurrentProxyParagraph(), first);

    // Heights down to the caret's line, in the slice: lines of 15 pixels.
    caret()->setInsertionPoint(0, 13, false, false);  // line 6, the second of its slice
    EXPECT_EQ(caret()->getHeightToOffset(), 30);
}

TEST_F(FTInsertionPointTest, StaleSliceIsFoundAgainAfterComposing)
{
    threeParagraphs();
    view->Mode = 1;
    doc->compose();
    caret()->setInsertionPoint(2, 1, false, false);
    const auto before = caret()->getCurrentProxyParagraph();
    ASSERT_NE(before, nullptr);

    // The paragraph's slices are rebuilt behind the caret's back.
    doc->getParagraph(2)->addFullProxy(0, -1);
    ASSERT_EQ(doc->getParagraph(2)->getProxyById(before->getProxyId()), nullptr);
    const auto after = caret()->getCurrentProxyParagraph();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, doc->getParagraph(2)->getProxyItem(0));
    EXPECT_EQ(doc->getPage(0)->getParagraph(2), after);
}

TEST_F(FTInsertionPointTest, StaleSliceDuringDrawingComposesNothing)
{
    threeParagraphs();
    view->Mode = 1;
    doc->compose();
    caret()->setInsertionPoint(2, 1, false, false);
    doc->getParagraph(2)->addFullProxy(0, -1);
    const auto page = doc->getPage(0);
    std::vector<std::shared_ptr<FTParagraphProxy>> drawn;
    for (int32_t i = 0; i < page->getParagraphCount(); ++i)
        drawn.push_back(page->getParagraph(i));
    {
        FTDocument::DrawingScope drawing(*doc);
        EXPECT_EQ(caret()->getCurrentProxyParagraph(), nullptr);
        doc->compose();
    }
    // The slices the page was iterating are untouched.
    ASSERT_EQ(page->getParagraphCount(), static_cast<int32_t>(drawn.size()));
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(page->getParagraph(static_cast<int32_t>(i)), drawn[i]);
    EXPECT_NE(caret()->getCurrentProxyParagraph(), nullptr);
}

TEST_F(FTInsertionPointTest, BlinkTimerFollowsTheFocus)
{
    threeParagraphs();
    FTInsertionPointTimer& timer = *view->insertionPointTimer;
    EXPECT_EQ(timer.period(), 333);
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);

    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(view.get(), &in);
    EXPECT_TRUE(view->getFocusState());
    EXPECT_EQ(timer.mode(), Timer::Mode::Multiple);
    EXPECT_TRUE(caret()->getCaretState());  // shown at once

    // Ticks at 333, 666 and 999 ms hand over shown, hidden, shown.
    std::vector<bool> phases;
    for (int i = 0; i < 3; ++i) {
        timer.Event_Action();
        phases.push_back(caret()->getCaretState());
    }
    EXPECT_EQ(phases, (std::vector<bool>{true, false, true}));

    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(view.get(), &out);
    EXPECT_FALSE(view->getFocusState());
    EXPECT_EQ(timer.mode(), Timer::Mode::Off);
    EXPECT_FALSE(caret()->getCaretState());  // hidden at once

    // Without the focus a tick changes nothing; the next start shows again.
    timer.Event_Action();
    EXPECT_FALSE(caret()->getCaretState());
    QApplication::sendEvent(view.get(), &in);
    EXPECT_TRUE(caret()->getCaretState());
    timer.Event_Action();
    EXPECT_TRUE(caret()->getCaretState());

    // A selection or a read-only view keeps the phase as it is.
    doc->selectEnd = FTInsertionOffset(doc, 0, 2, false);
    timer.Event_Action();
    EXPECT_TRUE(caret()->getCaretState());
    doc->selectEnd.clear();
    view->ReadOnly = true;
    timer.Event_Action();
    EXPECT_TRUE(caret()->getCaretState());
}

TEST_F(FTInsertionPointTest, RememberedHorizontalPositionChangesOnlyWhenAsked)
{
    // Two lines of five characters, 6 pixels each.
    addLaidOut({5, 5});
    caret()->setInsertionPoint(0, 3, true, false);
    EXPECT_EQ(caret()->getCaretOffset(false), 18.0);
    // Vertical moves pass recalc false and keep aiming at the same column.
    caret()->setInsertionPoint(0, 7, false, false);
    EXPECT_EQ(caret()->getCaretOffset(false), 18.0);
    EXPECT_EQ(caret()->getCaretOffset(true), 12.0);
    // A request for the place the caret stands at still recomputes.
    caret()->setInsertionPoint(0, 9, false, false);
    caret()->setInsertionPoint(0, 9, true, false);
    EXPECT_EQ(caret()->getCaretOffset(false), 24.0);
    caret()->reset();
    EXPECT_EQ(caret()->getCaretOffset(false), 0.0);
}
