// Word and hyperlink boundaries over tables of texts: apostrophes, hyphens,
// leading spaces, paragraph ends, pictures, and links split over runs and
// paragraphs.

#include "DocumentEditingFixture.h"

namespace {

// Checks where the document puts the edges of words and hyperlinks around a position. A test
// builds small paragraphs, places the caret or makes an insertion offset, calls one of the
// document's boundary searches and compares the offsets that come back. Offsets count characters
// within a paragraph, and a picture takes one place, so the expected numbers can be counted off
// the texts. Where a table row brings its own text, the document is rebuilt for that row, so its
// answer doesn't depend on the row before.
class FTDocumentWordsTest : public DocumentEditingFixture {
protected:
    // A paragraph holding exactly these items, appended to the document.
    void append(std::initializer_list<std::shared_ptr<FTObject>> items)
    {
        // The index handed over is the count before the paragraph is added, so on a cleared
        // document the first one gets index 0 and the next gets 1.
        doc->addParagraph(paragraphOf(items, doc->getParagraphCount()));
    }
    // Sets the target on a finished run, which keeps the shown text apart from the target: runs
    // with different texts can share one target, as the joined links below need.
    std::shared_ptr<FTStyleRun> linkTo(const Text& text, const Text& target)
    {
        auto r = run(text);
        r->ChangeHyperLink(target, false);
        return r;
    }
};

TEST_F(FTDocumentWordsTest, WordBoundariesFromTheCaret)
{
    struct Case {
        std::vector<Text> paragraphs;
        // The caret's place. The paragraph number also picks the text shown in the failure
        // message, so it must be a valid index into the row's paragraphs.
        int32_t paragraph, offset;
        bool forward, skipTrailing;
        const char* answer;
    };
    const std::vector<Text> two = {U"abc def", U"hello world"};
    // In 'hello world' the space is at 5 and 'world' starts at 6. Forward from 2 stops at 5, and
    // skipping goes on over the space to 6. Backward from 8 stops at 6, and skipping goes back
    // over the space to 5. The last letter of an answer is T in the rows that end at offset 0 and
    // F in the others.
    const Case cases[] = {
        {two, 1, 2, true, false, "(1,5,F)"},
        {two, 1, 5, true, false, "(1,11,F)"},   // the space is skipped first
        {two, 1, 2, true, true, "(1,6,F)"},     // word and trailing dividers
        {two, 1, 8, false, false, "(1,6,F)"},
        {two, 1, 6, false, false, "(1,0,T)"},
        {two, 1, 8, false, true, "(1,5,F)"},
        {two, 1, 0, false, false, "(0,4,F)"},   // over the paragraph end into 'def'
        {two, 0, 7, true, false, "(1,5,F)"},    // over the paragraph end, to the end of 'hello'
        {two, 1, 11, true, false, "(1,11,F)"},  // the end of the document
        {two, 0, 0, false, false, "(0,0,T)"},   // the start of the document
        {{U"  ab"}, 0, 2, false, false, "(0,0,T)"},  // leading spaces: no endless loop
        {{U"x ab"}, 0, 4, false, false, "(0,2,F)"},
        {{U" ab"}, 0, 3, false, false, "(0,0,T)"},   // the word scan reaching the start answers it
        {{U"ab", U"", U"cd"}, 0, 2, true, false, "(1,0,T)"},  // an empty paragraph stops the scan
        {{U"it's ok"}, 0, 1, true, false, "(0,4,F)"},
        {{U"e-mail"}, 0, 0, true, false, "(0,1,F)"},
        {{U"e-mail"}, 0, 6, false, false, "(0,2,F)"},
    };
    for (const Case& c : cases) {
        build(c.paragraphs);
        doc->setInsertionPoint(c.paragraph, c.offset, false);
        EXPECT_EQ(at(doc->findWordBoundaryAtInsertion(c.forward, c.skipTrailing)), c.answer)
            << TextUtil::toUtf8(c.paragraphs[static_cast<size_t>(c.paragraph)]) << " @" << c.offset
            << (c.forward ? " forward" : " backward") << (c.skipTrailing ? " skipping" : "");
    }
}

TEST_F(FTDocumentWordsTest, APictureBelongsToTheWordWhenMovingButDividesOtherwise)
{
    build({});
    // Empties the paragraph first, so the offsets below follow from the three items alone: 'ab'
    // covers 0 to 2, the picture 2 to 3, 'cd' 3 to 5, then the space.
    doc->getParagraph(0)->clearItems(-1);
    for (const auto& item : std::vector<std::shared_ptr<FTObject>>{run(U"ab"), picture(), run(U"cd ef")})
        doc->getParagraph(0)->addObject(item);
    doc->getParagraph(0)->updatePositions(true);
    // Moving by words runs straight over the picture and stops at the space, at 5. The searches
    // below treat the same picture as a divider, so the word around 4 starts at 3, and offsets 1
    // and 4 lie in different words.
    EXPECT_EQ(at(doc->findWordBoundaryAtInsertion(true, false)), "(0,5,F)");

    FTInsertionOffset start = FTInsertionOffset::unset();
    FTInsertionOffset end = FTInsertionOffset::unset();
    EXPECT_FALSE(doc->findWordBoundaryAtOffset(doc->newInsertionOffset(0, 2), start, end));
    EXPECT_TRUE(doc->findWordBoundaryAtOffset(doc->newInsertionOffset(0, 4), start, end));
    EXPECT_EQ(start.offset, 3);
    EXPECT_EQ(end.offset, 5);
    EXPECT_FALSE(doc->inSameWord(doc->newInsertionOffset(0, 1), doc->newInsertionOffset(0, 4)));
    EXPECT_TRUE(doc->inSameWord(doc->newInsertionOffset(0, 3), doc->newInsertionOffset(0, 5)));
}

TEST_F(FTDocumentWordsTest, TheWordAroundAPosition)
{
    struct Case {
        const char32_t* text;
        int32_t offset;
        // A start of -1 is what marks a row without a word; the end is then not compared.
        int32_t start, end;  // -1: no word
    };
    // A position has a word around it when there are word characters on both sides. Offsets 0, 5,
    // 6 and 11 of 'hello world' each touch a word on one side at most, so they find none. The
    // hyphen of 'e-mail' divides, which leaves 2 to 6 around offset 4, while the apostrophe of
    // 'it's' doesn't.
    const Case cases[] = {
        {U"hello world", 2, 0, 5},  {U"hello world", 8, 6, 11}, {U"hello world", 0, -1, -1},
        {U"hello world", 11, -1, -1}, {U"hello world", 5, -1, -1}, {U"hello world", 6, -1, -1},
        {U"it's", 2, 0, 4},         {U"e-mail", 4, 2, 6},       {U"caf\u00e9 bar", 2, 0, 4},
        {U"a\tbc", 3, 2, 4},
    };
    for (const Case& c : cases) {
        // The extra first paragraph puts the text under test in paragraph 1, so an answer that
        // lost its paragraph number and gave 0 would show.
        build({U"x", c.text});
        doc->setInsertionPoint(1, c.offset, false);
        FTInsertionOffset start = FTInsertionOffset::unset();
        FTInsertionOffset end = FTInsertionOffset::unset();
        const bool found = doc->findWordBoundaryAtInsertion(start, end);
        EXPECT_EQ(found, c.start >= 0) << TextUtil::toUtf8(c.text) << " @" << c.offset;
        if (found) {
            EXPECT_EQ(start.offset, c.start) << TextUtil::toUtf8(c.text) << " @" << c.offset;
            EXPECT_EQ(end.offset, c.end) << TextUtil::toUtf8(c.text) << " @" << c.offset;
            EXPECT_EQ(start.paragraph, 1);
            EXPECT_EQ(end.paragraph, 1);
        }
    }
}

TEST_F(FTDocumentWordsTest, PositionsInTheSameWord)
{
    // 'it's' covers 0 to 4, the hyphen is at 6, the two spaces are at 11 and 12, and the text ends
    // at 14. Offsets 5 and 8 therefore lie on either side of the hyphen, and 12 lies between the
    // spaces.
    build({U"it's e-mail  x", U"more"});
    auto p = [&](int32_t paragraph, int32_t offset) { return doc->newInsertionOffset(paragraph, offset); };
    EXPECT_TRUE(doc->inSameWord(p(0, 0), p(0, 4)));
    EXPECT_FALSE(doc->inSameWord(p(0, 5), p(0, 8)));
    EXPECT_TRUE(doc->inSameWord(p(0, 12), p(0, 12))) << "equal positions, even between dividers";
    EXPECT_FALSE(doc->inSameWord(p(0, 14), p(1, 0))) << "different paragraphs";
    EXPECT_FALSE(doc->inSameWord(FTInsertionOffset::unset(doc), p(0, 0)));
}

TEST_F(FTDocumentWordsTest, ALinkIsFoundFromInsideItAndFromJustAroundIt)
{
    build({});
    doc->getParagraph(0)->clearItems(-1);
    doc->getParagraph(0)->addObject(link(U"LINK"));
    doc->getParagraph(0)->addObject(run(U"xyz"));
    doc->getParagraph(0)->updatePositions(true);
    // The link covers 0 to 4 and the plain text 4 to 7. The link is still found from 5 and 6, past
    // its end, but no longer from 7.
    const std::pair<int32_t, bool> cases[] = {{0, true}, {2, true}, {4, true}, {5, true}, {6, true}, {7, false}};
    for (const auto& [offset, found] : cases) {
        doc->setInsertionPoint(0, offset, false);
        // Paragraph 9 doesn't exist here, so these values can't be mistaken for an answer. They
        // must still be there when no link is found, which shows that a failed search leaves its
        // outputs untouched.
        FTInsertionOffset start = doc->newInsertionOffset(9, 9);
        FTInsertionOffset end = doc->newInsertionOffset(9, 9);
        EXPECT_EQ(doc->findHyperLinkBoundaryAtOffset(doc->getInsertionOffset(), start, end), found) << offset;
        EXPECT_EQ(start.paragraph, found ? 0 : 9) << offset;
        EXPECT_EQ(start.offset, found ? 0 : 9) << offset;
        EXPECT_EQ(end.paragraph, found ? 0 : 9) << offset;
        EXPECT_EQ(end.offset, found ? 4 : 9) << offset;
    }
}

TEST_F(FTDocumentWordsTest, ALinkSpansRunsItemsAndParagraphsWithTheSameTarget)
{
    const Text url = U"https://example.org/";
    struct Case {
        const char* what;
        std::function<void()> make;
        int32_t paragraph, offset;
        const char* range;
    };
    const Case cases[] = {
        {"three runs and a picture",
         [&] {
             // 'ab' covers 4 to 6, the picture 6 to 7, 'cd' 7 to 9 and 'ef' 9 to 11. From 8 the
             // range grows both ways to 4 and 11: the picture doesn't break it, and targets that
             // differ in letter case count as the same.
             append({run(U"see "), linkTo(U"ab", url), picture(), linkTo(U"cd", U"HTTPS://EXAMPLE.ORG/"),
                     linkTo(U"ef", url), run(U" end")});
         },
         0, 8, "(0,4,F)-(0,11,F)"},
        {"another target ends it",
         [&] { append({linkTo(U"ab", url), linkTo(U"cd", U"https://other.org/"), linkTo(U"ef", url)}); }, 0, 3,
         "(0,2,F)-(0,4,F)"},
        {"over an empty paragraph",
         [&] {
             append({run(U"x"), linkTo(U"ab", url)});
             append({run(U"")});
             append({linkTo(U"cd", url), run(U"y")});
         },
         2, 1, "(0,1,F)-(2,2,F)"},
        {"the run found across a paragraph end",
         [&] {
             // The caret is at the start of a paragraph without a link, so the search looks back
             // over the paragraph end and answers with 'ab', from 1 to 3 of the paragraph before.
             append({run(U"x"), linkTo(U"ab", url)});
             append({run(U"plain")});
         },
         1, 0, "(0,1,F)-(0,3,F)"},
    };
    for (const Case& c : cases) {
        build({});
        // Removes the paragraph that build leaves, so the first one a row appends has index 0, as
        // the expected ranges assume.
        doc->clearParagraphs();
        c.make();
        doc->setInsertionPoint(c.paragraph, c.offset, false);
        FTInsertionOffset start = FTInsertionOffset::unset();
        FTInsertionOffset end = FTInsertionOffset::unset();
        ASSERT_TRUE(doc->findHyperLinkBoundaryAtOffset(doc->getInsertionOffset(), start, end)) << c.what;
        EXPECT_EQ(at(start) + "-" + at(end), c.range) << c.what;
    }
}

} // namespace
