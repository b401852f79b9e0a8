// The lines of a formatted script measured with real fonts: five families,
// many sizes, bold and italic changing every few words, so that more faces
// are in use than any measuring cache keeps at once, with ligatures, kerning
// pairs, accents, Greek and Cyrillic. Every line's first position, length and
// width at three text widths is kept in
// tests/data/layout/formatted-script-lines.txt: however widths are cached,
// the lines must stay exactly these, on a first composition and on later ones
// in any order. Every character of the script is one the tests' own fonts
// have in each of the five families, so that the kept widths hold on any
// machine with those fonts; text drawn in fallback fonts, which differ
// between machines, is checked against Qt's measure on the machine itself
// (FTParagraphFallbackLinesTest).
//
// VELORIN_WRITE_LAYOUT_FIXTURE=1 writes the file anew (only when the
// measuring is meant to change what is laid out).

#include "ParagraphFixture.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <QRawFont>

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
    "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439",
    "\u0141\u00F3d\u017A", "of", "a", "it",
    "wilderness", "commandments", "righteousness", "Jerusalem", "mmmmmmmmmmmmmmmmmmmm"};
const char* const kFamilies[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "DejaVu Serif",
                                 "Liberation Mono"};

// The characters of a face missing from its own font file ("" when it has
// them all), or why the face is not the family's own.
std::string missingFromFace(const char* family, bool bold, bool italic)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(12);
    font.setBold(bold);
    font.setItalic(italic);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.familyName() != QString::fromUtf8(family))
        return "the face is " + raw.familyName().toStdString();
    std::string missing;
    char code[16];
    for (const char* word : kWords)
        for (const char32_t c : TextUtil::fromUtf8(word))
            if (!raw.supportsCharacter(static_cast<uint>(c))) {
                std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
                missing += code;
            }
    return missing;
}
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
    // The kept widths are those of the tests' own fonts: a face that is not
    // there, or lacks a character, would lay out other lines.
    for (const char* family : kFamilies)
        for (const int style : {0, 1, 2, 3})
            ASSERT_EQ(missingFromFace(family, style & 1, style & 2), "")
                << family << (style & 1 ? " bold" : "") << (style & 2 ? " italic" : "")
                << ": the kept lines were measured with the tests' own fonts (tests/common/fonts.conf.in)";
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
