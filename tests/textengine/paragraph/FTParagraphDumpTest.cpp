// Diagnostics: the paragraph's consistency checks and the text dumps of a
// paragraph, its lines and one line.

#include "ParagraphFixture.h"
#include "textengine/paragraph/FTLine.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at line feeds and, unlike getline alone, keeps the empty piece behind a final one: "a\n"
// gives "a" and "". Empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    if (!text.empty() && text.back() == '\n')
        lines.push_back("");
    return lines;
}

} // namespace

class FTParagraphDumpTest : public ParagraphFixture {
protected:
    // Builds a line by hand, without composition, so a test decides its items and offset itself.
    // The line is not yet part of the paragraph; that takes a call of appendLine.
    std::shared_ptr<FTLine> lineOf(const std::shared_ptr<FTParagraph>& p,
                                   std::initializer_list<std::shared_ptr<FTObject>> items, int32_t offset = 1)
    {
        auto line = std::make_shared<FTLine>(view.get(), p, offset, 1.0);
        for (const auto& item : items)
            line->addObject(item);
        return line;
    }
};

TEST_F(FTParagraphDumpTest, DumpOfAnEmptyParagraphIsTheHeaderTheRunAndAnEmptyLine)
{
    auto p = FTParagraph::create(view.get(), 7, 0);
    std::vector<std::string> run;
    // The run's own dump supplies the expected middle part, so this test does not depend on how a
    // run describes itself, apart from its first line.
    p->getItem(0)->dump(run);

    std::vector<std::string> expected = {std::string(39, '-'), "Paragraph index: 7", std::string(39, '-'), ""};
    expected.insert(expected.end(), run.begin(), run.end());
    expected.push_back("");
    EXPECT_EQ(splitLines(p->dump()), expected);
    EXPECT_EQ(run.front(), "Style Run");
}

TEST_F(FTParagraphDumpTest, DumpLinesGivesAHeaderPerLine)
{
    auto p = paragraphOf({run(U"one two")}, 2);
    EXPECT_EQ(splitLines(p->dumpLines()), (std::vector<std::string>{std::string(39, '-'), "Paragraph index: 2",
                                                                     std::string(39, '-'), "", ""}))
        << "never composed: the header and one empty line";

    p->appendLine(lineOf(p, {run(U"one ")}, 1));
    p->appendLine(lineOf(p, {run(U"two")}, 5));
    const std::vector<std::string> lines = splitLines(p->dumpLines());
    const std::string rule(16, '-');
    // The slice below reads up to the tenth entry, so a shorter dump must stop the test here.
    ASSERT_GE(lines.size(), 12u);
    // Entries 0 to 3 are the paragraph's header with its blank line, so the first line's header
    // begins at entry 4.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 10),
              (std::vector<std::string>{rule, "Line index: 0", rule, "", "Paragraph offset: 1", ""}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Line index: 1"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Paragraph offset: 5"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "text: \"two\""), 1);
    EXPECT_EQ(lines.back(), "");
}

TEST_F(FTParagraphDumpTest, LineDumpShowsTextTabsAndPictures)
{
    auto p = paragraphOf({run(U"ab")});
    auto t = tab();
    // No composition runs here to place the tab, so its position is set by hand. One inch is 72
    // points, which the dump multiplies by the view's scale: 144 at scale 2.
    t->setTabPosition(1.0);
    auto line = lineOf(p, {run(U"Hello "), t, picture(), run(U"world")});
    EXPECT_EQ(line->dump(), "Hello <tab-72><picture>world");
    view->setScale(2);
    EXPECT_EQ(line->dump(), "Hello <tab-144><picture>world");
}

TEST_F(FTParagraphDumpTest, AuditNamesWhatIsInconsistent)
{
    // The slices below name pages 1 and 2, and the audit reports a slice whose page the document
    // does not have.
    for (int32_t page = 0; page < 3; ++page)
        doc->addNewPage(page, true);
    auto p = paragraphOf({run(U"ab"), tab(), run(U"cd")});
    doc->addParagraph(p);
    p->appendLine(lineOf(p, {run(U"ab")}, 1));
    p->appendLine(lineOf(p, {run(U"cd")}, 4));
    p->addPartialProxy(1, 0, 0, 0);
    p->addPartialProxy(2, 1, 1, 0);
    EXPECT_TRUE(p->auditFailures().empty());
    EXPECT_NO_THROW(p->audit());

    // Never composed nor paginated: two failed checks, and no slice checks.
    auto bare = paragraphOf({run(U"ab")});
    EXPECT_EQ(bare->auditFailures().size(), 2u);

    // A gap between two items' spans.
    p->getItem(2)->setPosition(9);
    EXPECT_EQ(p->auditFailures().size(), 1u);
    p->updatePositions(true);

    // A needless empty run at the end, behind a run; a saved one is kept on purpose.
    auto leftover = run(U"");
    p->addObjectFast(leftover);
    EXPECT_EQ(p->auditFailures().size(), 1u);
    leftover->setSaveState(true);
    EXPECT_TRUE(p->auditFailures().empty());

    // Slices on pages that do not follow each other, the last one short of
    // the last line, one on a page the document does not have.
    p->clearProxies(-1);
    p->addPartialProxy(0, 0, 0, 0);
    p->addPartialProxy(2, 1, 1, 0);
    EXPECT_EQ(p->auditFailures().size(), 1u);
    p->clearProxies(-1);
    p->addPartialProxy(1, 0, 0, 0);
    EXPECT_EQ(p->auditFailures().size(), 1u);
    p->clearProxies(-1);
    p->addFullProxy(5, 0);
    EXPECT_EQ(p->auditFailures().size(), 1u);
}
