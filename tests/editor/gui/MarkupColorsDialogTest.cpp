// The Markup Colors dialog on real windows, and the markup colours of the
// editor windows around it.

#include "ModalDialogSteps.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"
#include "app/ui/ZRB_ccOKCancel.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/search/clsMarkupColors.h"
#include "editor/search/winScriptMarkupColor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Colours = std::array<Color, 4>;

// Colours are written 0xRRGGBB. Red, black, green and yellow are the defaults of the four keys;
// blue is none of them, so a blue swatch or key can only come from a change the test made.
constexpr Color kRed{0xFF0000}, kGreen{0x00FF00}, kBlack{0x000000}, kYellow{0xFFFF00}, kBlue{0x0000FF};

// The widget is rendered into an image, which is saved for looking at and also returned for the
// pixel checks. The checks use widget coordinates as pixel positions, which holds at a device
// pixel ratio of 1.
QImage snapMarkupDialog(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    const QImage image = w->grab().toImage();
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

class MarkupColorsTest : public ::testing::Test {
protected:
    MarkupColorsTest()
    {
        // Preferences are shared by the whole process, so they are reset before each test;
        // otherwise colours stored by one test would replace the defaults the next one expects.
        ZRB_Preferences::Reset();
        ZRB_Preferences::TestSetup();
        editor.setGeometry(300, 200, 800, 500);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    // The chooser is static and outlives the fixture, so a test's lambda is taken out here before
    // the next test runs.
    ~MarkupColorsTest() override { winScriptMarkupColor::setColorChooser({}); }

    // Presses the colour arrow of the colours and, once the dialog is up,
    // runs the steps on it.
    bool runDialog(clsMarkupColors& colours, const std::function<void(winScriptMarkupColor&)>& steps)
    {
        bool confirmed = false;
        // The action returns its answer only once the dialog has closed, so the steps must end by
        // closing it: with OK, Cancel, Escape or reject().
        runOnModalDialog<winScriptMarkupColor>([&] { confirmed = colours.btnColorArrow_Action(&editor); }, steps);
        return confirmed;
    }

    QWidget editor;
};

QRgb markupSwatchCentre(const QImage& image, const QWidget* swatch)
{
    // The swatch's geometry is relative to its parent, so it fits an image of the dialog. The mask
    // drops the alpha byte: an opaque red pixel reads 0xFFFF0000 and compares as 0xFF0000.
    const QPoint c = swatch->geometry().center();
    return image.pixel(c.x(), c.y()) & 0xFFFFFF;
}

TEST_F(MarkupColorsTest, OkWithNothingStoredStoresTheKeyDefaults)
{
    // The buttons start in the order the dialog lists the colours.
    clsMarkupColors colours;
    EXPECT_EQ(colours.MarkupColors(), (Colours{kRed, kBlack, kGreen, kYellow}));
    EXPECT_EQ(colours.DefaultColor(), kBlack);
    int redraws = 0;
    // Counts the notifications, so that storing four colours can be told from four separate
    // redraws.
    colours.markupColorsChanged = [&] { ++redraws; };

    const bool confirmed = runDialog(colours, [&](winScriptMarkupColor& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Markup Colors"));
        EXPECT_EQ(dialog.size(), QSize(420, 132));
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(dialog.cvColor(2)->geometry(), QRect(182, 14, 22, 22));
        // Swatches and labels are indexed from 0 but numbered from 1 in their texts: index 3 reads
        // "Color #4".
        EXPECT_EQ(dialog.label(3)->text(), QStringLiteral("Color #4"));
        EXPECT_EQ(dialog.cvColor(0)->toolTip(), QStringLiteral("Select color #1"));
        // Centred across its editor, 50 below the editor's top.
        EXPECT_EQ(dialog.pos(), QPoint(300 + 400 - 210, 250));
        QTest::qWait(50);
        const QImage image = snapMarkupDialog(&dialog, "markup-colors-dialog");
        const QRgb shown[4] = {0xFF0000, 0x000000, 0x00FF00, 0xFFFF00};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(markupSwatchCentre(image, dialog.cvColor(i)), shown[i]) << "swatch " << i + 1;
        // The labels are drawn in black.
        bool dark = false;
        // Where the glyphs fall depends on the font, so the label's whole middle row is scanned
        // and one pixel with a grey value under 60 is enough.
        const QRect label = dialog.label(0)->geometry();
        for (int x = label.left(); x < label.right(); ++x)
            dark = dark || qGray(image.pixel(x, label.center().y())) < 60;
        EXPECT_TRUE(dark);
        dialog.okCancel()->OkButton()->click();
    });
    EXPECT_TRUE(confirmed);
    // OK writes the keys even though no swatch was touched.
    EXPECT_TRUE(clsMarkupColors::AnyStored());
    EXPECT_EQ(clsMarkupColors::StoredColors(), (Colours{kRed, kBlack, kGreen, kYellow}));
    // This editor's buttons #2 and #3 turn black and green.
    EXPECT_EQ(colours.MarkupColors(), (Colours{kRed, kBlack, kGreen, kYellow}));
    EXPECT_EQ(redraws, 1);
}

// Each swatch is drawn in its own colour, also while another window is the
// active one (a faded button look showed black as grey, red as pink).
TEST_F(MarkupColorsTest, SwatchesShowTheirColourWhetherActiveOrNot)
{
    clsMarkupColors colours;
    // It has no parent and the dialog is modal to its editor's window only, so this window can
    // take the activation while the dialog is up.
    QWidget other;
    other.setGeometry(20, 20, 120, 80);
    runDialog(colours, [&](winScriptMarkupColor& dialog) {
        const QRgb shown[4] = {0xFF0000, 0x000000, 0x00FF00, 0xFFFF00};
        // The active state has to come first: once the other window is activated, nothing here
        // gives the activation back to the dialog.
        for (bool active : {true, false}) {
            SCOPED_TRACE(active ? "active" : "another window active");
            if (!active) {
                other.show();
                other.raise();
                other.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
                ASSERT_FALSE(dialog.isActiveWindow());
            }
            QTest::qWait(50);
            const QImage image =
                snapMarkupDialog(&dialog, active ? "markup-colors-swatches" : "markup-colors-swatches-inactive");
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(markupSwatchCentre(image, dialog.cvColor(i)), shown[i]) << "swatch " << i + 1;
        }
        dialog.okCancel()->CancelButton()->click();
    });
}

TEST_F(MarkupColorsTest, DefaultsThenCancelStoresNothing)
{
    clsMarkupColors colours;
    // The chooser writes its pick through the reference and returns whether to take it, so no real
    // colour window opens.
    winScriptMarkupColor::setColorChooser([](Color& c, const QString& prompt) {
        EXPECT_EQ(prompt, QStringLiteral("Color #1"));
        c = Color(0x0000FF);
        return true;
    });
    const bool confirmed = runDialog(colours, [&](winScriptMarkupColor& dialog) {
        QTest::mouseClick(dialog.cvColor(0), Qt::LeftButton);
        EXPECT_EQ(dialog.colors()[0], kBlue);
        dialog.pbDefaults()->click();
        EXPECT_EQ(dialog.colors(), (Colours{kRed, kBlack, kGreen, kYellow}));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(confirmed);
    EXPECT_FALSE(clsMarkupColors::AnyStored());
    EXPECT_EQ(colours.MarkupColors(), (Colours{kRed, kBlack, kGreen, kYellow}));
}

TEST_F(MarkupColorsTest, OnlyThisEditorReloadsAndNewEditorsTakeTheStoredColours)
{
    clsMarkupColors first;
    // Built before anything is stored, and its own dialog is never run, so it must keep the
    // defaults when the first one's dialog is confirmed.
    clsMarkupColors second;
    winScriptMarkupColor::setColorChooser([](Color& c, const QString&) {
        c = Color(0x0000FF);
        return true;
    });
    // A chooser that is cancelled keeps the swatch's colour.
    ASSERT_TRUE(runDialog(first, [&](winScriptMarkupColor& dialog) {
        QTest::mouseClick(dialog.cvColor(3), Qt::LeftButton);
        // Swapped while the dialog is open, so the dialog must look the chooser up at each click.
        // This one changes the colour but returns false, and 0x123456 must not reach the swatch.
        winScriptMarkupColor::setColorChooser([](Color& c, const QString&) {
            c = Color(0x123456);
            return false;
        });
        QTest::mouseClick(dialog.cvColor(0), Qt::LeftButton);
        EXPECT_EQ(dialog.colors(), (Colours{kRed, kBlack, kGreen, kBlue}));
        QTest::keyClick(dialog.okCancel()->OkButton(), Qt::Key_Return);
    }));
    EXPECT_EQ(first.MarkupColors(), (Colours{kRed, kBlack, kGreen, kBlue}));
    EXPECT_EQ(second.MarkupColors(), (Colours{kRed, kBlack, kGreen, kYellow}));
    clsMarkupColors opened;
    EXPECT_EQ(opened.MarkupColors(), (Colours{kRed, kBlack, kGreen, kBlue}));

    // One stored key is enough: the others take their key's default.
    ZRB_Preferences::Reset();
    ZRB_Preferences::TestSetup();
    // Key names count from 1, so "Markup3" is index 2: blue replaces green there and the other
    // three stay at their defaults.
    ZRB_Preferences::setColorValue("Markup3", kBlue);
    EXPECT_EQ(clsMarkupColors().MarkupColors(), (Colours{kRed, kBlack, kBlue, kYellow}));
    // A key holding another kind of value counts as missing.
    ZRB_Preferences::Reset();
    ZRB_Preferences::TestSetup();
    ZRB_Preferences::setIntegerValue("Markup1", 5);
    EXPECT_FALSE(clsMarkupColors::AnyStored());
}

TEST_F(MarkupColorsTest, ButtonsHandTheirColourToTheView)
{
    clsMarkupColors colours;
    std::vector<Color> applied;
    colours.applyTextColor = [&](Color c) { applied.push_back(c); };
    colours.cvColorDefault_Action();
    for (int i = 0; i < 4; ++i)
        colours.cvColor_Action(i);
    // Index 4 is past the last button and must hand over nothing, which leaves five entries: the
    // default's black, then the four buttons in order.
    colours.cvColor_Action(4);
    EXPECT_EQ(applied, (std::vector<Color>{kBlack, kRed, kBlack, kGreen, kYellow}));
}

// On every screen Qt reports (two on a two-monitor display), the dialog of
// an editor standing there opens on the same screen.
TEST_F(MarkupColorsTest, OpensOnTheScreenOfItsEditor)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        // On a small screen the editor shrinks to keep margins of 40 at the sides and 60 above and
        // below: an area 600 wide gives min(700, 520) = 520.
        editor.setGeometry(area.left() + 40, area.top() + 60, std::min(700, area.width() - 80),
                           std::min(400, area.height() - 120));
        QTest::qWait(50);
        // The window must really have landed on this screen, or the comparison with the dialog's
        // screen would mean nothing.
        ASSERT_EQ(QGuiApplication::screenAt(editor.geometry().center()), screen);
        clsMarkupColors colours;
        runDialog(colours, [&](winScriptMarkupColor& dialog) {
            EXPECT_EQ(QGuiApplication::screenAt(dialog.geometry().center()), screen) << screen->name().toStdString();
            EXPECT_EQ(ZRB::CurrentScreen(&dialog), ZRB::CurrentScreen(&editor));
            dialog.reject();
        });
    }
}

TEST(MarkupColorsPlacement, TheDialogOfAnEditorOnTheSecondMonitorOpensThere)
{
    // The monitors are plain rectangles passed in, so the placement is checked without a second
    // display.
    const QList<QRect> monitors{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    for (const QRect& editor : {QRect(1400, 100, 900, 700), QRect(2900, 300, 600, 500), QRect(100, 100, 800, 600)}) {
        // For the editor at 2900, 600 wide, the dialog starts at 2900 + 300 - 210 = 2990 and
        // reaches 3410, past the monitor's edge at 3200. Both hang over that edge and must still
        // count as on the second monitor.
        const QPoint at = clsMarkupColors::DialogPosition(editor);
        EXPECT_EQ(at, QPoint(editor.left() + editor.width() / 2 - 210, editor.top() + 50));
        EXPECT_EQ(ZRB::CurrentScreen(QRect(at, QSize(420, 132)), monitors),
                  ZRB::CurrentScreen(editor, monitors));
    }
}

} // namespace
