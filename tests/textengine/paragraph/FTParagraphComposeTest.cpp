/*
 * Builds small paragraphs out of runs, tabs and pictures, composes them into lines, and compares
 * the lines' texts, offsets, types, widths and heights with values worked out by hand. The compose
 * helper forces a run from the first line, which serves both as the plain case and as the
 * reference for restarts. Those restarts set a hint at the edited offset, compose from there, and
 * must end with the same lines as a full run. Much of the file concerns where spaces, tabs and
 * pictures go at a line break, which depends on the alignment. Further tests cover margins that
 * leave no room, a pending spell check and a composition that throws.
 */
#include "ParagraphFixture.h"
#include "FailingRun.h"
#include "common/FixedMetrics.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/core/FTSpellCheckWord.h"
#include "textengine/core/FTUtilities.h"

#include <stdexcept>
#include <string>
#include <vector>

// Composition with fixed metrics: a 12-point character is 6 points wide and
// 15 high, and the page's text area is one inch (72 points, twelve
// characters) wide.
class FTParagraphComposeTest : public ParagraphFixture {
protected:
    // The expected numbers below rest on this width: the page's margins take two of the three
    // inches. A different page width moves nearly all the breaks.
    FTParagraphComposeTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(3.0);
    }

    // Composes the paragraph from its first line.
    static void compose(FTParagraph& p)
    {
        // A hint of -1 asks for the first line. The dirty mark is needed as well, because
        // composeLines returns without doing anything on a paragraph that is not dirty.
        p.setComposeLinesHint(-1);
        p.makeDirty();
        p.composeLines();
    }

    // Each line's characters: a tab as "\t", a picture as "#".
    static std::vector<std::string> lineTexts(const FTParagraph& p)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p.getLine(i);
            std::string s;
            for (int32_t k = 0; k < line->getItemCount(); ++k) {
                const std::shared_ptr<FTObject> item = line->getItem(k);
                // A picture's own text reads as a space, so without this check " #" could not be
                // told from two spaces.
                if (dynamic_cast<const FTPicture*>(item.get()))
                    s += "#";
                else
                    s += TextUtil::toUtf8(item->getText(false));
            }
            texts.push_back(s);
        }
        return texts;
    }

    // Lines follow one another without gap or overlap, their items are
    // numbered from the line's start, and they add up to the paragraph.
    static void expectConsecutive(const FTParagraph& p)
    {
        // A failed ASSERT leaves only this helper, not the calling test, but it keeps the code
        // below from working on a paragraph without lines.
        ASSERT_GE(p.getLineCount(), 1);
        // Character positions count from 1. The lines "aaaa bbbb " and "cccc dddd" must therefore
        // report the offsets 1 and 11.
        int32_t next = 1;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p.getLine(i);
            // The one line of an empty paragraph has offset 0 instead of 1, so the offset is
            // compared only where there are characters.
            if (p.getLength() > 0) {
                EXPECT_EQ(line->getParagraphOffset(), next) << "line " << i;
            }
            int32_t position = line->getParagraphOffset();
            int32_t sum = 0;
            for (int32_t k = 0; k < line->getItemCount(); ++k) {
                EXPECT_EQ(line->getItem(k)->getStartPosition(), position) << "line " << i << " item " << k;
                position += line->getItem(k)->getLength();
                sum += line->getItem(k)->getLength();
            }
            EXPECT_EQ(sum, line->getLength()) << "line " << i;
            next += line->getLength();
        }
        // The sum over the lines catches characters lost at a break, which the comparison of
        // neighbouring lines would miss at the paragraph's end.
        EXPECT_EQ(p.getLineLength(0, p.getLineCount() - 1), p.getLength());
    }

    // As a member this is built after the base fixture and before the constructor's body, and it
    // lives until the test object is destroyed, so it covers the whole test.
    FixedMetricsScope metrics;
};

// Alignment 1 is left, 2 is centre and 3 is right. Left and centre leave the spaces at a break on
// the upper line, while right alignment hands them to the lower one.
TEST_F(FTParagraphComposeTest, WrapsWordsByAlignment)
{
    struct Case {
        const char* name;
        std::u32string text;
        int32_t alignment;
        double firstIndent;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"fits", U"short one", 1, 0, {"short one"}},
        {"left break keeps the space", U"aaaa bbbb cccc dddd", 1, 0, {"aaaa bbbb ", "cccc dddd"}},
        {"centre break keeps the space", U"aaaa bbbb cccc dddd", 2, 0, {"aaaa bbbb ", "cccc dddd"}},
        {"right break moves the space on", U"aaaa bbbb cccc dddd", 3, 0, {"aaaa bbbb", " cccc dddd"}},
        {"left takes both spaces", U"aaaa bbbbbb  cccc", 1, 0, {"aaaa bbbbbb  ", "cccc"}},
        {"centre takes both spaces", U"aaaa bbbbbb  cccc", 2, 0, {"aaaa bbbbbb  ", "cccc"}},
        {"right leads with both spaces", U"aaaa bbbbbb  cccc", 3, 0, {"aaaa bbbbbb", "  cccc"}},
        {"long word is cut", U"abcdefghijklmnopqrstuvwxyz", 1, 0, {"abcdefghijkl", "mnopqrstuvwx", "yz"}},
        {"long word after a word", U"ab cdefghijklmnopq", 1, 0, {"ab ", "cdefghijklmn", "opq"}},
        {"first indent narrows line 0", U"aaaaa bbbbb ccccc", 1, 0.25, {"aaaaa ", "bbbbb ccccc"}},
        {"no indent", U"aaaaa bbbbb ccccc", 1, 0, {"aaaaa bbbbb ", "ccccc"}},
        {"negative indent widens line 0", U"aaaaa bbbbbbbb cc", 1, -0.25, {"aaaaa bbbbbbbb ", "cc"}},
    };
    for (const Case& c : cases) {
        auto p = paragraphOf({run(c.text)});
        p->setAlignment(c.alignment);
        p->setFirstIndent(c.firstIndent);
        compose(*p);
        EXPECT_EQ(lineTexts(*p), c.lines) << c.name;
        expectConsecutive(*p);
    }
}

TEST_F(FTParagraphComposeTest, SpacesSkippedAtALineStartStayCovered)
{
    // The first run fills the line exactly; the space that follows in a run
    // of its own goes with the first line (left, centre) ...
    for (int32_t alignment : {1, 2}) {
        auto p = paragraphOf({run(U"aaaa bbbbbb"), bold(U" "), underlined(U" ccc")});
        p->setAlignment(alignment);
        compose(*p);
        EXPECT_EQ(lineTexts(*p), (std::vector<std::string>{"aaaa bbbbbb  ", "ccc"})) << alignment;
        expectConsecutive(*p);
    }
    {
        auto p = paragraphOf({run(U"aaaaaaaaaaaa"), bold(U" bbb")});
        compose(*p);
        EXPECT_EQ(lineTexts(*p), (std::vector<std::string>{"aaaaaaaaaaaa ", "bbb"}));
        expectConsecutive(*p);
    }
    // A line whose start skips such a space is measured from where it now
    // starts: twelve characters still fit on it.
    {
        auto p = paragraphOf({run(U"aaaaaaaaa"), tab(), run(U" bbbbbbbbbbbb cc")});
        p->setAlignment(2);
        compose(*p);
        EXPECT_EQ(lineTexts(*p), (std::vector<std::string>{"aaaaaaaaa\t ", "bbbbbbbbbbbb ", "cc"}));
        expectConsecutive(*p);
    }
    // ... and with right alignment a space left at a line's end before a
    // picture leads the next line instead of standing on both.
    auto pic = picture(20, 10);
    // Ten letters and the space take 66 points, and the 20 of the picture would make 86, so the
    // picture has to wrap and the space goes with it.
    auto p = paragraphOf({run(U"aaaaaaaaaa "), pic});
    p->setAlignment(3);
    compose(*p);
    EXPECT_EQ(lineTexts(*p), (std::vector<std::string>{"aaaaaaaaaa", " #"}));
    expectConsecutive(*p);
    // The letters are characters 1 to 10 and the space is 11, so a start of 12 shows that the
    // space is counted once.
    EXPECT_EQ(pic->getStartPosition(), 12);
}

TEST_F(FTParagraphComposeTest, TabsReachTheirStops)
{
    // Default stops lie 0.75 inch or 54 points apart. They come into play only beyond the
    // paragraph's own stop at 0.5 inch.
    doc->addDefaultTabStops(1, 0.75);
    auto t1 = tab();
    auto t2 = tab();
    auto p = paragraphOf({run(U"ab"), t1, run(U"cd"), t2, run(U"e")});
    p->addTabStop(1, 0.5);
    compose(*p);
    // The own stop at 36 points, then the default stop at 54 beyond it.
    EXPECT_EQ(t1->getTabPosition(), 0.5);
    EXPECT_EQ(t2->getTabPosition(), 0.75);
    ASSERT_EQ(p->getLineCount(), 1);
    // "ab" ends at 12 points, the first tab runs to 36, "cd" ends at 48, the second tab runs to 54
    // and "e" ends at 60.
    EXPECT_EQ(p->getLine(0)->getWidth(1.0), 60.0);

    // A tab from the start of a continuation line measures from that line's start.
    auto t3 = tab();
    // "aaaa bbbb ccc" is thirteen characters, one too many, so "ccc" opens the second line and the
    // tab behind it is placed there.
    auto q = paragraphOf({run(U"aaaa bbbb ccc"), t3, run(U"d")});
    q->addTabStop(1, 0.5);
    compose(*q);
    EXPECT_EQ(lineTexts(*q), (std::vector<std::string>{"aaaa bbbb ", "ccc\td"}));
    EXPECT_EQ(t3->getTabPosition(), 0.5);
    // "ccc" ends at 18 points, the tab runs to 36 and "d" adds 6. Measured from the paragraph's
    // start instead, the tab would already be beyond its stop.
    EXPECT_EQ(q->getLine(1)->getWidth(1.0), 42.0);

    // A word that fills the line exactly stays on it, and so does the tab
    // behind it, as spaces do.
    auto r = paragraphOf({run(U"aaaa bbbb cc"), tab(), run(U"d")});
    compose(*r);
    EXPECT_EQ(lineTexts(*r), (std::vector<std::string>{"aaaa bbbb cc\t", "d"}));
}

// With no stop left, the tab stretches to the right edge and uses up its line, so the text behind
// it must wrap. Under right alignment the tab wraps as a space does and then fills the second line
// alone, which pushes "cd" to a third.
TEST_F(FTParagraphComposeTest, TabPastTheLastStopReachesTheTextWidth)
{
    struct Case {
        int32_t alignment;
        std::vector<std::string> lines;
    };
    doc->addDefaultTabStops(1, 0);  // no stops at all
    for (const Case& c : {Case{1, {"ab\t", "cd"}}, Case{2, {"ab\t", "cd"}}, Case{3, {"ab", "\t", "cd"}}}) {
        auto t = tab();
        auto p = paragraphOf({run(U"ab"), t, run(U"cd")});
        p->setAlignment(c.alignment);
        compose(*p);
        EXPECT_EQ(lineTexts(*p), c.lines) << c.alignment;
        // The position is in inches, so 1.0 is the full text width of 72 points, whichever line
        // the tab ended on.
        EXPECT_EQ(t->getTabPosition(), 1.0);
        expectConsecutive(*p);
    }
}

TEST_F(FTParagraphComposeTest, PicturesWrapWhole)
{
    // Too wide for any line: alone on its line.
    auto wide = picture(100, 10);
    auto p = paragraphOf({run(U"ab "), wide, run(U" cd")});
    compose(*p);
    // The space behind the picture stays on the picture's line although that line is already
    // overfull, and " cd" is cut after it.
    EXPECT_EQ(lineTexts(*p), (std::vector<std::string>{"ab ", "# ", "cd"}));
    expectConsecutive(*p);
    // Does not fit after the text: starts the next line.
    auto small = picture(30, 10);
    // Eight letters take 48 points, and with the picture's 30 the line would need 78 of the 72
    // there are.
    auto q = paragraphOf({run(U"abcdefgh"), small});
    compose(*q);
    EXPECT_EQ(lineTexts(*q), (std::vector<std::string>{"abcdefgh", "#"}));
    // A line holds the paragraph's own picture, where the drawing records its place.
    EXPECT_EQ(q->getLine(1)->getItem(0).get(), small.get());
}

// The space before belongs to the first line and the space after to the last. A line's own height
// includes neither, but the paragraph's height does.
TEST_F(FTParagraphComposeTest, LineTypesAndSpacing)
{
    // The text breaks into "aaaa bbbb ", "cccc dddd " and "eeee", which gives one line of each
    // type.
    auto p = paragraphOf({run(U"aaaa bbbb cccc dddd eeee")});
    p->setLineSpacing(1.5);
    p->setBeforeSpace(0.25);
    p->setAfterSpace(0.5);
    compose(*p);
    ASSERT_EQ(p->getLineCount(), 3);
    const int32_t types[] = {FTLine::FirstLine, FTLine::MiddleLine, FTLine::LastLine};
    const double before[] = {0.25, 0, 0};
    const double after[] = {0, 0, 0.5};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p->getLine(i)->getLineType(), types[i]);
        EXPECT_EQ(p->getLine(i)->getBeforeSpace(), before[i]);
        EXPECT_EQ(p->getLine(i)->getAfterSpace(), after[i]);
        // The spacing of 1.5 multiplies the 15 points of the font's line height.
        EXPECT_EQ(p->getLine(i)->getHeight(1.0), 22.5);
    }
    // The spaces are given in inches: 0.25 is 18 points and 0.5 is 36, so the total is 67.5 + 54 =
    // 121.5.
    EXPECT_EQ(p->getHeight(true), 3 * 22.5 + 18 + 36);

    auto one = paragraphOf({run(U"one")});
    one->setBeforeSpace(0.25);
    one->setAfterSpace(0.5);
    compose(*one);
    ASSERT_EQ(one->getLineCount(), 1);
    // A single line is first and last at once, so it has a type of its own and carries both
    // spaces.
    EXPECT_EQ(one->getLine(0)->getLineType(), FTLine::OnlyLine);
    EXPECT_EQ(one->getLine(0)->getBeforeSpace(), 0.25);
    EXPECT_EQ(one->getLine(0)->getAfterSpace(), 0.5);
    EXPECT_EQ(one->getHeight(true), 15 + 18 + 36);
}

TEST_F(FTParagraphComposeTest, EmptyParagraphAndNotDirty)
{
    auto p = paragraphOf({run(U"")});
    p->setBeforeSpace(0.25);
    compose(*p);
    ASSERT_EQ(p->getLineCount(), 1);
    EXPECT_EQ(p->getLine(0)->getParagraphOffset(), 0);
    EXPECT_EQ(p->getLine(0)->getLineType(), FTLine::OnlyLine);
    EXPECT_EQ(p->getLine(0)->getItemCount(), 1);
    // The line shows a different run object from the paragraph's, unlike a picture, which is
    // shared between the two. Changing the paragraph's run therefore does not by itself change the
    // line.
    EXPECT_NE(p->getLine(0)->getItem(0).get(), p->getItem(0).get());
    EXPECT_EQ(p->getHeight(true), 15 + 18);

    // Not dirty: nothing changes, not even the hint.
    const std::shared_ptr<FTLine> line = p->getLine(0);
    p->setComposeLinesHint(5);
    p->composeLines();
    // The comparison is by pointer: an equal line that had been built anew would fail here.
    EXPECT_EQ(p->getLine(0), line);
    EXPECT_EQ(p->getComposeLinesHint(), 5);
}

// Composition has to finish, clear the dirty mark and give at least one line even when the margins
// or the indent use up the whole inch.
TEST_F(FTParagraphComposeTest, NoRoomStillGivesLines)
{
    struct Case {
        const char* name;
        double left, right, indent;
    };
    for (const Case& c : {Case{"margins fill the page", 0.5, 0.5, 0}, Case{"margins past the page", 0.75, 0.75, 0},
                          Case{"indent fills the first line", 0, 0, 1.0},
                          Case{"negative indent, no room after", 0.5, 0.5, -0.5}}) {
        for (const std::u32string& text : {std::u32string(U"ab cd"), std::u32string()}) {
            auto p = paragraphOf({run(text)});
            p->setLeftMargin(c.left);
            p->setRightMargin(c.right);
            p->setFirstIndent(c.indent);
            compose(*p);
            EXPECT_FALSE(p->isDirty()) << c.name;
            ASSERT_GE(p->getLineCount(), 1) << c.name;
            expectConsecutive(*p);
            // The reported widths must stay above zero even where the plain subtraction gives 0 or
            // -36 points.
            EXPECT_GT(p->getWrapWidth(), 0) << c.name;
            EXPECT_GT(p->getFirstLineWidth(2.0), 0) << c.name;
            EXPECT_EQ(p->getComposeLinesHint(), -1) << c.name;
        }
    }
}

TEST_F(FTParagraphComposeTest, RestartAfterInsertionEqualsFullComposition)
{
    // The text has 71 characters, so offset 71 below appends at its very end and offset 0 inserts
    // before its first character.
    const std::u32string text = U"one two three four five six seven eight nine ten eleven twelve thirteen";
    struct Case {
        int32_t alignment;
        int32_t offset;
        std::u32string inserted;
    };
    const std::vector<Case> cases = {
        {1, 30, U"x"},       {1, 30, U" "},      {1, 48, U"wwwwwwww "}, {2, 24, U"  "},
        {3, 30, U"x"},       {3, 36, U" "},      {1, 0, U"start "},     {1, 71, U" end"},
        {3, 22, U"zz zz"},   {2, 60, U"q"},
    };
    for (const Case& c : cases) {
        auto p = paragraphOf({run(text)});
        p->setAlignment(c.alignment);
        compose(*p);
        // Holding the old lines by shared pointer keeps them alive. Otherwise a new line could be
        // given a freed line's address and pass the identity check by chance.
        const std::vector<std::shared_ptr<FTLine>> before = [&] {
            std::vector<std::shared_ptr<FTLine>> v;
            for (int32_t i = 0; i < p->getLineCount(); ++i)
                v.push_back(p->getLine(i));
            return v;
        }();
        int32_t line = 0;
        int32_t inLine = 0;
        // The lookup comes before the insertion, while the lines still match the text. Left
        // aligned, offset 30 stands in the fourth line, "seven eight ".
        p->findLine(0, c.offset, true, line, inLine);

        p->insertString(c.offset, c.inserted);
        // The restart may have to begin above the caret's line. A space typed at offset 30 turns
        // "seven" into "se ven", and "se" then fits behind "five six ", eleven characters in all.
        p->setComposeLinesHint(c.offset);
        p->composeLines();
        const std::vector<std::string> restarted = lineTexts(*p);
        // The offsets are copied out now because the full composition below replaces the lines.
        std::vector<int32_t> offsets;
        for (int32_t i = 0; i < p->getLineCount(); ++i)
            offsets.push_back(p->getLine(i)->getParagraphOffset());
        expectConsecutive(*p);
        // The lines before the restart line are the very same objects.
        for (int32_t i = 0; i < line - 1; ++i)
            EXPECT_EQ(p->getLine(i), before[static_cast<size_t>(i)]) << c.offset << " line " << i;

        compose(*p);
        EXPECT_EQ(restarted, lineTexts(*p)) << "alignment " << c.alignment << " offset " << c.offset;
        // The loop is bounded by both counts because a mismatch above does not stop the test, and
        // a differing number of lines would otherwise index past the shorter list.
        for (int32_t i = 0; i < p->getLineCount() && i < static_cast<int32_t>(offsets.size()); ++i)
            EXPECT_EQ(offsets[static_cast<size_t>(i)], p->getLine(i)->getParagraphOffset());
    }
}

TEST_F(FTParagraphComposeTest, StaleHintStartsOver)
{
    // An insertion near the end, then a change near the start before the
    // next composition: the early lines no longer show the text.
    auto p = paragraphOf({run(U"one two three four five six seven eight nine ten eleven twelve")});
    compose(*p);
    ASSERT_GE(p->getLineCount(), 4);
    p->insertString(55, U"x");
    p->setComposeLinesHint(55);
    // This removes "one " and leaves 59 characters, so the hint of 55 is still inside the text and
    // its value alone does not show that it is stale. The deletion does not mark the paragraph
    // dirty; the insertion before it did.
    p->deleteSegment(1, 4);
    p->composeLines();
    const std::vector<std::string> lines = lineTexts(*p);
    expectConsecutive(*p);
    compose(*p);
    EXPECT_EQ(lines, lineTexts(*p));
    EXPECT_EQ(lines.front().substr(0, 3), "two");
}

TEST_F(FTParagraphComposeTest, SingleViewHoldsTheWholeParagraphOnOneLine)
{
    // In this mode the width does not break lines: 29 characters stay together where twelve would
    // fit.
    view->Mode = 3;
    auto p = paragraphOf({run(U"aaaa bbbb cccc dddd eeee"), tab(), run(U"ffff")});
    compose(*p);
    ASSERT_EQ(p->getLineCount(), 1);
    EXPECT_EQ(p->getLine(0)->getLineType(), FTLine::OnlyLine);
    EXPECT_EQ(p->getLine(0)->getLength(), p->getLength());
}

TEST_F(FTParagraphComposeTest, PendingSpellCheckRunsFirst)
{
    int calls = 0;
    view->spellCheckParagraph = [&](const Text&) {
        ++calls;
        // The word is given by its first and last character, counted from 1: in "good badd text"
        // the letters of "badd" are 6 to 9.
        return std::vector<FTSpellCheckWord>{FTSpellCheckWord(6, 9)};
    };
    view->SpellCheckWhileTyping = true;
    auto p = paragraphOf({run(U"good badd text")});
    p->makeSpellingDirty();
    compose(*p);
    // The check must come before the lines are built, because they hold runs of their own and
    // would otherwise show the text without the mark.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(p->isSpellingDirty());
    EXPECT_FALSE(p->isDirty());
    expectConsecutive(*p);
    // The lines show the marked word.
    bool marked = false;
    for (int32_t k = 0; k < p->getLine(0)->getItemCount(); ++k)
        if (auto r = std::dynamic_pointer_cast<FTStyleRun>(p->getLine(0)->getItem(k)))
            marked = marked || (r->misspelled && r->getText(false) == U"badd");
    EXPECT_TRUE(marked);
}

// A composition that throws must leave the old lines in place, so the paragraph can still be shown
// and the next attempt can start over.
TEST_F(FTParagraphComposeTest, FailureKeepsTheLinesAndTheParagraphDirty)
{
    auto failing = std::make_shared<FailingRun>(view.get(), U"aaaa bbbb cccc dddd", true, -1);
    // This run is built by hand, so it needs the default style applied before it is measured.
    failing->updateWithStyle(doc->getDefaultParagraphStyle().get());
    auto p = paragraphOf({failing});
    compose(*p);
    const std::vector<std::string> good = lineTexts(*p);
    ASSERT_EQ(good.size(), 2u);

    failing->fail = true;
    p->makeDirty();
    EXPECT_THROW(p->composeLines(), std::runtime_error);
    // The dirty mark has to survive the failure. The retry below calls composeLines without
    // marking the paragraph again and would otherwise do nothing.
    EXPECT_TRUE(p->isDirty());
    EXPECT_EQ(lineTexts(*p), good);

    failing->fail = false;
    p->composeLines();
    EXPECT_FALSE(p->isDirty());
    EXPECT_EQ(lineTexts(*p), good);
}

// Typing anywhere, also behind a line of nothing but spaces, gives the
// lines a composition from the first line gives: a word typed after a blank
// line may move the break before that line.
TEST_F(FTParagraphComposeTest, TypingAnywhereEqualsFullComposition)
{
    // A stop each half inch is one each six characters, so two tabs are enough to cross a line.
    doc->addDefaultTabStops(1, 0.5);
    std::vector<std::u32string> texts = {
        U"aaaa bbbb\t\t\t\t\tcccc dddd eeee",
        U"aaaaaaaa\t\t\t\t\t\t\t\t\t\tbb cc dd ee ff",
        U"aaaa    \t          bbbb cccc    dddd\teeee ffff",
        U"w\tx\ty\tz\tw\tx\ty\tz\tw\tx\ty\tz",
        // Right aligned, the second line is one space.
        U"    aaa aaaaaaaaaaaaa a  aa aa a  a  aaaa a a",
    };
    // And words and spaces of a fixed pseudo-random mix.
    unsigned seed = 12345;
    for (int t = 0; t < 100; ++t) {
        std::u32string r;
        for (int i = 0; i < 45; ++i) {
            // The unsigned product wraps around by definition and the seed is fixed, so a failing
            // text comes up again on each run. About six characters in ten are letters.
            seed = seed * 1103515245u + 12345u;
            r += (seed >> 16) % 10 < 6 ? U'a' : U' ';
        }
        texts.push_back(r);
    }
    // The offsets run up to and including the text's length, so typing at the very end is covered
    // too. A text of 45 characters gives 46 offsets for each alignment and inserted string.
    for (int32_t alignment = 1; alignment <= 3; ++alignment)
        for (const auto& text : texts)
            for (const std::u32string inserted : {U"x", U" ", U"\t"})
                for (int32_t offset = 0; offset <= static_cast<int32_t>(text.size()); ++offset) {
                    // The insertion changes the paragraph, so each offset needs a fresh one,
                    // composed once so that there are lines to restart from.
                    auto p = paragraphOf({run(text)});
                    p->setAlignment(alignment);
                    compose(*p);
                    // A tab is an item of its own rather than a character in a run, so it has its
                    // own way in.
                    if (inserted == U"\t")
                        p->insertTabCharacter(offset);
                    else
                        p->insertString(offset, inserted);
                    p->setComposeLinesHint(offset);
                    p->composeLines();
                    const std::vector<std::string> restarted = lineTexts(*p);
                    compose(*p);
                    // ASSERT ends the test at the first difference, which keeps one broken rule
                    // from being reported for thousands of combinations.
                    ASSERT_EQ(restarted, lineTexts(*p)) << "alignment " << alignment << " text "
                                                        << TextUtil::toUtf8(text) << " offset " << offset
                                                        << " typed '" << TextUtil::toUtf8(inserted) << "'";
                }
}
