// Composition after an edit stops recomposing once its lines meet the old
// lines behind the edit and takes those over, moved by the edit: the lines
// must be exactly those a composition from the first line gives, for every
// kind of edit, alignment and metrics, and old lines must never be taken
// over when the text or format behind the edit changed too.

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// n words of a fixed pseudo-random mix, single spaces with now and then a
// double one, a comma or a very long word.
Text resumeWords(int n, unsigned seed)
{
    static const char* const pool[] = {"the",   "prompter", "scrolls", "while", "talent",  "reads",
                                       "every", "line,",    "WAVE",    "cue",   "Breathe", "iii",
                                       "mmmmm", "AV",       "l",       "Wolf",  "quality", "a"};
    Text t;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i > 0)
            t += (seed >> 8) % 9 == 0 ? U"  " : U" ";
        t += (seed >> 4) % 41 == 0 ? Text(U"extraordinarilylongwordwithoutanybreak")
                                   : TextUtil::fromUtf8(pool[(seed >> 16) % (sizeof pool / sizeof pool[0])]);
    }
    return t;
}

} // namespace

class FTParagraphResumeTest : public ParagraphFixture {
protected:
    FTParagraphResumeTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(4.0);  // a text area of 2 inches, 144 points
        doc->addDefaultTabStops(1, 0.5);
    }

    // Each line as its first position, its length and its items with their
    // spans: everything a composition from the first line decides.
    static std::vector<std::string> lineDump(const FTParagraph& p)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p.getLine(i);
            std::string s = std::to_string(line->getParagraphOffset()) + "+" + std::to_string(line->getLength()) + ":";
            for (int32_t k = 0; k < line->getItemCount(); ++k) {
                const std::shared_ptr<FTObject> item = line->getItem(k);
                s.append(" ").append(std::to_string(item->getStartPosition())).append("-")
                    .append(std::to_string(item->getEndPosition())).append("[").append(describe(*item)).append("]");
            }
            s += " type " + std::to_string(line->getLineType());
            out.push_back(s);
        }
        return out;
    }

    static void composeFromTheStart(FTParagraph& p)
    {
        p.setComposeLinesHint(-1);
        p.makeDirty();
        p.composeLines();
    }

    // Composes after the edit as typing does (the hint at the caret), then
    // from the first line; answers whether the restarted composition took
    // over the old last line. The edit answers where it began, as the hint
    // tells the paragraph.
    bool expectSameAsFullComposition(FTParagraph& p, const std::function<int32_t(FTParagraph&)>& edit,
                                     const std::string& what)
    {
        composeFromTheStart(p);
        const std::shared_ptr<FTLine> oldLast = p.getLine(p.getLineCount() - 1);
        const int32_t caret = edit(p);
        p.setComposeLinesHint(caret);
        p.makeDirty();
        p.composeLines();
        const std::vector<std::string> restarted = lineDump(p);
        const bool tookOver = p.getLine(p.getLineCount() - 1) == oldLast;
        composeFromTheStart(p);
        const std::vector<std::string> full = lineDump(p);
        EXPECT_EQ(restarted.size(), full.size()) << what;
        for (size_t i = 0; i < restarted.size() && i < full.size(); ++i)
            if (restarted[i] != full[i]) {
                ADD_FAILURE() << what << ": line " << i << " is " << restarted[i] << ", composed from the start "
                              << full[i];
                break;
            }
        return tookOver;
    }

    std::shared_ptr<FTParagraph> oneRun(const Text& text) { return paragraphOf({run(text)}); }
    // Runs of two formats and tab items.
    std::shared_ptr<FTParagraph> mixed()
    {
        return paragraphOf({run(resumeWords(30, 3)), tab(), bold(resumeWords(12, 4)), run(U" "),
                            run(resumeWords(25, 5)), tab(), tab(), bold(U"end of it"), run(resumeWords(40, 6))});
    }

    FixedMetricsScope metrics;
};

TEST_F(FTParagraphResumeTest, EditsGiveTheLinesOfAFullComposition)
{
    struct Edit {
        const char* name;
        // Edits at the offset; answers where the edit began.
        std::function<int32_t(FTParagraph&, int32_t)> apply;
    };
    const std::vector<Edit> edits = {
        {"letter", [](FTParagraph& p, int32_t o) { p.insertString(o, U"x"); return o; }},
        {"space", [](FTParagraph& p, int32_t o) { p.insertString(o, U" "); return o; }},
        {"word", [](FTParagraph& p, int32_t o) { p.insertString(o, U"inserted "); return o; }},
        {"tab", [](FTParagraph& p, int32_t o) { p.insertTabCharacter(o); return o; }},
        {"paste", [](FTParagraph& p, int32_t o) { p.insertString(o, resumeWords(60, 9)); return o; }},
        {"delete one", [](FTParagraph& p, int32_t o) { p.deleteCharacter(o + 1); return o; }},
        {"delete a span", [](FTParagraph& p, int32_t o) { p.deleteSegment(o + 1, o + 7); return o; }},
    };
    int tookOver = 0;
    int cases = 0;
    for (const bool fixed : {true, false}) {
        TextMetrics::useFixedMetrics(fixed);
        for (int32_t alignment = 1; alignment <= 3; ++alignment)
            for (int shape = 0; shape < 2; ++shape)
                for (const Edit& edit : edits)
                    for (const double at : {0.0, 0.02, 0.3, 0.5, 0.77, 0.97}) {
                        auto p = shape == 0 ? oneRun(resumeWords(220, 11)) : mixed();
                        p->setAlignment(alignment);
                        const auto offset = static_cast<int32_t>(at * (p->getLength() - 8));
                        const std::string what = std::string(fixed ? "fixed" : "Liberation") + " alignment "
                                                 + std::to_string(alignment) + (shape == 0 ? " one run" : " mixed")
                                                 + " " + edit.name + " at " + std::to_string(offset);
                        const bool took = expectSameAsFullComposition(
                            *p, [&](FTParagraph& q) { return edit.apply(q, offset); }, what);
                        // An edit well before the end leaves old lines to take over.
                        if (at <= 0.5 && edit.name != std::string("paste")) {
                            EXPECT_TRUE(took) << what;
                        }
                        tookOver += took ? 1 : 0;
                        ++cases;
                    }
    }
    EXPECT_GT(tookOver, cases / 2);
}

TEST_F(FTParagraphResumeTest, ChangesBehindTheEditAreNotTakenOver)
{
    // Typing at the start, and before composing another change far behind
    // it that leaves the length as it was: the old lines behind the typing
    // no longer show the paragraph.
    struct Case {
        const char* name;
        std::function<void(FTParagraph&, int32_t)> change;  // at a position far behind
    };
    const std::vector<Case> cases = {
        {"letter replaced", [](FTParagraph& p, int32_t at) { p.deleteCharacter(at); p.insertString(at - 1, U"W"); }},
        {"word made bold", [](FTParagraph& p, int32_t at) { p.changeStyle(at, at + 20, 1, true); }},
        {"larger size", [](FTParagraph& p, int32_t at) { p.changeSize(at, p.getLength(), 20); }},
        {"space became a tab",
         [](FTParagraph& p, int32_t at) {
             const Text t = p.getText(false);
             const auto space = static_cast<int32_t>(t.find(U' ', static_cast<size_t>(at))) + 1;
             p.deleteCharacter(space);
             p.insertTabCharacter(space - 1);
         }},
    };
    for (const bool fixed : {true, false}) {
        TextMetrics::useFixedMetrics(fixed);
        for (const Case& c : cases)
            for (int32_t alignment = 1; alignment <= 3; ++alignment) {
                auto p = oneRun(resumeWords(220, 17));
                p->setAlignment(alignment);
                const int32_t far = p->getLength() * 2 / 3;
                expectSameAsFullComposition(
                    *p,
                    [&](FTParagraph& q) {
                        q.insertString(5, U"typed ");
                        c.change(q, far);
                        return 11;
                    },
                    std::string(c.name) + (fixed ? " fixed" : " Liberation") + " alignment "
                        + std::to_string(alignment));
            }
    }
}
