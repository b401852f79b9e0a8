// Paragraphs of very many items, which normalisation merges in one pass and
// composition lays out line by line with lookups by halves: the results are
// those of the plain definitions (neighbouring runs of one format joined in
// order, the first item whose span holds a position, tabs on their stops).

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/paragraph/FTLine.h"

#include <string>
#include <vector>

class FTParagraphManyItemsTest : public ParagraphFixture {
protected:
    FTParagraphManyItemsTest()
    {
        FTUtilities::initialize();
        doc->setPageWidth(3.0);  // a text area of one inch
    }

    // Each character's look: 'b' bold, 'u' underlined, 'p' plain; a tab 'T'.
    static std::string looks(const FTParagraph& p)
    {
        std::string s;
        for (int32_t i = 0; i < p.getItemCount(); ++i) {
            const std::shared_ptr<FTObject> item = p.getItem(i);
            const auto* r = dynamic_cast<const FTStyleRun*>(item.get());
            for (int32_t k = 0; k < item->getLength(); ++k)
                s += !r ? 'T' : r->bold ? 'b' : r->underline ? 'u' : 'p';
        }
        return s;
    }

    static std::vector<std::string> lineTexts(const FTParagraph& p)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < p.getLineCount(); ++i)
            texts.push_back(TextUtil::toUtf8(p.getLine(i)->getText()));
        return texts;
    }

    static void compose(FTParagraph& p)
    {
        p.setComposeLinesHint(-1);
        p.makeDirty();
        p.composeLines();
    }

    FixedMetricsScope metrics;
};

TEST_F(FTParagraphManyItemsTest, MergingManyRunsKeepsTextAndLooks)
{
    // Groups of one to five runs of one look, empty saved runs and tabs between.
    auto p = paragraphOf({});
    Text text;
    int32_t groups = 0;
    unsigned seed = 7;
    for (int g = 0; g < 3000; ++g) {
        seed = seed * 1103515245u + 12345u;
        const int look = g % 3;
        const int runs = 1 + static_cast<int>((seed >> 16) % 5);
        for (int k = 0; k < runs; ++k) {
            const Text word = Text(1, static_cast<char32_t>(U'a' + (g + k) % 26)) + U"x ";
            auto r = look == 0 ? run(word) : look == 1 ? bold(word) : underlined(word);
            p->addObjectFast(r);
            text += word;
        }
        ++groups;
        if (g % 50 == 49) {
            p->addObjectFast(tab());
            text += U"\t";
            ++groups;
        }
    }
    p->updatePositions(true);
    const std::string before = looks(*p);

    ASSERT_TRUE(p->optimizeParagraph());
    EXPECT_EQ(p->getItemCount(), groups);
    EXPECT_EQ(p->getText(true), text);
    EXPECT_EQ(looks(*p), before);
    for (int32_t i = 1; i < p->getItemCount(); ++i) {
        const auto* a = dynamic_cast<const FTStyleRun*>(p->getItem(i - 1).get());
        const auto* b = dynamic_cast<const FTStyleRun*>(p->getItem(i).get());
        ASSERT_FALSE(a && b && a->isSameStyle(*b)) << "runs " << i - 1 << " and " << i << " were left apart";
    }
    // A second normalisation changes nothing.
    ASSERT_TRUE(p->optimizeParagraph());
    EXPECT_EQ(p->getItemCount(), groups);
    EXPECT_EQ(p->getText(true), text);
}

TEST_F(FTParagraphManyItemsTest, LookupsFindWhatAScanFinds)
{
    // Runs of one to three characters with empty items between them: an empty
    // saved run and a marker share their start with the next item.
    std::vector<std::shared_ptr<FTObject>> made;
    auto p = paragraphOf({});
    for (int i = 0; i < 400; ++i) {
        std::shared_ptr<FTObject> item;
        switch (i % 5) {
        case 0: item = run(Text(static_cast<size_t>(1 + i % 3), U'a')); break;
        case 1: {
            auto saved = bold(U"");
            saved->setSaveState(true);
            item = saved;
            break;
        }
        case 2: item = tab(); break;
        case 3: item = bold(U"bb"); break;
        default: item = underlined(U"c"); break;
        }
        p->addObjectFast(item);
    }
    p->updatePositions(true);

    const auto scanRunItem = [&](int32_t position, int32_t& item, int32_t& place) {
        item = -1;
        place = -1;
        for (int32_t i = 0; i < p->getItemCount(); ++i) {
            const auto& c = *p->getItem(i);
            if (c.getStartPosition() <= position && position <= c.getEndPosition()) {
                item = i;
                place = position - c.getStartPosition() + 1;
                return;
            }
        }
    };
    const auto scanItem = [&](int32_t n, bool preferEmpty) {
        if (p->getItem(p->getItemCount() - 1)->getEndPosition() < n)
            return p->getItemCount();
        for (int32_t i = p->getItemCount() - 1; i >= 0; --i) {
            const auto& c = *p->getItem(i);
            if (preferEmpty && c.getLength() == 0 && c.getEndPosition() == n)
                return i;
            if (c.getStartPosition() <= n && n <= c.getEndPosition())
                return i;
        }
        return 0;
    };
    for (int32_t position = 1; position <= p->getLength() + 2; ++position) {
        int32_t item = 0, place = 0, expectedItem = 0, expectedPlace = 0;
        p->findRunItem(position, item, place);
        scanRunItem(position, expectedItem, expectedPlace);
        ASSERT_EQ(item, expectedItem) << "position " << position;
        ASSERT_EQ(place, expectedPlace) << "position " << position;
    }
    for (int32_t offset = 0; offset <= p->getLength() + 2; ++offset)
        for (bool preferEmpty : {false, true})
            ASSERT_EQ(p->findItem(offset, preferEmpty), scanItem(offset, preferEmpty))
                << "offset " << offset << (preferEmpty ? " preferring empty items" : "");
}

TEST_F(FTParagraphManyItemsTest, ManyTabsLieOnTheirStopsOnEveryLine)
{
    doc->addDefaultTabStops(1, 0.25);  // 18 points: "ab" (12 points) and its tab fill one stop
    const auto paragraphOfTabs = [&](int count) {
        auto p = FTParagraph::create(view.get(), 0, 0);
        doc->addParagraph(p);
        Text text;
        for (int i = 0; i < count; ++i)
            text += U"ab\t";
        p->addText(text, static_cast<int32_t>(text.size()));
        compose(*p);
        return p;
    };
    const auto few = paragraphOfTabs(4);
    const std::vector<std::string> firstLines = lineTexts(*few);
    ASSERT_EQ(firstLines, (std::vector<std::string>{"ab\tab\tab\tab\t"}));

    const auto many = paragraphOfTabs(3000);
    EXPECT_EQ(many->getItemCount(), 6000);
    const std::vector<std::string> lines = lineTexts(*many);
    ASSERT_EQ(lines.size(), 750u);
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], firstLines.front()) << "line " << i;
    // The tabs of each line reach the stops at 18, 36, 54 and 72 points.
    int32_t k = 0;
    for (int32_t i = 0; i < many->getItemCount(); ++i) {
        const auto* t = dynamic_cast<const FTTab*>(many->getItem(i).get());
        if (!t)
            continue;
        ASSERT_DOUBLE_EQ(t->getTabPosition(), 0.25 * (k % 4 + 1)) << "tab " << k;
        ++k;
    }
    EXPECT_EQ(k, 3000);
}
