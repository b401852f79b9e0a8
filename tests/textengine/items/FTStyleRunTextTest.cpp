/*
 * Checks the text of a run: its length, deletions, insertions, changes of case, cloning and dump.
 * The runs are made without a font or size, so they start from the defaults. deleteLeft,
 * deleteRight and deleteMid count from 1 within the run, while deleteText and insertText take
 * positions in the paragraph; tests of the latter put the run behind a four-character one, so that
 * it starts at 5. When an earlier run grows, updatePositions has to bring the later start up to
 * date before the next insertion.
 */
#include "EngineFixture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/items/FTStyleRun.h"

class FTStyleRunTextTest : public EngineFixture {
protected:
    std::shared_ptr<FTStyleRun> run(const Text& text) { return std::make_shared<FTStyleRun>(view.get(), text, true, -1); }

    // A paragraph whose runs hold the given texts, numbered from 1.
    std::shared_ptr<FTParagraph> paragraphOf(std::initializer_list<std::shared_ptr<FTStyleRun>> runs)
    {
        auto paragraph = std::make_shared<FTParagraph>(view.get(), 0);
        // The paragraph holds these very objects, not clones: the tests go on editing them through
        // their own pointers and read the start positions it gave them.
        for (const auto& r : runs)
            paragraph->addObjectFast(r);
        return paragraph;
    }
};

TEST_F(FTStyleRunTextTest, EmptinessAndTrustedLengths)
{
    auto empty = std::make_shared<FTStyleRun>(view.get(), true);
    EXPECT_EQ(empty->getLength(), 0);
    EXPECT_TRUE(empty->isEmpty(true));
    EXPECT_TRUE(empty->isEmpty(false));
    EXPECT_FALSE(empty->isMonolithic());

    auto spaces = run(U"   ");
    // With false, a run of nothing but spaces counts as empty; with true, its spaces count as
    // content.
    EXPECT_TRUE(spaces->isEmpty(false));
    EXPECT_FALSE(spaces->isEmpty(true));

    // A length passed in is taken on trust, so 5 is reported for three characters. With -1 the run
    // counts for itself and gets 3.
    spaces->setText(U"abc", 5);
    EXPECT_EQ(spaces->getLength(), 5);
    spaces->setText(U"abc", -1);
    EXPECT_EQ(spaces->getLength(), 3);

    // Positions count code points, not bytes or UTF-16 units.
    auto wide = run(U"a\U0001F600\u00E9");
    EXPECT_EQ(wide->getLength(), 3);
    EXPECT_EQ(wide->getCharacter(2), Text(U"\U0001F600"));
    // One past the last character gives an empty text.
    EXPECT_EQ(wide->getCharacter(4), Text());
    EXPECT_EQ(wide->getText(2, 3), Text(U"\U0001F600\u00E9"));
}

TEST_F(FTStyleRunTextTest, UnsetFontAndSizeReadAsDefaultsAndAreKept)
{
    auto r = run(U"x");
    EXPECT_EQ(r->font(), Text(U"Arial"));
    EXPECT_EQ(r->fontSize(), 12);
    // The run already has its 12 points, so the new default does not reach it. Setting a size of 0
    // or less, as below, makes it take the view's 20.
    view->setDefaultFontSize(20);
    EXPECT_EQ(r->fontSize(), 12);

    r->setFont(U"  Liberation Serif \t");
    EXPECT_EQ(r->font(), Text(U"Liberation Serif"));
    // A name of blanks has nothing left once trimmed and falls back to the default font, as the
    // two system names do.
    for (const Text& name : {Text(U"System"), Text(U"smallsystem"), Text(U"  ")}) {
        r->setFont(name);
        EXPECT_EQ(r->font(), Text(U"Arial"));
    }
    r->setFontSize(0);
    EXPECT_EQ(r->fontSize(), 20);
    r->setFontSize(-4);
    EXPECT_EQ(r->getFontSize(), 20);
}

TEST_F(FTStyleRunTextTest, DeletionsKeepTheRightCharacters)
{
    auto r = run(U"abc");
    r->setSaveState(true);
    // The position given is the first character kept: 1 removes nothing, 2 leaves "bc", and 9,
    // past the end, empties the run. Position 0 is ignored and leaves the saved flag set, whereas
    // 1 clears it although the text stays the same.
    r->deleteLeft(0);
    EXPECT_TRUE(r->isSaved());
    r->deleteLeft(1);
    EXPECT_EQ(r->getText(false), Text(U"abc"));
    EXPECT_FALSE(r->isSaved());
    r->deleteLeft(2);
    EXPECT_EQ(r->getText(false), Text(U"bc"));
    r->deleteLeft(9);
    EXPECT_EQ(r->getLength(), 0);

    r = run(U"abc");
    // Here the position is the last character kept: 4 lies past the end and changes nothing, 2
    // leaves "ab", 0 leaves nothing.
    r->deleteRight(4);
    EXPECT_EQ(r->getText(false), Text(U"abc"));
    r->deleteRight(2);
    EXPECT_EQ(r->getText(false), Text(U"ab"));
    r->deleteRight(0);
    EXPECT_EQ(r->getLength(), 0);

    r = run(U"abcde");
    // Both ends are included: 2 to 2 removes just "b", and 2 to 4 then takes "cde" out of "acde".
    r->deleteMid(2, 2);
    EXPECT_EQ(r->getText(false), Text(U"acde"));
    r->deleteMid(2, 4);
    EXPECT_EQ(r->getText(false), Text(U"a"));
    EXPECT_EQ(r->getLength(), 1);

    // Each line ending (CR LF counts one) becomes a space: words stay apart.
    r = run(U"a\r\nb\nc\rd\n\n");
    // Ten characters become nine, as only the CR LF pair shrinks. The two line feeds at the end
    // are separate endings and give two spaces.
    r->lineEndingsToSpaces();
    EXPECT_EQ(r->getText(false), Text(U"a b c d  "));
    EXPECT_EQ(r->getLength(), 9);
}

TEST_F(FTStyleRunTextTest, PositionalEditsCountFromTheParagraph)
{
    // The run stands at paragraph position 5, behind a four-character run.
    auto before = run(U"1234");
    auto r = run(U"abc");
    auto paragraph = paragraphOf({before, r});
    ASSERT_EQ(r->getStartPosition(), 5);

    // With the run starting at 5, paragraph position 6 is its second character, the "b".
    r->deleteText(6);
    EXPECT_EQ(r->getText(false), Text(U"ac"));
    EXPECT_EQ(r->getLength(), 2);

    struct Case {
        std::vector<std::pair<int, Text>> inserts;
        Text expected;
    };
    // Text goes in behind the character at the offset, so 4 puts it before "a" and 7 after "c". In
    // the last row "x" at 5 gives "axbc", "y" at 4 gives "yaxbc", and as "y" now stands at 5, "z"
    // at 5 follows it: "yzaxbc".
    const std::vector<Case> cases = {
        {{{4, U"x"}}, U"xabc"},
        {{{7, U"x"}}, U"abcx"},
        {{{5, U"x"}, {6, U"y"}}, U"axybc"},
        {{{5, U"xy"}, {7, U"z"}, {8, U"!"}}, U"axyz!bc"},
        {{{5, U"x"}, {4, U"y"}, {5, U"z"}}, U"yzaxbc"},
    };
    for (const Case& c : cases) {
        r->setText(U"abc", -1);
        for (const auto& [offset, s] : c.inserts)
            r->insertText(offset, s);
        EXPECT_EQ(r->getText(false), c.expected);
        EXPECT_EQ(r->getLength(), static_cast<int32_t>(c.expected.size()));
    }
}

TEST_F(FTStyleRunTextTest, TypingAfterTheRunMovedUsesTheCurrentText)
{
    auto before = run(U"1234");
    auto r = run(U"abc");
    auto paragraph = paragraphOf({before, r});

    r->insertText(5, U"x");  // "axbc", typing would continue at offset 6
    EXPECT_EQ(r->getText(false), Text(U"axbc"));

    // An edit in the item before moves the run one position on; offset 6 now
    // lies between "a" and "x".
    before->appendText(U"5");
    paragraph->updatePositions();
    ASSERT_EQ(r->getStartPosition(), 6);
    // Before the move, offset 6 was the end of the typed "x". Going on from there without regard
    // to the new start would give "axybc".
    r->insertText(6, U"y");
    EXPECT_EQ(r->getText(false), Text(U"ayxbc"));

    // Without a move, typing at the end of the last insertion goes on as usual.
    r->insertText(7, U"z");
    EXPECT_EQ(r->getText(false), Text(U"ayzxbc"));
}

TEST_F(FTStyleRunTextTest, CaseChanges)
{
    auto r = run(U"hello wORLD");
    r->changeToTitleCase(U"");
    EXPECT_EQ(r->getText(false), Text(U"Hello World"));

    r->setText(U"hello", -1);
    // The argument is what stands before the run. After "x" the first letter continues a word and
    // stays small; after a space, or with nothing before it, it starts one.
    r->changeToTitleCase(U"x");
    EXPECT_EQ(r->getText(false), Text(U"hello"));
    r->changeToTitleCase(U" ");
    EXPECT_EQ(r->getText(false), Text(U"Hello"));

    // An apostrophe does not end a word, so the "t" behind it stays small.
    r->setText(U"don't stop", -1);
    r->changeToTitleCase(U"");
    EXPECT_EQ(r->getText(false), Text(U"Don't Stop"));

    r->changeToUpperCase();
    EXPECT_EQ(r->getText(false), Text(U"DON'T STOP"));
    r->changeToLowerCase();
    EXPECT_EQ(r->getText(false), Text(U"don't stop"));
}

TEST_F(FTStyleRunTextTest, AppendingAndSaveState)
{
    auto r = run(U"ab");
    r->setSaveState(true);
    // Appending nothing leaves the text alone but still clears the saved flag.
    r->appendText(U"");
    EXPECT_EQ(r->getText(false), Text(U"ab"));
    EXPECT_FALSE(r->isSaved());
    r->appendText(U"\u00E9c");
    EXPECT_EQ(r->getText(false), Text(U"ab\u00E9c"));
    EXPECT_EQ(r->getLength(), 4);
}

TEST_F(FTStyleRunTextTest, CloneCarriesFormatTextAndIdButNotTheSavedFlag)
{
    auto r = run(U"Hello");
    r->bold = true;
    r->italic = true;
    r->setFont(U"Liberation Serif");
    r->setFontSize(30);
    r->changeColor(Color(0x336699));
    r->ChangeHyperLink(U"https://example.org", true);
    r->changeMisspelledWord(true);
    // Sets script level 1 and reduces the current size, so the clone has two sizes to carry: the
    // reduced one and the original 30.
    r->changeStyle(5, true);
    r->setSaveState(true);
    (void)r->getHeight(1.0);
    (void)r->getAscent(1.0);

    auto c = r->cloneRun();
    EXPECT_NE(c.get(), r.get());
    EXPECT_EQ(c->getId(), r->getId());
    EXPECT_EQ(c->getText(false), Text(U"Hello"));
    EXPECT_TRUE(c->bold);
    EXPECT_TRUE(c->italic);
    EXPECT_EQ(c->font(), Text(U"Liberation Serif"));
    EXPECT_EQ(c->fontSize(), r->fontSize());
    EXPECT_EQ(c->scriptLevel, 1);
    EXPECT_DOUBLE_EQ(c->getOriginalFontSize(), 30.0);
    EXPECT_TRUE(c->misspelled);
    EXPECT_EQ(c->textColor, Color(0x336699));
    EXPECT_EQ(c->hyperLink(), Text(U"https://example.org"));
    EXPECT_TRUE(c->inNewWindow());
    EXPECT_FALSE(c->isSaved());
    EXPECT_TRUE(r->isSaved());
    EXPECT_DOUBLE_EQ(c->measuredScale(), 1.0);
}

TEST_F(FTStyleRunTextTest, DumpListsPositionsTextAndFormat)
{
    auto r = run(U"ab");
    // The line already there must stay: dump appends, so the run's own lines start at index 1.
    std::vector<std::string> lines{"before"};
    r->dump(lines);
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(lines[1], "Style Run");
    // The run belongs to no paragraph, so its start position is 0 and not 1.
    EXPECT_EQ(lines[3], "Start Position: 0");
    EXPECT_EQ(lines[5], "text: \"ab\"");
    EXPECT_EQ(lines[6], "text length: 2");
    EXPECT_EQ(lines[10], "fontSize: 12");
    EXPECT_EQ(lines.back(), "");
}
