#pragma once
// An opened text view driven through its mouse hooks with an injected clock:
// presses, drags and releases at the display points of document positions,
// and the selection read back as positions.

#include "OpenViewFixture.h"
#include "PlacePoint.h"
#include "SelectionText.h"
#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/pages/FTPage.h"

#include <QPoint>
#include <string>

// The view with the mouse state tests read.
class MouseView : public FormattedText {
public:
    using FormattedText::anchorType;
    using FormattedText::clickCount;
    using FormattedText::setVisibleCursorState;
};

class MouseFixture : public ::testing::Test {
protected:
    // A view of 400 x 300 with both bars, holding the paragraphs (CR between).
    void openWith(const Text& text, int w = 400, int h = 300)
    {
        view->resize(w, h);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(12);
        view->GetVerticalScrollbar = [this] {
            vbar = new FTScrollbar(Qt::Vertical);
            vbar->resize(15, 100);
            return vbar;
        };
        view->GetHorizontalScrollbar = [this] {
            hbar = new FTScrollbar(Qt::Horizontal);
            hbar->resize(100, 15);
            return hbar;
        };
        view->tickClock = [this] { return now; };
        view->AllowPictures = true;
        view->openControl();
        ASSERT_TRUE(view->isInitialized());
        view->setText(text);
        view->update(true, true);
    }

    std::shared_ptr<FTDocument> doc() const { return view->getDoc(); }

    // The middle of the run of display points whose click puts the caret at
    // (paragraph, offset), on the line that holds it.
    QPoint pointAt(int32_t paragraph, int32_t offset)
    {
        return placePoint(*doc(), view->width(), view->height(), paragraph, offset);
    }

    void press(QPoint p, int64_t at)
    {
        now = at;
        view->callMouseDown(p.x(), p.y());
    }
    void release(QPoint p) { view->callMouseUp(p.x(), p.y()); }
    void click(QPoint p, int64_t at)
    {
        press(p, at);
        release(p);
    }
    void drag(QPoint p, int64_t at)
    {
        now = at;
        view->callMouseDrag(p.x(), p.y());
    }

    // "p,o-p,o" for the selection, "none" without one.
    std::string selection() const
    {
        return selectionText(doc());
    }
    std::string caret() const
    {
        const FTInsertionOffset c = doc()->getInsertionOffset();
        return std::to_string(c.paragraph) + "," + std::to_string(c.offset);
    }

    FixedMetricsScope metrics;
    int64_t now = 1000;
    std::unique_ptr<MouseView> view = std::make_unique<MouseView>();
    FTScrollbar* hbar = nullptr;
    FTScrollbar* vbar = nullptr;
};
