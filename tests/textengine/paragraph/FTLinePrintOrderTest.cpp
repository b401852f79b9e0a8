// A printed right-to-left paragraph reads in order: the text of the printed
// PDF in the order the file holds it (pdftotext -raw, poppler-utils) is the
// paragraph's text, each line's runs of either direction coming as the line
// reads them, whatever order they stand in from left to right.

#include "ParagraphFixture.h"
#include "PrintedText.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"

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
    // The text of the two paragraphs, the first over several lines, as the
    // printed PDF holds it.
    QString printed(const Text& first, const Text& second)
    {
        doc->clearParagraphs();
        addParagraph(first, 0);
        addParagraph(second, 1);
        doc->markAllParagraphsDirty();
        doc->compose();
        EXPECT_GT(doc->getParagraph(0)->getLineCount(), 2);
        return readingLetters(printedText([&](Printer& job) { doc->print(job, 0, 0); }));
    }
};

TEST_F(FTLinePrintOrderTest, APrintedArabicParagraphReadsInItsOrder)
{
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
    EXPECT_EQ(printed(arabic, latin).toStdString(), readingLetters(TextUtil::toQString(arabic + latin)).toStdString());
}

TEST_F(FTLinePrintOrderTest, APrintedLineOfHebrewAndArabicReadsInItsOrder)
{
    // Hebrew and Arabic words next to each other at one level, with Latin
    // digits, brackets, quotation marks and a percent sign among them, over
    // several lines; then a left-to-right paragraph quoting both scripts.
    const Text sentence = U"\u05D4\u05DE\u05D7\u05D9\u05E8 (\u05DB\u05D5\u05DC\u05DC \u05DE\u05E2\"\u05DE); "
                          U"\u0648\u0627\u0644\u0633\u0639\u0631 1,299.99 \u05E9\"\u05D7 [\u05E1\u05D5\u05E4\u05D9] "
                          U"\u0648\u0627\u0644\u0636\u0631\u064A\u0628\u0629 17% \u05D1\u05DC\u05D1\u05D3. ";
    Text mixed;
    for (int i = 0; i < 4; ++i)
        mixed += sentence;
    mixed.pop_back();
    const Text quoting = U"The price (\u05DB\u05D5\u05DC\u05DC \u05DE\u05E2\"\u05DE \u0648\u0627\u0644\u0633\u0639\u0631) "
                         U"is 1,299.99 in all.";
    EXPECT_EQ(printed(mixed, quoting).toStdString(), readingLetters(TextUtil::toQString(mixed + quoting)).toStdString());
}
