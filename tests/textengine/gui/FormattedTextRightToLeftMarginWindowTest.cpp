// Right-to-left paragraphs in the text view's real window, in the editor's
// default font, whose letters (Arabic) or digits and Latin words (both) Qt
// may draw from another font than the paragraph's: each line's right end,
// its first letter, stands inside the text area, at the caret of the
// line's start.

#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include "common/Inked.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

const Text ArabicParagraph = U"القاهرة مدينة كبيرة، فيها 12 متحفا و2025 مدرسة؛ زارها Siemens (وشركات أخرى) "
                             U"في عام 1999 و[2010] مرات كثيرة جدا، وكتب عنها Naguib Mahfouz كثيرا.";
const Text HebrewParagraph = U"ירושלים היא עיר גדולה, יש בה 12 מוזיאונים ו-2025 בתי ספר; Siemens (וחברות אחרות) "
                             U"ביקרה בה בשנת 1999 וב-[2010] פעמים רבות מאוד.";

bool inkedRgb(QRgb p) { return qGray(p) < 160; }

} // namespace

class RightToLeftMarginWindow : public ::testing::Test {
protected:
    RightToLeftMarginWindow()
    {
        TextMetrics::useFixedMetrics(false);
        window.resize(960, 320);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 920, 300);
        view->setDefaultFont(U"Times New Roman");
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The view showing the paragraph in the default font at the size.
    void show(const Text& paragraph, int size)
    {
        view->setDefaultFontSize(size);
        view->setText(paragraph);
        view->update(true, true);
    }

    QWidget window;
    FormattedText* view = nullptr;
};

// The first line of each paragraph at 12, 16 and 20 pixels (text files open
// at 12), after a few of its words were measured alone: its letters stand from
// the caret at the line's start, at the right edge of the text area,
// leftwards over the width Qt draws the line's text with; the caret stands
// inside the page.
TEST_F(RightToLeftMarginWindow, TheFirstLineStandsFromTheCaretAtItsStartInsideTheTextArea)
{
    for (const Text& paragraph : {ArabicParagraph, HebrewParagraph}) {
        for (const int size : {12, 16, 20}) {
            SCOPED_TRACE(size);
            // Its first words measured alone first, as a caret stepping
            // through them measures them.
            for (size_t start = 0, n = 0; n < 4; ++n) {
                const size_t end = paragraph.find(U' ', start);
                (void)TextMetrics::active().width(FontSpec{QStringLiteral("Times New Roman"), double(size)},
                                                  paragraph.substr(start, end - start));
                start = end + 1;
            }
            const Text text = paragraph + U" " + paragraph;
            show(text, size);
            auto doc = view->getDoc();
            doc->setInsertionPoint(0, 0, true);
            const double caret = doc->getInsertionPoint()->getCaretOffset(true);
            const auto first = doc->getParagraph(0);
            ASSERT_GE(first->getLineCount(), 2);
            Text line = text.substr(0, static_cast<size_t>(first->getLine(1)->getParagraphOffset() - 1));
            while (!line.empty() && line.back() == U' ')
                line.pop_back();
            const double qtWidth = QFontMetricsF(FontSpec{QStringLiteral("Times New Roman"), double(size)}.toQFont())
                                       .horizontalAdvance(TextUtil::toQString(line));
            QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            shot.save(QStringLiteral(VELORIN_TEST_OUTPUT_DIR "/right-to-left-margin-%1-%2.png")
                          .arg(paragraph == ArabicParagraph ? QStringLiteral("arabic") : QStringLiteral("hebrew"))
                          .arg(size));
            // The page ends at the first column, from the left, that is not
            // white below the text.
            int pageEnd = 5;
            while (pageEnd < shot.width() && shot.pixel(pageEnd, shot.height() - 20) == qRgb(255, 255, 255))
                ++pageEnd;
            // The caret at the line's start stands at the right edge of
            // the text area (the page here, which has no margins).
            EXPECT_NEAR(caret, pageEnd, 3);
            const auto bands = inkRowBands(shot, 0, shot.height() - 2, 2, pageEnd - 1, inkedRgb);
            ASSERT_FALSE(bands.empty());
            // The upper part of the first line's rows, which the next
            // line's letters never reach.
            int left = shot.width(), right = -1;
            for (int y = bands[0].first; y < bands[0].first + size / 2; ++y)
                for (int x = 2; x < pageEnd - 1; ++x)
                    if (inkedRgb(shot.pixel(x, y))) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            EXPECT_NEAR(right, caret, 3) << "the first letter at the caret";
            // Its text as wide as Qt draws it: the line ends no further
            // left than that (the last letter may be a low full stop).
            EXPECT_GE(left, caret - qtWidth - 3) << "the line's end";
            EXPECT_GT(left, 3) << "the line's end inside the page";
        }
    }
}
