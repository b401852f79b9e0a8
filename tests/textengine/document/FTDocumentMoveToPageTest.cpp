// Home and End scroll the view to a page through its vertical bar: the top
// of the page at the view's zoom, no further than the bar goes, the caret
// left where it is.

#include "OpenViewFixture.h"
#include "textengine/pages/FTInsertionPoint.h"

#include <limits>

namespace {

class FTDocumentMoveToPageTest : public OpenViewFixture {};

TEST_F(FTDocumentMoveToPageTest, ScrollsToThePagesTopWithinTheBarsRange)
{
    open();
    makePages(5);
    ASSERT_TRUE(view->isPageViewMode());
    ASSERT_NE(vbar, nullptr);
    doc()->setInsertionPoint(2, 3, false);
    const std::string caret = doc()->getInsertionOffset().dump();

    struct Case {
        double zoom;
        int32_t page;
        bool toMaximum;
    };
    const Case cases[] = {
        {1.0, 0, false}, {1.0, 1, false}, {1.0, 4, false},
        {1.0, 5, true},  // End: the page count, one past the last page
        {1.0, std::numeric_limits<int32_t>::max(), true},
        {1.5, 2, false}, {1.5, 5, true},
    };
    for (const Case& c : cases) {
        view->setScale(c.zoom, true);
        const int32_t stride = static_cast<int32_t>(c.zoom * doc()->getPageHeightLength() + doc()->getPageSpace());
        ASSERT_GT(vbar->maximum(), 4 * stride - stride / 2) << "the bar reaches the last page's top at zoom " << c.zoom;
        vbar->setValue(vbar->maximum() / 3);
        doc()->moveToPage(c.page);
        const int32_t expected = c.toMaximum ? vbar->maximum() : doc()->getPageTop(c.page, c.zoom);
        EXPECT_EQ(vbar->value(), expected) << "zoom " << c.zoom << " page " << c.page;
        EXPECT_EQ(-view->getYDisplayPosition(), vbar->value()) << "the view follows its bar";
        if (!c.toMaximum) {
            EXPECT_LE(std::abs(expected - c.page * stride), c.page) << "page " << c.page;
        }
        EXPECT_EQ(doc()->getInsertionOffset().dump(), caret) << "the caret does not move";
    }
}

TEST_F(FTDocumentMoveToPageTest, WithoutAVerticalBarNothingMoves)
{
    open(400, 300, false);
    makePages(3);
    doc()->moveToPage(2);
    EXPECT_EQ(view->getYDisplayPosition(), 0);
}

} // namespace
