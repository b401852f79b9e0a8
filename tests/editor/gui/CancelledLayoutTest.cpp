// A text file opened into the untitled window whose Cancel comes while the
// text is being laid out (its paragraphs all built): the window stays, empty
// and unchanged, and its text view lays out and draws again, so what the
// user types next shows.

#include "common/FocusKeys.h"
#include "ScriptLoadFixture.h"

#include <QImage>

namespace {

// Pixels of text in the view's part of the screen.
int darkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

class CancelledLayoutTest : public ScriptLoadProgressTest {
protected:
    ~CancelledLayoutTest() override { FTDocument::composeStepHook() = {}; }
};

TEST_F(CancelledLayoutTest, AnUntitledWindowDrawsWhatIsTypedAfterALayoutCancelled)
{
    // 60,000 short lines: quick to read and build, laid out slowly below.
    const QString file = temp.filePath("lines.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray content;
    const int lines = 60000;
    for (int i = 0; i < lines; ++i)
        content += "A line of the script\n";
    f.write(content);
    f.close();

    winScriptEditor* untitled = newEditor();
    ASSERT_TRUE(untitled);
    ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
    const QString untitledTitle = untitled->windowTitle();
    const std::shared_ptr<FTDocument> doc = untitled->getDoc();

    // Once every paragraph is built the text is laid out, a step at a time;
    // the click on Cancel comes while the progress window shows then.
    bool cancelled = false;
    int stepsAfterCancel = 0;
    FTDocument::composeStepHook() = [&] {
        if (doc->getParagraphCount() < lines)
            return;
        if (cancelled) {
            ++stepsAfterCancel;
            return;
        }
        QThread::usleep(200);
        QProgressDialog* progress = ScriptLoad::progressWindow();
        if (!progress || !progress->isVisible())
            return;
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = true;
    };
    manager.FileOpenRecentAction(file);
    FTDocument::composeStepHook() = {};
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(cancelled) << "the progress window showed while the text was laid out";
    EXPECT_LT(stepsAfterCancel, lines / 2) << "the layout stopped at the Cancel";
    EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
    ASSERT_EQ(shownEditors(), std::vector<winScriptEditor*>{untitled});
    EXPECT_EQ(untitled->windowTitle(), untitledTitle);
    EXPECT_TRUE(untitled->getDoc()->getText().empty());

    // What the user types next is laid out and drawn.
    ftcScriptEditor* text = view(untitled);
    ASSERT_TRUE(activate(untitled));
    text->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }));
    keysToFocus(QStringLiteral("Hello there"));
    EXPECT_EQ(TextUtil::toQString(untitled->getDoc()->getText()), QStringLiteral("Hello there"));
    EXPECT_FALSE(text->inhibitUpdates);
    QImage shot;
    const bool drawn = QTest::qWaitFor([&] {
        const QPoint at = text->mapTo(untitled, QPoint(0, 0));
        shot = untitled->grab(QRect(at, text->size())).toImage();
        return darkPixels(shot) > 40;
    });
    shot.save(outputPath("cancelled-layout-typed.png"));
    EXPECT_TRUE(drawn) << "the typed words show in the text view";
}

} // namespace
