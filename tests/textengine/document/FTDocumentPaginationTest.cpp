// Page-view composition: paragraphs of known heights cut into slices and
// pages, page breaks, and lines taller than the page's text.

#include "FTDocumentPaginationFixture.h"
#include "FailingRun.h"

#include "platform/system/WorkPulse.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"

#include <random>
#include <set>
#include <stdexcept>

using Pages = std::vector<std::vector<std::string>>;
using Slices = std::vector<std::string>;

class FTDocumentPaginationTest : public PaginationFixture {};

TEST_F(FTDocumentPaginationTest, KnownHeightsFillPagesAndSplitParagraphs)
{
    addLines(2); // 40
    addLines(4); // 80: three lines below 40, one on the next page
    addLines(3); // whole below the split
    addLines(1); // ends at 100
    addLines(1); // 8 points left: the next page
    doc->compose();
    ASSERT_DOUBLE_EQ(doc->getTextAreaHeight(), 108.0);
    ASSERT_EQ(doc->getParagraph(1)->getLine(0)->getLineHeight(true, 1.0), 20.0);
    EXPECT_EQ(slices(), (Slices{"0:0:0-1@0", "1:0:0-2@40", "1:1:3-3@0", "2:1:0-2@20", "3:1:0-0@80", "4:2:0-0@0"}));
    EXPECT_EQ(pageContents(), (Pages{{"0:0-1", "1:0-2"}, {"1:3-3", "2:0-2", "3:0-0"}, {"4:0-0"}}));
    for (int32_t n = 0; n < doc->getNumberOfPages(); ++n)
        EXPECT_EQ(doc->getPage(n)->getAbsolutePage(), n);
    EXPECT_EQ(doc->getPage(-1), nullptr);
    EXPECT_EQ(doc->getPage(3), nullptr);
    EXPECT_FALSE(doc->hasDirtyParagraphs());
}

TEST_F(FTDocumentPaginationTest, ParagraphFillingTheRestExactlyStaysWhole)
{
    addLines(2);             // 40
    addRuns({{U"ab", 54}});  // one line of 68: ends at 108 exactly
    addLines(1);             // nothing left on page 0
    doc->compose();
    ASSERT_EQ(doc->getParagraph(1)->getLine(0)->getLineHeight(true, 1.0), 68.0);
    EXPECT_EQ(slices(), (Slices{"0:0:0-1@0", "1:0:0-0@40", "2:1:0-0@0"}));
}

TEST_F(FTDocumentPaginationTest, PageBreakStartsAPageWithoutSpaceBefore)
{
    addLines(1);
    auto broken = addLines(2, true);
    broken->setBeforeSpace(0.5); // 36 points, dropped at the break
    addLines(1);
    doc->compose();
    EXPECT_EQ(slices(), (Slices{"0:0:0-0@0", "1:1:0-1@0", "2:1:0-0@40"}));
    EXPECT_EQ(doc->getNumberOfPages(), 2);
}

TEST_F(FTDocumentPaginationTest, FirstParagraphWithPageBreakGetsAnEmptyParagraphBefore)
{
    addLines(1, true);
    addLines(1);
    doc->compose();
    ASSERT_EQ(doc->getParagraphCount(), 3);
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 0);
    EXPECT_TRUE(doc->getParagraph(1)->getPageBreak());
    EXPECT_EQ(doc->getParagraph(1)->getAbsoluteIndex(), 1);
    ASSERT_EQ(doc->getNumberOfPages(), 2);
    EXPECT_EQ(pageContents(), (Pages{{"0:0-0"}, {"1:0-0", "2:0-0"}}));
}

TEST_F(FTDocumentPaginationTest, CaretAndSelectionStayWithTheTextWhenAnEmptyFirstParagraphIsAdded)
{
    auto broken = addLines(2);
    auto second = addLines(2);
    doc->compose();
    doc->getInsertionPoint()->setInsertionPoint(second, 3, false, false);
    doc->setSelectionRange(0, 2, 1, 4);
    broken->setPageBreak(true);
    broken->makeDirty();
    doc->compose();
    ASSERT_EQ(doc->getParagraph(1), broken);
    EXPECT_EQ(doc->getInsertionPoint()->getCurrentParagraph().get(), second.get());
    EXPECT_EQ(doc->getInsertionPoint()->getOffset().offset, 3);
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    doc->getSelectionRange(start, end);
    EXPECT_EQ(std::make_pair(start.paragraph, start.offset), std::make_pair(1, 2));
    EXPECT_EQ(std::make_pair(end.paragraph, end.offset), std::make_pair(2, 4));
}

TEST_F(FTDocumentPaginationTest, OverTallFirstLineTakesAPageOfItsOwnAndCompositionGoesOn)
{
    addLines(2);
    addRuns({{U"a", 100}}); // one line of 125 points
    addLines(1);
    addRuns({{U"a", 100}}); // again, now at the top of a page... after a page of its own
    addLines(1);
    doc->compose();
    ASSERT_GT(doc->getParagraph(1)->getLine(0)->getLineHeight(true, 1.0), 108.0);
    EXPECT_EQ(slices(), (Slices{"0:0:0-1@0", "1:1:0-0@0", "2:2:0-0@0", "3:3:0-0@0", "4:4:0-0@0"}));
    EXPECT_EQ(doc->getNumberOfPages(), 5);
    expectEveryLineSliced();
}

TEST_F(FTDocumentPaginationTest, OverTallLineInsideAParagraphKeepsTheLinesAfterIt)
{
    auto p = addRuns({{U"abcdefg ", 16}, {U"a ", 100}, {U"abcdefg", 16}});
    addLines(1);
    doc->compose();
    ASSERT_EQ(p->getLineCount(), 3);
    EXPECT_EQ(slices(), (Slices{"0:0:0-0@0", "0:1:1-1@0", "0:2:2-2@0", "1:2:0-0@20"}));
    EXPECT_EQ(pageContents(), (Pages{{"0:0-0"}, {"0:1-1"}, {"0:2-2", "1:0-0"}}));
    expectEveryLineSliced();
}

TEST_F(FTDocumentPaginationTest, AnEditRepaginatesAndRemovesPagesNoLongerNeeded)
{
    for (int i = 0; i < 7; ++i)
        addLines(3); // 21 lines, five to a page
    doc->compose();
    ASSERT_EQ(doc->getNumberOfPages(), 5);
    // Paragraph 1 loses two lines: everything after it moves up.
    setLines(1, 1);
    doc->compose();
    EXPECT_EQ(doc->getNumberOfPages(), 4);
    expectEveryLineSliced();
    const auto afterEdit = slices();

    // The same paragraphs paginated from scratch.
    doc->markAllParagraphsDirty();
    doc->markAllPagesDirty();
    doc->compose();
    EXPECT_EQ(slices(), afterEdit);
}

TEST_F(FTDocumentPaginationTest, LookupsOfPagesAndHeights)
{
    addLines(2);
    addLines(4);
    addLines(3);
    doc->compose();
    auto split = doc->getParagraph(1);
    EXPECT_EQ(doc->findStartParagraph(1), 0);
    EXPECT_EQ(doc->findParagraphPage(split, 0, false, -1), 0);
    EXPECT_EQ(doc->findParagraphPage(split, split->getLength(), false, 0), 1);
    EXPECT_EQ(doc->findParagraphHeightOffset(doc->getParagraph(0)->getId()), 0);
    EXPECT_EQ(doc->findParagraphHeightOffset(split->getId()), 40);
    EXPECT_EQ(doc->findParagraphHeightOffset(doc->getParagraph(2)->getId()), 120);
    EXPECT_EQ(doc->findParagraphHeightOffset(-12345), -1);
}

TEST_F(FTDocumentPaginationTest, ComposeKeepsTheZoomAndPlacesTheCaret)
{
    addLines(2);
    view->setScale(2.0);
    doc->compose();
    EXPECT_DOUBLE_EQ(view->getScale(), 2.0);
    EXPECT_TRUE(view->hasMoved);
    EXPECT_EQ(doc->getInsertionPoint()->getCurrentParagraph(), doc->getParagraph(0));
}

TEST_F(FTDocumentPaginationTest, AParagraphFailingToComposeLeavesNoOtherTextOffThePages)
{
    // In page view and in normal view; the failing paragraph composed once
    // before (it keeps its lines) or new (it has none yet).
    for (const int mode : {0, 1}) {
        for (const bool composedBefore : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (composedBefore ? ", composed" : ", new"));
            view->Mode = mode;
            doc->clearParagraphs();
            doc->clearDirtyParagraphs();
            addLines(2);
            auto failing = std::make_shared<FailingRun>(view.get(), U"abcdefg abcdefg", true, -1);
            failing->updateWithStyle(doc->getDefaultParagraphStyle().get());
            failing->setFontSize(16);
            if (!composedBefore)
                doc->compose();
            auto p = std::make_shared<FTParagraph>(view.get(), 1);
            p->addObjectFast(failing);
            p->updatePositions(true);
            doc->addParagraph(p);
            p->makeDirty();
            auto after = addLines(2);
            if (composedBefore)
                doc->compose();
            const int32_t linesBefore = p->getLineCount();

            doc->getParagraph(0)->makeDirty();
            failing->fail = true;
            p->makeDirty();
            auto r = std::static_pointer_cast<FTStyleRun>(after->getItem(0));
            r->setText(r->getText(false) + U" abcdefg", -1);
            after->updatePositions(true);
            after->makeDirty();
            EXPECT_THROW(doc->compose(), std::runtime_error);

            EXPECT_EQ(p->getLineCount(), linesBefore);
            EXPECT_EQ(after->getLineCount(), 3);
            expectEveryLineSliced();
            int32_t onPages = 0;
            for (const auto& page : pageContents())
                onPages += static_cast<int32_t>(page.size());
            int32_t sliceCount = 0;
            for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
                sliceCount += doc->getParagraph(i)->getProxyItemCount();
            EXPECT_EQ(onPages, sliceCount);
            EXPECT_EQ(doc->getDirtyIndexes(), (std::set<int32_t>{1}));

            failing->fail = false;
            doc->compose();
            EXPECT_FALSE(doc->hasDirtyParagraphs());
            EXPECT_EQ(p->getLineCount(), 2);
            expectEveryLineSliced();
        }
    }
}

// An edit composed incrementally must lay out the document exactly as a
// composition from scratch does, also when the edited paragraph keeps its
// line count and height.
struct EditCase {
    const char* name;
    void (*build)(PaginationFixture&);
    void (*edit)(PaginationFixture&);
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class FTDocumentPaginationEditTest : public PaginationFixture, public ::testing::WithParamInterface<EditCase> {
public:
    using PaginationFixture::addLines;
    using PaginationFixture::addRuns;
    std::shared_ptr<FTDocument> document() const { return doc; }
};

namespace {

void sevenTwoLineParagraphs(PaginationFixture& f)
{
    auto& t = static_cast<FTDocumentPaginationEditTest&>(f);
    for (int i = 0; i < 7; ++i)
        t.addLines(2);
}

void setPageBreak(PaginationFixture& f, int32_t index, bool on)
{
    auto p = static_cast<FTDocumentPaginationEditTest&>(f).document()->getParagraph(index);
    p->setPageBreak(on);
    p->makeDirty();
}

// A paragraph across the end of page 0 whose two lines (20 and 30 points)
// trade heights: the paragraph after it fits on page 1 only afterwards.
void linesAcrossAPage(PaginationFixture& f)
{
    auto& t = static_cast<FTDocumentPaginationEditTest&>(f);
    t.addLines(3);
    t.addRuns({{U"abc ", 16}, {U"abcd", 24}});
    t.addLines(4);
    t.addLines(1);
}

void tradeLineHeights(PaginationFixture& f)
{
    auto p = static_cast<FTDocumentPaginationEditTest&>(f).document()->getParagraph(1);
    std::static_pointer_cast<FTStyleRun>(p->getItem(0))->setFontSize(24);
    std::static_pointer_cast<FTStyleRun>(p->getItem(1))->setFontSize(16);
    p->updatePositions(true);
    p->makeDirty();
}

} // namespace

TEST_P(FTDocumentPaginationEditTest, IncrementalLayoutMatchesAFullOne)
{
    const EditCase c = GetParam();
    c.build(*this);
    doc->compose();
    c.edit(*this);
    doc->compose();
    sameAsLayoutFromScratch();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FTDocumentPaginationEditTest,
    ::testing::Values(
        EditCase{"PageBreakSet", sevenTwoLineParagraphs, [](PaginationFixture& f) { setPageBreak(f, 3, true); }},
        EditCase{"PageBreakCleared",
                 [](PaginationFixture& f) {
                     sevenTwoLineParagraphs(f);
                     setPageBreak(f, 3, true);
                 },
                 [](PaginationFixture& f) { setPageBreak(f, 3, false); }},
        EditCase{"LinesTradeHeights", linesAcrossAPage, tradeLineHeights}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(FTDocumentPaginationTest, RemovedParagraphsTakeTheirSlicesOffThePages)
{
    addLines(2);
    addLines(4);
    addLines(1);
    doc->compose();
    ASSERT_EQ(pageContents(), (Pages{{"0:0-1", "1:0-2"}, {"1:3-3", "2:0-0"}}));

    doc->removeParagraph(1);
    doc->updateParagraphIndexes(1);
    for (int32_t n = 0; n < doc->getNumberOfPages(); ++n) {
        auto page = doc->getPage(n);
        for (int32_t k = 0; k < page->getParagraphCount(); ++k)
            EXPECT_NE(page->getParagraph(k)->getParent(), nullptr) << "page " << n << " slice " << k;
        EXPECT_NO_THROW(page->getBeginOffset());
    }
    doc->getParagraph(1)->makeDirty();
    doc->compose();
    EXPECT_EQ(pageContents(), (Pages{{"0:0-1", "1:0-0"}}));

    doc->clearParagraphs();
    EXPECT_EQ(doc->getPage(0)->getParagraphCount(), 0);
}

// A composition stopped between paragraphs (a load's Cancel reached from the
// event loop of its work, or a view gone from it) passes the stop on and
// leaves pages that a later composition completes, in either view.
TEST_F(FTDocumentPaginationTest, CompositionStoppedBetweenParagraphsIsCompletedLater)
{
    struct Stop {};
    for (const int mode : {0, 1}) {
        for (const bool composedBefore : {false, true}) {
          for (const int stopAt : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (composedBefore ? ", composed" : ", new")
                                            << ", stopped before paragraph " << stopAt);
            view->Mode = mode;
            doc->clearParagraphs();
            doc->clearDirtyParagraphs();
            for (int i = 0; i < 12; ++i)
                addLines(2);
            if (composedBefore) {
                doc->compose();
                doc->markAllParagraphsDirty();
            }
            composeStoppedAtStep(stopAt, Stop{});
            EXPECT_FALSE(doc->isComposing());

            doc->compose();
            EXPECT_FALSE(doc->hasDirtyParagraphs());
            sameAsLayoutFromScratch();
          }
        }
    }
}

// Paragraphs that came in unmarked are found by a walk over the text; a
// walk cancelled from its tick (long work's Cancel) leaves the rest to be
// found by the next composition, which lays the whole text out.
TEST_F(FTDocumentPaginationTest, AWalkForUnmarkedParagraphsCancelledPartWayIsMadeAgain)
{
    doc->clearParagraphs();
    for (int i = 0; i < 400; ++i)
        addLines(1 + i % 3);
    doc->compose();
    // Come in at the end, unmarked.
    for (int i = 0; i < 5; ++i)
        addLines(2);
    doc->clearDirtyParagraphs();
    doc->noteParagraphsUnsliced();
    {
        // The first tick that reaches the handler cancels: the walk's own,
        // before it comes to the new paragraphs.
        WorkPulse::Scope scope([] { throw WorkPulse::Cancelled(); }, 0);
        EXPECT_THROW(doc->compose(), WorkPulse::Cancelled);
    }
    EXPECT_FALSE(doc->isComposing());
    doc->compose();
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_GT(doc->getParagraph(i)->getProxyItemCount(), 0) << "paragraph " << i << " left off the pages";
    EXPECT_TRUE(sameAsLayoutFromScratch());
}

// Edits of many kinds at once, anywhere in a text of split paragraphs and
// page breaks (a fixed pseudo-random series of them): the pages an
// incremental layout cuts are those of a layout from scratch, with every
// line kept and with most paragraphs letting their lines go meanwhile.
TEST_F(FTDocumentPaginationTest, ManyMixedEditsLayOutAsAFullLayoutDoes)
{
  for (const size_t kept : {FTLineKeeper::DefaultKeptParagraphs, size_t{1}}) {
    const size_t boundBefore = FTLineKeeper::setBound(kept);
    struct Restore {
        size_t bound;
        ~Restore() { FTLineKeeper::setBound(bound); }
    } restore{boundBefore};
    std::mt19937 random(20261218);
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "lines kept for " << kept << " paragraphs, round " << round);
        doc->clearParagraphs();
        doc->clearDirtyParagraphs();
        const int count = 8 + below(20);
        for (int i = 0; i < count; ++i)
            addLines(1 + below(7), i > 0 && below(8) == 0);
        doc->compose();
        for (int edits = 1 + below(4); edits > 0; --edits) {
            const int32_t at = below(count);
            switch (below(4)) {
            case 0:
                setLines(at, 1 + below(7), 16);
                break;
            case 1:
                setLines(at, doc->getParagraph(at)->getLineCount(), below(2) ? 12 : 24);
                break;
            case 2:
                doc->getParagraph(at)->setPageBreak(at > 0 && !doc->getParagraph(at)->getPageBreak());
                doc->getParagraph(at)->makeDirty();
                break;
            default:
                doc->getParagraph(at)->makeDirty();
                break;
            }
        }
        doc->compose();
        ASSERT_TRUE(sameAsLayoutFromScratch());
    }
  }
}

// A layout cancelled from its progress (the tick between two paragraphs
// raises the cancel) composes no paragraph after that: the ones not composed
// yet stay marked and hold no lines, the pages hold every paragraph, and the
// next composition lays the text out as a layout from scratch does.
TEST_F(FTDocumentPaginationTest, ACancelledLayoutComposesNoFurtherParagraph)
{
    for (const bool composedBefore : {false, true}) {
        SCOPED_TRACE(composedBefore ? "composed before, every paragraph marked" : "new text");
        doc->clearParagraphs();
        doc->clearDirtyParagraphs();
        const int32_t count = 400;
        for (int32_t i = 0; i < count; ++i)
            addLines(1 + i % 4, i % 50 == 7);
        if (composedBefore) {
            doc->compose();
            for (int32_t i = 0; i < count; ++i) {
                const auto p = doc->getParagraph(i);
                const auto r = std::static_pointer_cast<FTStyleRun>(p->getItem(0));
                r->setFontSize(24);
                p->updatePositions(true);
            }
            doc->markAllParagraphsDirty();
        }
        composeStoppedAtStep(11, WorkPulse::Cancelled());

        int32_t composedNow = 0;
        int32_t uncomposedUnmarked = 0;
        int32_t onPages = 0;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            const auto p = doc->getParagraph(i);
            const bool composed =
                composedBefore ? p->getLine(0) && p->getLine(0)->getHeight(1.0) > 20 : p->getLineCount() > 0;
            composedNow += composed;
            uncomposedUnmarked += !composed && !doc->getDirtyIndexes().contains(i);
        }
        for (int32_t n = 0; n < doc->getNumberOfPages(); ++n)
            onPages += doc->getPage(n)->getParagraphCount();
        EXPECT_EQ(composedNow, 10) << "the paragraphs composed before the cancel, and no other";
        EXPECT_EQ(uncomposedUnmarked, 0) << "the others wait for the next composition";
        EXPECT_GE(onPages, count) << "every paragraph stands on the pages";

        doc->compose();
        EXPECT_FALSE(doc->hasDirtyParagraphs());
        sameAsLayoutFromScratch();
    }
}
