// A quit signal (a real SIGTERM through the program's own handlers) that
// arrives while the user's own File > Quit asks about a changed script adds
// nothing: the script is asked about once, and Cancel leaves the program
// running with its window and its change.

#include "StartedProgram.h"

#include "app/application/QuitSignals.h"
#include "textengine/view/FormattedText.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

class QuitSignalDuringUsersQuit : public ::testing::Test, public StartedProgram {};

TEST_F(QuitSignalDuringUsersQuit, TheScriptIsAskedAboutOnce)
{
    int quits = 0;
    Velorin::services().quit = [&] { ++quits; };
    const std::unique_ptr<QuitSignals> quitSignals = VelorinStartup::catchQuitSignals(*app);
    ASSERT_TRUE(quitSignals->installed());
    app->Start({});
    winScriptEditor* editor = onlyEditor();
    ASSERT_TRUE(editor);
    editor->findChild<FormattedText*>(QStringLiteral("ftcScript"))->insertText(TextUtil::fromUtf8("Words of mine. "));
    ASSERT_TRUE(editor->Script()->Modified());

    // Each question as it comes: the first gets the signal while it is up,
    // and is answered Cancel once the signal has reached the program's event
    // loop (the count of questions no longer moves for a while, or a second
    // one came); any further question is cancelled too.
    QStringList asked;
    QList<QPointer<QMessageBox>> seen;
    bool signalled = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || seen.contains(box))
                continue;
            seen << box;
            asked << box->text();
            if (!std::exchange(signalled, true)) {
                ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
                // The signal is read by the event loop of this question,
                // which stays up a moment longer.
                QTimer::singleShot(1500, box, [box] {
                    if (box)
                        box->reject();
                });
                return;
            }
            box->reject();
        }
    });
    poll.start();
    // A question the signal brings comes inside the first one's event loop,
    // before this quit returns.
    app->_FileQuit_Action();
    poll.stop();

    EXPECT_EQ(asked.size(), 1) << asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->Script()->Modified());
}

} // namespace
