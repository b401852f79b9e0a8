// The character and paragraph commands: one named step each that undoes to
// the XML before it, toggles that follow the every-part query, the word at
// the caret against the typing style, and margin validity.

#include "OpenViewFixture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/undo/FTCUndoManager.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class FormattedTextFormattingTest : public OpenViewFixture {
protected:
    void openWith(const Text& text)
    {
        open();
        view->setText(text);
        undo = view->getUndoManager();
        ASSERT_NE(undo, nullptr);
    }
    std::string plain() { return TextUtil::toUtf8(doc()->getText()); }

    FTCUndoManager* undo = nullptr;
};

TEST_F(FormattedTextFormattingTest, EachCommandIsOneNamedStepThatUndoesExactly)
{
    struct Row {
        const char32_t* name;
        std::function<void(FormattedText&)> command;
        // Gives the command something to change.
        std::function<void(FormattedText&)> prepare = nullptr;
    };
    // The link commands act on the link around the caret.
    const auto linkWithCaretInside = [](FormattedText& v) {
        v.changeHyperLink(U"https://example.org", false);
        v.getDoc()->setInsertionPoint(0, 4, true);
    };
    const std::vector<Row> rows = {
        {U"Background Color", [](FormattedText& v) { v.changeBackgroundColor(Color(0x00FF00)); }},
        {U"Bold", [](FormattedText& v) { v.changeBoldStyle(); }},
        {U"Italic", [](FormattedText& v) { v.changeItalicStyle(); }},
        {U"Underline", [](FormattedText& v) { v.changeUnderlineStyle(); }},
        {U"Strikethrough", [](FormattedText& v) { v.changeStrikeThrough(); }},
        {U"Subscript", [](FormattedText& v) { v.changeSubscript(); }},
        {U"Superscript", [](FormattedText& v) { v.changeSuperscript(); }},
        {U"Font", [](FormattedText& v) { v.changeFont(U"Liberation Serif"); }},
        {U"Size", [](FormattedText& v) { v.changeSize(30); }},
        {U"Size", [](FormattedText& v) { v.makeFontBigger(); }},
        {U"Size", [](FormattedText& v) { v.makeFontSmaller(); }},
        {U"Text Color", [](FormattedText& v) { v.changeTextColor(Color(0xFF0000)); }},
        {U"Mark", [](FormattedText& v) { v.changeMark(Color(0xFFFF00)); }},
        {U"Plain", [](FormattedText& v) { v.changePlainStyle(); }, [](FormattedText& v) { v.changeBoldStyle(); }},
        {U"opacity", [](FormattedText& v) { v.ChangeOpacity(50); }},
        {U"Shadow", [](FormattedText& v) { v.ChangeShadow(true, Color(0x808080), 2, 3, 50, 45); }},
        {U"Upper Case", [](FormattedText& v) { v.changeToUpperCase(); }},
        {U"Lower Case", [](FormattedText& v) { v.changeToLowerCase(); }},
        {U"Title Case", [](FormattedText& v) { v.changeToTitleCase(); }},
        {U"hyperlink", [](FormattedText& v) { v.changeHyperLink(U"https://example.org", false); }},
        {U"hyperlink", [](FormattedText& v) { v.removeHyperLink(); }, linkWithCaretInside},
        {U"hyperlinkcolor",
         [](FormattedText& v) {
             v.changeHyperLinkColor(Color(0xFF0000), Color(0x00FF00), Color(0x0000FF), Color(0x808080), true, true,
                                    true, true);
         },
         linkWithCaretInside},
        {U"Left Alignment", [](FormattedText& v) { v.changeLeftAlignment(); },
         [](FormattedText& v) { v.changeRightAlignment(); }},
        {U"Center Alignment", [](FormattedText& v) { v.changeCenterAlignment(); }},
        {U"Right Alignment", [](FormattedText& v) { v.changeRightAlignment(); }},
        {U"Line Spacing", [](FormattedText& v) { v.changeLineSpacing(2.0); }},
        {U"Paragraph Color", [](FormattedText& v) { v.changeParagraphBackgroundColor(Color(0xCCCCFF)); }},
    };
    for (const Row& r : rows) {
        // Case mappings that change length ("ß" upper-cases to "SS", "İ"
        // lower-cases to two characters) must still undo exactly.
        openWith(U"Straße İstanbul MIXED\rsecond line");
        doc()->selectSegment(0, 2, 1, 3);
        if (r.prepare) {
            r.prepare(*view);
            undo->clear();
        }
        const std::string before = doc()->getXML();
        int changes = 0;
        view->TextChanged = [&] { ++changes; };
        r.command(*view);
        SCOPED_TRACE(TextUtil::toUtf8(r.name));
        ASSERT_EQ(undo->getUndoCount(), 1);
        EXPECT_EQ(undo->getUndoName(), r.name);
        const std::string after = doc()->getXML();
        EXPECT_NE(after, before);
        undo->undo();
        EXPECT_EQ(doc()->getXML(), before);
        undo->redo();
        EXPECT_EQ(doc()->getXML(), after);
        // Every change reaches the owner, which marks the script modified.
        EXPECT_GE(changes, 1);
        view->TextChanged = nullptr;
    }
}

TEST_F(FormattedTextFormattingTest, TogglesFollowTheEveryPartQuery)
{
    openWith(U"one two three");
    // Bold only in part: the toggle makes all of it bold.
    doc()->selectSegment(0, 0, 0, 3);
    view->changeBoldStyle();
    doc()->selectSegment(0, 0, 0, 7);
    EXPECT_TRUE(view->selectionBold(true));
    EXPECT_FALSE(view->selectionBold(false));
    view->changeBoldStyle();
    EXPECT_TRUE(view->selectionBold(false));
    // Bold throughout: the toggle takes it away.
    view->changeBoldStyle();
    EXPECT_FALSE(view->selectionBold(true));
    EXPECT_EQ(undo->getUndoCount(), 3);
}

TEST_F(FormattedTextFormattingTest, TheWordAtTheCaretOrElseTheTypingStyle)
{
    openWith(U"one two");
    // Inside a word: the word is formatted, the caret stays a caret.
    doc()->setInsertionPoint(0, 5, true);
    view->changeTextColor(Color(0xFF0000));
    EXPECT_FALSE(doc()->isSelected());
    EXPECT_EQ(undo->getUndoName(), U"Text Color");
    doc()->selectSegment(0, 4, 0, 7);
    bool uniform = false;
    EXPECT_EQ(view->selectionFontColor(uniform), Color(0xFF0000));
    EXPECT_TRUE(uniform);
    view->deselectAll();

    // At a word's end: only the typing style changes, and typing takes it.
    doc()->setInsertionPoint(0, 3, true);
    const int32_t steps = undo->getUndoCount();
    view->changeBoldStyle();
    EXPECT_EQ(undo->getUndoCount(), steps);
    EXPECT_TRUE(view->selectionBold(false));
    view->TIC_InsertText(U"X", std::nullopt);
    doc()->selectSegment(0, 3, 0, 4);
    EXPECT_TRUE(view->selectionBold(false));
    doc()->selectSegment(0, 0, 0, 3);
    EXPECT_FALSE(view->selectionBold(true));

    // Sub- and superscript on the typing style replace each other.
    view->deselectAll();
    doc()->setInsertionPoint(0, 8, true);
    view->changeSuperscript();
    view->changeSubscript();
    EXPECT_TRUE(view->selectionSubscript(false));
    EXPECT_FALSE(view->selectionSuperscript(true));
    view->changeSubscript();
    EXPECT_FALSE(view->selectionSubscript(true));

    // A case change without a range changes nothing but still reports.
    int changes = 0;
    view->TextChanged = [&] { ++changes; };
    const std::string before = doc()->getXML();
    view->changeToUpperCase();
    EXPECT_EQ(doc()->getXML(), before);
    EXPECT_EQ(changes, 1);
    view->TextChanged = nullptr;

    // Read-only: nothing at all.
    view->ReadOnly = true;
    doc()->selectSegment(0, 0, 0, 3);
    const int32_t count = undo->getUndoCount();
    view->changeItalicStyle();
    view->changeCenterAlignment();
    EXPECT_EQ(undo->getUndoCount(), count);
    EXPECT_FALSE(view->selectionItalic(true));
}

TEST_F(FormattedTextFormattingTest, QueriesOverMixedSelections)
{
    openWith(U"left\rcentre\rcentre too");
    doc()->setInsertionPoint(1, 0, true);
    view->changeCenterAlignment();
    doc()->setInsertionPoint(2, 0, true);
    view->changeCenterAlignment();
    view->selectSegment(0, 0, 1, 2);
    EXPECT_EQ(view->selectionAlignment(), 0);
    view->selectSegment(1, 0, 2, 2);
    EXPECT_EQ(view->selectionAlignment(), 2);

    view->selectSegment(0, 0, 0, 2);
    view->changeSize(14);
    view->selectSegment(0, 0, 0, 4);
    EXPECT_EQ(view->selectionFontSize(), 0);
    view->selectSegment(0, 0, 0, 2);
    EXPECT_EQ(view->selectionFontSize(), 14);
    view->changeFont(U"Liberation Serif");
    EXPECT_EQ(view->selectionFontName(), U"Liberation Serif");
    view->selectSegment(0, 0, 0, 4);
    EXPECT_EQ(view->selectionFontName(), U"");
}

TEST_F(FormattedTextFormattingTest, ParagraphMarginsAreCheckedAndRecordWhatChanges)
{
    openWith(U"one\rtwo\rthree");
    doc()->setPageSize(8.5, 11);
    doc()->setMargins(1, 1, 1, 1);
    // Page 8.5 in wide, 1 in margins, right 1.5: the room ends at 6.0.
    EXPECT_TRUE(view->isValidParagraphMargins(4.9, 1.5, 0));
    EXPECT_FALSE(view->isValidParagraphMargins(5.0, 1.5, 0));
    EXPECT_TRUE(view->isValidParagraphMargins(0, 0, -1.0));
    EXPECT_FALSE(view->isValidParagraphMargins(0, 0, -1.1));
    EXPECT_FALSE(view->isValidParagraphMargins(1, 0, 5.5));

    // The caret is in paragraph 0; paragraph 2 changes and Undo puts it back.
    doc()->setInsertionPoint(0, 1, true);
    const std::string before = doc()->getXML();
    view->changeParagraphMarigns(2, 2, 0.25, 0.5, 0.5, 0.1, 0.1);
    EXPECT_DOUBLE_EQ(doc()->getParagraph(2)->getLeftMargin(), 0.5);
    EXPECT_EQ(undo->getUndoName(), U"Paragraph Margins");
    undo->undo();
    EXPECT_EQ(doc()->getXML(), before);
    EXPECT_DOUBLE_EQ(doc()->getParagraph(2)->getLeftMargin(), 0);

    // Refused margins change nothing and record nothing.
    const int32_t steps = undo->getUndoCount();
    view->changeParagraphMarigns(doc()->getParagraph(1), 0, 7, 0, 0, 0);
    EXPECT_EQ(undo->getUndoCount(), steps);
    EXPECT_EQ(doc()->getXML(), before);
}

} // namespace
