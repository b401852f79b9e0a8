#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "platform/draw/Graphics.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/core/FTUtilities.h"

// The caret, selection and picture queries of paragraphs in a document, with
// fixed metrics (a 12-point character 6 pixels wide, ascent 9, height 15 at
// scale 1) and a text area one inch wide.
class FTParagraphCaretTest : public ParagraphFixture {
protected:
    FTParagraphCaretTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(3.0);
    }

    std::shared_ptr<FTParagraph> add(std::initializer_list<std::shared_ptr<FTObject>> items)
    {
        auto p = paragraphOf(items);
        doc->addParagraph(p);
        compose(*p);
        return p;
    }

    static void compose(FTParagraph& p)
    {
        p.makeDirty();
        p.composeLines();
    }

    // Draws the lines one below the other from y 0, as a page slice does.
    void drawLines(FTParagraph& p, double x = 0)
    {
        Picture canvas(300, 300);
        double y = 0;
        for (int32_t i = 0; i < p.getLineCount(); ++i)
            y += p.getLine(i)->draw(nullptr, canvas.graphics(), i == 0, 0, 0, x, y, 0, 300, p.getAlignment(), false,
                                    1.0, false, false);
    }

    struct Caret {
        double x, y, ascent, descent;
    };
    Caret caretAt(FTParagraph& p, int32_t offset, bool bias)
    {
        FTInsertionPoint caret(view.get(), doc, false);
        caret.setInsertionPoint(p.getAbsoluteIndex(), offset, false, bias);
        Caret c{0, 0, -1, -1};
        p.getInsertionPoint(0, caret, c.x, c.y, c.ascent, c.descent);
        return c;
    }

    FixedMetricsScope metrics;
};

TEST_F(FTParagraphCaretTest, CaretOnTheLinesOfAParagraph)
{
    add({run(U"first")});
    auto p = add({run(U"aaaa bbbb cccc dddd")});  // "aaaa bbbb " and "cccc dddd"
    p->setBeforeSpace(0.25);
    compose(*p);
    ASSERT_EQ(p->getLineCount(), 2);

    int32_t inLine = -1;
    EXPECT_EQ(p->getInsertionLine(10, true, inLine), 1);
    EXPECT_EQ(inLine, 0);
    EXPECT_EQ(p->getInsertionLine(10, false, inLine), 0);
    EXPECT_EQ(inLine, 10);
    EXPECT_EQ(p->findOffsetInLine(1, 13, 1.0), 2);
    EXPECT_EQ(p->findOffsetInLine(1, 15, 1.0), 3);

    for (double zoom : {1.0, 2.0}) {
        view->setScale(zoom);
        drawLines(*p);
        EXPECT_EQ(p->getCaretOffset(10, true), 0);
        EXPECT_EQ(p->getCaretOffset(10, false), 60 * zoom);
        EXPECT_EQ(p->getCaretOffset(12, true), 12 * zoom);

        // The distance between the two baselines, and the space before at the
        // display scale.
        const double baselines = 15 * zoom;
        struct Case {
            int32_t offset;
            bool bias;
            double x, y;
        };
        for (const Case& c : {Case{10, true, 0, baselines}, Case{10, false, 60 * zoom, 0}, Case{12, false, 12 * zoom,
                                                                                               baselines},
                              Case{19, true, 54 * zoom, baselines}, Case{0, true, 0, 0}}) {
            const Caret caret = caretAt(*p, c.offset, c.bias);
            EXPECT_EQ(caret.x, c.x) << "zoom " << zoom << " offset " << c.offset << " bias " << c.bias;
            EXPECT_EQ(caret.y, c.y + 18 * zoom) << "zoom " << zoom << " offset " << c.offset;
            EXPECT_EQ(caret.ascent, 9 * zoom);
            EXPECT_EQ(caret.descent, 6 * zoom);
        }
    }

    // On a high-resolution screen the display scale, and so the space before, doubles.
    view->setScale(1.0);
    view->IsHiDPT = true;
    drawLines(*p);
    EXPECT_EQ(caretAt(*p, 12, false).y, 30 + 36);
}

TEST_F(FTParagraphCaretTest, AlignmentShiftsAndTheFirstParagraph)
{
    auto p = add({run(U"abcd")});  // 24 wide, the document's first paragraph
    p->setBeforeSpace(0.25);
    p->setFirstIndent(0.25);       // 18; the first line 54 wide
    struct Case {
        int32_t alignment;
        double x;
    };
    for (const Case& c : {Case{1, 18}, Case{2, 18 + 15}, Case{3, 72 - 24}}) {
        p->setAlignment(c.alignment);
        compose(*p);
        drawLines(*p);
        const Caret caret = caretAt(*p, 0, true);
        EXPECT_EQ(caret.x, c.x) << c.alignment;
        EXPECT_EQ(caret.y, 0) << c.alignment;
        EXPECT_EQ(caretAt(*p, 2, false).x, c.x + 12) << c.alignment;
    }

    // A continuation line of a centred paragraph centres in the wrap width.
    auto two = add({run(U"aaaa bbbb cccc dd")});  // "aaaa bbbb " and "cccc dd" (42 wide)
    two->setAlignment(2);
    compose(*two);
    drawLines(*two);
    EXPECT_EQ(caretAt(*two, 10, true).x, 15);
}

TEST_F(FTParagraphCaretTest, CaretInAnEmptyParagraphAndWithoutLines)
{
    add({run(U"first")});
    auto p = add({run(U"")});
    p->setFirstIndent(0.125);
    compose(*p);
    drawLines(*p);
    const Caret caret = caretAt(*p, 0, true);
    EXPECT_EQ(caret.x, 9);
    EXPECT_EQ(caret.ascent, 9);
    EXPECT_EQ(caret.descent, 6);

    auto bare = paragraphOf({run(U"abc")});
    doc->addParagraph(bare);
    FTInsertionPoint at(view.get(), doc, false);
    double x = 7, y = 8, a = 9, d = 10;
    bare->getInsertionPoint(0, at, x, y, a, d);
    EXPECT_EQ((std::vector<double>{x, y, a, d}), (std::vector<double>{7, 8, 9, 10}));
}

TEST_F(FTParagraphCaretTest, SelectionOfParagraphs)
{
    std::vector<std::shared_ptr<FTParagraph>> ps;
    for (const char32_t* text : {U"zero", U"hello world", U"two", U"three"})
        ps.push_back(add({run(text)}));
    const auto& p = ps[1];

    EXPECT_EQ(p->getSelectionStartOffset(), 11);
    EXPECT_EQ(p->getSelectionEndOffset(), 0);
    for (const auto& each : ps)
        EXPECT_FALSE(each->hasSelection());

    doc->setSelectionRange(1, 2, 1, 8);  // characters 3 to 8
    EXPECT_EQ(p->getSelectionStartOffset(), 2);
    EXPECT_EQ(p->getSelectionEndOffset(), 8);
    EXPECT_FALSE(p->isAllSelected());
    EXPECT_FALSE(p->isFirstPositionSelected());

    doc->setSelectionRange(0, 1, 2, 1);
    EXPECT_EQ(p->getSelectionStartOffset(), 0);
    EXPECT_EQ(p->getSelectionEndOffset(), 11);
    EXPECT_TRUE(p->isAllSelected());
    EXPECT_TRUE(p->isFirstPositionSelected());
    EXPECT_TRUE(p->isLastPositionSelected());
    const bool expected[] = {true, true, true, false};
    for (size_t i = 0; i < ps.size(); ++i)
        EXPECT_EQ(ps[i]->hasSelection(), expected[i]) << i;
    // The first and last paragraphs of the range.
    EXPECT_EQ(ps[0]->getSelectionStartOffset(), 1);
    EXPECT_EQ(ps[0]->getSelectionEndOffset(), 4);
    EXPECT_EQ(ps[2]->getSelectionStartOffset(), 0);
    EXPECT_EQ(ps[2]->getSelectionEndOffset(), 1);
}

TEST_F(FTParagraphCaretTest, PicturesByPositionAndByPoint)
{
    auto first = picture(20, 10);
    auto second = picture(20, 10);
    auto p = add({run(U"ab"), first, run(U"c"), second});
    ASSERT_EQ(p->getLineCount(), 1);
    struct ByPosition {
        int32_t position, item;
        bool isPicture;
    };
    for (const ByPosition& c : {ByPosition{0, 0, false}, ByPosition{2, 0, false}, ByPosition{3, 1, true},
                                ByPosition{4, 2, false}, ByPosition{5, 3, true},
                                ByPosition{6, p->getItemCount(), false}}) {
        EXPECT_EQ(p->findPictureItem(c.position), c.item) << c.position;
        EXPECT_EQ(p->isOffsetPicture(c.position), c.isPicture) << c.position;
    }
    EXPECT_EQ(p->findOffsetOfPicture(*first), 3);
    EXPECT_EQ(p->findOffsetOfPicture(*second), 5);
    EXPECT_EQ(p->findOffsetOfPicture(*picture()), -1);

    drawLines(*p, 10);
    int32_t page = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    first->getLastDrawnCoordinates(page, x1, y1);
    second->getLastDrawnCoordinates(page, x2, y2);
    ASSERT_EQ(x1, 22);
    ASSERT_EQ(x2, 48);
    EXPECT_EQ(p->findPictureItem(x1 + 5, y1 - 5), first);
    EXPECT_EQ(p->findPictureItem(x2 + 19, y2 - 1), second);
    EXPECT_EQ(p->findPictureItem(x1 + 22, y1 - 5), nullptr);
    EXPECT_EQ(p->findPictureItem(x1 + 5, y1 + 3), nullptr);
    // Outside page view the point is in the scrolled view's coordinates.
    view->Mode = 1;
    view->yDisplayPosition = -100;
    EXPECT_EQ(p->findPictureItem(x2 + 5, y2 + 95), second);

    EXPECT_EQ(p->hasResizeModePicture(), nullptr);
    second->setResizeMode(true);
    first->setResizeMode(true);
    EXPECT_EQ(p->hasResizeModePicture(), first);
    p->deselectResizePictures();
    EXPECT_FALSE(first->isResizeMode());
    EXPECT_FALSE(second->isResizeMode());
    EXPECT_EQ(p->hasResizeModePicture(), nullptr);
}

TEST_F(FTParagraphCaretTest, PicturesFitTheTextArea)
{
    doc->setPageSize(8.5, 11);
    auto wide = picture(400, 300);
    auto tall = picture(200, 600);
    auto small = picture(200, 150);
    auto p = add({wide, tall, small});
    doc->setPageSize(5.5, 8);  // the text area shrinks to 3.5 x 6 inches: 252 x 432
    p->checkPictureSizes();
    struct Case {
        std::shared_ptr<FTPicture> picture;
        int32_t width, height;
    };
    for (const Case& c : {Case{wide, 252, 189}, Case{tall, 144, 432}, Case{small, 200, 150}}) {
        int32_t w = 0, h = 0;
        c.picture->getCurrentSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST_F(FTParagraphCaretTest, LineIdsOfPageSlices)
{
    add({run(U"first")});
    auto p = add({run(U"aaaa bbbb cccc dddd")});
    doc->setInsertionPoint(0, 0, false);
    ASSERT_EQ(p->getLineCount(), 2);
    const int32_t first = p->getLine(0)->getId();
    const int32_t second = p->getLine(1)->getId();
    EXPECT_FALSE(p->hasLineId(first));
    p->addFullProxy(0, 0);
    EXPECT_TRUE(p->hasLineId(first));
    EXPECT_FALSE(p->hasLineId(second));
    p->clearProxies(-1);
    p->addPartialProxy(0, 0, 0, 0);
    p->addPartialProxy(1, 1, 1, 0);
    EXPECT_TRUE(p->hasLineId(second));

    // At rest, as in page view, the paragraph holds its two slices alone.
    // Asked about its lines it makes them again, and the slices go into a
    // block of their own while the question still walks them: an id no line
    // has is looked for in every slice, none read from the list let go.
    ASSERT_TRUE(p->letLinesGo());
    ASSERT_FALSE(p->holdsLines());
    EXPECT_FALSE(p->hasLineId(-2));
    EXPECT_TRUE(p->holdsLines());
    ASSERT_EQ(p->getProxyItemCount(), 2);
    EXPECT_TRUE(p->hasLineId(p->getLine(1)->getId()));
}
