// The edit field: a text view that always opens in edit view.

#include "common/FixedMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FTEditField.h"
#include "textengine/view/FTScrollbar.h"

#include <gtest/gtest.h>

namespace {

// Checks that opening an edit field forces edit view and hides the pilcrows, and that the owner's
// Open handler has the last word on the margins. The callbacks must be set before openControl,
// which uses them. The second test leaves the handler out to see the field's own margins.
TEST(FTEditField, OpensInEditViewWithoutPilcrowsOrAHorizontalBar)
{
    FixedMetricsScope metrics;
    FTEditField field;
    field.resize(300, 200);
    field.Mode = 0;
    // Starts out on, so the false checked below can only come from opening the field.
    field.ShowPilcrows = true;
    int asked = 0;
    field.GetHorizontalScrollbar = [&]() -> FTScrollbar* {
        // The count proves more than a null scrollbar would: at 0, the field never even asked for
        // one.
        ++asked;
        return nullptr;
    };
    FTScrollbar* vbar = nullptr;
    field.GetVerticalScrollbar = [&] {
        vbar = new FTScrollbar(Qt::Vertical);
        vbar->resize(15, 100);
        return vbar;
    };
    // The owner's handler runs after the set-up: what it sets stays.
    bool editViewSeen = false;
    field.Open = [&] {
        editViewSeen = field.isEditViewMode();
        field.getDoc()->setMargins(0.2, 0.2, 0.2, 0.2);
    };
    field.openControl();
    EXPECT_TRUE(editViewSeen);
    EXPECT_TRUE(field.isEditViewMode());
    EXPECT_FALSE(field.ShowPilcrows);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(field.getHScrollbar(), nullptr);
    EXPECT_EQ(field.getVScrollbar(), vbar);
    EXPECT_DOUBLE_EQ(field.getDoc()->getLeftMargin(), 0.2);
    // Showing the missing bar does nothing.
    field.showHorizontalScrollbar(true);
    EXPECT_EQ(field.getHScrollbar(), nullptr);
}

TEST(FTEditField, WithoutAnOwnersHandlerItsMarginsAreTheEditViews)
{
    FixedMetricsScope metrics;
    FTEditField field;
    field.resize(300, 200);
    field.openControl();
    const auto m = field.getDoc()->getDisplayMargins();
    EXPECT_EQ(m, (FTUtilities::DisplayMargins{0.06, 0.06, 0.06, 0.06}));
}

} // namespace
