// A paragraph out of use lets its lines go and makes them again, the same, on
// first use; the layout of the document reads its height, slices and line
// count meanwhile. Which paragraphs keep their lines, and how many do once a
// big document is composed.

#include "FTDocumentPaginationFixture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/items/FTTabStop.h"
#include "textengine/paragraph/FTLineKeeper.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <functional>
#include <list>
#include <unordered_map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sets the keeper's bound for the test and puts the old one back.
class KeeperBound {
public:
    explicit KeeperBound(size_t paragraphs) : before(FTLineKeeper::setBound(paragraphs)) {}
    ~KeeperBound() { FTLineKeeper::setBound(before); }
    KeeperBound(const KeeperBound&) = delete;
    KeeperBound& operator=(const KeeperBound&) = delete;

private:
    size_t before;
};

class FTParagraphKeptLinesTest : public PaginationFixture {
protected:
    // Everything the lines tell: per line its place, type, spacing, metrics,
    // text and where it was drawn; then the paragraph's lines dump.
    static std::string linesOf(FTParagraph& p)
    {
        std::ostringstream out;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            FTLine& line = *p.getLine(i);
            const FTLine::DrawnPlace at = line.getDrawnPlace();
            const Text text = line.getText();
            out << i << ": @" << line.getParagraphOffset() << "+" << line.getLength() << " type "
                << line.getLineType() << " space " << line.getBeforeSpace() << "/" << line.getAfterSpace() << " h "
                << line.getHeight(1.0) << " a " << line.getAscent(1.0) << " w " << line.getWidth(1.0) << " w2 "
                << line.getWidth(2.0) << " items " << line.getItemCount() << " drawn " << at.x << "," << at.y << ","
                << at.top << "," << at.bottom << "," << at.beforeSpace << at.endOfDocument << at.selectedMark
                << " '" << std::string(text.begin(), text.end()) << "'\n";
        }
        out << p.dumpLines();
        return out.str();
    }

    // What the document's layout reads of the paragraph without its lines.
    static std::string layoutOf(const FTParagraph& p)
    {
        std::ostringstream out;
        out.precision(17);
        const int32_t last = p.getLineCount() - 1;
        out << p.getLineCount() << " lines, height " << p.getHeight(true) << " " << p.getHeight(false) << " whole "
            << p.getHeight(true, 0, last, 1.0) << " " << p.getHeight(false, 0, last, 1.0) << " "
            << p.getHeight(true, 0, last, 1.5) << " dirty " << p.isDirty();
        for (int32_t k = 0; k < p.getProxyItemCount(); ++k) {
            const auto s = p.getProxyItem(k);
            out << " [" << s->getPage() << ":" << s->getLineStart() << "-" << s->getLineEnd() << "@"
                << s->getComposePosition() << " " << s->getHeight(true, 1.0) << "]";
        }
        return out.str();
    }

    // A first paragraph holds the caret, so that the others may let go.
    void startWithCaretParagraph()
    {
        addLines(1);
    }

    size_t holdingLines() const
    {
        size_t n = 0;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            n += doc->getParagraph(i)->holdsLines() ? 1 : 0;
        return n;
    }
};

TEST_F(FTParagraphKeptLinesTest, LinesMadeAgainAreTheLinesLetGo)
{
    struct Case {
        const char* what;
        std::function<std::shared_ptr<FTParagraph>()> make;
    };
    const Case cases[] = {
        {"one line", [&] { return addLines(1); }},
        {"split over two pages", [&] { return addLines(8); }},
        {"spaces at the breaks, right aligned",
         [&] {
             auto p = addRuns({{U"ab   cdefg    hij  klmnop q", 16}});
             p->setAlignment(3);
             return p;
         }},
        {"centred with space before and after",
         [&] {
             auto p = addRuns({{U"abc defgh ij klm nopqrs", 16}, {U" tuv wx", 12}});
             p->setAlignment(2);
             p->setBeforeSpace(0.15);
             p->setAfterSpace(0.1);
             return p;
         }},
        {"tabs and pictures",
         [&] {
             auto p = std::make_shared<FTParagraph>(view.get(), doc->getParagraphCount());
             for (const auto& item : std::initializer_list<std::shared_ptr<FTObject>>{
                      sized(U"ab", 16), tab(), sized(U"cd efgh", 16), picture(30, 12), sized(U" ij klmn", 16)})
                 p->addObjectFast(item);
             p->updatePositions(true);
             doc->addParagraph(p);
             p->setFirstIndent(0.2);
             p->makeDirty();
             return p;
         }},
        {"empty", [&] { return addRuns({{U"", 16}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->deleteAll();
        startWithCaretParagraph();
        const std::shared_ptr<FTParagraph> p = c.make();
        addLines(2);
        doc->compose();
        view->resize(300, 2000);
        doc->draw(0, 0, 2000);
        doc->setInsertionPoint(0, 0, false);

        const std::string layout = layoutOf(*p);
        const std::string lines = linesOf(*p);
        const auto pages = pageContents();
        ASSERT_TRUE(p->letLinesGo());
        EXPECT_FALSE(p->holdsLines());
        // The layout reads it all without making the lines again.
        EXPECT_EQ(layoutOf(*p), layout);
        EXPECT_FALSE(p->holdsLines());
        EXPECT_EQ(pageContents(), pages);

        EXPECT_EQ(linesOf(*p), lines);
        EXPECT_TRUE(p->holdsLines());
        EXPECT_EQ(layoutOf(*p), layout);
        EXPECT_FALSE(doc->hasDirtyParagraphs());
    }
}

TEST_F(FTParagraphKeptLinesTest, CaretSelectionEndsAndParagraphsWaitingToBeComposedKeepTheirLines)
{
    for (int i = 0; i < 5; ++i)
        addLines(2);
    doc->compose();
    doc->setInsertionPoint(1, 0, false);
    doc->setSelectionRange(2, 1, 3, 2);
    doc->getParagraph(4)->makeDirty();
    auto never = std::make_shared<FTParagraph>(view.get(), 9);

    struct Case {
        int32_t paragraph;
        bool letsGo;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE(c.paragraph);
        EXPECT_EQ(doc->getParagraph(c.paragraph)->letLinesGo(), c.letsGo);
        EXPECT_EQ(doc->getParagraph(c.paragraph)->holdsLines(), !c.letsGo);
    }
    EXPECT_FALSE(never->letLinesGo());

    // Once the caret moves on, its old paragraph may let go too; a
    // paragraph let go and then edited is composed anew.
    doc->setInsertionPoint(0, 0, false);
    doc->setSelectionRange();
    EXPECT_TRUE(doc->getParagraph(1)->letLinesGo());
    const std::shared_ptr<FTParagraph> edited = doc->getParagraph(1);
    EXPECT_FALSE(edited->holdsLines());
    edited->addText(U" abcdefg", -1);
    edited->makeDirty();
    doc->compose();
    EXPECT_EQ(edited->getLineCount(), 3);
    EXPECT_EQ(edited->getLine(2)->getParagraphOffset(), 17);
    expectEveryLineSliced();
}

TEST_F(FTParagraphKeptLinesTest, AComposedBigDocumentKeepsTheLinesOfTheRecentlyUsedParagraphsOnly)
{
    // Wide enough that every paragraph is one line.
    doc->setPageSize(8.5, 11);
    const size_t bound = FTLineKeeper::bound();
    constexpr int32_t count = 20000;
    for (int32_t i = 0; i < count; ++i) {
        auto p = std::make_shared<FTParagraph>(view.get(), i);
        p->addObjectFast(sized(U"word " + Text(1, static_cast<char32_t>(U'a' + i % 26)), 12));
        p->updatePositions(true);
        doc->addParagraph(p);
        p->makeDirty();
    }
    doc->setInsertionPoint(count / 2, 1, false);
    doc->compose();
    // Lines were let go while composing, not only afterwards.
    EXPECT_LE(holdingLines(), bound + bound / 4 + 16);
    // The rest goes from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(holdingLines() <= bound, 10000);
    EXPECT_GT(holdingLines(), 0u);
    EXPECT_TRUE(doc->getParagraph(count / 2)->holdsLines());
    EXPECT_FALSE(doc->getParagraph(0)->holdsLines());
    EXPECT_EQ(doc->getParagraph(0)->getLineCount(), 1);
    expectEveryLineSliced();

    // A smaller bound is kept after the next composition.
    KeeperBound small(100);
    doc->getParagraph(5)->makeDirty();
    doc->compose();
    QTRY_VERIFY_WITH_TIMEOUT(holdingLines() <= 100, 10000);
}

TEST_F(FTParagraphKeptLinesTest, PageViewCutsEachParagraphWhileItHoldsItsLinesIntoTheSamePages)
{
    // A document far longer than the paragraphs kept, of paragraphs of one
    // to six lines (five fit on a page, so many are split) and a few page
    // breaks. Page view cuts each paragraph into slices right after
    // composing it; the pages must be those of composing everything first
    // and cutting afterwards with every line kept.
    startWithCaretParagraph();
    for (int32_t i = 0; i < 240; ++i)
        addLines(1 + (i * 7) % 6, i % 37 == 5);
    doc->compose();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool fromScratch;
    };
    const Case cases[] = {
        {"everything composed again", [&] { doc->markAllParagraphsDirty(); }, true},
        {"paragraphs gaining and losing lines",
         [&] {
             setLines(20, 6);
             setLines(90, 1);
             setLines(150, 4);
         },
         false},
        {"paragraphs composed to the same lines",
         [&] {
             doc->getParagraph(60)->makeDirty();
             doc->getParagraph(200)->makeDirty();
         },
         false},
        {"a page break set on a paragraph composed again",
         [&] {
             doc->getParagraph(100)->setPageBreak(true);
             doc->getParagraph(100)->makeDirty();
         },
         false},
        {"the first paragraph after the caret's grows", [&] { setLines(1, 5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> cut;
        std::vector<std::vector<std::string>> pages;
        std::vector<std::string> layouts;
        {
            KeeperBound small(8);
            c.change();
            const uint64_t madeAgain = FTParagraph::linesMadeAgainCount();
            doc->compose();
            // Lines were let go during the composition, and none had to be
            // made again to be cut into slices.
            EXPECT_LT(holdingLines(), static_cast<size_t>(doc->getParagraphCount()) / 2);
            if (c.fromScratch) {
                EXPECT_EQ(FTParagraph::linesMadeAgainCount(), madeAgain);
            }
            cut = slices();
            pages = pageContents();
            for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
                layouts.push_back(layoutOf(*doc->getParagraph(i)));
            expectEveryLineSliced();
        }
        // Everything composed first and cut afterwards, every line kept.
        KeeperBound all(1 << 20);
        doc->markAllParagraphsDirty();
        doc->composePartial();
        EXPECT_EQ(cut, slices());
        EXPECT_EQ(pages, pageContents());
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            EXPECT_EQ(layouts[static_cast<size_t>(i)], layoutOf(*doc->getParagraph(i))) << "paragraph " << i;
    }
}

TEST_F(FTParagraphKeptLinesTest, TheKeeperFollowsEveryUseAndDropInItsOrder)
{
    // Thousands of uses and drops in a pseudo-random order, with sweeps in
    // between: the keeper counts exactly the paragraphs used and not dropped
    // since, and a sweep lets go the least recently used ones, as a plain
    // list in order of use says.
    doc->setPageSize(8.5, 11);
    startWithCaretParagraph();
    constexpr int32_t count = 2000;
    for (int32_t i = 1; i <= count; ++i)
        addRuns({{U"word " + Text(1, static_cast<char32_t>(U'a' + i % 26)), 12}});
    doc->setInsertionPoint(0, 0, false);
    std::vector<FTParagraph*> all;
    {
        KeeperBound large(1 << 20);
        doc->compose();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            all.push_back(doc->getParagraph(i).get());
        for (FTParagraph* p : all)
            FTLineKeeper::drop(*p);
        ASSERT_EQ(FTLineKeeper::keptCount(), 0u);
    }
    const FTParagraph* caret = all.front();
    constexpr size_t bound = 150;
    KeeperBound small(bound);
    std::list<const FTParagraph*> order;  // the most recently used first
    const FTParagraph* lastUsed = nullptr;
    std::unordered_map<const FTParagraph*, bool> holds;
    for (FTParagraph* p : all)
        holds[p] = true;
    const auto take = [&](const FTParagraph* p) {
        const auto at = std::find(order.begin(), order.end(), p);
        if (at != order.end())
            order.erase(at);
        if (lastUsed == p)
            lastUsed = nullptr;
    };
    unsigned seed = 7;
    for (int step = 1; step <= 30000; ++step) {
        seed = seed * 1103515245u + 12345u;
        FTParagraph* p = all[(seed >> 8) % all.size()];
        if ((seed >> 4) % 10 < 7) {
            ASSERT_TRUE(p->getLine(0));
            holds[p] = true;
            if (p != lastUsed) {
                take(p);
                order.push_front(p);
                lastUsed = p;
            }
        } else {
            FTLineKeeper::drop(*p);
            take(p);
        }
        ASSERT_EQ(FTLineKeeper::keptCount(), order.size()) << "step " << step;
        if (step % 500 != 0)
            continue;
        FTLineKeeper::sweep();
        size_t budget = order.size();
        while (order.size() > bound && budget > 0) {
            --budget;
            const FTParagraph* back = order.back();
            if (back == caret) {
                order.splice(order.begin(), order, std::prev(order.end()));
                continue;
            }
            take(back);
            holds[back] = false;
        }
        ASSERT_EQ(FTLineKeeper::keptCount(), order.size()) << "step " << step;
        for (const FTParagraph* q : all)
            ASSERT_EQ(q->holdsLines(), holds[q]) << "paragraph " << q->getAbsoluteIndex() << ", step " << step;
    }
}

TEST_F(FTParagraphKeptLinesTest, AParagraphGainsAndLosesLinesTabStopsAndAMadeSliceInTurn)
{
    // Outside page view a paragraph at rest keeps none of them; each comes
    // and goes on its own, and the others stand as they were.
    view->Mode = 1;
    startWithCaretParagraph();
    const std::shared_ptr<FTParagraph> p = addLines(3);
    addLines(2);
    doc->compose();
    doc->setInsertionPoint(0, 0, false);
    // A composition puts a new page in place of the one before.
    const auto page = [&] { return doc->getPage(0); };
    ASSERT_TRUE(page()->holdsNormalView());
    page()->letSlicesGo();
    ASSERT_EQ(p->proxyStandIn(), FTParagraphProxy::placedStandIn().get());
    const std::string lines = linesOf(*p);
    const std::string layout = layoutOf(*p);
    const auto pages = pageContents();
    page()->letSlicesGo();

    const auto stopsOf = [&] {
        std::vector<double> at;
        for (const auto& stop : p->getTabStops())
            at.push_back(stop->getTabStop());
        return at;
    };
    const auto letGo = [&] { ASSERT_TRUE(p->letLinesGo()); };
    // The page makes the slice with the id of its place.
    const auto makeSlice = [&] {
        const int32_t id = page()->normalSliceId(*p);
        ASSERT_GE(id, 0);
        ASSERT_EQ(p->getProxyItem(0)->getProxyId(), id);
    };
    const auto setStops = [&] {
        p->setTabStops({{1, 1.25}, {2, 0.5}});
        doc->compose();
    };
    const auto clearStops = [&] {
        p->clearTabStops();
        doc->compose();
    };
    struct Step {
        const char* what;
        std::function<void()> step;
        bool holdsLines;
        bool sliceMade;
        std::vector<double> stops;
    };
    const Step steps[] = {
        {"lines let go", letGo, false, false, {}},
        {"tab stops set", setStops, true, false, {0.5, 1.25}},
        {"lines let go with tab stops", letGo, false, false, {0.5, 1.25}},
        {"slice made", makeSlice, false, true, {0.5, 1.25}},
        {"tab stops cleared", clearStops, true, false, {}},
        {"slice made beside the lines", makeSlice, true, true, {}},
        {"page lets the slice go", [&] { page()->letSlicesGo(); }, true, false, {}},
        {"lines let go at rest", letGo, false, false, {}},
        {"slice made without lines", makeSlice, false, true, {}},
        {"lines made for the slice", [&] { EXPECT_EQ(linesOf(*p), lines); }, true, true, {}},
        {"lines let go beside the slice", letGo, false, true, {}},
        {"page lets the slice go at rest", [&] { page()->letSlicesGo(); }, false, false, {}},
        {"tab stop added", [&] { p->addTabStop(1, 0.75); }, false, false, {0.75}},
        {"slice made beside the tab stop", makeSlice, false, true, {0.75}},
        {"page lets the slice go beside the tab stop", [&] { page()->letSlicesGo(); }, false, false, {0.75}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(p->holdsLines(), s.holdsLines);
        EXPECT_EQ(p->getLineCount(), 3);
        EXPECT_EQ(p->getProxyItemCount(), 1);
        EXPECT_EQ(p->madeFullProxy() != nullptr, s.sliceMade);
        EXPECT_EQ(p->proxyStandIn() == FTParagraphProxy::placedStandIn().get(), !s.sliceMade);
        EXPECT_EQ(stopsOf(), s.stops);
        EXPECT_FALSE(doc->hasDirtyParagraphs());
    }
    // Every answer as before.
    EXPECT_EQ(pageContents(), pages);
    EXPECT_EQ(linesOf(*p), lines);
    EXPECT_EQ(layoutOf(*p), layout);

    // In page view the slice is made at once, and stays as the lines and a
    // tab stop come and go; dropped, it leaves them as they were.
    view->Mode = 0;
    p->clearTabStops();
    doc->compose();
    const FTParagraphProxy* slice = p->madeFullProxy();
    ASSERT_NE(slice, nullptr);
    const std::string paged = linesOf(*p);
    const std::string pagedLayout = layoutOf(*p);
    ASSERT_TRUE(p->letLinesGo());
    EXPECT_EQ(p->madeFullProxy(), slice);
    EXPECT_EQ(layoutOf(*p), pagedLayout);
    EXPECT_FALSE(p->holdsLines());
    p->addTabStop(1, 0.75);
    EXPECT_EQ(p->madeFullProxy(), slice);
    EXPECT_EQ(linesOf(*p), paged);
    ASSERT_TRUE(p->letLinesGo());
    EXPECT_EQ(p->madeFullProxy(), slice);
    EXPECT_EQ(stopsOf(), std::vector<double>{0.75});
    p->clearProxies(-1);
    EXPECT_EQ(p->getProxyItemCount(), 0);
    EXPECT_EQ(stopsOf(), std::vector<double>{0.75});
    EXPECT_EQ(linesOf(*p), paged);
    ASSERT_TRUE(p->letLinesGo());
    EXPECT_EQ(p->getLineCount(), 3);
    EXPECT_EQ(linesOf(*p), paged);
}

} // namespace
