// The editor window's pictures outside the palette at a display scale of 2,
// read from the X server's screen in device pixels: the logo, the tabs, the
// File page's buttons and the Setup page's buttons are drawn at twice their
// pixels at scale 1 (the same size in points), the tabs from their "@2x"
// files. A child process of this program runs the same test at
// QT_SCALE_FACTOR=2 and prints what it measured; each page is saved as a PNG
// of the screen.

#include "EditorWindowFixture.h"
#include "common/ScreenPixels.h"

#include "app/ui/EventCanvas.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/window/ButtonMBS.h"
#include "editor/window/ccScriptFileMenu.h"

#include <QProcess>
#include <QScreen>
#include <cstdio>
#include <map>

namespace {

QImage shotOf(QWidget* control)
{
    const double ratio = control->devicePixelRatioF();
    const QPoint at = control->mapToGlobal(QPoint(0, 0));
    return screenPixels(QRect(qRound(at.x() * ratio), qRound(at.y() * ratio), qRound(control->width() * ratio),
                              qRound(control->height() * ratio)));
}

bool standsOut(QRgb p, QRgb background)
{
    return std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
               + std::abs(qBlue(p) - qBlue(background))
        > 24;
}

// The bounding box of the pixels that stand out of the background (the
// colour at the control's top left corner).
QSize inkSize(const QImage& shot)
{
    if (shot.isNull())
        return {};
    const QRgb background = shot.pixel(0, 0);
    return inkBox(shot, shot.rect(), [&](QRgb p) { return standsOut(p, background); });
}

// The squares of 2 x 2 pixels whose pixels are not all one colour: none
// where a picture of the screen's half resolution is shown with each of its
// pixels doubled.
int mixedSquares(const QImage& shot)
{
    int mixed = 0;
    for (int y = 0; y + 1 < shot.height(); y += 2)
        for (int x = 0; x + 1 < shot.width(); x += 2) {
            const QRgb c = shot.pixel(x, y);
            mixed += shot.pixel(x + 1, y) != c || shot.pixel(x, y + 1) != c || shot.pixel(x + 1, y + 1) != c;
        }
    return mixed;
}

} // namespace

TEST_F(EditorWindowFixture, AtScaleTwoTheLogoTabsAndPageButtonsAreDrawnAtTwiceTheirPixels)
{
    const bool child = isScaleTwoChild();
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    ASSERT_EQ(editor->devicePixelRatio(), child ? 2 : 1);
    const char* const scale = child ? "scale2" : "scale1";

    // Each page with its controls; the tabs and the logo show on every page.
    const struct Page {
        int32_t index;
        const char* name;
        std::vector<std::pair<const char*, QWidget*>> controls;
    } pages[] = {
        {0, "file",
         {{"save", editor->oFileMenu->btnSave},
          {"save as", editor->oFileMenu->btnSaveAs},
          {"open", editor->oFileMenu->btnOpen},
          {"close", editor->oFileMenu->btnClose},
          {"help", editor->btnHelp},
          {"info", editor->btnInfo}}},
        {2, "setup",
         {{"prompt", editor->btnPrompt},
          {"looping", editor->btnLooping},
          {"cue colour", editor->btnCueColor},
          {"background colour", editor->btnPrompterBackColor},
          {"text colour", editor->btnDefaultFontColor}}},
        {1, "home", {{"logo", editor->cvLogo}, {"tabs", editor->ccTabMain}}},
    };
    std::map<QString, QSize> here;
    int tabsMixed = 0;
    for (const Page& page : pages) {
        editor->ccTabMain->setValue(page.index);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.controls.front().second->isVisible(); }));
        QTest::qWait(100); // (paints of the page's controls reach the server)
        screenPixels(QRect(editor->mapToGlobal(QPoint(0, 0)) * editor->devicePixelRatio(),
                           editor->size() * editor->devicePixelRatio()))
            .save(outputPath(QStringLiteral("script-editor-%1-%2.png").arg(QLatin1String(page.name), scale)));
        for (const auto& [name, control] : page.controls) {
            QImage shot = shotOf(control);
            ASSERT_FALSE(shot.isNull()) << name;
            // The tabs' base line runs the window's width (not the same
            // at both scales): the tabs alone, above it.
            if (control == editor->ccTabMain)
                shot = shot.copy(0, 0, shot.width(), shot.height() - 3 * editor->devicePixelRatio());
            here[QLatin1String(name)] = inkSize(shot);
            if (control == editor->ccTabMain)
                tabsMixed = mixedSquares(shot);
            if (control == editor->cvLogo) {
                // The logo (a ring round a V) shows whole: as much of it on
                // the canvas's left half as on its right half.
                const QRgb background = shot.pixel(0, 0);
                int left = 0;
                int right = 0;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        if (standsOut(shot.pixel(x, y), background))
                            ++(2 * x < shot.width() ? left : right);
                EXPECT_LE(std::abs(left - right), (left + right) / 25) << left << " left, " << right << " right";
            }
        }
    }
    if (child) {
        for (const auto& [name, size] : here)
            printInk(name, size);
        std::printf("TABS MIXED %d\n", tabsMixed);
        std::fflush(stdout);
        return;
    }

    editor->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }));
    const ScaleTwoRun process = runAtScaleTwo(
        QStringLiteral("EditorWindowFixture.AtScaleTwoTheLogoTabsAndPageButtonsAreDrawnAtTwiceTheirPixels"), 60000);
    ASSERT_TRUE(ranAndPassed(process));
    std::map<QString, QSize> doubled = inkPrinted(process.output);
    int doubledTabsMixed = -1;
    for (const QString& line : process.output.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("TABS MIXED ")))
            doubledTabsMixed = line.mid(11).toInt();
    for (const auto& [name, size] : here) {
        SCOPED_TRACE(qPrintable(name));
        ASSERT_TRUE(doubled.count(name));
        EXPECT_FALSE(size.isEmpty());
        // Within two device pixels of twice the size, each way.
        EXPECT_LE(std::abs(doubled[name].width() - 2 * size.width()), 2)
            << doubled[name].width() << " against " << size.width();
        EXPECT_LE(std::abs(doubled[name].height() - 2 * size.height()), 2)
            << doubled[name].height() << " against " << size.height();
    }
    // The tabs' labels come from their "@2x" pictures, not from the 1x ones
    // with each pixel doubled.
    EXPECT_GT(doubledTabsMixed, 100);
}
