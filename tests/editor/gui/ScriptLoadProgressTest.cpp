// Opening a big file in the real editor: the event loop keeps running while
// the file is read (a timer keeps firing), a progress window shows after
// about half a second, and its Cancel (or Escape) leaves every open editor
// as it was and no new window, also once the text is being laid out. A load
// that runs out of memory closes its windows before it says so. A stand-in
// reader makes the files slow to read on any machine.
// A window closed during a load is tested in tests/editor/lifetimes (under
// the address sanitizer too). A drop on another editor's text during a load
// is refused and changes nothing.

#include "ScriptLoadFixture.h"

#include "platform/system/WorkPulse.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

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
    const QString file = temp.filePath("part.txt");
    const QByteArray part = writeBigFilePart(file, 2 << 20);
    ASSERT_FALSE(part.isEmpty());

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


// A drag over another editor's text while a file loads, before the progress
// window shows (the window system delivers drags also while the load holds
// back keys and clicks) and after: the view takes neither the drag nor the
// drop, and that text stays as it was all through the load. Once the load
// is over, the same drop goes in.
TEST_F(ScriptLoadProgressTest, ADropOnAnotherEditorDuringALoadIsRefusedAndChangesNothing)
{
    winScriptEditor* other = editorWith(U"Standing words");
    ASSERT_TRUE(other);
    ftcScriptEditor* target = view(other);
    const std::string xmlBefore = other->getXML();
    const QPoint at = pointOf(target, 0, 9);
    QMimeData mime;
    mime.setText(QStringLiteral("Dropped "));
    struct Drop {
        bool entered = false;
        bool moved = false;
        bool dropped = false;
    };
    // Qt's events of a drag that enters the view, moves and drops.
    const auto drop = [&] {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        Drop d;
        QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        d.entered = enter.isAccepted();
        QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        d.moved = move.isAccepted();
        QDropEvent dropped(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        d.dropped = dropped.isAccepted();
        return d;
    };

    // 1 MB, 64 KB a read at 60 ms each: about a second.
    const QString file = temp.filePath("headlines.txt");
    ASSERT_FALSE(writeBigFilePart(file, 1 << 20).isEmpty());
    ScriptLoad::sliceReader = [](QIODevice& f, char* into, qint64 most) -> qint64 {
        QThread::msleep(60);
        return f.read(into, std::min<qint64>(most, 64 * 1024));
    };
    std::vector<Drop> before, whileShown;
    int ticksChanged = 0;
    LoopWatch watch;
    watch.onTick = [&](QProgressDialog* progress) {
        if (!progress && before.empty() && WorkPulse::underWay())
            before.push_back(drop());
        else if (progress && whileShown.empty())
            whileShown.push_back(drop());
        ticksChanged += other->getXML() != xmlBefore ? 1 : 0;
    };
    watch.run("1 MB text, a drop on another editor", [&] { manager.FileOpenRecentAction(file); });

    ASSERT_EQ(before.size(), 1u) << "no drop before the progress window showed";
    ASSERT_EQ(whileShown.size(), 1u) << "no drop while the progress window showed";
    for (const Drop& d : {before.front(), whileShown.front()}) {
        EXPECT_FALSE(d.entered);
        EXPECT_FALSE(d.moved);
        EXPECT_FALSE(d.dropped);
    }
    EXPECT_EQ(ticksChanged, 0) << "the text changed during the load";
    EXPECT_EQ(other->getXML(), xmlBefore);
    EXPECT_EQ(TextUtil::toUtf8(other->getDoc()->getText()), "Standing words");
    // The loaded text came in whole, without the dropped words.
    ASSERT_EQ(manager.ScriptList().ItemCount(), 2);
    auto* loaded = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(1)->Editor());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(TextUtil::toUtf8(loaded->getDoc()->getText()).find("Dropped"), std::string::npos);

    // The load is over: the drop is taken.
    const Drop after = drop();
    EXPECT_TRUE(after.entered && after.moved && after.dropped);
    EXPECT_EQ(TextUtil::toUtf8(other->getDoc()->getText()), "Standing Dropped words");
}

// The window's menu-enabling pass runs from its timer whenever the event
// loop does, also while a load has emptied the document to fill it again (on
// a busy machine the parse takes long enough for the timer to come): it
// finds no paragraph and the load goes on (it used to read the first
// paragraph of an empty document and crash).
TEST_F(ScriptLoadProgressTest, TheMenuPassDuringALoadOfAnEmptiedDocumentGoesOn)
{
    const QString file = longScript(100000);
    closeEveryEditor(manager);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int whileEmpty = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (winScriptEditor* editor : shownEditors())
            if (const auto doc = editor->getDoc()) {
                whileEmpty += doc->getParagraphCount() == 0 ? 1 : 0;
                editor->EnableEditorMenuItems();
            }
    });
    timer.start();
    manager.FileOpenRecentAction(file);
    timer.stop();
    EXPECT_GT(whileEmpty, 0) << "the pass ran while the document was empty";
    ASSERT_EQ(shownEditors().size(), 1u);
    EXPECT_EQ(shownEditors().front()->getDoc()->getParagraphCount(), 100000);
}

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

// While a long file opens, its new window's title is the file's name from
// the first moment the window shows (a native script by its file name, an
// imported text by its name without the ending), never a bare "*".
TEST_F(ScriptLoadProgressTest, ANewWindowShowsTheFilesNameWhileTheFileOpens)
{
    const QString text = temp.filePath("part.txt");
    ASSERT_FALSE(writeBigFilePart(text, 4 << 20).isEmpty());
    const struct {
        const char* what;
        QString file;
        QString whileOpening, opened;
    } rows[] = {
        {"a long script", longScript(100000), QStringLiteral("long.vl5s"), QStringLiteral("long.vl5s")},
        {"a long text", text, QStringLiteral("part"), QStringLiteral("* part")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        closeEveryEditor(manager);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList titles;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (winScriptEditor* editor : shownEditors())
                if (titles.isEmpty() || titles.constLast() != editor->windowTitle())
                    titles << editor->windowTitle();
        });
        poll.start();
        manager.FileOpenRecentAction(r.file);
        poll.stop();
        ASSERT_EQ(manager.ScriptList().ItemCount(), 1);
        ASSERT_FALSE(titles.isEmpty()) << "the window showed while the file opened";
        EXPECT_EQ(titles.constFirst(), r.whileOpening);
        for (const QString& title : titles)
            EXPECT_TRUE(title == r.whileOpening || title == r.opened) << title.toStdString();
        EXPECT_EQ(manager.ScriptList().Item(0)->Editor()->widget()->windowTitle(), r.opened);
    }
}
