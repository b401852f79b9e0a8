// The mini speed slider in a real window: one table of real presses, drags
// and releases (the grab band, the drag area, releases beyond the track, no
// ValueChanged while dragging), and the pixels of the track and of both
// thumbs during a drag.

#include "app/gui/GuiSnap.h"
#include "editor/controls/ccMiniSlider.h"
#include "editor/controls/clsMiniPrompterSlider.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr QRgb kTrack = 0x808080, kThumb = 0x0000FF, kThumbDown = 0xFF0000;

std::shared_ptr<Picture> filled(int w, int h, QRgb rgb)
{
    auto p = std::make_shared<Picture>(w, h);
    p->fill(Color(rgb));
    return p;
}

class MiniSliderLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 100);
        container = new ccMiniSlider(&window);
        container->move(150, 20);
        slider = container->clsMiniPrompterSlider1();
        // Track 200 x 10 at x 20, thumb 20 wide: value 0 puts the thumb at
        // 110..129, its centre at 120.
        slider->setPictures(filled(200, 10, kTrack), filled(20, 16, kThumb), filled(20, 16, kThumbDown));
        container->ValueChanged = [this] { ++changes; };
        slider->MouseDown = [this](int, int) {
            ++ownerPresses;
            return ownerTakesPress;
        };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    ccMiniSlider* container = nullptr;
    clsMiniPrompterSlider* slider = nullptr;
    int changes = 0;
    int ownerPresses = 0;
    bool ownerTakesPress = false;
};

TEST_F(MiniSliderLook, PressesDragsAndReleases)
{
    const struct Case {
        const char* what;
        QPoint press;
        std::optional<QPoint> drag;
        QPoint release;
        double value;
        int changes;
        bool enabled = true;
        bool ownerTakes = false;
    } cases[] = {
        {"release where grabbed: the same value", {129, 25}, {}, {129, 25}, 0, 0},
        {"outside the grab band", {130, 25}, QPoint(200, 25), {200, 25}, 0, 0},
        {"left of the band", {110, 25}, QPoint(200, 25), {200, 25}, 0, 0},
        {"grab at any height", {120, 2}, QPoint(165, 30), {165, 30}, 2.5, 1},
        {"release beyond the track's right end", {120, 25}, QPoint(390, 25), {390, 25}, 5, 1},
        {"release beyond the track's left end", {120, 25}, QPoint(-90, 25), {-90, 25}, -5, 1},
        {"release right of the drag area", {120, 25}, QPoint(400, 25), {400, 25}, 0, 0},
        {"release left of the drag area", {120, 25}, QPoint(-100, 25), {-100, 25}, 0, 0},
        {"release on the top edge", {120, 25}, QPoint(160, 0), {160, 0}, 0, 0},
        {"release on the bottom edge", {120, 25}, QPoint(160, 50), {160, 50}, 0, 0},
        {"disabled", {120, 25}, QPoint(165, 25), {165, 25}, 0, 0, false},
        {"the owner takes the press", {120, 25}, QPoint(165, 25), {165, 25}, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        slider->setValue(0);
        slider->setEnabled(c.enabled);
        ownerTakesPress = c.ownerTakes;
        changes = 0;
        int drags = 0;
        slider->MouseDrag = [&](int, int) { ++drags; };
        QTest::mousePress(slider, Qt::LeftButton, {}, c.press);
        if (c.drag) {
            QTest::mouseMove(slider, *c.drag);
            QTest::qWait(20);
            // Nothing changes while the thumb is dragged.
            EXPECT_EQ(changes, 0) << c.what;
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, c.release);
        EXPECT_DOUBLE_EQ(slider->Value(), c.value) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
        EXPECT_FALSE(slider->isDragging()) << c.what;
        // A grab, or the owner taking the press, claims the drag.
        const bool claimed = c.enabled && (c.ownerTakes || std::abs(c.press.x() - 120) < 10);
        EXPECT_EQ(drags > 0, claimed && c.drag.has_value()) << c.what;
    }
    slider->setEnabled(true);
    ownerTakesPress = false;
}

TEST_F(MiniSliderLook, TrackThumbAndDraggedThumbPixels)
{
    slider->setValue(0);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(120, 25));
    QTest::mouseMove(slider, QPoint(165, 25));
    QTest::qWait(50);
    ASSERT_TRUE(slider->isDragging());
    const QImage shot = snap(container, QStringLiteral("mini_slider_dragging"));
    auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
    // Track from x 20 at y 20..29; the thumb at the value (110) and the
    // dragged thumb where the pointer holds it (155), both from y 20.
    EXPECT_EQ(at(25, 25), kTrack);
    EXPECT_EQ(at(215, 25), kTrack);
    EXPECT_NE(at(221, 25), kTrack);
    EXPECT_EQ(at(112, 22), kThumb);
    EXPECT_EQ(at(160, 34), kThumbDown);
    EXPECT_NE(at(112, 19), kThumb);
    // The labels stand above the track in grey.
    int labelPixels = 0;
    for (int y = 5; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
            labelPixels += (at(x, y) != at(0, 45));
    EXPECT_GT(labelPixels, 10);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(165, 25));
    EXPECT_DOUBLE_EQ(slider->Value(), 2.5);
    snap(container, QStringLiteral("mini_slider_released"));
}

} // namespace
