// A frame that fails during a full-screen show on two screens (an
// allocation that fails once), with the program's own start-up and a window
// manager, on both render paths: the show scrolls on and answers its keys
// (Space pauses it: the pictures stand), and the failure is reported once
// the show has ended. Failures in many frames, apart or every one, on both
// paths: the show scrolls on or ends by itself, nothing of ours shows over
// it meanwhile, and the one report after it names how often it came.

#include "common/FocusKeys.h"
#include "main/HandOver.h"
#include "main/twoscreens/OnAirShow.h"
#include "main/twoscreens/WindowWatch.h"

#include "common/FrontWindow.h"

#include "editor/window/winScriptEditor.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/engine/clsPrompter.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

class FailedFrameOnAirTest : public ::testing::TestWithParam<ShowCase>, protected OnAirShow {
protected:
    FailedFrameOnAirTest()
    {
        preferShow(GetParam());
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 60);
        Velorin::services().reportBug = [this](const std::exception_ptr& error) { note(error, {}); };
        Velorin::services().reportBugWithRemark = [this](const std::exception_ptr& error, const QString& remark) {
            note(error, remark);
        };
        app->Start({});
    }
    ~FailedFrameOnAirTest() override { ccScriptPrompter::frameHook() = nullptr; }

    void note(const std::exception_ptr& error, const QString& remark)
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            reported << QString::fromUtf8(failure.what());
            remarks << remark;
        }
    }

    // The placed editor's script of 200 lines of words, on air; null where
    // the editor, the words or the show did not come.
    IPrompterWindow* wordsOnAir(winScriptEditor* editor)
    {
        return editor && openWords(editor, folder, 200) ? showFrom(editor) : nullptr;
    }

    QTemporaryDir folder;
    QStringList reported;
    QStringList remarks;
};

TEST_P(FailedFrameOnAirTest, TheShowScrollsOnAndAnswersItsKeys)
{
    winScriptEditor* editor = placedEditor();
    IPrompterWindow* prompter = wordsOnAir(editor);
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

// Failures in many frames, in runs of four frames with four whole ones
// between them: the show scrolls on and keeps its keys, nothing shows over
// it, and at its end one report says how often the failure came.
TEST_P(FailedFrameOnAirTest, FailuresInManyFramesAreReportedOnceWithTheirCountAtTheShowsEnd)
{
    winScriptEditor* editor = placedEditor();
    IPrompterWindow* prompter = wordsOnAir(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    const clsPrompter& engine = containerOf(prompter)->oPrompter();
    const WindowWatch watch(showWindows(prompter));

    constexpr int kFailures = 44;
    int frames = 0;
    int failed = 0;
    ccScriptPrompter::frameHook() = [&] {
        if ((++frames / 4) % 2 == 1 && failed < kFailures) {
            ++failed;
            throw std::bad_alloc();
        }
    };
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed == kFailures; }, 30000)) << failed << " failures";
    const int failedAt = frames;
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > failedAt + 10; }, 10000)) << "frames drawn after the failures";
    const QImage before = screenShot(talentScreen(), QStringLiteral("failed-frames-%1-a").arg(GetParam().name));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return screenShot(talentScreen(), QStringLiteral("failed-frames-%1-b").arg(GetParam().name)) != before; },
        10000))
        << "the talent's text moves on";
    EXPECT_EQ(editor->Script()->Prompter(), prompter) << "the show goes on";
    EXPECT_TRUE(engine.IsRunning());
    keyToFocus(Qt::Key_Space);
    EXPECT_FALSE(engine.IsRunning()) << "Space paused the show";
    EXPECT_TRUE(reported.isEmpty()) << "nothing is said on air";
    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join('\n').toStdString();

    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter())
        keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 10000));
    ccScriptPrompter::frameHook() = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 10000));
    EXPECT_EQ(reported, QStringList{QString::fromUtf8(std::bad_alloc().what())});
    EXPECT_EQ(remarks, QStringList{QStringLiteral("It came %1 times during the show.").arg(kFailures)});
}

// A frame that fails every time: the show cannot go on; it ends by itself,
// the editor comes back, nothing showed over it meanwhile, and the failure
// is reported once, with how often it came.
TEST_P(FailedFrameOnAirTest, FramesThatAllFailEndTheShow)
{
    winScriptEditor* editor = placedEditor();
    ASSERT_NE(editor, nullptr);
    IPrompterWindow* prompter = showFrom(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    const std::vector<QWidget*> show = showWindows(prompter);
    std::unique_ptr<WindowWatch> watch = std::make_unique<WindowWatch>(show);
    int failed = 0;
    ccScriptPrompter::frameHook() = [&] {
        ++failed;
        throw std::bad_alloc();
    };
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 20000)) << "the show ended";
    // Until every window of the show is down, nothing of ours comes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::none_of(show.begin(), show.end(), [](QWidget* w) { return w->isVisible(); }); }, 10000));
    // Only the editor and the standby come back.
    QStringList others = watch->seen;
    others.removeIf([](const QString& w) { return w.startsWith(QLatin1String("winScriptEditor")) || w.startsWith(QLatin1String("winPrompterStandby")); });
    EXPECT_TRUE(others.isEmpty()) << others.join('\n').toStdString();
    watch.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 10000));
    ccScriptPrompter::frameHook() = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 10000));
    EXPECT_EQ(reported, QStringList{QString::fromUtf8(std::bad_alloc().what())});
    ASSERT_EQ(remarks.size(), 1) << remarks.join(QStringLiteral(" / ")).toStdString() << " (" << failed << " failures)";
    EXPECT_EQ(remarks.front(), QStringLiteral("It came %1 times during the show.").arg(failed));
    EXPECT_GE(failed, ccScriptPrompter::kFailedFramesToEnd);
}

INSTANTIATE_TEST_SUITE_P(Shows, FailedFrameOnAirTest,
                         ::testing::Values(ShowCase{"opengl_full_screen", true, true},
                                           ShowCase{"direct_full_screen", false, true}),
                         showCaseName);

// The show in a window, its frames failing for a while.
class FailedFrameInAWindowTest : public FailedFrameOnAirTest {};

TEST_P(FailedFrameInAWindowTest, FramesThatFailForAWhileAreReportedOnce)
{
    winScriptEditor* editor = placedEditor();
    IPrompterWindow* prompter = wordsOnAir(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    int failed = 0;
    ccScriptPrompter::frameHook() = [&] {
        if (++failed % 3 != 0)
            throw std::bad_alloc();
    };
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed > 600; }, 30000)) << failed;
    EXPECT_EQ(editor->Script()->Prompter(), prompter) << "the show goes on";
    EXPECT_TRUE(reported.isEmpty()) << "nothing is said on air";
    keyToFocus(Qt::Key_Space);
    keyToFocus(Qt::Key_Escape);
    if (editor->Script()->Prompter())
        keyToFocus(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 10000));
    ccScriptPrompter::frameHook() = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 10000));
    EXPECT_EQ(reported.size(), 1) << reported.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(remarks.size(), 1) << remarks.join(QStringLiteral(" / ")).toStdString();
}

// Every frame failing, again and again: the show ends by itself as in full
// screen, the editor comes back answering its keys, and one report names
// how often the failure came; nothing aborts.
TEST_P(FailedFrameInAWindowTest, FramesThatAllFailEndTheShowWithOneReport)
{
    winScriptEditor* editor = placedEditor();
    IPrompterWindow* prompter = wordsOnAir(editor);
    ASSERT_NE(prompter, nullptr) << "the show came up";
    int failed = 0;
    ccScriptPrompter::frameHook() = [&] {
        ++failed;
        throw std::bad_alloc();
    };
    keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->Script()->Prompter(); }, 20000)) << "the show ended";
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->isVisible() && editor->isActiveWindow(); }, 10000));
    ccScriptPrompter::frameHook() = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 10000));
    EXPECT_EQ(reported, QStringList{QString::fromUtf8(std::bad_alloc().what())});
    ASSERT_EQ(remarks.size(), 1) << remarks.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(remarks.front(), QStringLiteral("It came %1 times during the show.").arg(failed));
}

INSTANTIATE_TEST_SUITE_P(Shows, FailedFrameInAWindowTest,
                         ::testing::Values(ShowCase{"opengl_window", true, false},
                                           ShowCase{"direct_window", false, false}),
                         showCaseName);

} // namespace
