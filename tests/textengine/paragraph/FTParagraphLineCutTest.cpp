// A composition makes the lines that hold only pieces of undecorated runs as
// records straight away, and every other line of pieces. Both ways cut the
// items by one rule: the same paragraph composed either way gives the same
// lines, piece for piece, and takes as many ids.

#include "ParagraphFixture.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Composes one paragraph with the record switch on and then off, and compares the two results as
// text. composed() sets the switch, composes, and writes out the lines and their pieces with the
// number of ids used. The switch is static and so shared by all paragraphs, which is why both
// composed() and the destructor put it back to true.
class FTParagraphLineCutTest : public ParagraphFixture {
protected:
    FTParagraphLineCutTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(4.0);  // a text area of two inches, 144 points
        doc->addDefaultTabStops(1, 0.5);
    }
    // Restores the switch even when composed() is left early by an exception; otherwise later
    // tests in the same process would compose in the other mode.
    ~FTParagraphLineCutTest() override { FTParagraph::keepLinesAsRecordsWhileComposing(true); }

    std::shared_ptr<FTStyleRun> face(const Text& text, const char* family, int size, bool isBold, bool isItalic)
    {
        auto r = run(text);
        r->setFont(TextUtil::fromUtf8(family));
        r->setFontSize(size);
        r->bold = isBold;
        r->italic = isItalic;
        return r;
    }

    // Every line and every piece as the paragraph's users see them; the ids
    // taken by the composition.
    static std::string composed(FTParagraph& p, bool asRecords, int32_t& idsTaken)
    {
        // The switch has to be set before composeLines(), which is the call it influences.
        FTParagraph::keepLinesAsRecordsWhileComposing(asRecords);
        p.setComposeLinesHint(-1);
        p.makeDirty();
        // The counter is read directly around composeLines(), so ids taken while the paragraph was
        // built or its lines are read stay out of the difference. The reading is done alike in
        // both modes, so the two differences can be compared.
        const int32_t before = FTUtilities::getNewID();
        p.composeLines();
        idsTaken = FTUtilities::getNewID() - before;
        // Put back before the lines are read, so both modes are inspected under the same setting.
        FTParagraph::keepLinesAsRecordsWhileComposing(true);
        std::ostringstream s;
        // The stream keeps its default precision of six significant digits, so 123.45678 is
        // written as 123.457 and smaller differences in a measure do not show.
        s << "height " << p.getHeight(true) << "\n";
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            FTLine& line = *p.getLine(i);
            s << line.getParagraphOffset() << "+" << line.getLength() << " type " << line.getLineType() << " w "
              << line.getWidth(1.0) << " h " << line.getHeight(1.0) << " a " << line.getAscent(1.0) << " d "
              << line.getDescent(1.0) << " \"" << TextUtil::toUtf8(line.getText()) << "\"\n";
            for (int32_t k = 0; k < line.getItemCount(); ++k) {
                const std::shared_ptr<FTObject> item = line.getItem(k);
                // The id is part of the compared text, so composing the same paragraph again must
                // give each piece the same id as before, not merely use up as many.
                s << "  " << describe(*item) << " id " << item->getId() << " at " << item->getStartPosition()
                  << " w " << item->getWidth(1.0, 0.0);
                // Items that are not style runs get only the common part above; for runs the font
                // and the flags show that a piece kept the style of the run it was cut from.
                if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get()))
                    s << " " << r->fontFamily().toStdString() << " " << r->getFontSize() << (r->bold ? " b" : "")
                      << (r->italic ? " i" : "") << (r->misspelled ? " misspelled" : "");
                s << "\n";
            }
        }
        return s.str();
    }
};

TEST_F(FTParagraphLineCutTest, LinesAreTheSameKeptAsRecordsOrMadeOfPieces)
{
    const Text prose = U"The prompter scrolls while the talent reads every line smoothly, and the camera "
                       U"waits for the cue; a pause, a breath, and the next words come up from below.";
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FTParagraph>()> make;
    };
    const std::vector<Case> cases = {
        {"plain", [&] { return paragraphOf({run(prose)}); }},
        {"several runs",
         [&] {
             // Four changes of font in one paragraph, with spaces at the joins, so a line can end
             // where a run ends.
             return paragraphOf({run(U"The prompter "), face(U"scrolls while the talent ", "DejaVu Serif", 15, true, false),
                                 face(U"reads every line", "Liberation Serif", 9, false, true),
                                 run(U" smoothly, and the camera waits for the cue;"),
                                 face(U" a pause, a breath, and the next words.", "DejaVu Sans", 20, false, false)});
         }},
        {"runs cut inside words",
         [&] {
             // The joins fall inside "prompter", "scrolls" and "talent", where no line may
             // normally end, so finding a break means looking across runs in different fonts.
             return paragraphOf({run(U"prom"), face(U"pter scr", "DejaVu Sans", 12, true, false), run(U"olls while"),
                                 face(U" the tal", "DejaVu Sans", 14, false, true), run(U"ent reads every line")});
         }},
        {"tabs",
         [&] {
             return paragraphOf({run(U"Cue"), tab(), run(U"one two three four five six"), tab(), tab(),
                                 run(U"seven eight nine ten eleven twelve thirteen"), tab(), run(U"end")});
         }},
        {"pictures and markers",
         [&] {
             // The second picture, 200 wide, exceeds the 144 points of the text area, and one
             // marker stands directly before it with no text between.
             return paragraphOf({run(U"before the picture "), picture(40, 20), run(U" after it, and more words to wrap "),
                                 marker(), run(U"within the marked part "), marker(), picture(200, 30),
                                 run(U" and a last line of words")});
         }},
        {"soft hyphens",
         [&] {
             // U+00AD marks a place where a word may be divided and shows a hyphen only if the
             // line ends there, so a piece's text and width depend on where the cut falls.
             return paragraphOf({run(U"tele\u00ADprompter in\u00ADcre\u00ADdi\u00ADbly "
                                     U"ex\u00ADtra\u00ADor\u00ADdi\u00ADnary com\u00ADmu\u00ADni\u00ADca\u00ADtion "
                                     U"re\u00ADspon\u00ADsi\u00ADbil\u00ADi\u00ADty")});
         }},
        {"long words broken inside",
         [&] {
             // The 40 letters W and the 30 letters i have no space between them, so they form one
             // word of 70 letters across two runs, broken inside because it cannot fit on a line.
             return paragraphOf({run(U"short " + Text(70, U'm') + U" then "), face(Text(40, U'W'), "DejaVu Sans", 12,
                                                                                    true, false),
                                 run(Text(30, U'i') + U" tail")});
         }},
        {"spaces at the breaks",
         [&] { return paragraphOf({run(U"wide    gaps     between      the       words        of this line   ")}); }},
    };
    // Three alignments with eight cases make 24 paragraphs, each composed three times.
    for (const int32_t alignment : {1, 2, 3}) {
        for (const Case& c : cases) {
            auto p = c.make();
            p->setAlignment(alignment);
            int32_t recordIds = 0;
            int32_t pieceIds = 0;
            // Both modes work on the same paragraph object, so any difference comes from the mode
            // and not from how the paragraph was built.
            const std::string records = composed(*p, true, recordIds);
            const std::string pieces = composed(*p, false, pieceIds);
            // A paragraph that fitted on one line would pass the comparison without a single cut
            // having been made.
            EXPECT_GT(p->getLineCount(), 1) << c.name;
            EXPECT_EQ(records, pieces) << c.name << ", alignment " << alignment;
            EXPECT_EQ(recordIds, pieceIds) << c.name << ", alignment " << alignment;
            // And again as records, after the lines were made of pieces.
            EXPECT_EQ(composed(*p, true, recordIds), records) << c.name << ", alignment " << alignment;
        }
    }
}
