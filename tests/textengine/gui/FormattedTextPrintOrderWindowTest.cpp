// A line that mixes Hebrew, Arabic, Latin digits and brackets, shown in a
// real window and printed from it: the PDF holds its text in the text's
// order (pdftotext -raw), and its Hebrew, Arabic and numbers stand on the
// page from left to right as Qt's own layout of the line places them.

#include "PrintedText.h"

#include "app/gui/GuiSnap.h"
#include "platform/text/TextMetrics.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace printorderwindow {

// Each word once: the Hebrew abbreviation and its brackets stand right
// before an Arabic word at the same level.
const Text Mixed = U"\u05D4\u05DE\u05D7\u05D9\u05E8 (\u05DB\u05D5\u05DC\u05DC \u05DE\u05E2\"\u05DE); "
                   U"\u0648\u0627\u0644\u0633\u0639\u0631 1,299.99 \u05E9\"\u05D7 [\u05E1\u05D5\u05E4\u05D9] "
                   U"\u0648\u0627\u0644\u0636\u0631\u064A\u0628\u0629 17% \u05D1\u05DC\u05D1\u05D3.";

// What a character is, for the order of the line's pieces on the page:
// Hebrew, Arabic, a number, or nothing that counts (spaces, punctuation).
char kindOf(char32_t c)
{
    if (QChar::isDigit(c))
        return 'N';
    if (!QChar::isLetter(c))
        return 0;
    return QChar::script(c) == QChar::Script_Hebrew ? 'H' : QChar::script(c) == QChar::Script_Arabic ? 'A' : 'L';
}

// The kinds of characters from left to right, each run of one kind once.
std::string kindsFromLeft(std::vector<std::pair<double, char32_t>> placed)
{
    std::sort(placed.begin(), placed.end());
    std::string out;
    for (const auto& [x, c] : placed)
        if (const char k = kindOf(c); k && (out.empty() || out.back() != k))
            out.push_back(k);
    return out;
}

TEST(PrintOrderWindow, AMixedLineIsPrintedInItsOrderAndWhereItIsShown)
{
    TextMetrics::useFixedMetrics(false);
    QWidget window;
    window.resize(900, 160);
    auto* view = new FormattedText(&window);
    view->setGeometry(10, 10, 880, 140);
    view->setDefaultFont(U"DejaVu Sans");
    view->setDefaultFontSize(12);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->setText(Mixed);
    view->updateFull();
    const auto paragraph = view->getDoc()->getParagraph(0);
    ASSERT_TRUE(paragraph->isRightToLeft());
    ASSERT_EQ(paragraph->getLineCount(), 1);

    // The window shows the line: ink from the right edge of its text leftwards.
    QApplication::processEvents();
    const QImage shot = saveSnap(view->grab().toImage(), QStringLiteral("print-order-window"))
                            .convertToFormat(QImage::Format_RGB32);
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < shot.width(); ++x)
            inked += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(inked, 200) << "the line is drawn";

    // The PDF's text, in the order the file holds it, is the line's.
    const auto print = [&](Printer& job) { view->print(&job, -1, -1); };
    const QString read = printedText(print);
    EXPECT_EQ(readingLetters(read).toStdString(), readingLetters(TextUtil::toQString(Mixed)).toStdString());

    // Where the pieces stand on the page: Hebrew, Arabic and numbers from
    // left to right as Qt's own layout of the line places them.
    QTextLayout layout(TextUtil::toQString(Mixed));
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    layout.setFont(font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<std::pair<double, char32_t>> byQt;
    for (int i = 0; i < static_cast<int>(Mixed.size()); ++i)
        byQt.emplace_back((line.cursorToX(i) + line.cursorToX(i + 1)) / 2, Mixed[static_cast<size_t>(i)]);
    const QString html = printedText(print, QStringLiteral("-bbox"));
    std::vector<std::pair<double, char32_t>> onPage;
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QList<uint> letters = m.captured(2).normalized(QString::NormalizationForm_KC).toUcs4();
        if (!letters.isEmpty())
            onPage.emplace_back(m.captured(1).toDouble(), letters.front());
    }
    EXPECT_EQ(kindsFromLeft(onPage), kindsFromLeft(byQt)) << html.toStdString();
    EXPECT_EQ(kindsFromLeft(onPage), "HNAHNAH");
}

} // namespace printorderwindow
