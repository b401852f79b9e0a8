#pragma once
// Documents for the composition tests: a narrow page (one inch of text width)
// on which every word "abcdefg" of size 16 takes a line of its own, 20 points
// high with the fixed text metrics, and a text height of 108 points.

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/core/FTUtilities.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PaginationFixture : public ParagraphFixture {
protected:
    PaginationFixture()
    {
        FTUtilities::initialize();
        doc->setPageSize(3.0, 3.5);
        doc->setMargins(1, 1, 1, 1);
    }

    std::shared_ptr<FTStyleRun> sized(const Text& text, int32_t size)
    {
        auto r = run(text);
        r->setFontSize(size);
        return r;
    }

    // A paragraph of runs (text, size) without space before or after.
    std::shared_ptr<FTParagraph> addRuns(std::initializer_list<std::pair<Text, int32_t>> runs, bool pageBreak = false)
    {
        auto p = std::make_shared<FTParagraph>(view.get(), doc->getParagraphCount());
        for (const auto& [text, size] : runs)
            p->addObjectFast(sized(text, size));
        p->updatePositions(true);
        doc->addParagraph(p);
        p->setBeforeSpace(0);
        p->setAfterSpace(0);
        p->setPageBreak(pageBreak);
        p->makeDirty();
        return p;
    }

    // The text of n words "abcdefg": n lines at size 16.
    static Text linesText(int32_t n)
    {
        Text text;
        for (int32_t i = 0; i < n; ++i)
            text += i + 1 < n ? U"abcdefg " : U"abcdefg";
        return text;
    }

    // A paragraph of n lines of 20 points.
    std::shared_ptr<FTParagraph> addLines(int32_t n, bool pageBreak = false)
    {
        return addRuns({{linesText(n), 16}}, pageBreak);
    }

    // Gives the paragraph at index (one run, as addLines makes it) the text
    // of n lines, in a new size when one is given, and marks it for layout.
    void setLines(int32_t index, int32_t n, std::optional<int32_t> size = std::nullopt)
    {
        const auto p = doc->getParagraph(index);
        const auto r = std::static_pointer_cast<FTStyleRun>(p->getItem(0));
        r->setText(linesText(n), -1);
        if (size)
            r->setFontSize(*size);
        p->updatePositions(true);
        p->makeDirty();
    }

    // Composes with the step hook throwing stop at the given step (the tick
    // before a paragraph) and expects compose() to pass it on.
    template <typename Stop>
    void composeStoppedAtStep(int step, Stop stop)
    {
        int steps = 0;
        FTDocument::composeStepHook() = [&steps, step, stop] {
            if (++steps == step)
                throw stop;
        };
        EXPECT_THROW(doc->compose(), Stop);
        FTDocument::composeStepHook() = {};
    }

    // Every slice of the document as "paragraph:page:first-last@position".
    std::vector<std::string> slices() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            auto p = doc->getParagraph(i);
            for (int32_t k = 0; k < p->getProxyItemCount(); ++k) {
                auto s = p->getProxyItem(k);
                out.push_back(std::to_string(i) + ":" + std::to_string(s->getPage()) + ":"
                              + std::to_string(s->getLineStart()) + "-" + std::to_string(s->getLineEnd()) + "@"
                              + std::to_string(static_cast<int>(s->getComposePosition())));
            }
        }
        return out;
    }

    // Each page's slices as "paragraph:first-last", page by page.
    std::vector<std::vector<std::string>> pageContents() const
    {
        std::vector<std::vector<std::string>> out;
        for (int32_t n = 0; n < doc->getNumberOfPages(); ++n) {
            auto page = doc->getPage(n);
            std::vector<std::string> one;
            for (int32_t k = 0; k < page->getParagraphCount(); ++k) {
                auto s = page->getParagraph(k);
                one.push_back(std::to_string(s->getParent()->getAbsoluteIndex()) + ":"
                              + std::to_string(s->getLineStart()) + "-" + std::to_string(s->getLineEnd()));
            }
            out.push_back(one);
        }
        return out;
    }

    // Every line of every paragraph is on exactly one slice, in order.
    void expectEveryLineSliced() const
    {
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            auto p = doc->getParagraph(i);
            int32_t next = 0;
            for (int32_t k = 0; k < p->getProxyItemCount(); ++k) {
                EXPECT_EQ(p->getProxyItem(k)->getLineStart(), next) << "paragraph " << i;
                next = p->getProxyItem(k)->getLineEnd() + 1;
            }
            EXPECT_EQ(next, p->getLineCount()) << "paragraph " << i;
        }
    }

    // Every line sliced, and the slices and pages just cut are those of a
    // layout of everything from scratch, which this then makes. True when
    // they are.
    bool sameAsLayoutFromScratch()
    {
        expectEveryLineSliced();
        const auto cut = slices();
        const auto pages = pageContents();
        doc->markAllParagraphsDirty();
        doc->markAllPagesDirty();
        doc->compose();
        const auto cutAgain = slices();
        const auto pagesAgain = pageContents();
        EXPECT_EQ(cut, cutAgain);
        EXPECT_EQ(pages, pagesAgain);
        return cut == cutAgain && pages == pagesAgain;
    }

    FixedMetricsScope metrics;
};
