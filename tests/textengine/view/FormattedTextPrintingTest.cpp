// Printing from the view: the document is printed in page view on the job's
// page, and the view's mode, margins, page size and update state come back.

#include "OpenViewFixture.h"
#include "platform/draw/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// A PDF job that counts its sheets.
class CountingPrinter : public Printer {
public:
    explicit CountingPrinter(const std::string& path) : Printer(path, 72) {}
    bool newPage() override
    {
        ++sheets;
        return Printer::newPage();
    }
    int sheets = 1;
};

class FormattedTextPrintingTest : public OpenViewFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        open(400, 300);
        makePages(3);
        view->setEditViewMode(0.06);
        view->TextChanged = [this] { ++textChanges; };
    }
    std::string pdf(const char* name) const { return dir.filePath(name).toStdString(); }
    void expectRestored(const FTUtilities::DocumentMargins& page)
    {
        EXPECT_TRUE(view->isEditViewMode());
        EXPECT_EQ(doc()->getDisplayMargins(), (FTUtilities::DisplayMargins{0.06, 0.06, 0.06, 0.06}));
        EXPECT_EQ(doc()->getDocumentMargins(), page);
        EXPECT_FALSE(view->inhibitUpdates);
        EXPECT_TRUE(hbar->isHidden());
    }

    QTemporaryDir dir;
    int textChanges = 0;
};

TEST_F(FormattedTextPrintingTest, ThreePagesFromEditView)
{
    const auto page = doc()->getDocumentMargins();
    std::vector<bool> printing;
    view->PrePageDraw = [&](Graphics&, FTPage&, bool p, double) {
        if (p)
            printing.push_back(p);
    };
    CountingPrinter job(pdf("three.pdf"));
    view->print(&job, -1, -1);
    EXPECT_EQ(job.sheets, 3);
    EXPECT_EQ(printing, (std::vector<bool>{true, true, true}));
    EXPECT_GT(QFileInfo(dir.filePath("three.pdf")).size(), 0);
    // Printing changes nothing of the text: its owner hears of no change,
    // and hears of the next real one.
    EXPECT_EQ(textChanges, 0);
    expectRestored(page);
    view->callTextChanged();
    EXPECT_EQ(textChanges, 1);

    // A range from 2: the second and third pages.
    CountingPrinter range(pdf("range.pdf"));
    printing.clear();
    view->print(&range, 2, -1);
    EXPECT_EQ(printing.size(), 2u);
}

TEST_F(FormattedTextPrintingTest, AFailingPageDrawStillRestoresTheView)
{
    const auto page = doc()->getDocumentMargins();
    view->PrePageDraw = [](Graphics&, FTPage&, bool printing, double) {
        if (printing)
            throw std::runtime_error("owner failed");
    };
    CountingPrinter job(pdf("fail.pdf"));
    EXPECT_THROW(view->print(&job, -1, -1), std::runtime_error);
    expectRestored(page);
}

TEST_F(FormattedTextPrintingTest, AllPagesOfThePrintersLayoutArePrinted)
{
    // A tall page holds everything on one screen page; the printer's letter
    // pages need more.
    view->setPageViewMode();
    view->setPageSize(8.5, 40);
    for (int i = 0; i < 120; ++i)
        addParagraph(U"A line of the script");
    ASSERT_LE(doc()->getNumberOfPages(), 3);
    CountingPrinter job(pdf("all.pdf"));
    view->print(&job, -1, -1);
    EXPECT_GT(job.sheets, 3);
    EXPECT_DOUBLE_EQ(doc()->getPageHeight(), 40);
}

TEST_F(FormattedTextPrintingTest, NoJobNoChange)
{
    view->print(nullptr, -1, -1);
    EXPECT_EQ(textChanges, 0);
    EXPECT_TRUE(view->isEditViewMode());
}

} // namespace
