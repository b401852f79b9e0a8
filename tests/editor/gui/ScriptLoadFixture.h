#pragma once
// The load window tests: a 20 MB text file read slowly by a stand-in reader
// (about 1 s), long native scripts made on demand, and the window
// manager's request to close a window as a click on its close button sends it.

#include "EditorWindowFixture.h"
#include "common/WindowManagerClose.h"
#include "LoopWatch.h"

#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptLoad.h"
#include "editor/view/ftcScriptEditor.h"
#include "platform/text/Text.h"
#include "textengine/document/FTDocument.h"

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <new>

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

    // Writes the big file's first `bytes` bytes to `file`; answers them
    // (nothing when a file would not open).
    QByteArray writeBigFilePart(const QString& file, qint64 bytes)
    {
        QFile big(bigFile);
        QFile out(file);
        if (!big.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return {};
        const QByteArray part = big.read(bytes);
        return out.write(part) == part.size() ? part : QByteArray();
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
