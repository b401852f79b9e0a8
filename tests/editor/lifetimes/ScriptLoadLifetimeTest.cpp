// A click on another window's close button during a load, on real windows:
// the request is held while the load's frames are on the stack, and the
// window closes (and goes) once the load is over.

#include "gui/ScriptLoadFixture.h"

// A click on another window's close button in the first half second of a
// load, before the progress window shows: the window stays while the load
// goes on (the text may be going into it), and closes once the load is over.
TEST_F(ScriptLoadProgressTest, AWindowClosedByItsButtonDuringALoadClosesOnceTheLoadIsOver)
{
    winScriptEditor* other = openScript();
    ASSERT_TRUE(other);
    const QPointer<winScriptEditor> watched(other);
    // 1 MB, 64 KB a read at 60 ms each: about a second.
    const QString file = temp.filePath("headlines.txt");
    const QByteArray part = writeBigFilePart(file, 1 << 20);
    ASSERT_FALSE(part.isEmpty());
    ScriptLoad::sliceReader = [](QIODevice& f, char* into, qint64 most) -> qint64 {
        QThread::msleep(60);
        return f.read(into, std::min<qint64>(most, 64 * 1024));
    };

    bool asked = false;
    int ticksShownAfterAsking = 0;
    bool closedDuringLoad = false;
    LoopWatch watch;
    watch.onTick = [&](QProgressDialog* progress) {
        if (!asked) {
            sendWindowManagerClose(other);
            asked = true;
            return;
        }
        ticksShownAfterAsking += progress ? 1 : 0;
        closedDuringLoad = closedDuringLoad || !watched || !watched->isVisible();
    };
    watch.run("1 MB text, another window closed", [&] { manager.FileOpenRecentAction(file); });

    EXPECT_TRUE(asked);
    EXPECT_GE(ticksShownAfterAsking, 1) << "the progress window showed after the request";
    EXPECT_FALSE(closedDuringLoad) << "the window closed in the middle of the load";
    QTRY_VERIFY(!watched || !watched->isVisible());
    // The loaded text is in its own window.
    ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
    auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(0)->Editor());
    ASSERT_TRUE(editor);
    EXPECT_NE(editor, watched.data());
    EXPECT_EQ(editor->getDoc()->getParagraphCount(), part.count('\n') + 1);
}
