#include "SliceFixture.h"
#include "platform/draw/Picture.h"
#include "textengine/pages/FTInsertionPoint.h"

#include <QApplication>
#include <QFocusEvent>

// A slice draws its paragraph's background and lines where the paragraph's
// alignment puts them, and the caret when the caret stands in it; what it
// drew is what a point is tested against.
class FTParagraphProxyDrawTest : public SliceFixture {
protected:
    // A composed paragraph of the text, appended to the document.
    std::shared_ptr<FTParagraph> addComposed(const Text& text)
    {
        auto p = FTParagraph::create(view.get(), doc->getParagraphCount(), 0);
        doc->addParagraph(p);
        p->insertString(0, text);
        return p;
    }
    // Composes and draws the document's one page into the clipping picture.
    std::shared_ptr<FTPage> drawPage()
    {
        doc->compose();
        auto page = doc->getPage(0);
        page->drawPageViewMode(display.graphics(), *doc, 0, 0, doc->getInsertionPoint().get(), false, 1.0);
        return page;
    }
    void focus()
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(view.get(), &in);
    }
    Color at(int x, int y) { return doc->getClippingPage().pixel(x, y).withAlpha(0); }

    Picture display{700, 900};
};

TEST_F(FTParagraphProxyDrawTest, BackgroundFillsTheColumnWithTheSpaceBefore)
{
    doc->setPageBackgroundColor(Color(0xEEEEEE));
    auto plain = addComposed(U"one");
    auto shaded = addComposed(U"two");
    shaded->setBackgroundColor(Color(0x336699));
    shaded->setBeforeSpace(0.25);  // 18 points
    auto page = drawPage();
    const auto second = page->getParagraph(1);
    const int top = static_cast<int>(second->getYPosition());
    EXPECT_EQ(at(500, top + 2), Color(0x336699));  // inside the space before
    EXPECT_EQ(at(72 + 468 - 1, top + 2), Color(0x336699));
    EXPECT_EQ(at(72 + 468, top + 2), Color(0xEEEEEE));
    EXPECT_EQ(at(500, top + static_cast<int>(second->getHeight(true, 1.0)) - 1), Color(0x336699));
    EXPECT_EQ(at(500, top + static_cast<int>(second->getHeight(true, 1.0)) + 1), Color(0xEEEEEE));
    // White means no background: the page shows through.
    EXPECT_EQ(at(500, static_cast<int>(page->getParagraph(0)->getYPosition()) + 2), Color(0xEEEEEE));
}

TEST_F(FTParagraphProxyDrawTest, LinesArePlacedByAlignment)
{
    // A text column 36 pixels wide; lines laid out by hand, one of 12
    // characters (72 pixels) and one of 2 (12 pixels).
    doc->setPageSize(2.5, 11);
    auto centred = addLaidOut({12});
    auto right = addLaidOut({12});
    auto narrowCentred = addLaidOut({2});
    auto narrowRight = addLaidOut({2});
    centred->setAlignment(2);
    narrowCentred->setAlignment(2);
    right->setAlignment(3);
    narrowRight->setAlignment(3);
    auto page = composeOnePage();
    page->drawPageViewMode(display.graphics(), *doc, 0, 0, nullptr, false, 1.0);
    auto drawnX = [](const std::shared_ptr<FTParagraph>& p) {
        int32_t x = 0, y = 0;
        p->getLine(0)->getDrawnPosition(x, y);
        return x;
    };
    EXPECT_EQ(drawnX(centred), 72);            // never left of the column
    EXPECT_EQ(drawnX(right), 72 + 36 - 72);    // a right-aligned line may start left of it
    EXPECT_EQ(drawnX(narrowCentred), 72 + 12);
    EXPECT_EQ(drawnX(narrowRight), 72 + 36 - 12);
}

TEST_F(FTParagraphProxyDrawTest, SliceWithoutLinesDrawsNothing)
{
    auto p = addComposed(U"text");
    p->setBackgroundColor(Color(0x336699));
    doc->compose();
    p->addPartialProxy(0, 2, 1, 0);
    auto empty = p->getProxyItem(1);
    EXPECT_EQ(empty->getLineCount(), 0);
    EXPECT_EQ(empty->getHeight(true, 1.0), 0);
    Picture surface(100, 100);
    surface.fill(Color(0xEEEEEE));
    EXPECT_EQ(empty->drawPageView(surface.graphics(), true, 10, nullptr, false, 1.0), 0);
    EXPECT_EQ(surface.pixel(50, 12).withAlpha(0), Color(0xEEEEEE));
}

TEST_F(FTParagraphProxyDrawTest, PointsAgainstTheDrawnLines)
{
    // Three lines of 10 characters (60 pixels) in a column of 61.
    doc->setPageSize(2 + 61.0 / 72, 11);
    auto p = addComposed(U"aaaaaaaaa bbbbbbbbb ccccccccc");
    auto page = drawPage();
    ASSERT_EQ(p->getLineCount(), 3);
    const auto slice = page->getParagraph(0);
    bool bias = true;
    // Above the slice that begins the paragraph: its start.
    EXPECT_EQ(slice->findOffset(100, 60, 0, -1, bias), 0);
    EXPECT_TRUE(bias);
    // In the middle line, three characters in.
    const int lineY = p->getLine(1)->getTop() + 5;
    EXPECT_EQ(slice->findOffset(72 + 3 * 6 + 1, lineY, 0, -1, bias), 13);
    EXPECT_FALSE(bias);
    // Right of its end: the end of that line.
    EXPECT_EQ(slice->findOffset(72 + 200, lineY, 0, -1, bias), 20);
    EXPECT_FALSE(bias);
    // Below the slice: behind the paragraph's mark.
    EXPECT_EQ(slice->findOffset(100, 500, 0, -1, bias), p->getLength() + 1);
    EXPECT_FALSE(bias);

    // Left of a right-aligned line's text: the start of that line.
    p->setAlignment(3);
    auto shortLast = addComposed(U"x");
    shortLast->setAlignment(3);
    page = drawPage();
    const auto second = page->getParagraph(1);
    EXPECT_EQ(second->findOffset(72 + 10, shortLast->getLine(0)->getTop() + 5, 0, -1, bias), 0);
    EXPECT_TRUE(bias);
    EXPECT_TRUE(second->isPointInParagraph(true, 72, shortLast->getLine(0)->getTop() + 5, false, 1.0));
    EXPECT_FALSE(second->isPointInParagraph(true, 72 + 62, shortLast->getLine(0)->getTop() + 5, false, 1.0));
}

TEST_F(FTParagraphProxyDrawTest, CaretIsDrawnWhereTheParagraphPlacesIt)
{
    auto p = addComposed(U"caret");
    doc->compose();
    doc->setInsertionPoint(0, 5, true);
    focus();
    view->CaretColor = Color(0xFF0000);
    drawPage();
    // Behind five characters of 6 pixels, from the slice's left edge.
    EXPECT_EQ(view->TIC_xCaret, 72 + 30);
    const int32_t top = view->TIC_yCaret;
    EXPECT_EQ(top, 72);
    // The live caret is placed, not drawn into the page: the view draws it
    // over its picture, so that a blink repaints nothing but the caret.
    ASSERT_TRUE(view->caretOnDisplay().has_value());
    EXPECT_EQ(view->caretOnDisplay()->x, 72 + 30);
    EXPECT_EQ(view->caretOnDisplay()->top, top);
    EXPECT_EQ(view->caretOnDisplay()->width, 1);
    EXPECT_GT(view->caretOnDisplay()->height, 10);
    EXPECT_NE(at(72 + 30, top + 5), Color(0xFF0000));

    // In the hidden phase the place is still reported.
    doc->getInsertionPoint()->setCaretState(false);
    doc->setInsertionPoint(0, 2, true);
    drawPage();
    EXPECT_EQ(view->TIC_xCaret, 72 + 12);
    EXPECT_EQ(view->caretOnDisplay()->x, 72 + 12);
    EXPECT_NE(at(72 + 12, top + 5), Color(0xFF0000));

    // A read-only view draws no caret and reports nothing new.
    view->ReadOnly = true;
    doc->setInsertionPoint(0, 4, true);
    drawPage();
    EXPECT_EQ(view->TIC_xCaret, 72 + 12);
}

TEST_F(FTParagraphProxyDrawTest, CaretStopsAtTheRightMarginAndShowsCompletions)
{
    doc->setPageSize(2.5, 11);  // a column of 36 pixels
    auto p = addComposed(U"abcdefghijkl");
    p->setAlignment(1);
    doc->compose();
    int asked = 0;
    view->AutoComplete = true;
    view->m_bAutoCompleteVisible = true;
    view->AutoCompleteOptions = [&](Text& prefix, std::vector<Text>& options) {
        ++asked;
        prefix = U"abc";
        options.push_back(U"abcdef");
        return true;
    };
    focus();
    doc->setInsertionPoint(0, 12, true);  // behind the line's 72 pixels
    drawPage();
    EXPECT_EQ(view->TIC_xCaret, static_cast<int32_t>(doc->getPageWidthLength() - 72) - 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view->autoCompleteX, view->TIC_xCaret + 10);
    EXPECT_EQ(view->autoCompleteY, view->TIC_yCaret);

    // Not at the end of its line: no completions are asked for.
    doc->setInsertionPoint(0, 3, true);
    drawPage();
    EXPECT_EQ(asked, 1);
}
