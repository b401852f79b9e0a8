// The text view's life: its design-time values and their clamping, the open
// and close sequences, focus and the caret, the wheel, and the deferred
// redraw that the update timer services.

#include "OpenViewFixture.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTInsertionPointTimer.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTUpdateTimer.h"

#include <QCursor>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives a text view from its first default values to its destruction, and records what it raises
// through lambdas put in its handler slots. Fixture tests set design-time values on the view
// before open(), since opening is when several of them are taken, and then look at the result
// through doc(), the scroll bars and the timers. Ticks are made by calling the update timer's
// Event_Action directly, so the outcome does not depend on elapsed time. Two small subclasses, one
// of the document and one of the view, count calls that no handler would show.
class FormattedTextLifecycleTest : public OpenViewFixture {};

TEST(FormattedTextProperties, ComputedPropertiesClampWhatTheyAreGiven)
{
    FormattedText view;
    // A fresh view: nothing set yet, page view, no pictures.
    EXPECT_EQ(view.DefaultFont(), U"");
    // The size reads 0 until it is set, yet setting 0 below gives 12: the starting value has not
    // gone through the setter.
    EXPECT_EQ(view.DefaultFontSize(), 0);
    EXPECT_DOUBLE_EQ(view.DefaultTabStop(), 0.5);
    EXPECT_EQ(view.Mode, 0);
    EXPECT_FALSE(view.AllowPictures);
    EXPECT_EQ(view.UndoLimit, 128);

    const struct {
        int size;
        int expected;
    } sizes[] = {{0, 12}, {-3, 12}, {13, 13}};
    // Zero and negative sizes both fall back to 12, while 13 passes unchanged.
    for (const auto& c : sizes) {
        view.setDefaultFontSize(c.size);
        EXPECT_EQ(view.DefaultFontSize(), c.expected) << c.size;
    }
    const struct {
        double stop;
        double expected;
    } stops[] = {{0, 0.5}, {-1, 0.5}, {std::nan(""), 0.5}, {0.25, 0.25}};
    // NaN is listed because it compares false with every number, so a plain "less than or equal to
    // zero" test would let it through to the tab layout.
    for (const auto& c : stops) {
        view.setDefaultTabStop(c.stop);
        EXPECT_DOUBLE_EQ(view.DefaultTabStop(), c.expected) << c.stop;
    }
    const struct {
        Text name;
        Text expected;
    } fonts[] = {{U"  Liberation Serif ", U"Liberation Serif"}, {U"system", U"Arial"}, {U"SmallSystem", U"Arial"},
                 {U"", U"Arial"}};
    // Surrounding blanks are trimmed, and the two system font names are replaced by Arial.
    for (const auto& c : fonts) {
        view.setDefaultFont(c.name);
        EXPECT_EQ(view.DefaultFont(), c.expected);
    }
}

TEST_F(FormattedTextLifecycleTest, TabStopSpacingReachesTheDocumentAtOpenAndAfterwards)
{
    view->setDefaultTabStop(0.25);
    open();
    // Fetches the stops anew on each call, so it sees the document's present spacing. With fewer
    // than two stops it gives 0, which makes the assertion below fail instead of indexing past the
    // end.
    const auto gap = [&] {
        const auto& stops = doc()->getDefaultTabStops();
        return stops.size() < 2 ? 0.0 : stops[1]->getTabStop() - stops[0]->getTabStop();
    };
    const double quarter = gap();
    ASSERT_GT(quarter, 0);
    view->setDefaultTabStop(0.75);
    // Comparing the ratio, 0.75 / 0.25 = 3, keeps the test independent of the unit in which the
    // document stores its stops.
    EXPECT_NEAR(gap() / quarter, 3.0, 1e-9);
}

TEST_F(FormattedTextLifecycleTest, ASuppliedDocumentOpensEmptyAndCaretMovesBeforeOpeningEndsRaiseNothing)
{
    // One entry for each raise, holding whether the view was initialized at that moment. An empty
    // list after open() therefore means that nothing was raised at all.
    std::vector<bool> raisedWhileInitialized;
    view->InsertionPointChanged = [&](const FTInsertionOffset&, const FTInsertionOffset&) {
        raisedWhileInitialized.push_back(view->isInitialized());
    };
    std::shared_ptr<FTDocument> supplied;
    view->NewDocument = [&] {
        supplied = std::make_shared<FTDocument>(view.get(), view->BackgroundColor);
        supplied->bindOwnParts();
        // Two filled paragraphs give the opening something to discard; afterwards the same
        // document object holds one paragraph of length 0.
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_shared<FTParagraph>(view.get(), supplied->getParagraphCount());
            p->addObjectFast(std::make_shared<FTStyleRun>(view.get(), Text(U"old text"), true, -1));
            supplied->bindParagraph(*p);
            supplied->addParagraph(p);
        }
        // This caret move happens inside the NewDocument handler, before the view is initialized,
        // so it must not reach InsertionPointChanged.
        supplied->setInsertionPoint(1, 3, false);
        return supplied;
    };
    int opened = 0;
    view->Open = [&] {
        ++opened;
        EXPECT_TRUE(view->isInitialized());
        EXPECT_NE(view->getUndoManager(), nullptr);
        EXPECT_NE(view->updateTimer, nullptr);
    };
    open();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(doc(), supplied);
    EXPECT_EQ(doc()->getParagraphCount(), 1);
    EXPECT_EQ(doc()->getLength(), 0);
    EXPECT_TRUE(raisedWhileInitialized.empty());

    addParagraph(U"second");
    doc()->setInsertionPoint(1, 2, false);
    // The same kind of move after opening is raised exactly once.
    EXPECT_EQ(raisedWhileInitialized, std::vector<bool>{true});

    // A second open changes nothing.
    view->Event_Open();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(doc()->getParagraphCount(), 2);
}

TEST_F(FormattedTextLifecycleTest, CloseIsRaisedOnceBetweenReleasingTheTimersAndDisposing)
{
    open();
    addParagraph(U"text");
    int closes = 0;
    view->Close = [&] {
        ++closes;
        // A failed ASSERT leaves only this lambda, not the test; it still keeps the lines below
        // from using a null document.
        ASSERT_NE(doc(), nullptr);
        EXPECT_EQ(doc()->getUpdateDataTimer(), nullptr);  // background timers released
        EXPECT_EQ(doc()->getParagraphCount(), 2);          // not disposed yet
    };
    // A weak pointer, so that the test does not keep the document alive itself and expired() shows
    // that the last owner let go.
    const std::weak_ptr<FTDocument> was = doc();
    view->Event_Close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(view->getDoc(), nullptr);
    EXPECT_EQ(view->getUndoManager(), nullptr);
    EXPECT_EQ(view->updateTimer, nullptr);
    EXPECT_EQ(view->insertionPointTimer, nullptr);
    EXPECT_TRUE(was.expired());
    // Closing again, by event, by direct call and by destruction, must find nothing left to do and
    // leave the count at 1.
    view->Event_Close();
    view->closeControl();
    view.reset();
    EXPECT_EQ(closes, 1);
}

TEST_F(FormattedTextLifecycleTest, TheDestructorClosesWithoutRaisingClose)
{
    open();
    int closes = 0;
    view->Close = [&] { ++closes; };
    const std::weak_ptr<FTDocument> was = doc();
    // No Event_Close comes first, so the destructor alone has to free the document, and it does so
    // without calling the handler.
    view.reset();
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(was.expired());
}

TEST_F(FormattedTextLifecycleTest, UndoLimitIsTakenAtOpen)
{
    const struct {
        int32_t limit;
        int32_t expected;
    } cases[] = {{0, 1}, {-5, -1}, {-1, -1}, {7, 7}};
    // A limit of 0 becomes 1, every negative one becomes -1, and 7 is kept.
    for (const auto& c : cases) {
        FormattedText v;
        v.UndoLimit = c.limit;
        v.openControl();
        EXPECT_EQ(v.getUndoManager()->getLimit(), c.expected) << c.limit;
        // The manager already exists, so a later change of the property does not reach it.
        v.UndoLimit = 3;
        EXPECT_EQ(v.getUndoManager()->getLimit(), c.expected);
    }
}

TEST_F(FormattedTextLifecycleTest, FocusShowsAndHidesTheCaretAtOnce)
{
    open();
    std::vector<std::string> events;
    view->GotFocus = [&] { events.push_back("got"); };
    view->LostFocus = [&] { events.push_back("lost"); };
    const auto caret = doc()->getInsertionPoint();
    // The caret's state is checked with no tick in between: the focus event itself must switch it,
    // and start both timers.
    view->Event_GotFocus();
    EXPECT_TRUE(caret->getCaretState());
    EXPECT_EQ(view->insertionPointTimer->mode(), Timer::Mode::Multiple);
    EXPECT_EQ(view->updateTimer->mode(), Timer::Mode::Multiple);
    view->Event_LostFocus();
    EXPECT_FALSE(caret->getCaretState());
    EXPECT_EQ(view->insertionPointTimer->mode(), Timer::Mode::Off);
    EXPECT_EQ(view->updateTimer->mode(), Timer::Mode::Off);

    // While the completion list shows, the loss of the focus is ignored.
    view->Event_GotFocus();
    view->AutoComplete = true;
    view->m_bAutoCompleteVisible = true;
    view->Event_LostFocus();
    EXPECT_TRUE(view->getFocusState());
    EXPECT_EQ(view->updateTimer->mode(), Timer::Mode::Multiple);
    // There is no second "lost": the ignored loss is not reported to the owner either.
    EXPECT_EQ(events, (std::vector<std::string>{"got", "lost", "got"}));

    // A read-only view never shows its caret.
    view->m_bAutoCompleteVisible = false;
    // With the list hidden this loss counts, so the read-only check starts from a view without
    // focus.
    view->Event_LostFocus();
    view->ReadOnly = true;
    view->Event_GotFocus();
    EXPECT_FALSE(caret->getCaretState());
}

// A document that counts its compositions.
class CountingDocument : public FTDocument {
public:
    using FTDocument::FTDocument;
    void compose() override
    {
        // Counts, then hands on to the base class, so the layout is still really done.
        ++composed;
        FTDocument::compose();
    }
    int composed = 0;
};

TEST_F(FormattedTextLifecycleTest, ManyDeferredRequestsCostOneCompositionPerTick)
{
    std::shared_ptr<CountingDocument> counting;
    view->NewDocument = [&] {
        counting = std::make_shared<CountingDocument>(view.get(), view->BackgroundColor);
        return counting;
    };
    open();
    addParagraph(U"text");
    // Cleared here so that compositions made while opening and adding text are not counted.
    counting->composed = 0;
    for (int i = 0; i < 50; ++i) {
        doc()->getParagraph(1)->makeDirty();
        doc()->setDirtyParagraph(1);
        // Without arguments update() only sets updateFlag, so fifty requests merge into one
        // pending redraw.
        view->update();
    }
    EXPECT_TRUE(view->updateFlag);
    EXPECT_EQ(counting->composed, 0);
    view->updateTimer->Event_Action();
    EXPECT_EQ(counting->composed, 1);
    EXPECT_FALSE(view->updateFlag);
    // A tick with nothing pending composes nothing.
    view->updateTimer->Event_Action();
    EXPECT_EQ(counting->composed, 1);

    // Inhibited updates set no flag; the immediate form waits for the end of
    // opening.
    const bool was = view->setInhibitUpdates(true);
    view->update();
    EXPECT_FALSE(view->updateFlag);
    view->setInhibitUpdates(was);
    FormattedText unopened;
    unopened.updateFlag = true;
    unopened.update(true, true);
    EXPECT_TRUE(unopened.updateFlag);
}

TEST_F(FormattedTextLifecycleTest, TheWheelMovesTheBarsBeforeTheOwnerHearsOfIt)
{
    open(300, 200);
    makePages(3);
    // Starting away from the top leaves room to scroll both ways.
    vbar->setValue(100);
    std::vector<int> seen;
    view->MouseWheel = [&](int x, int y, int dx, int dy) {
        seen = {x, y, dx, dy, vbar->value()};
        return true;
    };
    EXPECT_TRUE(view->Event_MouseWheel(10, 20, 0, 3));
    // The bar has already gone from 100 to 112 when the handler reads it, 4 for each unit of the
    // wheel's 3.
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 0, 3, 112}));
    const int h = hbar->value();
    view->IsHiDPT = true;
    view->Event_MouseWheel(10, 20, 0, -3);
    // Doubling applies to the deltas as well as the point: -3 becomes -6, and 112 - 6 * 4 = 88.
    EXPECT_EQ(seen, (std::vector<int>{20, 40, 0, -6, 88}));
    EXPECT_EQ(hbar->value(), h);
}

TEST_F(FormattedTextLifecycleTest, MousePointsAreDoubledOnAHighResolutionScreen)
{
    open();
    std::vector<int> points;
    view->MouseDown = [&](int x, int y) {
        points.insert(points.end(), {x, y});
        return true;
    };
    view->MouseMove = [&](int x, int y) { points.insert(points.end(), {x, y}); };
    // A handler that takes the press leaves the gesture to nobody: the view declines it.
    EXPECT_FALSE(view->Event_MouseDown(3, 4));
    view->IsHiDPT = true;
    view->Event_MouseMove(5, 6);
    // The press came before IsHiDPT was set and stays 3,4; the move at 5,6 arrives as 10,12.
    EXPECT_EQ(points, (std::vector<int>{3, 4, 10, 12}));
}

TEST_F(FormattedTextLifecycleTest, ThePointerStaysVisibleWhileTheMouseIsOutside)
{
    open();
    // Placed relative to the real pointer, so the pointer is outside the view wherever it happens
    // to be; the request to hide it then has no effect.
    view->move(QCursor::pos() + QPoint(500, 500));
    view->setVisibleCursorState(false);
    EXPECT_TRUE(view->isCursorVisible());
}

// A subclass takes an event over through its raise function.
class TakingView : public FormattedText {
public:
    int textChanges = 0;

protected:
    // Does not call the base function, which is why the owner's TextChanged handler stays silent.
    void raiseTextChanged() override { ++textChanges; }
};

TEST(FormattedTextEvents, ASubclassTakesAnEventOver)
{
    TakingView view;
    int owner = 0;
    view.TextChanged = [&] { ++owner; };
    view.callTextChanged();
    EXPECT_EQ(view.textChanges, 1);
    EXPECT_EQ(owner, 0);
}

} // namespace
