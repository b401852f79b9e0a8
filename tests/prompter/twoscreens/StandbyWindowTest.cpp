// The standby window on an operator and a talent screen: it covers the screen
// beside the editor window, follows the editor, closes when prompting is no
// longer split, shows the custom or the built-in picture centred and mirrored
// at each paint.

#include "app/settings/ZRB_Preferences.h"
#include "app/ui/EventCanvas.h"
#include "platform/draw/Picture.h"
#include "prompter/windows/PrompterStandby.h"
#include "prompter/windows/winPrompterStandby.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Returns the first screen that is not the primary one, or null when there is only one. The test
// that dereferences the result asserts a count of two screens first.
QScreen* talentScreen()
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            return screen;
    return nullptr;
}

std::string base64Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// A picture whose left half is red and right half blue.
QImage halves(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// Gives each test a visible editor window and preferences under which prompting is split over two
// screens. The preferences and the standby window are reached through static calls and so outlive
// a test, which is why both ends of the fixture put them back.
class StandbyWindow : public ::testing::Test {
protected:
    StandbyWindow()
    {
        ZRB_Preferences::Reset();
        ZRB_Preferences::setBooleanValue("DualScreenMode", true);
        ZRB_Preferences::setBooleanValue("FullScreenMode", true);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        editor.setGeometry(100, 100, 600, 400);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    ~StandbyWindow() override
    {
        // This body runs before the members are destroyed, so the standby window is closed while
        // the editor it was shown for still exists.
        PrompterStandby::CloseStandBy();
        ZRB_Preferences::Reset();
    }

    // Paints the open standby window anew and returns what it shows. The pointer is not checked,
    // so ShowStandBy must have opened a window before. Pixels are later looked up by widget
    // coordinates, which fits the grabbed image at a device pixel ratio of 1.
    QImage shown()
    {
        winPrompterStandby* window = PrompterStandby::StandByWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->repaint();
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget editor;
};

TEST_F(StandbyWindow, CoversTheOtherScreenAndFollowsTheEditor)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const QRect operatorRect = QGuiApplication::primaryScreen()->geometry();
    const QRect talentRect = talentScreen()->geometry();

    PrompterStandby::ShowStandBy(&editor);
    winPrompterStandby* window = PrompterStandby::StandByWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), talentRect);
    // The built-in picture, centred.
    ASSERT_NE(window->picture(), nullptr);
    const QSize picture(window->picture()->width(), window->picture()->height());
    EXPECT_EQ(window->cvStandBy()->size(), picture);
    // Integer division drops the odd pixel: a gap of 101 pixels puts the canvas at 50.
    EXPECT_EQ(window->cvStandBy()->pos(),
              QPoint((talentRect.width() - picture.width()) / 2, (talentRect.height() - picture.height()) / 2));

    const QImage image = shown();
    image.save(QDir(VELORIN_TEST_OUTPUT_DIR).filePath("standby-talent-screen.png"));
    // This point shows the window's background as long as the centred picture leaves a margin of
    // more than 5 pixels; the next sample, on the canvas's left edge, hits the outline.
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(160, 161, 163));
    const QPoint canvas = window->cvStandBy()->pos();
    EXPECT_EQ(QColor(image.pixel(canvas.x(), canvas.y() + picture.height() / 2)), QColor(106, 106, 106));

    // A second call on the same screen keeps the window; moving the editor
    // onto the talent screen moves the picture to the screen it left.
    PrompterStandby::ShowStandBy(&editor);
    EXPECT_EQ(PrompterStandby::StandByWindow(), window);
    editor.move(talentRect.topLeft() + QPoint(100, 100));
    // Runs the event loop for a moment so that the move is processed before ShowStandBy is called
    // again.
    QTest::qWait(50);
    PrompterStandby::ShowStandBy(&editor);
    EXPECT_EQ(PrompterStandby::StandByWindow(), window);
    EXPECT_EQ(window->geometry(), operatorRect);
}

TEST_F(StandbyWindow, ClosesWhenPromptingIsNotSplit)
{
    PrompterStandby::ShowStandBy(&editor);
    ASSERT_NE(PrompterStandby::StandByWindow(), nullptr);
    // Both modes are on from the fixture; turning this one off is enough for the next ShowStandBy
    // to close the window and leave a null pointer.
    ZRB_Preferences::setBooleanValue("FullScreenMode", false);
    PrompterStandby::ShowStandBy(&editor);
    EXPECT_EQ(PrompterStandby::StandByWindow(), nullptr);

    ZRB_Preferences::setBooleanValue("FullScreenMode", true);
    PrompterStandby::ShowStandBy(&editor);
    ASSERT_NE(PrompterStandby::StandByWindow(), nullptr);
    PrompterStandby::CloseStandBy();
    EXPECT_EQ(PrompterStandby::StandByWindow(), nullptr);
    PrompterStandby::CloseStandBy();  // nothing left to close
}

TEST_F(StandbyWindow, ShowsTheCustomPictureOrFallsBackToTheBuiltInOne)
{
    struct Case {
        const char* name;
        bool use;
        std::string data;
        QSize canvas;  // empty: the built-in picture's size
    };
    const std::string custom = base64Png(halves(100, 50));
    const Case cases[] = {
        {"custom", true, custom, QSize(100, 50)},
        {"custom switched off", false, custom, QSize()},
        {"broken Base64", true, "%%%%", QSize()},
        {"no picture", true, QByteArray("plain words, no picture").toBase64().toStdString(), QSize()},
        {"empty", true, "", QSize()},
    };
    // Made before the loop sets any custom picture, so it tells the built-in size that the
    // fallback cases are measured against.
    winPrompterStandby builtIn;
    ASSERT_NE(builtIn.picture(), nullptr);
    const QSize builtInSize(builtIn.picture()->width(), builtIn.picture()->height());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set on every pass, so nothing carries over from the case before; the
        // window is built only afterwards.
        ZRB_Preferences::setBooleanValue("CustomStandbyImageUse", c.use);
        ZRB_Preferences::setStringValue("CustomStandbyImageData", c.data);
        winPrompterStandby window;
        // A default QSize is -1 by -1 and counts as empty, which picks the built-in size here.
        EXPECT_EQ(window.cvStandBy()->size(), c.canvas.isEmpty() ? builtInSize : c.canvas);
    }
}

TEST_F(StandbyWindow, MirrorsThePictureAtEachPaint)
{
    ZRB_Preferences::setBooleanValue("CustomStandbyImageUse", true);
    ZRB_Preferences::setStringValue("CustomStandbyImageData", base64Png(halves(200, 100)));
    PrompterStandby::ShowStandBy(&editor);
    winPrompterStandby* window = PrompterStandby::StandByWindow();
    ASSERT_NE(window, nullptr);
    const QPoint at = window->cvStandBy()->pos();
    // The halves meet at x = 100, and the two points lie 20 pixels from either side. Mirrored,
    // column 20 shows source column 179, which is blue.
    const QPoint left = at + QPoint(20, 50);
    const QPoint right = at + QPoint(180, 50);

    QImage image = shown();
    EXPECT_EQ(QColor(image.pixel(left)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(right)), QColor(0, 0, 255));

    // The window stays open and ShowStandBy is not called again: the repaint in shown() alone has
    // to pick up the new value.
    ZRB_Preferences::setBooleanValue("HorizontalMirror", true);
    image = shown();
    image.save(QDir(VELORIN_TEST_OUTPUT_DIR).filePath("standby-mirrored.png"));
    EXPECT_EQ(QColor(image.pixel(left)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(right)), QColor(255, 0, 0));
    // The outline is drawn after the picture, unmirrored.
    EXPECT_EQ(QColor(image.pixel(at + QPoint(0, 50))), QColor(106, 106, 106));
}

} // namespace
