// Right-to-left and mixed lines in the text view's real window: the words
// stand where Qt lays out the same paragraph at the same font, the arrow
// keys move the caret as they point across a change of direction, and a
// selection across it is highlighted over the characters selected, at both
// ends of the line.

#include "platform/draw/Color.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/view/FormattedText.h"

#include "common/Inked.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Size = 24;
const Text MixedLine = U"X: \u05D0 \u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1";
const Text HebrewSentence = U"\u05E9\u05DC\u05D5\u05DD \u05DC\u05DB\u05D5\u05DC\u05DD, \u05D6\u05D4\u05D5 "
                            U"\u05DE\u05E9\u05E4\u05D8 \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA.";
const Text ArabicSentence = U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0641\u064A "
                            U"\u0647\u0630\u0627 \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C.";

QImage saveShot(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

bool dark(QRgb p) { return qGray(p) < 128; }

// Where the page ends on the picture: the first column, from the left, that
// is not white on a row below the text. The text lies left of it.
int pageEnd(const QImage& image)
{
    const int y = image.height() - 20;
    for (int x = 5; x < image.width(); ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            return x;
    return image.width();
}

// The bands of rows holding ink, top to bottom.
std::vector<std::pair<int, int>> inkBands(const QImage& image)
{
    return inkRowBands(image, 2, image.height() - 2, 2, pageEnd(image) - 1, dark);
}

// The ink columns of the rows, from the leftmost one on.
std::vector<bool> inkFromLeft(const QImage& image, int top, int bottom)
{
    std::vector<bool> ink(static_cast<size_t>(image.width()), false);
    for (int x = 2; x < pageEnd(image) - 1; ++x)
        for (int y = top; y < bottom && !ink[static_cast<size_t>(x)]; ++y)
            ink[static_cast<size_t>(x)] = dark(image.pixel(x, y));
    const auto first = std::find(ink.begin(), ink.end(), true);
    std::vector<bool> shifted(first, ink.end());
    shifted.resize(ink.size(), false);
    return shifted;
}

// Qt's drawing of the text as one line in its own direction.
QImage qtDrawn(const Text& text, QSize size)
{
    QTextLayout layout(TextUtil::toQString(text), FontSpec{QStringLiteral("DejaVu Sans"), Size, false, false}.toQFont());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(size.width());
    layout.endLayout();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(10, 10));
    return image;
}

} // namespace

// The fixture has a name of its own: the tests derive from it.
class ShownOrderWindow : public ::testing::Test {
protected:
    ShownOrderWindow()
    {
        TextMetrics::useFixedMetrics(false);
        window.resize(960, 320);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 920, 290);
        view->setDefaultFont(U"DejaVu Sans");
        view->setDefaultFontSize(Size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        view->setText(MixedLine + U"\r" + HebrewSentence + U"\r" + ArabicSentence);
        view->update(true, true);
    }
    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }

    QWidget window;
    FormattedText* view = nullptr;
};

TEST_F(ShownOrderWindow, EveryLineShowsItsWordsWhereQtDoes)
{
    const QImage shot = saveShot(view->grab().toImage(), QStringLiteral("shown-order-editor"));
    const std::vector<std::pair<int, int>> bands = inkBands(shot);
    ASSERT_GE(bands.size(), 3u);
    const Text lines[] = {MixedLine, HebrewSentence, ArabicSentence};
    for (size_t i = 0; i < 3; ++i) {
        const QImage qt = qtDrawn(lines[i], QSize(shot.width(), 60));
        const std::vector<std::pair<int, int>> own = inkBands(qt);
        ASSERT_EQ(own.size(), 1u) << i;
        const std::vector<bool> ours = inkFromLeft(shot, bands[i].first, bands[i].second);
        const std::vector<bool> theirs = inkFromLeft(qt, own[0].first, own[0].second);
        EXPECT_LE(unmatchedColumns(ours, theirs), 3) << "line " << i;
        EXPECT_LE(unmatchedColumns(theirs, ours), 3) << "line " << i;
    }
    // The Hebrew and Arabic paragraphs stand at the right edge of the text,
    // the mixed one, which starts with a Latin letter, at its left.
    auto extent = [&](std::pair<int, int> band) {
        int left = shot.width(), right = -1;
        for (int y = band.first; y < band.second; ++y)
            for (int x = 2; x < pageEnd(shot) - 1; ++x)
                if (dark(shot.pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::make_pair(left, right);
    };
    EXPECT_LT(extent(bands[0]).first, extent(bands[1]).first - 100);
    EXPECT_NEAR(extent(bands[1]).second, extent(bands[2]).second, 3);
    EXPECT_GT(extent(bands[1]).second, extent(bands[0]).second + 100);
}

TEST_F(ShownOrderWindow, ArrowsStepThroughTheTextAndASelectionCoversBothEnds)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    doc()->setInsertionPoint(0, 0, true);
    std::vector<int32_t> offsets{0};
    std::vector<double> xs{doc()->getInsertionPoint()->getCaretOffset(true)};
    for (int i = 1; i <= 5; ++i) {
        QTest::keyClick(view, Qt::Key_Right);
        offsets.push_back(doc()->getInsertionOffset().offset);
        xs.push_back(doc()->getInsertionPoint()->getCaretOffset(true));
    }
    // Left to right over "X: ", then on into the Hebrew at its left end,
    // where its last letters are shown: every Right moves the caret right.
    EXPECT_EQ(offsets, (std::vector<int32_t>{0, 1, 2, 3, 16, 15}));
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_LT(xs[i - 1], xs[i]) << i;

    // Behind alef, then three characters back in the text's order:
    // ": \u05D0" selected.
    doc()->setInsertionPoint(0, 4, true);
    doc()->setAnchor();
    for (int i = 0; i < 3; ++i)
        doc()->addToSelection(-1);
    ASSERT_TRUE(doc()->isSelected());
    QTRY_VERIFY_WITH_TIMEOUT(view->getFocusState(), 5000);
    view->update(true, true);
    const QImage shot = saveShot(view->grab().toImage(), QStringLiteral("shown-order-editor-selection"));
    const QRgb highlight = Color::systemHighlight().toQColor().rgb();
    const std::vector<std::pair<int, int>> bands = inkBands(shot);
    ASSERT_FALSE(bands.empty());
    int left = shot.width(), right = -1;
    for (int y = bands[0].first; y < bands[0].second; ++y)
        for (int x = 2; x < pageEnd(shot) - 1; ++x)
            if (dark(shot.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    auto highlighted = [&](int x) {
        for (int y = std::max(bands[0].first - 6, 0); y < bands[0].second; ++y)
            if (shot.pixel(x, y) == highlight)
                return true;
        return false;
    };
    EXPECT_TRUE(highlighted(right - 3)) << "alef, at the right end";
    EXPECT_FALSE(highlighted((left + right) / 2)) << "the long word";
    EXPECT_FALSE(highlighted(left + 3)) << "X";
    EXPECT_TRUE(highlighted(left + 20)) << "the colon";
}
