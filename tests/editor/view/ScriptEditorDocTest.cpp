// The script editor's document lets in only characters XML allows, whichever
// way plain text arrives; content that arrives as XML keeps its characters.

#include "ScriptEditorFixture.h"
#include "editor/view/clsScriptEditorDoc.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <string_view>
#include <vector>

namespace {

Text withCodePoints(std::initializer_list<char32_t> cps) { return Text(cps); }

TEST(ScriptEditorDocStrip, KeepsExactlyTheCharactersXmlAllows)
{
    struct Case {
        Text in;
        Text out;
    };
    const Case cases[] = {
        {U"", U""},
        {U"a\tb\nc\rd", U"a\tb\nc\rd"},
        {withCodePoints({'a', 0, 'b', 0x0B, 'c', 0x0C, 'd', 0x1B, 'e', 0x1F, 0x08}), U"abcde"},
        {withCodePoints({0x20, 0xD7FF, 0xE000, 0xFFFD}), withCodePoints({0x20, 0xD7FF, 0xE000, 0xFFFD})},
        {withCodePoints({'x', 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 'y'}), U"xy"},
        {withCodePoints({0xFFFE, 'z', 0xFFFF}), U"z"},
        {U"\U0001F600 ok \U0010FFFF", U"\U0001F600 ok \U0010FFFF"},
        {withCodePoints({0x110000, 'q', 0x7FFFFFFF}), U"q"},
        {withCodePoints({0, 1, 2, 0x0B}), U""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clsScriptEditorDoc::StripIllegalChars(c.in), c.out)
            << "expected " << TextUtil::toUtf8(c.out);
}

using ScriptEditorDoc = ScriptEditorFixture;

std::vector<Text> plainParagraphTexts(FTDocument& document)
{
    std::vector<Text> all;
    for (int32_t i = 0; i < document.getParagraphCount(); ++i)
        all.push_back(document.getParagraph(i)->getText(true));
    return all;
}

TEST_F(ScriptEditorDoc, PlainTextIsFilteredOnEveryWayIn)
{
    open();
    ASSERT_NE(std::dynamic_pointer_cast<clsScriptEditorDoc>(doc()), nullptr);

    setText(withCodePoints({'S', 'c', 0x01, 'e', 'n', 'e', 0x0C}));
    EXPECT_EQ(text(), U"Scene");

    caretAt(0, 5);
    view->insertText(withCodePoints({' ', 0x1B, 'O', 'n', 'e', 0xFFFF}));
    EXPECT_EQ(text(), U"Scene One");

    // Only forbidden characters: nothing arrives, and the selection stays.
    doc()->selectSegment(0, 0, 0, 5);
    view->insertText(withCodePoints({0x00, 0x07}));
    EXPECT_EQ(text(), U"Scene One");
    EXPECT_EQ(selection(), (std::vector<int>{0, 0, 0, 5}));
}

// Plain text as UTF-8 is filtered as the lines are decoded, with the same
// paragraphs as the whole text filtered first: a character dropped between
// CR and LF leaves one break, not two.
TEST_F(ScriptEditorDoc, PlainTextFromUtf8IsFilteredAsCodePointsAre)
{
    open();
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        ""sv,
        "Scene\x01 one\r\x0B\ntwo\r\x1B\x1B\rthree"sv,
        "a\r\xEF\xBF\xBF\nb\xEF\xBF\xBE\n\r"sv,           // U+FFFF and U+FFFE go as well
        "\xD0\x9C\xD0\xB8\xD1\x80\r\n\xF0\x9F\x98\x80\x02\t\n"sv,
        "cut \xE2\x82\r\n\xFF"sv,                            // malformed: U+FFFD, which XML allows
    };
    for (const std::string_view utf8 : cases) {
        SCOPED_TRACE(std::string(utf8));
        view->setText(TextUtil::fromUtf8(utf8));
        const std::vector<Text> fromCodePoints = plainParagraphTexts(*doc());
        view->setText(Text(U"old\rtext"));
        view->setText(utf8);
        EXPECT_EQ(plainParagraphTexts(*doc()), fromCodePoints);
    }
    view->setText("a\r\x01\nb"sv);
    EXPECT_EQ(text(), U"a\rb");
}

// The same handed over in slices: where a slice ends between a CR, the
// characters dropped after it and the LF makes no difference.
TEST_F(ScriptEditorDoc, PlainTextInSlicesIsFilteredAsTheWholeText)
{
    open();
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        "Scene\x01 one\r\x0B\ntwo\r\x1B\x1B\rthree"sv,
        "a\r\xEF\xBF\xBF\nb\xEF\xBF\xBE\n\r"sv,
        "\xD0\x9C\xD0\xB8\xD1\x80\r\x02\xEF\xBF\xBF\n\xF0\x9F\x98\x80\x02\t\r"sv,
    };
    for (const std::string_view utf8 : cases) {
        view->setText(utf8);
        const std::vector<Text> whole = plainParagraphTexts(*doc());
        for (size_t size = 1; size <= utf8.size(); ++size) {
            SCOPED_TRACE(std::string(utf8) + " in slices of " + std::to_string(size));
            view->setText(Text(U"old\rtext"));
            size_t at = 0;
            std::string buffer;  // overwritten by each slice
            view->setTextFrom([&]() -> std::string_view {
                buffer.assign(utf8.substr(at, size));
                at += buffer.size();
                return buffer;
            });
            EXPECT_EQ(plainParagraphTexts(*doc()), whole);
        }
    }
}

TEST_F(ScriptEditorDoc, ContentLoadedAsXmlKeepsItsCharacters)
{
    open();
    // A plain view's document keeps a character XML forbids; its XML form
    // carries it into the script editor untouched.
    FormattedText plain;
    plain.resize(300, 200);
    plain.openControl();
    const Text original = withCodePoints({'a', 0xFFFE, 'b'});
    plain.setText(original);
    ASSERT_EQ(plain.getDoc()->getText(), original);

    view->setXML(plain.getDoc()->getXML());
    EXPECT_EQ(text(), original);
}

} // namespace
