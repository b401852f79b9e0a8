// Points of the view as document positions on a composed page-view document
// with fixed metrics, where the three hit tests part ways; and positions as
// items, pictures, characters and absolute offsets.

#include "DocumentEditingFixture.h"
#include "FTDocumentPaginationFixture.h"

#include <optional>

namespace {

std::string hitShown(const std::optional<FTInsertionOffset>& o)
{
    return o ? DocumentEditingFixture::at(*o) : "none";
}

// A 3 x 3.5 inch page with 1 inch margins: text from x 72 to 144 and from
// y 72 to 180 on each page; pages 262 display pixels apart. Every line is 20
// high and "abcdefg" at 8 pixels a character.
//   page 0: paragraph 0 (lines 0-1 at y 72 and 92), paragraph 1 lines 0-2 (y 112..172)
//   page 1: paragraph 1 line 3 (y 72), paragraph 2 (y 92)
class FTDocumentHitTestPageTest : public PaginationFixture {
protected:
    FTDocumentHitTestPageTest()
    {
        addLines(2);
        addLines(4);
        addLines(1);
        doc->compose();
        // The hit tests read the slices where they were last drawn.
        view->resize(300, 900);
        doc->draw(0, 0, 900);
    }
};

TEST_F(FTDocumentHitTestPageTest, TheThreeHitTestsPartWaysOutsideTheText)
{
    ASSERT_EQ(slices(), (std::vector<std::string>{"0:0:0-1@0", "1:0:0-2@40", "1:1:3-3@0", "2:1:0-0@20"}));
    struct Case {
        const char* what;
        int32_t x, y;
        const char* xy;         // findXYOffset and findCharacterOffset
        const char* insertion;  // findInsertionOffset
    };
    const int32_t page1 = 262;
    const Case cases[] = {
        {"inside a line", 72 + 8 * 3 + 2, 80, "(0,3,F)", "(0,3,F)"},
        {"margin left of a wrapped line", 10, 100, "(0,8,T)", "(0,8,T)"},
        {"right of a wrapped line", 200, 80, "(0,8,F)", "(0,8,F)"},
        {"right of a paragraph's last line", 200, 100, "(0,16,F)", "(0,16,F)"},
        {"continued on the next page", 72 + 8 * 3 + 2, page1 + 80, "(1,27,F)", "(1,27,F)"},
        {"above a page's first line", 100, page1 + 30, "none", "(1,24,F)"},
        {"below a page's last line", 100, 176, "none", "(1,23,F)"},
        {"below the last page", 100, 3 * page1 + 40, "none", "(2,7,F)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitShown(doc->findXYOffset(c.x, c.y)), c.xy) << c.what;
        EXPECT_EQ(hitShown(doc->findCharacterOffset(c.x, c.y)), c.xy) << c.what;
        EXPECT_EQ(hitShown(doc->findInsertionOffset(c.x, c.y)), c.insertion) << c.what;
    }
    // Right of the page's width only the pointer test gives nothing.
    EXPECT_EQ(hitShown(doc->findXYOffset(300, 100)), "none");
    EXPECT_EQ(hitShown(doc->findCharacterOffset(300, 100)), "(0,16,F)");
    EXPECT_EQ(hitShown(doc->findInsertionOffset(300, 100)), "(0,16,F)");
}

TEST_F(FTDocumentHitTestPageTest, AClickPlacesTheCaretAndHandsBackTheBias)
{
    int changes = 0;
    view->initialized = true;
    view->InsertionPointChanged = [&](const FTInsertionOffset&, const FTInsertionOffset&) { ++changes; };
    bool bias = false;
    EXPECT_TRUE(doc->findInsertionPoint(10, 100, bias));
    EXPECT_TRUE(bias);
    EXPECT_EQ(DocumentEditingFixture::at(doc->getInsertionOffset()), "(0,8,T)");
    EXPECT_EQ(changes, 1);

    EXPECT_TRUE(doc->findInsertionPoint(100, 3 * 262 + 40, bias));
    EXPECT_FALSE(bias);
    EXPECT_EQ(DocumentEditingFixture::at(doc->getInsertionOffset()), "(2,7,F)");
}

TEST_F(FTDocumentHitTestPageTest, LineStartsAreBetweenLines)
{
    // Paragraph 1: four lines of 8, 8, 8 and 7 characters.
    const std::pair<int32_t, bool> cases[] = {{0, true}, {8, true}, {16, true}, {24, true},
                                              {31, false}, {5, false}, {9, false}};
    for (const auto& [offset, between] : cases)
        EXPECT_EQ(doc->isOffsetBetweenLines(FTInsertionOffset(doc, 1, offset, false)), between) << offset;
}

class FTDocumentPositionTest : public DocumentEditingFixture {};

TEST_F(FTDocumentPositionTest, ItemsPicturesAndCharactersAtPositions)
{
    build({U"abcdef", U"xy"});
    const auto pic = picture();
    doc->getParagraph(1)->addObject(pic);
    doc->getParagraph(1)->addObject(run(U"z"));

    const auto c = std::dynamic_pointer_cast<FTStyleRun>(doc->getObjectAtOffset(doc->newInsertionOffset(0, 3)));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getText(false), U"c");
    EXPECT_EQ(doc->getParagraph(0)->getText(false), U"abcdef") << "the document's run is untouched";
    const auto none = std::dynamic_pointer_cast<FTStyleRun>(doc->getObjectAtOffset(doc->newInsertionOffset(0, 0)));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getLength(), 0);
    EXPECT_FALSE(doc->getObjectAtOffset(doc->newInsertionOffset(0, 7)));
    EXPECT_FALSE(doc->getObjectAtOffset(doc->newInsertionOffset(5, 1)));

    EXPECT_EQ(doc->getPictureAtOffset(doc->newInsertionOffset(1, 3)), pic);
    EXPECT_EQ(doc->getPictureAtOffset(doc->newInsertionOffset(1, 2)), nullptr) << "before the picture";

    EXPECT_EQ(doc->getCharacter(doc->newInsertionOffset(0, 0)), U"a");
    EXPECT_EQ(doc->getCharacter(doc->newInsertionOffset(0, 6)), U"");
    EXPECT_EQ(doc->getCharacter(doc->newInsertionOffset(1, 2)), Text(1, U'\0')) << "a picture reads as character 0";
}

TEST_F(FTDocumentPositionTest, AbsoluteOffsetsCountCharactersAndNoMarks)
{
    build({U"ab\U0001F600de", U"", U"fghijkl"});
    const auto last = doc->getParagraph(2);
    EXPECT_EQ(doc->getParagraphStart(2), 5);
    EXPECT_EQ(doc->getParagraphStart(0), 0);
    EXPECT_EQ(doc->getParagraphStart(last), 5);
    EXPECT_EQ(doc->insertionPointToOffset(2, 9), 12) << "the offset clamped to its paragraph";
    EXPECT_EQ(doc->insertionPointToOffset(3, 4), 12) << "one past the last paragraph: the end";
    EXPECT_EQ(doc->insertionPointToOffset(-1, 4), 0);
    EXPECT_EQ(doc->insertionPointToOffset(0, 3), 3);
    EXPECT_EQ(doc->findParagraphIndex(last->getId()), 2);
    EXPECT_EQ(doc->findParagraphOffset(last->getId()), 5);
    EXPECT_EQ(doc->findParagraphIndex(-7), -1);
    EXPECT_EQ(doc->findParagraphOffset(-7), -1);
    const auto stranger = paragraphOf({run(U"q")});
    EXPECT_EQ(doc->getParagraphStart(stranger), 12) << "not in the document: the total length";
}

} // namespace
