// Composition restarted after typing gives the lines a composition from the
// first line gives, in paragraphs whose tabs are real tab items, under every
// alignment, typing a letter, a space or a tab at every caret offset.

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <string>
#include <vector>

class FTParagraphRestartTest : public ParagraphFixture {
protected:
    FTParagraphRestartTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(3.0);  // fixed metrics: twelve 12-point characters a line
        doc->addDefaultTabStops(1, 0.5);
    }

    // Runs and tab items: each '\t' of the text becomes a tab item.
    std::shared_ptr<FTParagraph> paragraphWithTabs(const std::u32string& text)
    {
        auto p = std::make_shared<FTParagraph>(view.get(), 0);
        std::u32string part;
        for (char32_t c : text) {
            if (c == U'\t') {
                if (!part.empty())
                    p->addObjectFast(run(part));
                part.clear();
                p->addObjectFast(tab());
            } else {
                part += c;
            }
        }
        if (!part.empty() || p->getItemCount() == 0)
            p->addObjectFast(run(part));
        p->updatePositions(true);
        return p;
    }

    // Each line as its first position and its characters (a tab as "T").
    static std::vector<std::string> lines(const FTParagraph& p)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < p.getLineCount(); ++i) {
            const std::shared_ptr<FTLine> line = p.getLine(i);
            std::string s = std::to_string(line->getParagraphOffset()) + ":";
            for (int32_t k = 0; k < line->getItemCount(); ++k) {
                const std::shared_ptr<FTObject> item = line->getItem(k);
                s += dynamic_cast<const FTTab*>(item.get()) ? std::string("T")
                                                            : TextUtil::toUtf8(item->getText(false));
            }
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

    FixedMetricsScope metrics;
};

TEST_F(FTParagraphRestartTest, TypingBesideRealTabsEqualsFullComposition)
{
    std::vector<std::u32string> texts = {
        U"aaaa bbbb\t\tcccc dddd eeee ffff",
        U"aa\taaaa\tbb cc\tdd ee ff gg hh",
        U"aaaaaaaa \tbbbb cccc\t dddd eeee\t\tff",
        U"w\tx\ty\tz\tw\tx\ty\tz\tw\tx",
        U"  aaa  \t  bbbbbbbbbbbbbbbb  \t cc dd  ",
        U"aaaaaaaaaaa\tb c d e f g h",
    };
    // And letters, spaces and tabs in a fixed pseudo-random mix.
    unsigned seed = 777;
    for (int t = 0; t < 40; ++t) {
        std::u32string r;
        for (int i = 0; i < 36; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned k = (seed >> 16) % 12;
            r += k < 7 ? U'a' : k < 11 ? U' ' : U'\t';
        }
        texts.push_back(r);
    }
    int failures = 0;
    // With the fixed metrics, where prefixes often fit the room exactly, and
    // with Liberation Sans.
    for (const bool fixed : {true, false})
    for (int32_t alignment = 1; alignment <= 3; ++alignment)
        for (const auto& text : texts)
            for (const std::u32string typed : {U"x", U" ", U"\t"})
                for (int32_t offset = 0; offset <= static_cast<int32_t>(text.size()) && failures < 5; ++offset) {
                    TextMetrics::useFixedMetrics(fixed);
                    auto p = paragraphWithTabs(text);
                    p->setAlignment(alignment);
                    composeFromTheStart(*p);
                    if (typed == U"\t")
                        p->insertTabCharacter(offset);
                    else
                        p->insertString(offset, typed);
                    p->setComposeLinesHint(offset);
                    p->makeDirty();
                    p->composeLines();
                    const std::vector<std::string> restarted = lines(*p);
                    composeFromTheStart(*p);
                    const std::vector<std::string> full = lines(*p);
                    EXPECT_EQ(restarted, full) << (fixed ? "fixed" : "Liberation") << " alignment " << alignment << " text \""
                                               << TextUtil::toUtf8(text) << "\" offset " << offset << " typed '"
                                               << TextUtil::toUtf8(typed) << "'";
                    if (restarted != full)
                        ++failures;
                }
}
