// Opening big files in real editor windows, through the script manager as
// the File menu does, each kind in a process of its own:
//   bench_big_file_load text|rtf|script <size>
//     text: <size> MB of plain text, lines of about 50 characters (or of
//     the length given after the size); paragraph: <size> tenths of a MB of
//     plain text in one paragraph; rtf: <size> MB of RTF, one paragraph a
//     line; script: a native script of <size> thousand one-word paragraphs.
//   bench_big_file_load text-show|text-show-gl <size>
//     the text, opened while a stand-in of a show is up (a window covering a
//     screen for a show, drawn directly and redrawn by a 16 ms timer, or
//     drawn through an OpenGL widget that asks for its next frame as each
//     one is presented, as the prompter does): also prints its frames
//     meanwhile and the longest time between two.
//   bench_big_file_load windows <count>
//     opens <count> small scripts one after another and prints the time each
//     tenth window took, and the resident memory a further window adds.
// Prints the time the open took, the longest pause of a 10 ms timer during
// it (how long the windows could not paint), whether the progress window
// showed, and the process's peak memory; then the time a narrower window
// takes to wrap every paragraph again. Run it under a display (xvfb-run).

#include "ProcessFigures.h"
#include "app/recents/mRecents.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/files/VelorinFileTypes.h"
#include "app/files/ImportFileTypes.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>
#include <QOpenGLTextureBlitter>
#include <QOpenGLWidget>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

void writeFile(const QString& path, const std::function<void(QFile&)>& write)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::exit(1);
    write(f);
}

const char* kWords[] = {"prompter", "evening", "news", "weather", "report", "speech", "camera", "studio"};

QString makeFile(const QTemporaryDir& dir, const std::string& kind, int size, int lineLength)
{
    if (kind == "text" || kind == "text-show" || kind == "text-show-gl") {
        const QString path = dir.filePath("big.txt");
        writeFile(path, [&](QFile& f) {
            QByteArray block;
            int i = 0;
            while (block.size() < (1 << 20)) {
                QByteArray line = QByteArray(kWords[i++ % 8]) + " line of the script, read aloud by the host.";
                while (line.size() < lineLength)
                    line += QByteArray(" ") + kWords[i++ % 8];
                if (lineLength > 0)
                    line.truncate(std::max(lineLength, 20));
                block += line + '\n';
            }
            for (int m = 0; m < size; ++m)
                f.write(block);
        });
        return path;
    }
    if (kind == "paragraph") {
        const QString path = dir.filePath("paragraph.txt");
        writeFile(path, [&](QFile& f) {
            QByteArray block;
            int i = 0;
            while (block.size() < (1 << 20) / 10)
                block += QByteArray(kWords[i++ % 8]) + " words of one long paragraph, ";
            for (int m = 0; m < size; ++m)
                f.write(block);
        });
        return path;
    }
    if (kind == "rtf") {
        const QString path = dir.filePath("big.rtf");
        writeFile(path, [&](QFile& f) {
            f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ");
            QByteArray block;
            int i = 0;
            while (block.size() < (1 << 20))
                block += QByteArray("{\\b ") + kWords[i++ % 8] + "} line of the script, read aloud.\\par\n";
            for (int m = 0; m < size; ++m)
                f.write(block);
            f.write("}");
        });
        return path;
    }
    const QString path = dir.filePath("big.vl5s");
    writeFile(path, [&](QFile& f) {
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><FTDocument/><Paragraphs>");
        for (int i = 0; i < size * 1000; ++i)
            f.write(QByteArray("<FTParagraph><FTStyleRun f=\"Liberation Sans\" s=\"12\" t=\"") + kWords[i % 8]
                    + "\"/></FTParagraph>");
        f.write("</Paragraphs></root>");
    });
    return path;
}

// A window standing in for a show's: redrawn by a 16 ms timer, counting its
// paints and the longest time between two.
class ShowStandIn : public QWidget {
public:
    ShowStandIn()
    {
        setAutoFillBackground(true);
        frameTimer.setInterval(16);
        frameTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frameTimer, &QTimer::timeout, this, [this] { update(); });
    }
    QTimer frameTimer;
    qint64 frames = 0;
    qint64 longestGapMs = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (sinceFrame.isValid())
            longestGapMs = std::max(longestGapMs, sinceFrame.elapsed());
        sinceFrame.start();
        ++frames;
    }

private:
    QElapsedTimer sinceFrame;
};

// An OpenGL show's stand-in: a window holding an OpenGL widget whose every
// frame presented asks for the next at once (its 16 ms timer only keeps it
// going), as the prompter's does; each frame blits a picture of lines of
// "text" from a texture, moved a pixel further. Counts its frames and the
// longest time between two.
class GLShowStandIn : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    GLShowStandIn()
    {
        frameTimer.setInterval(16);
        frameTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frameTimer, &QTimer::timeout, this, [this] { update(); });
        QObject::connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
            if (!frameTimer.isActive())
                return;
            frameTimer.start();
            update();
        });
    }
    ~GLShowStandIn() override
    {
        makeCurrent();
        texture.reset();
        blitter.destroy();
        doneCurrent();
    }
    QTimer frameTimer;
    qint64 frames = 0;
    qint64 longestGapMs = 0;

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        blitter.create();
        // Lines of "text": 40-pixel rows of dashes, 70 pixels apart.
        QImage lines(1280, 800, QImage::Format_RGBA8888);
        lines.fill(Qt::black);
        for (int y = 0; y < lines.height(); ++y)
            for (int x = 40; x < lines.width() - 40 && y % 70 < 40; ++x)
                if ((x / 12 + y / 70) % 5 != 0)
                    lines.setPixelColor(x, y, Qt::white);
        texture = std::make_unique<QOpenGLTexture>(lines);
    }
    void paintGL() override
    {
        if (sinceFrame.isValid())
            longestGapMs = std::max(longestGapMs, sinceFrame.elapsed());
        sinceFrame.start();
        ++frames;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const QRect target(0, -int(frames % 70), width(), height() + 70);
        blitter.bind();
        blitter.blit(texture->textureId(), QOpenGLTextureBlitter::targetTransform(target, rect()),
                     QOpenGLTextureBlitter::OriginTopLeft);
        blitter.release();
    }

private:
    QElapsedTimer sinceFrame;
    QOpenGLTextureBlitter blitter;
    std::unique_ptr<QOpenGLTexture> texture;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s text|text-show|text-show-gl|paragraph|rtf|script|windows <size> [line length]\n",
                     argv[0]);
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication app(argc, argv);
    ZRB_Preferences::Reset();
    ImportFileTypes::initialize();
    VelorinFileTypes::initialize();
    winScriptEditor::registerFactory();
    const std::string kind = argv[1];
    const int size = std::atoi(argv[2]);
    clsScriptManager manager;

    if (kind == "windows") {
        const QString path = home.filePath("small.vl5s");
        writeFile(path, [](QFile& f) {
            f.write("<root><FTDocument/><Paragraphs><FTParagraph><FTStyleRun f=\"Liberation Sans\" s=\"12\" "
                    "t=\"Short script\"/></FTParagraph></Paragraphs></root>");
        });
        QElapsedTimer tenth;
        tenth.start();
        double firstMB = 0;
        for (int i = 1; i <= size; ++i) {
            manager.FileOpenRecentAction(path);
            QApplication::processEvents();
            if (i == 1)
                firstMB = residentMB();
            if (i % 10 == 0) {
                std::printf("windows %4d..%4d: %6.1f ms a window\n", i - 9, i, double(tenth.nsecsElapsed()) / 1e7);
                tenth.restart();
            }
        }
        std::printf("peak memory: %.0f MB\n", peakMB());
        if (size > 1)
            std::printf("resident: %.0f MB with one window, %.0f MB with %d; %.2f MB a further window\n", firstMB,
                        residentMB(), size, (residentMB() - firstMB) / (size - 1));
        return 0;
    }

    const int lineLength = argc > 3 ? std::atoi(argv[3]) : 0;
    const QString file = makeFile(home, kind, size, lineLength);
    // The show's stand-in: its frames are its paints, asked for by its timer.
    ShowStandIn show;
    if (kind == "text-show") {
        show.setProperty(IPrompterWindow::kShowScreenProperty, true);
        show.resize(1024, 768);
        show.show();
        show.frameTimer.start();
    }
    QWidget glShow;
    auto* glFrames = new GLShowStandIn;
    if (kind == "text-show-gl") {
        glShow.setProperty(IPrompterWindow::kShowScreenProperty, true);
        auto* layout = new QVBoxLayout(&glShow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(glFrames);
        glShow.resize(1280, 800);
        glShow.show();
        glFrames->frameTimer.start();
    } else {
        delete glFrames;
        glFrames = nullptr;
    }
    // A second of the show at rest, for its own pace; then its counts start afresh.
    const auto atRest = [](auto& standIn) {
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("the show at rest: %lld frames in a second, the longest time between two %lld ms\n",
                    static_cast<long long>(standIn.frames), static_cast<long long>(standIn.longestGapMs));
        standIn.frames = 0;
        standIn.longestGapMs = 0;
    };
    if (kind == "text-show")
        atRest(show);
    if (glFrames)
        atRest(*glFrames);
    const double before = peakMB();
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    bool progressShown = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
        sinceTick.start();
        if (QProgressDialog* progress = ScriptLoad::progressWindow(); progress && progress->isVisible())
            progressShown = true;
    });
    timer.start();
    sinceTick.start();
    QElapsedTimer took;
    took.start();
    manager.FileOpenRecentAction(file);
    const qint64 ms = took.elapsed();
    longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
    timer.stop();
    auto* editor = manager.ScriptList().ItemCount() ? manager.ScriptList().Item(0)->Editor() : nullptr;
    std::printf("%s %d: opened in %lld ms, %d paragraphs; longest pause of the event loop %lld ms; progress window "
                "%s; peak memory %.0f MB (%.0f MB before), resident after %.0f MB\n",
                kind.c_str(), size, static_cast<long long>(ms),
                editor ? editor->getDoc()->getParagraphCount() : -1, static_cast<long long>(longestGapMs),
                progressShown ? "shown" : "not shown", peakMB(), before, residentMB());
    if (kind == "text-show") {
        show.frameTimer.stop();
        std::printf("beside the show: %lld frames, the longest time between two %lld ms\n",
                    static_cast<long long>(show.frames), static_cast<long long>(show.longestGapMs));
    }
    if (glFrames) {
        glFrames->frameTimer.stop();
        std::printf("beside the OpenGL show: %lld frames, the longest time between two %lld ms\n",
                    static_cast<long long>(glFrames->frames), static_cast<long long>(glFrames->longestGapMs));
    }
    if (!editor)
        return 0;
    // A window made wider wraps every paragraph again.
    QWidget* window = editor->widget();
    window->show();
    QCoreApplication::processEvents();
    longestGapMs = 0;
    timer.start();
    sinceTick.start();
    took.restart();
    window->resize(window->width() + 300, window->height());
    QCoreApplication::processEvents();
    while (editor->getDoc()->hasDirtyParagraphs() && took.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 relaid = took.elapsed();
    longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
    timer.stop();
    std::printf("wider window: laid out again in %lld ms; longest pause of the event loop %lld ms; peak memory "
                "%.0f MB\n",
                static_cast<long long>(relaid), static_cast<long long>(longestGapMs), peakMB());
    return 0;
}
