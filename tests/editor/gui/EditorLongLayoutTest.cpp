// Wrapping a long text again in the editor, on real windows: a new window
// width lays every paragraph out again, which for a long text runs as a
// load runs. A timer keeps firing all through, a progress window without
// Cancel shows after half a second, a size taken meanwhile follows once the
// layout is done, and the view shows the text wrapped at the last width. A
// new width taken during other long work waits, without asking again and
// again meanwhile, and is laid out once that work is over. A short text
// resized step by step, as a drag does, never shows progress.
// A stand-in slow step makes the layout long on any machine.

#include "EditorWindowFixture.h"
#include "LoopWatch.h"

#include "app/scripts/ScriptLoad.h"
#include "platform/system/WorkPulse.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// What happened while the windows were resized: the loop's watch and the
// progress window.
struct LayoutWatch : LoopWatch {
    bool progressShown = false;
    QString title;
    QString label;
    bool cancelOffered = false;
};

} // namespace

class EditorLongLayoutTest : public EditorWindowFixture {
protected:
    EditorLongLayoutTest()
    {
        FTDocument::composeStepHook() = [this] {
            ++composed;
            if (stepMicroseconds > 0)
                QThread::usleep(stepMicroseconds);
        };
    }
    ~EditorLongLayoutTest() override { FTDocument::composeStepHook() = {}; }

    winScriptEditor* openWithParagraphs(int paragraphs)
    {
        winScriptEditor* editor = openScript();
        if (!editor || !activate(editor))
            return nullptr;
        Text text;
        for (int p = 0; p < paragraphs; ++p)
            text += TextUtil::fromUtf8("Line " + std::to_string(p)
                                       + " of the script, read aloud by the host of the evening news\r");
        editor->setText(text);
        editor->RefreshScript();
        return editor;
    }

    // Runs `resize` with the loop watched, then waits until the text
    // is laid out and no progress window is left. `whileShown` runs once
    // the progress window shows.
    void watchLayout(LayoutWatch& watch, winScriptEditor* editor, const std::function<void()>& resize,
                     const std::function<void()>& whileShown = {})
    {
        bool ran = false;
        watch.onTick = [&](QProgressDialog* progress) {
            if (!progress)
                return;
            watch.progressShown = true;
            watch.title = progress->windowTitle();
            watch.label = progress->labelText();
            const QPushButton* cancel = progress->findChild<QPushButton*>();
            watch.cancelOffered = watch.cancelOffered || (cancel && cancel->isVisible());
            if (!ran && whileShown) {
                ran = true;
                whileShown();
            }
        };
        const std::shared_ptr<FTDocument> doc = editor->getDoc();
        watch.run("layout", [&] {
            resize();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !doc->hasDirtyParagraphs() && !doc->isComposing() && !ScriptLoad::progressWindow(); },
                60000));
        });
    }

    int composed = 0;
    unsigned long stepMicroseconds = 0;
};

TEST_F(EditorLongLayoutTest, ALongTextWrapsAgainWithProgressWhileTheWindowsLive)
{
    winScriptEditor* editor = openWithParagraphs(5000);
    ASSERT_TRUE(editor);
    const std::shared_ptr<FTDocument> doc = editor->getDoc();
    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    const double widthBefore = doc->getPageWidth();
    // 5,000 paragraphs at 0.3 ms each: well over half a second.
    stepMicroseconds = 300;

    // Wider, and wider again while the first layout runs (a drag goes on).
    LayoutWatch watch;
    const int width = editor->width();
    watchLayout(
        watch, editor, [&] { editor->resize(width + 200, editor->height()); },
        [&] { editor->resize(width + 300, editor->height()); });

    EXPECT_TRUE(watch.progressShown);
    EXPECT_TRUE(watch.label.startsWith(QStringLiteral("Laying out \u201C"))) << watch.label.toStdString();
    EXPECT_FALSE(watch.cancelOffered) << "the old layout is gone: nothing to go back to";
    watch.expectLive();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Wrapped at the last width: laying the view out at its size again
    // finds nothing to do.
    EXPECT_GT(doc->getPageWidth(), widthBefore);
    composed = 0;
    view->resize();
    EXPECT_EQ(composed, 0) << "the text already wrapped at the view's width";
    // The view shows the text again.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.save(outputPath(QStringLiteral("long-layout-shown.png")));
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 300);
}

TEST_F(EditorLongLayoutTest, ALayoutAskedForDuringOtherLongWorkWaitsQuietlyAndFollowsItsEndOnce)
{
    winScriptEditor* editor = openWithParagraphs(5000);
    ASSERT_TRUE(editor);
    const std::shared_ptr<FTDocument> doc = editor->getDoc();
    auto* view = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->hasDirtyParagraphs() && !ScriptLoad::progressWindow(); }, 60000));
    const double widthBefore = doc->getPageWidth();

    // The view's paints while the other work runs: a layout that waits by
    // asking again from the event loop repaints the view at every pass.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } count;
    view->installEventFilter(&count);

    // Other long work (as a load of another script is) runs for at least 40
    // passes of the loop; a window manager widens the editor in its third.
    // The view's long layout waits for its end.
    composed = 0;
    LoopWatch watch;
    const int width = editor->width();
    int paintsAtResize = -1;
    int composedDuringWork = -1;
    bool dirtyAtEnd = false;
    watch.onTick = [&](QProgressDialog*) {
        if (watch.ticks == 3) {
            editor->resize(width + 200, editor->height());
            paintsAtResize = count.paints;
        }
    };
    watch.run("other work", [&] {
        ScriptLoad other{QString()};
        const ScriptLoad::Outcome outcome = other.run(
            [&] {
                // The new width marks the text to be laid out again: the
                // work goes on until it came (or for a while).
                while (watch.ticks < 40 || (!doc->hasDirtyParagraphs() && watch.ticks < 1000)) {
                    WorkPulse::tick(WorkPulse::BigStep);
                    QThread::usleep(1000);
                }
                composedDuringWork = composed;
                dirtyAtEnd = doc->hasDirtyParagraphs();
            },
            false, QStringLiteral("Opening \u201Cother\u201D\u2026"));
        EXPECT_EQ(outcome, ScriptLoad::Outcome::Done);
    });
    ASSERT_GE(paintsAtResize, 0);
    EXPECT_EQ(composedDuringWork, 0) << "no layout inside the other work";
    EXPECT_TRUE(dirtyAtEnd) << "the new width waits for the layout";
    EXPECT_LT(count.paints - paintsAtResize, watch.ticks / 4) << "the waiting layout does not run the view at every pass";

    // Laid out once the work is over, once, at the new width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->hasDirtyParagraphs() && !ScriptLoad::progressWindow(); }, 60000));
    EXPECT_GT(doc->getPageWidth(), widthBefore);
    EXPECT_EQ(composed, doc->getParagraphCount()) << "each paragraph laid out once";
    view->removeEventFilter(&count);
}

TEST_F(EditorLongLayoutTest, AShortTextResizedByADragShowsNoProgress)
{
    winScriptEditor* editor = openWithParagraphs(300);
    ASSERT_TRUE(editor);
    const std::shared_ptr<FTDocument> doc = editor->getDoc();
    stepMicroseconds = 300;
    LayoutWatch watch;
    const int width = editor->width();
    watchLayout(watch, editor, [&] {
        for (int step = 1; step <= 10; ++step) {
            composed = 0;
            editor->resize(width + 20 * step, editor->height());
            QCoreApplication::processEvents();
            // Each step is laid out at once, within the resize.
            EXPECT_FALSE(doc->hasDirtyParagraphs());
            EXPECT_GT(composed, 0);
        }
    });
    EXPECT_FALSE(watch.progressShown);
}
