// The value forms of the script file's attributes, as other programs read
// them: reals in plain decimal notation, texts that any XML 1.0 reader takes.

#include "textengine/core/FTXmlAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Gives the attribute text exactly as setReal() stored it, before any parsing. The result is
// copied into a string because the document that owns the characters ends with this function.
std::string writtenReal(double value)
{
    pugi::xml_document xml;
    pugi::xml_node element = xml.append_child("e");
    FTXml::setReal(element, "v", value);
    return element.attribute("v").value();
}

TEST(FTXmlAttributesTest, RealsAreWrittenInPlainDecimalWithTheFewestDigits)
{
    struct Case {
        double value;
        const char* text;
    };
    // Negative zero loses its sign, and NaN and infinity, which have no decimal form, become "0".
    // For 1.0 / 3.0, sixteen digits are enough to get the same double back.
    const Case cases[] = {
        {8.5, "8.5"},
        {11.0, "11"},
        {0.15, "0.15"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {100000.0, "100000"},
        {1e21, "1000000000000000000000"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writtenReal(c.value), c.text);
}

TEST(FTXmlAttributesTest, EveryFiniteRealReadsBackExactlyWithoutAnExponent)
{
    // The sum 0.1 + 0.2 needs all 17 significant digits (0.30000000000000004), and the limits are
    // the smallest and largest magnitudes a double holds.
    const double values[] = {2.7755575615628914e-17, 0.1 + 0.2, 123456789.125, 1e-300,
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max()};
    for (const double value : values) {
        pugi::xml_document xml;
        pugi::xml_node element = xml.append_child("e");
        FTXml::setReal(element, "v", value);
        const std::string text = element.attribute("v").value();
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // Compared exactly, not within a tolerance, so a single lost digit fails.
        EXPECT_EQ(FTXml::realOf(element, "v"), value) << text;
    }
}

TEST(FTXmlAttributesTest, TextsKeepWhatXmlCanHoldAndLoseTheRest)
{
    struct Case {
        std::string value;
        std::string readBack;
    };
    // XML 1.0 forbids most control characters as well as U+FFFE and U+FFFF (EF BF BE and EF BF
    // BF), so these vanish; U+FFFD and 0x7F are allowed and stay. Split literals keep a hex escape
    // from swallowing the letter after it.
    const Case cases[] = {
        {"a\tb\nc\rd", "a\tb\nc\rd"},
        {"<&\"'>]]>", "<&\"'>]]>"},
        {"\xC3\x9C \xE2\x9C\x93 \xF0\x9F\x98\x80 \xEF\xBF\xBD", "\xC3\x9C \xE2\x9C\x93 \xF0\x9F\x98\x80 \xEF\xBF\xBD"},
        {"A\x01" "B\x1F" "C\x7F", "ABC\x7F"},
        {"x\xEF\xBF\xBF" "y\xEF\xBF\xBE" "z", "xyz"},
    };
    for (const Case& c : cases) {
        pugi::xml_document xml;
        FTXml::setText(xml.append_child("e"), "v", c.value);
        // Goes through saved text, since a parser turns a bare tab or line break in an attribute
        // into a space; only escaped ones come back unchanged.
        std::ostringstream saved;
        xml.save(saved, "", pugi::format_raw, pugi::encoding_utf8);

        pugi::xml_document reread;
        ASSERT_TRUE(reread.load_string(saved.str().c_str())) << saved.str();
        EXPECT_EQ(std::string(reread.first_child().attribute("v").value()), c.readBack) << saved.str();
    }
}

} // namespace
