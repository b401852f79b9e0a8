// The analysis of a paragraph's text that its lines read: made once for a
// state of the text and made again when the text changes, its levels over
// the whole paragraph, and its script runs with spaces, digits, punctuation
// and marks taking the script of the letters around them.

#include "ParagraphFixture.h"
#include "textengine/paragraph/FTParagraphAnalysis.h"

#include <QChar>

#include <ostream>

#include <vector>

using ScriptRun = FTParagraphAnalysis::ScriptRun;

void PrintTo(const ScriptRun& r, std::ostream* out)
{
    *out << "{" << r.start << ", " << r.length << ", " << r.script << "}";
}

class FTParagraphAnalysisTest : public ParagraphFixture {};

TEST_F(FTParagraphAnalysisTest, ScriptRunsGiveCommonCharactersTheScriptAroundThem)
{
    const int latin = QChar::Script_Latin;
    const int arabic = QChar::Script_Arabic;
    const int han = QChar::Script_Han;
    const int hiragana = QChar::Script_Hiragana;
    struct Case {
        const char* name;
        Text text;
        std::vector<ScriptRun> runs;
    };
    const std::vector<Case> cases = {
        {"periods between Latin words", U"L' ... Tom", {{0, 10, latin}}},
        {"digits and spaces in Arabic, then a Latin name",
         U"12 \u0645\u0631\u062D\u0628\u0627 34 Siemens", {{0, 12, arabic}, {12, 7, latin}}},
        {"marks after a full stop stay with it", U"aa.\u094D\u094D b", {{0, 7, latin}}},
        {"Han, then hiragana with its full stop", U"\u65E5\u672C\u306E\u3002", {{0, 2, han}, {2, 2, hiragana}}},
        {"nothing but common characters", U"123 ...", {{0, 7, QChar::Script_Common}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FTParagraphAnalysis::scriptRuns(c.text), c.runs) << c.name;
}

TEST_F(FTParagraphAnalysisTest, OneAnalysisForEachStateOfTheText)
{
    auto r = run(U"see \u05D0\u05D1\u05D2 \"!! \u05D3\u05D4 x");
    auto p = paragraphOf({r, tab(), run(U"end")});
    const auto first = p->analysis();
    EXPECT_EQ(first->text, Text(U"see \u05D0\u05D1\u05D2 \"!! \u05D3\u05D4 x\tend"));
    EXPECT_FALSE(first->rightToLeft);
    EXPECT_TRUE(first->reorders);
    ASSERT_EQ(first->levels.size(), first->text.size());
    // The quote and the marks between the Hebrew words read right to left.
    EXPECT_EQ(first->levels[8], 1);
    EXPECT_EQ(p->analysis(), first) << "the same text asks for no new analysis";

    r->setText(U"plain words", -1);
    p->updatePositions(true);
    const auto second = p->analysis();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->text, Text(U"plain words\tend"));
    EXPECT_FALSE(second->reorders);
    EXPECT_TRUE(second->levels.empty());
}
