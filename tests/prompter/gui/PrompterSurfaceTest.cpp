// Real OpenGL frames (Mesa's software renderer under Xvfb) from the
// prompter's surface, read back with grabFramebuffer and compared with the
// direct renderer's frames of the same description; counters of the
// OpenGL layer over scrolling.

#include "PrompterFixture.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"
#include "prompter/gl/PrompterGL.h"
#include "prompter/gl/PrompterGLFrame.h"
#include "prompter/gl/clsDisplayContext.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/gl/clsTexture.h"
#include "prompter/strip/clsPrompterToolbar.h"

#include <QDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kCue = 0x00FF00;
constexpr int kW = 300;
constexpr int kH = 400;

// The cue colour, or nearly (a smoothed outline's pixels).
bool nearCue(QRgb c) { return qRed(c) < 90 && qGreen(c) > 160 && qBlue(c) < 90; }

// Gives the largest of the three channel differences, so one channel that is off cannot be
// averaged away by two that match; alpha is left out. For (10, 20, 30) against (12, 20, 25) the
// result is 5.
int channelGap(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// One OpenGL surface with its own display context, set up as the operator's output (with toolbar)
// or the talent's (without). The render callback holds this object and the prompter by reference,
// so the prompter must outlive the Screen and the Screen must stay where it was built.
class Screen {
public:
    explicit Screen(clsPrompter& prompter, bool toolbar = true)
    {
        using Output = PrompterFrame::Output;
        surface.resize(kW, kH);
        surface.onRender = [this, &prompter, toolbar] {
            // A description handed in is drawn as it stands; else the
            // engine's present one.
            const PrompterFrame& frame = given ? *given : prompter.DescribeFrame(false, surface.devicePixelRatioF());
            PrompterGLFrame::Draw(frame, *context, toolbar ? Output::Operator : Output::Talent);
        };
        // The render callback dereferences the context, so it has to exist before show(), which
        // can lead to the first render.
        context = std::make_unique<clsDisplayContext>(&surface);
        context->bHasToolbar = toolbar;
        surface.show();
    }
    ~Screen()
    {
        // OpenGL calls act on the current context, so the surface's own context is made current
        // before its objects are destroyed. This has to happen here, while both members are still
        // alive.
        surface.makeCurrent();
        context->Destroy();
        surface.doneCurrent();
    }
    // grabFramebuffer renders before it reads back, so each call is one run of onRender; the tests
    // that count uploads rely on this. RGB32 gives the same pixel layout as the direct frames.
    QImage frame() { return surface.grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    clsPrompterSurface surface;
    std::unique_ptr<clsDisplayContext> context;
    // Not owned. While it is set, the engine's present state is ignored; it must be set back to
    // null before the frame it points to goes away, since a repaint would read it.
    const PrompterFrame* given = nullptr;
};

void save(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class PrompterSurfaceTest : public PrompterFixture {
protected:
    void SetUp() override
    {
        prompter.Width = kW;
        prompter.Height = kH;
        prompter.Margin = 10;
        prompter.BackgroundColor = Color(kPaper);
        prompter.CueColor = Color(kCue);
        addParagraphs(12, 5);
        compose();
    }

    // Takes its size from the prompter on each call, so it follows a test that changes Width and
    // Height midway.
    QImage directFrame()
    {
        Picture out(prompter.Width, prompter.Height);
        direct.Render(out.graphics(), nullptr);
        return out.image().convertToFormat(QImage::Format_RGB32);
    }

    // The largest gap between the GL frame and the direct frame over the
    // text area; the viewport at (1, 1) shows direct (x, y) at (x + 1, y - 1).
    static int gapToDirect(const QImage& gl, const QImage& d)
    {
        // The shift leaves the first column and last row of the OpenGL frame, and the first row
        // and last column of the direct one, without a partner. With 300 x 400 the first pair is
        // gl (1, 0) with direct (0, 1), the last gl (299, 398) with direct (298, 399).
        int gap = 0;
        for (int y = 0; y < d.height() - 1; ++y)
            for (int x = 1; x < d.width(); ++x)
                gap = std::max(gap, channelGap(gl.pixel(x, y), d.pixel(x - 1, y + 1)));
        return gap;
    }

    clsPrompterDirectRenderer direct{prompter};
};

TEST_F(PrompterSurfaceTest, WholePixelFramesEqualTheDirectFramesAndHalfPixelsBlend)
{
    doc->setPageSize(7.5, 3.0); // lines wider than the first row picture
    compose();
    Screen screen(prompter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.surface));
    ASSERT_NE(screen.surface.context(), nullptr);
    // The text is drawn in bands of 128 rows, so 127 and 128 stand on either side of a band's
    // edge, 383 is the last row of the third band, and 300 lies inside a band (2 * 128 + 44).
    for (double position : {0.0, 127.0, 128.0, 300.0, 383.0}) {
        prompter.setPosition(position);
        const QImage gl = screen.frame();
        if (position == 300.0)
            save(gl, QStringLiteral("prompter-gl-300"));
        EXPECT_LE(gapToDirect(gl, directFrame()), 1) << "at " << position;
    }
    // Half a pixel on: every row within 2 levels of the mean of its neighbours.
    for (double position : {127.0, 255.0, 300.0}) {
        // From 127 and 255 the step of one pixel crosses into the next band, so the blend is also
        // checked where two rows of tiles meet. The mean below is rounded down by the integer
        // division, which is part of why a small gap is allowed.
        prompter.setPosition(position);
        const QImage a = screen.frame();
        prompter.setPosition(position + 1);
        const QImage b = screen.frame();
        prompter.setPosition(position + 0.5);
        const QImage half = screen.frame();
        int gap = 0;
        for (int y = 0; y < kH - 2; ++y)
            for (int x = 1; x < kW; ++x) {
                const QRgb pa = a.pixel(x, y);
                const QRgb pb = b.pixel(x, y);
                const QRgb mean = qRgb((qRed(pa) + qRed(pb)) / 2, (qGreen(pa) + qGreen(pb)) / 2, (qBlue(pa) + qBlue(pb)) / 2);
                gap = std::max(gap, channelGap(half.pixel(x, y), mean));
            }
        EXPECT_LE(gap, 2) << "at " << position + 0.5;
    }

    // 5 columns x 3 rows after 3 x 5: as many tiles, a wider row picture.
    screen.surface.resize(600, 200);
    // At 128 pixels a tile, 600 wide needs 5 columns where 300 needed 3, and both shapes come to
    // 15 tiles. A ring kept because its tile count is unchanged would show the wrong picture here.
    // The engine's size is set along with the surface's, as the frame is described from the
    // engine.
    prompter.Width = 600;
    prompter.Height = 200;
    prompter.setPosition(300);
    // Lets the event loop deliver the surface's resize before the frame is read.
    QTest::qWait(20);
    EXPECT_EQ(gapToDirect(screen.frame(), directFrame()), 0);
}

TEST_F(PrompterSurfaceTest, TexturesUploadOnlyWithANameAndAWholeBlock)
{
    Screen screen(prompter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.surface));
    screen.surface.makeCurrent();
    auto& counters = PrompterGL::counters();
    const int64_t uploads = counters.uploads;
    // One block of 128 x 32 pixels at 3 bytes each, 12,288 bytes in all. The first load below
    // offers one byte less and must be refused before anything reaches OpenGL, which the unchanged
    // counter shows.
    const std::vector<uint8_t> block(128 * 32 * 3, 0x80);
    clsTexture texture;
    texture.iWidth = 128;
    texture.iHeight = 32;
    EXPECT_FALSE(texture.LoadPixelDataRGB(block.data(), block.size() - 1));
    EXPECT_EQ(counters.uploads, uploads);
    EXPECT_TRUE(texture.LoadPixelDataRGB(block.data(), block.size()));
    EXPECT_EQ(counters.uploads, uploads + 1);
    texture.Delete();
    EXPECT_FALSE(texture.LoadPixelDataRGB(block.data(), block.size())) << "no name after Delete";
    EXPECT_EQ(counters.uploads, uploads + 1);
    screen.surface.doneCurrent();
}

TEST_F(PrompterSurfaceTest, ScrollingDrawsAndUploadsOneRingRowPer128PixelsAndContextsShareTiles)
{
    addParagraph(U"x"); // nothing changes the ring below: only the counters matter
    compose();
    prompter.SetToolbar(std::make_unique<clsPrompterToolbar>(prompter));
    prompter.Toolbar()->setHeight(50);
    prompter.ShowControls = true;
    prompter.ShowTimeElapsed = true;
    Screen screen(prompter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.surface));
    prompter.setPosition(0);
    // This first frame fills the ring and uploads the strip and time box, so the counters read
    // after it show only what later frames add.
    screen.frame();
    const int64_t columns = PrompterGLFrame::Columns(prompter.Width);
    auto& counters = PrompterGL::counters();

    int64_t uploads = counters.uploads;
    int64_t bands = prompter.BandsDrawn();
    screen.frame();
    EXPECT_EQ(counters.uploads - uploads, 0) << "a still frame uploads nothing";

    // At position 0 the 400 rows end in band 3 (384 to 511). Scrolling to 256 moves the lower edge
    // to 656, past the starts of band 4 at 512 and band 5 at 640: two new bands, each uploaded as
    // one tile per column.
    for (int y = 1; y <= 256; ++y) {
        prompter.setPosition(y);
        screen.frame();
    }
    EXPECT_EQ(prompter.BandsDrawn() - bands, 2);
    EXPECT_EQ(counters.uploads - uploads, 2 * columns) << "one ring row a band, no strip, no time box";

    // The strip is uploaded again only when its picture changed.
    uploads = counters.uploads;
    prompter.Toolbar()->setWidth(kW - 1);
    prompter.Toolbar()->Update();
    screen.frame();
    // Rounds up to pieces of at most 256 pixels: 300 + 255 = 555, divided by 256 gives 2. The
    // strip's new width of 299 gives 2 as well.
    const int64_t pieces = (kW + 255) / 256;
    EXPECT_EQ(counters.uploads - uploads, pieces);

    // A second surface uploads the shared tiles; nothing is drawn again.
    bands = prompter.BandsDrawn();
    uploads = counters.uploads;
    Screen talent(prompter, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&talent.surface));
    talent.frame();
    // The drawn tiles belong to the prompter and are shared, while textures are uploaded for each
    // context. The new surface therefore raises the upload counter but not the band counter. It
    // has no toolbar, so no strip pieces are counted.
    EXPECT_EQ(prompter.BandsDrawn(), bands);
    EXPECT_EQ(counters.uploads - uploads, 4 * columns + 1) << "the tiles of bands 2 to 5, and its time box";

    // Three seconds of still frames: the time box once a second, nothing else.
    prompter.Speed = 0;
    // With a speed of 0 the clock runs while the text stands still, so no new band can add to the
    // count. Thirty steps of 100 ms make 3 seconds, hence three uploads of the time box.
    prompter.Resume();
    uploads = counters.uploads;
    for (int i = 0; i < 30; ++i) {
        prompter.AdvancePrompter(100);
        talent.frame();
    }
    EXPECT_EQ(counters.uploads - uploads, 3);
}

TEST_F(PrompterSurfaceTest, MirroringScalesOnlyWithAFlagAndKeepsTheStripUpright)
{
    prompter.SetToolbar(std::make_unique<clsPrompterToolbar>(prompter));
    prompter.Toolbar()->setHeight(50);
    prompter.ShowControls = true;
    prompter.setPosition(200);
    Screen screen(prompter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.surface));
    auto& counters = PrompterGL::counters();
    int64_t scales = counters.scales;
    const QImage plain = screen.frame();
    EXPECT_EQ(counters.scales, scales) << "no glScalef without a mirror flag";

    prompter.MirrorHorizontal = true;
    scales = counters.scales;
    const QImage mirrored = screen.frame();
    save(mirrored, QStringLiteral("prompter-gl-mirrored"));
    EXPECT_EQ(counters.scales - scales, 1);
    int gap = 0;
    // Starts below the 50 rows of the strip, which is not mirrored. Column x of the OpenGL frame
    // shows direct column x - 1, whose mirror image is 300 - x, seen again at 301 - x: column 2
    // pairs with 299. Column 1 would pair with 300, outside the image, so the loop starts at 2.
    for (int y = 60; y < kH - 1; ++y)
        for (int x = 2; x < kW - 1; ++x)
            gap = std::max(gap, channelGap(mirrored.pixel(x, y), plain.pixel(kW + 1 - x, y)));
    EXPECT_LE(gap, 1) << "the text is mirrored left to right";
    gap = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 1; x < kW; ++x)
            gap = std::max(gap, channelGap(mirrored.pixel(x, y), plain.pixel(x, y)));
    EXPECT_EQ(gap, 0) << "the strip stays upright";
}

TEST_F(PrompterSurfaceTest, CueShapesStandWhereTheDirectPathDrawsThem)
{
    prompter.Margin = 20;
    prompter.setPosition(5);
    prompter.AdvancePrompter(0);
    Screen screen(prompter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.surface));
    for (int style : {1, 2, 3, 4, 6, 7, 8, 9, 10}) {
        prompter.PointerType = style;
        // With a margin of 20, an x of 10 puts the mouse inside the margin, which brings up the
        // adjustment marker at MouseY; the other styles are drawn without it.
        prompter.MouseX = style == 3 ? 10 : 0; // the adjustment marker with one of them
        prompter.MouseY = 300;
        const QImage gl = screen.frame();
        const QImage d = directFrame();
        int cueInDirect = 0;
        int missed = 0;
        for (int y = 0; y < kH - 1; ++y)
            for (int x = 1; x < kW; ++x) {
                const QRgb dp = d.pixel(x - 1, y + 1);
                if (!nearCue(dp))
                    continue;
                ++cueInDirect;
                // Round shapes and the arrows' slanted edges may fall a pixel
                // aside: look around the pixel.
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        // At the frame's border the neighbourhood reaches outside the image, for
                        // example x = 299 with dx = 1, so it is clamped to the last valid pixel.
                        const int gx = std::clamp(x + dx, 0, kW - 1);
                        const int gy = std::clamp(y + dy, 0, kH - 1);
                        found = nearCue(gl.pixel(gx, gy));
                    }
                missed += !found;
            }
        // Without a minimum of cue pixels, a style that drew nothing on the direct path would pass
        // with nothing missed. The search runs one way only, from direct to OpenGL; match() below
        // also looks for surplus pixels.
        EXPECT_GT(cueInDirect, 10) << "style " << style;
        EXPECT_EQ(missed, 0) << "style " << style;
        if (style == 3) {
            EXPECT_EQ(gl.pixel(150 + 1, 300 - 1) & 0xFFFFFF, kCue) << "the adjustment marker's line";
        }
    }
}

} // namespace

namespace {

// Green ahead of red and blue: a cue pixel or the smoothed edge of one.
bool greenish(QRgb c) { return qGreen(c) - std::max(qRed(c), qBlue(c)) > 30; }

// Where an image's pixels pass a test, and whether one does near a pixel.
class Mask {
public:
    // Runs the test once for each pixel and keeps the answers row by row, so the repeated
    // neighbourhood lookups in match() need no further colour tests.
    Mask(const QImage& image, bool (*test)(QRgb)) : m_width(image.width()), m_height(image.height())
    {
        m_on.resize(size_t(m_width) * m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                m_on[size_t(y) * m_width + x] = test(image.pixel(x, y));
    }
    // Has no range check: the caller must keep x and y inside the image.
    bool at(int x, int y) const { return m_on[size_t(y) * m_width + x]; }
    // Searches the square of 2 * reach + 1 pixels a side around the point, 3 x 3 for a reach of 1,
    // cut off at the image's borders so that at() stays in range.
    bool near(int x, int y, int reach) const
    {
        for (int py = std::max(y - reach, 0); py <= std::min(y + reach, m_height - 1); ++py)
            for (int px = std::max(x - reach, 0); px <= std::min(x + reach, m_width - 1); ++px)
                if (at(px, py))
                    return true;
        return false;
    }

private:
    int m_width, m_height;
    std::vector<uint8_t> m_on;
};

// One frame as OpenGL drew it against the direct frame of the same
// description (the viewport at (1, 1) shows direct (x, y) at (x + 1, y - 1)):
// cue pixels of either without one of the other a pixel around, and the
// largest gap elsewhere (text, strip, time box, background).
struct FrameMatch {
    // The first two count cue pixels found in only one picture: missed for the direct frame's,
    // extra for OpenGL's. The third is a colour distance from 0 to 255.
    int missed = 0, extra = 0, gap = 0;
};

FrameMatch match(const QImage& gl, const QImage& d)
{
    const Mask glCue(gl, nearCue), dCue(d, nearCue), glGreen(gl, greenish), dGreen(d, greenish);
    FrameMatch m;
    // The bounds keep both pixels of a pair inside their images: direct (1, 1) pairs with gl (2,
    // 0), and direct (150, 300) with gl (151, 299).
    for (int y = 1; y < d.height() - 1; ++y)
        for (int x = 1; x < d.width() - 2; ++x) {
            const int gx = x + 1;
            const int gy = y - 1;
            if (dCue.at(x, y) && !glCue.near(gx, gy, 1))
                ++m.missed;
            if (glCue.at(gx, gy) && !dCue.near(x, y, 1))
                ++m.extra;
            // The two paths smooth a cue shape's edges differently, so colours are compared only
            // where neither picture has a greenish pixel within two pixels. The wider greenish
            // test catches the faint edge pixels that nearCue rejects.
            if (!dGreen.near(x, y, 2) && !glGreen.near(gx, gy, 2))
                m.gap = std::max(m.gap, channelGap(gl.pixel(gx, gy), d.pixel(x, y)));
        }
    return m;
}

TEST_F(PrompterSurfaceTest, OneDescriptionGivesTheSamePixelsOnBothPaths)
{
    prompter.Margin = 20;
    prompter.SetToolbar(std::make_unique<clsPrompterToolbar>(prompter));
    prompter.Toolbar()->setHeight(50);
    prompter.setPosition(5);
    prompter.AdvancePrompter(0);
    Screen screen(prompter);
    Screen talentScreen(prompter, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.surface));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&talentScreen.surface));
    struct Case {
        const char* name;
        int style;
        bool horizontal, vertical;
        bool strip, time, progress, adjustment, talent;
    };
    // The first cases take one pointer style at a time with all else off, so a failure names its
    // shape. The later ones combine the strip, time box, progress and adjustment marker with the
    // mirror flags, and the last adds the talent's output.
    const Case cases[] = {
        {"full-outline", 1, false, false, false, false, false, false, false},
        {"arrow", 2, false, false, false, false, false, false, false},
        {"single-line", 3, false, false, false, false, false, false, false},
        {"moving-outline", 4, false, false, false, false, false, false, false},
        {"moving-arrow", 5, false, false, false, false, false, false, false},
        {"moving-line", 6, false, false, false, false, false, false, false},
        {"ball", 7, false, false, false, false, false, false, false},
        {"box", 8, false, false, false, false, false, false, false},
        {"vertical-line", 9, false, false, false, false, false, false, false},
        {"highlight-word", 10, false, false, false, false, false, false, false},
        {"adjustment", 0, false, false, false, false, false, true, false},
        {"strip-time-progress", 3, false, false, true, true, true, false, false},
        {"mirrored", 2, true, false, true, true, true, true, false},
        {"upside-down", 5, false, true, true, true, true, true, false},
        {"turned", 7, true, true, false, true, true, true, false},
        {"two-screens", 2, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        prompter.PointerType = c.style;
        prompter.MirrorHorizontal = c.horizontal;
        prompter.MirrorVertical = c.vertical;
        prompter.ShowControls = c.strip;
        prompter.ShowTimeElapsed = c.time;
        prompter.ShowProgress = c.progress;
        prompter.MouseX = c.adjustment ? 10 : 0;
        prompter.MouseY = 300;
        // Captures the flag by value, because the prompter keeps this function after the loop's
        // case is gone.
        prompter.twoScreenShow = [two = c.talent] { return two; };
        // The description is taken after all settings of the case and then handed to both paths,
        // so a difference can only come from the drawing. The ratio of 1.0 matches the kW x kH
        // pictures below.
        const PrompterFrame frame = prompter.DescribeFrame(c.talent, 1.0);

        Picture directOut(kW, kH);
        Picture directTalent(kW, kH);
        direct.Draw(frame, directOut.graphics(), c.talent ? &directTalent.graphics() : nullptr);
        screen.given = &frame;
        talentScreen.given = &frame;
        const QImage gl = screen.frame();
        const QImage d = directOut.image().convertToFormat(QImage::Format_RGB32);
        const QString name = QStringLiteral("prompter-both-") + QLatin1String(c.name);
        save(gl, name + QStringLiteral("-gl"));
        save(d, name + QStringLiteral("-direct"));
        const FrameMatch m = match(gl, d);
        EXPECT_EQ(m.missed, 0) << c.name << ": cue pixels of the direct frame OpenGL lacks";
        EXPECT_EQ(m.extra, 0) << c.name << ": cue pixels of the OpenGL frame the direct one lacks";
        EXPECT_LE(m.gap, 1) << c.name << ": text, strip or time box differ";
        if (c.talent) {
            const QImage glTalent = talentScreen.frame();
            const QImage dTalent = directTalent.image().convertToFormat(QImage::Format_RGB32);
            save(glTalent, name + QStringLiteral("-talent-gl"));
            const FrameMatch t = match(glTalent, dTalent);
            EXPECT_EQ(t.missed + t.extra, 0) << c.name << ": the talent's cue pixels";
            EXPECT_LE(t.gap, 1) << c.name << ": the talent's text and time box";
        }
        // The frame dies at the end of this pass, so neither surface may keep pointing to it: a
        // repaint between cases would read a destroyed object.
        screen.given = nullptr;
        talentScreen.given = nullptr;
    }
}

} // namespace
