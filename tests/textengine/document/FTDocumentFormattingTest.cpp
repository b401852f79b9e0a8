// Character formatting of a range, checked through the document's XML form:
// the walk over the covered paragraphs (range form at the ends, whole form
// between), each operation once, and the limits of the size steps.

#include "FormattingFixture.h"
#include "platform/text/Text.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/paragraph/FTParagraph.h"

#include <string>

namespace {

class FTDocumentFormattingTest : public FormattingFixture {};

// Six paragraphs: "alpha", "bravo", "charlie", "", "delta", "echo".
const char* const sixParagraphs = "<FTParagraph><FTStyleRun t=\"alpha\"/></FTParagraph>"
                                  "<FTParagraph><FTStyleRun t=\"bravo\"/></FTParagraph>"
                                  "<FTParagraph><FTStyleRun t=\"charlie\"/></FTParagraph>"
                                  "<FTParagraph><FTStyleRun t=\"\"/></FTParagraph>"
                                  "<FTParagraph><FTStyleRun t=\"delta\"/></FTParagraph>"
                                  "<FTParagraph><FTStyleRun t=\"echo\"/></FTParagraph>";

std::string inRed(const char* t) { return std::string("<FTStyleRun tc=\"255 0 0\" t=\"") + t + "\"/>"; }

TEST_F(FTDocumentFormattingTest, TheWalkChangesExactlyTheCoveredCharacters)
{
    struct Case {
        const char* name;
        int32_t p1, o1, p2, o2;
        std::string after;
    };
    const Case cases[] = {
        {"inside one paragraph", 0, 2, 0, 5 - 1,
         para(plain("al") + inRed("ph") + plain("a")) + para(plain("bravo")) + para(plain("charlie")) + para(plain(""))
             + para(plain("delta")) + para(plain("echo"))},
        {"middle of paragraph 1 to offset 0 of paragraph 4", 1, 2, 4, 0,
         para(plain("alpha")) + para(plain("br") + inRed("avo")) + para(inRed("charlie")) + para(inRed(""))
             + para(plain("delta")) + para(plain("echo"))},
        {"an end after the paragraph mark", 1, 0, 2, 8,
         para(plain("alpha")) + para(inRed("bravo")) + para(inRed("charlie")) + para(plain(""))
             + para(plain("delta")) + para(plain("echo"))},
        {"a start at its paragraph's end", 0, 5, 1, 2,
         para(plain("alpha")) + para(inRed("br") + plain("avo")) + para(plain("charlie")) + para(plain(""))
             + para(plain("delta")) + para(plain("echo"))},
        {"a selected empty paragraph", 3, 0, 3, 0,
         para(plain("alpha")) + para(plain("bravo")) + para(plain("charlie")) + para(inRed(""))
             + para(plain("delta")) + para(plain("echo"))},
        {"the same caret in a non-empty paragraph", 2, 3, 2, 3, sixParagraphs},
        {"the whole document", 0, 0, 5, 4,
         para(inRed("alpha")) + para(inRed("bravo")) + para(inRed("charlie")) + para(inRed("")) + para(inRed("delta"))
             + para(inRed("echo"))},
        {"an end inside the end paragraph", 2, 6, 4, 3,
         para(plain("alpha")) + para(plain("bravo")) + para(plain("charli") + inRed("e")) + para(inRed(""))
             + para(inRed("del") + plain("ta")) + para(plain("echo"))},
        {"a start after the end", 4, 2, 1, 1, sixParagraphs},
        {"an end past the last paragraph", 1, 1, 9, 0, sixParagraphs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(sixParagraphs);
        doc->changeTextColor(at(c.p1, c.o1), at(c.p2, c.o2), Color(0xFF0000));
        EXPECT_EQ(paragraphsOf(*doc), expected(c.after));
    }
}

TEST_F(FTDocumentFormattingTest, ClearingTheBackgroundAlwaysTakesTheRangeFormAtTheEnds)
{
    const std::string back = "<FTStyleRun bc=\"0 255 0\" bcd=\"true\" t=\"";
    const std::string off = "<FTStyleRun t=\"";
    load(para(back + "abc\"/>") + para(back + "def\"/>") + para(back + "ghi\"/>"));
    // An end at offset 0 of a non-empty paragraph leaves it as it was.
    doc->changeBackgroundColor(at(0, 1), at(2, 0));
    EXPECT_EQ(paragraphsOf(*doc), expected(para(back + "a\"/>" + off + "bc\"/>") + para(off + "def\"/>")
                                           + para(back + "ghi\"/>")));
    // The set form takes the whole paragraph from offset 0 and reaches its
    // empty items as well.
    load(para(plain("abc")) + para(plain("def")));
    doc->changeBackgroundColor(at(0, 0), at(1, 3), Color(0x00FF00));
    EXPECT_EQ(paragraphsOf(*doc), expected(para(back + "abc\"/>") + para(back + "def\"/>")));
}

TEST_F(FTDocumentFormattingTest, EachOperationOnThreeParagraphs)
{
    // Every operation over the range from the middle of the first paragraph
    // to the middle of the third; the text keeps its length throughout.
    const std::string three = para(plain("one two")) + para(plain("three")) + para(plain("four five"));
    auto style = std::make_shared<FTCharacterStyle>(view.get(), U"Loud");
    style->setBold(true);
    style->setFontSize(30);
    struct Case {
        const char* name;
        std::function<void(const FTInsertionOffset&, const FTInsertionOffset&)> apply;
        const char* attributes; // the changed runs' attributes
        const char* texts[3];   // the changed parts' texts
    };
    const std::string s = "<FTStyleRun ";
    const Case cases[] = {
        {"font", [&](auto& a, auto& b) { doc->changeFont(U"Liberation Serif", a, b); }, "f=\"Liberation Serif\" ", {"two", "three", "four"}},
        {"size", [&](auto& a, auto& b) { doc->changeSize(20, a, b); }, "s=\"20\" ", {"two", "three", "four"}},
        {"bigger", [&](auto& a, auto& b) { doc->makeFontBigger(a, b); }, "s=\"13\" ", {"two", "three", "four"}},
        {"smaller", [&](auto& a, auto& b) { doc->makeFontSmaller(a, b); }, "s=\"11\" ", {"two", "three", "four"}},
        {"bold", [&](auto& a, auto& b) { doc->changeBoldStyle(a, b, true); }, "b=\"true\" ", {"two", "three", "four"}},
        {"italic", [&](auto& a, auto& b) { doc->changeItalicStyle(a, b, true); }, "i=\"true\" ", {"two", "three", "four"}},
        {"underline", [&](auto& a, auto& b) { doc->changeUnderlineStyle(a, b, true); }, "u=\"true\" ", {"two", "three", "four"}},
        {"strike-through", [&](auto& a, auto& b) { doc->changeStrikeThrough(a, b, true); }, "st=\"true\" ", {"two", "three", "four"}},
        {"text colour", [&](auto& a, auto& b) { doc->changeTextColor(a, b, Color(0x0000FF)); }, "tc=\"0 0 255\" ", {"two", "three", "four"}},
        {"background", [&](auto& a, auto& b) { doc->changeBackgroundColor(a, b, Color(0x00FF00)); },
         "bc=\"0 255 0\" bcd=\"true\" ", {"two", "three", "four"}},
        {"mark", [&](auto& a, auto& b) { doc->changeMark(a, b, Color(0xFFFF00)); }, "m=\"true\" mc=\"255 255 0\" ", {"two", "three", "four"}},
        {"hyperlink", [&](auto& a, auto& b) { doc->ChangeHyperLink(a, b, U"https://example.org/", true); },
         "cushl=\"https://example.org/\" ", {"two", "three", "four"}},
        {"opacity", [&](auto& a, auto& b) { doc->changeOpacity(40, a, b); }, "cuto=\"40\" ", {"two", "three", "four"}},
        {"shadow", [&](auto& a, auto& b) { doc->ChangeShadow(true, Color(0x808080), 2, 3, 50, 45, a, b); },
         "cuhs=\"true\" ", {"two", "three", "four"}},
        {"named style", [&](auto& a, auto& b) { doc->updateWithStyle(a, b, style.get()); }, "b=\"true\" s=\"30\" ", {"two", "three", "four"}},
        {"character style",
         [&](auto& a, auto& b) {
             doc->addCharacterStyle(style);
             doc->changeCharacterStyle(a, b, style->getId());
         },
         "b=\"true\" s=\"30\" ", {"two", "three", "four"}},
        {"upper case", [&](auto& a, auto& b) { doc->changeToUpperCase(a, b); }, "", {"TWO", "THREE", "FOUR"}},
        {"title case", [&](auto& a, auto& b) { doc->changeToTitleCase(a, b); }, "", {"Two", "Three", "Four"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(three);
        c.apply(at(0, 4), at(2, 4));
        // What the operation should give, rebuilt from the XML attributes.
        other->setXML("<root><Paragraphs>" + para(plain("one ") + s + c.attributes + "t=\""
                                                  + c.texts[0] + "\"/>")
                      + para(s + c.attributes + "t=\"" + c.texts[1] + "\"/>")
                      + para(s + c.attributes + "t=\"" + c.texts[2] + "\"/>"
                             + plain(" five"))
                      + "</Paragraphs></root>");
        // Attributes given only partly (the shadow's colour and sizes, a
        // link's colours) are compared through the items themselves.
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(doc->getParagraph(i)->getText(true), other->getParagraph(i)->getText(true));
        const auto changed = std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(1)->getItem(0));
        const auto wanted = std::dynamic_pointer_cast<FTStyleRun>(other->getParagraph(1)->getItem(0));
        ASSERT_TRUE(changed && wanted);
        EXPECT_EQ(changed->bold, wanted->bold);
        EXPECT_EQ(changed->italic, wanted->italic);
        EXPECT_EQ(changed->underline, wanted->underline);
        EXPECT_EQ(changed->strikeThrough, wanted->strikeThrough);
        EXPECT_EQ(changed->marked, wanted->marked);
        EXPECT_EQ(changed->textColor.rgb, wanted->textColor.rgb);
        EXPECT_EQ(changed->useBackgroundColor(), wanted->useBackgroundColor());
        EXPECT_EQ(changed->hyperLink(), wanted->hyperLink());
        EXPECT_EQ(changed->colorOpacity(), wanted->colorOpacity());
        EXPECT_EQ(changed->hasShadow(), wanted->hasShadow());
        EXPECT_EQ(changed->font(), wanted->font());
        EXPECT_EQ(changed->getFontSize(), wanted->getFontSize());
        // The untouched head of the first and tail of the third paragraph.
        const auto head = std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(0)->getItem(0));
        const auto tail = std::dynamic_pointer_cast<FTStyleRun>(
            doc->getParagraph(2)->getItem(doc->getParagraph(2)->getItemCount() - 1));
        EXPECT_EQ(TextUtil::toUtf8(head->getText(true)), "one ");
        EXPECT_EQ(TextUtil::toUtf8(tail->getText(true)), " five");
        EXPECT_FALSE(head->bold || head->underline || head->hasShadow() || head->getFontSize() != 12);
        EXPECT_FALSE(tail->bold || tail->underline || tail->hasShadow() || tail->getFontSize() != 12);
    }
}

TEST_F(FTDocumentFormattingTest, StylesSizesLinksAndCaseAtTheirLimits)
{
    // Plain style over red bold text leaves it plain and black; removing a
    // link leaves none; the size steps stop at 1 and 1000.
    load(para("<FTStyleRun b=\"true\" tc=\"255 0 0\" cushl=\"https://a.example/\" t=\"Loud\"/>"));
    doc->changePlainStyle(at(0, 0), at(0, 4), true);
    doc->removeHyperLink(at(0, 0), at(0, 4));
    EXPECT_EQ(paragraphsOf(*doc), expected(para(plain("Loud"))));

    load(para("<FTStyleRun s=\"1000\" t=\"big\"/>") + para("<FTStyleRun s=\"1\" t=\"small\"/>"));
    doc->makeFontBigger(at(0, 0), at(0, 3));
    doc->makeFontSmaller(at(1, 0), at(1, 5));
    EXPECT_EQ(paragraphsOf(*doc),
              expected(para("<FTStyleRun s=\"1000\" t=\"big\"/>") + para("<FTStyleRun s=\"1\" t=\"small\"/>")));

    // Title case across runs: a range that begins inside a word, also where
    // a run begins, leaves that letter small and capitalises the next words.
    load(para(plain("wor") + "<FTStyleRun b=\"true\" t=\"ds and more\"/>"));
    doc->changeToTitleCase(at(0, 3), at(0, 13));
    EXPECT_EQ(TextUtil::toUtf8(doc->getParagraph(0)->getText(true)), "words And More");
    load(para(plain("one two")));
    doc->changeToLowerCase(at(0, 0), at(0, 7));
    doc->changeToUpperCase(at(0, 4), at(0, 7));
    EXPECT_EQ(TextUtil::toUtf8(doc->getParagraph(0)->getText(true)), "one TWO");

    // Superscript and subscript shrink the run as the run's own style change does.
    load(para(plain("x2")));
    doc->changeSuperscript(at(0, 1), at(0, 2), true);
    const auto raised = std::dynamic_pointer_cast<FTStyleRun>(doc->getParagraph(0)->getItem(1));
    ASSERT_TRUE(raised);
    EXPECT_GT(raised->scriptLevel, 0);
    EXPECT_EQ(raised->getFontSize(), static_cast<int32_t>(12 * 0.66));
    doc->changeSubscript(at(0, 1), at(0, 2), true);
    EXPECT_LT(raised->scriptLevel, 0);
}

TEST_F(FTDocumentFormattingTest, LinkColoursAndTheMarkOffReachOnlyTheRange)
{
    // Link colours over three paragraphs ending inside the third: the first
    // from the start caret on, the third up to the end caret only.
    const std::string linked = "<FTStyleRun cushl=\"https://a.example/\" t=\"";
    load(para(linked + "abcd\"/>") + para(linked + "efgh\"/>") + para(linked + "ijkl\"/>"));
    doc->ChangeHyperLinkColor(at(0, 2), at(2, 1), Color(0x010101), Color(0x020202), Color(0x030303),
                              Color(0x040404), false, true, false, true);
    // Per character: 'c' where the new colours and underline flags hold.
    const auto coloured = [&](int32_t p) {
        std::string out;
        const auto paragraph = doc->getParagraph(p);
        for (int32_t i = 0; i < paragraph->getItemCount(); ++i) {
            Color n, r, v, d;
            bool un = true, ur = false, uv = true, ud = false;
            paragraph->getItem(i)->getHyperLinkColorAndUnderline(n, r, v, d, un, ur, uv, ud);
            const bool changed = n.rgb == 0x010101 && d.rgb == 0x040404 && !un && ur && !uv && ud;
            out += std::string(static_cast<size_t>(paragraph->getItem(i)->getLength()), changed ? 'c' : '.');
        }
        return out;
    };
    EXPECT_EQ(coloured(0), "..cc");
    EXPECT_EQ(coloured(1), "cccc");
    EXPECT_EQ(coloured(2), "c...");

    // The mark off over the middle of a marked paragraph.
    const std::string marked = "<FTStyleRun m=\"true\" mc=\"255 255 0\" t=\"";
    load(para(marked + "marked\"/>"));
    doc->changeMark(at(0, 2), at(0, 4));
    EXPECT_EQ(paragraphsOf(*doc), expected(para(marked + "ma\"/>" + plain("rk") + marked + "ed\"/>")));
}

TEST_F(FTDocumentFormattingTest, TheSelectionIsSelectedAgainAndTheCaretStays)
{
    load(sixParagraphs);
    doc->setInsertionPoint(2, 1, true);
    doc->selectSegment(1, 2, 4, 3);
    const FTInsertionOffset caretBefore = doc->getInsertionOffset();
    // The range given is not the selection: only the selection is shown again.
    doc->changeTextColor(at(0, 0), at(0, 2), Color(0xFF0000));
    ASSERT_TRUE(doc->isSelected());
    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    doc->getSelectionRange(start, end);
    EXPECT_EQ(start.dump(), "(1, 2, False)");
    EXPECT_EQ(end.dump(), "(4, 3, False)");
    EXPECT_EQ(doc->getInsertionOffset().dump(), caretBefore.dump());
    EXPECT_FALSE(doc->getInsertionPoint()->getCaretState());

    // Without a selection nothing becomes selected.
    doc->deselectAll();
    doc->changeBoldStyle(at(0, 0), at(5, 4), true);
    EXPECT_FALSE(doc->isSelected());
}

} // namespace
