// A frame that fails during a full-screen show on two screens (an
// allocation that fails once), with the program's own start-up and a window
// manager, on both render paths: the show scrolls on and answers its keys
// (Space pauses it: the pictures stand), and the failure is reported once
// the show has ended.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"

#include "common/FrontWindow.h"

#include "editor/window/winScriptEditor.h"
#include "prompter/ccScriptPrompter.h"
#include "prompter/clsPrompter.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <new>

namespace {

class FailedFrameOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    FailedFrameOnAirTest()
    {
        preferShow(GetParam());
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
        Velorin::services().reportBug = [this](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                reported << QString::fromUtf8(failure.what());
            }
        };
        app->Start({});
    }
    ~FailedFrameOnAirTest() override { ccScriptPrompter::frameHook() = nullptr; }

    QStringList reported;
};

TEST_P(FailedFrameOnAirTest, TheShowScrollsOnAndAnswersItsKeys)
{
    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(100, 80, 900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QTemporaryDir folder;
    QByteArray words;
    for (int i = 0; i < 200; ++i)
        words += "canoe mower vase a sea run\n";
    ASSERT_TRUE(bringToFront(editor));
    app->ScriptManager().FileOpenRecentAction(HandOver::writeFile(folder, QStringLiteral("Words.txt"), words));
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ccScriptPrompter* container = containerOf(prompter);
    const clsPrompter& engine = container->oPrompter();

    // The show runs; one of its next frames fails.
    int frames = 0;
    bool failed = false;
    ccScriptPrompter::frameHook() = [&] {
        ++frames;
        if (!failed && frames > 3) {
            failed = true;
            throw std::bad_alloc();
        }
    };
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed; }, 10000)) << "a frame was drawn and failed";

    // The pictures go on moving on both screens.
    const auto moving = [&](QScreen* screen, const QString& name) {
        QImage last;
        int step = 0;
        return QTest::qWaitFor(
            [&] {
                const QImage shot = screenShot(screen, QStringLiteral("failed-frame-%1-%2-%3")
                                                           .arg(GetParam().name, name)
                                                           .arg(step++ % 2));
                const bool moved = !last.isNull() && shot != last;
                last = shot;
                return moved;
            },
            10000);
    };
    const int failedAt = frames;
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > failedAt + 10; }, 10000)) << "frames drawn after the failure";
    EXPECT_TRUE(moving(operatorScreen(), QStringLiteral("operator")));
    EXPECT_TRUE(moving(talentScreen(), QStringLiteral("talent")));
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(reported.isEmpty()) << "nothing is said on air";

    // Space pauses it: the prompter comes to rest, and its pictures stand.
    keyToFocus(Qt::Key_Space);
    EXPECT_FALSE(engine.IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return container->AnimationResting(); }, 10000));
    const QImage still = screenShot(talentScreen(), QStringLiteral("failed-frame-%1-paused").arg(GetParam().name));
    const int drawn = frames;
    ASSERT_TRUE(QTest::qWaitFor([&] { return container->AnimationResting(); }, 10000));
    EXPECT_EQ(screenShot(talentScreen(), QStringLiteral("failed-frame-%1-paused-again").arg(GetParam().name)), still);
    EXPECT_EQ(frames, drawn);
    // And runs it again.
    keyToFocus(Qt::Key_Space);
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_TRUE(moving(talentScreen(), QStringLiteral("again")));

    // Esc: the failure is reported, once.
    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter())
        keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 10000));
    EXPECT_EQ(reported, QStringList{QString::fromUtf8(std::bad_alloc().what())});
}

// A frame that fails every time: the show cannot go on; it ends by itself,
// the editor comes back and the failure is reported once.
TEST_P(FailedFrameOnAirTest, FramesThatAllFailEndTheShow)
{
    winScriptEditor* editor = onlyEditor();
    ASSERT_NE(editor, nullptr);
    editor->setGeometry(100, 80, 900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    ccScriptPrompter::frameHook() = [] { throw std::bad_alloc(); };
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 20000)) << "the show ended";
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 10000));
    ccScriptPrompter::frameHook() = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 10000));
    EXPECT_EQ(reported, QStringList{QString::fromUtf8(std::bad_alloc().what())});
}

INSTANTIATE_TEST_SUITE_P(Shows, FailedFrameOnAirTest,
                         ::testing::Values(ShowCase{"opengl_full_screen", true, true},
                                           ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

} // namespace
