#pragma once
// An opened text view, built the way its owners build one: design-time
// values first, then Event_Open, with scroll bars handed over when the view
// asks for them. The text metrics are the fixed ones.

#include "common/FixedMetrics.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <gtest/gtest.h>
#include <memory>

// The view with the protected operations that tests call directly.
class TestView : public FormattedText {
public:
    using FormattedText::constrainToDisplay;
    using FormattedText::mouseWheelScroll;
    using FormattedText::setVisibleCursorState;
};

class OpenViewFixture : public ::testing::Test {
protected:
    // A view of w x h pixels; with bars, a horizontal one 15 high and a
    // vertical one 15 wide.
    void open(int w = 400, int h = 300, bool bars = true)
    {
        view->resize(w, h);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(12);
        if (bars) {
            view->GetHorizontalScrollbar = [this] {
                hbar = new FTScrollbar(Qt::Horizontal);
                hbar->resize(100, 15);
                return hbar;
            };
            view->GetVerticalScrollbar = [this] {
                vbar = new FTScrollbar(Qt::Vertical);
                vbar->resize(15, 100);
                return vbar;
            };
        }
        view->openControl();
        ASSERT_TRUE(view->isInitialized());
    }

    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }

    // Appends a paragraph of text (optionally starting a new page) and lays
    // the document out.
    std::shared_ptr<FTParagraph> addParagraph(const Text& text, bool pageBreak = false)
    {
        auto d = doc();
        auto p = std::make_shared<FTParagraph>(view.get(), d->getParagraphCount());
        auto r = std::make_shared<FTStyleRun>(view.get(), text, true, -1);
        r->updateWithStyle(d->getDefaultParagraphStyle().get());
        p->addObjectFast(r);
        p->updatePositions(true);
        d->addParagraph(p);
        p->setPageBreak(pageBreak);
        p->makeDirty();
        view->updateFull();
        return p;
    }

    // n pages, each holding one line.
    void makePages(int n)
    {
        for (int i = 0; i < n; ++i)
            addParagraph(U"Page text", i > 0);
        ASSERT_EQ(doc()->getNumberOfPages(), n);
    }

    FixedMetricsScope metrics;
    std::unique_ptr<TestView> view = std::make_unique<TestView>();
    FTScrollbar* hbar = nullptr;
    FTScrollbar* vbar = nullptr;
};
