#pragma once
// An opened text view with the search operations bound to it, as the editor
// window binds them; the window's "modified" mark is counted.

#include "common/FixedMetrics.h"
#include "editor/search/clsScriptSearch.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTPicture.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/view/FormattedText.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

class SearchFixture : public ::testing::Test {
protected:
    SearchFixture()
    {
        view->resize(500, 300);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(12);
        view->AllowPictures = true;
        view->openControl();
    }

    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }

    // Paragraphs separated by "\r"; the caret at the start, history empty.
    void setText(const Text& text) { view->setText(text); }
    Text text() const { return doc()->getText(); }

    void caretAt(int32_t paragraph, int32_t offset) { doc()->setInsertionPoint(paragraph, offset, true); }
    void select(int32_t p1, int32_t o1, int32_t p2, int32_t o2) { doc()->selectSegment(p1, o1, p2, o2); }

    // "p.o-p.o" for a selection, "caret p.o" without one.
    std::string where() const
    {
        std::ostringstream out;
        if (doc()->isSelected()) {
            FTInsertionOffset s = FTInsertionOffset::unset(doc());
            FTInsertionOffset e = FTInsertionOffset::unset(doc());
            doc()->getSelectionRange(s, e);
            out << s.paragraph << '.' << s.offset << '-' << e.paragraph << '.' << e.offset;
        } else {
            const FTInsertionOffset c = doc()->getInsertionOffset();
            out << "caret " << c.paragraph << '.' << c.offset;
        }
        return out.str();
    }

    // A small picture standing between two texts of one paragraph.
    void setTextAroundPicture(const Text& before, const Text& after)
    {
        setText(before);
        caretAt(0, static_cast<int32_t>(before.size()));
        Picture image(8, 8);
        image.fill(Color(0x3366CC));
        view->insertObject(std::make_shared<FTPicture>(view.get(), image, true, false));
        view->insertText(after);
        caretAt(0, 0);
    }

    FixedMetricsScope metrics;
    std::unique_ptr<FormattedText> view = std::make_unique<FormattedText>();
    int modifiedMarks = 0;
    clsScriptSearch search{{[this] { return view.get(); }, [this] { ++modifiedMarks; }, {}}};
};
