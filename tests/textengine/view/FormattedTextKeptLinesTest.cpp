// Two views of the same text side by side: one whose paragraphs never let
// their lines go, one whose paragraphs let them go before every step. Drawing,
// hit tests, the caret, selecting, typing, undo and replacing give the same
// in both.

#include "MouseFixture.h"

#include "platform/draw/Picture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/paragraph/FTParagraphProxy.h"

#include <QImage>

#include <sstream>
#include <string>

namespace {

// The using declaration opens keyContext to the tests, which set its shift flag by hand because
// they call the arrow key handler directly.
class KeptLinesView : public MouseView {
public:
    using FormattedText::keyContext;
};

// Each test drives both views through the same steps and calls letGoAll() before them, which
// touches only letGo. A difference between the two then comes from lines that had to be made
// again.
class FormattedTextKeptLinesTest : public ::testing::Test {
protected:
    FormattedTextKeptLinesTest()
    {
        // Neither view lets go of anything on its own.
        boundBefore = FTLineKeeper::setBound(SIZE_MAX / 2);
        // 80 paragraphs, indexes 0 to 79, with no return after the last. Lengths vary with i:
        // paragraph 12 has 12 % 7 = 5 phrases and no tab, 16 + 5 * 40 = 216 characters; paragraph
        // 40 has five phrases and the tab text.
        Text text;
        for (int i = 0; i < 80; ++i) {
            if (i > 0)
                text += U"\r";
            text += U"Paragraph " + Text(1, static_cast<char32_t>(U'A' + i % 26)) + U" here";
            for (int k = 0; k < i % 7; ++k)
                text += U" with some more words that wrap the line";
            if (i % 5 == 0)
                text += U"\tand a tab";
        }
        for (KeptLinesView* v : {&held, &letGo})
            open(*v, text);
    }
    // The bound is shared by all paragraphs in the process, so the old one is put back for the
    // tests that run after this one.
    ~FormattedTextKeptLinesTest() override { FTLineKeeper::setBound(boundBefore); }

    // A void helper because ASSERT_TRUE returns from the function it stands in, which a
    // constructor does not allow.
    void open(KeptLinesView& v, const Text& text)
    {
        v.resize(420, 320);
        v.setDefaultFont(U"Liberation Sans");
        v.setDefaultFontSize(12);
        v.openControl();
        ASSERT_TRUE(v.isInitialized());
        v.setText(text);
        v.update(true, true);
    }

    // Every paragraph of the second view that may let its lines go does.
    int32_t letGoAll()
    {
        // Counts the paragraphs that answered true, so a test can check that lines really went and
        // the comparison means something.
        int32_t n = 0;
        auto d = letGo.getDoc();
        for (int32_t i = 0; i < d->getParagraphCount(); ++i)
            n += d->getParagraph(i)->letLinesGo() ? 1 : 0;
        return n;
    }

    static std::string caretOf(FormattedText& v)
    {
        auto d = v.getDoc();
        std::ostringstream out;
        const FTInsertionOffset c = d->getInsertionOffset();
        out << "caret " << c.paragraph << "," << c.offset << "," << c.bias;
        // The range is written only when there is a selection, so a view that lost its selection
        // gives a different string.
        if (d->isSelected()) {
            FTInsertionOffset s = FTInsertionOffset::unset();
            FTInsertionOffset e = FTInsertionOffset::unset();
            d->getSelectionRange(s, e);
            out << " selected " << s.paragraph << "," << s.offset << "-" << e.paragraph << "," << e.offset;
        }
        return out.str();
    }

    // The text, the caret and selection, and every paragraph's lines and slices.
    static std::string stateOf(FormattedText& v)
    {
        auto d = v.getDoc();
        std::ostringstream out;
        const Text text = d->getText();
        // Each char32_t is narrowed to one char, which loses nothing while the test text is plain
        // ASCII.
        out << std::string(text.begin(), text.end()) << "\n" << caretOf(v) << "\n";
        for (int32_t i = 0; i < d->getParagraphCount(); ++i) {
            auto p = d->getParagraph(i);
            out << i << ": " << p->getLineCount() << " lines " << p->getHeight(true) << " dirty " << p->isDirty();
            // A paragraph may have several slices, each written as [page:start-end], so a
            // different split over pages shows too.
            for (int32_t k = 0; k < p->getProxyItemCount(); ++k) {
                auto s = p->getProxyItem(k);
                out << " [" << s->getPage() << ":" << s->getLineStart() << "-" << s->getLineEnd() << "]";
            }
            out << "\n" << p->dumpLines();
        }
        return out.str();
    }

    static QImage picture(FormattedText& v)
    {
        // Updating first brings the picture up to date, so calling this also draws. The deep copy
        // keeps an earlier picture unchanged when the view draws again.
        v.update(true, true);
        return v.getDisplayPicture().image().copy();
    }

    // The hit tests over a grid of the display.
    static std::string hits(FormattedText& v)
    {
        std::ostringstream out;
        // 43 rows by 18 columns, all inside the 420 by 320 view. A point that hits no text adds
        // nothing.
        for (int y = 2; y < 300; y += 7)
            for (int x = 3; x < 400; x += 23)
                if (const auto at = v.getDoc()->findInsertionOffset(x, y))
                    out << at->paragraph << "," << at->offset << "," << at->bias << " ";
        return out.str();
    }

    // The caret is compared before picture() updates the views, the full state after it. The
    // checks are not fatal, so one step can report all its differences.
    void expectSame(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(caretOf(letGo), caretOf(held));
        EXPECT_TRUE(picture(letGo) == picture(held));
        EXPECT_EQ(stateOf(letGo), stateOf(held));
    }

    // Declared before the views, so it is set up before they are built and outlives them.
    FixedMetricsScope metrics;
    size_t boundBefore = 0;
    KeptLinesView held;
    KeptLinesView letGo;
};

TEST_F(FormattedTextKeptLinesTest, DrawingAndHitTestsInBothViews)
{
    for (const bool pageView : {true, false}) {
        SCOPED_TRACE(pageView ? "page view" : "normal view");
        for (KeptLinesView* v : {&held, &letGo}) {
            if (pageView)
                v->setPageViewMode();
            else
                v->setNormalViewMode();
            v->update(true, true);
        }
        const QImage before = picture(held);
        EXPECT_TRUE(picture(letGo) == before);
        // Hit tests read where the lines were drawn, also before the lines
        // let go are drawn again.
        EXPECT_GT(letGoAll(), 70);
        // This has to come before the next picture(), which would draw the lines again.
        EXPECT_EQ(hits(letGo), hits(held));
        EXPECT_TRUE(picture(letGo) == before);
        // Further down, where the lines were never drawn.
        for (KeptLinesView* v : {&held, &letGo})
            v->getDoc()->setInsertionPoint(60, 3, true);
        // Let go after the caret has moved, so the drawing in expectSame() starts without these
        // lines.
        letGoAll();
        expectSame("scrolled to paragraph 60");
        EXPECT_EQ(hits(letGo), hits(held));
    }
}

TEST_F(FormattedTextKeptLinesTest, CaretGeometryAndMovesDownThroughParagraphsLetGo)
{
    // Both ends of the text, places inside wrapped paragraphs, and the neighbours 95 and 96 in
    // paragraph 12, where being off by one would show.
    const std::pair<int32_t, int32_t> places[] = {{0, 0}, {3, 40}, {12, 95}, {12, 96}, {40, 200}, {79, 5}};
    for (const auto& [paragraph, offset] : places) {
        SCOPED_TRACE(std::to_string(paragraph) + "," + std::to_string(offset));
        letGoAll();
        for (KeptLinesView* v : {&held, &letGo})
            v->getDoc()->setInsertionPoint(paragraph, offset, true);
        auto a = held.getDoc()->getInsertionPoint();
        auto b = letGo.getDoc()->getInsertionPoint();
        EXPECT_EQ(b->getCaretOffset(true), a->getCaretOffset(true));
        EXPECT_EQ(b->getHeightToOffset(), a->getHeightToOffset());
        // Only whether each caret has a slice is compared, not which id: 4 and 9 agree, -1 and 4
        // do not.
        EXPECT_EQ(b->getCurrentProxyId() >= 0, a->getCurrentProxyId() >= 0);
    }

    for (KeptLinesView* v : {&held, &letGo})
        v->getDoc()->setInsertionPoint(0, 4, true);
    for (int i = 0; i < 150; ++i) {
        letGoAll();
        held.handleDownArrowKey();
        letGo.handleDownArrowKey();
        // Fatal, because once the carets part every later move would differ as well.
        ASSERT_EQ(caretOf(letGo), caretOf(held)) << "after " << i + 1 << " moves down";
    }
    // Shows that the moves covered the whole text; 79 would be enough only if no paragraph
    // wrapped.
    EXPECT_EQ(held.getDoc()->getInsertionOffset().paragraph, 79);
    expectSame("moved down to the end");
}

TEST_F(FormattedTextKeptLinesTest, SelectingTypingUndoAndReplacingAcrossParagraphsLetGo)
{
    letGoAll();
    for (KeptLinesView* v : {&held, &letGo})
        v->getDoc()->selectSegment(3, 5, 45, 12);
    expectSame("selected across");
    for (int i = 0; i < 4; ++i) {
        letGoAll();
        for (KeptLinesView* v : {&held, &letGo}) {
            // Shift is held for this one call and cleared again, so later keys do not extend the
            // selection.
            v->keyContext.shift = true;
            v->handleDownArrowKey();
            v->keyContext.shift = false;
        }
    }
    expectSame("selection extended by lines");

    // Typing into a paragraph whose lines were let go.
    for (KeptLinesView* v : {&held, &letGo})
        v->getDoc()->deselectAll();
    letGoAll();
    for (KeptLinesView* v : {&held, &letGo}) {
        v->getDoc()->setInsertionPoint(33, 17, false);
        // One key press per character, so the paragraph grows step by step; the lines are let go
        // only before the first.
        for (const char32_t c : std::u32string(U"typed words that wrap on"))
            v->callKeyDown(Text(1, c));
        v->update(true, true);
    }
    expectSame("typed");

    letGoAll();
    for (KeptLinesView* v : {&held, &letGo}) {
        v->editUndoAction();
        v->update(true, true);
    }
    expectSame("undone");

    letGoAll();
    for (KeptLinesView* v : {&held, &letGo}) {
        v->replaceAll(U"more words", U"other longer words", nullptr, nullptr);
        v->update(true, true);
    }
    // Without this, the comparison below would also pass if neither view had replaced anything.
    EXPECT_NE(held.getDoc()->getText().find(U"other longer words"), Text::npos);
    expectSame("replaced all");
}

} // namespace
