// The picture tab strip in a real window: tabs through their masks, the grey
// base line left and right of them, and real clicks.

#include "editor/controls/cCustomTabs.h"
#include "app/gui/GuiSnap.h"
#include "app/pictures/HIDPIPicture.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Each picture is one flat colour, so a single probed pixel tells which picture was drawn there.
Picture tabPicture(int w, int h, uint32_t rgb)
{
    Picture p(w, h);
    p.fill(Color(rgb));
    return p;
}

// A mask, black (opaque) but for a white (transparent) 10 x 10 top-left corner.
Picture tabCornerMask(int w, int h)
{
    // Starts all black and then whitens x and y from 0 to 9, so w and h must be at least 10 for
    // the corner to fit.
    Picture m = tabPicture(w, h, 0x000000);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            m.setPixel(x, y, Color(0xFFFFFF));
    return m;
}

// No tab picture, mask or base line uses this colour, so a pixel that reads it shows the window
// through the strip.
constexpr uint32_t kTabParent = 0x3060C0;

// QRgb carries alpha in its top byte; masking it off lets an opaque 0xFF3060C0 compare equal to
// 0x3060C0.
QRgb tabPixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(TabStripLook, TabsAndBaseLineAndClicks)
{
    QWidget window;
    window.resize(420, 60);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kTabParent));
    window.setPalette(palette);
    auto* tabs = new cCustomTabs(&window);
    tabs->setObjectName(QStringLiteral("ccTabMain"));
    tabs->setGeometry(0, 0, 400, 32);
    // The selected picture and its mask come first, then the unselected pair: green means selected
    // in the probes below, grey not selected.
    tabs->AddTab(tabPicture(90, 32, 0x00C000), tabCornerMask(90, 32), tabPicture(90, 32, 0xA0A0A0), tabCornerMask(90, 32));
    tabs->AddTab(tabPicture(120, 32, 0x00C000), tabCornerMask(120, 32), tabPicture(120, 32, 0xA0A0A0), tabCornerMask(120, 32));
    int changes = 0;
    // Set after the tabs are added, so the count covers only what happens from here on.
    tabs->change = [&](cCustomTabs*) { ++changes; };

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QImage shot = snap(&window, QStringLiteral("tab_strip"));
    // Row 31 is the last of the strip's 32 rows and row 30 above it must show the window, so the
    // line is one pixel high. Base line at x = 24 and tab 0's cut corner at x = 30 put that tab's
    // left edge between 25 and 30.
    const struct {
        int x, y;
        uint32_t expected;
        const char* what;
    } probes[] = {
        {0, 31, 0x999999, "base line at the left edge"},   {24, 31, 0x999999, "base line left of the tabs"},
        {0, 30, kTabParent, "above the base line"},           {10, 10, kTabParent, "left of the tabs: transparent"},
        {30, 5, kTabParent, "tab 0's masked corner"},         {40, 20, 0x00C000, "tab 0 selected"},
        {150, 20, 0xA0A0A0, "tab 1 not selected"},         {236, 31, 0x999999, "base line right of the tabs"},
        {399, 31, 0x999999, "base line to the right edge"}, {300, 20, kTabParent, "right of the tabs: transparent"},
    };
    for (const auto& p : probes)
        EXPECT_EQ(tabPixel(shot, p.x, p.y), p.expected) << p.what << std::hex << " got " << tabPixel(shot, p.x, p.y);

    // Pressing tab 1 selects nothing yet; the release does.
    QTest::mousePress(tabs, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(tabs->Value(), 0);
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(tabs->Value(), 1);
    EXPECT_EQ(changes, 1);
    // x = 10 lies in the transparent part left of the tabs, so the click must leave tab 1
    // selected.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(tabs->Value(), 1) << "left of the tabs";
    // Lets the event loop deliver the pending repaint before the picture is taken.
    QTest::qWait(20);
    shot = snap(&window, QStringLiteral("tab_strip_second"));
    EXPECT_EQ(tabPixel(shot, 40, 20), 0xA0A0A0u);
    EXPECT_EQ(tabPixel(shot, 150, 20), 0x00C000u);

    // A wider strip: the next paint rebuilds it to the new right edge.
    tabs->resize(410, 32);
    // resize() only leads to a later paint, so this waits until the strip's picture has the new
    // width; it may be null until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->pImage && tabs->pImage->width() == 410; }));
    shot = snap(&window, QStringLiteral("tab_strip_wider"));
    // Column 409 is the last of the new width and lay outside the old one, which ended at 399.
    EXPECT_EQ(tabPixel(shot, 409, 31), 0x999999u);
}

} // namespace

namespace {

// The editor window's three tabs from the program's named images.
TEST(TabStripLook, NamedTabImages)
{
    QWidget window;
    window.resize(420, 40);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kTabParent));
    window.setPalette(palette);
    auto* tabs = new cCustomTabs(&window);
    tabs->setObjectName(QStringLiteral("ccTabMain"));
    tabs->setGeometry(0, 0, 400, 32);
    // A missing image is reported and replaced by a 1 x 1 picture, so the remaining names are
    // still checked. ASSERT_TRUE would not compile here, as it returns no value from a lambda that
    // must return a Picture.
    auto named = [](const char* name) {
        const auto image = HIDPIPicture::imageNamed(QString::fromLatin1(name), 1);
        EXPECT_TRUE(image && image->oPic) << name;
        return image && image->oPic ? *image->oPic : Picture(1, 1);
    };
    for (const char* tab : {"File", "Home", "Setup"}) {
        const std::string n(tab);
        // For "File" this asks for File_Green, File_Green_MASK, File and File_MASK. The temporary
        // strings live until AddTab returns, so their c_str() pointers stay valid.
        tabs->AddTab(named((n + "_Green").c_str()), named((n + "_Green_MASK").c_str()), named(tab),
                     named((n + "_MASK").c_str()));
    }
    // Indexes start at 0, so this selects Home, and it does so before the window is first shown.
    tabs->setValue(1);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage shot = snap(&window, QStringLiteral("tab_strip_named"));
    EXPECT_EQ(tabs->m_arpSelected[2].width(), 120);
    EXPECT_EQ(tabPixel(shot, 30, 28), 0xD9DADBu) << "File, not selected";
    EXPECT_EQ(tabPixel(shot, 120, 28), 0x3FA34Du) << "Home, selected";
    EXPECT_EQ(tabPixel(shot, 210, 28), 0xD9DADBu) << "Setup, not selected";
    EXPECT_EQ(tabPixel(shot, 115, 0), kTabParent) << "above the tab: transparent";
    EXPECT_EQ(tabPixel(shot, 380, 31), 0x999999u);
}

} // namespace
