// The text view in a real window, in normal view, over a long text: the page
// makes the slices it draws and lets the others go, and the window looks the
// same after scrolling to the end and back and with every slice made again.

#include "app/gui/GuiSnap.h"
#include "textengine/document/FTDocument.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FTScrollbar.h"
#include "textengine/view/FormattedText.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

int inkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)).lightness() < 100 ? 1 : 0;
    return n;
}

class KeptSlicesWindow : public ::testing::Test {
protected:
    KeptSlicesWindow()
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
            doc->setMargins(0.5, 0.5, 0.5, 0.5);
            for (int i = 0; i < 5000; ++i) {
                auto p = std::make_shared<FTParagraph>(view, doc->getParagraphCount());
                Text text = U"Cue " + Text(1, static_cast<char32_t>(U'a' + i % 26)) + U" of the script";
                for (int k = 0; k < i % 3; ++k)
                    text += U", read aloud while the prompter scrolls it past the talent";
                auto r = std::make_shared<FTStyleRun>(view, text, true, -1);
                r->updateWithStyle(doc->getDefaultParagraphStyle().get());
                r->bold = i % 4 == 0;
                p->addObjectFast(r);
                p->updatePositions(true);
                doc->addParagraph(p);
                p->setAlignment(1 + i % 3);
                p->makeDirty();
            }
        };
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        view->setNormalViewMode();
        view->updateFull();
    }

    std::shared_ptr<FTPage> page() const { return view->getDoc()->getPage(0); }

    QImage shot(const QString& name)
    {
        view->update(true, true);
        return saveSnap(view->grab().toImage(), name);
    }

    QWidget window;
    FormattedText* view = nullptr;
};

TEST_F(KeptSlicesWindow, LooksTheSameWithItsSlicesMadeAgain)
{
    ASSERT_TRUE(page()->holdsNormalView());
    const int32_t count = view->getDoc()->getParagraphCount();
    ASSERT_GT(count, 5000);
    ASSERT_EQ(page()->getParagraphCount(), count);

    view->vScrollTo(2400);
    const QImage near = shot(QStringLiteral("keptslices-near"));
    EXPECT_GT(inkPixels(near), 2000);
    // The slices in sight are made, and hardly more.
    EXPECT_GT(page()->getMadeSliceCount(), 5);
    EXPECT_LT(page()->getMadeSliceCount(), 80);

    // To the end: the last paragraph is drawn at the bottom of the text.
    view->getDoc()->setInsertionPoint(count - 1, 3, true);
    view->scrollToCaret();
    const QImage end = shot(QStringLiteral("keptslices-end"));
    EXPECT_GT(inkPixels(end), 500);
    EXPECT_FALSE(end == near);
    EXPECT_LE(page()->getMadeSliceCount(), 512 + 3);

    // Back, with every slice let go that may be: made again, it draws the same.
    view->getDoc()->setInsertionPoint(0, 0, true);
    view->vScrollTo(2400);
    page()->letSlicesGo();
    EXPECT_LE(page()->getMadeSliceCount(), 1);
    const QImage back = shot(QStringLiteral("keptslices-back"));
    EXPECT_TRUE(back == near);
}

} // namespace
