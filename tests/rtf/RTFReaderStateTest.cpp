// The reader's state records: what a new record holds and what reset and
// setStyle keep, which the import and the text engine rely on.

#include "rtf/RTFDocumentAttributes.h"
#include "rtf/RTFParagraphAttributes.h"
#include "rtf/RTFStyleAttributes.h"

#include <gtest/gtest.h>

namespace {

// Fixes the values that the paragraph, style and document records hold when new, after reset and
// after being copied, without running the reader. New and reset are different states: a new
// paragraph is left-aligned and a reset one has no alignment, while a new style's background
// colour is black and a reset one's is white. The tests first move fields away from these values,
// so that a field left out of a reset or a copy is noticed.
TEST(RTFReaderState, ParagraphResetMeansNotSet)
{
    RTFParagraphAttributes paragraph;
    EXPECT_EQ(paragraph.alignment, RTFUtilities::RTFAlignment::Left);
    paragraph.tabStops = {720, 1440};
    paragraph.pageBreak = true;
    paragraph.useBackgroundColor = true;
    paragraph.backgroundColor = Colors::Red;
    const std::vector<int32_t>* tabs = &paragraph.tabStops;
    paragraph.reset();
    // NotSet lets a paragraph that was reset be told apart from one that was never touched, which
    // still says Left.
    EXPECT_EQ(paragraph.alignment, RTFUtilities::RTFAlignment::NotSet);
    EXPECT_TRUE(paragraph.tabStops.empty());
    EXPECT_EQ(&paragraph.tabStops, tabs);
    // Joined with "or", so the check fails if either flag is still set.
    EXPECT_FALSE(paragraph.pageBreak || paragraph.useBackgroundColor);
    EXPECT_EQ(paragraph.backgroundColor, Colors::White);
}

TEST(RTFReaderState, StyleResetKeepsOnlyTheSkipCount)
{
    RTFStyleAttributes style;
    EXPECT_EQ(style.backgroundColor, Colors::Black);
    EXPECT_EQ(style.unicodeSkipCount, 1);
    // The flags, script level, skip count, link and font are all given values that differ from the
    // reset state before reset is called.
    style.bold = style.italic = style.hidden = style.useBackgroundColor = true;
    style.scriptLevel = 1;
    style.unicodeSkipCount = 2;
    style.hyperlink.assign(1, U'x');
    style.font.font = U"Arial";
    style.font.characterSet = 0;
    // Character set 0 is a real value and counts as set; a font without one holds -1.
    EXPECT_TRUE(style.font.hasCharSet());
    style.reset();
    EXPECT_FALSE(style.bold || style.italic || style.hidden || style.useBackgroundColor);
    EXPECT_EQ(style.scriptLevel, 0);
    EXPECT_EQ(style.unicodeSkipCount, 2);
    EXPECT_TRUE(style.hyperlink.empty());
    EXPECT_EQ(style.backgroundColor, Colors::White);
    EXPECT_TRUE(style.font.font.empty());
    EXPECT_FALSE(style.font.hasCharSet());
}

TEST(RTFReaderState, SetStyleCopiesAllButTheScriptLevel)
{
    RTFStyleAttributes source;
    source.scriptLevel = -1;
    source.bold = true;
    source.font.font = U"Times";
    source.hyperlink = U"target";
    source.unicodeSkipCount = 3;
    RTFStyleAttributes copy(&source);
    // The source has level -1, yet the new record keeps its own starting level of 0.
    EXPECT_EQ(copy.scriptLevel, 0);
    EXPECT_TRUE(copy.bold);
    EXPECT_EQ(copy.font.font, U"Times");
    EXPECT_EQ(copy.hyperlink, U"target");
    EXPECT_EQ(copy.unicodeSkipCount, 3);
    // Clearing the copy's font must not reach the source, so the two records may not share their
    // font.
    copy.font.reset();
    EXPECT_EQ(source.font.font, U"Times");
}

TEST(RTFReaderState, DocumentDefaultsAreLetterSize)
{
    const RTFDocumentAttributes document;
    // In twips, 12240 is 8.5 inches and 15840 is 11 inches; each margin of 1440 is one inch.
    EXPECT_EQ(document.pageWidth, 12240);
    EXPECT_EQ(document.pageHeight, 15840);
    EXPECT_EQ(document.leftMargin, 1440);
    EXPECT_EQ(document.rightMargin, 1440);
    EXPECT_EQ(document.topMargin, 1440);
    EXPECT_EQ(document.bottomMargin, 1440);
}

} // namespace
