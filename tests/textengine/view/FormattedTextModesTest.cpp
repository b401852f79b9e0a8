// View modes, zoom and the page geometry's undoable steps.

#include "OpenViewFixture.h"
#include "textengine/undo/FTCUndoManager.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Switches an open view between page (0), normal (1), edit (2) and single (3) modes, zooms it, and
// changes margins and page size, checking the document's geometry and the number of TextChanged
// events after each step. The counter starts only when a test calls countTextChanges(), usually
// after open(), so that earlier events stay out of it. The handler belongs to the current view; a
// test that replaces the view would have to attach it again. Geometry changes are also followed
// through the undo manager, back and forth.
class FormattedTextModesTest : public OpenViewFixture {
protected:
    void countTextChanges()
    {
        view->TextChanged = [this] { ++textChanges; };
    }
    int textChanges = 0;
};

TEST_F(FormattedTextModesTest, ZoomIsRefusedWhereItDoesNotApply)
{
    open();
    countTextChanges();
    // Zero and negative zooms are dropped: the scale stays 1.0 and the owner hears nothing.
    view->setScale(0, true);
    view->setScale(-2, true);
    EXPECT_DOUBLE_EQ(view->getScale(), 1.0);
    EXPECT_EQ(textChanges, 0);

    // With false as second argument the scale is stored, but the display scale and the owner are
    // left alone. getScaledValue() uses the stored one: 2.0 * 0.5 = 1.0.
    view->setScale(0.5, false);
    EXPECT_DOUBLE_EQ(view->getScale(), 0.5);
    EXPECT_DOUBLE_EQ(view->getDisplayScale(), 1.0);
    EXPECT_EQ(textChanges, 0);
    EXPECT_DOUBLE_EQ(view->getScaledValue(2.0), 1.0);

    // The same zoom again still relays out and tells the owner.
    view->setScale(1.0, true);
    view->setScale(1.0, true);
    EXPECT_EQ(textChanges, 2);

    view->setEditViewMode(0.06);
    // Edit view is fixed at 1.0, so this request is ignored.
    view->setScale(2.0, true);
    EXPECT_DOUBLE_EQ(view->getScale(), 1.0);
}

TEST_F(FormattedTextModesTest, EditViewFromAZoomedPageView)
{
    open();
    makePages(2);
    // Zoomed and scrolled first, so that the switch has a scale to reset; counting begins after
    // this, as the zoom raises TextChanged itself.
    view->setScale(2.0, true);
    view->vScrollTo(300);
    countTextChanges();
    view->setEditViewMode(0.06);
    EXPECT_TRUE(view->isEditViewMode());
    EXPECT_DOUBLE_EQ(view->getScale(), 1.0);
    EXPECT_DOUBLE_EQ(view->getDisplayScale(), 1.0);
    EXPECT_EQ(textChanges, 1);
    const auto m = doc()->getDisplayMargins();
    EXPECT_EQ(m, (FTUtilities::DisplayMargins{0.06, 0.06, 0.06, 0.06}));
    EXPECT_TRUE(hbar->isHidden());
    EXPECT_FALSE(vbar->isHidden());
    // The page follows the picture's width; one continuous page.
    EXPECT_DOUBLE_EQ(doc()->getPageWidth(), view->getDisplayWidth() / 72.0);
    EXPECT_EQ(doc()->getNumberOfPages(), 1);
    // Left set, it would keep later update() calls from asking for a redraw.
    EXPECT_FALSE(view->inhibitUpdates);

    // Asking for the mode already in force raises no second event.
    view->setEditViewMode(0.06);
    EXPECT_EQ(textChanges, 1);

    // Back to page view: both bars, scrolled to the top, one TextChanged;
    // normal view raises none.
    view->setPageViewMode();
    EXPECT_EQ(textChanges, 2);
    EXPECT_FALSE(hbar->isHidden());
    EXPECT_EQ(view->getYDisplayPosition(), 0);
    // Scrolled away from the top again, so that the zero below is the mode switch's doing.
    view->vScrollTo(100);
    view->setNormalViewMode();
    EXPECT_EQ(textChanges, 2);
    EXPECT_EQ(view->getYDisplayPosition(), 0);

    view->setSingleViewMode(0.2);
    EXPECT_TRUE(view->isSingleViewMode());
    // Unlike edit view, single view keeps the horizontal bar.
    EXPECT_FALSE(hbar->isHidden());
    EXPECT_DOUBLE_EQ(doc()->getLeftMargin(), 0.2);
}

TEST_F(FormattedTextModesTest, TheOwnersModeAndGeometryAreAppliedAtOpen)
{
    const struct {
        int mode;
        double left;
        // -1 marks edit view, where the owner's width of 5 gives way to the display width and the
        // left margin of 0.5 to 0.06. The height of 7 holds in all three cases.
        double pageWidth;
    } cases[] = {{0, 0.5, 5.0}, {1, 0.5, 5.0}, {2, 0.06, -1}};
    for (const auto& c : cases) {
        // A view that is already open ignores another open, so each case needs a fresh one.
        view = std::make_unique<TestView>();
        view->Mode = c.mode;
        view->PageWidth = 5;
        view->PageHeight = 7;
        view->LeftMargin = 0.5;
        open();
        EXPECT_EQ(view->Mode, c.mode);
        EXPECT_DOUBLE_EQ(doc()->getLeftMargin(), c.left) << c.mode;
        EXPECT_DOUBLE_EQ(doc()->getPageHeight(), 7);
        if (c.pageWidth > 0)
            EXPECT_DOUBLE_EQ(doc()->getPageWidth(), c.pageWidth);
        else
            EXPECT_DOUBLE_EQ(doc()->getPageWidth(), view->getDisplayWidth() / 72.0);
    }
}

// A mode set before the view is open is kept for Open (there is no
// document yet to lay out or to take margins): nothing fails.
TEST_F(FormattedTextModesTest, AModeSetBeforeOpenIsTheOneOpenUses)
{
    const std::vector<std::pair<int, std::function<void(FormattedText&)>>> cases = {
        {0, [](FormattedText& v) { v.setPageViewMode(); }},
        {1, [](FormattedText& v) { v.setNormalViewMode(); }},
        {2, [](FormattedText& v) { v.setEditViewMode(0.25); }},
        {3, [](FormattedText& v) { v.setSingleViewMode(0.25); }},
    };
    for (const auto& [mode, set] : cases) {
        SCOPED_TRACE(mode);
        view = std::make_unique<TestView>();
        // Starts from a different mode than the one to be set, so a setter that did nothing would
        // be caught.
        view->Mode = mode == 0 ? 1 : 0;
        ASSERT_NO_THROW(set(*view));
        EXPECT_EQ(view->Mode, mode);
        open();
        EXPECT_EQ(view->Mode, mode);
        ASSERT_TRUE(doc());
        EXPECT_GE(doc()->getNumberOfPages(), 1);
    }
}

TEST_F(FormattedTextModesTest, MarginsAndPageSizeAreOneUndoStepEach)
{
    open();
    countTextChanges();
    FTCUndoManager& undo = *view->getUndoManager();
    const auto m = doc()->getDisplayMargins();
    // Writing back the present values is no change: no undo step and no event.
    view->setMargins(m.leftMargin, m.rightMargin, m.topMargin, m.bottomMargin);
    view->setPageSize(doc()->getPageWidth(), doc()->getPageHeight());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(textChanges, 0);

    // Only the top margin differs, so one step must carry the old value and the new.
    view->setMargins(m.leftMargin, m.rightMargin, 0.75, m.bottomMargin);
    EXPECT_EQ(undo.getUndoCount(), 1);
    EXPECT_EQ(undo.getUndoName(), U"Margins");
    view->setPageSize(6, 9);
    EXPECT_EQ(undo.getUndoName(), U"Page Size");
    EXPECT_EQ(textChanges, 2);

    // Steps come back in reverse order: the page size first, to 8.5 by 11, then the margins. The
    // redos below run forwards again, margins before page size.
    undo.undo();
    EXPECT_DOUBLE_EQ(doc()->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(doc()->getPageHeight(), 11);
    undo.undo();
    EXPECT_DOUBLE_EQ(doc()->getTopMargin(), m.topMargin);
    undo.redo();
    EXPECT_DOUBLE_EQ(doc()->getTopMargin(), 0.75);
    undo.redo();
    EXPECT_DOUBLE_EQ(doc()->getPageWidth(), 6);
    EXPECT_EQ(undo.getRedoName(), U"");
}

TEST_F(FormattedTextModesTest, ReadOnlyAndInhibitedUpdatesNest)
{
    open();
    // Each call returns the state it replaced, here false, true, true, so nested callers can
    // restore what they found instead of switching updates on too early.
    EXPECT_FALSE(view->setInhibitUpdates(true));
    EXPECT_TRUE(view->setInhibitUpdates(true));
    EXPECT_TRUE(view->setInhibitUpdates(false));

    view->setReadOnly(true);
    EXPECT_TRUE(view->ReadOnly);
    EXPECT_TRUE(view->isCursorVisible());
    view->setReadOnly(false);
    EXPECT_FALSE(view->ReadOnly);
}

} // namespace
