// The editor toolbar in a real window: background, bottom line, captions,
// an item's three icons, the logo following the right edge.

#include "editor/controls/clsScriptEditorToolbar.h"
#include "app/gui/GuiSnap.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

Picture toolbarPicture(int w, int h, uint32_t rgb)
{
    Picture p(w, h);
    p.fill(Color(rgb));
    return p;
}

QRgb toolbarPixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Dark pixels in a rectangle: how much caption ink it holds.
int captionInk(const QImage& image, const QRect& r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += qGray(image.pixel(x, y)) < 90 ? 1 : 0;
    return count;
}

TEST(ToolbarLook, ItemsLogoAndActiveState)
{
    QWidget window;
    window.setObjectName(QStringLiteral("winToolbar"));
    window.resize(1091, 120);
    auto* bar = new clsScriptEditorToolbar(&window);
    bar->setObjectName(QStringLiteral("tbr"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(bar->Count(), 18);
    // Pictures that show: a red logo, and Prompt's icons in three colours.
    bar->pictLogoRightSide = std::make_shared<Picture>(toolbarPicture(16, 16, 0xFF0000));
    bar->tiPrompt->pictIcon = std::make_shared<Picture>(toolbarPicture(24, 24, 0x00A0FF));
    bar->tiPrompt->pictIconDisabled = std::make_shared<Picture>(toolbarPicture(24, 24, 0x808080));
    bar->update();
    QTest::qWait(20);
    const int H = bar->height();
    const int logoY = (H - 16) / 2;

    QImage shot = snap(&window, QStringLiteral("toolbar"));
    EXPECT_EQ(toolbarPixel(shot, 45, 20), 0xB7B8BAu) << "background through a spacer";
    EXPECT_EQ(toolbarPixel(shot, 500, H - 1), 0x6B6C6Eu) << "bottom line";
    EXPECT_EQ(toolbarPixel(shot, 11, 11), 0x00A0FFu) << "Prompt's icon at (iLeft + 8, 11)";
    EXPECT_EQ(toolbarPixel(shot, 10, 11), 0xB7B8BAu);
    EXPECT_GT(captionInk(shot, QRect(3, 43, 40, H - 44)), 10) << "Prompt's caption";
    EXPECT_EQ(captionInk(shot, QRect(3, 0, 40, 42)), 0) << "nothing dark above the caption band";
    EXPECT_EQ(toolbarPixel(shot, 1055, logoY), 0xFF0000u) << "logo at width - 36";
    EXPECT_EQ(toolbarPixel(shot, 1054, logoY), 0xB7B8BAu);

    // Pressed: the darkened icon and a grey copy of the caption.
    ASSERT_TRUE(bar->Event_MouseDown(20, 20));
    QTest::qWait(20);
    shot = snap(&window, QStringLiteral("toolbar_pressed"));
    EXPECT_EQ(toolbarPixel(shot, 11, 11), 0x0070B3u) << "icon at 70 %";
    bar->Event_MouseUp(20, 20);

    // Narrower: the logo keeps 16 pixels after the last item.
    window.resize(639, 120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->width() == 639; }));
    QTest::qWait(20);
    shot = snap(&window, QStringLiteral("toolbar_639"));
    EXPECT_EQ(toolbarPixel(shot, 603, logoY), 0xFF0000u);
    EXPECT_EQ(toolbarPixel(shot, 602, logoY), 0xB7B8BAu);

    // Another window active: disabled icons; captions stay black.
    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(20);
    shot = snap(&window, QStringLiteral("toolbar_inactive"));
    EXPECT_EQ(toolbarPixel(shot, 11, 11), 0x808080u) << "disabled icon";
    EXPECT_GT(captionInk(shot, QRect(3, 43, 40, H - 44)), 10);
}

} // namespace
