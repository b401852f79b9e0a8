// The text view in a real window looks the same once its paragraphs have let
// their lines go and made them again, in page view and in normal view.

#include "app/gui/GuiSnap.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

int darkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)).lightness() < 100 ? 1 : 0;
    return n;
}

class KeptLinesWindow : public ::testing::Test {
protected:
    KeptLinesWindow()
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
        view->Open = [this] {
            auto doc = view->getDoc();
            doc->setPageSize(7, 4);
            doc->setMargins(0.5, 0.5, 0.5, 0.5);
            for (int i = 0; i < 300; ++i) {
                auto p = std::make_shared<FTParagraph>(view, doc->getParagraphCount());
                Text text = U"Line " + Text(1, static_cast<char32_t>(U'a' + i % 26)) + U" of the script";
                for (int k = 0; k < i % 4; ++k)
                    text += U", read aloud while the prompter scrolls it past the talent";
                auto r = std::make_shared<FTStyleRun>(view, text, true, -1);
                r->updateWithStyle(doc->getDefaultParagraphStyle().get());
                r->bold = i % 3 == 0;
                p->addObjectFast(r);
                p->updatePositions(true);
                doc->addParagraph(p);
                p->setAlignment(1 + i % 3);
                p->makeDirty();
            }
        };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        view->updateFull();
    }

    int32_t letGoAll()
    {
        int32_t n = 0;
        auto doc = view->getDoc();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            n += doc->getParagraph(i)->letLinesGo() ? 1 : 0;
        return n;
    }

    QWidget window;
    FormattedText* view = nullptr;
};

TEST_F(KeptLinesWindow, LooksTheSameWithItsLinesMadeAgain)
{
    for (const bool pageView : {true, false}) {
        SCOPED_TRACE(pageView ? "page view" : "normal view");
        const QString mode = pageView ? QStringLiteral("pageview") : QStringLiteral("normalview");
        if (pageView)
            view->setPageViewMode();
        else
            view->setNormalViewMode();
        view->vScrollTo(2400);
        view->update(true, true);
        const QImage held = saveSnap(view->grab().toImage(), QStringLiteral("keptlines-%1-held").arg(mode));
        EXPECT_GT(darkPixels(held), 2000);

        EXPECT_GT(letGoAll(), 250);
        view->update(true, true);
        const QImage remade = saveSnap(view->grab().toImage(), QStringLiteral("keptlines-%1-remade").arg(mode));
        EXPECT_TRUE(remade == held);
        // Drawing made the lines of the paragraphs in sight only.
        int32_t holding = 0;
        for (int32_t i = 0; i < view->getDoc()->getParagraphCount(); ++i)
            holding += view->getDoc()->getParagraph(i)->holdsLines() ? 1 : 0;
        EXPECT_GT(holding, 5);
        EXPECT_LT(holding, 60);
    }
}

} // namespace
