// The text view in a real window looks the same once its paragraphs have let
// their lines go and made them again, in page view and in normal view.

#include "LongTextWindow.h"

#include "app/gui/GuiSnap.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTLineKeeper.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QDir>

namespace {

class KeptLinesWindow : public LongTextWindow {
protected:
    KeptLinesWindow() : LongTextWindow({.paragraphs = 300, .word = U"Line ", .repeatEvery = 4, .boldEvery = 3,
                                        .smallPages = true})
    {
    }

    int32_t letGoAll()
    {
        int32_t n = 0;
        auto doc = view->getDoc();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            n += doc->getParagraph(i)->letLinesGo() ? 1 : 0;
        return n;
    }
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
