// Lines of text that a run's font lacks the characters of: Devanagari,
// Hebrew, Arabic and Chinese words among Latin ones, drawn in whatever
// fallback fonts the machine has. Their widths differ between machines, so
// no width is kept: every line is checked against Qt's own measure here.
// Each line is as wide as its pieces measure in Qt, reaches no further than
// the room, and would pass it with the next word.

#include "ParagraphFixture.h"
#include "platform/text/TextMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <QFontMetricsF>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kFallbackWords[] = {
    "The", "prompter", "scrolls", "while", "talent", "reads", "every", "line,", "camera", "cue", "of", "a",
    "\u0928\u092E\u0938\u094D\u0924\u0947", "\u0926\u0941\u0928\u093F\u092F\u093E", "\u05E9\u05DC\u05D5\u05DD",
    "\u0645\u0631\u062D\u0628\u0627", "\u4F60\u597D", "\u4E16\u754C\u4F60\u597D"};
const char* const kFamilies[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "DejaVu Serif",
                                 "Liberation Mono"};
const int kSizes[] = {9, 12, 18, 31};

struct Generator {
    unsigned seed;
    unsigned next(unsigned range)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    }
};

// A text of the line as Qt lays it out, in the piece's face at scale 1.
double qtWidth(const FTStyleRun& piece, const Text& text)
{
    const FontSpec face{piece.fontFamily(), static_cast<double>(piece.getFontSize()), piece.bold, piece.italic};
    return QFontMetricsF(face.toQFont()).horizontalAdvance(TextUtil::toQString(text));
}

// Pieces of one face in a row, as far as a line draws them.
struct Segment {
    std::shared_ptr<FTObject> item;
    const FTStyleRun* face;
    Text text;
};

// How far segments reach, measured by Qt: each placed at the whole-pixel
// width of those before it, the last one's exact width added.
double reach(const std::vector<Segment>& segments)
{
    double x = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const double w = qtWidth(*segments[i].face, segments[i].text);
        x += i + 1 < segments.size() ? std::floor(w) : w;
    }
    return x;
}

void append(std::vector<Segment>& segments, const std::shared_ptr<FTObject>& item, const Text& text)
{
    const auto* piece = dynamic_cast<const FTStyleRun*>(item.get());
    if (!segments.empty() && segments.back().face->isSameStyle(*piece))
        segments.back().text += text;
    else
        segments.push_back({item, piece, text});
}

} // namespace

class FTParagraphFallbackLinesTest : public ParagraphFixture {
protected:
    FTParagraphFallbackLinesTest() { FTUtilities::initialize(); }

    // Paragraphs of 10 to 60 words in runs of 1 to 5 words.
    std::vector<std::shared_ptr<FTParagraph>> script()
    {
        Generator g{41};
        std::vector<std::shared_ptr<FTParagraph>> paragraphs;
        for (int32_t i = 0; i < 24; ++i) {
            auto p = std::make_shared<FTParagraph>(view.get(), i);
            const unsigned words = 10 + g.next(51);
            const char* family = kFamilies[g.next(5)];
            const int size = kSizes[g.next(4)];
            for (unsigned w = 0; w < words;) {
                Text text;
                for (unsigned k = 1 + g.next(5); k > 0 && w < words; --k, ++w)
                    text += TextUtil::fromUtf8(kFallbackWords[g.next(sizeof kFallbackWords / sizeof kFallbackWords[0])])
                            + (w + 1 < words ? U" " : U"");
                auto r = run(text);
                r->setFont(TextUtil::fromUtf8(family));
                r->setFontSize(g.next(3) == 0 ? kSizes[g.next(4)] : size);
                r->bold = g.next(4) == 0;
                r->italic = g.next(4) == 0;
                p->addObjectFast(r);
            }
            p->updatePositions(true);
            paragraphs.push_back(p);
        }
        // And one run in the view's font, a line of scripts over and over.
        Text mixed;
        for (int i = 0; i < 12; ++i)
            mixed += U"Latin \u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E "
                     U"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u4F60\u597D\u4E16\u754C words ";
        paragraphs.push_back(paragraphOf({run(mixed)}, 24));
        return paragraphs;
    }
};

TEST_F(FTParagraphFallbackLinesTest, LinesAreThoseQtMeasuresHere)
{
    auto paragraphs = script();
    int32_t lines = 0;
    for (const double inches : {2.5, 6.25}) {
        doc->setPageWidth(inches + doc->getLeftMargin() + doc->getRightMargin());
        for (const auto& p : paragraphs) {
            p->setComposeLinesHint(-1);
            p->makeDirty();
            p->composeLines();
            const double room = p->getWrapWidth();
            for (int32_t i = 0; i < p->getLineCount(); ++i, ++lines) {
                FTLine& line = *p->getLine(i);
                const std::string where = std::to_string(inches) + " in, paragraph "
                                          + std::to_string(p->getAbsoluteIndex()) + ", line " + std::to_string(i)
                                          + " \"" + TextUtil::toUtf8(line.getText()) + "\"";
                // The line's width: its pieces' widths, each floored.
                std::vector<Segment> segments;
                double width = 0;
                for (int32_t k = 0; k < line.getItemCount(); ++k) {
                    const std::shared_ptr<FTObject> item = line.getItem(k);
                    const auto* piece = dynamic_cast<const FTStyleRun*>(item.get());
                    ASSERT_NE(piece, nullptr) << where;
                    const Text text = piece->getText(false);
                    width += std::floor(qtWidth(*piece, text));
                    append(segments, item, text);
                }
                EXPECT_EQ(line.getWidth(1.0), width) << where;

                // It fits without the spaces at its end.
                std::vector<Segment> shown = segments;
                while (!shown.empty()) {
                    Text& t = shown.back().text;
                    while (!t.empty() && t.back() == U' ')
                        t.pop_back();
                    if (!t.empty())
                        break;
                    shown.pop_back();
                }
                const Text text = line.getText();
                const bool oneWord = text.find(U' ') == Text::npos || text.find(U' ') >= text.find_last_not_of(U' ');
                if (!oneWord) {
                    EXPECT_LE(reach(shown), room + 1e-9) << where;
                }

                // With the next word it would not (a word too wide for any
                // line is cut, and its rest carried on the lines behind).
                if (i + 1 == p->getLineCount() || oneWord)
                    continue;
                bool wordEnded = false;
                for (int32_t j = i + 1; j < p->getLineCount() && !wordEnded; ++j) {
                    FTLine& next = *p->getLine(j);
                    for (int32_t k = 0; k < next.getItemCount() && !wordEnded; ++k) {
                        const std::shared_ptr<FTObject> item = next.getItem(k);
                        ASSERT_NE(dynamic_cast<const FTStyleRun*>(item.get()), nullptr) << where;
                        const Text t = item->getText(false);
                        const size_t space = t.find(U' ');
                        append(segments, item, t.substr(0, space));
                        wordEnded = space != Text::npos;
                    }
                }
                EXPECT_GT(reach(segments), room) << where;
            }
        }
    }
    EXPECT_GT(lines, 200);
}
