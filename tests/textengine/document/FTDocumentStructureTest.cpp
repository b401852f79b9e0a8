// Paragraph structure: Return, Backspace and Delete at paragraph ends and
// their undo through the handed-back paragraph (compared through the XML
// form), range deletion, and plain text in and out.

#include "DocumentEditingFixture.h"

#include "platform/system/Errors.h"
#include "textengine/items/FTTabStop.h"

namespace {

class FTDocumentStructureTest : public DocumentEditingFixture {
protected:
    // The document's XML form with like runs merged and empty runs dropped,
    // so that a split joined again compares equal to the original.
    std::string xml()
    {
        doc->optimizeAllParagraphs();
        return doc->getXML();
    }
    // Paragraph 1 gets attributes of its own.
    void decorate(int32_t index)
    {
        const auto p = doc->getParagraph(index);
        p->setAlignment(3);
        p->setLineSpacing(2.0);
        p->setAfterSpace(0.4);
        p->addTabStop(1, 1.25);
    }
    static void expectDecorated(const FTParagraph& p)
    {
        EXPECT_EQ(p.getAlignment(), 3);
        EXPECT_DOUBLE_EQ(p.getLineSpacing(), 2.0);
        EXPECT_DOUBLE_EQ(p.getAfterParagraphSpace(), 0.4);
        ASSERT_EQ(const_cast<FTParagraph&>(p).getTabStops().size(), 1u);
        EXPECT_DOUBLE_EQ(const_cast<FTParagraph&>(p).getTabStops()[0]->getTabStop(), 1.25);
    }
    // Each paragraph's items and length.
    std::vector<std::string> paragraphSummaries() const
    {
        std::vector<std::string> all;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            const FTParagraph& p = *doc->getParagraph(i);
            all.push_back(describe(p) + " #" + std::to_string(p.getLength()));
        }
        return all;
    }
};

TEST_F(FTDocumentStructureTest, ReturnThenBackspaceGivesTheDocumentBack)
{
    struct Case {
        int32_t offset;
        const char* split;
    };
    // "ab", a picture (a space in plain text), "cd"
    const Case cases[] = {{0, "/ab cd"}, {1, "a/b cd"}, {2, "ab/ cd"}, {5, "ab cd/"}};
    for (const Case& c : cases) {
        build({U"first"});
        doc->addParagraph(paragraphOf({run(U"ab"), picture(), run(U"cd")}, 1));
        decorate(1);
        const std::string before = xml();
        doc->setInsertionPoint(1, c.offset, true);
        const auto added = doc->insertNewParagraph(doc->getInsertionOffset());
        ASSERT_TRUE(added);
        EXPECT_EQ(texts(), std::string("first/") + c.split) << c.offset;
        EXPECT_EQ(caret(), "(2,0,F)") << c.offset;
        expectDecorated(*added);
        EXPECT_TRUE(indexesContiguous());

        std::shared_ptr<FTParagraph> removed;
        EXPECT_TRUE(doc->deleteCharacter(false, removed));
        EXPECT_EQ(caret(), "(1," + std::to_string(c.offset) + ",F)");
        EXPECT_EQ(xml(), before) << c.offset;
    }
}

TEST_F(FTDocumentStructureTest, AJoinHandsBackTheLostParagraphsAttributes)
{
    for (bool forward : {false, true}) {
        build({U"abc", U"de", U"f"});
        decorate(1);
        const std::string before = xml();
        doc->setInsertionPoint(forward ? 0 : 1, forward ? 3 : 0, true);
        caretEvents = 0;

        std::shared_ptr<FTParagraph> removed;
        EXPECT_TRUE(doc->deleteCharacter(forward, removed));
        EXPECT_EQ(texts(), "abcde/f");
        EXPECT_EQ(caret(), "(0,3,F)");
        EXPECT_EQ(caretEvents, forward ? 0 : 1);
        EXPECT_TRUE(indexesContiguous());
        ASSERT_TRUE(removed);
        EXPECT_EQ(removed->getAbsoluteIndex(), -1);
        EXPECT_EQ(removed->getLength(), 0);
        expectDecorated(*removed);
        EXPECT_EQ(doc->getParagraph(0)->getAlignment(), 1) << "the joined paragraph keeps its own";

        // What an undo does: split again and give the new part the attributes back.
        const auto again = doc->insertNewParagraph(doc->newInsertionOffset(0, 3));
        again->copyParagraphStyle(*removed, true);
        EXPECT_EQ(xml(), before) << (forward ? "Delete" : "Backspace");
    }
}

TEST_F(FTDocumentStructureTest, CharactersAndDocumentEnds)
{
    struct Case {
        bool forward;
        int32_t paragraph, offset;
        const char* texts;
        const char* caret;
    };
    const Case cases[] = {
        {false, 0, 0, "abc/de", "(0,0,T)"},  // start of the document
        {true, 1, 2, "abc/de", "(1,2,F)"},   // end of the document
        {false, 0, 2, "ac/de", "(0,1,F)"},
        {true, 0, 1, "ac/de", "(0,1,F)"},
        {true, 1, 0, "abc/e", "(1,0,F)"},
    };
    for (const Case& c : cases) {
        build({U"abc", U"de"});
        doc->setInsertionPoint(c.paragraph, c.offset, true);
        std::shared_ptr<FTParagraph> removed = doc->getParagraph(0);
        EXPECT_FALSE(doc->deleteCharacter(c.forward, removed));
        EXPECT_FALSE(removed);
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(caret(), c.caret);
    }
}

TEST_F(FTDocumentStructureTest, ResizeModeDeletesThePictureWhereverTheCaretStands)
{
    for (bool forward : {false, true}) {
        build({U"abc"});
        const auto pic = picture();
        doc->addParagraph(paragraphOf({run(U"xy"), pic, run(U"z")}, 1));
        doc->setResizePicture(pic, doc->getParagraph(1));
        doc->setInsertionPoint(0, 1, true);
        std::shared_ptr<FTParagraph> removed;
        EXPECT_FALSE(doc->deleteCharacter(forward, removed));
        EXPECT_EQ(texts(), "abc/xyz");
        EXPECT_EQ(caret(), "(1,2,F)") << "where the picture stood";
        EXPECT_FALSE(doc->isInResizeMode()) << "no resize mode for a picture that is gone";
    }
}

TEST_F(FTDocumentStructureTest, SegmentsAcrossParagraphs)
{
    struct Case {
        int32_t sp, so, ep, eo;
        const char* texts;
    };
    const Case cases[] = {
        {1, 1, 4, 1, "p0/P4/p5"},       // across four paragraphs
        {1, 2, 2, 0, "p0/P1q2/q3/q4/p5"},  // the end of one to the start of the next: joined
        {1, 1, 2, 2, "p0/P/q3/q4/p5"},  // to the end of the next
        {4, 1, 1, 1, "p0/P1/q2/q3/q4/p5"},  // reversed: ignored
    };
    for (const Case& c : cases) {
        build({U"p0", U"P1", U"q2", U"q3", U"q4", U"p5"});
        decorate(1);
        doc->deleteSegment(doc->newInsertionOffset(c.sp, c.so), doc->newInsertionOffset(c.ep, c.eo));
        EXPECT_EQ(texts(), c.texts) << c.sp << "," << c.so << " " << c.ep << "," << c.eo;
        EXPECT_TRUE(indexesContiguous());
        expectDecorated(*doc->getParagraph(1));
    }
}

TEST_F(FTDocumentStructureTest, ASelectionEndingAfterTheMarkKeepsItsParagraph)
{
    build({U"abcd", U"ef"});
    doc->setSelectionRange(0, 2, 0, 5);
    doc->deleteSelected();
    EXPECT_EQ(texts(), "ab/ef");
    EXPECT_EQ(caret(), "(0,2,F)");
    EXPECT_FALSE(doc->isSelected());
}

TEST_F(FTDocumentStructureTest, PlainTextInAndOut)
{
    struct Case {
        const char32_t* in;
        int32_t paragraphs;
        const char32_t* out;
    };
    const Case cases[] = {
        {U"", 1, U""},
        {U"one\r\ntwo\nthree", 3, U"one\rtwo\rthree"},
        {U"a\tb\U0001F600c\r", 2, U"a\tb\U0001F600c\r"},  // trailing CR: an empty last paragraph
        {U"x\r\r", 3, U"x\r\r"},
        {U"a\n\rb\n", 4, U"a\r\rb\r"},               // LF then CR: two breaks
        {U"a\r\x01\nb\x02" U"c", 3, U"a\r\rbc"},      // a control between CR and LF goes, both break
    };
    for (const Case& c : cases) {
        build({U"old", U"text"});
        doc->setInsertionPoint(1, 2, false);
        doc->setText(c.in);
        EXPECT_EQ(doc->getParagraphCount(), c.paragraphs) << TextUtil::toUtf8(c.in);
        EXPECT_EQ(doc->getText(), Text(c.out)) << TextUtil::toUtf8(c.in);
        EXPECT_EQ(caret(), "(0,0,T)");
        EXPECT_TRUE(indexesContiguous());
    }
    // The tab is an item, the emoji one position.
    doc->setText(U"a\tb\U0001F600c");
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 5);
    EXPECT_EQ(describe(*doc->getParagraph(0)), "a|T|b\U0001F600c");
}

// The UTF-8 form splits and decodes the bytes a line at a time: every
// paragraph is the one the code-point form makes of the decoded text.
TEST_F(FTDocumentStructureTest, PlainTextFromUtf8MakesTheSameParagraphs)
{
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        ""sv,
        "one\r\ntwo\nthree\r"sv,
        "a\n\rb\n\n\r\r\n"sv,                           // LF CR, empty lines, CR LF last
        "a\r\x01\nb\x02" "c\x1F\t\x7F"sv,                // controls go; a tab stays an item
        "Gr\xC3\xBC\xC3\x9F" "e\r\n\xD0\x9C\xD0\xB8\xD1\x80\t\xF0\x9F\x98\x80\n\xE4\xB8\xAD\xE6\x96\x87"sv,
        "\xEF\xBF\xBE\xEF\xBF\xBF\r\n"sv,                 // noncharacters are characters here
        "bad \xE2\x82\nlead\xF0\r\x80\xC0\xAF end"sv,     // malformed bytes, each as U+FFFD
        "\r"sv,
    };
    for (const std::string_view utf8 : cases) {
        SCOPED_TRACE(std::string(utf8));
        doc->setText(TextUtil::fromUtf8(utf8));
        const std::vector<std::string> fromCodePoints = paragraphSummaries();

        build({U"old", U"text"});
        doc->selectSegment(0, 1, 1, 2);
        doc->setText(utf8);
        EXPECT_EQ(paragraphSummaries(), fromCodePoints);
        EXPECT_FALSE(doc->isSelected());
        EXPECT_EQ(caret(), "(0,0,T)");
        EXPECT_TRUE(indexesContiguous());
    }
}

// Plain text handed over in slices makes the paragraphs the whole text
// makes, wherever the slices end: inside a line, a character or a CR LF.
// The giver overwrites one buffer with each slice, so a slice read after the
// next was asked for would show.
TEST_F(FTDocumentStructureTest, PlainTextInSlicesMakesTheParagraphsOfTheWholeText)
{
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        ""sv,
        "\r"sv,
        "one\r\ntwo\r\n\r\nthree\r"sv,
        "a\n\rb\n\n\r\r\n"sv,
        "Gr\xC3\xBC\xC3\x9F" "e\r\n\xD0\x9C\xD0\xB8\xD1\x80\t\xF0\x9F\x98\x80\n\xE4\xB8\xAD\xE6\x96\x87"sv,
        "a line long enough to run over several slices\r\nand a short one\n"sv,
    };
    for (const std::string_view utf8 : cases) {
        doc->setText(utf8);
        const std::vector<std::string> whole = paragraphSummaries();
        for (size_t size = 1; size <= utf8.size() + 1; ++size) {
            SCOPED_TRACE(std::string(utf8) + " in slices of " + std::to_string(size));
            build({U"old", U"text"});
            size_t at = 0;
            std::string buffer;
            doc->setTextFrom([&]() -> std::string_view {
                buffer.assign(utf8.substr(at, size));
                at += buffer.size();
                return buffer;
            });
            EXPECT_EQ(paragraphSummaries(), whole);
            EXPECT_TRUE(indexesContiguous());
        }
    }
}

TEST_F(FTDocumentStructureTest, RangesOfPlainText)
{
    build({U"ab", U"cd", U"ef"});
    doc->getParagraph(1)->addObject(picture());
    const std::pair<std::pair<int, int>, std::pair<int, int>> ranges[] = {
        {{0, 1}, {0, 2}}, {{0, 1}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 0}, {2, 1}}, {{0, 2}, {9, 0}}};
    const char32_t* expected[] = {U"b", U"b\rc", U"b\rc", U"ab\rcd \re", U""};
    for (size_t i = 0; i < std::size(ranges); ++i) {
        const auto& [s, e] = ranges[i];
        EXPECT_EQ(doc->getText(doc->newInsertionOffset(s.first, s.second), doc->newInsertionOffset(e.first, e.second)),
                  Text(expected[i]))
            << i;
    }
    EXPECT_EQ(doc->getText(), Text(U"ab\rcd \ref"));
}

TEST_F(FTDocumentStructureTest, SetTextEndsTheSelectionAndResizeMode)
{
    build({U"abc"});
    const auto pic = picture();
    doc->addParagraph(paragraphOf({pic}, 1));
    doc->setResizePicture(pic, doc->getParagraph(1));
    doc->selectSegment(0, 0, 0, 2);
    selectionEvents = 0;
    doc->setText(U"new");
    EXPECT_FALSE(doc->isSelected());
    EXPECT_FALSE(doc->getResizeParagraph());
    EXPECT_EQ(selectionEvents, 1);
}

TEST_F(FTDocumentStructureTest, ParagraphListOperations)
{
    build({U"a", U"b", U"c"});
    const auto first = doc->insertNewParagraph();
    EXPECT_EQ(doc->getParagraph(0), first);
    EXPECT_EQ(texts(), "/a/b/c");
    EXPECT_TRUE(indexesContiguous());

    doc->combineParagraphs(1);
    EXPECT_EQ(texts(), "/ab/c");
    doc->combineParagraphs(2);
    EXPECT_EQ(texts(), "/ab/c") << "nothing after the last";
    EXPECT_TRUE(indexesContiguous());

    doc->deleteParagraph(doc->getParagraph(1)->getId());
    EXPECT_EQ(texts(), "/c");
    doc->deleteParagraph(-5);
    EXPECT_EQ(texts(), "/c");
    EXPECT_TRUE(indexesContiguous());

    EXPECT_FALSE(doc->insertNewParagraph(doc->newInsertionOffset(7, 0)));
    const auto copy = doc->insertParagraph(doc->getParagraph(1), 0);
    EXPECT_NE(copy, doc->getParagraph(2));
    EXPECT_EQ(texts(), "c//c");
    EXPECT_THROW(doc->insertParagraph(copy, 9), OutOfBoundsException);
}

} // namespace
