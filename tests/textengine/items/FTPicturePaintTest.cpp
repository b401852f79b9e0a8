// How a picture item paints: selection fill and highlight, background
// colour, resize handles and frame, printing from the original, and lines.

#include "EngineFixture.h"
#include "platform/draw/Graphics.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTPicture.h"

#include <memory>

namespace {

constexpr Color Ink{0x3060C0};

Picture solid(int w, int h, Color c = Ink)
{
    Picture p(w, h);
    p.fill(c);
    return p;
}

} // namespace

class FTPicturePaintTest : public EngineFixture {
protected:
    FTPicturePaintTest() : canvas(320, 320) { canvas.fill(Colors::White); }

    // The picture as the only item of the document's first paragraph.
    std::shared_ptr<FTPicture> place(int w, int h)
    {
        auto picture = std::make_shared<FTPicture>(view.get(), solid(w, h), true, false);
        view->AllowPictures = true;
        paragraph = std::make_shared<FTParagraph>(view.get(), 0);
        paragraph->addObject(picture);
        doc->addParagraph(paragraph);
        return picture;
    }
    void paint(FTPicture& p, int x, int baseline, double lineTop, double lineHeight, bool printing = false,
               double scale = 1.0)
    {
        Graphics& g = canvas.graphics();
        p.drawBackground(g, x, int(lineTop), 0, 320, lineTop, lineHeight, printing, scale);
        p.drawForeground(g, 0, x, baseline, 0, 320, 0, 0, printing, scale);
        g.flush();
    }
    Color at(int x, int y) const { return canvas.pixel(x, y); }

    Picture canvas;
    std::shared_ptr<FTParagraph> paragraph;
};

TEST_F(FTPicturePaintTest, SelectedPictureFillsTheSelectionColourAndIsHighlighted)
{
    auto picture = place(40, 20);
    doc->setSelectionRange(0, 0, 0, 1);
    ASSERT_TRUE(picture->isSelected());
    paint(*picture, 10, 100, 10, 100);

    // The fill runs over the line's height behind the picture.
    EXPECT_EQ(at(15, 30), Color(0xDADADA));
    EXPECT_EQ(at(49, 109), Color(0xDADADA));
    EXPECT_EQ(at(50, 30), Colors::White);
    int32_t sx = 0, sy = 0, sw = 0, sh = 0;
    picture->getSelectionDimensions(sx, sy, sw, sh);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, 10);
    EXPECT_EQ(sw, 40);
    EXPECT_EQ(sh, 100);

    // The picture's pixels show through a translucent highlight.
    const Color c = at(20, 90);
    EXPECT_NE(c, Ink);
    EXPECT_GT(c.red(), Ink.red());
    EXPECT_LT(c.blue(), 0xDA);
    // Its own copy stays as it was.
    EXPECT_EQ(picture->getPicture()->pixel(5, 5), Ink);
}

TEST_F(FTPicturePaintTest, UnselectedPictureFillsOnlyItsBackgroundColour)
{
    auto picture = place(40, 20);
    paint(*picture, 10, 100, 10, 100);
    EXPECT_EQ(at(15, 30), Colors::White);
    EXPECT_EQ(at(20, 90), Ink);
    EXPECT_EQ(at(10, 80), Ink);
    EXPECT_EQ(at(10, 79), Colors::White);

    picture->changeBackgroundColor(Color(0x00FF00));
    paint(*picture, 10, 100, 10, 100);
    EXPECT_EQ(at(15, 30), Color(0x00FF00));
    EXPECT_EQ(at(20, 90), Ink);
}

TEST_F(FTPicturePaintTest, ResizeModeDrawsHandlesAndFrameInsteadOfTheHighlight)
{
    auto picture = place(100, 80);
    doc->setSelectionRange(0, 0, 0, 1);
    picture->setResizeMode(true);
    paint(*picture, 10, 200, 100, 110);

    // No selection fill and no highlight in resize mode.
    EXPECT_EQ(at(15, 105), Colors::White);
    EXPECT_EQ(at(30, 140), Ink);
    // The frame around the picture.
    EXPECT_EQ(at(10, 120), Colors::Black);
    EXPECT_EQ(at(60, 120), Colors::Black);
    EXPECT_EQ(at(109, 140), Colors::Black);
    // Handles: a black outline round a grey box, at (55, 190), (100, 190) and (100, 155).
    for (auto [hx, hy] : {std::pair{55, 190}, std::pair{100, 190}, std::pair{100, 155}}) {
        EXPECT_EQ(at(hx, hy), Colors::Black) << hx << "," << hy;
        EXPECT_EQ(at(hx + 9, hy + 9), Colors::Black) << hx << "," << hy;
        EXPECT_EQ(at(hx + 5, hy + 5), Color(0xCACACA)) << hx << "," << hy;
    }
    EXPECT_EQ(at(50, 195), Ink);
}

TEST_F(FTPicturePaintTest, NarrowPictureShowsNoBottomMiddleHandle)
{
    auto picture = place(15, 40);
    picture->setResizeMode(true);
    paint(*picture, 10, 200, 150, 60);
    // Corner handle at (15, 190) and right-middle at (15, 175); bottom-middle
    // would stand at (12, 190) but is not drawn.
    EXPECT_EQ(at(17, 195), Color(0xCACACA));
    EXPECT_EQ(at(17, 180), Color(0xCACACA));
    EXPECT_EQ(at(13, 195), Ink);
}

TEST_F(FTPicturePaintTest, PrintingScalesTheOriginalIgnoringNudge)
{
    auto picture = place(100, 50);
    picture->setNudge(7);
    paint(*picture, 20, 250, 100, 200, true, 2.0);
    EXPECT_EQ(at(21, 151), Ink);
    EXPECT_EQ(at(218, 248), Ink);
    EXPECT_EQ(at(21, 148), Colors::White);
    EXPECT_EQ(at(221, 248), Colors::White);
    EXPECT_EQ(at(21, 251), Colors::White);
}

TEST_F(FTPicturePaintTest, NudgeMovesThePictureOnScreen)
{
    auto picture = place(20, 20);
    picture->setNudge(5);
    paint(*picture, 10, 100, 50, 80);
    EXPECT_EQ(at(15, 84), Colors::White);
    EXPECT_EQ(at(15, 85), Ink);
    EXPECT_EQ(at(15, 104), Ink);
}

TEST_F(FTPicturePaintTest, UnderlineIsDrawnInTheItemsTextColour)
{
    auto picture = place(30, 20);
    picture->underline = true;
    picture->textColor = Colors::Red;
    paint(*picture, 10, 100, 50, 80);
    EXPECT_EQ(at(20, 101), Colors::Red);
}

TEST_F(FTPicturePaintTest, ItemWithoutADisplayCopyPaintsNothing)
{
    auto picture = std::make_shared<FTPicture>(view.get(), Picture(), true, false);
    picture->underline = true;
    picture->changeBackgroundColor(Colors::Red);
    paint(*picture, 10, 100, 50, 80);
    for (auto [x, y] : {std::pair{10, 101}, std::pair{12, 60}, std::pair{12, 99}})
        EXPECT_EQ(at(x, y), Colors::White);
}

TEST_F(FTPicturePaintTest, HeldPictureIsAnEmptyFrameOfItsSize)
{
    // A picture not decoded at its load: a light box with a grey border and
    // diagonals, of the size the picture has, standing on the baseline.
    auto data = std::make_shared<FTPicture::Held>();
    data->data = "QUJD";
    data->width = 60;
    data->height = 40;
    auto picture = std::make_shared<FTPicture>(view.get(), std::shared_ptr<const FTPicture::Held>(data), true);
    view->AllowPictures = true;
    paragraph = std::make_shared<FTParagraph>(view.get(), 0);
    paragraph->addObject(picture);
    doc->addParagraph(paragraph);
    ASSERT_EQ(picture->getLength(), 1);
    paint(*picture, 10, 100, 10, 100);
    EXPECT_EQ(at(10, 60), Color(0xA0A0A0));  // top-left corner of the border
    EXPECT_EQ(at(69, 99), Color(0xA0A0A0));  // bottom-right
    EXPECT_EQ(at(20, 61), Color(0xF0F0F0));  // inside, off the diagonals
    EXPECT_EQ(at(40, 80), Color(0xA0A0A0));  // on a diagonal
    EXPECT_EQ(at(70, 80), Colors::White);    // beside it
    EXPECT_EQ(at(30, 59), Colors::White);    // above it

    // Selected, it carries the highlight over the frame.
    doc->setSelectionRange(0, 0, 0, 1);
    ASSERT_TRUE(picture->isSelected());
    paint(*picture, 10, 100, 10, 100);
    EXPECT_NE(at(20, 61), Color(0xF0F0F0));
    EXPECT_EQ(at(15, 30), Color(0xDADADA));  // the selection fill above it
}
