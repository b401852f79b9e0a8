// The program as its own start-up leaves it (src/main.cpp's setUpProgram,
// then the application's start-up steps), on real windows: File > Open
// offers every readable kind of file, and a Word document converts while
// the windows go on painting, with a progress window whose Cancel stops the
// converter: a click on it does, keys typed meanwhile (Space, Return, a
// letter) do not.

#include "common/FrontWindow.h"
#include "common/XInput.h"
#include "main/StartedProgram.h"

#include "ModalDialogSteps.h"
#include "app/application/Velorin.h"
#include "app/convert/mWord.h"
#include "app/convert/winWordConversion.h"
#include "app/menus/VelorinMenuBar.h"
#include "app/recents/mRecents.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/undo/FTCUndoManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

QString snapshotPath(const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Whether the picture shows more than one colour inside the rectangle.
bool drawsIn(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return false;
    const QRgb first = image.pixel(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// A process that is gone or only a zombie waiting for its reaper.
bool processIsGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

class ProgramStartup : public ::testing::Test, protected StartedProgram {
protected:
    ProgramStartup()
    {
        ScriptDialogs::alert = [this](int, const QString& message, const QString& explanation, const QString&,
                                      const QString&, const QString&) {
            alerts << message + QStringLiteral(" | ") + explanation;
            return 1;
        };
        app->Start({});
    }

    ~ProgramStartup() override
    {
        endProgram();
        ScriptDialogs::restoreDefaults();
        mWord::setConverterProgram({});
    }

    // The one editor window, shown and in front (the current editor).
    winScriptEditor* frontEditor()
    {
        winScriptEditor* editor = onlyEditor();
        if (!shownInFront(editor))
            return nullptr;
        return app->ScriptManager().GetCurrentEditor() == editor ? editor : nullptr;
    }

    // A stand-in for LibreOffice: notes its process id and its child's,
    // waits for the seconds given, then writes the sample RTF where the real
    // converter would.
    void useConverter(const char* seconds)
    {
        const QString script = temp.filePath("soffice");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\necho $$ > '" + temp.filePath("converter.pid").toUtf8() + "'\nprintf '%s\\n' \"$@\" > '"
                + temp.filePath("args.txt").toUtf8() + "'\noutdir=''; prev=''\nfor a in \"$@\"; do\n"
                  "  [ \"$prev\" = --outdir ] && outdir=\"$a\"\n  prev=\"$a\"\ndone\nname=$(basename \"$a\")\n"
                  "sleep " + QByteArray(seconds) + " &\necho $! > '" + temp.filePath("sleep.pid").toUtf8()
                + "'\nwait\ncp '" VELORIN_TEST_DATA_DIR "/convert/sample.rtf' \"$outdir/${name%.*}.rtf\"\n");
        f.close();
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        mWord::setConverterProgram(script);
        QFile::remove(temp.filePath("converter.pid"));
        QFile::remove(temp.filePath("sleep.pid"));
    }

    // The profile folder the converter was last given.
    QString profileGiven()
    {
        QFile f(temp.filePath("args.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("-env:UserInstallation="))
                return QUrl(QString::fromUtf8(line.mid(int(strlen("-env:UserInstallation="))))).toLocalFile();
        return QString();
    }

    qint64 pidFrom(const char* name)
    {
        QFile f(temp.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

    QString wordDocument()
    {
        const QString file = temp.filePath("Evening News.docx");
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("stands in for a Word document");
        return file;
    }

    QStringList alerts;
    QTemporaryDir temp;
};

TEST_F(ProgramStartup, FileOpenOffersEveryReadableKindOfFile)
{
    winScriptEditor* editor = onlyEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QAction* open = VelorinMenuBar::instance().item(QStringLiteral("FileOpen"));
    ASSERT_TRUE(open);

    QStringList filters;
    QStringList comboItems;
    runOnModalDialog<QFileDialog>([&] { open->trigger(); },
                                  [&](QFileDialog& dialog) {
                                      filters = dialog.nameFilters();
                                      auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                                      if (combo) {
                                          for (int i = 0; i < combo->count(); ++i)
                                              comboItems << combo->itemText(i);
                                          QTRY_VERIFY_WITH_TIMEOUT(combo->isVisible(), 10000);
                                          const QImage shot = dialog.grab().toImage();
                                          shot.save(snapshotPath(QStringLiteral("open-dialog-filters.png")));
                                          // The type box shows its first entry's text.
                                          const QRect box(combo->mapTo(&dialog, QPoint(0, 0)), combo->size());
                                          EXPECT_TRUE(drawsIn(shot, box.adjusted(4, 4, -24, -4)));
                                      } else {
                                          ADD_FAILURE() << "the dialog has no file-type box";
                                      }
                                      dialog.reject();
                                  });

    const QStringList expected{
        "All readable files (*.asc *.ascii *.text *.txt *.rtf *.doc *.docx *.vl5s *.vl4s)",
        "text/plain (*.asc *.ascii *.text *.txt)",
        "Rich Text Format (RTF) (*.rtf)",
        "Word 97 Format (doc) (*.doc)",
        "Word 2007 Format (docx) (*.docx)",
        "Velorin 5 Script (*.vl5s *.vl4s)",
    };
    EXPECT_EQ(filters, expected);
    EXPECT_EQ(comboItems, expected);
    // Nothing chosen: nothing opened.
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(ProgramStartup, AWordDocumentConvertsWhileTheWindowPaintsAndCancelStopsTheConverter)
{
    winScriptEditor* editor = frontEditor();
    ASSERT_TRUE(editor);
    auto* view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    const std::string untouched = view->getDoc()->getXML();
    useConverter("3");

    // A timer that asks the editor's text to repaint, as the caret does.
    PaintCounter counter;
    view->installEventFilter(&counter);
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(40);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        view->QWidget::update();
    });
    ticker.start();

    // Once the progress window is up, the converter runs and the window has
    // painted a few times: a snapshot, keys typed through the X server, and
    // once they have come and the converter still runs, a click on Cancel.
    int ticksSeen = 0;
    int paintsSeen = 0;
    qint64 converter = 0;
    qint64 child = 0;
    XInput input;
    ASSERT_TRUE(input.ready());
    KeyPressesArrived arrived;
    int keysExpected = -1;
    bool runsAfterKeys = false;
    bool cancelFocused = true;
    QTimer steps;
    steps.setInterval(20);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<winWordConversion*>(QApplication::activeModalWidget());
        if (!progress || !progress->isVisible() || pidFrom("sleep.pid") == 0)
            return;
        if (keysExpected >= 0) {
            if (arrived.count < keysExpected)
                return;
            steps.stop();
            runsAfterKeys = progress->isVisible() && !processIsGone(pidFrom("converter.pid"));
            input.clickOn(progress->CancelButton());
            return;
        }
        if (ticksSeen == 0) {
            ticksSeen = ticks;
            paintsSeen = counter.paints;
            return;
        }
        // Counted since the window came up: the event loop runs and paints.
        if (ticks < ticksSeen + 3 || counter.paints < paintsSeen + 2)
            return;
        steps.stop();
        ticksSeen = ticks - ticksSeen;
        paintsSeen = counter.paints - paintsSeen;
        converter = pidFrom("converter.pid");
        child = pidFrom("sleep.pid");
        const QImage shot = progress->grab().toImage();
        shot.save(snapshotPath(QStringLiteral("word-conversion-progress.png")));
        const QRect message = progress->findChild<QWidget*>(QStringLiteral("lblMessage"))->geometry();
        EXPECT_TRUE(drawsIn(shot, message));
        EXPECT_TRUE(drawsIn(shot, progress->CancelButton()->geometry()));
        cancelFocused = progress->CancelButton()->hasFocus();
        steps.start();
        keysExpected = arrived.count + 3;
        for (const xcb_keysym_t key : {xcb_keysym_t(XInput::Space), xcb_keysym_t(XInput::Return), xcb_keysym_t('x')})
            input.key(progress, key);
    });
    steps.start();
    app->ScriptManager().FileOpenRecentAction(wordDocument());
    steps.stop();
    ticker.stop();
    view->removeEventFilter(&counter);

    EXPECT_GE(ticksSeen, 3);
    EXPECT_GE(paintsSeen, 2);
    EXPECT_FALSE(cancelFocused) << "Cancel has the keyboard";
    EXPECT_TRUE(runsAfterKeys) << "the keys typed cancelled the conversion";
    // Cancel ended the converter and the helper it started. The helper is
    // killed with its group; on a loaded machine the kernel may take a moment
    // to end it, so it is given a wide bound rather than none.
    ASSERT_GT(converter, 0);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(processIsGone(converter));
    EXPECT_TRUE(QTest::qWaitFor([&] { return processIsGone(child); }, 10000));
    // The profile a killed converter may have left half-written is gone.
    const QString profile = profileGiven();
    ASSERT_FALSE(profile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(profile));
    // Nothing opened, nothing told: the untitled script is as it was.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), 1);
    EXPECT_EQ(onlyEditor(), editor);
    EXPECT_EQ(view->getDoc()->getXML(), untouched);
    EXPECT_EQ(editor->Script()->Title(), "Untitled 1");
    EXPECT_FALSE(editor->Script()->Modified());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(ProgramStartup, AConvertedWordDocumentOpensWithNoHistoryAndTheConverterKeepsItsProfile)
{
    winScriptEditor* editor = frontEditor();
    ASSERT_TRUE(editor);
    auto* view = editor->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(view);
    useConverter("0.2");
    app->ScriptManager().FileOpenRecentAction(wordDocument());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    // The untouched untitled script took the document.
    ASSERT_EQ(onlyEditor(), editor);
    EXPECT_EQ(editor->Script()->Title(), "Evening News");
    EXPECT_TRUE(editor->Script()->Modified());
    EXPECT_EQ(TextUtil::toUtf8(view->getDoc()->getParagraph(0)->getText(false)), "Velorin reads Word documents.");
    EXPECT_FALSE(view->getUndoManager()->isUndoable());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The next conversion finds the same private profile, made by the first.
    const QString profile = profileGiven();
    ASSERT_FALSE(profile.isEmpty());
    EXPECT_TRUE(QFileInfo(profile).isDir());
    QString detail;
    EXPECT_EQ(winWordConversion::Convert(editor, wordDocument(), temp.filePath("again.rtf"), detail),
              WordConversion::Outcome::Converted);
    EXPECT_EQ(profileGiven(), profile);

    // A converter that is missing, or fails: a clear message.
    mWord::setConverterProgram(temp.filePath("no-such-converter"));
    app->ScriptManager().FileOpenRecentAction(wordDocument());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("LibreOffice Writer")) << alerts[0].toStdString();
}

} // namespace
