// A show during which a failure repeats (a few hundred times, as one that
// comes every frame would), another comes a few times, and later starts of
// the real program hand files over, on two screens with the program's own
// start-up, its own error reporter and a window manager. Nothing comes over
// the show meanwhile; at Esc each failure is reported once, saying how often
// it came, and every handed-over file opens once. Full screen on both render
// paths.

#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"

#include "platform/system/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class FailuresOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    FailuresOnAirTest()
    {
        preferShow(GetParam());
        app->Start({});
    }

    // A failure that escapes an event handler, as one of a frame's would,
    // handed to the application as the program's event loop hands it
    // (VelorinApplication::notify; this test's own QApplication is a plain one).
    void failFromTheEventLoop(const std::function<void()>& fail)
    {
        QTimer::singleShot(0, &failing, [this, fail] {
            try {
                fail();
            } catch (...) {
                app->Event_UnhandledException(std::current_exception());
            }
        });
    }

    QObject failing;
    QTemporaryDir folder;
};

TEST_P(FailuresOnAirTest, EachFailureIsReportedOnceAtTheShowsEndWithHowOftenItCameAndEveryFileOpensOnce)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    HandOver handOver(*app);
    ASSERT_TRUE(handOver.listening);
    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(openWords(editor, folder, 40));
    const QString bravo = HandOver::writeFile(folder, QStringLiteral("Bravo.txt"), "bravo words\n");
    const QString charlie = HandOver::writeFile(folder, QStringLiteral("Charlie.txt"), "charlie words\n");
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    const int32_t scripts = app->ScriptManager().ScriptList().ItemCount();

    // Every message box is noted and answered (Escape) as it shows.
    QStringList messages;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text() + QStringLiteral(" | ") + box->informativeText();
            box->reject();
        }
    });
    answering.start(20);

    // During the show: a failure 300 times, another 3 times, between them
    // two later starts that hand a file over each.
    constexpr int kOften = 300;
    for (int i = 0; i < kOften; ++i)
        failFromTheEventLoop([] { throw std::runtime_error("a frame failed"); });
    EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart({QStringLiteral("Bravo.txt")}, folder.path())));
    for (int i = 0; i < 3; ++i)
        failFromTheEventLoop([] { throw NilObjectException("the cue has no paragraph"); });
    EXPECT_TRUE(HandOver::endedWithZero(handOver.secondStart({QStringLiteral("Charlie.txt")}, folder.path())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handOver.arrivals.size() == 2; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), scripts) << "nothing opens during the show";

    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter())
        keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 10000));
    const auto opened = [&](const QString& file) {
        const std::shared_ptr<clsScript> s = app->ScriptManager().ScriptOfFile(file);
        return s && s->Editor();
    };
    // The reports come one after another, each in its own event loop: once
    // none shows any more, every one has come.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return messages.size() >= 2 && !QApplication::activeModalWidget() && opened(bravo) && opened(charlie);
        },
        20000))
        << messages.join('\n').toStdString();
    answering.stop();
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("An Unknown Error Occurred | std::runtime_error")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("It came %1 times during the show.").arg(kOften)))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("NilObjectException"))) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("It came 3 times during the show."))) << messages[1].toStdString();
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), scripts + 2) << "each handed-over file opened once";
}

INSTANTIATE_TEST_SUITE_P(Shows, FailuresOnAirTest,
                         ::testing::Values(ShowCase{"opengl_full_screen", true, true},
                                           ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

} // namespace
