// A line's piece of a run refers to the characters of the paragraph's run
// instead of a copy: after composing, and after an edit that recomposes only
// some lines, every piece points into the run it was cut from, so that a
// paragraph holds its text once however it was edited.

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/paragraph/FTLine.h"

namespace {

Text sharedTextWords(int n)
{
    static const char* const pool[] = {"the", "prompter", "scrolls", "while", "talent", "reads", "every", "cue"};
    Text t;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            t += U' ';
        t += TextUtil::fromUtf8(pool[(i * 7 + i / 3) % 8]);
    }
    return t;
}

} // namespace

class FTParagraphSharedTextTest : public ParagraphFixture {
protected:
    FTParagraphSharedTextTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(4.0);
    }

    // Every run piece of every line, with the paragraph's item it lies in:
    // the piece's characters must be those of the item, at their place.
    static void expectPiecesPointIntoTheRuns(const FTParagraph& p, const std::string& what)
    {
        int pieces = 0;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p.getLine(i);
            for (int32_t k = 0; k < line->getItemCount(); ++k) {
                const auto piece = std::dynamic_pointer_cast<FTStyleRun>(line->getItem(k));
                if (!piece || piece->getLength() == 0)
                    continue;
                const int32_t start = piece->getStartPosition();
                const FTStyleRun* source = nullptr;
                for (int32_t j = 0; j < p.getItemCount(); ++j) {
                    const auto item = p.getItem(j);
                    if (item->getStartPosition() <= start && start <= item->getEndPosition())
                        source = dynamic_cast<const FTStyleRun*>(item.get());
                }
                ASSERT_NE(source, nullptr) << what << ": line " << i;
                const auto place = static_cast<size_t>(start - source->getStartPosition());
                EXPECT_TRUE(piece->runText().sharesWith(source->runText(), place))
                    << what << ": line " << i << " piece " << k << " holds a copy of its characters";
                EXPECT_EQ(piece->runText().str(), source->runText().substr(place, piece->runText().size())) << what;
                ++pieces;
            }
        }
        EXPECT_GT(pieces, 3) << what;
    }

    FixedMetricsScope metrics;
};

TEST_F(FTParagraphSharedTextTest, PiecesReferToTheRunAfterComposingAndAfterEdits)
{
    auto p = paragraphOf({run(sharedTextWords(150)), bold(U"loud words here"), run(sharedTextWords(60))});
    p->makeDirty();
    p->composeLines();
    expectPiecesPointIntoTheRuns(*p, "composed");

    // Typing near the end keeps the lines before the edit; typing near the
    // start takes over the lines behind it: either way no line keeps the
    // text from before the edit.
    for (const double at : {0.9, 0.1, 0.5}) {
        const auto offset = static_cast<int32_t>(at * p->getLength());
        p->insertString(offset, U"x");
        p->setComposeLinesHint(offset);
        p->makeDirty();
        p->composeLines();
        expectPiecesPointIntoTheRuns(*p, "typed at " + std::to_string(offset));
    }
}

TEST_F(FTParagraphSharedTextTest, RunsReturnFromANamedStyleAfterTheirLinesWereComposed)
{
    // The format a run keeps to return to stays with the paragraph's run,
    // whatever its lines' pieces hold.
    auto style = std::make_shared<FTCharacterStyle>(view.get(), Text(U"Loud"));
    style->setBold(true);
    doc->addCharacterStyle(style);
    auto p = paragraphOf({run(sharedTextWords(150)), underlined(U"marked words"), run(sharedTextWords(60))});
    const auto piecesAre = [&p](bool bold, const std::string& what) {
        for (int32_t i = 0; i < p->getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p->getLine(i);
            for (int32_t k = 0; k < line->getItemCount(); ++k)
                if (const auto piece = std::dynamic_pointer_cast<FTStyleRun>(line->getItem(k))) {
                    EXPECT_EQ(piece->bold, bold) << what << ": line " << i << " piece " << k;
                }
        }
    };

    p->changeCharacterStyle(style->getId());
    p->makeDirty();
    p->composeLines();
    ASSERT_GT(p->getLineCount(), 3);
    piecesAre(true, "named style");

    p->changeCharacterStyle(0);
    EXPECT_EQ(describe(*p), TextUtil::toUtf8(sharedTextWords(150)) + "|_marked words_|" +
                                TextUtil::toUtf8(sharedTextWords(60)));
    p->makeDirty();
    p->composeLines();
    piecesAre(false, "own format");
    expectPiecesPointIntoTheRuns(*p, "own format");
}
