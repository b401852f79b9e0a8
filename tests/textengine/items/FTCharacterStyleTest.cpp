/*
 * Checks the character style on its own: a set of text attributes, each with a flag that tells
 * whether the style defines it, so values and flags are tested apart. A style is taken through its
 * setters, cloning, XML and RTF, and the outcome is compared by flagsOf and expectSameValues. Ids
 * come from a counter shared through FTUtilities that loading a style can push forward, so the
 * tests compare ids with one another or with numbers they set themselves.
 */
#include "EngineFixture.h"
#include "platform/text/Text.h"
#include "rtf/RTFCharacterStyle.h"
#include "rtf/RTFParagraphStyle.h"
#include "rtf/RTFWriter.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/core/FTUtilities.h"

#include <any>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace {

// A real writer that also keeps what it was given, so that a test can see
// which styles were added.
class RecordingWriter : public RTFWriter {
public:
    // Keeps a shared pointer before passing the style on, so a test can still read it after the
    // export.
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

// One flag for each attribute, in alphabetical order. flagsOf and the brace lists in the tests
// fill the members by position, so adding or moving one means changing all of those too. The
// defaulted comparison lets a single check cover every flag.
struct Flags {
    bool background, bold, fontName, fontSize, italic, mark, scriptLevel, strikeThrough, textColor, underline;
    bool operator==(const Flags&) const = default;
};

Flags flagsOf(const FTCharacterStyle& s)
{
    // Receives the mark's on/off switch, which is dropped here; only the returned flag counts.
    bool on = false;
    return {s.isBackgroundColorDefined(), s.isBoldDefined(),       s.isFontNameDefined(),
            s.isFontSizeDefined(),        s.isItalicDefined(),     s.isMarkDefined(on),
            s.isScriptLevelDefined(),     s.isStrikeThroughDefined(), s.isTextColorDefined(),
            s.isUnderlineDefined()};
}

constexpr Flags kNothing{false, false, false, false, false, false, false, false, false, false};
constexpr Flags kEverything{true, true, true, true, true, true, true, true, true, true};

class FTCharacterStyleTest : public EngineFixture {
protected:
    std::shared_ptr<FTCharacterStyle> make(const Text& name)
    {
        return std::make_shared<FTCharacterStyle>(view.get(), name);
    }

    // A style that sets every attribute to a value other than the default.
    std::shared_ptr<FTCharacterStyle> full()
    {
        // The name goes beyond ASCII, so the XML tests also cover its conversion to UTF-8 and
        // back.
        auto s = make(U"Überschrift ✓");
        s->setBackgroundColor(Color(0x102030));
        s->setBold(true);
        s->setFontName(U"Liberation Serif");
        s->setFontSize(18);
        s->setItalic(true);
        s->setMarkColor(Color(0xFFFF00));
        s->setScriptLevel(-1);
        s->setStrikeThrough(true);
        s->setTextColor(Color(0xAA0000));
        s->setUnderline(true);
        return s;
    }

    // Writes the style to a fresh element and reads it back.
    std::shared_ptr<FTCharacterStyle> roundTrip(const FTCharacterStyle& s)
    {
        // Each call appends another element to the same document, so several styles can make the
        // trip within one test.
        pugi::xml_node e = xml.append_child("FTCharacterStyle");
        s.getXML(e);
        return std::make_shared<FTCharacterStyle>(view.get(), e);
    }

    // Ids and tags are not compared, because a clone gets a new id and no tag; tests that care
    // about them check them separately.
    void expectSameValues(const FTCharacterStyle& a, const FTCharacterStyle& b)
    {
        EXPECT_EQ(a.getStyleName(), b.getStyleName());
        EXPECT_EQ(a.getBackgroundColor(), b.getBackgroundColor());
        EXPECT_EQ(a.getBold(), b.getBold());
        EXPECT_EQ(a.getFontName(), b.getFontName());
        EXPECT_EQ(a.getFontSize(), b.getFontSize());
        EXPECT_EQ(a.getItalic(), b.getItalic());
        EXPECT_EQ(a.getMarkColor(), b.getMarkColor());
        // The two start out different, so the comparison fails if neither call writes its switch.
        // The returned flags are compared at the end through flagsOf.
        bool onA = false, onB = true;
        a.isMarkDefined(onA);
        b.isMarkDefined(onB);
        EXPECT_EQ(onA, onB);
        EXPECT_EQ(a.getScriptLevel(), b.getScriptLevel());
        EXPECT_EQ(a.getStrikeThrough(), b.getStrikeThrough());
        EXPECT_EQ(a.getTextColor(), b.getTextColor());
        EXPECT_EQ(a.getUnderline(), b.getUnderline());
        EXPECT_EQ(flagsOf(a), flagsOf(b));
    }

    pugi::xml_document xml;
};

TEST_F(FTCharacterStyleTest, NamedStyleTakesFreshIdsAndDefinesNothing)
{
    auto a = make(U"A");
    auto b = make(U"B");
    EXPECT_NE(a->getId(), 0);
    EXPECT_NE(a->getId(), b->getId());
    EXPECT_EQ(a->getStyleName(), U"A");
    EXPECT_EQ(flagsOf(*a), kNothing);
    // An undefined attribute still has a readable value, here size 0 and colour 0, so the value
    // alone does not tell whether it was set.
    EXPECT_EQ(a->getFontSize(), 0);
    EXPECT_EQ(a->getTextColor(), Color(0));
    EXPECT_EQ(a->getParentControl(), view.get());
    EXPECT_EQ(a->getDoc(), doc);
}

TEST_F(FTCharacterStyleTest, SettersDefineWhatTheySet)
{
    auto s = make(U"S");
    s->setBold(false);
    // Black is also what a fresh style's text colour reads as, so the flag has to come from the
    // call itself and not from a change of value.
    s->setTextColor(Color(0x000000));
    Flags expected = kNothing;
    expected.bold = expected.textColor = true;
    EXPECT_EQ(flagsOf(*s), expected);

    s->setId(77);
    EXPECT_EQ(s->getId(), 77);
    EXPECT_EQ(flagsOf(*s), expected);

    // Without a colour the background is white and no longer defined.
    s->setBackgroundColor(Color(0x123456));
    EXPECT_TRUE(s->isBackgroundColorDefined());
    s->setBackgroundColor();
    EXPECT_FALSE(s->isBackgroundColorDefined());
    EXPECT_EQ(s->getBackgroundColor(), Color(0xFFFFFF));
}

TEST_F(FTCharacterStyleTest, MarkFlagCoversTheSwitchAndTheColour)
{
    auto s = make(U"M");
    bool on = true;
    EXPECT_FALSE(s->isMarkDefined(on));
    EXPECT_FALSE(on); // the switch is handed back even when undefined

    // The mark goes through three states: undefined, defined as on, and defined as off. This
    // differs from the background, where the call without a colour drops the flag.
    s->setMarkColor(Color(0x00FF00));
    EXPECT_TRUE(s->isMarkDefined(on));
    EXPECT_TRUE(on);
    EXPECT_EQ(s->getMarkColor(), Color(0x00FF00));

    // Defines the absence of a mark.
    s->setMarkColor();
    EXPECT_TRUE(s->isMarkDefined(on));
    EXPECT_FALSE(on);
    EXPECT_EQ(s->getMarkColor(), Color(0xFFFFFF));
}

TEST_F(FTCharacterStyleTest, PlainDefinesSevenAttributesAndKeepsFontSizeAndMark)
{
    // Two styles are needed: the full one shows which values setPlain resets, but all its flags
    // are set already, so only the untouched one can show which flags the call sets.
    auto s = full();
    auto untouched = make(U"U");
    untouched->setPlain();
    s->setPlain();

    EXPECT_EQ(s->getBackgroundColor(), Color(0xFFFFFF));
    EXPECT_FALSE(s->getBold());
    EXPECT_FALSE(s->getItalic());
    EXPECT_FALSE(s->getStrikeThrough());
    EXPECT_FALSE(s->getUnderline());
    EXPECT_EQ(s->getScriptLevel(), 0);
    EXPECT_EQ(s->getTextColor(), Color(0x000000));
    EXPECT_EQ(s->getFontName(), U"Liberation Serif");
    EXPECT_EQ(s->getFontSize(), 18);
    bool on = false;
    EXPECT_TRUE(s->isMarkDefined(on));
    EXPECT_TRUE(on);

    Flags seven = kEverything;
    // Ten flags less these three leave the seven that setPlain defines.
    seven.fontName = seven.fontSize = seven.mark = false;
    EXPECT_EQ(flagsOf(*untouched), seven);
}

TEST_F(FTCharacterStyleTest, FontSizeStepsStayBetweenOneAndAThousand)
{
    // A start size with the results of one step up and one step down from it. The step up is held
    // only at 1000 and the step down only at 1: 1500 goes up to 1000 but down to 1499, and -5 goes
    // down to 1 but up to -4.
    struct Case {
        int32_t start;
        int32_t bigger;
        int32_t smaller;
    };
    for (const Case c : {Case{0, 1, 1}, Case{1, 2, 1}, Case{12, 13, 11}, Case{999, 1000, 998},
                         Case{1000, 1000, 999}, Case{1500, 1000, 1499}, Case{-5, -4, 1}}) {
        auto s = make(U"S");
        s->setFontSize(c.start);
        s->makeFontBigger();
        EXPECT_EQ(s->getFontSize(), c.bigger) << c.start;
        // Back to the start, so that both steps are measured from the same size.
        s->setFontSize(c.start);
        s->makeFontSmaller();
        EXPECT_EQ(s->getFontSize(), c.smaller) << c.start;
    }
    auto undefinedSize = make(U"U");
    // Stepping moves the value from 0 to 1 but sets no flag, unlike setFontSize.
    undefinedSize->makeFontBigger();
    EXPECT_EQ(undefinedSize->getFontSize(), 1);
    EXPECT_FALSE(undefinedSize->isFontSizeDefined());
}

TEST_F(FTCharacterStyleTest, CloneCopiesEverythingButIdAndTag)
{
    auto s = full();
    s->setTag(std::string("mine"));
    auto partial = make(U"P");
    partial->setItalic(true);

    // The partial source shows that flags which are not set are copied as such, which the full one
    // cannot show.
    for (const auto& source : {s, partial}) {
        auto copyStyle = std::dynamic_pointer_cast<FTCharacterStyle>(source->clone());
        ASSERT_TRUE(copyStyle);
        expectSameValues(*source, *copyStyle);
        EXPECT_NE(copyStyle->getId(), source->getId());
        EXPECT_NE(copyStyle->getId(), 0);
        EXPECT_EQ(copyStyle->getParentControl(), view.get());
        EXPECT_FALSE(copyStyle->tag().has_value());
    }
}

TEST_F(FTCharacterStyleTest, XmlWritesTheValueForms)
{
    auto s = full();
    // A fixed id makes the sid text predictable, since a new style draws its id from the running
    // counter.
    s->setId(4242);
    pugi::xml_node e = xml.append_child("FTCharacterStyle");
    s->getXML(e);

    EXPECT_EQ(TextUtil::fromUtf8(e.attribute("n").value()), U"Überschrift ✓");
    EXPECT_STREQ(e.attribute("sid").value(), "4242");
    // Colours are written as red, green and blue in decimal: 0x102030 gives 16 32 48, and 0xAA0000
    // below gives 170 0 0.
    EXPECT_STREQ(e.attribute("bc").value(), "16 32 48");
    EXPECT_STREQ(e.attribute("bcd").value(), "true");
    EXPECT_STREQ(e.attribute("s").value(), "18");
    EXPECT_STREQ(e.attribute("mc").value(), "255 255 0");
    EXPECT_STREQ(e.attribute("mo").value(), "true");
    EXPECT_STREQ(e.attribute("sl").value(), "-1");
    EXPECT_STREQ(e.attribute("tc").value(), "170 0 0");
    EXPECT_STREQ(e.attribute("u").value(), "true");
    // The style's tag is the document's to write; getXML leaves it out.
    EXPECT_FALSE(e.attribute("tg"));
}

TEST_F(FTCharacterStyleTest, FullStyleSurvivesXml)
{
    auto s = full();
    auto back = roundTrip(*s);
    expectSameValues(*s, *back);
    // Unlike a clone, a style read from XML keeps the id it was written with.
    EXPECT_EQ(back->getId(), s->getId());
    EXPECT_EQ(flagsOf(*back), kEverything);
}

TEST_F(FTCharacterStyleTest, PartialStyleStaysPartialThroughXml)
{
    auto s = make(U"Partial");
    s->setFontSize(24);
    s->setTextColor(Color(0x0000FF));
    // A defined false has to come back as defined, and not be lost as if it had never been set.
    s->setStrikeThrough(false);

    auto back = roundTrip(*s);
    Flags expected = kNothing;
    expected.fontSize = expected.textColor = expected.strikeThrough = true;
    EXPECT_EQ(flagsOf(*back), expected);
    expectSameValues(*s, *back);

    // Nothing defined stays nothing defined.
    EXPECT_EQ(flagsOf(*roundTrip(*make(U"Empty"))), kNothing);
}

TEST_F(FTCharacterStyleTest, ElementWithoutFlagsOfTheOlderFormDefinesTheSix)
{
    pugi::xml_node e = xml.append_child("FTCharacterStyle");
    e.append_attribute("n") = "Old";
    e.append_attribute("sid") = "3";
    // TRUE here and True below show that case does not matter in a boolean.
    e.append_attribute("b") = "TRUE";
    e.append_attribute("f") = "Courier";
    // The fraction is cut off, not rounded, so 12.9 reads as 12.
    e.append_attribute("s") = "12.9";
    e.append_attribute("i") = "1";
    // The part that is no number counts as 0 and the others keep their places, which gives 10, 0,
    // 30.
    e.append_attribute("tc") = "10 abc 30";
    e.append_attribute("tcd") = "True";
    auto s = std::make_shared<FTCharacterStyle>(view.get(), e);

    EXPECT_EQ(s->getStyleName(), U"Old");
    EXPECT_EQ(s->getId(), 3);
    EXPECT_TRUE(s->getBold());
    EXPECT_FALSE(s->getItalic()); // only "true" reads as true
    EXPECT_EQ(s->getFontSize(), 12);
    EXPECT_EQ(s->getTextColor(), Color::fromRGB(10, 0, 30));
    EXPECT_EQ(s->getBackgroundColor(), Color(0xFFFFFF));
    // Bold, font name, font size, italic, strike-through and underline count as defined when their
    // flags are absent, even the last two, which have no value here either. Text colour is defined
    // through tcd. Background, mark and script level, with neither value nor flag, stay undefined.
    Flags expected{false, true, true, true, true, false, false, true, true, true};
    EXPECT_EQ(flagsOf(*s), expected);
}

TEST_F(FTCharacterStyleTest, EmptyElementReadsAsDefaults)
{
    auto s = std::make_shared<FTCharacterStyle>(view.get(), xml.append_child("FTCharacterStyle"));
    EXPECT_EQ(s->getStyleName(), U"");
    EXPECT_EQ(s->getId(), 0);
    EXPECT_EQ(s->getBackgroundColor(), Color(0xFFFFFF));
    EXPECT_EQ(s->getMarkColor(), Color(0xFFFFFF));
    // A text colour missing from the XML reads as white, while a style made by name starts with
    // black.
    EXPECT_EQ(s->getTextColor(), Color(0xFFFFFF));
    EXPECT_EQ(s->getFontName(), U"");
    EXPECT_EQ(s->getFontSize(), 0);
    EXPECT_EQ(s->getScriptLevel(), 0);
    // The same six as for the older form; without tcd the text colour is undefined too.
    Flags expected{false, true, true, true, true, false, false, true, false, true};
    EXPECT_EQ(flagsOf(*s), expected);
}

TEST_F(FTCharacterStyleTest, TagTravelsThroughTheViewsEvents)
{
    // The two hooks turn a tag into text and back. The cast throws for a tag that is not a
    // std::string, so every tag written through this hook must be one.
    view->xmlEncodeTag = [](const FTBase& o) { return std::any_cast<std::string>(o.tag()); };
    view->xmlDecodeTag = [](const std::string& data, FTBase& o) { o.setTag(data); };
    auto s = full();
    s->setTag(std::string("style tag <&>"));
    pugi::xml_node e = xml.append_child("FTCharacterStyle");
    s->getXML(e);
    // A step of its own after getXML, which writes no tag; without it there would be no tg
    // attribute to decode below.
    s->getXMLTagData(e);
    ASSERT_TRUE(e.attribute("tg"));

    auto back = std::make_shared<FTCharacterStyle>(view.get(), e);
    view->callXmlDecodeTag(e.attribute("tg").value(), *back);
    EXPECT_EQ(std::any_cast<std::string>(back->tag()), "style tag <&>");
}

TEST_F(FTCharacterStyleTest, LoadedIdsAreNeverHandedOutAgain)
{
    const int32_t before = FTUtilities::getNewID();
    // Lies well ahead of the counter, so that loading it has to make the counter jump. If before
    // is 40, loaded is 1040 and the next new style must get an id above 1040.
    const int32_t loaded = before + 1000;

    pugi::xml_node e = xml.append_child("FTCharacterStyle");
    e.append_attribute("sid") = loaded;
    auto fromXml = std::make_shared<FTCharacterStyle>(view.get(), e);
    EXPECT_EQ(fromXml->getId(), loaded);
    EXPECT_GT(make(U"New")->getId(), loaded);

    RTFCharacterStyle rtf(U"R");
    // The style number of an RTF style becomes the id and moves the counter in the same way, in
    // the example to beyond 1540.
    rtf.setStyleNumber(loaded + 500);
    FTCharacterStyle fromRtf(view.get(), rtf);
    EXPECT_EQ(fromRtf.getId(), loaded + 500);
    EXPECT_GT(FTUtilities::getNewID(), loaded + 500);

    // A smaller id read later never moves the counter back.
    const int32_t now = FTUtilities::nextID;
    pugi::xml_node small = xml.append_child("FTCharacterStyle");
    small.append_attribute("sid") = 2;
    FTCharacterStyle low(view.get(), small);
    EXPECT_EQ(FTUtilities::nextID, now);
}

TEST_F(FTCharacterStyleTest, BuiltFromAnRtfStyle)
{
    RTFCharacterStyle rtf(U"Emphasis");
    rtf.setStyleNumber(11);
    rtf.setItalic(true);
    rtf.setFontSize(14);
    rtf.setTextColor(Color(0x336699));
    rtf.setScriptLevel(1);
    FTCharacterStyle s(view.get(), rtf);

    EXPECT_EQ(s.getStyleName(), U"Emphasis");
    EXPECT_EQ(s.getId(), 11);
    EXPECT_TRUE(s.getItalic());
    EXPECT_EQ(s.getFontSize(), 14);
    EXPECT_EQ(s.getTextColor(), Color(0x336699));
    EXPECT_EQ(s.getScriptLevel(), 1);
    // Strike-through is always defined, the mark never.
    Flags expected = kNothing;
    expected.italic = expected.fontSize = expected.textColor = expected.scriptLevel = true;
    expected.strikeThrough = true;
    EXPECT_EQ(flagsOf(s), expected);
    // The RTF style set no strike-through, so what is defined here is its absence.
    EXPECT_FALSE(s.getStrikeThrough());
}

TEST_F(FTCharacterStyleTest, WrittenAsOneRtfCharacterStyle)
{
    auto s = make(U"Callout");
    s->setBold(true);
    s->setFontName(U"Liberation Mono");
    s->setTextColor(Color(0x00AA00));
    s->setScriptLevel(1);
    s->setMarkColor(Color(0xFFFF00));

    RecordingWriter writer;
    // Without a paragraph style to fill, getRTF makes a character style and adds it to the writer
    // itself.
    s->getRTF(writer, nullptr);
    ASSERT_EQ(writer.characterStyles.size(), 1u);
    EXPECT_TRUE(writer.paragraphStyles.empty());
    // The recorded list keeps the style alive for as long as this reference is used.
    const RTFCharacterStyle& r = *writer.characterStyles[0];
    EXPECT_EQ(r.getStyleName(), U"Callout");
    EXPECT_TRUE(r.getBold());
    EXPECT_EQ(r.getFontName(), U"Liberation Mono");
    EXPECT_EQ(r.getTextColor(), Color(0x00AA00));
    EXPECT_TRUE(r.isTextColorDefined());
    // The six effects and the font pass whether defined or not; the background
    // only when defined; script level, mark and id never.
    EXPECT_TRUE(r.isItalicDefined());
    EXPECT_TRUE(r.isUnderlineDefined());
    EXPECT_TRUE(r.isFontSizeDefined());
    EXPECT_FALSE(r.isBackgroundColorDefined());
    EXPECT_FALSE(r.isScriptLevelDefined());
    // The style s has an id other than 0, so the 0 here shows that it was not passed on.
    EXPECT_EQ(r.getStyleNumber(), 0);

    // Read back, the RTF style gives the same look.
    FTCharacterStyle back(view.get(), r);
    // Script level and mark were set on s but cannot return, because the RTF style never received
    // them.
    EXPECT_EQ(back.getStyleName(), U"Callout");
    EXPECT_TRUE(back.getBold());
    EXPECT_EQ(back.getFontName(), U"Liberation Mono");
    EXPECT_EQ(back.getTextColor(), Color(0x00AA00));
    EXPECT_FALSE(back.isBackgroundColorDefined());
}

TEST_F(FTCharacterStyleTest, FillsAGivenRtfParagraphStyleWithoutAddingIt)
{
    auto s = make(U"Body");
    s->setBackgroundColor(Color(0xEEEEEE));
    s->setUnderline(true);
    // Being handed a target, getRTF only copies the attributes into it; adding it to a writer is
    // left to the caller, so both recorded lists stay empty.
    auto target = std::make_shared<RTFParagraphStyle>(U"Body");

    RecordingWriter writer;
    s->getRTF(writer, target);
    EXPECT_TRUE(writer.characterStyles.empty());
    EXPECT_TRUE(writer.paragraphStyles.empty());
    EXPECT_TRUE(target->getUnderline());
    EXPECT_EQ(target->getBackgroundColor(), Color(0xEEEEEE));
    EXPECT_TRUE(target->isBackgroundColorDefined());
    // Text colour follows the same rule as the background: s does not define it, so the target
    // does not either.
    EXPECT_FALSE(target->isTextColorDefined());
}

} // namespace
