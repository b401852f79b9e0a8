// What each open editor window holds of off-screen pictures: the windows'
// documents draw their pages on one shared surface, the hidden views (the
// Setup page's prompter copy, a hidden window's text view) hold no picture of
// their own, and a window shown again looks on screen exactly as before.

#include "EditorWindowFixture.h"

#include "platform/draw/Picture.h"
#include "prompter/windows/ccPrompterDirect.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <vector>

namespace {

class EditorWindowSurfacesTest : public EditorWindowFixture {
protected:
    // The text view's part of the window as the screen shows it.
    static QImage viewOnScreen(winScriptEditor* editor, const QString& name)
    {
        FormattedText* text = view(editor);
        const QPoint at = text->mapTo(editor, QPoint(0, 0));
        const QImage shot = editor->screen()
                                ->grabWindow(editor->winId(), at.x(), at.y(), text->width(), text->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
        QDir().mkpath(dir);
        shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return shot;
    }

    // The caret's rectangle (it blinks, and shows only in the active window)
    // painted over in one colour.
    static void maskCaret(QImage& shot, QRect caret)
    {
        if (caret.isEmpty())
            return;
        caret = caret.adjusted(-2, -2, 2, 2).intersected(shot.rect());
        for (int y = caret.top(); y <= caret.bottom(); ++y)
            for (int x = caret.left(); x <= caret.right(); ++x)
                shot.setPixel(x, y, 0xFF00FF);
    }

    static int darkPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 100;
        return n;
    }
};

TEST_F(EditorWindowSurfacesTest, WindowsShareOnePageSurfaceAndAWindowShownAgainLooksTheSame)
{
    std::vector<winScriptEditor*> editors;
    for (int i = 0; i < 4; ++i) {
        winScriptEditor* editor = openScript();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(view(editor));
        editors.push_back(editor);
    }
    for (winScriptEditor* editor : editors)
        ASSERT_TRUE(QTest::qWaitFor([&] { return view(editor)->getDoc()->hasClippingPage(); }));

    // One page surface for the four texts, drawn at one size.
    Picture* page = &view(editors.front())->getDoc()->getClippingPage();
    for (winScriptEditor* editor : editors) {
        EXPECT_EQ(&view(editor)->getDoc()->getClippingPage(), page);
        EXPECT_TRUE(view(editor)->hasOwnDisplayPicture());
        // The Setup page's prompter lays its copy out in a view never shown.
        ccPrompterDirect* mini = editor->MiniPrompter();
        ASSERT_TRUE(mini);
        EXPECT_FALSE(mini->ccPrompter()->ftcPrompter()->hasOwnDisplayPicture());
    }

    // The window in front, hidden and shown again, draws its text anew.
    winScriptEditor* front = editors.back();
    ASSERT_TRUE(activate(front));
    QTest::qWait(100);
    QImage before = viewOnScreen(front, QStringLiteral("editor_surfaces_before_hide"));
    const QRect caretBefore = view(front)->caretWidgetRect();
    EXPECT_GT(darkPixels(before), 200) << "the script's text does not show";

    front->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !front->isVisible(); }));
    EXPECT_FALSE(view(front)->hasOwnDisplayPicture());
    EXPECT_EQ(&view(front)->getDoc()->getClippingPage(), page);

    front->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(front));
    ASSERT_TRUE(activate(front));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view(front)->hasOwnDisplayPicture(); }));
    QTest::qWait(100);
    QImage after = viewOnScreen(front, QStringLiteral("editor_surfaces_shown_again"));
    ASSERT_EQ(after.size(), before.size());
    for (const QRect caret : {caretBefore, view(front)->caretWidgetRect()}) {
        maskCaret(before, caret);
        maskCaret(after, caret);
    }
    int differing = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            differing += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

} // namespace
