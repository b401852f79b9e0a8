// The text view in a real window, in normal view, over a long text: the page
// makes the slices it draws and lets the others go, and the window looks the
// same after scrolling to the end and back and with every slice made again.

#include "LongTextWindow.h"

#include "app/gui/GuiSnap.h"
#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"


namespace {

class KeptSlicesWindow : public LongTextWindow {
protected:
    KeptSlicesWindow()
        : LongTextWindow({.paragraphs = 5000, .word = U"Cue ", .repeatEvery = 3, .boldEvery = 4, .normalView = true})
    {
    }

    std::shared_ptr<FTPage> page() const { return view->getDoc()->getPage(0); }

    QImage shot(const QString& name)
    {
        view->update(true, true);
        return saveSnap(view->grab().toImage(), name);
    }
};

TEST_F(KeptSlicesWindow, LooksTheSameWithItsSlicesMadeAgain)
{
    ASSERT_TRUE(page()->holdsNormalView());
    const int32_t count = view->getDoc()->getParagraphCount();
    ASSERT_GT(count, 5000);
    ASSERT_EQ(page()->getParagraphCount(), count);

    view->vScrollTo(2400);
    const QImage near = shot(QStringLiteral("keptslices-near"));
    EXPECT_GT(darkPixels(near), 2000);
    // The slices in sight are made, and hardly more.
    EXPECT_GT(page()->getMadeSliceCount(), 5);
    EXPECT_LT(page()->getMadeSliceCount(), 80);

    // To the end: the last paragraph is drawn at the bottom of the text.
    view->getDoc()->setInsertionPoint(count - 1, 3, true);
    view->scrollToCaret();
    const QImage end = shot(QStringLiteral("keptslices-end"));
    EXPECT_GT(darkPixels(end), 500);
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
