// The lines of a formatted script measured with real fonts: five families,
// many sizes, bold and italic changing every few words, so that more faces
// are in use than any measuring cache keeps at once, with ligatures, kerning
// pairs, accents and characters from fonts other than the run's. Every
// line's first position, length and width at three text widths is kept in
// tests/data/layout/formatted-script-lines.txt, written by the measuring code
// as it was before its caches were reworked: however widths are cached, the
// lines must stay exactly these, on a first composition and on later ones in
// any order.
//
// VELORIN_WRITE_LAYOUT_FIXTURE=1 writes the file anew (only when the
// measuring is meant to change what is laid out).

#include "ParagraphFixture.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kWords[] = {
    "The",     "prompter", "scrolls", "while",  "talent",   "reads",    "every",  "line,",      "smoothly",
    "WAVE",    "camera",   "cue",     "pause.", "Breathe",  "and",      "office", "affirm",     "baffle",
    "fiftyfold", "To",     "war",     "AVA",    "yesterday", "Wolf",    "Tyr;",   "quality",    "r\u00E9sum\u00E9",
    "\u201Cna\u00EFve\u201D", "caf\u00E9", "\u2014", "d\u00E9j\u00E0", "vu\u2026", "\u0152uvre", "LT",
    "\u0928\u092E\u0938\u094D\u0924\u0947", "\u05E9\u05DC\u05D5\u05DD", "\u4F60\u597D", "of", "a", "it",
    "wilderness", "commandments", "righteousness", "Jerusalem", "mmmmmmmmmmmmmmmmmmmm"};
const char* const kFamilies[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "DejaVu Serif",
                                 "Liberation Mono"};
const int kSizes[] = {9, 12, 15, 18, 24, 31, 40, 64};

struct Generator {
    unsigned seed;
    unsigned next(unsigned range)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    }
};

} // namespace

class FTFormattedScriptLinesTest : public ParagraphFixture {
protected:
    FTFormattedScriptLinesTest() { FTUtilities::initialize(); }

    // 150 paragraphs of 4 to 90 words, in runs of 1 to 6 words.
    std::vector<std::shared_ptr<FTParagraph>> script()
    {
        Generator g{29};
        std::vector<std::shared_ptr<FTParagraph>> paragraphs;
        for (int32_t i = 0; i < 150; ++i) {
            auto p = std::make_shared<FTParagraph>(view.get(), i);
            const unsigned words = 4 + g.next(87);
            const char* family = kFamilies[g.next(5)];
            const int size = kSizes[g.next(8)];
            for (unsigned w = 0; w < words;) {
                Text text;
                for (unsigned k = 1 + g.next(6); k > 0 && w < words; --k, ++w)
                    text += TextUtil::fromUtf8(kWords[g.next(sizeof kWords / sizeof kWords[0])])
                            + (w + 1 < words ? (g.next(15) == 0 ? U"  " : U" ") : U"");
                auto r = run(text);
                r->setFont(TextUtil::fromUtf8(g.next(4) == 0 ? kFamilies[g.next(5)] : family));
                r->setFontSize(g.next(4) == 0 ? kSizes[g.next(8)] : size);
                r->bold = g.next(4) == 0;
                r->italic = g.next(4) == 0;
                p->addObjectFast(r);
            }
            p->updatePositions(true);
            paragraphs.push_back(p);
        }
        return paragraphs;
    }

    // One line of the table per paragraph: "width index: first+length/width ...".
    static std::string lines(std::vector<std::shared_ptr<FTParagraph>>& paragraphs, double inches)
    {
        std::string s;
        char number[32];
        for (const auto& p : paragraphs) {
            p->setComposeLinesHint(-1);
            p->makeDirty();
            p->composeLines();
            std::snprintf(number, sizeof number, "%.2f %d:", inches, p->getAbsoluteIndex());
            s += number;
            for (int32_t i = 0; i < p->getLineCount(); ++i) {
                const std::shared_ptr<FTLine> line = p->getLine(i);
                std::snprintf(number, sizeof number, " %d+%d/%.3f", line->getParagraphOffset(), line->getLength(),
                              line->getWidth(1.0));
                s += number;
            }
            s += '\n';
        }
        return s;
    }

    std::string table(std::vector<std::shared_ptr<FTParagraph>>& paragraphs, const std::vector<double>& widths)
    {
        std::string s;
        for (const double inches : widths) {
            doc->setPageWidth(inches + doc->getLeftMargin() + doc->getRightMargin());
            s += lines(paragraphs, inches);
        }
        return s;
    }
};

TEST_F(FTFormattedScriptLinesTest, LinesAreThoseKeptInTheFixture)
{
    const std::string path = std::string(VELORIN_TEST_DATA_DIR) + "/layout/formatted-script-lines.txt";
    auto paragraphs = script();
    const std::string first = table(paragraphs, {2.5, 6.25, 25});
    if (std::getenv("VELORIN_WRITE_LAYOUT_FIXTURE") != nullptr) {
        std::ofstream(path, std::ios::binary) << first;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream kept;
    kept << in.rdbuf();
    // Compared line by line, so that a failure names the paragraph.
    const auto compare = [&](const std::string& got, const char* pass) {
        std::istringstream a(got);
        std::istringstream b(kept.str());
        std::string la;
        std::string lb;
        int differing = 0;
        while (std::getline(b, lb)) {
            std::getline(a, la);
            if (la != lb && ++differing <= 5)
                ADD_FAILURE() << pass << ": expected\n  " << lb << "\ngot\n  " << la;
        }
        EXPECT_EQ(differing, 0) << pass;
        EXPECT_EQ(got.size(), kept.str().size()) << pass;
    };
    compare(first, "first composition");
    // Again with every face measured before, in another order of widths:
    // what is cached must not move a line.
    const std::string again = table(paragraphs, {25, 6.25, 2.5});
    std::string reordered;
    {
        // The widths' blocks back in the fixture's order.
        std::istringstream in2(again);
        std::vector<std::string> blocks(3);
        std::string line;
        for (int i = 0; std::getline(in2, line); ++i)
            blocks[static_cast<size_t>(i) / paragraphs.size()] += line + "\n";
        reordered = blocks[2] + blocks[1] + blocks[0];
    }
    compare(reordered, "later composition");
}
