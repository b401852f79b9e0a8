// Lower, upper and title case of a paragraph's style runs, whole and over
// ranges; title case across runs of different styles.

#include "ParagraphFixture.h"

#include <string>

class FTParagraphCaseTest : public ParagraphFixture {
protected:
    std::shared_ptr<FTParagraph> make(std::initializer_list<std::shared_ptr<FTObject>> items)
    {
        auto p = paragraphOf(items);
        doc->addParagraph(p);
        return p;
    }
    static std::string text(const FTParagraph& p) { return TextUtil::toUtf8(p.getText(false)); }
};

TEST_F(FTParagraphCaseTest, WholeParagraph)
{
    auto p = make({run(U"hello WORLD"), tab(), picture(), run(U" o'neil x-ray ÉCOLE")});
    p->changeToTitleCase();
    EXPECT_EQ(text(*p), "Hello World\t  O'neil X-Ray École");
    p->changeToUpperCase();
    EXPECT_EQ(text(*p), "HELLO WORLD\t  O'NEIL X-RAY ÉCOLE");
    p->changeToLowerCase();
    EXPECT_EQ(text(*p), "hello world\t  o'neil x-ray école");
    EXPECT_TRUE(p->isDirty());
}

TEST_F(FTParagraphCaseTest, TitleCaseKeepsAWordSplitOverStylesInOnePiece)
{
    // "he" bold and "llo" plain are one word; so are "WO" and "RLD" around an
    // empty run.
    auto p = make({bold(U"he"), run(U"llo "), underlined(U"WO"), run(U""), bold(U"RLD")});
    p->changeToTitleCase();
    EXPECT_EQ(describe(*p), "*He*|llo |_Wo_||*rld*");

    // A run after a tab or a picture starts a word.
    auto q = make({run(U"one"), tab(), bold(U"two"), picture(), run(U"three")});
    q->changeToTitleCase();
    EXPECT_EQ(text(*q), "One\tTwo Three");
}

TEST_F(FTParagraphCaseTest, TitleCaseOfRanges)
{
    struct Case {
        int32_t start;
        int32_t end;
        const char* result;
    };
    // "hello big world", then "ne" bold and "w york" plain.
    const Case cases[] = {
        {3, 5, "hello big world|*ne*|w york"},  // begins inside a word: stays lower
        {1, 5, "Hello big world|*ne*|w york"},
        {7, 15, "hello Big World|*ne*|w york"},
        {0, 99, "Hello Big World|*ne*|w York"}, // the word goes on over the run boundaries
        {16, 22, "hello big world|*ne*|w York"}, // "ne" continues "world"
        {0, 0, "hello big world|*ne*|w york"},   // refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        auto p = make({run(U"hello big world"), bold(U"ne"), run(U"w york")});
        p->changeToTitleCase(c.start, c.end);
        p->optimizeParagraph();
        EXPECT_EQ(describe(*p), c.result);
    }
}

TEST_F(FTParagraphCaseTest, RangesOfUpperAndLowerCaseCutRunsAndPassOverOtherItems)
{
    auto pic = picture();
    auto p = make({run(U"abc def"), pic, tab(), run(U"ghi")});
    p->changeToUpperCase(3, 10);
    p->optimizeParagraph();
    EXPECT_EQ(text(*p), "abC DEF \tGhi");
    EXPECT_EQ(describe(*p), "abC DEF|P|T|Ghi");
    p->changeToLowerCase(0, 99);
    EXPECT_EQ(text(*p), "abc def \tghi");

    // A range that begins on the tab: the tab stays, the runs after it change.
    auto q = make({run(U"ab"), tab(), run(U"cd ef")});
    q->changeToTitleCase(3, 99);
    EXPECT_EQ(text(*q), "ab\tCd Ef");
}

TEST_F(FTParagraphCaseTest, AnEmptyParagraphChangesOnlyItsTypingRun)
{
    auto p = FTParagraph::create(view.get(), 0, 0);
    doc->addParagraph(p);
    p->changeToUpperCase(0, 0);
    p->changeToTitleCase();
    EXPECT_EQ(p->getItemCount(), 1);
    EXPECT_EQ(p->getLength(), 0);

    // A paragraph still being assembled holds no item to change.
    auto bare = make({});
    bare->changeToTitleCase(0, 0);
    EXPECT_EQ(bare->getItemCount(), 0);
    EXPECT_FALSE(bare->isDirty());
}
