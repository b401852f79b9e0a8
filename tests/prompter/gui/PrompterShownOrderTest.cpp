// Right-to-left and mixed lines in the prompter's windows, on the OpenGL and
// the direct path: "X: " with a one-letter Hebrew word and a long one shows
// the short word at the line's right end, as Qt orders it, and a Hebrew
// sentence stands at the column's right edge (where a right-aligned
// paragraph ends) with its full stop at its left end.

#include "ContainerFixture.h"
#include "gui/PrompterShots.h"

#include "common/Inked.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

namespace {

bool brightInk(QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; }

// RTF for the text: characters past ASCII as \uN? escapes.
std::string rtfText(const Text& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += "\\u" + std::to_string(static_cast<int>(c)) + "?";
    }
    return out;
}

// The runs of ink columns in the rows, each [first, last], left to right; a
// gap narrower than 'gap' columns joins its neighbours.
std::vector<std::pair<int, int>> inkSegments(const QImage& image, int top, int bottom, int left, int right, int gap)
{
    std::vector<std::pair<int, int>> segments;
    int blank = gap;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = brightInk(image.pixel(x, y));
        if (ink) {
            if (blank >= gap || segments.empty())
                segments.emplace_back(x, x);
            segments.back().second = x;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return segments;
}

// The bands of rows with ink in the columns, top to bottom.
std::vector<std::pair<int, int>> inkBands(const QImage& image, int top, int left, int right)
{
    return inkRowBands(image, top, image.height(), left, right, brightInk);
}

const Text MixedLine = U"X: \u05D0 \u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1";
const Text HebrewSentence = U"\u05E9\u05DC\u05D5\u05DD \u05DC\u05DB\u05D5\u05DC\u05DD, \u05D6\u05D4\u05D5.";

} // namespace

class PrompterShownOrderTest : public PrompterWindowFixture {
protected:
    PrompterShownOrderTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 36);
        ZRB_Preferences::setStringValue("StyleFont", "DejaVu Sans");
        ZRB_Preferences::setColorValue("BackgroundColor", Color(kBackground));
        const std::string body = "\\pard\\plain\\f1\\fs24 " + rtfText(MixedLine) + "\\par\\pard\\plain\\f1\\fs24 " +
                                 rtfText(HebrewSentence) + "\\par\\pard\\qr\\plain\\f1\\fs24 Right\\par";
        makeScript("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 DejaVu Sans;}}" + body + "}",
                   QStringLiteral("Evening news"));
        editor->doc->setInsertionPoint(0, 0, true);
    }

    template <class W>
    W* open()
    {
        auto* w = showWindow<W>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
};

TEST_F(PrompterShownOrderTest, BothPathsShowTheLinesInTheBidirectionalOrder)
{
    for (int kind = 0; kind < 2; ++kind) {
        const bool gl = kind == 0;
        const char* path = gl ? "OpenGL" : "direct";
        QWidget* w = gl ? static_cast<QWidget*>(open<winPrompter>()) : open<winPrompterDirect>();
        ccScriptPrompter* c = gl ? static_cast<winPrompter*>(w)->ccPrompter() : static_cast<winPrompterDirect*>(w)->ccPrompter();
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        const QImage frame = gl ? saveShot(static_cast<winPrompter*>(w)->OpenGLSurface1()->grabFramebuffer(),
                                           QStringLiteral("shown-order-prompter-opengl"))
                                : saveShot(static_cast<winPrompterDirect*>(w)->cvPrompter()->grab().toImage(),
                                           QStringLiteral("shown-order-prompter-direct"));
        const clsPrompter& engine = c->oPrompter();
        const int left = static_cast<int>(engine.LeftMarginWidth());
        const int right = frame.width() - static_cast<int>(engine.RightMarginWidth());
        const std::vector<std::pair<int, int>> bands = inkBands(frame, 60, left, right);
        ASSERT_GE(bands.size(), 3u) << path;

        // The mixed line: "X:", the long word, then alef at the right end.
        const auto mixed = inkSegments(frame, bands[0].first, bands[0].second, left, right, 6);
        ASSERT_GE(mixed.size(), 3u) << path;
        size_t widest = 0;
        for (size_t i = 0; i < mixed.size(); ++i)
            if (mixed[i].second - mixed[i].first > mixed[widest].second - mixed[widest].first)
                widest = i;
        const int longWord = mixed[widest].second - mixed[widest].first;
        EXPECT_EQ(widest, mixed.size() - 2) << path << ": the long word stands before the last one";
        EXPECT_LT(mixed.back().second - mixed.back().first, longWord / 5) << path << ": alef last";

        // The Hebrew sentence: at the column's right edge, where a
        // right-aligned paragraph ends, its full stop leftmost.
        const auto hebrew = inkSegments(frame, bands[1].first, bands[1].second, left, right, 4);
        const auto rightAligned = inkSegments(frame, bands[2].first, bands[2].second, left, right, 4);
        ASSERT_GE(hebrew.size(), 3u) << path;
        ASSERT_FALSE(rightAligned.empty()) << path;
        EXPECT_NEAR(hebrew.back().second, rightAligned.back().second, 3) << path << ": at the right edge";
        EXPECT_GT(hebrew.front().first, left + 40) << path << ": not at the left edge";
        EXPECT_LT(hebrew.front().second - hebrew.front().first, 8) << path << ": the full stop at the left";
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
