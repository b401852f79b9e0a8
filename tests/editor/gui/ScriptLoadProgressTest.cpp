// Opening a big file in the real editor: the event loop keeps running while
// the file is read (a timer keeps firing), a progress window shows after
// about half a second, and its Cancel (or Escape) leaves every open editor
// as it was and no new window, also once the text is being laid out. A load
// that runs out of memory closes its windows before it says so. A stand-in
// reader makes the files slow to read on any machine.

#include "EditorWindowFixture.h"
#include "LoopWatch.h"

#include "app/scripts/ScriptDialogs.h"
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
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <new>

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
    ~ScriptLoadProgressTest() override
    {
        ScriptLoad::restoreDefaults();
        ScriptDialogs::restoreDefaults();
    }

    // A native script of many one-word paragraphs: long enough to build and
    // lay out that the progress window is up meanwhile.
    QString longScript(int paragraphs)
    {
        const QString file = temp.filePath("long.vl5s");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><FTDocument/><Paragraphs>");
        QByteArray block;
        for (int i = 0; i < paragraphs; ++i) {
            block += "<FTParagraph><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"word\"/></FTParagraph>";
            if (block.size() > (1 << 20)) {
                f.write(block);
                block.clear();
            }
        }
        f.write(block);
        f.write("</Paragraphs></root>");
        return file;
    }

    // The editor windows on the screen.
    static std::vector<winScriptEditor*> shownEditors()
    {
        std::vector<winScriptEditor*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<winScriptEditor*>(w); editor && editor->isVisible())
                shown.push_back(editor);
        return shown;
    }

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

// Cancel is offered until the script is shown: a click on it, or Escape,
// while the text is being built and laid out leaves no new window, no script
// in the list and no modal window; an untitled window the file was opening
// into stays, empty and unchanged.
TEST_F(ScriptLoadProgressTest, CancelWhileTheTextIsLaidOutLeavesNoWindow)
{
    const QString file = longScript(100000);
    const struct {
        const char* what;
        bool intoUntitled;
        bool escape;
    } rows[] = {
        {"Cancel clicked, a new window", false, false},
        {"Escape, a new window", false, true},
        {"Cancel clicked, into an untitled window", true, false},
        {"Escape, into an untitled window", true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        closeEveryEditor(manager);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        winScriptEditor* untitled = nullptr;
        QString untitledTitle;
        if (r.intoUntitled) {
            manager.FileNewAction();
            ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
            untitled = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(0)->Editor());
            ASSERT_TRUE(untitled);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(untitled));
            untitledTitle = untitled->windowTitle();
        }

        bool cancelled = false;
        bool hadCancel = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QProgressDialog* progress = ScriptLoad::progressWindow();
            if (cancelled || !progress || !progress->isVisible()
                || progress->labelText() != QStringLiteral("Laying out the text\u2026"))
                return;
            cancelled = true;
            auto* cancel = progress->findChild<QPushButton*>();
            const QImage shot = progress->grab().toImage();
            shot.save(outputPath("load-layout-progress.png"));
            // The Cancel button is there and drawn: its area holds its caption.
            if (cancel && cancel->isVisible()) {
                const QRect area(cancel->mapTo(progress, QPoint(0, 0)), cancel->size());
                const QRgb first = shot.pixel(area.center());
                for (int x = area.left() + 4; x < area.right() - 4 && !hadCancel; ++x)
                    hadCancel = shot.pixel(x, area.center().y()) != first;
            }
            if (r.escape) {
                progress->activateWindow();
                QTest::keyClick(progress, Qt::Key_Escape);
            } else if (cancel) {
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        timer.start();
        manager.FileOpenRecentAction(file);
        timer.stop();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_TRUE(cancelled) << "the progress window showed while the text was laid out";
        EXPECT_TRUE(hadCancel) << "with its Cancel button";
        EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        if (r.intoUntitled) {
            ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
            ASSERT_EQ(shownEditors(), std::vector<winScriptEditor*>{untitled});
            EXPECT_EQ(untitled->windowTitle(), untitledTitle);
            EXPECT_FALSE(untitled->Script()->Modified());
            EXPECT_FALSE(untitled->Script()->IsSaved());
            EXPECT_EQ(untitled->getDoc()->getParagraphCount(), 1);
            EXPECT_TRUE(untitled->getDoc()->getText().empty());
        } else {
            EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
            EXPECT_TRUE(shownEditors().empty()) << "no window is left half-open";
        }
    }
}

// Out of memory while the file is read, once the progress window shows: the
// message comes with no progress window and no empty editor behind it.
TEST_F(ScriptLoadProgressTest, OutOfMemoryClosesTheLoadsWindowsBeforeItSaysSo)
{
    ScriptLoad::sliceReader = [](QIODevice& file, char* into, qint64 most) -> qint64 {
        QThread::msleep(3);
        if (QProgressDialog* progress = ScriptLoad::progressWindow(); progress && progress->isVisible())
            throw std::bad_alloc();
        return file.read(into, std::min<qint64>(most, 64 * 1024));
    };
    QStringList messages;
    QStringList windowsAtTheMessage;
    ScriptDialogs::alert = [&](int, const QString& message, const QString&, const QString&, const QString&,
                               const QString&) {
        messages << message;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windowsAtTheMessage << QString::fromLatin1(w->metaObject()->className()) + " " + w->windowTitle();
        return 1;
    };

    manager.FileOpenRecentAction(bigFile);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(messages, QStringList{"Unable to open \u201Cbig.txt\u201D: there is not enough memory to load it."});
    EXPECT_TRUE(windowsAtTheMessage.isEmpty()) << windowsAtTheMessage.join(", ").toStdString();
    EXPECT_EQ(ScriptLoad::progressWindow(), nullptr);
    EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
    EXPECT_TRUE(shownEditors().empty());
}
