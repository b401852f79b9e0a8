// Printing a range of the document's pages: the page set-up of the printer,
// the range, the sheets, and the document put back as it was afterwards.

#include "FTDocumentPaginationFixture.h"
#include "platform/system/ErrorReport.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Printer.h"
#include "platform/text/TextMetrics.h"

#include <QImage>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A printer with the set-up a test chooses, drawing into a picture and
// counting its sheets.
class FakePrinter : public Printer {
public:
    FakePrinter(int hres, int vres, int paperW, int paperH, int printW, int printH, int left, int top)
        : hres(hres), vres(vres), paperW(paperW), paperH(paperH), printW(printW), printH(printH), left(left),
          top(top), sheet(printW, printH)
    {
    }
    int printableWidth() const override { return printW; }
    int printableHeight() const override { return printH; }
    int paperWidth() const override { return paperW; }
    int paperHeight() const override { return paperH; }
    int paperLeft() const override { return left; }
    int paperTop() const override { return top; }
    int horizontalResolution() const override { return hres; }
    int verticalResolution() const override { return vres; }
    int copyCount() const override { return 3; }
    Graphics& graphics() override { return sheet.graphics(); }
    bool newPage() override
    {
        ++newPages;
        return true;
    }
    void finish() override { sheet.graphics().flush(); }

    int hres, vres, paperW, paperH, printW, printH, left, top;
    Picture sheet;
    int newPages = 0;
};

// A fake printer that runs a step of the test's when the job is finished.
class FinishingPrinter : public FakePrinter {
public:
    using FakePrinter::FakePrinter;
    std::function<void()> onFinish;
    void finish() override
    {
        FakePrinter::finish();
        if (onFinish)
            onFinish();
    }
};

// A run that fails to follow a change of zoom while 'fail' is set.
class ZoomFailingRun : public FTStyleRun {
public:
    using FTStyleRun::FTStyleRun;
    bool fail = false;

protected:
    void Event_ScaleChanged() override
    {
        if (fail)
            throw std::runtime_error("zoom change failed");
        FTStyleRun::Event_ScaleChanged();
    }
};

} // namespace

// The fixture and what it keeps have names of their own: the tests derive
// from it. What the document looked like while a page was drawn for the
// printer:
struct PageSeen {
    int32_t page;
    double width, height, left, right, top, bottom, zoom, scale;
    bool printing;
};

class FTDocumentPrintTest : public PaginationFixture {
protected:
    FTDocumentPrintTest()
    {
        doc->setPageSize(8.5, 11.0);
        doc->setMargins(1, 1, 1, 1);
        view->PrePageDraw = [this](Graphics&, FTPage& page, bool printing, double scale) {
            EXPECT_NE(doc->getPrinterSetup(), nullptr);
            seen.push_back({page.getAbsolutePage(), doc->getPageWidth(), doc->getPageHeight(), doc->getLeftMargin(),
                            doc->getRightMargin(), doc->getTopMargin(), doc->getBottomMargin(), view->getScale(), scale,
                            printing});
        };
    }

    void makePages(int n)
    {
        for (int i = 0; i < n; ++i)
            addLines(1, i > 0);
        doc->compose();
        ASSERT_EQ(doc->getNumberOfPages(), n);
    }

    std::vector<PageSeen> seen;
};

namespace {

int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(f.readAll());
    return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

TEST_F(FTDocumentPrintTest, TwoPagesMakeATwoPagePdf)
{
    makePages(2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.pdf"));
    {
        Printer job(path.toStdString(), 150);
        doc->print(job, 0, 99);
    }
    EXPECT_EQ(pdfPageCount(path), 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].printing);
    EXPECT_DOUBLE_EQ(seen[0].scale, 150 / 72.0);
}

TEST_F(FTDocumentPrintTest, PrintableAreaBecomesThePageAndTheTextStaysOnThePaper)
{
    makePages(2);
    // 144 dpi across, 72 dpi down: an 8.5 x 11 inch sheet with a quarter
    // inch the printer cannot reach on every side.
    FakePrinter job(144, 72, 1224, 792, 1152, 756, -36, -18);
    view->setScale(1.5);
    doc->print(job, 0, 1);
    ASSERT_EQ(seen.size(), 2u);
    for (const PageSeen& s : seen) {
        EXPECT_DOUBLE_EQ(s.width, 8.0);
        EXPECT_DOUBLE_EQ(s.height, 10.5);  // by the vertical resolution
        EXPECT_DOUBLE_EQ(s.left, 0.75);
        EXPECT_DOUBLE_EQ(s.right, 0.75);
        EXPECT_DOUBLE_EQ(s.top, 0.75);
        EXPECT_DOUBLE_EQ(s.bottom, 0.75);
        EXPECT_DOUBLE_EQ(s.zoom, 1.0);
        EXPECT_DOUBLE_EQ(s.scale, 2.0);
    }
    EXPECT_EQ(job.newPages, 1);  // once, whatever the number of copies

    EXPECT_DOUBLE_EQ(doc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(doc->getPageHeight(), 11.0);
    EXPECT_DOUBLE_EQ(doc->getTopMargin(), 1.0);
    EXPECT_DOUBLE_EQ(view->getScale(), 1.5);
    EXPECT_EQ(doc->getPrinterSetup(), nullptr);
}

TEST_F(FTDocumentPrintTest, RangeIsLimitedToTheDocument)
{
    makePages(3);
    struct Case {
        int32_t first, last;
        std::vector<int32_t> pages;
        int newPages;
    };
    for (const Case& c : {Case{-4, 1, {0, 1}, 1}, Case{2, 9, {2}, 0}, Case{1, 1, {1}, 0}, Case{2, 1, {}, 0}}) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        seen.clear();
        FakePrinter job(72, 72, 612, 792, 612, 792, 0, 0);
        doc->print(job, c.first, c.last);
        std::vector<int32_t> pages;
        for (const PageSeen& s : seen)
            pages.push_back(s.page);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(job.newPages, c.newPages);
    }
}

TEST_F(FTDocumentPrintTest, FailedDrawingStillPutsEverythingBack)
{
    makePages(2);
    view->setScale(0.75);
    view->Mode = 0;
    view->setInhibitUpdates(false);
    view->PrePageDraw = [](Graphics&, FTPage&, bool, double) { throw std::runtime_error("printer jammed"); };
    FakePrinter job(72, 72, 612, 792, 576, 756, -18, -18);
    EXPECT_THROW(doc->print(job, 0, 1), std::runtime_error);
    EXPECT_DOUBLE_EQ(doc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(doc->getPageHeight(), 11.0);
    EXPECT_DOUBLE_EQ(doc->getLeftMargin(), 1.0);
    EXPECT_DOUBLE_EQ(doc->getBottomMargin(), 1.0);
    EXPECT_DOUBLE_EQ(view->getScale(), 0.75);
    EXPECT_EQ(view->Mode, 0);
    EXPECT_FALSE(view->setInhibitUpdates(false));  // updates were turned back on
    EXPECT_EQ(doc->getPrinterSetup(), nullptr);
}

TEST_F(FTDocumentPrintTest, AFailureWhilePuttingTheViewBackAfterASuccessfulPrintIsReported)
{
    makePages(1);
    auto failing = std::make_shared<ZoomFailingRun>(view.get(), U"abcdefg", true, -1);
    failing->updateWithStyle(doc->getDefaultParagraphStyle().get());
    auto p = std::make_shared<FTParagraph>(view.get(), doc->getParagraphCount());
    p->addObjectFast(failing);
    p->updatePositions(true);
    doc->addParagraph(p);
    p->makeDirty();
    doc->compose();
    view->setScale(0.75);
    view->Mode = 0;
    view->setInhibitUpdates(false);
    std::vector<std::string> reports;
    ScopedFailureHandler hook(
        [&](const std::string& message, const char* where) { reports.push_back(std::string(where) + ": " + message); });
    // The job completes; going back to the view's zoom afterwards fails.
    FinishingPrinter job(72, 72, 612, 792, 576, 756, -18, -18);
    job.onFinish = [&] { failing->fail = true; };
    EXPECT_NO_THROW(doc->print(job, 0, 0));
    EXPECT_EQ(reports, (std::vector<std::string>{"restoring the view after printing: zoom change failed"}));
    EXPECT_EQ(doc->getPrinterSetup(), nullptr);
}

TEST_F(FTDocumentPrintTest, PrintedPageIsDrawnOnTheSheet)
{
    makePages(1);
    FakePrinter job(72, 72, 612, 792, 612, 792, 0, 0);
    job.sheet.fill(Color(0x000000));
    doc->print(job, 0, 0);
    // The page background covers the sheet.
    EXPECT_EQ(job.sheet.pixel(5, 5).withAlpha(0), Color(0xFFFFFF));
    EXPECT_EQ(job.sheet.pixel(600, 780).withAlpha(0), Color(0xFFFFFF));
}

} // namespace

TEST_F(FTDocumentPrintTest, RightToLeftParagraphsPrintInTheirOrderAtTheRightEdge)
{
    TextMetrics::useFixedMetrics(false);
    // "X: " with a one-letter Hebrew word and a long one, a Hebrew sentence
    // ending in a full stop, and a right-aligned Latin word.
    addRuns({{U"X: \u05D0 \u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1\u05D1", 24}});
    addRuns({{U"\u05E9\u05DC\u05D5\u05DD \u05DC\u05DB\u05D5\u05DC\u05DD, \u05D6\u05D4\u05D5.", 24}});
    addRuns({{U"Right", 24}})->setAlignment(3);
    for (int32_t i = 0; i < 3; ++i)
        doc->getParagraph(i)->getItem(0)->styleRun()->setFont(U"DejaVu Sans");
    doc->compose();
    FakePrinter job(72, 72, 612, 792, 612, 792, 0, 0);
    doc->print(job, 0, 0);
    const QImage sheet = job.sheet.image();
    // Each paragraph's ink: its columns' runs (a gap of 5 or more splits them).
    std::vector<std::vector<std::pair<int, int>>> lines;
    std::vector<int> inkRows;
    for (int y = 0; y < sheet.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < sheet.width() && !ink; ++x)
            ink = qGray(sheet.pixel(x, y)) < 128;
        inkRows.push_back(ink ? 1 : 0);
    }
    for (int y = 0; y < sheet.height();) {
        if (!inkRows[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < sheet.height() && inkRows[static_cast<size_t>(end)])
            ++end;
        std::vector<std::pair<int, int>> segments;
        int blank = 5;
        for (int x = 0; x < sheet.width(); ++x) {
            bool ink = false;
            for (int r = y; r < end && !ink; ++r)
                ink = qGray(sheet.pixel(x, r)) < 128;
            if (ink) {
                if (blank >= 5 || segments.empty())
                    segments.emplace_back(x, x);
                segments.back().second = x;
                blank = 0;
            } else {
                ++blank;
            }
        }
        lines.push_back(segments);
        y = end;
    }
    ASSERT_EQ(lines.size(), 3u);
    // The long Hebrew word before the one-letter one, which ends the line.
    ASSERT_GE(lines[0].size(), 3u);
    const auto& mixed = lines[0];
    EXPECT_GT(mixed[mixed.size() - 2].second - mixed[mixed.size() - 2].first,
              5 * (mixed.back().second - mixed.back().first));
    // The sentence ends where the right-aligned word ends, its full stop at its left.
    EXPECT_NEAR(lines[1].back().second, lines[2].back().second, 3);
    EXPECT_LT(lines[1].front().second - lines[1].front().first, 6);
    EXPECT_GT(lines[1].front().first, lines[0].front().first + 100);
}
