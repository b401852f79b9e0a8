// The control strip in a real window: a canvas that shows the strip's picture
// and hands the pointer to the prompter, as a prompter window does. Saves
// PNGs of what it shows and checks the pixels that matter.

#include "app/gui/GuiSnap.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/strip/clsPrompterButton.h"
#include "prompter/strip/clsPrompterSlider.h"
#include "prompter/strip/clsPrompterToolbar.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class StripCanvas : public Canvas {
public:
    explicit StripCanvas(clsPrompter& p) : prompter(p) {}

    void Event_Paint(Graphics& g) override
    {
        clsPrompterToolbar& strip = *prompter.Toolbar();
        strip.setWidth(width());
        if (strip.IsUpdateRequired())
            strip.Update();
        g.setForeColor(Color(0x000000));
        g.fillRect(0, 0, width(), height());
        if (const Picture* picture = strip.DisplayPicture())
            g.drawPicture(*picture, 0, 0);
    }
    bool Event_MouseDown(int x, int y) override
    {
        const bool taken = prompter.InControlArea(x, y) && prompter.MouseDown(x, y);
        update();
        return taken;
    }
    void Event_MouseDrag(int x, int y) override
    {
        prompter.MouseDrag(x, y);
        update();
    }
    void Event_MouseUp(int x, int y) override
    {
        prompter.MouseUp(x, y);
        update();
    }
    void Event_MouseMove(int x, int y) override { prompter.MouseMove(x, y); }
    void Event_MouseExit() override { prompter.MouseExit(); }

    clsPrompter& prompter;
};

QRgb rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Pixels of the area that differ from the strip's fill: something is drawn.
int drawnPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += rgb(image, x, y) != 0x646567;
    return n;
}

QImage showAndSnap(StripCanvas& canvas, const QString& name)
{
    canvas.repaint();
    QTest::qWait(50);
    return snap(&canvas, name);
}

} // namespace

TEST(StripWindowTest, TheStripShowsItsControlsAndAnswersThePointer)
{
    clsPrompter prompter;
    prompter.OverallSpeed = 0.15;
    prompter.AutoHide = true;
    prompter.Width = 640;
    prompter.Height = 400;
    prompter.SetToolbar(std::make_unique<clsPrompterToolbar>(prompter));
    prompter.Toolbar()->setHeight(50);
    prompter.Speed = 0.5;
    prompter.InitSpeedSlider();

    StripCanvas canvas(prompter);
    canvas.resize(640, 50);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));

    QImage shown = showAndSnap(canvas, QStringLiteral("strip"));
    ASSERT_EQ(shown.width(), 640);
    EXPECT_EQ(rgb(shown, 2, 2), 0x646567u);               // the strip's fill
    EXPECT_EQ(rgb(shown, 8 + 19 - 5, 25), 0x60C86Eu);     // play: the green triangle, centred in 38 x 40
    EXPECT_EQ(rgb(shown, 8 + 7, 25), 0x646567u);          // around the icon only the fill shows
    const clsPrompterSlider& slider = *prompter.Toolbar()->Slider();
    const int thumbX = slider.XPositionFromValue(2.5);
    EXPECT_EQ(thumbX, 191 + 20 + 78);
    EXPECT_EQ(rgb(shown, thumbX + 1, 14 + 5), 0xEBECEEu); // the thumb at 2.5, on the track's row
    EXPECT_GT(drawnPixels(shown, QRect(191 + 62, 28, 30, 12)), 10); // the value label "2.5"
    EXPECT_GT(drawnPixels(shown, QRect(191, 0, 154, 13)), 10);      // the labels over the track
    EXPECT_GT(drawnPixels(shown, QRect(640 - 40, 10, 30, 30)), 50); // the logo at the right end

    // A click on play: the prompter runs and the button shows pause.
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(27, 20));
    EXPECT_TRUE(prompter.IsRunning());
    shown = showAndSnap(canvas, QStringLiteral("strip-running"));
    EXPECT_EQ(rgb(shown, 14 + 12, 25), 0x646567u); // between the pause bars (icon at 14)
    EXPECT_EQ(rgb(shown, 14 + 8, 25), 0xEBECEEu);  // the left bar

    // Drag the slider's thumb to the right end: the ghost and its value
    // follow the pointer, the release commits 5.
    prompter.Stop();
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(thumbX + 5, 20));
    QTest::mouseMove(&canvas, QPoint(thumbX + 5 + 60, 22));
    QTest::qWait(20);
    shown = showAndSnap(canvas, QStringLiteral("strip-dragging"));
    EXPECT_TRUE(slider.Dragging());
    EXPECT_EQ(slider.Value(), 2.5);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(thumbX + 5 + 60, 22));
    EXPECT_EQ(slider.Value(), 5);
    EXPECT_EQ(prompter.Speed, 1);

    // Rest on the fit-to-time button: its tooltip box stands at the
    // strip's bottom edge from the button's left.
    QTest::mouseMove(&canvas, QPoint(170, 20));
    QTest::qWait(20);
    QTest::mouseMove(&canvas, QPoint(171, 20));
    // (The waits that the releases on play and on the slider started run out
    // first: the strip routes no exit to a control after a release.)
    for (int i = 0; i < 300 && prompter.Toolbar()->Tooltip() != U"Adjust speed to fit remaining time"; ++i)
        QTest::qWait(10);
    ASSERT_EQ(prompter.Toolbar()->Tooltip(), U"Adjust speed to fit remaining time");
    shown = showAndSnap(canvas, QStringLiteral("strip-tooltip"));
    EXPECT_EQ(rgb(shown, 160, 49), 0xBBBBBBu); // the frame's bottom-left corner
    EXPECT_EQ(rgb(shown, 162, 47), 0xFFFED4u); // inside the box
}
