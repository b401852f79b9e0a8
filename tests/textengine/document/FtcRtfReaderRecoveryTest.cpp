// An import that fails part-way: the failure reaches the caller, and the
// document is not left half-changed.

#include "FtcRtfReaderFixture.h"

#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTTabStop.h"

#include <stdexcept>

namespace {

// Carries a paper width, a margin and two styles besides the text, so a failed import has more
// than paragraphs to put back. There is no \par after C, so on insertion C joins the text behind
// the caret.
const std::string kThreeParagraphs =
    "{\\rtf1\\ansi\\paperw11906\\margl720{\\stylesheet{\\s1\\qc Loaded;}{\\*\\cs2\\b Strong;}}"
    "\\qc A\\par B\\par C}";

} // namespace

using FtcRtfReaderRecoveryTest = FtcRtfReaderFixture;

TEST_F(FtcRtfReaderRecoveryTest, FailedInsertionLeavesTheDocumentAsItWas)
{
    // Each round fails at a later caret move, so the undoing is tried from four different depths
    // of the import.
    for (int n = 1; n <= 4; ++n) {
        doc->deleteAll();
        auto p = host(U"XY", 1);
        p->setAlignment(3);
        p->addTabStop(1, 1.25);
        doc->addNewParagraph(p)->insertString(0, U"next");
        auto keep = std::make_shared<FTCharacterStyle>(view.get(), U"Keep");
        doc->addCharacterStyle(keep);
        const auto characterStyles = doc->getCharacterStyles();
        const auto paragraphStyles = doc->getParagraphStyles();
        const auto attributes = p->getParagraphAttributes();
        const int32_t firstItemId = p->getItem(0)->getId();

        failOnCaretMove(n);
        EXPECT_THROW(doc->insertRtfString(kThreeParagraphs), std::runtime_error) << n;
        // The hook has to go before anything else moves the caret, or the next round's setup could
        // throw as well.
        view->InsertionPointChanged = nullptr;

        EXPECT_EQ(texts(), (std::vector<std::string>{"XY", "next"})) << n;
        // Compares pointers: the very same paragraph object must remain, not an equal copy, and
        // the item id below asks the same of its first run.
        EXPECT_EQ(doc->getParagraph(0), p) << n;
        EXPECT_EQ(p->getParagraphAttributes(), attributes) << n;
        EXPECT_EQ(p->getTabStops().front()->getTabStop(), 1.25) << n;
        EXPECT_EQ(p->getItem(0)->getId(), firstItemId) << n;
        EXPECT_EQ(doc->getCharacterStyles(), characterStyles) << n;
        EXPECT_EQ(doc->getParagraphStyles(), paragraphStyles) << n;
        EXPECT_EQ(caret(), std::make_pair(0, 1)) << n;
        EXPECT_TRUE(indexesInStep()) << n;
    }
    // The same text goes in whole once nothing fails.
    EXPECT_TRUE(doc->insertRtfString(kThreeParagraphs));
    // The caret stood between X and Y, so X takes the first pasted paragraph and Y follows the
    // last.
    EXPECT_EQ(texts(), (std::vector<std::string>{"XA", "B", "CY", "next"}));
}

TEST_F(FtcRtfReaderRecoveryTest, FailedLoadLeavesOneEmptyParagraphAndTheOldSetup)
{
    // Neither number matches the RTF's \paperw11906, about 8.27 inches, so a paper size left over
    // from the failed load would show.
    doc->setPageSize(7, 9);
    doc->setMargins(0.5, 0.5, 0.75, 0.75);
    auto keep = std::make_shared<FTParagraphStyle>(view.get(), U"Keep");
    doc->addParagraphStyle(keep);
    const auto margins = doc->getDisplayMargins();
    const auto page = doc->getDocumentMargins();
    const auto characterStyles = doc->getCharacterStyles();
    const auto paragraphStyles = doc->getParagraphStyles();

    // Fails when the third paragraph is about to be made.
    failOnCaretMove(4);
    EXPECT_THROW(doc->setRTF(kThreeParagraphs), std::runtime_error);
    view->InsertionPointChanged = nullptr;

    // Unlike a failed insertion, a failed load does not bring the old text back: one empty
    // paragraph remains with the caret at its start, while page setup and style lists return to
    // their earlier state.
    EXPECT_EQ(texts(), (std::vector<std::string>{""}));
    EXPECT_EQ(doc->getDisplayMargins(), margins);
    EXPECT_EQ(doc->getDocumentMargins(), page);
    EXPECT_EQ(doc->getCharacterStyles(), characterStyles);
    EXPECT_EQ(doc->getParagraphStyles(), paragraphStyles);
    EXPECT_EQ(caret(), std::make_pair(0, 0));
}
