// Outside page view the page makes its paragraphs' slices only when they are
// asked for. Two views of the same text side by side: one whose page keeps
// every slice it made, one whose page lets them go before every step.
// Drawing, hit tests, the caret, selecting, typing, undo, replacing and
// scrolling give the same in both; and a long text holds only a bounded set
// of slices made.

#include "MouseFixture.h"

#include "platform/draw/Picture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

class KeptSlicesView : public MouseView {
public:
    using FormattedText::keyContext;
};

void openSliceView(KeptSlicesView& v, const Text& text)
{
    v.resize(420, 320);
    v.setDefaultFont(U"Liberation Sans");
    v.setDefaultFontSize(12);
    v.openControl();
    ASSERT_TRUE(v.isInitialized());
    v.setNormalViewMode();
    v.setText(text);
    v.update(true, true);
}

class FormattedTextKeptSlicesTest : public ::testing::Test {
protected:
    FormattedTextKeptSlicesTest()
    {
        // The first view's page keeps whatever it made.
        boundBefore = FTPage::setKeptSliceBound(SIZE_MAX / 2);
        for (int i = 0; i < 80; ++i) {
            if (i > 0)
                text += U"\r";
            text += U"Paragraph " + Text(1, static_cast<char32_t>(U'A' + i % 26)) + U" here";
            for (int k = 0; k < i % 7; ++k)
                text += U" with some more words that wrap the line";
            if (i % 5 == 0)
                text += U"\tand a tab";
        }
        for (KeptSlicesView* v : {&held, &letGo})
            openSliceView(*v, text);
    }
    ~FormattedTextKeptSlicesTest() override { FTPage::setKeptSliceBound(boundBefore); }

    // The second view's page lets go of every slice it may; answers how
    // many stay made.
    int32_t letGoAll()
    {
        const std::shared_ptr<FTPage> page = letGo.getDoc()->getPage(0);
        if (!page)
            return 0;
        EXPECT_TRUE(page->holdsNormalView());
        page->letSlicesGo();
        return page->getMadeSliceCount();
    }

    static std::string caretOf(FormattedText& v)
    {
        auto d = v.getDoc();
        std::ostringstream out;
        const FTInsertionOffset c = d->getInsertionOffset();
        out << "caret " << c.paragraph << "," << c.offset << "," << c.bias;
        if (d->isSelected()) {
            FTInsertionOffset s = FTInsertionOffset::unset();
            FTInsertionOffset e = FTInsertionOffset::unset();
            d->getSelectionRange(s, e);
            out << " selected " << s.paragraph << "," << s.offset << "-" << e.paragraph << "," << e.offset;
        }
        return out.str();
    }

    // The text, the caret and selection, and every slice of the page with
    // its lines and places, asked for through the page and the paragraph.
    static std::string stateOf(FormattedText& v)
    {
        auto d = v.getDoc();
        std::ostringstream out;
        const Text text = d->getText();
        out << std::string(text.begin(), text.end()) << "\n" << caretOf(v) << "\n";
        const std::shared_ptr<FTPage> page = d->getPage(0);
        out << "slices " << page->getParagraphCount() << " lines " << page->getPageLineCount() << "\n";
        for (int32_t i = 0; i < page->getParagraphCount(); ++i) {
            auto s = page->getParagraph(i);
            auto p = s->getParent();
            out << i << ": paragraph " << (p ? p->getAbsoluteIndex() : -1) << " [" << s->getPage() << ":"
                << s->getLineStart() << "-" << s->getLineEnd() << "] at " << s->getXPosition() << ","
                << s->getYPosition() << " before " << s->getDrawBeforeSpace() << " height "
                << s->getHeight(i != 0, 1.0) << " top " << page->findParagraphPosition(i);
            EXPECT_EQ(p->getProxyItemCount(), 1);
            EXPECT_EQ(p->getProxyItem(0), s);
            out << "\n";
        }
        return out.str();
    }

    static QImage picture(FormattedText& v)
    {
        v.update(true, true);
        return v.getDisplayPicture().image().copy();
    }

    // The hit tests over a grid of the display.
    static std::string hits(FormattedText& v)
    {
        std::ostringstream out;
        for (int y = 2; y < 300; y += 7)
            for (int x = 3; x < 400; x += 23)
                if (const auto at = v.getDoc()->findInsertionOffset(x, y))
                    out << at->paragraph << "," << at->offset << "," << at->bias << " ";
        return out.str();
    }

    void expectSame(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(caretOf(letGo), caretOf(held));
        letGoAll();
        EXPECT_TRUE(picture(letGo) == picture(held));
        letGoAll();
        EXPECT_EQ(hits(letGo), hits(held));
        letGoAll();
        EXPECT_EQ(stateOf(letGo), stateOf(held));
    }

    FixedMetricsScope metrics;
    size_t boundBefore = 0;
    Text text;
    KeptSlicesView held;
    KeptSlicesView letGo;
};

TEST_F(FormattedTextKeptSlicesTest, SlicesMadeAgainKeepTheirIdsAndPlaces)
{
    auto page = letGo.getDoc()->getPage(0);
    ASSERT_TRUE(page->holdsNormalView());
    // Drawing made the slices in sight and no others.
    EXPECT_GT(page->getMadeSliceCount(), 5);
    EXPECT_LT(page->getMadeSliceCount(), 40);
    EXPECT_EQ(page->getParagraphCount(), 80);

    auto places = [&] {
        std::ostringstream out;
        for (int32_t i = 0; i < page->getParagraphCount(); ++i) {
            auto s = page->getParagraph(i);
            out << s->getProxyId() << "@" << s->getXPosition() << "," << s->getYPosition() << " ";
        }
        return out.str();
    };
    const std::string before = places();
    // Only the caret's slice stays made.
    EXPECT_EQ(letGoAll(), 1);
    EXPECT_EQ(places(), before);

    // A slice someone holds is not let go: what is written through it stays.
    auto kept = page->getParagraph(30);
    kept->setXPosition(17.5);
    EXPECT_EQ(letGoAll(), 2);
    EXPECT_EQ(page->getParagraph(30), kept);
    kept.reset();
    EXPECT_EQ(letGoAll(), 1);
    EXPECT_EQ(page->getParagraph(30)->getXPosition(), 17.5);

    // The caret finds its slice by id after its page let it go.
    letGo.getDoc()->setInsertionPoint(50, 3, true);
    const int32_t caretSlice = letGo.getDoc()->getInsertionPoint()->getCurrentProxyId();
    letGoAll();
    auto s = letGo.getDoc()->getInsertionPoint()->getCurrentProxyParagraph();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getProxyId(), caretSlice);
    EXPECT_EQ(s->getParent()->getAbsoluteIndex(), 50);
}

TEST_F(FormattedTextKeptSlicesTest, XPlacesComeBackBitForBitAfterLettingGoAndComposingAgain)
{
    // Values a slice may be given as its x (the prompter gives its margins):
    // one that is no float, a negative zero, a tiny one, and one value on
    // two slices. The page keeps each place's x as one of the page's x
    // values, which must give the very same double back.
    const std::vector<std::pair<int32_t, double>> given = {
        {2, 0.1}, {11, -0.0}, {12, 36.000000000000007}, {30, 17.5}, {31, 0.1}, {64, 1e-300}, {79, -3.25}};
    for (KeptSlicesView* v : {&held, &letGo})
        for (const auto& [index, x] : given)
            v->getDoc()->getPage(0)->getParagraph(index)->setXPosition(x);

    auto expectGiven = [&](KeptSlicesView& v, const char* step) {
        SCOPED_TRACE(step);
        const std::shared_ptr<FTPage> page = v.getDoc()->getPage(0);
        for (int32_t i = 0; i < page->getParagraphCount(); ++i) {
            const auto at = std::find_if(given.begin(), given.end(), [i](const auto& g) { return g.first == i; });
            const double wanted = at != given.end() ? at->second : 0.0;
            const double x = page->getParagraph(i)->getXPosition();
            EXPECT_EQ(std::bit_cast<uint64_t>(x), std::bit_cast<uint64_t>(wanted)) << "slice " << i << " at " << x;
        }
    };
    letGoAll();
    expectGiven(letGo, "let go");
    expectGiven(held, "kept");

    // Typing composes a paragraph again and the page anew: the places of
    // the paragraphs not composed again carry over from the page it
    // replaces, x included (a paragraph composed again has a new slice at 0,
    // as the view that kept its slices shows).
    for (KeptSlicesView* v : {&held, &letGo}) {
        v->getDoc()->setInsertionPoint(50, 2, false);
        v->callKeyDown(U"x");
        v->update(true, true);
    }
    letGoAll();
    auto xBits = [](KeptSlicesView& v) {
        std::vector<uint64_t> bits;
        const std::shared_ptr<FTPage> page = v.getDoc()->getPage(0);
        for (int32_t i = 0; i < page->getParagraphCount(); ++i)
            bits.push_back(std::bit_cast<uint64_t>(page->getParagraph(i)->getXPosition()));
        return bits;
    };
    const std::vector<uint64_t> kept = xBits(held);
    EXPECT_EQ(xBits(letGo), kept);
    int carried = 0;
    for (const auto& [index, x] : given)
        carried += x != 0.0 && kept[static_cast<size_t>(index)] == std::bit_cast<uint64_t>(x);
    EXPECT_GE(carried, 3);
    expectSame("composed again");
}

TEST_F(FormattedTextKeptSlicesTest, AWholeTextWrappedAgainIsPlacedAsIfOpenedAtItsNewWidth)
{
    // Every paragraph composed again at once: the page drops the places of
    // those not made in one pass, the made ones through their own clearing.
    const double width = held.getDoc()->getPageWidth() * 0.7;
    for (KeptSlicesView* v : {&held, &letGo}) {
        v->getDoc()->setInsertionPoint(40, 2, true);
        v->update(true, true);
        v->getDoc()->setPageWidth(width);
        v->getDoc()->markAllParagraphsDirty();
        v->update(true, true);
        v->getDoc()->setInsertionPoint(0, 0, true);
    }
    KeptSlicesView fresh;
    fresh.resize(420, 320);
    fresh.setDefaultFont(U"Liberation Sans");
    fresh.setDefaultFontSize(12);
    fresh.openControl();
    fresh.setNormalViewMode();
    fresh.getDoc()->setPageWidth(width);
    fresh.setText(text);
    fresh.update(true, true);
    letGoAll();
    EXPECT_EQ(stateOf(held), stateOf(fresh));
    EXPECT_EQ(stateOf(letGo), stateOf(fresh));
    EXPECT_TRUE(picture(letGo) == picture(fresh));
    EXPECT_TRUE(picture(held) == picture(fresh));
}

TEST_F(FormattedTextKeptSlicesTest, DrawingHitTestsAndScrollingToTheEndAndBack)
{
    expectSame("opened");
    for (KeptSlicesView* v : {&held, &letGo})
        v->getDoc()->setInsertionPoint(79, 5, true);
    letGoAll();
    expectSame("scrolled to the end");
    for (KeptSlicesView* v : {&held, &letGo})
        v->getDoc()->setInsertionPoint(0, 0, true);
    letGoAll();
    expectSame("scrolled back to the top");
}

TEST_F(FormattedTextKeptSlicesTest, CaretMovesDownThroughSlicesLetGo)
{
    for (KeptSlicesView* v : {&held, &letGo})
        v->getDoc()->setInsertionPoint(0, 4, true);
    for (int i = 0; i < 150; ++i) {
        letGoAll();
        held.handleDownArrowKey();
        letGo.handleDownArrowKey();
        ASSERT_EQ(caretOf(letGo), caretOf(held)) << "after " << i + 1 << " moves down";
        ASSERT_EQ(letGo.getDoc()->getInsertionPoint()->getHeightToOffset(),
                  held.getDoc()->getInsertionPoint()->getHeightToOffset());
    }
    EXPECT_EQ(held.getDoc()->getInsertionOffset().paragraph, 79);
    expectSame("moved down to the end");
}

TEST_F(FormattedTextKeptSlicesTest, SelectingTypingUndoAndReplacingAcrossSlicesLetGo)
{
    letGoAll();
    for (KeptSlicesView* v : {&held, &letGo})
        v->getDoc()->selectSegment(3, 5, 45, 12);
    expectSame("selected across");
    // The slices of the selection's ends and of the caret stay made.
    EXPECT_LE(letGoAll(), 3);
    for (int i = 0; i < 4; ++i) {
        letGoAll();
        for (KeptSlicesView* v : {&held, &letGo}) {
            v->keyContext.shift = true;
            v->handleDownArrowKey();
            v->keyContext.shift = false;
        }
    }
    expectSame("selection extended by lines");

    for (KeptSlicesView* v : {&held, &letGo})
        v->getDoc()->deselectAll();
    letGoAll();
    for (KeptSlicesView* v : {&held, &letGo}) {
        v->getDoc()->setInsertionPoint(33, 17, false);
        for (const char32_t c : std::u32string(U"typed words that wrap on\r"))
            v->callKeyDown(Text(1, c));
        v->update(true, true);
    }
    expectSame("typed, a paragraph split");

    letGoAll();
    for (KeptSlicesView* v : {&held, &letGo}) {
        v->editUndoAction();
        v->update(true, true);
    }
    expectSame("undone");

    letGoAll();
    for (KeptSlicesView* v : {&held, &letGo}) {
        v->replaceAll(U"more words", U"other longer words", nullptr, nullptr);
        v->update(true, true);
    }
    EXPECT_NE(held.getDoc()->getText().find(U"other longer words"), Text::npos);
    expectSame("replaced all");
}

TEST(FormattedTextManySlicesTest, ALongTextHoldsABoundedSetOfSlicesMade)
{
    FixedMetricsScope metrics;
    Text text;
    for (int i = 0; i < 20000; ++i) {
        if (i > 0)
            text += U"\r";
        text += U"word" + Text(1, static_cast<char32_t>(U'a' + i % 26));
    }
    KeptSlicesView v;
    openSliceView(v, text);
    auto doc = v.getDoc();
    ASSERT_EQ(doc->getParagraphCount(), 20000);

    // Made slices are those the paragraphs hold; the page makes no others.
    auto madeInParagraphs = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            n += doc->getParagraph(i)->madeFullProxy() ? 1 : 0;
        return n;
    };
    auto page = doc->getPage(0);
    ASSERT_TRUE(page->holdsNormalView());
    EXPECT_EQ(page->getParagraphCount(), 20000);
    EXPECT_LT(madeInParagraphs(), 100);

    // Scrolling through the whole text, selecting all and asking every
    // paragraph for its slice make slices on the way and let them go.
    for (int32_t p = 0; p < 20000; p += 250) {
        doc->setInsertionPoint(p, 1, true);
        v.update(true, true);
    }
    doc->setInsertionPoint(19999, 5, true);
    v.update(true, true);
    doc->selectAll();
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < page->getParagraphCount(); ++i)
        ids.push_back(page->getParagraph(i)->getProxyId());
    EXPECT_LE(madeInParagraphs(), 512 + 3);
    EXPECT_EQ(madeInParagraphs(), page->getMadeSliceCount());
    // The slices made again have the ids they had.
    for (int32_t i = 0; i < page->getParagraphCount(); i += 97)
        ASSERT_EQ(doc->getParagraph(i)->getProxyItem(0)->getProxyId(), ids[static_cast<size_t>(i)]) << i;

    // Back at the top: the first line is drawn where it was.
    doc->deselectAll();
    doc->setInsertionPoint(0, 0, true);
    v.update(true, true);
    const auto at = doc->findInsertionOffset(40, 80);
    ASSERT_TRUE(at);
    EXPECT_GT(at->paragraph, 0);
    EXPECT_LT(at->paragraph, 10);
    EXPECT_LE(madeInParagraphs(), 512 + 3);
}

} // namespace
