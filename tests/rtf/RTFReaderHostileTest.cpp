// Damaged and hostile input: the reader finishes, raises no error and keeps
// the text it can read.

#include "RecordingReader.h"

#include <gtest/gtest.h>

namespace {

// Feeds the reader broken or oversized RTF, mostly built with this helper by repeating a short
// piece thousands of times. Each test then checks that the readable text survives and, where
// formatting or links are involved, that they do not leak past the groups that set them. Several
// depths and sizes are taken from the reader's own limits, so those tests follow when a limit
// changes.
std::string repeat(std::string_view s, int n)
{
    std::string out;
    // The cast needs n to be zero or more; a negative count would turn into a huge size.
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(RTFReaderHostile, DeepNestingKeepsTextAndRestoresOuterState)
{
    // A reader that called itself once per group could run out of stack at this depth.
    const int depth = 200000;
    auto reader = readRTF("{\\rtf1 {\\b " + repeat("{\\i ", depth) + "deep" + repeat("}", depth) + "}out}");
    EXPECT_EQ(reader->plainText(), "deepout");
    const RecordedEvent* deep = reader->find("deep");
    ASSERT_TRUE(deep);
    EXPECT_TRUE(deep->style.bold && deep->style.italic);
    const RecordedEvent* out = reader->find("out");
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->style.bold || out->style.italic);
}

// Text boxes inside text boxes, far deeper than any document nests them:
// the reader finishes and keeps the outer boxes' text.
TEST(RTFReaderHostile, TextBoxesNestedDeepFinish)
{
    const int depth = 100000;
    // Each box opens three groups, so three braces close it. The checks cover the "b" of the three
    // outermost boxes and the text after them all, and leave open what becomes of the inner ones.
    auto reader = readRTF("{\\rtf1 a" + repeat("{\\shp{\\*\\shpinst{\\shptxt b", depth) + repeat("}}}", depth) + "c}");
    const std::string text = reader->plainText();
    EXPECT_EQ(text.substr(0, 4), "abbb");
    EXPECT_EQ(text.back(), 'c');
}

TEST(RTFReaderHostile, GroupsBeyondTheSavedDepthStayBalanced)
{
    // Past the depth that is saved, formatting of inner groups may linger in
    // them, but every group that was saved is restored in order.
    const int depth = RTFReader::kMaxSavedGroups + 50;
    auto reader = readRTF("{\\rtf1 " + repeat("{", depth) + "\\b x" + repeat("}", depth) + "{\\i y}z}");
    EXPECT_TRUE(reader->find("x")->style.bold);
    EXPECT_TRUE(reader->find("y")->style.italic);
    EXPECT_FALSE(reader->find("y")->style.bold);
    EXPECT_FALSE(reader->find("z")->style.bold || reader->find("z")->style.italic);
}

TEST(RTFReaderHostile, DeepNestingUnclosed)
{
    // The plain groups lie inside unknown \* destinations, so their text is dropped with them. The
    // next check has the same depth without such a destination, and without an \rtf1 header, and
    // keeps its text.
    auto reader = readRTF("{\\rtf1 " + repeat("{\\*\\x", 10) + repeat("{", 100000) + "lost");
    EXPECT_EQ(reader->plainText(), "");
    EXPECT_EQ(readRTF(repeat("{", 100000) + "kept")->plainText(), "kept");
}

TEST(RTFReaderHostile, LargeSavedStatesStayWithinTheirBudget)
{
    // Every group would save a long tab list and a long link target.
    const std::string tabs = repeat("\\tx1", 20000);
    // Full copies for 5,000 groups would come to 500,000,000 link characters and 100,000,000 tab
    // stops.
    const std::string rtf = "{\\rtf1 " + tabs + "{\\field{\\*\\fldinst HYPERLINK \"" + std::string(100000, 'u')
        + "\"}{\\fldrslt " + repeat("{", 5000) + "in" + repeat("}", 5000) + "}}out\\par}";
    auto reader = readRTF(rtf);
    EXPECT_EQ(reader->plainText(), "inout\n");
    EXPECT_EQ(reader->find("in")->style.hyperlink.size(), 100000u);
    EXPECT_TRUE(reader->find("out")->style.hyperlink.empty());
    // The tab stops were set outside the groups and must come through whole; the 20,000 equal
    // positions are not merged.
    EXPECT_EQ(reader->paragraphBreaks()[0].tabStops.size(), 20000u);
}

TEST(RTFReaderHostile, BinaryCountsThatCannotBeMet)
{
    // A count that is negative, too large for an integer or beyond the remaining input takes no
    // bytes, so "b" is still read as text.
    for (const char* count : {"2147483647", "99999999999999999999", "-1", "-2147483648", "1000"}) {
        auto reader = readRTF(std::string("{\\rtf1 a\\bin") + count + " b}");
        EXPECT_EQ(reader->plainText(), "ab") << count;
    }
    // A count that can be met takes the two braces as data, so they neither open nor close a
    // group.
    EXPECT_EQ(readRTF("{\\rtf1 a\\bin2 {}b}")->plainText(), "ab");
}

TEST(RTFReaderHostile, HugeParameters)
{
    auto reader = readRTF("{\\rtf1 \\uc2147483647\\u233 abc{\\fs99999999999999999999 x}"
                          "{\\f99999999999\\cf-2147483648\\li-99999999999 y}"
                          "{\\tx99999999999999999 z}}");
    EXPECT_EQ(reader->plainText(), "éxyz");
    EXPECT_EQ(reader->find("x")->style.fontSize, std::numeric_limits<int32_t>::max());
}

TEST(RTFReaderHostile, TruncatedInsideEachDestination)
{
    const char* cases[] = {
        "{\\rtf1 Hi{\\fonttbl{\\f0\\fcharset204 Ari",
        "{\\rtf1 Hi{\\colortbl;\\red255\\gre",
        "{\\rtf1 Hi{\\stylesheet{\\s1\\b Head",
        "{\\rtf1 Hi{\\field{\\*\\fldinst HYPER",
        "{\\rtf1 Hi{\\pict\\pngblip 89504e",
        "{\\rtf1 Hi{\\*\\generator x",
        "{\\rtf1 Hi\\u233",
        "{\\rtf1 Hi\\'e",
        "{\\rtf1 Hi\\",
    };
    for (const char* rtf : cases) {
        auto reader = readRTF(rtf);
        // Just the first two characters are compared, because an escape that was cut off may still
        // add text after them.
        EXPECT_EQ(reader->plainText().substr(0, 2), "Hi") << rtf;
        ASSERT_TRUE(reader->document) << rtf;
    }
}

TEST(RTFReaderHostile, TablesWithManyEntries)
{
    // Each semicolon ends one colour entry, so this table has 100 more than the reader keeps.
    auto reader = readRTF("{\\rtf1{\\colortbl" + repeat(";", RTFReader::kMaxColors + 100) + "}"
                          "{\\fonttbl" + repeat("\\f1 a;", 1000) + "}x}");
    EXPECT_EQ(reader->arColors.size(), RTFReader::kMaxColors);
    EXPECT_EQ(reader->plainText(), "x");
}

TEST(RTFReaderHostile, ManyFieldsAtOneLevel)
{
    // The single brace before "b" closes the \rtf1 group, which also holds the \field words. That
    // ends the link, and text after the outermost group is still read.
    auto reader = readRTF("{\\rtf1 " + repeat("\\field", 1000) + "{\\*\\fldinst HYPERLINK x}{\\fldrslt a}}b");
    EXPECT_EQ(reader->plainText(), "ab");
    EXPECT_TRUE(reader->find("b")->style.hyperlink.empty());
}

} // namespace
