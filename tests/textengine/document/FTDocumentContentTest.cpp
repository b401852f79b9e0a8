/*
 * Checks the document's totals, its test for content, its comparison with another document and its
 * audit and dump. Each test appends paragraphs by hand through the fixture's helpers, giving each
 * the index at which it will stand. No test composes before asking, except the audit, which needs
 * a composed page to pass.
 */
#include "SliceFixture.h"
#include "platform/system/Errors.h"

// What the document answers about its content.
class FTDocumentContentTest : public SliceFixture {};

TEST_F(FTDocumentContentTest, TotalsOverTheParagraphs)
{
    EXPECT_EQ(doc->getLineCount(), 0);
    EXPECT_EQ(doc->getWordCount(), 0);
    EXPECT_FALSE(doc->HasContent());
    EXPECT_EQ(doc->getParagraph(0), nullptr);

    auto p = paragraphOf({run(U"two words")}, 0);
    doc->addParagraph(p);
    doc->addParagraph(paragraphOf({run(U"and three more")}, 1));
    addLaidOut({2, 2, 2});
    // Two words, three words, and one for the laid-out paragraph, so words count even in
    // paragraphs without layout.
    EXPECT_EQ(doc->getWordCount(), 2 + 3 + 1);
    EXPECT_EQ(doc->getLineCount(), 3);  // the first two are not laid out
    EXPECT_EQ(doc->getNextParagraph(2), nullptr);
    EXPECT_EQ(doc->getPreviousParagraph(0), nullptr);
    // Indexes 0 to 2 are taken, so the next one equals the paragraph count.
    EXPECT_EQ(doc->getNextAbsoluteIndex(), 3);
}

TEST_F(FTDocumentContentTest, OnlyTheFirstParagraphDecidesContent)
{
    doc->addParagraph(paragraphOf({run(U"")}, 0));
    doc->addParagraph(paragraphOf({run(U"abc")}, 1));
    // The length sums both paragraphs, 0 + 3, so a document can have a length and still report no
    // content.
    EXPECT_EQ(doc->getLength(), 3);
    EXPECT_FALSE(doc->HasContent());

    auto pictures = std::make_shared<FTDocument>(view.get());
    pictures->addParagraph(paragraphOf({picture()}, 0));
    EXPECT_EQ(pictures->getLength(), 1);
    EXPECT_TRUE(pictures->HasContent());
}

TEST_F(FTDocumentContentTest, EqualityOfContent)
{
    auto build = [&](std::initializer_list<Text> texts) {
        auto d = std::make_shared<FTDocument>(view.get());
        int32_t i = 0;
        for (const Text& t : texts)
            d->addParagraph(paragraphOf({run(t)}, i++));
        return d;
    };
    auto a = build({U"Hello", U"world"});
    EXPECT_EQ(a->operator_compare(a.get()), 0);
    EXPECT_EQ(a->operator_compare(nullptr), -1);
    EXPECT_EQ(a->operator_compare(build({U"HELLO", U"World"}).get()), 0);  // case does not count
    // A missing paragraph gives the same -1 as differing text; the result tells equal from
    // unequal.
    EXPECT_EQ(a->operator_compare(build({U"Hello"}).get()), -1);
    EXPECT_EQ(a->operator_compare(build({U"Hello", U"word"}).get()), -1);

    auto styled = build({U"Hello", U"world"});
    // The text stays equal, so the -1 below comes from the bold flag alone.
    std::dynamic_pointer_cast<FTStyleRun>(styled->getParagraph(1)->getItem(0))->bold = true;
    EXPECT_EQ(a->operator_compare(styled.get()), -1);

    // Named styles take no part.
    auto named = build({U"Hello", U"world"});
    named->addParagraphStyle(std::make_shared<FTParagraphStyle>(view.get(), Text(U"Heading")));
    EXPECT_EQ(a->operator_compare(named.get()), 0);
}

TEST_F(FTDocumentContentTest, AuditAndDump)
{
    addLaidOut({3});
    addLaidOut({2});
    // A paragraph without slices breaks the walk.
    EXPECT_THROW(doc->audit(), OutOfBoundsException);
    composeOnePage();
    EXPECT_NO_THROW(doc->audit());

    const std::string a = doc->getParagraph(0)->dump();
    const std::string b = doc->getParagraph(1)->dump();
    // A blank line separates the paragraphs, while the last one ends with a single newline.
    EXPECT_EQ(doc->dump(), a + "\n\n" + b + "\n");
}
