// Fields: hyperlinks carry their target through the whole result; other
// fields show their result; instructions are never text.

#include "RecordingReader.h"

#include <gtest/gtest.h>

namespace {

// Checks how fields become linked text, at two levels. The first test passes bare instructions,
// one TargetCase at a time, straight to RTFReader::hyperlinkTarget. The others run RTF strings
// through readRTF and look at the plain text and at the style recorded with each piece of text,
// since a link is a style property that has to start with the result and stop when its field
// closes.
struct TargetCase {
    const char* instruction;
    const char32_t* target;
};

TEST(RTFReaderFields, HyperlinkTargetOfAnInstruction)
{
    // The keyword matches in either case but must be the whole first word, so HYPERLINKS and REF
    // HYPERLINK give an empty target. The argument of \l is appended after a '#', even with no
    // file before it, while the arguments of \o and \t are left out. A doubled backslash in the
    // instruction counts as one.
    const TargetCase cases[] = {
        {"HYPERLINK \"page\"", U"page"},
        {"  HYPERLINK page  ", U"page"},
        {"hyperlink \"http://a.example/b c\"", U"http://a.example/b c"},
        {"HYPERLINK \"doc.rtf\" \\l \"part2\"", U"doc.rtf#part2"},
        {"HYPERLINK \\l \"top\"", U"#top"},
        {"HYPERLINK \"x\" \\o \"tool tip\" \\t \"_blank\"", U"x"},
        {"HYPERLINK \"C:\\\\dir\\\\file.txt\"", U"C:\\dir\\file.txt"},
        // Quotes of the target itself, as LibreOffice writes them: unescaped.
        {"HYPERLINK \"https://example.org/a?b=1&c=\"2\"\" ", U"https://example.org/a?b=1&c=\"2\""},
        {"HYPERLINK \"say\"\\o \"tip\"", U"say"},
        {"HYPERLINK \"first\" \"second\"", U"first"},
        {"HYPERLINK \"\"", U""},
        {"HYPERLINK", U""},
        {"HYPERLINKS \"x\"", U""},
        {"PAGE", U""},
        {"REF HYPERLINK", U""},
    };
    for (const TargetCase& c : cases)
        EXPECT_EQ(RTFReader::hyperlinkTarget(TextUtil::fromUtf8(c.instruction)), Text(c.target)) << c.instruction;
}

TEST(RTFReaderFields, WriterHyperlinkGivesLinkedTextAndEndsWithTheField)
{
    // The form the system's own writer produces for a linked run.
    auto reader = readRTF("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}"
                          "before {\\field{\\*\\fldinst{HYPERLINK \"page\"}}{\\fldrslt \\ul \\cf1 link}} after}");
    EXPECT_EQ(reader->plainText(), "before link after");
    const RecordedEvent* link = reader->find("link");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->style.hyperlink, U"page");
    EXPECT_TRUE(link->style.underline);
    EXPECT_EQ(link->style.textColor, Colors::Blue);
    const RecordedEvent* after = reader->find("after");
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->style.hyperlink.empty());
    EXPECT_FALSE(after->style.underline);
    EXPECT_FALSE(after->style.useForegroundColor);
}

TEST(RTFReaderFields, EveryFragmentOfTheResultKeepsTheLink)
{
    auto reader = readRTF("{\\rtf1\\ansi{\\field{\\*\\fldinst HYPERLINK \"x\"}"
                          "{\\fldrslt{\\b Click }{caf\\'e9 \\u8364?}{\\i here}}}}");
    EXPECT_EQ(reader->plainText(), "Click café €here");
    const auto events = reader->textEvents();
    // There are three formatting groups, so a fourth event means that an escape has split the run
    // inside one of them. Such a piece must carry the link too.
    ASSERT_GE(events.size(), 4u);
    for (const RecordedEvent* e : events)
        EXPECT_EQ(e->style.hyperlink, U"x") << TextUtil::toUtf8(e->text);
    EXPECT_TRUE(reader->find("Click")->style.bold);
    EXPECT_FALSE(reader->find("here")->style.bold);
    EXPECT_TRUE(reader->find("here")->style.italic);
}

TEST(RTFReaderFields, DataFieldAndNestedGroupsOfTheInstruction)
{
    // The instruction is joined from its nested groups, HYPER and LINK, without the \datafield
    // digits. Backslashes are reduced twice: four in the RTF become two in the instruction, and
    // those become the single one in the target.
    auto reader = readRTF("{\\rtf1{\\field{\\*\\fldinst {\\rtlch HYPER}{LINK \"a\\\\\\\\b\"}{\\*\\datafield 00ff00}}"
                          "{\\fldrslt t}}}");
    EXPECT_EQ(reader->plainText(), "t");
    EXPECT_EQ(reader->find("t")->style.hyperlink, U"a\\b");
}

TEST(RTFReaderFields, NoLinkWithoutTarget)
{
    auto reader = readRTF("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"\" }{\\fldrslt shown}}}");
    EXPECT_EQ(reader->plainText(), "shown");
    EXPECT_TRUE(reader->find("shown")->style.hyperlink.empty());
}

TEST(RTFReaderFields, NestedFieldInResult)
{
    // The inner PAGE field has no target of its own, so "7" keeps the outer link. Closing the
    // inner field must not end that link either, which " b" checks.
    auto reader = readRTF("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"outer\"}{\\fldrslt a "
                          "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} b}}c}");
    EXPECT_EQ(reader->plainText(), "a 7 bc");
    EXPECT_EQ(reader->find("7")->style.hyperlink, U"outer");
    EXPECT_EQ(reader->find(" b")->style.hyperlink, U"outer");
    EXPECT_TRUE(reader->find("c")->style.hyperlink.empty());
}

TEST(RTFReaderFields, InstructionOutsideAFieldIsDropped)
{
    EXPECT_EQ(readRTF("{\\rtf1 a{\\*\\fldinst HYPERLINK \"x\"}b}")->plainText(), "ab");
}

TEST(RTFReaderFields, ResultMarkedIgnorableIsStillTheFieldsText)
{
    // A word processor's form: the result group marked ignorable. Outside a
    // field such a group holds nothing.
    auto reader = readRTF("{\\rtf1 See {\\field{\\*\\fldinst {\\f1 HYPERLINK \"https://a.example/\"}}"
                          "{\\*\\fldrslt{\\f1 the page}}} now{\\*\\fldrslt stray}.}");
    EXPECT_EQ(reader->plainText(), "See the page now.");
    EXPECT_EQ(reader->find("the page")->style.hyperlink, U"https://a.example/");
    EXPECT_TRUE(reader->find(" now")->style.hyperlink.empty());
}

TEST(RTFReaderFields, TruncatedFieldKeepsWhatWasRead)
{
    // The instruction group is closed before the input breaks off, so the target is already known
    // when "wor" is read.
    auto reader = readRTF("{\\rtf1 Hello {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt wor");
    EXPECT_EQ(reader->plainText(), "Hello wor");
    EXPECT_EQ(reader->find("wor")->style.hyperlink, U"x");
}

TEST(RTFReaderFields, LinkEndsWithItsFieldInGroupsTooDeepToKeep)
{
    // The field opens below the depth at which group states are saved, so restoring a saved state
    // cannot be what ends its link. The text " after" follows in the same deep group and must be
    // unlinked.
    const int depth = RTFReader::kMaxSavedGroups + 50;
    auto reader = readRTF("{\\rtf1 " + std::string(depth, '{') + "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}"
                          " after" + std::string(depth, '}') + "}");
    EXPECT_EQ(reader->plainText(), "link after");
    EXPECT_EQ(reader->find("link")->style.hyperlink, U"x");
    EXPECT_TRUE(reader->find(" after")->style.hyperlink.empty());
}

TEST(RTFReaderFields, FieldsPastTheLimitArePassedOverWhole)
{
    // Nested in each other's results; the inner ones past the limit give
    // neither their result nor their instruction to the fields around them.
    std::string rtf = "{\\rtf1 ";
    const int depth = RTFReader::kMaxOpenFields + 8;
    for (int i = 0; i < depth; ++i) {
        rtf += "{\\field{\\*\\fldinst HYPERLINK \"u";
        rtf += std::to_string(i);
        rtf += "\"}{\\fldrslt x";
    }
    // Each pass of the loop leaves two groups open, \field and \fldrslt, hence two closing braces
    // per level.
    rtf += std::string(2 * static_cast<size_t>(depth), '}') + " after}";
    auto reader = readRTF(rtf);
    EXPECT_EQ(reader->plainText(), std::string(RTFReader::kMaxOpenFields, 'x') + " after");
    const auto texts = reader->textEvents();
    // One event for the "x" of each field within the limit, plus one for " after".
    ASSERT_EQ(texts.size(), static_cast<size_t>(RTFReader::kMaxOpenFields) + 1);
    std::string innermost = "u";
    // Fields count from 0, so the deepest one kept is number kMaxOpenFields - 1. Its target would
    // differ if an instruction from further in had leaked into it.
    innermost.append(std::to_string(RTFReader::kMaxOpenFields - 1));
    EXPECT_EQ(TextUtil::toUtf8(texts[RTFReader::kMaxOpenFields - 1]->style.hyperlink), innermost);
    EXPECT_TRUE(texts.back()->style.hyperlink.empty());
}

} // namespace

