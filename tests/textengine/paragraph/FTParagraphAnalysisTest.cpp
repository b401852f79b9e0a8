// The analysis of a paragraph's text that its lines read: made once for a
// state of the text and made again when the text changes, with its levels
// over the whole paragraph and its script runs.

#include "ParagraphFixture.h"
#include "textengine/paragraph/FTParagraphAnalysis.h"

#include <QDir>
#include <QFile>

class FTParagraphAnalysisTest : public ParagraphFixture {};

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
    ASSERT_EQ(first->scriptRuns().size(), 3u);
    EXPECT_EQ(first->scriptRuns()[1].start, 4);

    r->setText(U"plain words", -1);
    p->updatePositions(true);
    const auto second = p->analysis();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->text, Text(U"plain words\tend"));
    EXPECT_FALSE(second->reorders);
    EXPECT_TRUE(second->levels.empty());
}

// The analysis is the paragraph's own: however many other paragraphs are
// analysed meanwhile it is not made again, and a run given other characters
// of the same length (without the paragraph being told) is still seen.
TEST_F(FTParagraphAnalysisTest, KeptByTheParagraphUntilItsTextChanges)
{
    auto r = run(U"\u05D0\u05D1\u05D2 abc");
    auto p = paragraphOf({r});
    const auto first = p->analysis();
    std::vector<std::shared_ptr<FTParagraph>> others;
    for (int i = 0; i < 100; ++i) {
        others.push_back(paragraphOf({run(U"\u05D3\u05D4 " + Text(static_cast<size_t>(i % 7 + 1), U'x'))}));
        ASSERT_TRUE(others.back()->analysis()->reorders);
    }
    EXPECT_EQ(p->analysis(), first);

    r->setText(U"abc \u05D0\u05D1\u05D2", -1);
    const auto second = p->analysis();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->text, Text(U"abc \u05D0\u05D1\u05D2"));
    EXPECT_EQ(second->levels[0], 0);
    EXPECT_EQ(second->levels[6], 1);

    p->reset();
    EXPECT_EQ(p->analysis()->text, second->text) << "a reset paragraph analyses its text anew";
}

// An analysis made from the one before an edit (its breaks and clusters
// taken away from the edit) is the analysis made afresh, through edits
// in the middle, at the ends and of a whole run.
TEST_F(FTParagraphAnalysisTest, MadeFromTheOneBeforeAnEditItIsTheAnalysisMadeAfresh)
{
    Text words;
    for (int i = 0; i < 60; ++i)
        words += U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19 word"
                 + Text(static_cast<size_t>(i % 5 + 1), U'x') + U" \u0E1C\u0E21\u0E44\u0E1B\u0E15\u0E25\u0E32\u0E14 ";
    auto r = run(words);
    auto p = paragraphOf({r, tab(), run(U"end")});
    ASSERT_FALSE(p->analysis()->lineBreaks().empty());
    ASSERT_FALSE(p->analysis()->scriptRuns().empty());
    const Text edits[] = {
        words.substr(0, 700) + U"\u0E01" + words.substr(700),
        words.substr(0, 700) + words.substr(703),
        U"\u0E01" + words,
        words + U"\u0E01\u0E32",
        U"plain words only",
    };
    for (const Text& text : edits) {
        r->setText(text, -1);
        p->reset();
        const auto kept = p->analysis();
        const FTParagraphAnalysis afresh = FTParagraphAnalysis::of(*p);
        ASSERT_EQ(kept->text, afresh.text);
        EXPECT_EQ(kept->lineBreaks(), afresh.lineBreaks());
        EXPECT_EQ(kept->scriptRuns(), afresh.scriptRuns());
        std::vector<int32_t> keptClusters;
        std::vector<int32_t> freshClusters;
        kept->graphemesWithin(0, static_cast<int32_t>(kept->text.size()), keptClusters);
        afresh.graphemesWithin(0, static_cast<int32_t>(afresh.text.size()), freshClusters);
        EXPECT_EQ(keptClusters, freshClusters);
    }
}

// The seeds of the fuzz target's edits (a paragraph before an edit and
// after it, fuzz/corpus-text/edit-*.txt), each in a paragraph of its own
// direction and in a right-to-left one: levels around brackets that FriBidi
// pairs across a mark typed inside "()", script runs and line breaks of a
// paragraph that begins with digits and punctuation before its first letter.
TEST_F(FTParagraphAnalysisTest, MadeFromTheOneBeforeAnEditOfTheFuzzSeedsItIsTheAnalysisMadeAfresh)
{
    const QDir seeds(QStringLiteral(VELORIN_TEXT_FUZZ_SEEDS));
    const QStringList names = seeds.entryList({QStringLiteral("edit-*.txt")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(seeds.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_GE(lines.size(), 2);
        for (const Text& lead : {Text(), Text(U"\u05D0 ")}) {
            SCOPED_TRACE(name.toStdString() + (lead.empty() ? "" : ", right to left"));
            auto r = run(lead + TextUtil::fromUtf8(lines[0].toStdString()));
            auto p = paragraphOf({r});
            const auto before = p->analysis();
            ASSERT_FALSE(before->lineBreaks().empty());
            ASSERT_FALSE(before->scriptRuns().empty());
            std::vector<int32_t> scratch;
            before->graphemesWithin(0, static_cast<int32_t>(before->text.size()), scratch);
            r->setText(lead + TextUtil::fromUtf8(lines[1].toStdString()), -1);
            p->reset();
            const auto kept = p->analysis();
            const FTParagraphAnalysis afresh = FTParagraphAnalysis::of(*p);
            ASSERT_EQ(kept->text, afresh.text);
            EXPECT_EQ(kept->levels, afresh.levels);
            EXPECT_EQ(kept->lineBreaks(), afresh.lineBreaks());
            EXPECT_EQ(kept->scriptRuns(), afresh.scriptRuns());
            std::vector<int32_t> keptClusters;
            std::vector<int32_t> freshClusters;
            kept->graphemesWithin(0, static_cast<int32_t>(kept->text.size()), keptClusters);
            afresh.graphemesWithin(0, static_cast<int32_t>(afresh.text.size()), freshClusters);
            EXPECT_EQ(keptClusters, freshClusters);
        }
    }
}
