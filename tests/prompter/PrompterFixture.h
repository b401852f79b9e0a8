#pragma once
// A prompter document laid out as the prompter shows it (one page, one slice
// per paragraph) with the fixed text metrics, and an engine playing it.
//
// The text is 2 inches (144 px) wide with no margins: every word of the
// paragraphs below stands on a line of its own. At size 16 a line is 20 px
// high with an ascent of 12, and every character is 8 px wide.

#include "common/FixedMetrics.h"
#include "prompter/engine/clsPrompter.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/items/FTParagraphStyle.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class PrompterFixture : public ::testing::Test {
protected:
    PrompterFixture()
    {
        FTUtilities::initialize();
        view = std::make_unique<FormattedText>();
        view->Mode = 1; // not page view: one page, a slice per paragraph
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(16);
        doc = std::make_shared<clsPrompterDoc>(view.get());
        view->setDoc(doc);
        doc->setPageSize(2.0, 3.0);
        doc->setMargins(0, 0, 0, 0);
        prompter.SetDocument(doc);
        prompter.OverallSpeed = 0.15; // 187.2 px a second at Speed 1
        prompter.Acceleration = 0.08; // steps of 0.0215
        prompter.Width = 144;
        prompter.Height = 400;
        prompter.setCuePosition(200);
    }

    // A paragraph of the words (one line each), appended and composed later.
    std::shared_ptr<FTParagraph> addParagraph(const Text& words, int32_t size = 16, int32_t alignment = 1,
                                              double beforeInches = 0)
    {
        auto p = std::make_shared<FTParagraph>(view.get(), doc->getParagraphCount());
        auto r = std::make_shared<FTStyleRun>(view.get(), words, true, -1);
        r->updateWithStyle(doc->getDefaultParagraphStyle().get());
        r->setFontSize(size);
        p->addObjectFast(r);
        p->updatePositions(true);
        doc->addParagraph(p);
        p->setBeforeSpace(beforeInches);
        p->setAfterSpace(0);
        p->setAlignment(alignment);
        p->makeDirty();
        return p;
    }

    // n paragraphs of `lines` one-word lines each.
    void addParagraphs(int n, int lines)
    {
        for (int i = 0; i < n; ++i) {
            Text words;
            for (int k = 0; k < lines; ++k)
                words += k ? U" wordnumber" : U"wordnumber";
            addParagraph(words);
        }
    }

    void compose()
    {
        doc->markAllParagraphsDirty();
        doc->compose();
        ASSERT_EQ(doc->getNumberOfPages(), 1);
    }

    FixedMetricsScope metrics;
    std::unique_ptr<FormattedText> view;
    std::shared_ptr<clsPrompterDoc> doc;
    clsPrompter prompter;
};
