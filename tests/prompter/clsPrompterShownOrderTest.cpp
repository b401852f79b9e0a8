// Right-to-left paragraphs as the prompter draws them into its bands: each
// line in the order Qt lays out the same text at the same font, a wrapped
// line standing at the right edge with no space before its first word, and
// the full stop that ends a Hebrew sentence at the line's left.

#include "PrompterFixture.h"

#include "platform/draw/Picture.h"
#include "platform/text/TextMetrics.h"
#include "textengine/paragraph/FTLine.h"

#include "common/Inked.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace {

constexpr int Size = 24;
constexpr int Width = 216; // 3 inches

// The rows' ink columns: a pixel darker than mid grey.
std::vector<bool> inkColumns(const QImage& image, int top, int bottom)
{
    std::vector<bool> ink(static_cast<size_t>(image.width()), false);
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()) && !ink[static_cast<size_t>(x)]; ++y)
            ink[static_cast<size_t>(x)] = qGray(image.pixel(x, y)) < 128;
    return ink;
}

int rightmost(const std::vector<bool>& ink)
{
    for (size_t x = ink.size(); x-- > 0;)
        if (ink[x])
            return static_cast<int>(x);
    return -1;
}

} // namespace

class clsPrompterShownOrderTest : public PrompterFixture {
protected:
    clsPrompterShownOrderTest()
    {
        TextMetrics::useFixedMetrics(false);
        doc->setPageSize(3.0, 8.0);
    }
};

TEST_F(clsPrompterShownOrderTest, WrappedRightToLeftLinesStandAtTheRightEdgeAsQtLaysThemOut)
{
    const Text sentence = U"\u05E9\u05DC\u05D5\u05DD \u05DC\u05DB\u05D5\u05DC\u05DD, \u05D6\u05D4\u05D5 "
                          U"\u05DE\u05E9\u05E4\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA.";
    const Text arabic = U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A \u0647\u0630\u0627 "
                        U"\u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C.";
    for (const Text& text : {sentence + U" " + sentence, arabic + U" " + arabic}) {
        doc->clearParagraphs();
        auto p = addParagraph(text, Size, 1);
        p->getItem(0)->styleRun()->setFont(U"DejaVu Sans");
        compose();
        ASSERT_GE(p->getLineCount(), 2);

        Picture band(Width, 400);
        band.fill(Colors::White);
        doc->DrawText(band.graphics(), 0, 0, 400);
        band.graphics().flush();
        const QImage drawn = band.image();

        for (int32_t k = 0; k < p->getLineCount(); ++k) {
            FTLine& line = *p->getLine(k);
            const Text lineText = line.getText();
            EXPECT_NE(lineText.front(), U' ') << "line " << k << " starts with no space";
            int32_t x = 0, baseline = 0;
            line.getDrawnPosition(x, baseline);
            const int top = baseline - static_cast<int>(line.getAscent(1.0));
            const int bottom = baseline + static_cast<int>(line.getDescent(1.0));

            // Qt's layout of the line's text, right to left, at the right edge.
            QTextLayout layout(TextUtil::toQString(TextUtil::trim(lineText)), FontSpec{QStringLiteral("DejaVu Sans"), Size, false, false}.toQFont());
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            option.setTextDirection(Qt::RightToLeft);
            option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine qtLine = layout.createLine();
            qtLine.setLineWidth(Width);
            layout.endLayout();
            QImage theirs(drawn.size(), QImage::Format_ARGB32_Premultiplied);
            theirs.fill(Qt::white);
            {
                QPainter painter(&theirs);
                painter.setPen(Qt::black);
                layout.draw(&painter, QPointF(0, baseline - qtLine.ascent()));
            }
            const std::vector<bool> ours = inkColumns(drawn, top, bottom);
            const std::vector<bool> qt = inkColumns(theirs, top, bottom);
            EXPECT_LE(unmatchedColumns(ours, qt), 2) << "line " << k;
            EXPECT_LE(unmatchedColumns(qt, ours), 2) << "line " << k;
            EXPECT_GE(rightmost(ours), Width - 3) << "line " << k << " starts at the right edge";
        }
        // The paragraph's last character, its full stop, is the last line's leftmost.
        FTLine& last = *p->getLine(p->getLineCount() - 1);
        EXPECT_NEAR(last.getCaretX(last.getLength(), 1.0), 0.0, 0.5);
        EXPECT_NEAR(last.getCaretX(0, 1.0), last.getWidth(1.0), 1.0);
    }
}
