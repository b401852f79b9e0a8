// What the system's own writer produces reads back with the same text and
// formatting: formatting ends with its group, links with their field.

#include "RecordingReader.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"

#include <gtest/gtest.h>

namespace {

// Builds one RTF document with the system's own writer and reads it back, so that what the tests
// compare is the writer and the reader agreeing with each other. SetUp runs before each test: it
// fills the writer, takes the finished text into rtf and hands that to readRTF, whose
// RecordingReader keeps the text, pictures, paragraph breaks and tables. The tests only look at
// that recording. Their numbers are all derived from the calls in SetUp, so changing one call
// there can change the expectations of several tests.
class WriterRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto heading = std::make_shared<RTFParagraphStyle>(U"Heading");
        heading->setBold(true);
        heading->setFontName(U"Courier New");
        heading->setFontSize(18);
        // A style's alignment is a plain number: for a stylesheet entry the reader stores 1 for
        // \ql, 2 for \qc and 3 for \qr, so this heading is centred.
        heading->setAlignment(2);
        writer.addParagraphStyle(heading);
        // Page size and margins go in as inches and come back as twips, 1440 to the inch: 8.25
        // becomes 11880 and 11.75 becomes 16920.
        writer.setPageSize(8.25, 11.75);
        // The order is left, right, top, bottom. Four different values make a swapped pair show up
        // in StylesAndPageGeometry.
        writer.setDocumentMargins(0.5, 0.75, 1.0, 1.25);

        writer.newParagraph();
        // Paragraph attributes are set outside the character groups below, so they hold for the
        // whole paragraph and not for a single run.
        writer.setAlignment(RTFUtilities::RTFAlignment::Center);
        writer.setLeftMargin(0.5);
        writer.setPageBreak();
        writer.addTabStop(1.5);
        group([&] { writer.setFont(U"Arial"); writer.setFontSize(14); writer.setBold(); writer.setText(U"Bold "); });
        group([&] { writer.setItalic(); writer.setForegroundColor(Colors::Red); writer.setText(U"red "); });
        // The address contains a blank, which has to come back as part of the link and not end it.
        group([&] { writer.setHyperLink(U"http://x.example/a b"); writer.setText(U"link"); });
        group([&] { writer.setSuperscript(8); writer.setText(U"sup"); });
        // The text starts with a blank, holds a character beyond the 16-bit range and ends with
        // the three characters that are RTF syntax, so it comes back whole only if each of these
        // is escaped.
        group([&] { writer.setText(U" Ünï 😀 \\{}"); });

        writer.newParagraph();
        group([&] { writer.setUnderline(); writer.setStrikeThrough(); writer.setText(U"plain\ttab"); });

        writer.newParagraph();
        Picture picture(3, 2);
        picture.fill(Colors::Blue);
        group([&] { writer.setPicture(RTFUtilities::convertPNG(picture)); });

        rtf = writer.getRTF();
        reader = readRTF(rtf);
    }

    // Wraps the calls made by fill in one RTF group, so that formatting set there ends before the
    // next run. The tests for unformatted neighbours depend on this.
    template <typename F>
    void group(F fill)
    {
        writer.startGroup();
        fill();
        writer.endGroup();
    }

    RTFWriter writer;
    std::string rtf;
    std::unique_ptr<RecordingReader> reader;
};

TEST_F(WriterRoundTrip, TextAndParagraphs)
{
    // A paragraph break reads as a line feed and the picture as U+FFFC. "link" and "sup" touch
    // because neither run contains a blank.
    EXPECT_EQ(reader->plainText(), "Bold red linksup Ünï 😀 \\{}\nplain\ttab\n\uFFFC") << rtf;
    EXPECT_EQ(reader->pictures().size(), 1u);
    EXPECT_EQ(reader->pictures()[0].width(), 3);
    EXPECT_EQ(reader->pictures()[0].pixel(1, 1).rgb, Colors::Blue.rgb);
}

TEST_F(WriterRoundTrip, CharacterFormattingStaysInItsRun)
{
    const RecordedEvent* bold = reader->find("Bold");
    const RecordedEvent* red = reader->find("red");
    const RecordedEvent* link = reader->find("link");
    const RecordedEvent* sup = reader->find("sup");
    const RecordedEvent* plain = reader->find("plain");
    // find gives a null pointer for text that was not delivered, so all five are checked before
    // they are used.
    ASSERT_TRUE(bold && red && link && sup && plain) << rtf;

    EXPECT_TRUE(bold->style.bold);
    EXPECT_EQ(bold->style.font.font, U"Arial");
    EXPECT_EQ(bold->style.fontSize, 14);

    // The bold run comes directly before this one, so bold would show here if it outlived its
    // group.
    EXPECT_FALSE(red->style.bold);
    EXPECT_TRUE(red->style.italic);
    EXPECT_TRUE(red->style.useForegroundColor);
    EXPECT_EQ(red->style.textColor, Colors::Red);

    EXPECT_EQ(link->style.hyperlink, U"http://x.example/a b");
    EXPECT_FALSE(link->style.italic);
    // The 8 given to setSuperscript is not compared; the run has to come back as level 1, which
    // stands for superscript.
    EXPECT_EQ(sup->style.scriptLevel, 1);
    EXPECT_TRUE(sup->style.hyperlink.empty());
    EXPECT_FALSE(sup->style.useForegroundColor);

    EXPECT_TRUE(plain->style.underline && plain->style.strikeThrough);
    EXPECT_EQ(plain->style.scriptLevel, 0);
    // A font size of 0 means that no size was set for the run.
    EXPECT_EQ(plain->style.fontSize, 0);
}

TEST_F(WriterRoundTrip, ParagraphAttributesStayInTheirParagraph)
{
    // The last paragraph carries no paragraph mark.
    const auto breaks = reader->paragraphBreaks();
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_EQ(breaks[0].alignment, RTFUtilities::RTFAlignment::Center);
    // Half an inch is 0.5 * 1440 = 720 twips; the tab stop below is 1.5 * 1440 = 2160.
    EXPECT_EQ(breaks[0].leftMargin, 720);
    EXPECT_TRUE(breaks[0].pageBreak);
    EXPECT_EQ(breaks[0].tabStops, std::vector<int32_t>{2160});
    // The second paragraph may be left-aligned or have no alignment set; it must just not inherit
    // the centring.
    EXPECT_NE(breaks[1].alignment, RTFUtilities::RTFAlignment::Center);
    EXPECT_EQ(breaks[1].leftMargin, 0);
    EXPECT_FALSE(breaks[1].pageBreak);
    EXPECT_TRUE(breaks[1].tabStops.empty());
}

TEST_F(WriterRoundTrip, StylesAndPageGeometry)
{
    const auto styles = reader->getParagraphStyles();
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0]->getStyleName(), U"Heading");
    EXPECT_TRUE(styles[0]->getBold());
    EXPECT_EQ(styles[0]->getFontName(), U"Courier New");
    EXPECT_EQ(styles[0]->getFontSize(), 18);
    EXPECT_EQ(styles[0]->getAlignment(), 2);

    ASSERT_TRUE(reader->document);
    EXPECT_EQ(reader->document->pageWidth, 11880);
    EXPECT_EQ(reader->document->pageHeight, 16920);
    EXPECT_EQ(reader->document->leftMargin, 720);
    EXPECT_EQ(reader->document->rightMargin, 1080);
    EXPECT_EQ(reader->document->topMargin, 1440);
    EXPECT_EQ(reader->document->bottomMargin, 1800);
}

} // namespace
