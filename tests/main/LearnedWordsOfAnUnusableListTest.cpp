// The real program with a word list that is no file (a FIFO at user.tlx):
// words learned are never lost, whichever way the program ends. Learn Word
// twice through the editor's menu, then a quit signal or File > Quit: the
// words wait in the program's own file beside its settings (written as each
// word is learned, so no ending of the process can lose them), the menu's
// quit says where; once the list is a file again the next start puts them
// into it, says so, and the waiting file goes.

#include "PrivateHome.h"
#include "ShownWindows.h"
#include "common/XInput.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace xserver;

class LearnedWordsOfAnUnusableList : public ::testing::Test {
protected:
    LearnedWordsOfAnUnusableList()
    {
        QDir().mkpath(home.path("data/Velorin5"));
        // A script whose first line holds two words no dictionary knows.
        QFile sample(QStringLiteral(VELORIN_TEST_DATA_DIR "/editor/evening-news.vl5s"));
        QFile out(script());
        if (sample.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(sample.readAll().replace(QByteArray("Good evening, and welcome to the late news.").toBase64(),
                                               QByteArray("Zorbleflax and Quimbatrix.").toBase64()));
    }
    ~LearnedWordsOfAnUnusableList() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    QString script() const { return home.path("Words.vl5s"); }
    QString list() const { return home.path("data/Velorin5/user.tlx"); }
    QString kept() const { return home.settingsFile() + QStringLiteral(".learned-words"); }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Started on the script, its window shown (its id in `window`); what
    // its alerts say goes to its error output.
    void start()
    {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velorin.alert=true"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.folder.path());
        program.setProcessChannelMode(QProcess::SeparateChannels);
        said.clear();
        seen.clear();
        program.start(QStringLiteral(VELORIN_PROGRAM), {script()});
        ASSERT_TRUE(program.waitForStarted(30000));
    }

    void waitForTheScriptsWindow()
    {
        std::optional<ShownWindow> shown;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                answerAlerts();
                return (shown = shownWindowOf(program.processId(), QStringLiteral("Words"))).has_value() ||
                       program.state() == QProcess::NotRunning;
            },
            120000))
            << describe(shownWindows()).toStdString();
        ASSERT_TRUE(shown) << describe(shownWindows()).toStdString();
        window = shown->id;
        seen.insert(window);
    }

    // A window of the program not seen before (a menu; an alert, titled).
    std::optional<ShownWindow> newWindow(const std::optional<QString>& title = std::nullopt)
    {
        for (const ShownWindow& w : shownWindowsOf(program.processId()))
            if (!seen.count(w.id) && (!title || w.title == *title))
                return w;
        return std::nullopt;
    }

    // Answers (OK) the alert showing, if one is; true when one was.
    bool answerAlerts()
    {
        const std::optional<ShownWindow> alert = newWindow(QStringLiteral("Velorin"));
        if (!alert)
            return false;
        XInput input;
        input.key(alert->id, XInput::Return);
        (void)QTest::qWaitFor(
            [&] {
                for (const ShownWindow& w : shownWindowsOf(program.processId()))
                    if (w.id == alert->id)
                        return false;
                return true;
            },
            10000);
        ++alertsAnswered;
        return true;
    }

    // The words the window marks misspelled, left to right on their line:
    // the red lines under them (runs of red far longer than the colour
    // swatches of the toolbar, a few pixels tall), each as the point just
    // above its middle. None until the spell check has drawn them.
    std::vector<QPoint> markedWords()
    {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        std::vector<QPoint> found;
        for (int y = 0; y < shot.height() && found.empty(); ++y) {
            int run = 0;
            for (int x = 0; x <= shot.width(); ++x) {
                const QColor c = x < shot.width() ? shot.pixelColor(x, y) : QColor(Qt::white);
                if (c.red() > 200 && c.red() - c.green() > 80 && std::abs(c.green() - c.blue()) < 24) {
                    ++run;
                    continue;
                }
                if (run >= 40)
                    found.emplace_back(x - run / 2, y - 10);
                run = 0;
            }
        }
        return found;
    }

    // Learn Word from the editor's menu on the word at the point.
    void learnTheWordAt(XInput& input, QPoint at)
    {
        input.click(window, at, 3);
        std::optional<ShownWindow> menu;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = newWindow()).has_value(); }, 30000))
            << "the menu showed: " << describe(shownWindowsOf(program.processId())).toStdString();
        seen.insert(menu->id);
        // Its last item: Learn Word.
        input.key(menu->id, XInput::Up);
        input.key(menu->id, XInput::Return);
    }

    QString log()
    {
        said += QString::fromLocal8Bit(program.readAllStandardError());
        return said;
    }

    bool endsByItself()
    {
        (void)QTest::qWaitFor(
            [&] {
                answerAlerts();
                return program.state() == QProcess::NotRunning;
            },
            60000);
        return program.state() == QProcess::NotRunning && program.exitStatus() == QProcess::NormalExit &&
               program.exitCode() == 0;
    }

    PrivateHome home;
    QProcess program;
    quint32 window = 0;
    std::set<quint32> seen;
    int alertsAnswered = 0;
    QString said;
};

TEST_F(LearnedWordsOfAnUnusableList, AreKeptThroughAQuitOfEitherKindAndGoIntoTheListOnceItIsAFile)
{
    enum class Quit { Signal, Menu };
    for (const Quit quit : {Quit::Signal, Quit::Menu}) {
        SCOPED_TRACE(quit == Quit::Signal ? "a quit signal" : "File > Quit");
        QFile::remove(list());
        ASSERT_EQ(::mkfifo(QFile::encodeName(list()).constData(), 0600), 0);
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(waitForTheScriptsWindow());
        XInput input;
        ASSERT_TRUE(input.ready());

        // Learn Word on "Zorbleflax": the first one says the list cannot be
        // used and where the words wait.
        std::vector<QPoint> words;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (words = markedWords()).size() == 2; }, 30000))
            << "the two words are marked";
        ASSERT_NO_FATAL_FAILURE(learnTheWordAt(input, words[0]));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerAlerts() || program.state() != QProcess::Running; }, 30000));
        EXPECT_TRUE(log().contains(QStringLiteral("The words you learn cannot be saved."))) << log().toStdString();
        EXPECT_TRUE(log().contains(kept())) << log().toStdString();
        // Then on "Quimbatrix".
        ASSERT_NO_FATAL_FAILURE(learnTheWordAt(input, words[1]));
        ASSERT_TRUE(QTest::qWaitFor([&] { return contents(kept()) == "Zorbleflax\nQuimbatrix\n"; }, 30000))
            << "the words wait beside the settings: " << contents(kept()).toStdString();

        if (quit == Quit::Signal)
            ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        else
            input.key(window, 'q', XInput::ControlHeld);
        EXPECT_TRUE(endsByItself()) << log().toStdString();
        if (quit == Quit::Menu) {
            EXPECT_TRUE(log().contains(QStringLiteral("They are kept in \"%1\"").arg(kept()))) << log().toStdString();
        }
        EXPECT_EQ(contents(kept()), "Zorbleflax\nQuimbatrix\n");
        EXPECT_EQ(QFileInfo(list()).isFile(), false) << "the FIFO is left as it is";

        // The list mended: the next start takes the words and says so.
        ASSERT_TRUE(QFile::remove(list()));
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(waitForTheScriptsWindow());
        EXPECT_TRUE(log().contains(QStringLiteral("Words you learned earlier are in your word list now.")))
            << log().toStdString();
        EXPECT_EQ(contents(list()), "Zorbleflax\nQuimbatrix\n");
        EXPECT_FALSE(QFile::exists(kept()));
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        EXPECT_TRUE(endsByItself()) << log().toStdString();
        EXPECT_EQ(contents(list()), "Zorbleflax\nQuimbatrix\n");
        QFile::remove(list());
    }
}

} // namespace
