// A composed line keeps its pieces of runs as characters and a shared format:
// the pieces made from them show the format, characters, ids and places of
// the runs they were cut from, whatever the format; lines of one format share
// one carrier; and a line not used for a while lets its pieces go and makes
// the same ones again.

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTRunFormats.h"
#include "textengine/paragraph/FTLine.h"

#include <algorithm>
#include <functional>

namespace {

Text recordWords(int n, int seed)
{
    static const char* const pool[] = {"the", "prompter", "scrolls", "while", "talent", "reads", "every", "cue"};
    Text t;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            t += U' ';
        t += TextUtil::fromUtf8(pool[(i * 7 + i / 3 + seed) % 8]);
    }
    return t;
}

std::vector<std::string> dumpLines(const FTParagraph& p)
{
    std::vector<std::string> all;
    for (int32_t i = 0; i < p.getLineCount(); ++i) {
        const std::shared_ptr<FTLine> line = p.getLine(i);
        line->dumpRuns(all);
        all.push_back("width " + std::to_string(line->getWidth(1.0)) + " text " + TextUtil::toUtf8(line->getText()));
    }
    return all;
}

} // namespace

class FTLineRecordsTest : public ParagraphFixture {
protected:
    FTLineRecordsTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(3.0);
    }

    FixedMetricsScope metrics;
};

TEST_F(FTLineRecordsTest, PiecesShowTheFormatOfTheRunTheyWereCutFrom)
{
    // One run of each kind of attribute a piece carries.
    std::vector<std::shared_ptr<FTStyleRun>> runs;
    const auto add = [&](const std::function<void(FTStyleRun&)>& format) {
        auto r = run(recordWords(9, static_cast<int>(runs.size())) + U" ");
        format(*r);
        runs.push_back(r);
    };
    add([](FTStyleRun&) {});
    add([](FTStyleRun& r) { r.bold = true; });
    add([](FTStyleRun& r) { r.italic = true; });
    add([](FTStyleRun& r) { r.changeSize(20); });
    add([](FTStyleRun& r) { r.changeFont(U"Liberation Serif"); });
    add([](FTStyleRun& r) { r.textColor = Color(0x336699); });
    add([](FTStyleRun& r) { r.changeBackgroundColor(Color(0xFFEE00)); });
    add([](FTStyleRun& r) { r.scriptLevel = 1; });
    add([](FTStyleRun& r) { r.changeMisspelledWord(true); });
    add([](FTStyleRun& r) { r.marked = true; r.setMarkColor(Color(0x00FF00)); });
    add([](FTStyleRun& r) { r.ChangeHyperLink(U"https://example.org/a", true); });
    add([](FTStyleRun& r) {
        r.ChangeHyperLink(U"https://example.org/a", false);
        r.ChangeHyperLinkColor(Color(1), Color(2), Color(3), Color(4), true, false, true, false);
    });
    add([](FTStyleRun& r) { r.setHasShadow(true); r.setShadowBlur(2); r.setShadowColor(Color(0x808080)); });
    add([](FTStyleRun& r) { r.setColorOpacity(0.5); });
    add([](FTStyleRun& r) { r.setTag(std::string("the user's own value")); });
    // Names that differ in case only, apart from their twins: the paragraph
    // keeps them as runs of their own.
    add([](FTStyleRun& r) { r.changeFont(U"liberation serif"); });
    add([](FTStyleRun& r) { r.ChangeHyperLink(U"https://example.org/A", true); });
    std::shared_ptr<FTParagraph> p = paragraphOf({});
    for (const auto& r : runs)
        p->addObjectFast(r);
    p->updatePositions(true);
    p->makeDirty();
    p->composeLines();
    ASSERT_GT(p->getLineCount(), static_cast<int32_t>(runs.size()));

    int32_t position = 1;
    for (int32_t i = 0; i < p->getLineCount(); ++i) {
        const std::shared_ptr<FTLine> line = p->getLine(i);
        for (int32_t k = 0; k < line->getItemCount(); ++k) {
            const auto piece = std::dynamic_pointer_cast<FTStyleRun>(line->getItem(k));
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->getStartPosition(), position) << "line " << i << " piece " << k;
            position += piece->getLength();
            const int32_t source = p->findItem(piece->getStartPosition(), false);
            const auto run = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(source));
            ASSERT_NE(run, nullptr);
            const std::string where = "line " + std::to_string(i) + " piece " + std::to_string(k);
            // Spaces at a line's end show no underline, strike-through or mark.
            const bool blank = piece->getText(false).find_first_not_of(U' ') == Text::npos;
            std::shared_ptr<FTStyleRun> shown = run;
            if (blank && run->hasLines()) {
                EXPECT_FALSE(piece->hasLines()) << where;
                shown = run->cloneRun();
                shown->clearLines();
            }
            EXPECT_TRUE(piece->isSameStyle(*shown)) << where << "\n" << piece->findDifference(*shown);
            EXPECT_EQ(piece->font(), run->font()) << where;
            EXPECT_EQ(piece->hyperLink(), run->hyperLink()) << where;
            EXPECT_EQ(piece->getId(), run->getId()) << where;
            EXPECT_EQ(piece->markColor(), run->markColor()) << where;
            EXPECT_EQ(piece->tag().has_value(), run->tag().has_value()) << where;
            const auto place = static_cast<size_t>(piece->getStartPosition() - run->getStartPosition());
            EXPECT_EQ(piece->getText(true), run->runText().substr(place, piece->runText().size())) << where;
        }
    }
    EXPECT_EQ(position, p->getLength() + 1);
}

TEST_F(FTLineRecordsTest, ALineIsAsTallAsTheTallestRunOnItAtTheParagraphsSpacing)
{
    // Runs of several sizes cut across lines, with a decorated run, a tab and
    // a picture (lines made of pieces first) among them: every line's height, as
    // composed and after typing restarts composition, is that of the tallest
    // run it shows, measured afresh, times the spacing.
    const auto sized = [&](const Text& text, int32_t size) {
        auto r = run(text);
        r->changeSize(size);
        return r;
    };
    // Runs of two words each, so that most lines hold several.
    std::shared_ptr<FTParagraph> p = paragraphOf({});
    const int32_t sizes[] = {9, 30, 12, 18, 10, 24};
    for (int32_t i = 0; i < 30; ++i) {
        if (i == 12)
            p->addObjectFast(underlined(recordWords(2, i) + U" "));
        else if (i == 17)
            p->addObjectFast(tab());
        else if (i == 23)
            p->addObjectFast(picture());
        else
            p->addObjectFast(sized(recordWords(2, i) + U" ", sizes[i % 6]));
    }
    p->updatePositions(true);
    p->setLineSpacing(1.5);
    const auto expectTallestRunHeights = [&](const std::string& when) {
        ASSERT_GT(p->getLineCount(), 5) << when;
        for (int32_t i = 0; i < p->getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p->getLine(i);
            double tallest = 0;
            for (int32_t k = 0; k < line->getItemCount(); ++k) {
                const std::shared_ptr<FTObject> piece = line->getItem(k);
                const auto source = p->getItem(p->findItem(piece->getStartPosition(), false));
                std::shared_ptr<FTObject> fresh = FTItemKind::isRun(source.get())
                                                      ? std::static_pointer_cast<FTObject>(
                                                            std::static_pointer_cast<FTStyleRun>(source)->cloneRun())
                                                      : piece;
                fresh->reset();
                tallest = std::max(tallest, fresh->getHeight(1.0));
            }
            EXPECT_EQ(line->getHeight(1.0), tallest * 1.5) << when << " line " << i << ": " << line->dump();
        }
    };
    p->makeDirty();
    p->composeLines();
    expectTallestRunHeights("composed");
    for (const int32_t offset : {5, 140, 300}) {
        p->insertString(offset, U"x");
        p->setComposeLinesHint(offset);
        p->makeDirty();
        p->composeLines();
        expectTallestRunHeights("typed at " + std::to_string(offset));
    }
}

TEST_F(FTLineRecordsTest, LinesOfOneFormatShareOneCarrier)
{
    std::vector<std::shared_ptr<FTParagraph>> paragraphs;
    for (int i = 0; i < 40; ++i) {
        auto p = i % 2 ? paragraphOf({run(recordWords(30, i))}) : paragraphOf({bold(recordWords(30, i))});
        p->makeDirty();
        p->composeLines();
        ASSERT_GT(p->getLineCount(), 2);
        paragraphs.push_back(p);
    }
    EXPECT_LE(doc->getRunFormats().size(), 4u);
}

TEST_F(FTLineRecordsTest, ALineLetsItsPiecesGoAndMakesTheSameAgain)
{
    // Decorated runs cut at the spaces that end their lines, a tab and a
    // picture: what the line shows is the same before and after.
    auto p = paragraphOf({underlined(recordWords(25, 1) + U"    "), tab(), run(recordWords(20, 2)), picture(),
                          underlined(U"   " + recordWords(25, 3))});
    p->makeDirty();
    p->composeLines();
    ASSERT_GT(p->getLineCount(), 3);
    const std::vector<std::string> first = dumpLines(*p);
    const std::shared_ptr<FTObject> held = p->getLine(0)->getItem(0);
    for (int32_t i = 0; i < p->getLineCount(); ++i)
        p->getLine(i)->releasePieces();
    EXPECT_EQ(dumpLines(*p), first);
    EXPECT_NE(p->getLine(0)->getItem(0), held) << "the pieces were made again";
}

TEST_F(FTLineRecordsTest, LinesNotUsedForAWhileLetTheirPiecesGo)
{
    auto p = paragraphOf({run(recordWords(6000, 4))});
    p->makeDirty();
    p->composeLines();
    ASSERT_GT(p->getLineCount(), 1100);
    const std::shared_ptr<FTObject> firstPiece = p->getLine(0)->getItem(0);
    EXPECT_EQ(p->getLine(0)->getItem(0), firstPiece) << "a line in use keeps its pieces";
    for (int32_t i = 1; i < p->getLineCount(); ++i)
        p->getLine(i)->getItem(0);
    EXPECT_NE(p->getLine(0)->getItem(0), firstPiece) << "the first line's pieces were let go";
    EXPECT_EQ(p->getLine(0)->getItem(0)->getText(false), firstPiece->getText(false));
}

TEST_F(FTLineRecordsTest, LinesGoneWhileInUseLeaveNoTraceForLaterLines)
{
    // The lines of a paragraph let go while their pieces are kept; other
    // lines' use then passes over the places that remembered them.
    {
        auto gone = paragraphOf({run(recordWords(60, 5)), bold(recordWords(40, 6))});
        gone->makeDirty();
        gone->composeLines();
        ASSERT_GT(gone->getLineCount(), 2);
        for (int32_t i = 0; i < gone->getLineCount(); ++i)
            gone->getLine(i)->getItem(0);
        gone->clear();
    }
    auto p = paragraphOf({run(recordWords(6000, 7))});
    p->makeDirty();
    p->composeLines();
    ASSERT_GT(p->getLineCount(), 1100);
    const std::shared_ptr<FTObject> firstPiece = p->getLine(0)->getItem(0);
    for (int32_t i = 1; i < p->getLineCount(); ++i)
        EXPECT_EQ(p->getLine(i)->getItem(0)->getParagraph(), p);
    EXPECT_NE(p->getLine(0)->getItem(0), firstPiece);
}
