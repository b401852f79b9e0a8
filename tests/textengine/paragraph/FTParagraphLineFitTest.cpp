// A line is decided by its own text: it fits when its exact width (in the
// measuring's own units of 1/64 px) is at most the room, and where it breaks
// does not depend on what follows the break. The texts are found here, with
// the tests' own fonts, by searching word sequences for one whose width is a
// whole number of pixels and for one a fraction of a pixel above one; each
// is then laid out in a room of just that width with different text behind.

#include "ParagraphFixture.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Face {
    const char* family;
    int size;
    bool bold;
    bool italic;
};

const Face kFaces[] = {
    {"Liberation Sans", 11, false, false},
    {"Liberation Serif", 13, true, false},
    {"DejaVu Sans", 11, true, true},
    {"DejaVu Serif", 15, false, true},
};

// A face the first word is set in when the line starts with a run of its own.
const Face kOtherFace = {"Liberation Serif", 14, true, false};

const char* const kFitWords[] = {"of",   "thine",  "all",   "be",     "the",    "prompter", "reads",  "every",
                              "cue",  "while",  "talent", "waits", "Avoid",  "quality",  "wolf",   "sky",
                              "line", "camera", "fifty", "offer",  "and",    "yes",      "To",     "war"};

// Text behind the prefix: none, a little, a long narrow tail and a long wide
// one (the rest of a run much wider or narrower per character than the
// line's own text).
const char* const kTails[] = {"", " a", " il il il il il il il il il il il il il il il il il il il il il",
                              " WWWWWWW MMMMMMM WWWWWWW MMMMMMM WWWWWWW MMMMMMM WWWWWWW MMMMMMM WWWWWWW"};

double measured(const Face& face, const Text& text)
{
    return TextMetrics::active().width(
        FontSpec{QString::fromUtf8(face.family), static_cast<double>(face.size), face.bold, face.italic}, text);
}

// The first word of a line set in a run of its own, the rest in the face.
enum class Layout { OneRun, TailInItsOwnRun, FirstWordInItsOwnRun };

} // namespace

class FTParagraphLineFitTest : public ParagraphFixture {
protected:
    FTParagraphLineFitTest() { FTUtilities::initialize(); }

    std::shared_ptr<FTStyleRun> inFace(const Text& text, const Face& face)
    {
        auto r = run(text);
        r->setFont(TextUtil::fromUtf8(face.family));
        r->setFontSize(face.size);
        r->bold = face.bold;
        r->italic = face.italic;
        return r;
    }

    // The words with a space between each two.
    static Text joined(const std::vector<std::string>& words)
    {
        Text text;
        for (size_t i = 0; i < words.size(); ++i) {
            if (i)
                text += U' ';
            text += TextUtil::fromUtf8(words[i]);
        }
        return text;
    }

    // How far a line of these words reaches as the line lays them out: the
    // pieces one after the other at whole-pixel widths, the last one's exact
    // width added.
    static double reach(const std::vector<std::string>& words, const Face& face, Layout layout)
    {
        const Text all = joined(words);
        if (layout != Layout::FirstWordInItsOwnRun)
            return measured(face, all);
        const Text first = TextUtil::fromUtf8(words[0]) + U" ";
        return std::floor(measured(kOtherFace, first)) + measured(face, all.substr(first.size()));
    }

    // Word sequences of 4 to 12 words drawn from a fixed pseudo-random
    // stream: the first whose reach satisfies 'wanted' and is at least 100 px.
    static std::vector<std::string> search(const Face& face, Layout layout,
                                           const std::function<bool(double)>& wanted, double& width)
    {
        unsigned seed = 7;
        const auto next = [&seed](unsigned range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        for (int attempt = 0; attempt < 20000; ++attempt) {
            std::vector<std::string> words;
            const unsigned n = 4 + next(9);
            for (unsigned i = 0; i < n; ++i)
                words.emplace_back(kFitWords[next(sizeof kFitWords / sizeof kFitWords[0])]);
            width = reach(words, face, layout);
            if (width >= 100 && wanted(width))
                return words;
        }
        ADD_FAILURE() << "no text of the wanted width in " << face.family;
        return {};
    }

    std::shared_ptr<FTParagraph> paragraph(const std::vector<std::string>& words, const Text& tail, const Face& face,
                                           Layout layout)
    {
        const Text prefix = joined(words);
        switch (layout) {
        case Layout::OneRun:
            return paragraphOf({inFace(prefix + tail, face)});
        case Layout::TailInItsOwnRun: {
            Face other = face;
            other.italic = !face.italic;
            if (tail.empty())
                return paragraphOf({inFace(prefix, face)});
            return paragraphOf({inFace(prefix, face), inFace(tail, other)});
        }
        case Layout::FirstWordInItsOwnRun:
            break;
        }
        const Text first = TextUtil::fromUtf8(words[0]) + U" ";
        return paragraphOf({inFace(first, kOtherFace), inFace(prefix.substr(first.size()) + tail, face)});
    }

    // Sets the text width to 'room' points.
    void setRoom(double room)
    {
        doc->setPageWidth(room / 72 + doc->getLeftMargin() + doc->getRightMargin());
    }

    static int32_t firstLineLength(FTParagraph& p, int32_t alignment)
    {
        p.setAlignment(alignment);
        p.setComposeLinesHint(-1);
        p.makeDirty();
        p.composeLines();
        return p.getLine(0)->getLength();
    }

    // Lays the words out in 'room' behind every tail and layout, left and
    // right aligned: the first line holds the first 'kept' words (and,
    // left aligned, the space behind them when text follows).
    void expectFirstLine(const std::vector<std::string>& words, const Face& face, Layout layout, double room,
                         size_t kept, const char* what)
    {
        setRoom(room);
        int32_t keptLength = 0;
        for (size_t i = 0; i < kept; ++i)
            keptLength += static_cast<int32_t>(TextUtil::fromUtf8(words[i]).size()) + (i ? 1 : 0);
        for (const char* tail : kTails) {
            auto p = paragraph(words, TextUtil::fromUtf8(tail), face, layout);
            ASSERT_NEAR(p->getWrapWidth(), room, 1e-9);
            const bool followed = kept < words.size() || *tail != '\0';
            const std::string context = std::string(what) + ", " + face.family + " " + std::to_string(face.size)
                                        + ", layout " + std::to_string(static_cast<int>(layout)) + ", room "
                                        + std::to_string(room) + ", tail \"" + tail + "\"";
            EXPECT_EQ(firstLineLength(*p, 1), keptLength + (followed ? 1 : 0)) << context << ", left";
            EXPECT_EQ(firstLineLength(*p, 3), keptLength) << context << ", right";
        }
    }
};

TEST_F(FTParagraphLineFitTest, ALineAsWideAsTheRoomKeepsItsLastWordWhateverFollows)
{
    for (const Face& face : kFaces) {
        for (const Layout layout : {Layout::OneRun, Layout::TailInItsOwnRun, Layout::FirstWordInItsOwnRun}) {
            double width = 0;
            const auto words = search(face, layout, [](double w) { return w == std::floor(w); }, width);
            if (words.empty())
                continue;
            expectFirstLine(words, face, layout, width, words.size(), "exactly the room");
            // A room 1/64 px narrower, a whole one or one with a fraction.
            expectFirstLine(words, face, layout, width - 1.0 / 64, words.size() - 1, "1/64 px over");
        }
    }
}

TEST_F(FTParagraphLineFitTest, ALineLessThanAPixelWiderThanTheRoomLosesItsLastWordWhateverFollows)
{
    for (const Face& face : kFaces) {
        for (const Layout layout : {Layout::OneRun, Layout::TailInItsOwnRun, Layout::FirstWordInItsOwnRun}) {
            double width = 0;
            const auto words = search(face, layout, [](double w) { return w != std::floor(w); }, width);
            if (words.empty())
                continue;
            // The whole pixels of the width: what a floored width would call a fit.
            expectFirstLine(words, face, layout, std::floor(width), words.size() - 1, "a fraction over");
            // The exact width, fraction and all, fits.
            expectFirstLine(words, face, layout, width, words.size(), "the exact width");
        }
    }
}
