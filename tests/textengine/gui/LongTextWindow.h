#pragma once
// A text view in a real window over a long text of styled paragraphs, for
// the window tests of what a long document keeps and makes again.

#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// The pixels of text (dark on the white page).
inline int darkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)).lightness() < 100 ? 1 : 0;
    return n;
}

class LongTextWindow : public ::testing::Test {
protected:
    struct LongText {
        int paragraphs = 0;
        // Each paragraph: the word, a letter, " of the script", and a clause
        // repeated i % repeatEvery times; bold when i % boldEvery is 0.
        const char32_t* word = U"Line ";
        int repeatEvery = 1;
        int boldEvery = 1;
        // Pages of 7 by 4 inches (else the document's own size).
        bool smallPages = false;
        bool normalView = false;
    };

    explicit LongTextWindow(const LongText& text)
    {
        window.resize(620, 520);
        view = new FormattedText(&window);
        view->setGeometry(10, 10, 600, 500);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(14);
        view->GetHorizontalScrollbar = [] {
            auto* bar = new FTScrollbar(Qt::Horizontal);
            bar->resize(100, 15);
            return bar;
        };
        view->GetVerticalScrollbar = [] {
            auto* bar = new FTScrollbar(Qt::Vertical);
            bar->resize(15, 100);
            return bar;
        };
        view->Open = [this, text] {
            auto doc = view->getDoc();
            if (text.smallPages)
                doc->setPageSize(7, 4);
            doc->setMargins(0.5, 0.5, 0.5, 0.5);
            for (int i = 0; i < text.paragraphs; ++i) {
                auto p = std::make_shared<FTParagraph>(view, doc->getParagraphCount());
                Text line = text.word + Text(1, static_cast<char32_t>(U'a' + i % 26)) + U" of the script";
                for (int k = 0; k < i % text.repeatEvery; ++k)
                    line += U", read aloud while the prompter scrolls it past the talent";
                auto r = std::make_shared<FTStyleRun>(view, line, true, -1);
                r->updateWithStyle(doc->getDefaultParagraphStyle().get());
                r->bold = i % text.boldEvery == 0;
                p->addObjectFast(r);
                p->updatePositions(true);
                doc->addParagraph(p);
                p->setAlignment(1 + i % 3);
                p->makeDirty();
            }
        };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (text.normalView)
            view->setNormalViewMode();
        view->updateFull();
    }

    QWidget window;
    FormattedText* view = nullptr;
};
