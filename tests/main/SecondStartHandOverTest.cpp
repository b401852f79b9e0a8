// A second start of the real program hands its arguments to the program the
// test runs (its own start-up, real windows, listening as main listens): a
// pipe, a device or a folder (named with the slash a shell adds or without)
// is told by its whole path and opens nothing, also at a first start; a file
// already open brings its window forward instead of a second one; a file
// handed over during a long load waits for the load's end and opens then,
// the loaded text whole.

#include "main/HandOver.h"
#include "main/StartedProgram.h"

#include "app/recents/mRecents.h"
#include "app/ui/clsRecentMenu.h"
#include "app/scripts/ScriptLoad.h"
#include "app/ui/ZRB.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SecondStartHandOver : public ::testing::Test, protected StartedProgram {
protected:
    SecondStartHandOver()
    {
        ZRB::setAlertHandler([this](int, const QString& message, const QString&) {
            told << message;
            return 1;
        });
        app->Start({});
    }
    ~SecondStartHandOver() override
    {
        ScriptLoad::restoreDefaults();
        endProgram();
        ZRB::setAlertHandler({});
    }

    QString script(const QString& name, const QByteArray& text = "A script of the test's own.\n")
    {
        return HandOver::writeFile(folder, name, text);
    }

    QStringList editorTitles() const
    {
        QStringList titles;
        const clsScriptList& list = app->ScriptManager().ScriptList();
        for (int32_t i = 0; i < list.ItemCount(); ++i)
            titles << list.Item(i)->Title();
        return titles;
    }

    static QStringList recentFiles()
    {
        QStringList files;
        for (clsRecentMenu* item : mRecents::aroRecents())
            files << item->text();
        return files;
    }

    QTemporaryDir folder;
    QStringList told;
    // A native script of two one-word paragraphs.
    static constexpr const char* nativeScript =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><FTDocument/><Paragraphs>"
        "<FTParagraph><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"word\"/></FTParagraph>"
        "<FTParagraph><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"again\"/></FTParagraph></Paragraphs></root>";
};

// What is named but is no file: a pipe, a device, a folder named with the
// slash a shell completes it with and without. Each is told by its whole
// path and the cause, opens nothing (and never waits on the pipe) and is no
// recent file.
struct NoFiles {
    explicit NoFiles(const QTemporaryDir& folder)
    {
        EXPECT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("somefolder")));
        EXPECT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.vl5s"))).constData(), 0600), 0);
        const QString somefolder = QDir::toNativeSeparators(folder.filePath(QStringLiteral("somefolder")));
        told = {QStringLiteral("Unable to open \u201C%1\u201D: it is not a regular file.")
                    .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("pipe.vl5s")))),
                QStringLiteral("Unable to open \u201C/dev/zero\u201D: it is not a regular file."),
                QStringLiteral("Unable to open \u201C%1\u201D: it is a folder, not a file.").arg(somefolder),
                QStringLiteral("Unable to open \u201C%1\u201D: it is a folder, not a file.").arg(somefolder)};
    }
    // As a user types them in the folder.
    const QStringList arguments{QStringLiteral("pipe.vl5s"), QStringLiteral("/dev/zero"), QStringLiteral("somefolder/"),
                                QStringLiteral("somefolder")};
    QStringList told;
};

TEST_F(SecondStartHandOver, WhatIsNoFileIsToldByItsWholePathOpensNothingAndIsNoRecentFile)
{
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    const NoFiles noFiles(folder);
    const QStringList before = editorTitles();
    EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart(noFiles.arguments, folder.path())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() >= noFiles.told.size(); }, 30000)) << told.join('\n').toStdString();
    EXPECT_EQ(told, noFiles.told);
    EXPECT_EQ(editorTitles(), before);
    EXPECT_TRUE(recentFiles().isEmpty()) << recentFiles().join(", ").toStdString();
}

TEST_F(SecondStartHandOver, AFileAlreadyOpenBringsItsWindowForwardInsteadOfASecondOne)
{
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    const QString beta = script(QStringLiteral("Beta.vl5s"), nativeScript);
    app->ScriptManager().FileOpenRecentAction(beta);
    const std::shared_ptr<clsScript> imported = app->ScriptManager().ScriptOfFile(beta);
    ASSERT_NE(imported, nullptr);
    app->ScriptManager().FileNewAction();
    const int32_t scripts = app->ScriptManager().ScriptList().ItemCount();
    auto* other = dynamic_cast<winScriptEditor*>(app->ScriptManager().ScriptList().Item(scripts - 1)->Editor());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    auto* betaWindow = dynamic_cast<winScriptEditor*>(imported->Editor());
    ASSERT_NE(betaWindow, nullptr);
    ASSERT_FALSE(betaWindow->isActiveWindow());

    EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart({QStringLiteral("Beta.vl5s")}, folder.path())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handOver.arrivals.empty(); }, 30000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(betaWindow)) << "the open file's window came forward";
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), scripts) << editorTitles().join(", ").toStdString();
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

TEST_F(SecondStartHandOver, AFileHandedOverDuringALongLoadOpensOnceTheLoadEnds)
{
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    // A long text, read slowly until the hand-over has come (at most about
    // a minute), then at full speed.
    QByteArray text;
    while (text.size() < (8 << 20))
        text += "The quick brown fox jumps over the lazy dog, line after line.\n";
    const QString big = script(QStringLiteral("Big.txt"), text);
    const QString beta = script(QStringLiteral("Beta.txt"));
    QProcess* second = nullptr;
    ScriptLoad::sliceReader = [&](QIODevice& file, char* into, qint64 most) -> qint64 {
        if (handOver.arrivals.empty()) {
            QThread::msleep(2);
            most = std::min<qint64>(most, 256);
        }
        return file.read(into, most);
    };
    QTimer startWhenShown;
    startWhenShown.setInterval(10);
    QObject::connect(&startWhenShown, &QTimer::timeout, [&] {
        if (!second && WorkPulse::underWay())
            second = &handOver.secondStart({QStringLiteral("Beta.txt")}, folder.path());
    });
    startWhenShown.start();
    app->ScriptManager().FileOpenRecentAction(big);
    startWhenShown.stop();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(handOver.arrivals.size(), 1u);
    EXPECT_TRUE(handOver.arrivals.front().duringWork) << "the hand-over came while the load ran";
    EXPECT_TRUE(HandOver::endedWithZero(*second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorTitles().contains(QStringLiteral("Beta")); }, 30000))
        << editorTitles().join(", ").toStdString();
    EXPECT_TRUE(told.isEmpty()) << "nothing was refused: " << told.join('\n').toStdString();
    // The long text is whole.
    const std::shared_ptr<clsScript> loaded = app->ScriptManager().ScriptList().Item(0);
    ASSERT_NE(loaded->Editor(), nullptr);
    EXPECT_EQ(loaded->Editor()->getDoc()->getParagraphCount(), text.count('\n') + 1);
}

// The program's first start naming them on its command line, as main takes
// them (made whole against the folder the start runs in).
class FirstStartNamingNoFiles : public ::testing::Test, protected StartedProgram {
protected:
    FirstStartNamingNoFiles()
    {
        ZRB::setAlertHandler([this](int, const QString& message, const QString&) {
            told << message;
            return 1;
        });
    }
    ~FirstStartNamingNoFiles() override
    {
        endProgram();
        ZRB::setAlertHandler({});
    }

    QTemporaryDir folder;
    QStringList told;
};

TEST_F(FirstStartNamingNoFiles, EachIsToldByItsWholePathAndTheNewScriptOpens)
{
    const NoFiles noFiles(folder);
    SingleInstance instance(folder.filePath(QStringLiteral("velorin.socket")), false);
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const SingleInstance::Outcome outcome = instance.start(noFiles.arguments);
    QDir::setCurrent(started);
    ASSERT_EQ(outcome, SingleInstance::Outcome::Listening);
    app->Start(instance.filesLeft());
    EXPECT_EQ(told, noFiles.told);
    ASSERT_NE(onlyEditor(), nullptr);
    EXPECT_EQ(onlyEditor()->Script()->Title(), QStringLiteral("Untitled 1"));
    EXPECT_TRUE(mRecents::aroRecents().empty());
}

} // namespace
