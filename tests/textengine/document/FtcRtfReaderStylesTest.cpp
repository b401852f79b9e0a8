// Named styles brought in by the RTF import: a paste adds only what the
// document lacks and never changes the styles its text already uses; a whole
// load may replace them.

#include "FtcRtfReaderFixture.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTParagraphStyle.h"

namespace {

// A stylesheet with "Normal" (\s0), "Heading" (\s1, centred, bold),
// "Emphasis" (\cs2, italic) and "Quote" (\cs3, underlined), and one run in
// each character style.
const std::string kStyledRtf =
    "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\b Heading;}"
    "{\\*\\cs2\\additive\\i Emphasis;}{\\*\\cs3\\additive\\ul Quote;}}"
    "{\\cs2\\i one}{\\cs3\\ul two}}";

} // namespace

class FtcRtfReaderStylesTest : public FtcRtfReaderFixture {
protected:
    FtcRtfReaderStylesTest()
    {
        heading = std::make_shared<FTParagraphStyle>(view.get(), U"Heading");
        heading->setAlignment(3);
        heading->setItalic(true);
        doc->addParagraphStyle(heading);
        emphasis = std::make_shared<FTCharacterStyle>(view.get(), U"Emphasis");
        emphasis->setBold(true);
        doc->addCharacterStyle(emphasis);
        // Another style that happens to own the number the RTF gives "Quote".
        other = std::make_shared<FTCharacterStyle>(view.get(), U"Other");
        other->setId(3);
        doc->addCharacterStyle(other);
    }

    std::shared_ptr<FTParagraphStyle> heading;
    std::shared_ptr<FTCharacterStyle> emphasis;
    std::shared_ptr<FTCharacterStyle> other;
};

TEST_F(FtcRtfReaderStylesTest, PasteAddsOnlyStylesTheDocumentLacks)
{
    const auto defaultStyle = doc->getDefaultParagraphStyle();
    host(U"XY", 1);
    ASSERT_TRUE(doc->insertRtfString(kStyledRtf));

    // The document's own styles stay as they are, under their keys.
    EXPECT_EQ(doc->getParagraphStyle(U"Heading"), heading);
    EXPECT_EQ(heading->getAlignment(), 3);
    EXPECT_EQ(doc->getCharacterStyle(U"Emphasis"), emphasis);
    EXPECT_EQ(doc->getCharacterStyle(3), other);
    EXPECT_EQ(doc->getParagraphStyle(0), defaultStyle);

    // The new ones come in under ids of their own.
    ASSERT_TRUE(doc->hasParagraphStyle(U"Normal"));
    EXPECT_NE(doc->getParagraphStyle(U"Normal")->getId(), defaultStyle->getId());
    const auto quote = doc->getCharacterStyle(U"Quote");
    ASSERT_TRUE(quote);
    EXPECT_NE(quote->getId(), 3);
    EXPECT_TRUE(quote->getUnderline());

    // The pasted runs name the document's styles by what they are called.
    EXPECT_EQ(runWith(0, U"one").getCharacterStyle(), emphasis->getId());
    EXPECT_EQ(runWith(0, U"two").getCharacterStyle(), quote->getId());
    // Their look is the RTF's.
    EXPECT_TRUE(runWith(0, U"one").italic);
    EXPECT_FALSE(runWith(0, U"one").bold);
}

TEST_F(FtcRtfReaderStylesTest, SecondPasteChangesNothing)
{
    host(U"XY", 1);
    ASSERT_TRUE(doc->insertRtfString(kStyledRtf));
    const auto characterStyles = doc->getCharacterStyles();
    const auto paragraphStyles = doc->getParagraphStyles();
    ASSERT_TRUE(doc->insertRtfString(kStyledRtf));
    EXPECT_EQ(doc->getCharacterStyles(), characterStyles);
    EXPECT_EQ(doc->getParagraphStyles(), paragraphStyles);
}

TEST_F(FtcRtfReaderStylesTest, WholeLoadReplacesStylesOfTheSameName)
{
    doc->setRTF(kStyledRtf);
    const auto loaded = doc->getParagraphStyle(U"Heading");
    EXPECT_NE(loaded, heading);
    EXPECT_EQ(loaded->getAlignment(), 2);
    EXPECT_TRUE(loaded->getBold());
    // It takes the place and id of the style it replaces, and no style takes
    // the default paragraph style's id.
    EXPECT_EQ(loaded->getId(), heading->getId());
    EXPECT_EQ(doc->getParagraphStyle(0), doc->getDefaultParagraphStyle());
    // Character styles are keyed by number: "Quote" replaces "Other".
    EXPECT_EQ(doc->getCharacterStyle(3)->getStyleName(), U"Quote");
    EXPECT_EQ(runWith(0, U"two").getCharacterStyle(), 3);
}

TEST_F(FtcRtfReaderStylesTest, StyleNumberedZeroGetsAnIdOfItsOwn)
{
    // Id 0 stands for no style: a style the RTF numbers 0 must not take it.
    const std::string rtf = "{\\rtf1{\\stylesheet{\\*\\cs0\\additive\\b Zero;}}x}";
    for (const bool load : {true, false}) {
        doc->deleteAll();
        if (load)
            doc->setRTF(rtf);
        else
            ASSERT_TRUE(doc->insertRtfString(rtf));
        const auto zero = doc->getCharacterStyle(U"Zero");
        ASSERT_TRUE(zero) << load;
        EXPECT_NE(zero->getId(), 0) << load;
        EXPECT_FALSE(doc->getCharacterStyle(0)) << load;
    }
}
