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
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

const Text ArabicParagraph = U"القاهرة مدينة كبيرة، فيها 12 متحفا و2025 مدرسة؛ زارها Siemens (وشركات أخرى) "
                             U"في عام 1999 و[2010] مرات كثيرة جدا، وكتب عنها Naguib Mahfouz كثيرا.";
const Text HebrewParagraph = U"ירושלים היא עיר גדולה, יש בה 12 מוזיאונים ו-2025 בתי ספר; Siemens (וחברות אחרות) "
                             U"ביקרה בה בשנת 1999 וב-[2010] פעמים רבות מאוד.";

const Text UrduParagraph = U"لاہور پاکستان کا ایک بڑا شہر ہے، جس میں 12 عجائب گھر اور 2025 اسکول ہیں؛ "
                           U"یہاں کے لوگ بہت مہمان نواز ہیں اور شام کو بازاروں میں بڑی رونق ہوتی ہے۔";

bool inkedRgb(QRgb p) { return qGray(p) < 160; }

// A face of a font package ./test installs, made known to this process
// alone (the tests' font set holds none of it); empty, and a failure, when the file
// is missing.
QString addedFamily(const QString& file)
{
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        ADD_FAILURE() << file.toStdString() << " is missing: scripts/setup.sh installs it";
    return families.isEmpty() ? QString() : families.front();
}

// Urdu in Noto Nastaliq Urdu and Arabic in Noto Sans Arabic.
struct FaceCase {
    const char* name;
    QString file;
    Text paragraph;
};
const std::vector<FaceCase>& nastaliqAndArabic()
{
    static const std::vector<FaceCase> cases = {
        {"urdu", QStringLiteral("/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf"), UrduParagraph},
        {"arabic", QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"), ArabicParagraph},
    };
    return cases;
}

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
        view->setDefaultFont(U"Times New Roman");
        show(paragraph, size, U"Times New Roman");
    }
    void show(const Text& paragraph, int size, const Text& family)
    {
        view->setDefaultFont(family);
        view->setDefaultFontSize(size);
        view->setText(paragraph);
        view->update(true, true);
    }

    // The view showing the text in the face alone (no fallback for the
    // spaces and digits either), at the size.
    void showAllIn(const Text& text, int size, const QString& family)
    {
        show(text, size, TextUtil::fromQString(family));
        view->selectAll();
        view->changeFont(TextUtil::fromQString(family));
    }
    // The characters of the first line of the view's paragraph of 'text'
    // (of two lines or more), the spaces of its break left out.
    Text firstLineText(const Text& text) const
    {
        const auto first = view->getDoc()->getParagraph(0);
        Text line = text.substr(0, static_cast<size_t>(first->getLine(1)->getParagraphOffset() - 1));
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
        return line;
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
            const Text line = firstLineText(text);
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

// Urdu in Noto Nastaliq Urdu, whose letters climb and overlap at every
// join, and Arabic in Noto Sans Arabic, at 12, 16 and 28 pixels: the first
// line is drawn where it was measured, its first letter at the caret at
// Home, at the right edge of the page; its last letter no further left than
// Qt's width of the line. The text stands in one run, or in runs cut at its
// words (every other word in another colour, as a spell check's marks or a
// change of format cut it), whose words Qt shapes in context all the same.
TEST_F(RightToLeftMarginWindow, NastaliqAndArabicLinesStandFromTheCaretAtHomeInsideThePage)
{
    for (const FaceCase& c : nastaliqAndArabic()) {
        const QString family = addedFamily(c.file);
        if (family.isEmpty())
            continue;
        for (const int size : {12, 16, 28})
        for (int32_t uncutEnd = 0; const bool cut : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size) + (cut ? ", cut at its words" : ""));
            const Text text = c.paragraph + U" " + c.paragraph;
            showAllIn(text, size, family);
            for (size_t start = 0, k = 0; cut && start < text.size(); ++k) {
                const size_t end = std::min(text.find(U' ', start), text.size());
                if (k % 2 == 1) {
                    view->getDoc()->selectSegment(0, static_cast<int32_t>(start), 0, static_cast<int32_t>(end));
                    view->changeTextColor(Color(0x101010));
                }
                start = end + 1;
            }
            view->deselectAll();
            view->update(true, true);
            auto doc = view->getDoc();
            doc->setInsertionPoint(0, 0, true);
            view->Event_DoCommand("moveToBeginningOfLine:");
            const double caret = doc->getInsertionPoint()->getCaretOffset(true);
            const auto first = doc->getParagraph(0);
            ASSERT_GE(first->getLineCount(), 2);
            const Text line = firstLineText(text);
            const double qtWidth = QFontMetricsF(FontSpec{family, double(size)}.toQFont())
                                       .horizontalAdvance(TextUtil::toQString(line));
            QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            shot.save(QStringLiteral(VELORIN_TEST_OUTPUT_DIR "/right-to-left-margin-%1-%2%3.png")
                          .arg(QString::fromLatin1(c.name))
                          .arg(size)
                          .arg(cut ? QStringLiteral("-words") : QString()));
            // The page ends behind its last white column, from the right, in
            // its top row (Nastaliq's letters climb high, and the lines fill
            // the page below).
            int pageEnd = shot.width() - 1;
            while (pageEnd > 5 && shot.pixel(pageEnd - 1, 1) != qRgb(255, 255, 255))
                --pageEnd;
            EXPECT_NEAR(caret, pageEnd, 3);
            // The first line's rows above its baseline, which no other
            // line's letters reach (Nastaliq's letters climb far above
            // their joins, so the tallest ones are anywhere on the line).
            FTLine& shown = *first->getLine(0);
            const int top = shown.getTop();
            const int baseline = top + static_cast<int>(shown.getAscent(1.0));
            int left = shot.width(), right = -1;
            for (int y = std::max(top, 0); y < std::min(baseline, shot.height()); ++y)
                for (int x = 2; x < pageEnd - 1; ++x)
                    if (inkedRgb(shot.pixel(x, y))) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(right, 0);
            EXPECT_NEAR(right, caret, 3) << "the first letter at the caret";
            EXPECT_GE(left, caret - qtWidth - 3) << "the line's end";
            // Its letters (the spaces of the break hang at its left end) no
            // wider than its room, and cut where the line of one run is.
            FTLine& shownLine = *first->getLine(0);
            const auto letters = static_cast<int32_t>(line.size());
            EXPECT_LE(shownLine.getCaretX(0, 1.0) - shownLine.getCaretX(letters, 1.0), first->getFirstLineWidth(1.0));
            if (!cut)
                uncutEnd = first->getLine(1)->getParagraphOffset();
            else
                EXPECT_EQ(first->getLine(1)->getParagraphOffset(), uncutEnd) << "the same line as in one run";
        }
    }
}

// What is drawn is what was measured, and what Qt draws: the first line of
// Urdu in Noto Nastaliq Urdu and of Arabic in Noto Sans Arabic, at 12, 16
// and 28 pixels, holds ink in the columns where Qt's own layout of the
// line's text, standing from the caret at its start, holds ink (Nastaliq's
// letters overlap and climb at every join: a line whose pieces are shaped
// again apart from what was measured stands spread out against it).
TEST_F(RightToLeftMarginWindow, TheFirstLineIsDrawnWhereQtDrawsItsText)
{
    for (const FaceCase& c : nastaliqAndArabic()) {
        const QString family = addedFamily(c.file);
        if (family.isEmpty())
            continue;
        for (const int size : {12, 16, 28}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size));
            const Text text = c.paragraph + U" " + c.paragraph;
            showAllIn(text, size, family);
            view->deselectAll();
            view->update(true, true);
            auto doc = view->getDoc();
            doc->setInsertionPoint(0, 0, true);
            const double caret = doc->getInsertionPoint()->getCaretOffset(true);
            const auto first = doc->getParagraph(0);
            ASSERT_GE(first->getLineCount(), 2);
            const Text line = firstLineText(text);
            const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
            FTLine& shown = *first->getLine(0);
            const int top = std::max(shown.getTop(), 0);
            const int baseline = top + static_cast<int>(shown.getAscent(1.0));
            // Qt's layout of the line's text, its right end at the caret.
            QTextLayout layout(TextUtil::toQString(line), FontSpec{family, double(size)}.toQFont());
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            option.setTextDirection(Qt::RightToLeft);
            option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine qtLine = layout.createLine();
            qtLine.setLineWidth(4000);
            layout.endLayout();
            QImage theirs(shot.size(), QImage::Format_RGB32);
            theirs.fill(Qt::white);
            {
                QPainter painter(&theirs);
                painter.setPen(Qt::black);
                layout.draw(&painter, QPointF(caret - qtLine.naturalTextWidth(), baseline - qtLine.ascent()));
            }
            theirs.save(QStringLiteral(VELORIN_TEST_OUTPUT_DIR "/right-to-left-qt-%1-%2.png")
                            .arg(QString::fromLatin1(c.name))
                            .arg(size));
            // The rows above the first line's baseline, which no other
            // line's letters reach, column by column.
            const auto columns = [&](const QImage& image) {
                std::vector<bool> ink(static_cast<size_t>(image.width()), false);
                for (int x = 0; x < image.width() - 8; ++x)
                    for (int y = top; y < baseline && !ink[static_cast<size_t>(x)]; ++y)
                        ink[static_cast<size_t>(x)] = inkedRgb(image.pixel(x, y));
                return ink;
            };
            const std::vector<bool> ours = columns(shot);
            const std::vector<bool> qt = columns(theirs);
            EXPECT_GT(std::count(ours.begin(), ours.end(), true), 10 * size);
            // Qt's placed within a few pixels of the caret, as it lands best.
            int best = shot.width();
            for (int shift = -4; shift <= 4; ++shift) {
                std::vector<bool> moved(qt.size(), false);
                const auto n = static_cast<int>(qt.size());
                for (int x = 0; x < n; ++x)
                    if (qt[static_cast<size_t>(x)] && x + shift >= 0 && x + shift < n)
                        moved[static_cast<size_t>(x + shift)] = true;
                best = std::min(best, unmatchedColumns(ours, moved) + unmatchedColumns(moved, ours));
            }
            // (The caret and the page's edge stand apart from both.)
            EXPECT_LE(best, 16);
        }
    }
}
