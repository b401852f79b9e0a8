// The selection queries: one table of selections against every query in both
// forms, the sought-value and single-value rules, and the caret path with and
// without a typing style.

#include "ParagraphFixture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/pages/FTInsertionPoint.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

class FTDocumentQueriesTest : public ParagraphFixture {
protected:
    FTDocumentQueriesTest()
    {
        // 0 "Bold" bold, "plain"
        doc->addParagraph(paragraphOf({bold(U"Bold"), run(U"plain")}));
        // 1 "under" underlined, a tab that is not, "line" underlined; centred
        auto p1 = paragraphOf({underlined(U"under"), tab(), underlined(U"line")});
        p1->setAlignment(2);
        doc->addParagraph(p1);
        // 2 a picture with a shadow and strike-through, a marker, an empty run; centred
        shadowed = picture();
        shadowed->setHasShadow(true);
        shadowed->strikeThrough = true;
        shadowed->setShadowColor(Color(0x102030));
        shadowed->setShadowBlur(3);
        shadowed->setShadowOffset(4);
        shadowed->setShadowAngle(45);
        shadowed->setShadowOpacity(60);
        auto p2 = paragraphOf({shadowed, marker(), run(U"")});
        p2->setAlignment(2);
        doc->addParagraph(p2);
        // 3 "red" red at 14 pt, "blue" blue at 50 % opacity; right, spacing 1.5
        auto redRun = run(U"red");
        redRun->textColor = Color(0xFF0000);
        redRun->setFontSize(14);
        auto blueRun = run(U"blue");
        blueRun->textColor = Color(0x0000FF);
        blueRun->setColorOpacity(50);
        auto p3 = paragraphOf({redRun, blueRun});
        p3->setAlignment(3);
        p3->setLineSpacing(1.5);
        doc->addParagraph(p3);
        // 4 empty
        doc->addParagraph(paragraphOf({run(U"")}));
        // 5 "see " then a link "here"
        doc->addParagraph(paragraphOf({run(U"see "), link(U"here")}));
        // 6 "sub" lowered and marked
        auto lowered = run(U"sub");
        lowered->scriptLevel = -1;
        lowered->marked = true;
        doc->addParagraph(paragraphOf({lowered}));
        doc->updateParagraphIndexes(0);
    }

    // Every query's answer in one line: booleans as (all, any), the value
    // queries with the views' arguments, '=' or '~' for a single value or
    // not, 'x' for an out-flag left alone.
    std::string answers()
    {
        const auto both = [](std::function<bool(bool)> q) {
            return std::string(q(false) ? "1" : "0") + (q(true) ? "1" : "0");
        };
        std::string s;
        s += "B" + both([&](bool a) { return doc->selectionBold(a); });
        s += " I" + both([&](bool a) { return doc->selectionItalic(a); });
        s += " Sb" + both([&](bool a) { return doc->selectionSubscript(a); });
        s += " Sp" + both([&](bool a) { return doc->selectionSuperscript(a); });
        s += " St" + both([&](bool a) { return doc->selectionStrikethrough(a); });
        s += " U" + both([&](bool a) { return doc->selectionUnderline(a); });
        s += " M" + both([&](bool a) { return doc->selectionMarked(a); });
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " A%d L%g", doc->selectionAlignment(-1),
                      doc->selectionLineSpacing(-1.0));
        s += buffer;
        s += " F" + TextUtil::toUtf8(doc->selectionFontName(Text()));
        s += " S" + std::to_string(doc->selectionFontSize(-1));
        s += " O" + std::to_string(doc->selectionOpacity(-1));
        bool single = false;
        Color c = doc->selectionFontColor(single);
        std::snprintf(buffer, sizeof buffer, " C%06x%c", c.rgb, single ? '=' : '~');
        s += buffer;
        c = doc->selectionBackgroundColor(single);
        std::snprintf(buffer, sizeof buffer, " G%06x%c", c.rgb, single ? '=' : '~');
        s += buffer;
        const bool defined = doc->selectionIsBackgroundColorDefined(single);
        s += std::string(" D") + (defined ? "1" : "0") + (single ? "=" : "~");
        bool flagFalse = false;
        bool flagTrue = true;
        const Text link = doc->selectionHyperLink(flagFalse);
        doc->selectionHyperLink(flagTrue);
        s += " H" + TextUtil::toUtf8(link) + "/" + (flagFalse != flagTrue ? "x" : flagFalse ? "t" : "f");
        Color n, r, v, d;
        bool un = false, ur = false, uv = false, ud = false;
        s += std::string(" K") + (doc->selectionHyperLinkColor(n, r, v, d, un, ur, uv, ud) ? "1" : "0");
        Color sc;
        double blur = 0, offset = 0, angle = 0, opacity = 0;
        s += " W" + both([&](bool a) { return doc->selectionShadow(sc, blur, offset, angle, opacity, a); });
        return s;
    }

    std::shared_ptr<FTPicture> shadowed;
};

TEST_F(FTDocumentQueriesTest, EveryQueryOverATableOfSelections)
{
    const std::string sans = "FLiberation Sans";
    const std::string noRun = "F S0 O0 C000000= G000000= D0= H/x K0";
    struct Case {
        const char* name;
        int32_t p1, o1, p2, o2;
        std::string answers;
    };
    const Case cases[] = {
        {"bold then plain", 0, 0, 0, 9,
         "B01 I00 Sb00 Sp00 St00 U00 M00 A1 L1 " + sans + " S12 O0 C000000= Gffffff= D0= H/f K0 W00"},
        {"underlined text with a tab that is not", 1, 0, 1, 10,
         "B00 I00 Sb00 Sp00 St00 U01 M00 A2 L1 " + sans + " S12 O0 C000000= Gffffff= D0= H/f K0 W00"},
        {"underlined text alone", 1, 0, 1, 5,
         "B00 I00 Sb00 Sp00 St00 U11 M00 A2 L1 " + sans + " S12 O0 C000000= Gffffff= D0= H/f K0 W00"},
        {"a picture alone", 2, 0, 2, 1, "B10 I10 Sb10 Sp10 St11 U00 M00 A2 L1 " + noRun + " W11"},
        {"only the break between two paragraphs", 1, 10, 2, 0,
         "B10 I10 Sb10 Sp10 St10 U10 M10 A2 L1 " + noRun + " W10"},
        {"red 14 pt then blue at half opacity", 3, 0, 3, 7,
         "B00 I00 Sb00 Sp00 St00 U00 M00 A3 L1.5 " + sans + " S0 O50 Cff0000~ Gffffff= D0= H/f K0 W00"},
        {"a selected empty paragraph", 4, 0, 4, 0, "B10 I10 Sb10 Sp10 St10 U10 M10 A0 L0 " + noRun + " W10"},
        {"plain text then a link", 5, 0, 5, 8,
         "B00 I00 Sb00 Sp00 St00 U00 M00 A1 L1 " + sans + " S12 O0 C000000= Gffffff= D0= H/f K1 W00"},
        {"lowered marked text", 6, 0, 6, 3,
         "B00 I00 Sb11 Sp00 St00 U00 M11 A1 L1 " + sans + " S12 O0 C000000= Gffffff= D0= H/f K0 W00"},
        {"from the bold run to the marked one", 0, 2, 6, 1,
         "B01 I00 Sb01 Sp00 St01 U01 M01 A0 L0 " + sans + " S0 O0 C000000~ Gffffff= D0= H/f K1 W01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->selectSegment(c.p1, c.o1, c.p2, c.o2);
        EXPECT_EQ(answers(), c.answers);
    }

    // A picture in resize mode is selected as its one-position range.
    doc->deselectAll();
    doc->setSelectionRange();
    doc->setResizePicture(shadowed, doc->getParagraph(2));
    ASSERT_TRUE(doc->isInResizeMode());
    EXPECT_EQ(answers(), "B10 I10 Sb10 Sp10 St11 U00 M00 A2 L1 " + noRun + " W11");
}

TEST_F(FTDocumentQueriesTest, SoughtValuesAndTheOrderOfTheWalk)
{
    auto serif = run(U"serif");
    serif->setFont(U"Liberation Serif");
    serif->setFontSize(14);
    auto mono = run(U"mono");
    mono->setFont(U"Liberation Mono");
    doc->addParagraph(paragraphOf({run(U"sans"), serif, mono}));
    doc->updateParagraphIndexes(0);
    const int32_t p = doc->getParagraphCount() - 1;

    // Sans then serif: the sought name answers at once (as given), any other mixed.
    doc->selectSegment(p, 0, p, 9);
    EXPECT_EQ(doc->selectionFontName(Text()), Text());
    EXPECT_EQ(doc->selectionFontName(U"Liberation Serif"), U"Liberation Serif");
    EXPECT_EQ(doc->selectionFontName(U"liberation serif"), U"liberation serif");
    EXPECT_EQ(doc->selectionFontSize(-1), 0);
    EXPECT_EQ(doc->selectionFontSize(14), 14);
    // Three fonts, the third sought: decided as mixed at the second.
    doc->selectSegment(p, 0, p, 13);
    EXPECT_EQ(doc->selectionFontName(U"Liberation Mono"), Text());

    // Alignments 1, 2 (paragraphs 0 and 1) and 3 (paragraph 3): the walk stops
    // at the first difference unless the sought value comes first.
    doc->selectSegment(0, 0, 3, 2);
    EXPECT_EQ(doc->selectionAlignment(-1), 0);
    EXPECT_EQ(doc->selectionAlignment(3), 0);
    EXPECT_EQ(doc->selectionAlignment(1), 1);
    doc->selectSegment(1, 0, 2, 1);
    EXPECT_EQ(doc->selectionAlignment(-1), 2);
    EXPECT_EQ(doc->selectionLineSpacing(-1.0), 1.0);

    // Opacity: 0 then 50 answers 50; 50 then 0 answers 0.
    doc->selectSegment(3, 0, 3, 7);
    EXPECT_EQ(doc->selectionOpacity(-1), 50);
    std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(3)->getItem(0))->setColorOpacity(50);
    std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(3)->getItem(1))->setColorOpacity(0);
    EXPECT_EQ(doc->selectionOpacity(-1), 0);

    // A picture with a shadow then text without: any answers with the
    // picture's values, all with the text's; no counted item leaves them.
    doc->selectSegment(2, 0, 3, 3);
    Color colour(0xABCDEF);
    double blur = -1, offset = -1, angle = -1, opacity = -1;
    EXPECT_TRUE(doc->selectionShadow(colour, blur, offset, angle, opacity, true));
    EXPECT_EQ(colour.rgb, 0x102030u);
    EXPECT_EQ(blur, 3);
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(angle, 45);
    EXPECT_EQ(opacity, 60);
    EXPECT_FALSE(doc->selectionShadow(colour, blur, offset, angle, opacity, false));
    EXPECT_EQ(colour.rgb, 0u);
    EXPECT_EQ(blur, 0);
    colour = Color(0xABCDEF);
    doc->selectSegment(4, 0, 4, 0);
    EXPECT_TRUE(doc->selectionShadow(colour, blur, offset, angle, opacity, false));
    EXPECT_EQ(colour.rgb, 0xABCDEFu);

    // The link's colours come from the first run that is a link.
    doc->getParagraph(5)->getItem(1)->ChangeHyperLinkColor(Color(1), Color(2), Color(3), Color(4), true, false,
                                                           true, false);
    doc->selectSegment(5, 0, 5, 8);
    Color n, r, v, d;
    bool un = false, ur = true, uv = false, ud = true;
    ASSERT_TRUE(doc->selectionHyperLinkColor(n, r, v, d, un, ur, uv, ud));
    EXPECT_EQ(n.rgb + r.rgb + v.rgb + d.rgb, 10u);
    EXPECT_EQ(std::string() + (un ? "1" : "0") + (ur ? "1" : "0") + (uv ? "1" : "0") + (ud ? "1" : "0"), "1010");
}

TEST_F(FTDocumentQueriesTest, TheCaretPathAsksTheTypingStyleThenTheRun)
{
    doc->setSelectionRange();
    std::shared_ptr<FTStyleRun> atCaret;
    std::shared_ptr<FTCharacterStyle> binding;
    doc->styleRunAtCaret = [&] { return atCaret; };
    doc->typingStyle = [&] { return binding; };
    const auto boldMarked = [&] {
        return std::string(doc->selectionBold(false) ? "B" : "-") + (doc->selectionBold(true) ? "B" : "-")
               + (doc->selectionMarked(false) ? "M" : "-") + (doc->selectionSubscript(true) ? "S" : "-");
    };

    // No run at the caret and no typing style: false throughout, value defaults.
    EXPECT_EQ(boldMarked(), "----");
    bool single = true;
    EXPECT_EQ(doc->selectionFontColor(single).rgb, 0u);
    EXPECT_FALSE(single);
    EXPECT_EQ(doc->selectionBackgroundColor(single).rgb, 0xFFFFFFu);
    EXPECT_EQ(doc->selectionFontName(U"Arial"), Text());
    EXPECT_EQ(doc->selectionFontSize(12), 0);

    // The run at the caret decides, whatever the flag.
    atCaret = std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(0)->getItem(0));
    atCaret->marked = true;
    atCaret->textColor = Color(0xFF0000);
    EXPECT_EQ(boldMarked(), "BBM-");
    EXPECT_EQ(doc->selectionFontColor(single).rgb, 0xFF0000u);
    EXPECT_TRUE(single);
    EXPECT_EQ(doc->selectionFontSize(-1), 12);

    // A typing style decides alone: bold not defined answers false; the mark
    // is still the run's; the value queries ignore it.
    binding = std::make_shared<FTCharacterStyle>(view.get(), U"typing");
    binding->setItalic(true);
    EXPECT_EQ(boldMarked(), "--M-");
    EXPECT_TRUE(doc->selectionItalic(false));
    EXPECT_EQ(doc->selectionFontColor(single).rgb, 0xFF0000u);

    // The paragraph queries take the caret's paragraph; without one, 0 and 1.0.
    doc->setInsertionPoint(3, 1, false);
    EXPECT_EQ(doc->selectionAlignment(-1), 3);
    EXPECT_EQ(doc->selectionLineSpacing(-1.0), 1.5);
    doc->getInsertionPoint()->reset();
    EXPECT_EQ(doc->selectionAlignment(-1), 0);
    EXPECT_EQ(doc->selectionLineSpacing(-1.0), 1.0);
}

} // namespace
