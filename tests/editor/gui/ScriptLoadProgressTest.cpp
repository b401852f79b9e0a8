// Opening a big file in the real editor: the event loop keeps running while
// the file is read (a timer keeps firing), a progress window shows after
// about half a second, and its Cancel leaves every open editor as it was.
// A stand-in reader makes the 20 MB file slow to read on any machine.

#include "EditorWindowFixture.h"
#include "LoopWatch.h"

#include "app/scripts/ScriptLoad.h"
#include "editor/view/ftcScriptEditor.h"
#include "platform/Text.h"
#include "textengine/document/FTDocument.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// What a click on a window's close button sends: the window manager's
// request to close it.
void askWindowManagerToClose(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return a;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

class ScriptLoadProgressTest : public EditorWindowFixture {
protected:
    ScriptLoadProgressTest()
    {
        // 20 MB of lines, 64 KB a slice, 3 ms a slice: about 1 s to read.
        bigFile = temp.filePath("big.txt");
        QFile f(bigFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray line("The quick brown fox jumps over the lazy dog, line after line.\n");
        QByteArray block;
        while (block.size() < (1 << 20))
            block += line;
        for (int i = 0; i < 20; ++i)
            f.write(block);
        f.close();
        ScriptLoad::sliceReader = [this](QIODevice& file, char* into, qint64 most) -> qint64 {
            ++slicesRead;
            QThread::msleep(3);
            return file.read(into, std::min<qint64>(most, 64 * 1024));
        };
    }
    ~ScriptLoadProgressTest() override { ScriptLoad::restoreDefaults(); }

    QTemporaryDir temp;
    QString bigFile;
    int slicesRead = 0;
};

TEST_F(ScriptLoadProgressTest, TheWindowsLiveDuringALoadAndCancelLeavesTheEditorAsItWas)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    const std::shared_ptr<clsScript> script = manager.ScriptList().Item(0);
    // An unsaved edit, which must survive the cancelled load.
    editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Unsaved words\\par}");
    script->setModified(true);
    const std::string xmlBefore = editor->getXML();
    const QString titleBefore = editor->windowTitle();

    bool clicked = false;
    QString label;
    LoopWatch watch;
    watch.onTick = [&](QProgressDialog* progress) {
        if (!progress || clicked || watch.ticksWhileShown < 10)
            return;
        label = progress->labelText();
        progress->grab().save(outputPath("load-progress.png"));
        // The user's click on Cancel.
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        clicked = true;
    };
    watch.run("20 MB text, cancelled", [&] { manager.FileOpenRecentAction(bigFile); });

    EXPECT_TRUE(clicked) << "the progress window showed";
    EXPECT_EQ(label, "Opening \u201Cbig.txt\u201D\u2026");
    // The timer fired all along: before the window showed and after.
    watch.expectLive();
    EXPECT_GE(watch.ticks, 20);
    EXPECT_GE(watch.ticksWhileShown, 10);
    EXPECT_EQ(watch.mostProgressWindows, 1);
    EXPECT_LT(slicesRead, 320) << "the reading stopped at the Cancel";
    EXPECT_EQ(ScriptLoad::progressWindow(), nullptr) << "the progress window is gone";

    // Nothing half-open: no new window, the editor's text, title and state as before.
    EXPECT_EQ(manager.ScriptList().ItemCount(), 1);
    EXPECT_EQ(editor->getXML(), xmlBefore);
    EXPECT_EQ(editor->windowTitle(), titleBefore);
    EXPECT_TRUE(script->Modified());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ScriptLoadProgressTest, AFinishedLoadOpensTheWholeFile)
{
    // A 2 MB part of the file, read as slowly: the progress window comes and
    // goes, and the text arrives whole in a new window.
    QFile big(bigFile);
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    const QByteArray part = big.read(2 << 20);
    const QString file = temp.filePath("part.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(part);
    out.close();

    LoopWatch watch;
    watch.run("2 MB text", [&] { manager.FileOpenRecentAction(file); });

    ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
    auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(0)->Editor());
    ASSERT_TRUE(editor);
    EXPECT_GT(watch.ticks, 5);
    EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
    const std::shared_ptr<FTDocument> doc = editor->getDoc();
    EXPECT_EQ(doc->getParagraphCount(), part.count('\n') + 1);
    EXPECT_EQ(editor->windowTitle(), "* part");
}

// A click on another window's close button in the first half second of a
// load, before the progress window shows: the window stays while the load
// goes on (the text may be going into it), and closes once the load is over.
TEST_F(ScriptLoadProgressTest, AWindowClosedByItsButtonDuringALoadClosesOnceTheLoadIsOver)
{
    winScriptEditor* other = openScript();
    ASSERT_TRUE(other);
    const QPointer<winScriptEditor> watched(other);
    // 1 MB, 64 KB a read at 60 ms each: about a second.
    QFile big(bigFile);
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    const QByteArray part = big.read(1 << 20);
    const QString file = temp.filePath("headlines.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(part);
    out.close();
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
            askWindowManagerToClose(other);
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

} // namespace
