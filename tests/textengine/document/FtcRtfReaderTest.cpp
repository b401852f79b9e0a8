// The RTF import: paragraphs split at the marks, items built from the text
// pieces, paragraph formatting, page geometry, and where the caret ends.

#include "FtcRtfReaderFixture.h"

#include "rtf/RTFUtilities.h"
#include "textengine/items/FTTabStop.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

std::string pictureGroup()
{
    Picture image(8, 4);
    image.fill(Color(0x20A040));
    return RTFUtilities::convertPNG(image);
}

} // namespace

TEST_F(FtcRtfReaderFixture, WholeLoadSplitsAtEveryParagraphMark)
{
    doc->setRTF("{\\rtf1\\ansi First\\par Second\\par}");
    EXPECT_EQ(texts(), (Texts{"First", "Second", ""}));
    // The empty last paragraph continues the second one.
    EXPECT_EQ(doc->getParagraph(2)->getAlignment(), doc->getParagraph(1)->getAlignment());
    EXPECT_EQ(caret(), std::make_pair(0, 0));
    EXPECT_TRUE(indexesInStep());
}

TEST_F(FtcRtfReaderFixture, PageBreakStaysWithItsParagraph)
{
    // The paragraphs after a mark, the RTF's empty last one and the host's
    // tail, do not start a page of their own.
    doc->setRTF("{\\rtf1\\ansi First\\par \\pagebb Second\\par}");
    EXPECT_EQ(texts(), (Texts{"First", "Second", ""}));
    EXPECT_FALSE(doc->getParagraph(0)->getPageBreak());
    EXPECT_TRUE(doc->getParagraph(1)->getPageBreak());
    EXPECT_FALSE(doc->getParagraph(2)->getPageBreak());

    doc->deleteAll();
    host(U"XY", 1)->setPageBreak(true);
    EXPECT_TRUE(doc->insertRtfString("{\\rtf1\\ansi A\\par}"));
    EXPECT_EQ(texts(), (Texts{"XA", "Y"}));
    EXPECT_TRUE(doc->getParagraph(0)->getPageBreak());
    EXPECT_FALSE(doc->getParagraph(1)->getPageBreak());
}

TEST_F(FtcRtfReaderFixture, LastParagraphWithoutMarkIsFormattedAtTheEnd)
{
    doc->setRTF("{\\rtf1\\ansi First\\par \\qc\\li720 Second}");
    EXPECT_EQ(texts(), (Texts{"First", "Second"}));
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 1);
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 2);
    EXPECT_DOUBLE_EQ(doc->getParagraph(1)->getLeftMargin(), 0.5);
}

TEST_F(FtcRtfReaderFixture, LastParagraphKeepsTheFormattingOfItsOwnGroup)
{
    // The group closes before the text ends: the formatting it set still
    // belongs to the paragraph it holds.
    doc->setRTF("{\\rtf1\\ansi {\\pard\\qr\\sb240 One\\par}{\\pard\\qc\\li360 Two}}");
    ASSERT_EQ(texts(), (Texts{"One", "Two"}));
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 3);
    EXPECT_DOUBLE_EQ(doc->getParagraph(0)->getBeforeParagraphSpace(), 240.0 / 1440);
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 2);
    EXPECT_DOUBLE_EQ(doc->getParagraph(1)->getLeftMargin(), 0.25);
}

TEST_F(FtcRtfReaderFixture, InsertionInTheMiddleMergesWithBothSides)
{
    auto p = host(U"XY", 1);
    p->setAlignment(3);
    p->setLeftMargin(0.25);
    EXPECT_TRUE(doc->insertRtfString("{\\rtf1\\ansi \\qc\\li720 A\\par \\pard\\qc\\sb240 B}"));

    EXPECT_EQ(texts(), (Texts{"XA", "BY"}));
    EXPECT_EQ(caret(), std::make_pair(1, 1));
    // The host keeps its own formatting; B's paragraph takes the RTF's.
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 3);
    EXPECT_DOUBLE_EQ(doc->getParagraph(0)->getLeftMargin(), 0.25);
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 2);
    EXPECT_DOUBLE_EQ(doc->getParagraph(1)->getLeftMargin(), 0.0);
    EXPECT_DOUBLE_EQ(doc->getParagraph(1)->getBeforeParagraphSpace(), 240.0 / 1440);
    EXPECT_TRUE(indexesInStep());
}

TEST_F(FtcRtfReaderFixture, FirstParagraphTakesTheFormattingOnlyAtTheStart)
{
    struct Case {
        int32_t offset;
        std::string text;
        int32_t alignment;
    };
    for (const Case& c : {Case{0, "AXY", 2}, Case{1, "XAY", 1}, Case{2, "XYA", 1}}) {
        doc->deleteAll();
        host(U"XY", c.offset);
        EXPECT_TRUE(doc->insertRtfString("{\\rtf1 \\qc A}"));
        EXPECT_EQ(texts(), (Texts{c.text})) << c.offset;
        EXPECT_EQ(doc->getParagraph(0)->getAlignment(), c.alignment) << c.offset;
        EXPECT_EQ(caret(), std::make_pair(0, c.offset + 1));
    }
}

TEST_F(FtcRtfReaderFixture, TextPiecesBecomeRunsAndTabs)
{
    // A text piece with a tab in it: run, tab, run; the tab takes the
    // piece's underline.
    doc->setRTF("{\\rtf1 a\tb {\\ul c\\tab}}");
    EXPECT_EQ(content(0), "a|T|b |_c_|T");
    const auto lastTab = doc->getParagraph(0)->getItem(doc->getParagraph(0)->getItemCount() - 1);
    EXPECT_TRUE(lastTab->underline);
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 6);

    // Special characters as plain ones; an optional hyphen leaves nothing.
    doc->deleteAll();
    doc->setRTF("{\\rtf1 a\\~b\\_c\\-d \\'e9\\u8364?}");
    EXPECT_EQ(texts(), (Texts{"a b-cd \xc3\xa9\xe2\x82\xac"}));
}

TEST_F(FtcRtfReaderFixture, CharacterFormattingReachesTheRuns)
{
    doc->setRTF("{\\rtf1 {\\fonttbl{\\f0 Liberation Serif;}{\\f1 Liberation Mono;}}"
                "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue255;}"
                "{\\f1\\fs36\\b\\i\\ul\\strike\\cf1\\cb2 styled}{\\super up}}");
    const FTStyleRun& styled = runWith(0, U"styled");
    EXPECT_EQ(styled.font(), U"Liberation Mono");
    EXPECT_EQ(styled.fontSize(), 18);
    EXPECT_TRUE(styled.bold && styled.italic && styled.underline && styled.strikeThrough);
    EXPECT_EQ(styled.textColor, Color(0xC80000));
    EXPECT_EQ(styled.getBackgroundColor(), Color(0x0000FF));
    const FTStyleRun& up = runWith(0, U"up");
    EXPECT_EQ(up.scriptLevel, 1);
    EXPECT_FALSE(up.bold);
}

// Asian text shows the bold, italic and size given for it ("\ab", "\ai",
// "\afs" left to right, as LibreOffice writes them); those given right to
// left, or for text that is not double-byte, leave it as the plain words make it.
TEST_F(FtcRtfReaderFixture, AsianTextTakesItsAssociatedBoldItalicAndSize)
{
    doc->setRTF("{\\rtf1 {\\fs40\\dbch\\afs40\\ab\\ai \\u37325?\\u35201?}{\\b\\dbch\\ab0 \\u28040?}"
                "{\\loch\\ab\\afs40 Latin}{\\rtlch\\ab\\afs40\\ltrch\\dbch \\u22825?}"
                "{\\dbch\\ab\\afs40\\plain \\u27668?}{\\fs40\\dbch\\afs30 \\u26085?}{\\fs40\\dbch \\u26412?}}");
    struct Case {
        Text text;
        bool bold, italic;
        int32_t size;
    };
    for (const Case& c : {Case{U"重要", true, true, 20}, Case{U"消", false, false, 12}, Case{U"Latin", false, false, 12},
                          Case{U"天", false, false, 12}, Case{U"气", false, false, 12}, Case{U"日", false, false, 15},
                          Case{U"本", false, false, 20}}) {
        const FTStyleRun& r = runWith(0, c.text);
        EXPECT_EQ(r.bold, c.bold) << TextUtil::toUtf8(c.text);
        EXPECT_EQ(r.italic, c.italic) << TextUtil::toUtf8(c.text);
        EXPECT_EQ(r.fontSize(), c.size) << TextUtil::toUtf8(c.text);
    }
}

TEST_F(FtcRtfReaderFixture, ParagraphWordsBecomeParagraphAttributes)
{
    struct Case {
        std::string words;
        double left, right, first, before, after, spacing;
        int32_t alignment;
        bool pageBreak;
    };
    const Case cases[] = {
        {"\\pard", 0, 0, 0, 0, 0, 1, 1, false},
        {"\\li720", 0.5, 0, 0, 0, 0, 1, 1, false},
        {"\\li720\\fi-360\\ri144", 0.5, 0.1, -0.25, 0, 0, 1, 1, false},
        {"\\sb120\\sa240\\sl480\\slmult1", 0, 0, 0, 120.0 / 1440, 240.0 / 1440, 2, 1, false},
        {"\\qr\\pagebb", 0, 0, 0, 0, 0, 1, 3, true},
        // Indents are checked against the page the RTF gives: on a wide one
        // they stay; the next case loads a letter page after this one.
        {"\\paperw20000\\li5000\\ri5000", 5000.0 / 1440, 5000.0 / 1440, 0, 0, 0, 1, 1, false},
        // Indents that leave no text width: the left one stays for left text,
        {"\\li5000\\ri5000", 5000.0 / 1440, 0, 0, 0, 0, 1, 1, false},
        // and both go for centred text.
        {"\\qc\\li5000\\ri5000", 0, 0, 0, 0, 0, 1, 2, false},
    };
    for (const Case& c : cases) {
        doc->deleteAll();
        doc->setRTF("{\\rtf1 " + c.words + " Text\\par}");
        const auto& p = *doc->getParagraph(0);
        EXPECT_DOUBLE_EQ(p.getLeftMargin(), c.left) << c.words;
        EXPECT_DOUBLE_EQ(p.getRightMargin(), c.right) << c.words;
        EXPECT_DOUBLE_EQ(p.getFirstIndent(), c.first) << c.words;
        EXPECT_DOUBLE_EQ(p.getBeforeParagraphSpace(), c.before) << c.words;
        EXPECT_DOUBLE_EQ(p.getAfterParagraphSpace(), c.after) << c.words;
        EXPECT_DOUBLE_EQ(p.getLineSpacing(), c.spacing) << c.words;
        EXPECT_EQ(p.getAlignment(), c.alignment) << c.words;
        EXPECT_EQ(p.getPageBreak(), c.pageBreak) << c.words;
    }
}

TEST_F(FtcRtfReaderFixture, TabStopsAndParagraphShading)
{
    doc->setRTF("{\\rtf1 {\\colortbl;\\red255\\green255\\blue153;}\\tx720\\tx2160\\cbpat1 A\\par \\pard B}");
    auto own = [](FTParagraph& p) {
        std::vector<double> stops;
        for (const auto& stop : p.getTabStops())
            if (!stop->isDefault)
                stops.push_back(stop->getTabStop());
        return stops;
    };
    EXPECT_EQ(own(*doc->getParagraph(0)), (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(doc->getParagraph(0)->getBackgroundColor(), Color(0xFFFF99));
    // "\pard" ends the stops and the shading.
    EXPECT_TRUE(own(*doc->getParagraph(1)).empty());
    EXPECT_EQ(doc->getParagraph(1)->getBackgroundColor(), Color(0xFFFFFF));
}

TEST_F(FtcRtfReaderFixture, EmptyParagraphTakesTheCharacterFormattingAtItsMark)
{
    doc->setRTF("{\\rtf1 \\fs40\\b \\par \\plain Next}");
    ASSERT_EQ(texts(), (Texts{"", "Next"}));
    const FTStyleRun& empty = runWith(0, U"");
    EXPECT_EQ(empty.fontSize(), 20);
    EXPECT_TRUE(empty.bold);
    // A paragraph that received text keeps its runs' formatting.
    EXPECT_FALSE(runWith(1, U"Next").bold);
}

TEST_F(FtcRtfReaderFixture, PageGeometryOnlyForAWholeLoad)
{
    const std::string rtf = "{\\rtf1\\paperw11906\\paperh16838\\margl720\\margr1080\\margt360\\margb1800 Text}";
    host(U"XY", 2);
    ASSERT_TRUE(doc->insertRtfString(rtf));
    EXPECT_DOUBLE_EQ(doc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(doc->getLeftMargin(), 1.0);

    doc->deleteAll();
    doc->setRTF(rtf);
    EXPECT_DOUBLE_EQ(doc->getPageWidth(), 11906.0 / 1440);
    EXPECT_DOUBLE_EQ(doc->getPageHeight(), 16838.0 / 1440);
    EXPECT_DOUBLE_EQ(doc->getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(doc->getRightMargin(), 0.75);
    EXPECT_DOUBLE_EQ(doc->getTopMargin(), 0.25);
    EXPECT_DOUBLE_EQ(doc->getBottomMargin(), 1.25);

    // Without page words a whole load goes back to letter size.
    doc->deleteAll();
    doc->setRTF("{\\rtf1 Text}");
    EXPECT_DOUBLE_EQ(doc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(doc->getPageHeight(), 11.0);
    EXPECT_DOUBLE_EQ(doc->getLeftMargin(), 1.0);
}

TEST_F(FtcRtfReaderFixture, PicturesLeftOutDoNotMoveTheCaret)
{
    const std::string rtf = "{\\rtf1 A" + pictureGroup() + "B\\par C}";

    view->AllowPictures = false;
    host(U"XY", 1);
    ASSERT_TRUE(doc->insertRtfString(rtf));
    EXPECT_EQ(texts(), (Texts{"XAB", "CY"}));
    EXPECT_EQ(caret(), std::make_pair(1, 1));

    view->AllowPictures = true;
    doc->deleteAll();
    host(U"XY", 1);
    ASSERT_TRUE(doc->insertRtfString(rtf));
    ASSERT_EQ(doc->getParagraphCount(), 2);
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 4);
    EXPECT_EQ(doc->getParagraph(0)->getText(false), U"XA B");
    EXPECT_EQ(texts()[1], "CY");
    EXPECT_EQ(caret(), std::make_pair(1, 1));
}

TEST_F(FtcRtfReaderFixture, InsertionAnswersWhetherAnythingWentIn)
{
    host(U"XY", 1);
    EXPECT_FALSE(doc->insertRtfString(""));
    EXPECT_FALSE(doc->insertRtfString("{\\rtf1 }"));
    EXPECT_FALSE(doc->insertRtfString("{\\rtf1 {\\b}{\\*\\generator Writer;}}"));
    EXPECT_EQ(texts(), (Texts{"XY"}));
    EXPECT_EQ(caret(), std::make_pair(0, 1));
    // Nothing goes in at the start either: the paragraph keeps its formatting.
    view->AllowPictures = false;
    doc->getInsertionPoint()->setInsertionPoint(0, 0, false, true);
    EXPECT_FALSE(doc->insertRtfString("{\\rtf1 \\qc\\li720 " + pictureGroup() + "}"));
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 1);
    EXPECT_DOUBLE_EQ(doc->getParagraph(0)->getLeftMargin(), 0.0);
    doc->getInsertionPoint()->setInsertionPoint(0, 1, false, false);

    EXPECT_TRUE(doc->insertRtfString("{\\rtf1 \\par}"));
    EXPECT_EQ(texts(), (Texts{"X", "Y"}));
    EXPECT_EQ(caret(), std::make_pair(1, 0));
}

TEST_F(FtcRtfReaderFixture, DocumentWithoutParagraphs)
{
    doc->clearParagraphs();
    EXPECT_FALSE(doc->insertRtfString("{\\rtf1 A}"));
    EXPECT_EQ(doc->getParagraphCount(), 0);
    doc->setRTF("{\\rtf1 A\\par B}");
    EXPECT_EQ(texts(), (Texts{"A", "B"}));
}

TEST_F(FtcRtfReaderFixture, SplitMovesTheTailIntoAParagraphLikeTheFirst)
{
    auto p = host(U"Hello", 0);
    p->setAlignment(2);
    p->setLeftMargin(0.75);
    p->addTabStop(1, 2.0);
    doc->addNewParagraph(p)->insertString(0, U"after");

    auto added = doc->insertNewParagraph(p, 2);
    EXPECT_EQ(texts(), (Texts{"He", "llo", "after"}));
    EXPECT_EQ(added, doc->getParagraph(1));
    EXPECT_EQ(added->getAlignment(), 2);
    EXPECT_DOUBLE_EQ(added->getLeftMargin(), 0.75);
    EXPECT_EQ(added->getTabStops().front()->getTabStop(), 2.0);
    EXPECT_EQ(caret(), std::make_pair(1, 0));
    EXPECT_TRUE(indexesInStep());

    // At the end the new paragraph gets one empty run.
    doc->insertNewParagraph(doc->getParagraph(2), 5);
    EXPECT_EQ(texts(), (Texts{"He", "llo", "after", ""}));
    EXPECT_EQ(doc->getParagraph(3)->getItemCount(), 1);
}
