// A text's script runs as Qt itemizes a paragraph: common characters
// (spaces, digits, punctuation) and marks take the script of the run before
// them, those at the start the script of the run after them.

#include "platform/text/TextScripts.h"

#include <QChar>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace TextScripts {

void PrintTo(const Run& r, std::ostream* out)
{
    *out << "{" << r.start << ", " << r.length << ", " << r.script << "}";
}

} // namespace TextScripts

TEST(TextScriptsTest, CommonCharactersTakeTheScriptAroundThem)
{
    const int latin = QChar::Script_Latin;
    const int arabic = QChar::Script_Arabic;
    const int hebrew = QChar::Script_Hebrew;
    struct Case {
        const char* name;
        std::u32string text;
        std::vector<TextScripts::Run> runs;
    };
    const std::vector<Case> cases = {
        {"periods between Latin words", U"L' ... Tom", {{0, 10, latin}}},
        {"digits and spaces in Arabic, then a Latin name", U"12 \u0645\u0631\u062D\u0628\u0627 34 Siemens",
         {{0, 12, arabic}, {12, 7, latin}}},
        {"a bracket after a Hebrew letter is Hebrew, the one after a Latin letter Latin",
         U"abc \u05D0 (x) \u05D1", {{0, 4, latin}, {4, 3, hebrew}, {7, 3, latin}, {10, 1, hebrew}}},
        {"marks of another script after a full stop stay with it", U"aa.\u094D\u094D b", {{0, 7, latin}}},
        {"a mark at the start takes the letters after it", U"\u0301abc", {{0, 4, latin}}},
        {"a vowel sign of a script at the start gives the start its script", U". \u093F ab",
         {{0, 4, QChar::Script_Devanagari}, {4, 2, latin}}},
        {"Han, then hiragana with its full stop", U"\u65E5\u672C\u306E\u3002",
         {{0, 2, QChar::Script_Han}, {2, 2, QChar::Script_Hiragana}}},
        {"nothing but common characters", U"123 ...", {{0, 7, QChar::Script_Common}}},
        {"nothing", U"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextScripts::runs(c.text), c.runs) << c.name;
}
