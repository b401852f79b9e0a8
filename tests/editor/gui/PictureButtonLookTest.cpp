// The picture buttons shown in a real window: the three looks of both twins,
// the pressed and disabled pictures made from a known icon, the icon's place,
// and a transparent button over its parent.

#include "editor/controls/clsEditorPictureButton.h"
#include "app/gui/GuiSnap.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Draws picture buttons in a real window, takes a snapshot and compares single pixels with
// expected colours. The first test sets up one button for each look, then runs a table of probes
// over a single shot, so the window must be active before the shot is taken. After that it calls
// one button's mouse handlers directly and grabs that button alone after the steps. The second
// test makes another window active and expects the disabled colours from a button that was never
// disabled.
QRgb rgb(uint32_t value) { return 0xFF000000u | value; }

// Compares red, green and blue separately and ignores alpha. The tolerance absorbs rounding in
// blended colours: 0xB20000 passes for 0xB30000, 0xB00000 does not.
bool nearColor(QRgb actual, uint32_t expected, int tolerance = 2)
{
    const QColor a = QColor::fromRgb(actual);
    const QColor e = QColor::fromRgb(rgb(expected));
    return std::abs(a.red() - e.red()) <= tolerance && std::abs(a.green() - e.green()) <= tolerance &&
           std::abs(a.blue() - e.blue()) <= tolerance;
}

// A 16 x 16 icon: opaque red, with a transparent 4 x 4 corner at the bottom right.
Picture knownIcon()
{
    Picture icon(16, 16);
    icon.fill(Color(0xFF0000));
    // The second Color argument acts as transparency, so 255 lets the button's fill show through.
    // In a 24 pixel button the icon starts at (24 - 16) / 2 = 4, which puts this corner at 16..19;
    // the probes at (17, 17) rely on that.
    for (int y = 12; y < 16; ++y)
        for (int x = 12; x < 16; ++x)
            icon.setPixel(x, y, Color(0xFFFFFF, 255));
    return icon;
}

// One expected pixel, in the button's own coordinates; the text is printed when the probe fails.
struct ButtonProbe {
    int x, y;
    uint32_t expected;
    const char* what;
};

TEST(PictureButtonLook, LooksPicturesAndPlacement)
{
    QWidget window;
    window.setObjectName(QStringLiteral("winPictureButtons"));
    window.resize(260, 60);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    // The transparent button's probes expect this same colour, 0x20A040, so change both together.
    palette.setColor(QPalette::Window, QColor(0x20, 0xA0, 0x40));
    window.setPalette(palette);

    const Picture icon = knownIcon();
    // Takes the base class pointer, so both kinds of button go through it. Steps of 30 leave 6
    // pixels of the window between neighbours.
    auto place = [&](clsPictureButton* b, int x) {
        b->setGeometry(x, 10, 24, 24);
        b->setIcon(&icon);
        return b;
    };
    auto* normal = place(new clsPictureButton(&window), 10);
    auto* pressed = place(new clsPictureButton(&window), 40);
    pressed->setValue(true);
    auto* disabled = place(new clsPictureButton(&window), 70);
    disabled->setEnabled(false);
    auto* editorNormal = place(new clsEditorPictureButton(&window), 100);
    auto* editorDisabled = place(new clsEditorPictureButton(&window), 130);
    editorDisabled->setEnabled(false);
    auto* transparent = place(new clsEditorPictureButton(&window), 160);
    transparent->Transparent = true;
    transparent->HasBorder = false;
    // A picture wider than the button: placed at 0 and cut off, not centred.
    Picture wide(30, 16);
    // Centring would start the picture at (24 - 30) / 2 = -3 and lose exactly the three blue
    // columns, so blue at x 0 proves it was placed at 0.
    wide.fill(Color(0xFF0000));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 3; ++x)
            wide.setPixel(x, y, Color(0x0000FF));
    auto* cut = new clsPictureButton(&window);
    cut->setGeometry(190, 10, 24, 24);
    cut->setIcon(&wide);

    window.show();
    window.activateWindow();
    // An inactive window gives its buttons the disabled look, which would fail the probes for the
    // normal ones.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage shot = snap(&window, QStringLiteral("picture_buttons"));

    // red over a fill at half transparency (mask grey 125): 130/255 of red.
    const uint32_t disabledRed = (uint32_t((255 * 130 + 0xEF * 125) / 255) << 16) | (uint32_t(0xEF * 125 / 255) << 8) |
                                 uint32_t(0xEF * 125 / 255);
    const struct {
        QWidget* button;
        std::vector<ButtonProbe> probes;
    } cases[] = {
        {normal,
         {{0, 0, 0x959595, "border"}, {23, 23, 0x959595, "border"}, {1, 1, 0xF4F4F4, "fill"},
          {3, 3, 0xF4F4F4, "fill left of the icon"}, {4, 4, 0xFF0000, "icon at (4, 4)"},
          {15, 15, 0xFF0000, "icon"}, {17, 17, 0xF4F4F4, "transparent corner"}, {20, 20, 0xF4F4F4, "fill"}}},
        {pressed,
         {{0, 0, 0x757575, "border"}, {1, 1, 0xACACAC, "fill"}, {4, 4, 0xB30000, "icon at 70 %"},
          {17, 17, 0xACACAC, "transparent corner"}}},
        {disabled,
         {{0, 0, 0xC2C2C2, "border"}, {1, 1, 0xEFEFEF, "fill"}, {4, 4, disabledRed, "icon half transparent"},
          {17, 17, 0xEFEFEF, "transparent corner stays"}}},
        {editorNormal,
         {{0, 0, 0x959595, "border"}, {1, 1, 0x505153, "editor fill"}, {4, 4, 0xFF0000, "icon"}}},
        {editorDisabled,
         {{0, 0, 0xC2C2C2, "border"}, {1, 1, 0x505153, "editor fill"}, {4, 4, 0x7D7D7D, "grey silhouette"},
          {15, 15, 0x7D7D7D, "grey silhouette"}, {17, 17, 0x505153, "transparent corner stays"}}},
        {transparent,
         {{0, 0, 0x20A040, "parent, no border"}, {1, 1, 0x20A040, "parent shows"}, {4, 4, 0xFF0000, "icon"},
          {17, 17, 0x20A040, "parent through the icon's corner"}}},
        {cut, {{0, 4, 0x0000FF, "left edge of the picture"}, {23, 4, 0xFF0000, "cut off"}, {1, 1, 0xF4F4F4, "fill"}}},
    };
    for (const auto& c : cases) {
        for (const ButtonProbe& p : c.probes) {
            // The shot covers the whole window, so (4, 4) of the button at x 10 is read at (14,
            // 14).
            const QPoint at = c.button->mapTo(&window, QPoint(p.x, p.y));
            const QRgb actual = shot.pixel(at);
            EXPECT_TRUE(nearColor(actual, p.expected)) << p.what << " at " << p.x << "," << p.y << " of button "
                                                  << c.button->x() << ": " << std::hex << actual;
        }
    }

    // Press tracking shows at once; a latched value keeps the pressed look.
    normal->Event_MouseDown(5, 5);
    QImage pressedShot = normal->grab().toImage();
    EXPECT_TRUE(nearColor(pressedShot.pixel(1, 1), 0xACACAC));
    // x 30 is outside the 24 pixel width, so the pressed look goes while the press is still held.
    normal->Event_MouseDrag(30, 5);
    EXPECT_TRUE(nearColor(normal->grab().toImage().pixel(1, 1), 0xF4F4F4));
    normal->Event_MouseDrag(5, 5);
    normal->Event_MouseUp(5, 5);
    EXPECT_TRUE(nearColor(normal->grab().toImage().pixel(1, 1), 0xF4F4F4));
}

TEST(PictureButtonLook, InactiveWindowShowsTheDisabledLook)
{
    QWidget window;
    window.resize(60, 40);
    auto* button = new clsPictureButton(&window);
    button->setGeometry(10, 10, 24, 24);
    const Picture icon = knownIcon();
    button->setIcon(&icon);
    QWidget other;
    other.resize(40, 40);
    window.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(window.isActiveWindow());
    const QImage shot = snap(&window, QStringLiteral("picture_button_inactive"));
    // The button stands at (10, 10), so this pixel is its border and (11, 11) its fill.
    EXPECT_TRUE(nearColor(shot.pixel(10, 10), 0xC2C2C2));
    EXPECT_TRUE(nearColor(shot.pixel(11, 11), 0xEFEFEF));
}

} // namespace
