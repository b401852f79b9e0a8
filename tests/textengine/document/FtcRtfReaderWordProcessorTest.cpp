// RTF as word processors write it, loaded whole: control words with capitals
// inside, page and section breaks, fallback text for old readers, fonts with
// a code page of their own, escaped line ends, links, deeply nested fields
// and the Symbol font. Each case gives the paragraphs' texts, which of them
// start a new page, and how many runs carry a link.

#include "FtcRtfReaderFixture.h"

#include "rtf/RTFReader.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Fields nested inside each other's results, each result starting with "x".
std::string nestedLinkFields(int depth)
{
    std::string rtf = "{\\rtf1\\ansi ";
    rtf.reserve(static_cast<size_t>(depth) * 48 + 32);
    for (int i = 0; i < depth; ++i)
        rtf += "{\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt x";
    for (int i = 0; i < depth; ++i)
        rtf += "}}";
    return rtf + "\\par after}";
}

struct ImportCase {
    const char* name;
    std::string rtf;
    Texts texts;
    std::vector<bool> pageBreaks;
    int links; // runs that carry a link, empty ones included; -1: not checked
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

// A Word table row: row and cell words with capitals inside, cell contents
// in groups, and the row's words repeated before "\row".
std::string wordRow(const std::string& left, const std::string& right)
{
    const std::string rowWords =
        "\\trowd \\irow0\\irowband0\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
        "\\trftsWidth1\\trftsWidthB3\\trftsWidthA3\\trwWidth9781\\trautofit1\\trpaddl108\\trpaddr108"
        "\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3\\tblrsid1051\\tbllkhdrrows\\tbllklastrow\\tblind0\\tblindtype3 "
        "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth4890\\clshdrawnil \\cellx4782"
        "\\clvertalt\\cltxlrtb\\clftsWidth3\\clwWidth4891\\clshdrawnil \\cellx9673";
    return rowWords + "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\aspalpha\\faauto"
        "\\adjustright\\rin0\\lin0\\yts11 \\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 \\fs24\\lang2057\\langfe1033 "
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1051 " + left + "}\\cell "
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1051 " + right + "}\\cell "
        "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\intbl\\wrapdefault\\aspalpha"
        "\\faauto\\adjustright\\rin0\\lin0 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid1051 " + rowWords +
        "\\row }";
}

const std::string kWordTable =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0"
    "\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}}\n"
    "{\\*\\rsidtbl \\rsid1051}\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440"
    "\\sectd \\ltrsect\\linex0\\headery708\\footery708\\colsx708\\endnhere\\sectlinegrid360\\sectdefaultcl\n"
    "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\faauto"
    "\\adjustright\\rin0\\lin0\\itap0 {\\insrsid1051 Opening}{\\insrsid1051 \\par }\n" +
    wordRow("CUE 1", "Good evening.") + "\n" + wordRow("CUE 2", "Our first story.") + "\n"
    "\\pard \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\faauto\\adjustright"
    "\\rin0\\lin0\\itap0 {\\insrsid1051 Closing}{\\insrsid1051 \\par }}";

const ImportCase kCases[] = {
    // Control words with capitals inside end at no capital.
    {"mixedCaseWords",
     "{\\rtf1\\ansi \\trowd\\trftsWidth1\\trwWidth9781\\trpaddl108\\trpaddfl3 "
     "\\clftsWidth3\\clwWidth4890\\cellx4782 A\\cell B\\cell\\row}",
     {"A\tB\t", ""}, {false, false}, 0},
    {"capitalFirstIsASymbol", "{\\rtf1\\ansi a\\Par b\\par}", {"aar b", ""}, {false, false}, 0},
    // "\page" and "\sect" end the paragraph; the next one starts a page.
    {"pageInsideParagraph", "{\\rtf1\\ansi before\\page after\\par}", {"before", "after", ""},
     {false, true, false}, 0},
    {"pageAtParagraphStart", "{\\rtf1\\ansi One\\par \\page Two\\par}", {"One", "Two", ""},
     {false, true, false}, 0},
    {"pageInItsOwnParagraph", "{\\rtf1\\ansi One\\par {\\page }\\par \\pard Two\\par}", {"One", "", "Two", ""},
     {false, true, false, false}, 0},
    {"pageThenGroupAndPard", "{\\rtf1\\ansi One{\\page }\\pard\\plain {Two}\\par}", {"One", "Two", ""},
     {false, true, false}, 0},
    {"pageBeforeLastParagraph", "{\\rtf1\\ansi One\\page {\\pard Two}}", {"One", "Two"}, {false, true}, 0},
    {"sectionBreak", "{\\rtf1\\ansi One\\sect \\sectd Two\\par}", {"One", "Two", ""}, {false, true, false}, 0},
    {"continuousSection", "{\\rtf1\\ansi One\\sect \\sectd\\sbknone Two\\par}", {"One", "Two", ""},
     {false, false, false}, 0},
    {"continuousSectionCarriesOn", "{\\rtf1\\ansi\\sectd\\sbknone One\\sect Two\\par}", {"One", "Two", ""},
     {false, false, false}, 0},
    {"sectionDefaultsBreakAgain", "{\\rtf1\\ansi\\sectd\\sbknone One\\sect\\sectd Two\\par}", {"One", "Two", ""},
     {false, true, false}, 0},
    // The text of nested tables for old readers is passed over.
    {"noNestedTablesStarred", "{\\rtf1\\ansi Cell{\\*\\nonesttables Cell\\par}\\par}", {"Cell", ""},
     {false, false}, 0},
    {"noNestedTablesPlain", "{\\rtf1\\ansi Cell{\\nonesttables Cell\\par}\\par}", {"Cell", ""}, {false, false}, 0},
    // A font's code page reads its bytes.
    {"fontCodePage", "{\\rtf1\\ansi{\\fonttbl{\\f1\\fnil\\cpg1251 Arial;}}\\f1 \\'cf\\'f0\\'e8\\par}", {"При", ""},
     {false, false}, 0},
    {"fontCodePageOverAnsiCharset",
     "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset0\\cpg1251 Arial;}}\\f1 \\'cf\\'f0\\'e8\\par}", {"При", ""},
     {false, false}, 0},
    // Escaped line ends are paragraph marks; CR LF is one.
    {"escapedLineEnds", "{\\rtf1\\ansi one\\'0d\\'0atwo\\'0dthree\\'0afour\\par}",
     {"one", "two", "three", "four", ""}, {false, false, false, false, false}, 0},
    {"unicodeLineEnd", "{\\rtf1\\ansi one\\u13?two\\par}", {"one", "two", ""}, {false, false, false}, 0},
    // The link ends with its field.
    {"linkEndsWithItsField",
     "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt{\\ul link}}}\\par Next\\par}",
     {"link", "Next", ""}, {false, false, false}, 1},
    {"linkEndsTheText", "{\\rtf1\\ansi {\\field{\\*\\fldinst HYPERLINK \"http://x.org\"}{\\fldrslt link}}\\par}",
     {"link", ""}, {false, false}, 1},
    // Fields past the limit go whole; those within it keep their text.
    {"deeplyNestedFields", nestedLinkFields(40), {std::string(RTFReader::kMaxOpenFields, 'x'), "after"},
     {false, false}, -1},
    // The Symbol font's bytes are its characters; a picture font keeps its bytes.
    {"symbolFont",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\froman\\fcharset2 Symbol;}}\\f0 {\\f1 \\'b7} a {\\f1 a\\'b3\\'c5}"
     "{\\f1 \\u-3913\\'b7}\\par}",
     {"• a α≥⊕•", ""}, {false, false}, 0},
    {"pictureFontKeepsItsBytes",
     "{\\rtf1\\ansi{\\fonttbl{\\f2\\fnil\\fcharset2 Wingdings;}}{\\f2 \\'a7}\\par}", {"§", ""}, {false, false}, 0},
    // A whole Word table: no word of its rows shows as text.
    {"wordTable", kWordTable, {"Opening", "CUE 1\tGood evening.\t", "CUE 2\tOur first story.\t", "Closing", ""},
     {false, false, false, false, false}, 0},
};

class FtcRtfReaderWordProcessorTest : public FtcRtfReaderFixture,
                                      public ::testing::WithParamInterface<ImportCase> {
protected:
    std::vector<bool> pageBreaks() const
    {
        std::vector<bool> out;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            out.push_back(doc->getParagraph(i)->getPageBreak());
        return out;
    }

    int linkedRuns() const
    {
        int count = 0;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            const auto p = doc->getParagraph(i);
            for (int32_t j = 0; j < p->getItemCount(); ++j)
                count += p->getItem(j)->hyperLink().empty() ? 0 : 1;
        }
        return count;
    }
};

TEST_P(FtcRtfReaderWordProcessorTest, LoadsTextParagraphsAndPageBreaks)
{
    const ImportCase& c = GetParam();
    doc->setRTF(c.rtf);
    EXPECT_EQ(texts(), c.texts);
    EXPECT_EQ(pageBreaks(), c.pageBreaks);
    if (c.links >= 0) {
        EXPECT_EQ(linkedRuns(), c.links);
    }
    EXPECT_TRUE(indexesInStep());

    // The document's own RTF of it reads back the same.
    const std::string rtf = doc->getRTF();
    doc->deleteAll();
    doc->setRTF(rtf);
    EXPECT_EQ(texts(), c.texts) << rtf;
    EXPECT_EQ(pageBreaks(), c.pageBreaks) << rtf;
    if (c.links >= 0) {
        EXPECT_EQ(linkedRuns(), c.links) << rtf;
    }
}

INSTANTIATE_TEST_SUITE_P(FtcRtfReader, FtcRtfReaderWordProcessorTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

TEST_F(FtcRtfReaderFixture, HundredThousandNestedFieldsLoad)
{
    // About 4.5 MB of fields inside fields: reading stays linear, the fields
    // within the limit keep their text and the text after them comes through.
    const std::string rtf = nestedLinkFields(100000);
    ASSERT_GT(rtf.size(), 4000000u);
    doc->setRTF(rtf);
    EXPECT_EQ(texts(), (std::vector<std::string>{std::string(RTFReader::kMaxOpenFields, 'x'), "after"}));
    const auto first = doc->getParagraph(0);
    for (int32_t i = 0; i < first->getItemCount(); ++i) {
        if (first->getItem(i)->getLength() > 0) {
            EXPECT_EQ(first->getItem(i)->hyperLink(), U"http://x.org");
        }
    }
}

} // namespace
