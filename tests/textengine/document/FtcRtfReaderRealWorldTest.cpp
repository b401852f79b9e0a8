// RTF as word processors write it: font tables with character sets, colour
// tables, stylesheets, document information, section words, "\pard\plain"
// paragraphs with runs in groups, hyperlink fields.

#include "FtcRtfReaderFixture.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTParagraphStyle.h"

#include <string>
#include <vector>

namespace {

// Shaped like the output of an office suite's RTF filter. The last
// paragraph is Russian in a Cyrillic (code page 1251) font.
const char* const kOfficeRtf =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}"
    "{\\f2\\fswiss\\fprq2\\fcharset0 Arial;}{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}"
    "{\\f4\\fswiss\\fprq2\\fcharset204 Liberation Sans;}}\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "{\\stylesheet{\\s0\\snext0\\dbch\\af5\\langfe2052\\loch\\f3\\fs24\\lang1033 Normal;}\n"
    "{\\s1\\sbasedon0\\snext2\\sb240\\sa120\\keepn\\b\\fs28 Heading 1;}\n"
    "{\\*\\cs15\\snext15\\ul\\cf3 Internet Link;}\n"
    "}{\\*\\generator OfficeSuite/7.4$Linux_X86_64}{\\info{\\title Notes}{\\author Someone}"
    "{\\creatim\\yr2024\\mo1\\dy2\\hr3\\min4}{\\revtim\\yr2024\\mo1\\dy2\\hr3\\min5}}{\\*\\userprops}\\deftab709\n"
    "\\hyphauto1\\viewscale100\\formshade\\paperh15840\\paperw12240\\margl1134\\margr1134\\margt1134\\margb1134"
    "\\sectd\\sbknone\\pgndec\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn12240\\pghsxn15840\n"
    "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s1\\sb240\\sa120\\keepn\\b\\fs28\\qc{\\loch Script Title}\n"
    "\\par \\pard\\plain \\s0\\dbch\\af5\\langfe2052\\loch\\f3\\fs24\\lang1033{\\loch Plain text then }"
    "{\\b\\loch bold}{\\loch  and }{\\cf2\\loch red}{\\loch  words.}\n"
    "\\par \\pard\\plain \\s0\\loch\\f3\\fs24{\\loch Visit }{\\field{\\*\\fldinst HYPERLINK "
    "\"https://example.org/caf\\u233\\'e9\" }{\\fldrslt {\\cs15\\ul\\cf3\\loch the caf\\u233\\'e9 page}}}{\\loch .}\n"
    "\\par \\pard\\plain \\s0\\li720\\ri0\\fi-360\\tx1440\\loch\\f4\\fs24\\lang1049{\\loch\\f4 "
    "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2,\\tab \\'ec\\'e8\\'f0}\n"
    "\\par }";

// Shaped like a word processor's own RTF: "\pard\plain" per paragraph with
// the character formatting outside groups, "\plain" between runs, Unicode
// with "\uc1" fallbacks, a page break and a picture-less shape destination.
const char* const kWordRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fnil\\fcharset128 MS Gothic;}}\n"
    "{\\colortbl ;\\red0\\green176\\blue80;}\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \n"
    "\\pard\\sa200\\sl276\\slmult1\\qr\\f0\\fs22\\lang9 Right \\b bold\\b0  done\\par\n"
    "\\pard\\sa200\\sl276\\slmult1\\cf1\\i Green italic\\cf0\\i0\\par\n"
    "{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 1}}}}"
    "\\pard\\pagebb\\f1\\fs24\\u26085?\\u26412?\\u35486?\\f0  end\\par\n"
    "}\n";

} // namespace

using FtcRtfReaderRealWorldTest = FtcRtfReaderFixture;

TEST_F(FtcRtfReaderRealWorldTest, OfficeSuiteDocument)
{
    doc->setRTF(kOfficeRtf);
    ASSERT_EQ(texts(), (std::vector<std::string>{"Script Title", "Plain text then bold and red words.",
                                                  "Visit the caf\xc3\xa9 page.",
                                                  "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82,\t"
                                                  "\xd0\xbc\xd0\xb8\xd1\x80",
                                                  ""}));
    const auto& title = *doc->getParagraph(0);
    // Alignment is 1 for left, 2 for \qc and 3 for \qr.
    EXPECT_EQ(title.getAlignment(), 2);
    // RTF measures in twips, 1440 to the inch, while the document holds inches: \sb240 gives one
    // sixth.
    EXPECT_DOUBLE_EQ(title.getBeforeParagraphSpace(), 240.0 / 1440);
    EXPECT_TRUE(runWith(0, U"Script Title").bold);
    // \fs counts half-points, so \fs28 is 14 points.
    EXPECT_EQ(runWith(0, U"Script Title").fontSize(), 14);

    EXPECT_TRUE(runWith(1, U"bold").bold);
    // The title sets \b outside any group, so only the \plain that starts this paragraph keeps the
    // bold from carrying over.
    EXPECT_FALSE(runWith(1, U"Plain text then ").bold);
    // The font table entry for \f3 nests a \falt group with a substitute name, which must not get
    // into the font's own name.
    EXPECT_EQ(runWith(1, U"Plain text then ").font(), U"Liberation Serif");
    // The colour table opens with an empty entry that takes index 0, so \cf1 is black and \cf2 is
    // red.
    EXPECT_EQ(runWith(1, U"red").textColor, Color(0xFF0000));
    // No alignment word is given here; \pard has to undo the title's \qc.
    EXPECT_EQ(doc->getParagraph(1)->getAlignment(), 1);

    // The link's text, whatever runs it was read into, and only that.
    Text linked;
    const auto link = doc->getParagraph(2);
    for (int32_t i = 0; i < link->getItemCount(); ++i)
        if (const auto* r = dynamic_cast<const FTStyleRun*>(link->getItem(i).get()); r && r->isHyperlink()) {
            EXPECT_EQ(r->hyperLink(), U"https://example.org/café");
            linked += r->getText(false);
        }
    EXPECT_EQ(linked, U"the café page");

    const auto& russian = *doc->getParagraph(3);
    // \li720 is 720 / 1440 = 0.5 inch, and \fi-360 gives -0.25, a first line hanging to the left
    // of the margin.
    EXPECT_DOUBLE_EQ(russian.getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(russian.getFirstIndent(), -0.25);
    EXPECT_TRUE(russian.hasTabs());

    EXPECT_DOUBLE_EQ(doc->getLeftMargin(), 1134.0 / 1440);
    // Style names come without the closing semicolon, and the character style is read although its
    // group starts with \*, the mark for destinations a reader may skip.
    EXPECT_TRUE(doc->hasParagraphStyle(U"Heading 1"));
    EXPECT_TRUE(doc->hasCharacterStyle(U"Internet Link"));
}

TEST_F(FtcRtfReaderRealWorldTest, WordProcessorDocument)
{
    doc->setRTF(kWordRtf);
    ASSERT_EQ(texts(), (std::vector<std::string>{"Right bold done", "Green italic",
                                                  "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e end", ""}));
    EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 3);
    EXPECT_DOUBLE_EQ(doc->getParagraph(0)->getAfterParagraphSpace(), 200.0 / 1440);
    // With \slmult1 the \sl value is a multiple of single spacing, where 240 is one line: 276 /
    // 240 = 1.15.
    EXPECT_DOUBLE_EQ(doc->getParagraph(0)->getLineSpacing(), 276.0 / 240);
    EXPECT_TRUE(runWith(0, U"bold").bold);
    // No groups here: \b0 alone ends the bold, so the text after it must start a new run.
    EXPECT_FALSE(runWith(0, U" done").bold);
    EXPECT_EQ(runWith(0, U"Right ").font(), U"Calibri");
    EXPECT_EQ(runWith(0, U"Right ").fontSize(), 11);
    // \cf1 is the first entry after the empty one: green 176 is 0xB0 and blue 80 is 0x50.
    EXPECT_EQ(runWith(1, U"Green italic").textColor, Color(0x00B050));
    EXPECT_TRUE(runWith(1, U"Green italic").italic);
    // \pagebb belongs to the paragraph it stands in, so the break is a property of the third
    // paragraph and not an extra one.
    EXPECT_TRUE(doc->getParagraph(2)->getPageBreak());
    // \f0 before " end" switches back to the first font, which leaves the Japanese text as a run
    // of its own.
    EXPECT_EQ(runWith(2, U"日本語").font(), U"MS Gothic");
}
