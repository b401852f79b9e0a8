/*
 * Runs an RTF lexer over short texts and checks the tokens it delivers, one NextToken call at a
 * time. A helper writes each token as a short string, and a table of inputs compares the whole
 * list, so a row records how one piece of RTF is split. Separate tests look at what that form
 * leaves out: the span a token covers, going back to a token with Rewind, and the state of a token
 * once the data has ended.
 */
#include "rtf/RTFLexer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kind = RTFLexer::Kind;

// Every token of the text in a compact form: W\name:value for words, S\x for
// symbols, { and }, T:text, H:digits, E:bytes; "!" marks a false result.
std::vector<std::string> tokens(std::string_view rtf)
{
    RTFLexer lexer(rtf);
    RTFLexer::Token token;
    std::vector<std::string> out;
    // Ends after 1000 calls, so a lexer that stops moving forward fails the test instead of
    // looping for good.
    for (int guard = 0; guard < 1000; ++guard) {
        const bool more = lexer.NextToken(token);
        std::string s;
        switch (token.kind) {
        case Kind::ControlWord: s = "W" + lexer.GetText(token.name) + ":" + lexer.GetData(token.value); break;
        case Kind::ControlSymbol: s = "S" + lexer.GetText(token.name); break;
        case Kind::GroupOpen: s = "{"; break;
        case Kind::GroupClose: s = "}"; break;
        case Kind::Text: s = "T:" + lexer.GetData(token.value); break;
        case Kind::HexValue: s = "H:" + lexer.GetData(token.value); break;
        case Kind::Error: s = "E:" + lexer.GetData(token.value); break;
        case Kind::EndOfData: s = "end"; break;
        }
        // False ends the list. The plain end of data adds nothing, but any other token delivered
        // with false is kept with its mark, as the lone backslash after "ab" is.
        if (!more) {
            if (token.kind != Kind::EndOfData)
                out.push_back("!" + s);
            return out;
        }
        out.push_back(s);
    }
    ADD_FAILURE() << "lexer did not finish";
    return out;
}

struct LexCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::string input;
    std::vector<std::string> expected;
};

class LexerCases : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerCases, Tokens)
{
    EXPECT_EQ(tokens(GetParam().input), GetParam().expected);
}

// One blank after a control word belongs to the word; a second one is text. \bin3 takes three raw
// bytes, so the brace in a}c closes no group; a count that is negative or runs past the end gives
// an error token, and the rest is read as usual. A name stops at 32 characters: "a" with 39 B
// keeps 31 of them, and the other 8 and the digit become text.
INSTANTIATE_TEST_SUITE_P(
    RTFLexer, LexerCases,
    ::testing::Values(
        LexCase{"empty", "", {}},
        LexCase{"group", "{\\rtf1 Hi}", {"{", "W\\rtf:1", "T:Hi", "}"}},
        LexCase{"oneBlankDelimits", "\\b0 bold", {"W\\b:0", "T:bold"}},
        LexCase{"secondBlankIsText", "\\b  x", {"W\\b:", "T: x"}},
        LexCase{"negativeParameter", "\\fi-360", {"W\\fi:-360"}},
        LexCase{"loneMinus", "\\foo-bar", {"W\\foo:-", "T:bar"}},
        LexCase{"lineBreaksSkipped", "\\par\r\nNext", {"W\\par:", "T:Next"}},
        LexCase{"trailingLineBreaks", "}\r\n", {"}", "T:"}},
        LexCase{"binaryData", "\\bin3 a}c}", {"W\\bin:a}c", "}"}},
        LexCase{"binaryPastEnd", "\\bin9 ab", {"E:9", "T:ab"}},
        LexCase{"binaryNegative", "\\bin-5 abc", {"E:-5", "T:abc"}},
        LexCase{"binaryHuge", "\\bin99999999999999999999 ab", {"E:99999999999999999999", "T:ab"}},
        LexCase{"binaryEmpty", "\\bin x", {"W\\bin:", "T:x"}},
        LexCase{"hexLower", "\\'e9", {"H:e9"}},
        LexCase{"hexUpper", "\\'E9x", {"H:E9", "T:x"}},
        LexCase{"hexBadFirst", "\\'g1", {"E:g", "T:1"}},
        LexCase{"hexBadSecond", "\\'4g!", {"E:g", "T:!"}},
        LexCase{"hexCutShort", "\\'4", {"E:4"}},
        LexCase{"loneBackslash", "ab\\", {"T:ab", "!E:\\"}},
        LexCase{"capitalAfterBackslash", "\\Par", {"S\\P", "T:ar"}},
        // A word that starts with a lower-case letter runs over capitals.
        LexCase{"mixedCaseWord", "\\trftsWidth1\\clwWidth4890 x", {"W\\trftsWidth:1", "W\\clwWidth:4890", "T:x"}},
        LexCase{"mixedCaseWordWithoutParameter", "\\trpaddlR", {"W\\trpaddlR:"}},
        LexCase{"mixedCaseWordCut", "\\a" + std::string(39, 'B') + "1",
                {"W\\a" + std::string(31, 'B') + ":", "T:" + std::string(8, 'B') + "1"}},
        LexCase{"symbols", "\\~\\{\\\\\\*\\-\\_\\:\\\n",
                {"S\\~", "S\\{", "S\\\\", "S\\*", "S\\-", "S\\_", "S\\:", "S\\\n"}},
        LexCase{"longWordCut", "\\" + std::string(40, 'a') + "1",
                {"W\\" + std::string(32, 'a') + ":", "T:" + std::string(8, 'a') + "1"}}),
    [](const ::testing::TestParamInfo<LexCase>& info) { return std::string(info.param.name); });

TEST(RTFLexer, SpanCoversLineBreaksBeforeTheToken)
{
    RTFLexer lexer("\\par\r\nNext");
    RTFLexer::Token token;
    ASSERT_TRUE(lexer.NextToken(token));
    EXPECT_EQ(token.span.start, 0);
    // Only the four characters of \par; the line break after them falls to the next token, whose
    // span is therefore longer than its value.
    EXPECT_EQ(token.span.length, 4);
    ASSERT_TRUE(lexer.NextToken(token));
    EXPECT_EQ(token.span.start, 4); // at the CR
    EXPECT_EQ(lexer.GetData(token.value), "Next");
}

TEST(RTFLexer, RewindDeliversTheSameTokenAgain)
{
    RTFLexer lexer("{\\rtf1 \\b bold\r\n\\'e9}");
    RTFLexer::Token token;
    std::vector<RTFLexer::Token> all;
    while (lexer.NextToken(token))
        all.push_back(token);
    ASSERT_GE(all.size(), 5u);
    for (const RTFLexer::Token& delivered : all) {
        lexer.Rewind(delivered);
        // A fresh token, so that equality cannot come from values left by the previous call.
        RTFLexer::Token again;
        ASSERT_TRUE(lexer.NextToken(again));
        EXPECT_EQ(again, delivered);
    }
}

TEST(RTFLexer, RewindOutsideTheDataFails)
{
    RTFLexer lexer("ab");
    RTFLexer::Token token;
    // The data has the positions 0 and 1, so 2, the end itself, is already out of range.
    token.span.start = 2;
    EXPECT_THROW(lexer.Rewind(token), std::runtime_error);
    token.span.start = -1;
    EXPECT_THROW(lexer.Rewind(token), std::runtime_error);
}

TEST(RTFLexer, EmptyTextEndsAtOnce)
{
    RTFLexer lexer("");
    RTFLexer::Token token;
    // Set to another kind beforehand, so that the check below shows that the call itself wrote
    // EndOfData.
    token.kind = Kind::Text;
    EXPECT_FALSE(lexer.NextToken(token));
    EXPECT_EQ(token.kind, Kind::EndOfData);
    EXPECT_EQ(token.span, RTFLexer::StringRef{});
}

} // namespace
