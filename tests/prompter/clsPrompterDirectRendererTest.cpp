// Frames of the direct renderer: text composed from bands equals the text
// drawn whole, mirroring for one and two outputs, the cue styles, the
// cue-adjustment and progress markers and the time box's text.

#include "PrompterFixture.h"

#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "prompter/direct/clsPrompterDirectRenderer.h"
#include "prompter/strip/clsPrompterToolbar.h"

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kPaper = 0xFFFFFF; // the text is black on it
constexpr uint32_t kCue = 0x00FF00;

uint32_t rgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// Where two frames differ: the number of pixels and the first one.
std::string frameDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (rgbAt(a, x, y) != rgbAt(b, x, y) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
    return count ? std::to_string(count) + " pixels differ" + first : "";
}

bool nearCue(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return qRed(c) < 90 && qGreen(c) > 160 && qBlue(c) < 90;
}

class DirectRendererTest : public PrompterFixture {
protected:
    void SetUp() override
    {
        prompter.BackgroundColor = Color(kPaper);
        prompter.CueColor = Color(kCue);
        prompter.Margin = 10;
        prompter.twoScreenShow = [this] { return dual; };
    }

    // The frame as it is drawn whole: fill, then the text of the whole height.
    QImage wholeFrame()
    {
        QImage frame(prompter.Width, prompter.Height, QImage::Format_ARGB32_Premultiplied);
        frame.fill(prompter.BackgroundColor.toQColor());
        Graphics g(&frame);
        prompter.DrawText(g, static_cast<int32_t>(std::lround(prompter.Position())),
                          static_cast<int32_t>(prompter.LeftMarginWidth()), prompter.Height);
        g.flush();
        return frame;
    }

    QImage render(Picture* talent = nullptr)
    {
        Picture out(prompter.Width, prompter.Height);
        renderer.Render(out.graphics(), talent ? &talent->graphics() : nullptr);
        return out.image();
    }

    void addStrip()
    {
        prompter.SetToolbar(std::make_unique<clsPrompterToolbar>(prompter));
        prompter.Toolbar()->setHeight(50);
        prompter.ShowControls = true;
    }

    // The frame with the strip's picture drawn over its top.
    QImage withStrip(QImage frame)
    {
        Graphics g(&frame);
        g.drawPicture(*prompter.Toolbar()->DisplayPicture(), 0, 0);
        g.flush();
        return frame;
    }

    bool dual = false;
    clsPrompterDirectRenderer renderer{prompter};
};

TEST_F(DirectRendererTest, FramesComposedFromBandsEqualTheTextDrawnWhole)
{
    addParagraphs(12, 5); // 60 lines of 20 px
    compose();
    int dark = 0;
    for (double position : {0.0, 1.0, 60.0, 127.0, 128.0, 129.0, 200.4, 255.6, 383.0, 384.0, 1000.0, -30.0}) {
        prompter.setPosition(position);
        const QImage whole = wholeFrame();
        const QImage frame = render();
        EXPECT_EQ(frameDifference(frame, whole), "") << "at position " << position;
        for (int y = 0; y < whole.height(); ++y)
            dark += rgbAt(whole, 40, y) == 0;
    }
    EXPECT_GT(dark, 0) << "the frames show text";

    // A position that is no number, or far beyond any text, still gives a frame.
    prompter.setPosition(0);
    const QImage top = wholeFrame();
    prompter.setPosition(std::nan(""));
    EXPECT_EQ(frameDifference(render(), top), "");
    prompter.setPosition(1e300);
    EXPECT_EQ(rgbAt(render(), 40, 200), kPaper);
}

TEST_F(DirectRendererTest, SteadyScrollingDrawsOneBandPer128PixelsAndChangesDropTheBands)
{
    addParagraphs(12, 5);
    compose();
    prompter.setPosition(0);
    prompter.PrepareBands();
    EXPECT_EQ(prompter.BandsDrawn(), 4); // 0 to 399: bands 0 to 3
    int64_t before = prompter.BandsDrawn();
    for (int y = 0; y <= 1280; ++y) {
        prompter.setPosition(y);
        render();
        ASSERT_LE(prompter.BandsDrawn() - before, 1) << "at " << y;
        before = prompter.BandsDrawn();
    }
    EXPECT_EQ(prompter.BandsDrawn(), 4 + 10); // bands 4 to 13 came into view
    render();
    EXPECT_EQ(prompter.BandsDrawn(), 14) << "a still frame draws no band";
    // Back and forth across a band's edge (bands 9 to 12 shown, then 10 to
    // 13): the ring keeps every band either side.
    prompter.setPosition(1250);
    render();
    before = prompter.BandsDrawn();
    for (int i = 0; i < 4; ++i)
        for (const double y : {1290.0, 1250.0}) {
            prompter.setPosition(y);
            render();
        }
    EXPECT_EQ(prompter.BandsDrawn(), before) << "no band drawn again";

    // Each change draws the shown bands anew, and the frame is right after it.
    const std::vector<std::function<void()>> changes = {
        [&] { prompter.ResetDisplay(); },
        [&] { prompter.Margin = 30; },
        [&] { prompter.BackgroundColor = Color(0xFFFFFE); },
        [&] { prompter.setCuePosition(150); },
        [&] { prompter.Width = 200; },
        [&] { prompter.Height = 300; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        before = prompter.BandsDrawn();
        const QImage frame = render();
        EXPECT_GE(prompter.BandsDrawn() - before, 3) << "change " << i;
        EXPECT_EQ(frameDifference(frame, wholeFrame()), "") << "change " << i;
    }
}

TEST_F(DirectRendererTest, OneOutputIsMirroredAsAskedWithTheStripUpright)
{
    addParagraphs(12, 5);
    compose();
    addStrip();
    prompter.ShowProgress = true; // a marker at the left edge shows the mirroring
    prompter.setPosition(250);
    const QImage whole = wholeFrame();
    struct Case {
        bool horizontal, vertical;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        prompter.MirrorHorizontal = c.horizontal;
        prompter.MirrorVertical = c.vertical;
        const QImage frame = render();
        QImage expected = whole;
        {
            Graphics g(&expected);
            g.setForeColor(Color(kCue));
            g.fillRect(0, 50, 20, 10); // the progress marker at the start, below the strip
        }
        expected = withStrip(expected.mirrored(c.horizontal, c.vertical));
        EXPECT_EQ(frameDifference(frame, expected), "") << c.horizontal << c.vertical;
    }
}

TEST_F(DirectRendererTest, TwoOutputsGiveTheOperatorTheStripAndTheTalentTheMirroredText)
{
    addParagraphs(12, 5);
    compose();
    addStrip();
    dual = true;
    prompter.MirrorHorizontal = true;
    prompter.setPosition(130);
    const QImage whole = wholeFrame();
    Picture talent(prompter.Width, prompter.Height);
    const QImage operatorFrame = render(&talent);
    EXPECT_EQ(frameDifference(operatorFrame, withStrip(whole)), "");
    EXPECT_EQ(frameDifference(talent.image(), whole.mirrored(true, false)), "") << "the text under the strip shows";

    // Dual-screen mode with one output: the frame is not mirrored.
    EXPECT_EQ(frameDifference(render(), withStrip(whole)), "");
}

TEST_F(DirectRendererTest, CueStylesDrawTheirShapesInTheCueColour)
{
    addParagraph(U"wordnumber");
    addParagraph(U"wordnumber");
    compose();
    prompter.Width = 300;
    prompter.Margin = 20; // text area 40 to 280, 240 wide
    prompter.setPosition(5);
    prompter.AdvancePrompter(0); // the line at the cue: top 195, 20 high, passed by 0.25
    ASSERT_EQ(prompter.LineTop(), 195);
    ASSERT_EQ(prompter.LineHeight(), 20);
    ASSERT_DOUBLE_EQ(prompter.LinePosition(), 0.25);
    struct Probe {
        int x, y;
    };
    struct Case {
        int style;
        std::vector<Probe> on, off;
    };
    const std::vector<Case> cases = {
        {0, {}, {{40, 200}, {35, 200}, {150, 200}}},
        {1, {{40, 210}, {279, 210}, {150, 200}, {150, 219}}, {{39, 210}, {150, 199}, {280, 210}}},
        {2, {{35, 200}, {48, 200}, {22, 212}}, {{25, 200}, {57, 200}, {32, 186}}},
        {3, {{40, 200}, {150, 200}, {280, 200}}, {{150, 199}, {150, 201}, {39, 200}, {281, 200}}},
        {4, {{40, 205}, {279, 205}, {150, 195}, {150, 214}}, {{150, 194}, {150, 200}}},
        {5, {{35, 195}, {48, 195}}, {{25, 195}, {35, 200 + 14}}},
        {6, {{40, 215}, {280, 215}}, {{150, 214}, {150, 216}}},
        {7, {{95, 205}, {105, 195}, {114, 205}, {105, 214}}, {{93, 205}, {105, 193}, {40, 200}}},
        {8, {{95, 205}, {114, 205}, {105, 195}, {105, 214}}, {{94, 205}, {115, 205}}},
        {9, {{100, 196}, {101, 214}}, {{99, 205}, {102, 205}, {100, 217}}},
        {10, {{40, 205}, {119, 205}, {80, 195}, {80, 214}}, {{39, 205}, {121, 195}}},
        {11, {}, {{40, 200}, {35, 200}, {100, 205}}},
    };
    for (const Case& c : cases) {
        prompter.PointerType = c.style;
        const QImage frame = render();
        for (const Probe& p : c.on)
            EXPECT_TRUE(nearCue(frame, p.x, p.y)) << "style " << c.style << " at " << p.x << "," << p.y;
        for (const Probe& p : c.off)
            EXPECT_FALSE(nearCue(frame, p.x, p.y)) << "style " << c.style << " at " << p.x << "," << p.y;
    }
}

TEST_F(DirectRendererTest, HighlightWordFramesTheWordUnderTheTravellingPosition)
{
    prompter.Margin = 0; // text area 20 to 144, 124 wide; 8 px a character
    addParagraph(U"ab cd-ef don't");
    compose();
    struct Case {
        int position; // the travelling position is at 124 x position / 20
        int left, width;
    };
    const Case cases[] = {
        {0, 20, 16},  // px 0: "ab" starts exactly at the text's left
        {1, 20, 16},  // px 6: inside "ab"
        {3, 0, 0},    // px 18: the space after "ab"
        {5, 44, 16},  // px 31: "cd"
        {6, 0, 0},    // px 37: the hyphen divides
        {9, 68, 16},  // px 55: "ef"
        {15, 92, 40}, // px 93: the apostrophe belongs to "don't"
        {19, 92, 40}, // px 117: past the line's end, its last word
    };
    for (const Case& c : cases) {
        prompter.setPosition(c.position);
        prompter.AdvancePrompter(0);
        int32_t left = -1;
        int32_t width = -1;
        prompter.FindCurrentWordBounds(left, width);
        EXPECT_EQ(left, c.left) << "at " << c.position;
        EXPECT_EQ(width, c.width) << "at " << c.position;
    }
}

TEST_F(DirectRendererTest, MarkersTakeTheCueColourAndTheAdjustmentMarkerStandsUnderThePointer)
{
    addParagraphs(2, 2);
    compose();
    prompter.Width = 300;
    prompter.Margin = 20;
    prompter.ShowProgress = true;
    prompter.ShowTimeElapsed = true;
    prompter.MouseX = 10;
    prompter.MouseY = 100; // in the cue adjustment region
    struct Case {
        bool mirrorVertical, dualScreen;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        prompter.MirrorVertical = c.mirrorVertical;
        dual = c.dualScreen;
        const QImage frame = render();
        const bool mirrored = c.mirrorVertical && !c.dualScreen;
        // With no cue style nothing set the colour before: the markers set it.
        EXPECT_EQ(rgbAt(frame, 10, mirrored ? 399 : 0), kCue);
        EXPECT_EQ(rgbAt(frame, 150, 100), kCue) << "the marker's line under the pointer " << c.mirrorVertical << c.dualScreen;
        EXPECT_EQ(rgbAt(frame, 35, 100), kCue) << "the double arrow";
        EXPECT_EQ(rgbAt(frame, 150, 300), kPaper);
        EXPECT_EQ(rgbAt(frame, 299, mirrored ? 399 - 10 : 10), 0xD1D2D3u) << "the time box's outline";
        EXPECT_EQ(rgbAt(frame, 222, mirrored ? 399 - 2 : 2), 0x646567u) << "the time box's fill";
    }
}

TEST(PrompterTimeText, MinutesAndSecondsWithOneSign)
{
    const std::pair<int32_t, std::u32string> cases[] = {
        {0, U"00:00"}, {59, U"00:59"}, {125, U"02:05"}, {3725, U"62:05"}, {6000, U"100:00"}, {-65, U"-01:05"}, {-5, U"-00:05"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_TRUE(clsPrompter::TimeText(seconds) == text) << seconds;
}

} // namespace
