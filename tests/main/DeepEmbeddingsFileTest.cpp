// A text file of 66 characters ("a", sixty-three left-to-right embeddings,
// a right-to-left isolate and its pop, a line feed) and the same paragraph
// as RTF: the real program opens the file at its start and takes the RTF
// from a second start, and lives; the program the test runs takes both from
// second starts of the real program, holds their text and draws the letter
// before the embeddings. (The paragraph's levels once ended the program:
// FriBidi read memory it never wrote when the embeddings overflowed the
// deepest level and an isolate followed.)

#include "main/HandOver.h"
#include "main/ProgramsFolder.h"
#include "main/ShownWindows.h"
#include "main/StartedProgram.h"

#include "app/gui/GuiSnap.h"
#include "app/ui/ZRB.h"
#include "editor/view/ftcScriptEditor.h"
#include "editor/window/winScriptEditor.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace deep_embeddings_test {

// The file as it was reported, and the paragraph it holds.
QByteArray embeddingsText()
{
    QFile file(QStringLiteral(VELORIN_TEST_DATA_DIR "/bidi/bidi-63-embeddings-then-isolate-crash.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray embeddingsRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 a";
    for (int i = 0; i < 63; ++i)
        rtf += "\\u8234?";
    return rtf + "\\u8295?\\u8297?\\par}";
}

Text embeddingsParagraph()
{
    return U"a" + Text(63, U'\u202A') + U"\u2067\u2069";
}

// The columns of the left half of the picture (inside its frame, away from
// the scroll bar) that hold dark pixels: the letter and the caret.
size_t darkColumns(const QImage& image)
{
    std::set<int> columns;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() / 2; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                columns.insert(x);
    return columns.size();
}

class DeepEmbeddingsHandOver : public ::testing::Test, protected StartedProgram {
protected:
    DeepEmbeddingsHandOver()
    {
        ZRB::setAlertHandler([this](int, const QString& message, const QString&) {
            told << message;
            return 1;
        });
        app->Start({});
    }
    ~DeepEmbeddingsHandOver() override
    {
        endProgram();
        ZRB::setAlertHandler({});
    }

    QTemporaryDir folder;
    QStringList told;
};

TEST_F(DeepEmbeddingsHandOver, TheTextFileAndTheRtfOpenFromSecondStartsAndShowTheirText)
{
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    struct Form {
        const char* name;
        QByteArray bytes;
    };
    const Form forms[] = {{"Deep Embeddings.txt", embeddingsText()}, {"Deep Embeddings RTF.rtf", embeddingsRtf()}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const QString path = HandOver::writeFile(folder, QString::fromLatin1(form.name), form.bytes);
        EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart({QString::fromLatin1(form.name)}, folder.path())));
        std::shared_ptr<clsScript> script;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                script = app->ScriptManager().ScriptOfFile(path);
                return script && script->Editor();
            },
            60000))
            << told.join('\n').toStdString();
        auto* window = dynamic_cast<winScriptEditor*>(script->Editor());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const std::shared_ptr<FTDocument> document = window->getDoc();
        ASSERT_GE(document->getParagraphCount(), 1);
        EXPECT_EQ(document->getParagraph(0)->getText(false), embeddingsParagraph());
        // Composed and drawn: the letter stands on the page.
        auto* view = window->findChild<ftcScriptEditor*>(QStringLiteral("ftcScript"));
        ASSERT_NE(view, nullptr);
        QImage shown;
        const bool drawn = QTest::qWaitFor([&] {
            shown = window->grab(QRect(view->mapTo(window, QPoint(0, 0)), view->size())).toImage();
            return darkColumns(shown) >= 4;
        });
        saveSnap(shown, QStringLiteral("deep-embeddings-") + QString::fromLatin1(form.name).section('.', -1));
        EXPECT_TRUE(drawn) << "the letter is drawn";
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    }
}

// The real program, started by the test with the file, and a second start
// handing it the RTF.
class DeepEmbeddingsRealProgram : public ::testing::Test {
protected:
    DeepEmbeddingsRealProgram()
    {
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        prepareProgramsFolder(folder);
    }
    ~DeepEmbeddingsRealProgram() override
    {
        for (const auto& p : programs)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    }

    QProcess& start(const QStringList& arguments)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = programsEnvironment(folder);
        // With the desktop's fonts, as a user starts it.
        env.remove(QStringLiteral("FONTCONFIG_FILE"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(folder.path());
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(VELORIN_PROGRAM), arguments);
        programs.push_back(std::move(p));
        return *programs.back();
    }

    static bool endsWithZero(QProcess& p)
    {
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir folder;
    QByteArray savedRuntime;
    std::vector<std::unique_ptr<QProcess>> programs;
};

TEST_F(DeepEmbeddingsRealProgram, ItOpensTheFileTakesTheRtfAndLives)
{
    HandOver::writeFile(folder, QStringLiteral("Deep Embeddings.txt"), embeddingsText());
    HandOver::writeFile(folder, QStringLiteral("Deep Embeddings RTF.rtf"), embeddingsRtf());
    QProcess& program = start({QStringLiteral("Deep Embeddings.txt")});
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.state() != QProcess::Running || xserver::shownWindowOf(program.processId(), "Deep Embeddings"); },
        120000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended with the file open";

    EXPECT_TRUE(endsWithZero(start({QStringLiteral("Deep Embeddings RTF.rtf")}))) << "the RTF was handed over";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return program.state() != QProcess::Running
                   || xserver::shownWindowOf(program.processId(), "Deep Embeddings RTF");
        },
        60000))
        << xserver::describe(xserver::shownWindows()).toStdString();
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended with the RTF open";
    // A start without files is answered only by a program whose event loop
    // runs: the program has composed and drawn both and goes on.
    EXPECT_TRUE(endsWithZero(start({})));
    EXPECT_EQ(program.state(), QProcess::Running);
    for (const char* title : {"Deep Embeddings", "Deep Embeddings RTF"}) {
        const std::optional<xserver::ShownWindow> window = xserver::shownWindowOf(program.processId(), title);
        ASSERT_TRUE(window.has_value()) << title;
        saveSnap(QGuiApplication::primaryScreen()->grabWindow(window->id).toImage(),
                 QStringLiteral("deep-embeddings-program-") + QString::fromLatin1(title).section(' ', -1));
    }
}

} // namespace deep_embeddings_test
