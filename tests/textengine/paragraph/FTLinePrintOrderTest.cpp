// A printed right-to-left paragraph reads in order: the text of the printed
// PDF in the order the file holds it (pdftotext -raw, poppler-utils) is the
// paragraph's text, each line's runs of either direction coming as the line
// reads them, whatever order they stand in from left to right.

#include "ParagraphFixture.h"
#include "platform/draw/Printer.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace {

// The letters of a text: presentation forms read as the letters they show,
// white space and the direction marks a PDF reader puts around runs dropped.
QString readingLetters(const QString& text)
{
    QString plain = text.normalized(QString::NormalizationForm_KC);
    plain.remove(QRegularExpression(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return plain;
}

} // namespace

class FTLinePrintOrderTest : public ParagraphFixture {
protected:
    FTLinePrintOrderTest()
    {
        FTUtilities::initialize();
        TextMetrics::useFixedMetrics(false);
        doc->setPageSize(8.5, 11.0);
        doc->setMargins(1, 1, 1, 1);
    }

    void addParagraph(const Text& text, int32_t index)
    {
        auto r = run(text);
        r->setFont(U"Times New Roman");
        r->setFontSize(12);
        doc->addParagraph(paragraphOf({r}, index));
    }
};

TEST_F(FTLinePrintOrderTest, APrintedArabicParagraphReadsInItsOrder)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils is not installed";
    // Arabic with numbers and a Latin name, over several lines: each line
    // holds runs of both directions. A Latin paragraph follows on the page.
    const Text sentence = U"\u0642\u0627\u0644 \u0627\u0644\u0648\u0632\u064A\u0631 \u0641\u064A 12 \u0645\u0627\u0631\u0633 "
                          U"2025 \u0625\u0646 \u0627\u0644\u0645\u064A\u0632\u0627\u0646\u064A\u0629 \u0633\u062A\u0628\u0644\u063A "
                          U"3.5 \u0645\u0644\u064A\u0627\u0631 \u0645\u0639 Siemens \u0648\u063A\u064A\u0631\u0647\u0627. ";
    Text arabic;
    for (int i = 0; i < 4; ++i)
        arabic += sentence;
    arabic.pop_back();
    const Text latin = U"The words of a Latin paragraph after it, on the same page.";
    doc->clearParagraphs();
    addParagraph(arabic, 0);
    addParagraph(latin, 1);
    doc->markAllParagraphsDirty();
    doc->compose();
    ASSERT_GT(doc->getParagraph(0)->getLineCount(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("arabic.pdf"));
    {
        Printer job(pdf.toStdString(), 150);
        doc->print(job, 0, 0);
    }
    QProcess extract;
    extract.start(pdftotext, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                              QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(20000));
    const QString read = readingLetters(QString::fromUtf8(extract.readAllStandardOutput()));
    EXPECT_EQ(read.toStdString(), readingLetters(TextUtil::toQString(arabic + latin)).toStdString());
}
