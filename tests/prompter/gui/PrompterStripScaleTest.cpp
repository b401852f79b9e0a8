// The control strip of the windowed prompters at a display scale of 2, read
// from the X server's screen in device pixels: each control and the logo are
// drawn at twice their pixels at scale 1 (the same size in points), on the
// direct and on the OpenGL path. A child process of this program runs the
// same test at QT_SCALE_FACTOR=2 and prints what it measured; both save PNGs
// of the strip as the screen shows it.

#include "ContainerFixture.h"
#include "common/ScreenPixels.h"

#include "prompter/engine/clsPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/strip/clsPrompterControl.h"
#include "prompter/strip/clsPrompterSlider.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <map>

namespace {

constexpr QRgb StripFill = 0x646567;

QString outputPath(const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The bounding box of the pixels of the area that are not the strip's fill.
QSize inkSize(const QImage& image, const QRect& area)
{
    return inkBox(image, area, [](QRgb p) { return (p & 0xFFFFFF) != StripFill; });
}

// The largest difference of one colour channel between two pixels side by
// side in the area: a glyph's edge drawn at the screen's pixels is as steep
// as at scale 1; an enlarged smoothed picture of the scale-1 drawing has
// half that.
int steepestStep(const QImage& image, const QRect& area)
{
    int steepest = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x < inside.right(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = image.pixel(x + 1, y);
            steepest = std::max({steepest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
        }
    return steepest;
}

// The squares of 2 x 2 pixels (from the area's top left) whose pixels are
// not all one colour: none where a scale-1 drawing is shown with each of its
// pixels doubled.
int mixedSquares(const QImage& image, const QRect& area)
{
    int mixed = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y + 1 <= inside.bottom(); y += 2)
        for (int x = inside.left(); x + 1 <= inside.right(); x += 2) {
            const QRgb c = image.pixel(x, y);
            mixed += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
        }
    return mixed;
}

} // namespace

class PrompterStripScaleTest : public PrompterWindowFixture {
protected:
    PrompterStripScaleTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        makeScript("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\plain\\f0\\fs24 Line HHHH\\par}",
                   QStringLiteral("Evening news"));
    }

    // The window shown as a script shows it, at a size that fits a
    // 1,920 x 1,080 screen at scale 2, at the screen's top left.
    template <class W>
    W* open()
    {
        auto* w = showWindow<W>();
        w->move(0, 0);
        w->resize(720, 400);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // The strip's controls and logo as the screen shows them, once the
    // display drew what changed and rests; the strip saved as a PNG.
    std::map<QString, QSize> stripInk(QWidget* surface, ccScriptPrompter* container, const QString& name)
    {
        clsPrompter& engine = container->oPrompter();
        const clsPrompterToolbar* strip = engine.Toolbar();
        EXPECT_TRUE(strip);
        if (!strip)
            return {};
        const int64_t ticks = container->AnimationTicks();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return engine.Width == surface->width() && strip->Width() == surface->width()
                    && container->AnimationTicks() > ticks + 1 && container->AnimationResting();
            },
            10000));
        EXPECT_TRUE(engine.AreControlsVisible());
        const double ratio = surface->devicePixelRatioF();
        const QPoint origin = surface->mapToGlobal(QPoint(0, 0)) * ratio;
        const QImage shown = screenPixels(QRect(origin, QSize(strip->Width(), strip->Height()) * ratio));
        EXPECT_FALSE(shown.isNull());
        shown.save(outputPath(name + QStringLiteral(".png")));
        std::map<QString, QSize> ink;
        const auto device = [ratio](int x, int y, int w, int h) {
            return QRect(QPoint(int(x * ratio), int(y * ratio)), QSize(int(w * ratio), int(h * ratio)));
        };
        int right = 0;
        for (const auto& control : strip->Controls()) {
            ink[QStringLiteral("control %1").arg(control->ControlID())] =
                inkSize(shown, device(control->Left(), control->Top(), control->Width(), control->Height()));
            right = std::max(right, control->Left() + control->Width());
        }
        ink[QStringLiteral("logo")] = inkSize(shown, device(right, 0, strip->Width() - right, strip->Height()));
        // The labels over the slider's track are text alone: how sharp
        // they are, as steepness and mixed squares (the size's two fields).
        const clsPrompterControl& slider = *strip->Slider();
        const QRect labels = device(slider.Left(), 0, slider.Width(), 12);
        ink[QStringLiteral("labels' sharpness")] = QSize(steepestStep(shown, labels), mixedSquares(shown, labels));
        return ink;
    }

    std::map<QString, QSize> bothPaths(const char* scale)
    {
        std::map<QString, QSize> ink;
        auto* direct = open<winPrompterDirect>();
        for (const auto& [name, size] :
             stripInk(direct->cvPrompter(), direct->ccPrompter(), QStringLiteral("strip-direct-%1").arg(scale)))
            ink[QStringLiteral("direct ") + name] = size;
        direct->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* gl = open<winPrompter>();
        EXPECT_NE(gl->OpenGLSurface1()->context(), nullptr);
        for (const auto& [name, size] :
             stripInk(gl->OpenGLSurface1(), gl->ccPrompter(), QStringLiteral("strip-gl-%1").arg(scale)))
            ink[QStringLiteral("gl ") + name] = size;
        gl->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ink;
    }
};

TEST_F(PrompterStripScaleTest, AtScaleTwoTheStripIsDrawnAtTwiceItsPixelsOnBothPaths)
{
    if (isScaleTwoChild()) {
        ASSERT_EQ(qApp->devicePixelRatio(), 2);
        for (const auto& [name, size] : bothPaths("scale2"))
            printInk(name, size);
        std::fflush(stdout);
        return;
    }
    ASSERT_EQ(qApp->devicePixelRatio(), 1);
    const std::map<QString, QSize> here = bothPaths("scale1");
    ASSERT_EQ(here.size(), 2 * (10 + 2)); // each path: ten controls, the logo and the labels' sharpness

    const ScaleTwoRun child = runAtScaleTwo(
        QStringLiteral("PrompterStripScaleTest.AtScaleTwoTheStripIsDrawnAtTwiceItsPixelsOnBothPaths"), 120000);
    ASSERT_TRUE(ranAndPassed(child));
    std::map<QString, QSize> doubled = inkPrinted(child.output);
    for (const auto& [name, size] : here) {
        SCOPED_TRACE(qPrintable(name));
        ASSERT_TRUE(doubled.count(name));
        if (name.endsWith(QStringLiteral("sharpness"))) {
            // The text is drawn at the screen's pixels: its edges as steep
            // as at scale 1, and not a scale-1 drawing with doubled pixels.
            EXPECT_GE(doubled[name].width(), size.width() * 3 / 4) << doubled[name].width() << " against " << size.width();
            EXPECT_GT(doubled[name].height(), 20);
            continue;
        }
        EXPECT_FALSE(size.isEmpty());
        // Within two device pixels of twice the size, each way (the
        // smoothing at a picture's edge, a glyph's hinting).
        EXPECT_LE(std::abs(doubled[name].width() - 2 * size.width()), 2)
            << doubled[name].width() << " against " << size.width();
        EXPECT_LE(std::abs(doubled[name].height() - 2 * size.height()), 2)
            << doubled[name].height() << " against " << size.height();
    }
}
