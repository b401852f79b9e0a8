/*
 * Checks the text and the word count that a paragraph builds from its items, and the caches behind
 * them. The whole text comes in two forms, chosen by a flag, that differ in how a picture reads; a
 * part is asked for by first and last position, counted from 1. Results are kept until makeDirty,
 * so code that edits a run directly must call it before reading again.
 */
#include "ParagraphFixture.h"

class FTParagraphTextTest : public ParagraphFixture {};

TEST_F(FTParagraphTextTest, PicturesReadAsSpaceOrNulAndTabsAsTabsInBothForms)
{
    auto p = paragraphOf({run(U"ab"), picture(), run(U"cd"), tab(), run(U"e")});
    EXPECT_EQ(p->getText(false), Text(U"ab cd\te"));
    // The NUL is built by count, since a plain literal would end at it.
    EXPECT_EQ(p->getText(true), Text(U"ab", 2) + Text(1, U'\0') + Text(U"cd\te"));
    EXPECT_EQ(p->getWordCount(), 3);

    // A marker gives one character although it holds no position.
    auto marked = paragraphOf({run(U"ab"), marker(), run(U"cd")});
    EXPECT_EQ(marked->getText(false), Text(U"ab cd"));
    // After a marker, an index into the text is therefore one ahead of the position in the
    // paragraph.
    EXPECT_EQ(marked->getLength(), 4);
}

TEST_F(FTParagraphTextTest, PartsOfTheTextKeepTabsAndPictures)
{
    auto abc = paragraphOf({run(U"abc")});
    auto tabbed = paragraphOf({run(U"a"), tab(), run(U"b")});
    auto pictured = paragraphOf({run(U"ab"), picture(), run(U"cd")});
    auto markedEnd = paragraphOf({run(U"abc"), marker()});
    struct Case {
        std::shared_ptr<FTParagraph> p;
        int32_t start, end;
        Text part;
    };
    // An end past the text is cut back, and a start past it, as in 4 to 5 of "abc", gives an empty
    // text. The marker at the end adds no character to a part.
    const std::vector<Case> cases = {
        {abc, 2, 3, U"bc"},      {abc, 2, 10, U"bc"},         {abc, 4, 5, U""},
        {tabbed, 1, 3, U"a\tb"}, {tabbed, 2, 3, U"\tb"},      {tabbed, 2, 2, U"\t"},
        {pictured, 2, 4, U"b c"}, {pictured, 3, 3, U" "},     {pictured, 1, 99, U"ab cd"},
        {markedEnd, 2, 9, U"bc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.p->getText(c.start, c.end), c.part) << c.start << ".." << c.end;
    EXPECT_EQ(paragraphOf({run(U"")})->getText(1, 1), Text());
}

TEST_F(FTParagraphTextTest, WordsAreSeparatedByDividers)
{
    struct Case {
        Text text;
        int32_t words;
    };
    // An apostrophe and a no-break space do not divide words, but a comma and a hyphen do, even
    // inside a number: "1,000" counts as two. Runs of blanks add no empty words.
    const std::vector<Case> cases = {
        {U"it's a test", 3}, {U"one,two", 2},        {U"1,000", 2},   {U"caf\u00E9 au lait", 3},
        {U"   ", 0},         {U"", 0},               {U"  lead", 1},  {U"a\u00A0b", 1},
        {U"end.", 1},        {U"x-ray [note]", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paragraphOf({run(c.text)})->getWordCount(), c.words) << TextUtil::toUtf8(c.text);
    EXPECT_EQ(paragraphOf({run(U"a"), tab(), run(U"b"), picture(), run(U"c")})->getWordCount(), 3);
}

TEST_F(FTParagraphTextTest, CachesAreBuiltAgainAfterAChange)
{
    auto p = paragraphOf({run(U"one two")});
    EXPECT_EQ(p->getText(false), Text(U"one two"));
    EXPECT_EQ(p->getWordCount(), 2);
    // The run is changed behind the paragraph's back, so the old text and count must still be
    // answered until makeDirty.
    std::dynamic_pointer_cast<FTStyleRun>(p->getItem(0))->appendText(U" three");
    EXPECT_EQ(p->getText(false), Text(U"one two"));  // cached
    EXPECT_EQ(p->getWordCount(), 2);
    p->makeDirty();
    EXPECT_EQ(p->getText(false), Text(U"one two three"));
    EXPECT_EQ(p->getText(true), Text(U"one two three"));
    EXPECT_EQ(p->getWordCount(), 3);
}

// Only the paragraphs asked last keep their text: many asked in turn, one
// changed among them, and paragraphs gone and made anew each read their own.
TEST_F(FTParagraphTextTest, ParagraphsAskedInTurnReadTheirOwnText)
{
    std::vector<std::shared_ptr<FTParagraph>> all;
    const auto textOf = [](int i) { return Text(U"text ") + TextUtil::fromUtf8(std::to_string(i)); };
    // Even paragraphs end in a tab and a picture, so their two forms differ and a mix-up between
    // forms would show as well as one between paragraphs.
    for (int i = 0; i < 20; ++i)
        all.push_back(i % 2 ? paragraphOf({run(textOf(i))}) : paragraphOf({run(textOf(i)), tab(), picture()}));
    // The second round returns to paragraphs whose text may have given way to later ones.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(all[size_t(i)]->getText(false), textOf(i) + (i % 2 ? U"" : U"\t "));
            EXPECT_EQ(all[size_t(i)]->getText(true), textOf(i) + (i % 2 ? Text(U"") : Text(U"\t\0", 2)));
        }
    std::dynamic_pointer_cast<FTStyleRun>(all[4]->getItem(0))->appendText(U" more");
    all[4]->makeDirty();
    EXPECT_EQ(all[3]->getText(false), textOf(3));
    EXPECT_EQ(all[4]->getText(false), textOf(4) + U" more\t ");
    EXPECT_EQ(all[5]->getText(false), textOf(5));

    // A paragraph that goes takes its text with it, wherever the next is made.
    for (int i = 0; i < 20; ++i) {
        // Letting go of the old paragraph before making the next allows the new one to land at the
        // same address, where a leftover cache entry would answer with the old text.
        all[size_t(i)] = nullptr;
        all[size_t(i)] = paragraphOf({run(U"new " + textOf(i))});
        EXPECT_EQ(all[size_t(i)]->getText(false), U"new " + textOf(i));
    }
}
