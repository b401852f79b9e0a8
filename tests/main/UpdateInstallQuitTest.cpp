// The quit that follows an update's Install (the installer handed to the
// desktop) is the program's ordinary quit, as the update window sets it up
// in the program: a changed script is asked about first; Cancel keeps the
// program, its window and the change; Don't Save quits.

#include "StartedProgram.h"

#include "QuestionAnswers.h"
#include "support/UpdateWindow.h"
#include "textengine/view/FormattedText.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct InstallAnswer {
    const char* caption;
    bool quits;
};

class UpdateInstallQuit : public ::testing::TestWithParam<InstallAnswer>, public StartedProgram {};

TEST_P(UpdateInstallQuit, AChangedScriptIsAskedAboutFirst)
{
    int quits = 0;
    Velorin::services().quit = [&] { ++quits; };
    app->Start({});
    winScriptEditor* editor = onlyEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    editor->findChild<FormattedText*>(QStringLiteral("ftcScript"))->insertText(TextUtil::fromUtf8("Words of mine. "));
    ASSERT_TRUE(editor->Script()->Modified());

    // The window the program offers an update in, with the program's quit.
    const auto window = std::make_unique<UpdateWindow>();
    QuestionAnswers answers({QString::fromUtf8(GetParam().caption)});
    window->quitApplication();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.asked.isEmpty() && !QApplication::activeModalWidget(); }, 10000))
        << "the quit asked nothing";
    EXPECT_TRUE(answers.asked.first().contains(QStringLiteral("save"), Qt::CaseInsensitive))
        << answers.asked.first().toStdString();
    if (GetParam().quits) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 10000));
    } else {
        // The quit has run to its end (the question came from within it):
        // the program runs on with its editor and the change.
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->Script()->Modified());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateInstallQuit,
                         ::testing::Values(InstallAnswer{"Cancel", false}, InstallAnswer{"&Don't Save", true}),
                         [](const auto& info) { return std::string(info.param.quits ? "DontSave" : "Cancel"); });

} // namespace
