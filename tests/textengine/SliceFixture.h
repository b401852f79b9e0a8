#pragma once
// Documents whose paragraphs are laid out by hand, for the tests of page
// slices, pages and the caret: each paragraph holds one run and its lines
// hold given numbers of the run's characters. Text is measured with the fixed
// metrics, so a line of size n is round(1.25 n) pixels high at scale 1.

#include "ParagraphFixture.h"
#include "common/FixedMetrics.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/core/FTUtilities.h"

#include <initializer_list>
#include <vector>

class SliceFixture : public ParagraphFixture {
protected:
    SliceFixture() { FTUtilities::initialize(); }

    // A paragraph appended to the document whose lines hold the given numbers
    // of characters, in the given font size.
    std::shared_ptr<FTParagraph> addLaidOut(std::initializer_list<int32_t> lengths, int32_t size = 12)
    {
        return addLaidOut(std::vector<int32_t>(lengths), size);
    }
    std::shared_ptr<FTParagraph> addLaidOut(const std::vector<int32_t>& lengths, int32_t size = 12)
    {
        Text text;
        for (int32_t n : lengths)
            for (int32_t i = 0; i < n; ++i)
                text += char32_t(U'a' + (text.size() % 26));
        auto whole = run(text);
        whole->setFontSize(size);
        auto p = paragraphOf({whole}, doc->getParagraphCount());
        doc->addParagraph(p);
        int32_t offset = 1;
        for (int32_t n : lengths) {
            auto line = std::make_shared<FTLine>(view.get(), p, offset, 1.0);
            auto piece = whole->cloneRun();
            piece->setText(n > 0 ? whole->getText(offset, offset + n - 1) : Text(), -1);
            line->addObject(piece);
            p->appendLine(line);
            offset += n;
        }
        return p;
    }

    // The document's page 0, made when missing.
    std::shared_ptr<FTPage> page0()
    {
        if (doc->getNumberOfPages() == 0)
            doc->addNewPage(0, false);
        return doc->getPage(0);
    }

    // Every paragraph as one slice on page 0, positioned.
    std::shared_ptr<FTPage> composeOnePage()
    {
        auto page = page0();
        page->clear();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            doc->getParagraph(i)->addFullProxy(0, -1);
            page->addParagraph(doc->getParagraph(i)->getProxyItem(0));
        }
        page->computePositions();
        return page;
    }

    FixedMetricsScope metrics;
};
