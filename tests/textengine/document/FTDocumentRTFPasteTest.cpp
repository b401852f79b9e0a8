// Pasting RTF over a selection: the selection (in resize mode the picture)
// goes first and the text comes in where it began; a paste that fails
// part-way leaves the text, the caret, the selection and resize mode as
// they were.

#include "FtcRtfReaderFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Place = std::pair<int32_t, int32_t>;

} // namespace

class FTDocumentRTFPasteTest : public FtcRtfReaderFixture {
protected:
    // The paragraphs hold the texts, the first one at index 0 and kept by identity.
    std::shared_ptr<FTParagraph> fill(const Texts& lines)
    {
        doc->deleteAll();
        auto first = host(TextUtil::fromUtf8(lines.front()), 0);
        auto previous = first;
        for (size_t i = 1; i < lines.size(); ++i) {
            previous = doc->addNewParagraph(previous);
            previous->insertString(0, TextUtil::fromUtf8(lines[i]));
        }
        return first;
    }

    std::pair<Place, Place> selection() const
    {
        FTInsertionOffset start = FTInsertionOffset::unset();
        FTInsertionOffset end = FTInsertionOffset::unset();
        doc->getSelectionRange(start, end);
        return {{start.paragraph, start.offset}, {end.paragraph, end.offset}};
    }
};

TEST_F(FTDocumentRTFPasteTest, PasteReplacesTheSelection)
{
    struct Case {
        const char* name;
        Texts before;
        Place start, end;
        std::string rtf;
        Texts after;
        Place caret;
    };
    const std::vector<Case> cases = {
        {"inside one paragraph", {"Hello world", "next"}, {0, 6}, {0, 11}, "{\\rtf1 there}", {"Hello there", "next"},
         {0, 11}},
        {"a whole paragraph", {"One", "Two"}, {0, 0}, {0, 3}, "{\\rtf1 New}", {"New", "Two"}, {0, 3}},
        {"across paragraphs", {"One", "Two", "Three", "Four"}, {0, 1}, {2, 2}, "{\\rtf1 A\\par B}",
         {"OA", "Bree", "Four"}, {1, 1}},
        {"across paragraphs, a paragraph mark only", {"One", "Two", "Three"}, {0, 2}, {1, 1}, "{\\rtf1 \\par}",
         {"On", "wo", "Three"}, {1, 0}},
    };
    view->SpellCheckWhileTyping = true;
    for (const Case& c : cases) {
        auto first = fill(c.before);
        doc->selectSegment(c.start.first, c.start.second, c.end.first, c.end.second);
        ASSERT_TRUE(doc->isSelected()) << c.name;

        EXPECT_TRUE(doc->insertRtfString(c.rtf)) << c.name;
        EXPECT_EQ(texts(), c.after) << c.name;
        EXPECT_EQ(caret(), c.caret) << c.name;
        EXPECT_FALSE(doc->isSelected()) << c.name;
        EXPECT_EQ(doc->getParagraph(0), first) << c.name;
        EXPECT_TRUE(indexesInStep()) << c.name;
        // The paragraphs the paste left text in wait for the spelling check.
        for (int32_t i = c.start.first; i <= c.caret.first; ++i)
            EXPECT_TRUE(doc->getParagraph(i)->isSpellingDirty()) << c.name << ", paragraph " << i;
    }
}

TEST_F(FTDocumentRTFPasteTest, FailedPasteKeepsTheTextAndTheSelection)
{
    // Fails on every caret move in turn, while the selection is deleted and
    // while the text is read, until the paste gets through.
    const Texts before = {"One", "Two", "Three", "Four"};
    const std::string rtf = "{\\rtf1\\ansi\\qc A\\par B\\par C}";
    int failures = 0;
    for (int n = 1; n <= 20; ++n) {
        auto first = fill(before);
        first->setAlignment(3);
        doc->selectSegment(0, 1, 2, 2);
        doc->getInsertionPoint()->setInsertionPoint(2, 2, false, false);
        const auto selected = selection();
        const auto attributes = first->getParagraphAttributes();

        failOnCaretMove(n);
        bool failed = false;
        try {
            doc->insertRtfString(rtf);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        view->InsertionPointChanged = nullptr;
        if (!failed) {
            EXPECT_EQ(texts(), (Texts{"OA", "B", "Cree", "Four"})) << n;
            break;
        }
        ++failures;
        EXPECT_EQ(texts(), before) << n;
        EXPECT_EQ(doc->getParagraph(0), first) << n;
        EXPECT_EQ(first->getParagraphAttributes(), attributes) << n;
        EXPECT_TRUE(doc->isSelected()) << n;
        EXPECT_EQ(selection(), selected) << n;
        EXPECT_EQ(caret(), Place(2, 2)) << n;
        EXPECT_TRUE(indexesInStep()) << n;
    }
    // Both the deletion and the reading were broken off at least once.
    EXPECT_GE(failures, 3);
}

TEST_F(FTDocumentRTFPasteTest, PictureInResizeModeIsReplacedOrKept)
{
    const std::string rtf = "{\\rtf1 new}";
    auto prepare = [&] {
        doc->deleteAll();
        auto p = doc->getParagraph(0);
        auto image = picture();
        p->addObject(run(U"a"));
        p->addObject(image);
        p->addObject(run(U"b"));
        p->updatePositions(true);
        doc->setResizePicture(image, p);
        ASSERT_TRUE(doc->isInResizeMode());
    };

    // A failed paste selects the picture at its place again.
    prepare();
    const auto before = content(0);
    failOnCaretMove(1);
    EXPECT_THROW(doc->insertRtfString(rtf), std::runtime_error);
    view->InsertionPointChanged = nullptr;
    EXPECT_EQ(content(0), before);
    ASSERT_TRUE(doc->isInResizeMode());
    const auto picture = doc->getResizePicture();
    EXPECT_EQ(doc->getResizeParagraph(), doc->getParagraph(0));
    EXPECT_EQ(doc->getParagraph(0)->getItem(doc->getParagraph(0)->findPictureItem(2)), picture);
    EXPECT_TRUE(picture->isResizeMode());
    EXPECT_EQ(selection(), std::make_pair(Place(0, 1), Place(0, 2)));

    // A paste that gets through replaces the picture and ends resize mode.
    prepare();
    EXPECT_TRUE(doc->insertRtfString(rtf));
    EXPECT_EQ(texts(), (Texts{"anewb"}));
    EXPECT_EQ(caret(), Place(0, 4));
    EXPECT_FALSE(doc->isInResizeMode());
    EXPECT_FALSE(doc->isSelected());
}
