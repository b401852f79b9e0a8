/*
 * Checks FTParagraphStyle by itself: its starting values, its setters, and its way to XML and RTF
 * and back. Besides its value, each of the seven paragraph attributes has a flag saying whether
 * the style defines it, and most tests are about the two staying in step or apart. flagsOf gathers
 * those flags into a ParaFlags, so one comparison covers the set flags and the unset ones alike.
 * The fixture's write and roundTrip go through a document it owns, and RecordingWriter catches the
 * styles handed to the RTF writer.
 */
#include "EngineFixture.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTParagraphStyle.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace {

// Keeps the pointer to each style it is given and then passes the style on to RTFWriter, so the
// writer still does its normal work while a test can look at what arrived.
class RecordingWriter : public RTFWriter {
public:
    void addCharacterStyle(std::shared_ptr<RTFCharacterStyle> style) override
    {
        characterStyles.push_back(style);
        RTFWriter::addCharacterStyle(style);
    }
    void addParagraphStyle(std::shared_ptr<RTFParagraphStyle> style) override
    {
        paragraphStyles.push_back(style);
        RTFWriter::addParagraphStyle(style);
    }
    std::vector<std::shared_ptr<RTFCharacterStyle>> characterStyles;
    std::vector<std::shared_ptr<RTFParagraphStyle>> paragraphStyles;
};

// The seven paragraph flags: space after, alignment, space before, first
// indent, left margin, line spacing, right margin.
struct ParaFlags {
    bool after, alignment, before, firstIndent, left, lineSpacing, right;
    // Compares all seven members, so a flag that came on unexpectedly fails a test just like one
    // that is missing.
    bool operator==(const ParaFlags&) const = default;
};

ParaFlags flagsOf(const FTParagraphStyle& s)
{
    // The values are matched to the members by position. They are all bool, so a wrong order would
    // still compile and has to be kept equal to the declaration by hand.
    return {s.isAfterSpaceDefined(),  s.isAlignmentDefined(),   s.isBeforeSpaceDefined(), s.isFirstIndentDefined(),
            s.isLeftMarginDefined(), s.isLineSpacingDefined(), s.isRightMarginDefined()};
}

constexpr ParaFlags kNone{false, false, false, false, false, false, false};
constexpr ParaFlags kAll{true, true, true, true, true, true, true};

class FTParagraphStyleTest : public EngineFixture {
protected:
    std::shared_ptr<FTParagraphStyle> make(const Text& name)
    {
        return std::make_shared<FTParagraphStyle>(view.get(), name);
    }

    // Defines the seven paragraph attributes but just two of the character ones, italic and font
    // size, so a test can also see that the others stay undefined.
    std::shared_ptr<FTParagraphStyle> full()
    {
        auto s = make(U"Quote");
        s->setItalic(true);
        s->setFontSize(11);
        s->setAfterSpace(0.15);
        s->setAlignment(2);
        // One third has no exact decimal form, so it comes back equal from XML only if enough
        // digits are written.
        s->setBeforeSpace(1.0 / 3.0);
        s->setFirstIndent(-0.25);
        s->setLeftMargin(0.5);
        s->setLineSpacing(1.5);
        s->setRightMargin(0.75);
        return s;
    }

    // Each call appends a new element, so earlier elements stay valid within a test.
    pugi::xml_node write(const FTParagraphStyle& s)
    {
        pugi::xml_node e = xml.append_child("FTParagraphStyle");
        s.getXML(e);
        return e;
    }

    // The id and the name travel with the element, so the result is a second object with the same
    // identity.
    std::shared_ptr<FTParagraphStyle> roundTrip(const FTParagraphStyle& s)
    {
        return std::make_shared<FTParagraphStyle>(view.get(), write(s));
    }

    // Owns the elements and must outlive the nodes that write returns.
    pugi::xml_document xml;
};

TEST_F(FTParagraphStyleTest, NewStyleStartsUndefinedAtItsInitialValues)
{
    auto s = make(U"Body");
    EXPECT_EQ(s->getStyleName(), U"Body");
    EXPECT_NE(s->getId(), 0);
    // -1 is the alignment of a style that has not been given one, and 1.0 the line spacing; the
    // other paragraph values start at 0.
    EXPECT_EQ(s->getAlignment(), -1);
    EXPECT_EQ(s->getLineSpacing(), 1.0);
    EXPECT_EQ(s->getAfterSpace(), 0.0);
    EXPECT_EQ(s->getBeforeSpace(), 0.0);
    EXPECT_EQ(s->getFirstIndent(), 0.0);
    EXPECT_EQ(s->getLeftMargin(), 0.0);
    EXPECT_EQ(s->getRightMargin(), 0.0);
    EXPECT_EQ(flagsOf(*s), kNone);
    EXPECT_FALSE(s->isFontNameDefined());

    // Undefined values are written too, at their starting values. The flag beside them tells a
    // reader that they are not in force.
    pugi::xml_node e = write(*s);
    EXPECT_STREQ(e.attribute("a").value(), "-1");
    EXPECT_STREQ(e.attribute("ls").value(), "1");
    EXPECT_STREQ(e.attribute("fid").value(), "false");
}

TEST_F(FTParagraphStyleTest, SettersDefineAndStoreUnchecked)
{
    auto s = make(U"S");
    // 9 and -2.0 come back as they were given; a setter neither limits its value nor refuses it,
    // and it switches on the flag of its own attribute alone.
    s->setAlignment(9);
    s->setLeftMargin(-2.0);
    EXPECT_EQ(s->getAlignment(), 9);
    EXPECT_EQ(s->getLeftMargin(), -2.0);
    ParaFlags expected = kNone;
    expected.alignment = expected.left = true;
    EXPECT_EQ(flagsOf(*s), expected);
    EXPECT_EQ(flagsOf(*full()), kAll);
}

TEST_F(FTParagraphStyleTest, FullStyleSurvivesXmlWithEveryFlag)
{
    auto s = full();
    auto back = roundTrip(*s);
    EXPECT_EQ(back->getStyleName(), U"Quote");
    // The id is read from the element, so references to the style by id still hold after
    // reloading.
    EXPECT_EQ(back->getId(), s->getId());
    EXPECT_EQ(back->getAfterSpace(), 0.15);
    EXPECT_EQ(back->getAlignment(), 2);
    EXPECT_EQ(back->getBeforeSpace(), 1.0 / 3.0);
    EXPECT_EQ(back->getFirstIndent(), -0.25);
    EXPECT_EQ(back->getLeftMargin(), 0.5);
    EXPECT_EQ(back->getLineSpacing(), 1.5);
    EXPECT_EQ(back->getRightMargin(), 0.75);
    EXPECT_EQ(flagsOf(*back), kAll);
    EXPECT_TRUE(back->getItalic());
    EXPECT_EQ(back->getFontSize(), 11);
    EXPECT_TRUE(back->isFontSizeDefined());
    // Bold was not set in full, and it stays undefined next to italic and font size: the character
    // attributes keep separate flags.
    EXPECT_FALSE(back->isBoldDefined());
}

TEST_F(FTParagraphStyleTest, WritesTheCharacterThenTheParagraphAttributesBeforeAnyExtraFlag)
{
    std::vector<std::string> names;
    // The style and the node are temporaries, but the attributes live in the fixture's document,
    // so the loop can read them.
    for (pugi::xml_attribute a : write(*full()).attributes())
        names.emplace_back(a.name());
    // The first 18 names belong to the character part except for as, which opens the paragraph
    // part and runs on to ls.
    const std::vector<std::string> format = {"n",  "sid", "bc", "bcd", "b",   "f",  "s",   "i",  "mc",
                                             "mo", "md",  "sl", "sld", "st",  "tc", "tcd", "u",  "as",
                                             "a",  "bs",  "fi", "fid", "lm",  "lmd", "rm", "rmd", "ls"};
    // Shows that further flags follow the fixed part, and also keeps the iterator range on the
    // next line inside the vector.
    ASSERT_GT(names.size(), format.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + format.size()), format);
}

TEST_F(FTParagraphStyleTest, PartialStyleStaysPartialThroughXml)
{
    auto s = make(U"Indented");
    s->setLeftMargin(1.25);
    s->setLineSpacing(2.0);
    s->setFontName(U"Liberation Sans");

    auto back = roundTrip(*s);
    ParaFlags expected = kNone;
    expected.left = expected.lineSpacing = true;
    EXPECT_EQ(flagsOf(*back), expected);
    EXPECT_EQ(back->getLeftMargin(), 1.25);
    EXPECT_EQ(back->getLineSpacing(), 2.0);
    // The alignment was written as -1 though undefined, so it reads back as -1 and not as the 0
    // that a missing attribute would give.
    EXPECT_EQ(back->getAlignment(), -1);
    EXPECT_TRUE(back->isFontNameDefined());
    EXPECT_FALSE(back->isFontSizeDefined());
    EXPECT_FALSE(back->isTextColorDefined());
}

TEST_F(FTParagraphStyleTest, ElementOfTheOlderFormKeepsTheFourFlagsUndefined)
{
    // Written without the extra flags: spaces, alignment and line spacing read
    // as values only; indent and margin flags are stored.
    pugi::xml_node e = xml.append_child("FTParagraphStyle");
    e.append_attribute("n") = "Old";
    e.append_attribute("as") = "0.2";
    e.append_attribute("a") = "3";
    e.append_attribute("bs") = "0.1";
    e.append_attribute("fi") = "0.5";
    e.append_attribute("fid") = "true";
    e.append_attribute("lm") = "1";
    e.append_attribute("lmd") = "false";
    // This is no number and reads as 0.0, yet the flag next to it still makes the right margin
    // defined: value and flag are read separately.
    e.append_attribute("rm") = "x";
    e.append_attribute("rmd") = "TRUE";
    e.append_attribute("ls") = "1.5";
    FTParagraphStyle s(view.get(), e);

    EXPECT_EQ(s.getAfterSpace(), 0.2);
    EXPECT_EQ(s.getAlignment(), 3);
    EXPECT_EQ(s.getBeforeSpace(), 0.1);
    EXPECT_EQ(s.getFirstIndent(), 0.5);
    EXPECT_EQ(s.getLeftMargin(), 1.0);
    EXPECT_EQ(s.getRightMargin(), 0.0);
    EXPECT_EQ(s.getLineSpacing(), 1.5);
    ParaFlags expected = kNone;
    // Only the two flags stored as true come on. The left margin has its value 1 but a false flag,
    // and the other four have values without a flag.
    expected.firstIndent = expected.right = true;
    EXPECT_EQ(flagsOf(s), expected);
    // The character part of the older form defines its six attributes.
    EXPECT_TRUE(s.isBoldDefined());
    // The element has no attribute for bold or underline, so these flags do not depend on the
    // values being there.
    EXPECT_TRUE(s.isUnderlineDefined());
}

TEST_F(FTParagraphStyleTest, MissingParagraphAttributesReadAsZero)
{
    FTParagraphStyle s(view.get(), xml.append_child("FTParagraphStyle"));
    // An empty element does not give the starting values of a new style: alignment is 0 instead of
    // -1, and line spacing 0 instead of 1.
    EXPECT_EQ(s.getAlignment(), 0);
    EXPECT_EQ(s.getLineSpacing(), 0.0);
    EXPECT_EQ(flagsOf(s), kNone);
}

TEST_F(FTParagraphStyleTest, BuiltFromAnRtfParagraphStyle)
{
    RTFParagraphStyle rtf(U"Heading");
    // The style number becomes the id of the engine's style, as checked below.
    rtf.setStyleNumber(2);
    rtf.setBold(true);
    rtf.setFontSize(20);
    rtf.setBeforeSpace(0.25);
    rtf.setAlignment(2);
    rtf.setLineSpacing(1.15);
    rtf.setParagraphBackgroundColor(Color(0xDDDDDD));
    FTParagraphStyle s(view.get(), rtf);

    EXPECT_EQ(s.getStyleName(), U"Heading");
    EXPECT_EQ(s.getId(), 2);
    EXPECT_TRUE(s.getBold());
    EXPECT_EQ(s.getFontSize(), 20);
    EXPECT_EQ(s.getBeforeSpace(), 0.25);
    EXPECT_EQ(s.getAlignment(), 2);
    EXPECT_EQ(s.getLineSpacing(), 1.15);
    ParaFlags expected = kNone;
    // Just the three paragraph attributes set on the RTF style become defined; the others keep
    // their flags off.
    expected.before = expected.alignment = expected.lineSpacing = true;
    EXPECT_EQ(flagsOf(s), expected);
    // The RTF paragraph background is not a character background.
    EXPECT_FALSE(s.isBackgroundColorDefined());
    // Strike-through was not set on the RTF style, yet it counts as defined after the conversion.
    EXPECT_TRUE(s.isStrikeThroughDefined());
}

TEST_F(FTParagraphStyleTest, WrittenAsOneRtfParagraphStyle)
{
    auto s = make(U"Plain body");
    s->setFontName(U"Liberation Serif");
    s->setTextColor(Color(0x222222));
    s->setLineSpacing(2.0);
    s->setLeftMargin(0.5);

    RecordingWriter writer;
    s->getRTF(writer);
    EXPECT_TRUE(writer.characterStyles.empty());
    // An ASSERT, because the next line takes the first entry and must not run on an empty vector.
    ASSERT_EQ(writer.paragraphStyles.size(), 1u);
    const RTFParagraphStyle& r = *writer.paragraphStyles[0];
    EXPECT_EQ(r.getStyleName(), U"Plain body");
    EXPECT_EQ(r.getFontName(), U"Liberation Serif");
    EXPECT_EQ(r.getTextColor(), Color(0x222222));
    EXPECT_TRUE(r.isTextColorDefined());
    // Spaces, alignment and line spacing always; indent and margins only when defined.
    EXPECT_TRUE(r.isAfterSpaceDefined());
    EXPECT_TRUE(r.isBeforeSpaceDefined());
    EXPECT_TRUE(r.isAlignmentDefined());
    // The starting value -1 is passed on unchanged, so the RTF style holds a defined alignment of
    // -1.
    EXPECT_EQ(r.getAlignment(), -1);
    EXPECT_EQ(r.getLineSpacing(), 2.0);
    EXPECT_TRUE(r.isLeftMarginDefined());
    EXPECT_EQ(r.getLeftMargin(), 0.5);
    EXPECT_FALSE(r.isFirstIndentDefined());
    EXPECT_FALSE(r.isRightMarginDefined());

    // And back: the engine style built from it has the same paragraph values.
    FTParagraphStyle back(view.get(), r);
    EXPECT_EQ(back.getStyleName(), U"Plain body");
    EXPECT_EQ(back.getLineSpacing(), 2.0);
    EXPECT_EQ(back.getLeftMargin(), 0.5);
    EXPECT_TRUE(back.isLeftMarginDefined());
    EXPECT_FALSE(back.isRightMarginDefined());
    EXPECT_EQ(back.getFontName(), U"Liberation Serif");
}

} // namespace
