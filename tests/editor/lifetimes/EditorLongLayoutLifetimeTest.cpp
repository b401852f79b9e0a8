// An editor window deleted during its own long layout, on real windows: a
// step of the layout has the window deleted from the event loop that the
// layout runs, while the progress window shows and the view's, the window's
// and the layout's frames are on the stack. The layout stops at its next
// pause, and nothing touches the view or the window again: the progress
// window goes, the document the layout held has let go of its text, and
// no modal window is left.

#include "gui/EditorWindowFixture.h"

#include "app/scripts/ScriptLoad.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <string>

class EditorLongLayoutLifetimeTest : public EditorWindowFixture {
protected:
    ~EditorLongLayoutLifetimeTest() override { FTDocument::composeStepHook() = {}; }
};

TEST_F(EditorLongLayoutLifetimeTest, AWindowDeletedDuringItsLongLayoutStopsItAndIsNotTouchedAgain)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor && activate(editor));
    Text text;
    for (int p = 0; p < 5000; ++p)
        text += TextUtil::fromUtf8("Line " + std::to_string(p) + " of the script, read aloud by the evening news\r");
    editor->setText(text);
    editor->RefreshScript();
    const std::shared_ptr<FTDocument> doc = editor->getDoc();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->hasDirtyParagraphs() && !ScriptLoad::progressWindow(); }, 60000));
    const QPointer<winScriptEditor> window(editor);
    const QPointer<FormattedText> view(editor->findChild<FormattedText*>(QStringLiteral("ftcScript")));
    ASSERT_TRUE(view);

    // Wider: every paragraph is laid out again, 0.3 ms a step, well over
    // the half second after which the progress window shows.
    const int32_t paragraphs = doc->getParagraphCount();
    int steps = 0;
    int stepsAtDelete = 0;
    FTDocument::composeStepHook() = [&] {
        ++steps;
        QThread::usleep(300);
        const QProgressDialog* progress = ScriptLoad::progressWindow();
        if (stepsAtDelete == 0 && progress && progress->isVisible()) {
            stepsAtDelete = steps;
            QTimer::singleShot(0, [&] { delete window.data(); });
        }
    };
    editor->resize(editor->width() + 200, editor->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window && !ScriptLoad::progressWindow(); }, 60000));

    EXPECT_FALSE(view) << "the view went with its window";
    EXPECT_GT(stepsAtDelete, 0);
    EXPECT_LT(steps, paragraphs) << "the layout stopped once the view was gone";
    EXPECT_FALSE(doc->isComposing());
    EXPECT_EQ(doc->getParagraphCount(), 0) << "the document let go of its text with its view";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
