/*
 * Checks the document's page measures, the shades of its page border and its default tab stops,
 * through setters and getters without composing. In the first test resolution, view mode and
 * margins stay set from one step to the next, so the order of its steps matters.
 */
#include "EngineFixture.h"
#include "platform/system/Errors.h"
#include "textengine/items/FTTabStop.h"

class FTDocumentGeometryTest : public EngineFixture {};

TEST_F(FTDocumentGeometryTest, DefaultsAndLengths)
{
    EXPECT_EQ(doc->getPageWidth(), 8.5);
    EXPECT_EQ(doc->getPageHeight(), 11.0);
    EXPECT_EQ(doc->getTopMargin(), 1.0);
    EXPECT_EQ(doc->getRightMargin(), 1.0);
    EXPECT_EQ(doc->getPageSpace(), 10);
    EXPECT_EQ(doc->getPageBackgroundColor(), Color(0xFFFFFF));
    // Page size less both margins: 8.5 - 1 - 1 = 6.5 and 11 - 1 - 1 = 9.
    EXPECT_EQ(doc->getMarginWidth(), 6.5);
    EXPECT_EQ(doc->getMarginHeight(), 9.0);
    EXPECT_EQ(doc->getDocumentWidth(), 6);
    EXPECT_EQ(doc->getLeftMarginWidth(), 72.0);
    // At the initial resolution an inch is 72 units: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_EQ(doc->getPageWidthLength(), 612.0);
    EXPECT_EQ(doc->getPageHeightLength(), 792);

    // Page lengths follow the resolution, margin widths do not.
    doc->setResolution(144);
    EXPECT_EQ(doc->getPageWidthLength(), 1224.0);
    EXPECT_EQ(doc->getPageHeightLength(), 1584);
    EXPECT_EQ(doc->getBottomMarginWidth(), 72.0);

    // Outside page view the height is the composed one: 0 before composition.
    view->Mode = 1;
    EXPECT_EQ(doc->getPageHeightLength(), 0);
    doc->setNormalViewLength(2.5);
    // The resolution of 144 set above still holds: 2.5 * 144 = 360.
    EXPECT_EQ(doc->getPageHeightLength(), 360);

    // The arguments run left, right, top, bottom.
    doc->setMargins(0.5, 0.25, 2, 3);
    EXPECT_EQ(doc->getLeftMargin(), 0.5);
    EXPECT_EQ(doc->getRightMargin(), 0.25);
    EXPECT_EQ(doc->getTopMargin(), 2.0);
    EXPECT_EQ(doc->getBottomMargin(), 3.0);
    doc->setPageSize(4, 5);
    EXPECT_EQ(doc->getDocumentMargins(), (FTUtilities::DocumentMargins{4, 5}));
    // 4 - 0.5 - 0.25, with the margins set before the page size.
    EXPECT_EQ(doc->getMarginWidth(), 3.25);

    doc->setPrintMarginOffsets(1, 1, 1, 1);
    EXPECT_EQ(doc->getPrintMarginOffset(), FTUtilities::PrintMarginOffset{});
}

TEST_F(FTDocumentGeometryTest, PageBorderShades)
{
    const Color expected[7] = {Color(0x141519), Color(0x282B33), Color(0x3C404C), Color(0x505666),
                               Color(0x646C80), Color(0x788199), Color(0x8C97B3)};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(doc->getPageBorderColor(i), expected[i]) << i;
    // White shows the steps plainly, as eighths rounded down: 255 / 8 gives 31 (0x1F) and 7 * 255
    // / 8 gives 223 (0xDF).
    doc->computeBorderColors(Color(0xFFFFFF));
    EXPECT_EQ(doc->getPageBorderColor(0), Color(0x1F1F1F));
    EXPECT_EQ(doc->getPageBorderColor(6), Color(0xDFDFDF));
    EXPECT_THROW(doc->getPageBorderColor(7), OutOfBoundsException);
}

TEST_F(FTDocumentGeometryTest, DefaultTabStops)
{
    doc->addDefaultTabStops(1, 0.5);
    const auto& stops = doc->getDefaultTabStops();
    ASSERT_EQ(stops.size(), 200u);
    EXPECT_EQ(stops.front()->getTabStop(), 0.5);
    EXPECT_EQ(stops.back()->getTabStop(), 100.0);
    EXPECT_TRUE(stops.front()->isDefault);
    EXPECT_EQ(stops.front()->getTabType(), 1);

    doc->addDefaultTabStops(1, 0.04);
    // The new set replaces the old 200 stops instead of adding to them.
    ASSERT_EQ(doc->getDefaultTabStops().size(), 217u);
    // Kept only as an identity: the same address afterwards means the list was not rebuilt.
    const auto* first = doc->getDefaultTabStops().front().get();
    doc->addDefaultTabStops(1, 0.04);  // more than 200 with the same interval: kept
    EXPECT_EQ(doc->getDefaultTabStops().front().get(), first);

    // An interval of 0 clears the list, which is also used below to start from empty.
    doc->addDefaultTabStops(1, 0);
    EXPECT_TRUE(doc->getDefaultTabStops().empty());
    doc->addDefaultTabStops(1, 1e-12);  // a tiny interval stays bounded
    EXPECT_LE(doc->getDefaultTabStops().size(), 100000u);

    doc->addDefaultTabStops(1, 0);
    // Single stops are put in by position whatever the order of the calls, and an equal position
    // is kept as a second entry.
    for (double p : {2.0, 1.0, 3.0, 2.0})
        doc->addDefaultTabStop(1, p);
    std::vector<double> order;
    for (const auto& s : doc->getDefaultTabStops())
        order.push_back(s->getTabStop());
    EXPECT_EQ(order, (std::vector<double>{1.0, 2.0, 2.0, 3.0}));
    // The new 2.0 went before the older one.
    EXPECT_NE(doc->getDefaultTabStops()[1].get(), doc->getDefaultTabStops()[2].get());
}
