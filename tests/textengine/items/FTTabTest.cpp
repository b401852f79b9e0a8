/*
 * Checks tab items, along with the tab stops and markers used beside them: measuring, cloning,
 * XML, RTF and painting. A tab's width is worked out on each call from its stop, set in inches
 * with setTabPosition, and the pen position passed in, so the stop has to be set before measuring
 * or drawing. The painting tests draw into small pictures and probe single pixels, where alpha 255
 * means untouched and lower values mean paint.
 */
#include "EngineFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/items/FTMarker.h"
#include "textengine/items/FTTab.h"
#include "textengine/items/FTTabStop.h"

class FTTabTest : public EngineFixture {};

TEST_F(FTTabTest, WidthReachesTheStopRoundedUpAndNeverNegative)
{
    auto tab = std::make_shared<FTTab>(view.get(), true);
    struct Case {
        double stop;   // inches
        double scale;
        double x;      // pen position in pixels at that scale
        double width;
    };
    // At 72 pixels to the inch, the width is stop times 72 times scale, less the pen position,
    // rounded up and held at zero. A stop of 1.0 at scale 2 lies at 144, so a pen at 80 leaves 64.
    const Case cases[] = {
        {0.5, 1, 0, 36},  {1.0, 1, 36, 36}, {1.0, 1, 40, 32}, {1.0, 2, 80, 64},
        {0.3, 1, 0, 22},  // 21.6 points round up
        {0.0, 1, 0, 0},   // never composed yet
        {1.0, 1, 80, 0},  // pen past the stop: no negative width
    };
    for (const auto& c : cases) {
        tab->setTabPosition(c.stop);
        EXPECT_EQ(tab->getWidth(c.scale, c.x), c.width) << c.stop << " " << c.scale << " " << c.x;
        // The longer overload must agree with the short one for the same scale and pen position.
        EXPECT_EQ(tab->getWidth(1, 1, c.scale, c.x), c.width);
    }
}

TEST_F(FTTabTest, TallAsTheViewsDefaultFont)
{
    // The fixed metrics apply while this object lives, so it has to come before the first
    // measurement. They give 9 above and 6 below the baseline, 15 in all, doubled at scale 2.
    FixedMetricsScope fixed;
    auto tab = std::make_shared<FTTab>(view.get(), true);
    tab->underline = true;  // its own attributes do not change its height
    EXPECT_EQ(tab->getAscent(1), 9.0);
    EXPECT_EQ(tab->getHeight(1), 15.0);
    EXPECT_EQ(tab->getHeight(2), 30.0);
    EXPECT_EQ(tab->getDescent(1), 6.0);
}

TEST_F(FTTabTest, TextLengthAndFit)
{
    FTTab tab(view.get(), true);
    EXPECT_EQ(tab.getLength(), 1);
    EXPECT_EQ(tab.getText(true), U"\t");
    EXPECT_EQ(tab.getText(false), U"\t");
    // The tab's single character is accepted even with no room or negative room.
    EXPECT_EQ(tab.seekEndPosition(1, 0), 1);
    EXPECT_EQ(tab.seekEndPosition(1, -5), 1);
}

TEST_F(FTTabTest, CloneIsASeparateCopyWithTheSameId)
{
    auto tab = std::make_shared<FTTab>(view.get(), true);
    tab->underline = true;
    tab->setTabPosition(1.5);
    auto copy = std::static_pointer_cast<FTTab>(tab->cloneItem());
    ASSERT_NE(copy, tab);
    EXPECT_EQ(copy->getId(), tab->getId());
    EXPECT_TRUE(copy->underline);
    EXPECT_EQ(copy->getTabPosition(), 1.5);
    // Clearing a line copy's decorations leaves the paragraph's tab alone.
    copy->clearLines();
    EXPECT_TRUE(tab->underline);
}

TEST_F(FTTabTest, XmlElementAndReadBack)
{
    pugi::xml_document xml;
    pugi::xml_node paragraph = xml.append_child("FTParagraph");
    FTTab tab(view.get(), true);
    tab.setTabPosition(2);
    tab.getXML(xml, paragraph);
    pugi::xml_node element = paragraph.first_child();
    EXPECT_STREQ(element.name(), "FTTab");
    ASSERT_TRUE(element.first_attribute());
    EXPECT_STREQ(element.first_attribute().name(), "cuto");
    EXPECT_FALSE(element.first_attribute().next_attribute());

    tab.strikeThrough = true;
    // This appends a second element beside the first, which is why the reader below takes the last
    // child.
    tab.getXML(xml, paragraph);
    FTTab back(view.get(), paragraph.last_child(), true);
    EXPECT_TRUE(back.strikeThrough);
    // The stop is not written to XML, so a tab that was at 2 inches comes back at 0 and needs its
    // position set again.
    EXPECT_EQ(back.getTabPosition(), 0.0);
    EXPECT_NE(back.getId(), tab.getId());
}

TEST_F(FTTabTest, StopsAndMarkers)
{
    FTTabStop stop(view.get(), 3, 1.25, true);
    stop.setTag(5);
    auto copy = stop.cloneStop();
    EXPECT_EQ(copy->getTabType(), 3);
    EXPECT_EQ(copy->getTabStop(), 1.25);
    EXPECT_TRUE(copy->isDefault);
    // A cloned stop takes over type, position and default flag, but starts without a tag.
    EXPECT_FALSE(copy->tag().has_value());

    auto marker = std::make_shared<FTMarker>(view.get(), 2);
    marker->underline = true;
    EXPECT_EQ(marker->getId(), 0);
    EXPECT_EQ(marker->getLength(), 0);
    // A marker reports length 0 yet returns a space as text, so its text must not be used to count
    // characters.
    EXPECT_EQ(marker->getText(false), U" ");
    EXPECT_EQ(marker->getWidth(1, 0), 0.0);
    EXPECT_EQ(marker->getHeight(1), 0.0);
    auto markerCopy = std::static_pointer_cast<FTMarker>(marker->cloneItem());
    ASSERT_NE(markerCopy, marker);
    // Cloning a marker does not copy it: type 2 becomes 0 and the underline is gone.
    EXPECT_EQ(markerCopy->getType(), 0);
    EXPECT_FALSE(markerCopy->underline);

    pugi::xml_document xml;
    pugi::xml_node paragraph = xml.append_child("FTParagraph");
    marker->getXML(xml, paragraph);
    // Markers write no element, so they do not survive a save.
    EXPECT_FALSE(paragraph.first_child());
}

#include "platform/draw/Picture.h"
#include "rtf/RTFWriter.h"
#include "textengine/paragraph/FTParagraph.h"

TEST_F(FTTabTest, RtfGroupHoldsItsAttributesAndATab)
{
    FTTab tab(view.get(), true);
    tab.underline = true;
    RTFWriter writer;
    writer.newParagraph();
    tab.getRTF(writer);
    const std::string rtf = writer.getRTF();
    // The braces confine the underline to the tab, and the blank after \tab ends the control word
    // without being text.
    EXPECT_NE(rtf.find("{\\ul \\tab }"), std::string::npos) << rtf;
}

TEST_F(FTTabTest, PaintsSelectionBackgroundClippedAndUnderlineOverItsWidth)
{
    view->AllowPictures = true;
    // The selection is set on the document by paragraph and offset, so the tab is placed in a
    // paragraph there instead of standing alone as in the other tests.
    auto paragraph = std::make_shared<FTParagraph>(view.get(), 0);
    doc->addParagraph(paragraph);
    auto tab = std::make_shared<FTTab>(view.get(), true);
    paragraph->addObject(tab);
    tab->setTabPosition(0.5);  // 36 pixels from x = 0

    Picture pic(60, 30);
    Graphics& g = pic.graphics();
    // Not selected, no background: nothing is painted.
    tab->drawBackground(g, 1, 0, 1, 60, 0.0, 20.0, false, 1.0);
    EXPECT_EQ(pic.pixel(10, 10).alpha, 255);

    // Selected: filled over its width, clipped at the right edge.
    doc->setSelectionRange(0, 0, 0, 1);
    // The right edge of 20 cuts off the tab's 36 pixels: column 19 is filled and column 21 is not.
    tab->drawBackground(g, 1, 0, 1, 20, 0.0, 20.0, false, 1.0);
    EXPECT_EQ(pic.pixel(10, 10).alpha, 0);
    EXPECT_EQ(pic.pixel(19, 10).alpha, 0);
    EXPECT_EQ(pic.pixel(21, 10).alpha, 255);
    // Printed, a selection shows nothing.
    Picture printed(60, 30);
    tab->drawBackground(printed.graphics(), 1, 0, 1, 60, 0.0, 20.0, true, 1.0);
    EXPECT_EQ(printed.pixel(10, 10).alpha, 255);

    // An underline runs from x over the whole width.
    Picture under(60, 30);
    tab->underline = true;
    tab->drawForeground(under.graphics(), 0, 1, 20, 1, 60, 0.0, 0.0, false, 1.0);
    EXPECT_EQ(under.pixel(1, 21).alpha, 0);
    EXPECT_EQ(under.pixel(36, 21).alpha, 0);
    EXPECT_EQ(under.pixel(45, 21).alpha, 255);
}

TEST_F(FTTabTest, ShowsItsInvisibleMarkOnlyOnScreen)
{
    auto tab = std::make_shared<FTTab>(view.get(), true);
    tab->setTabPosition(0.5);
    view->ShowInvisibles = true;
    // Counts partly covered pixels too, so a thin antialiased mark is noticed whatever its exact
    // shape.
    auto inked = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                n += p.pixel(x, y).alpha < 255;
        return n;
    };
    Picture screen(60, 40);
    tab->drawForeground(screen.graphics(), 0, 5, 30, 0, 60, 0.0, 0.0, false, 1.0);
    EXPECT_GT(inked(screen), 0);
    Picture printed(60, 40);
    // Same arguments as on screen except the print flag, which alone must suppress the mark.
    tab->drawForeground(printed.graphics(), 0, 5, 30, 0, 60, 0.0, 0.0, true, 1.0);
    EXPECT_EQ(inked(printed), 0);
}
