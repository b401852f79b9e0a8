// The full-screen direct prompter on an operator (1280 x 800, left) and a
// talent screen (1024 x 768, right): both windows cover their screens, the
// picture is the smaller width by the smaller height, the cue at half its
// height; the talent frame is the operator's mirrored, without the strip;
// keys and the wheel on the talent window steer the shared engine; closing
// closes both.

#include "ContainerFixture.h"
#include "common/WindowManagerClose.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/windows/winPrompterFullScreenDirect.h"
#include "prompter/windows/winTime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

namespace {

bool waitUntil(const std::function<bool()>& condition, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}

void save(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class FullScreenDirectTest : public PrompterWindowFixture {
protected:
    FullScreenDirectTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", true);
        ZRB_Preferences::setBooleanValue("DualScreenMode", true);
        ZRB_Preferences::setBooleanValue("OpenGL", false);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", true);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 48);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        makeScript(numberedLinesRTF(30, " of the evening script"));
        editor->setGeometry(100, 100, 600, 400);
        editor->doc->setInsertionPoint(3, 0, true);
    }
    // As a script makes and shows its prompter window.
    winPrompterFullScreenDirect* open()
    {
        auto* w = new winPrompterFullScreenDirect;
        window = w;
        windows.emplace_back(w);
        w->move(editor->pos());
        script->setPrompter(w);
        w->DisplayScript(script, editor->doc);
        w->Show();
        w->PositionControls();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }

    QPointer<winPrompterFullScreenDirect> window;
};

TEST_F(FullScreenDirectTest, CoversBothScreensAndMirrorsOnlyTheTalentsFrame)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    winPrompterFullScreenDirect* w = open();
    winPrompterTalentScreenDirect* talent = w->TalentScreen();
    ASSERT_NE(talent, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(talent));
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_EQ(talent->geometry(), QRect(1280, 0, 1024, 768));
    EXPECT_TRUE(w->isFullScreen() && talent->isFullScreen()) << "both ask for the full-screen state";
    EXPECT_EQ(w->PrompterWidth(), 1024);
    EXPECT_EQ(w->PrompterHeight(), 768);
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    EXPECT_EQ(engine.CuePosition(), 384);
    EXPECT_TRUE(engine.ShowControls);

    ASSERT_TRUE(waitUntil([&] { return w->ccPrompter()->AnimationResting(); }));
    ASSERT_GT(talent->cvPrompter()->FramesRendered(), 0);
    save(w->grab().toImage(), QStringLiteral("fullscreen-direct-operator"));
    save(talent->grab().toImage(), QStringLiteral("fullscreen-direct-talent"));
    const QImage out = w->cvPrompter()->Frame().image().convertToFormat(QImage::Format_RGB32);
    const QImage tal = talent->cvPrompter()->Frame().image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(out.size(), QSize(1024, 768));
    ASSERT_EQ(tal.size(), out.size());

    // Below the strip the talent's frame is the operator's turned left to right.
    const int strip = engine.ControlsHeight();
    ASSERT_GT(strip, 0) << "the operator sees the strip";
    int differ = 0;
    int lit = 0;
    for (int y = strip; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            differ += tal.pixel(x, y) != out.pixel(out.width() - 1 - x, y);
            lit += qGray(out.pixel(x, y)) > 96;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 500) << "text is shown";
    // The strip is the operator's alone.
    int stripDiffer = 0;
    for (int y = 0; y < strip; ++y)
        for (int x = 0; x < out.width(); ++x)
            stripDiffer += tal.pixel(x, y) != out.pixel(out.width() - 1 - x, y);
    EXPECT_GT(stripDiffer, 0);
}

// A dialog from the strip goes as on the OpenGL path: the editor hidden, the
// show frozen (paused, no frames) with its last frame on both screens; its
// end restarts the frames, the engine still paused.
TEST_F(FullScreenDirectTest, AFitToTimeDialogFreezesTheShowAndItsEndRestartsItStillPaused)
{
    winPrompterFullScreenDirect* w = open();
    ASSERT_NE(w->TalentScreen(), nullptr);
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    engine.PromptToggle();
    ASSERT_TRUE(engine.IsRunning());
    ASSERT_TRUE(waitUntil([&] { return w->cvPrompter()->FramesRendered() > 2; }));

    w->ShowFitToTime();
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(w->ccPrompter()->Timer(), nullptr) << "no frames while frozen";
    EXPECT_TRUE(editor->isHidden());
    const int64_t frozen = w->cvPrompter()->FramesRendered();
    const QImage still = w->cvPrompter()->grab().toImage();
    save(still, QStringLiteral("fullscreen-direct-frozen"));
    int lit = 0;
    for (int y = engine.ControlsHeight(); y < still.height(); y += 2)
        for (int x = 0; x < still.width(); x += 2)
            lit += qGray(still.pixel(x, y)) > 96;
    EXPECT_GT(lit, 100) << "the last frame stays on the operator's screen";

    auto* dialog = w->findChild<winTime*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(w->cvPrompter()->FramesRendered(), frozen);
    dialog->ZRB_ccOKCancel1_CancelClicked();
    EXPECT_NE(w->ccPrompter()->Timer(), nullptr) << "the frames run again";
    EXPECT_FALSE(engine.IsRunning()) << "the engine stays paused";
    EXPECT_TRUE(waitUntil([&] { return w->cvPrompter()->FramesRendered() > frozen; }));
}

TEST_F(FullScreenDirectTest, KeysAndTheWheelOnTheTalentWindowSteerTheSharedEngine)
{
    winPrompterFullScreenDirect* w = open();
    winPrompterTalentScreenDirect* talent = w->TalentScreen();
    ASSERT_NE(talent, nullptr);
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    const bool running = engine.IsRunning();
    QTest::keyClick(talent->efKeyPress(), Qt::Key_Space);
    EXPECT_NE(engine.IsRunning(), running);
    EXPECT_TRUE(talent->efKeyPress()->text().isEmpty()) << "keys never reach the field";

    const double speed = engine.Speed;
    const QPoint at(200, 200);
    QWheelEvent wheel(at, talent->cvPrompter()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(talent->cvPrompter(), &wheel);
    EXPECT_NE(engine.Speed, speed);

    // Exit (twice: the first stops a running prompter) closes both windows.
    QPointer<winPrompterTalentScreenDirect> talentWindow = talent;
    QTest::keyClick(talent->efKeyPress(), Qt::Key_Escape);
    if (window)
        QTest::keyClick(talent->efKeyPress(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waitUntil([&] { return !window && !talentWindow; }));
    EXPECT_EQ(script->Prompter(), nullptr);
}

TEST_F(FullScreenDirectTest, WithoutTheDualScreenSettingTheMainScreenAloneUnmirroredStripHiding)
{
    ZRB_Preferences::setBooleanValue("DualScreenMode", false);
    winPrompterFullScreenDirect* w = open();
    EXPECT_EQ(w->TalentScreen(), nullptr);
    // The window covers the main screen once the window manager has placed
    // it, which a loaded machine may take a while to do.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(waitUntil([&] { return w->geometry() == screen && w->PrompterWidth() == 1280; }));
    EXPECT_EQ(w->geometry(), screen);
    EXPECT_EQ(w->PrompterWidth(), 1280);
    EXPECT_EQ(w->PrompterHeight(), 800);
    EXPECT_TRUE(w->ccPrompter()->oPrompter().AutoHide);
}

} // namespace

namespace {

// Alt+F4 (the window manager's close) on any window of the direct show ends it
// on both screens, as the exit key does, and gives the editor back: no screen
// stays black or scrolling behind the editor.
TEST_F(FullScreenDirectTest, AWindowManagerCloseOfAnyWindowEndsTheShowOnBothScreens)
{
    for (const char* which : {"operator", "talent"}) {
        SCOPED_TRACE(which);
        editor->calls.clear();
        winPrompterFullScreenDirect* w = open();
        ASSERT_NE(w->TalentScreen(), nullptr);
        const std::vector<QPointer<QWidget>> show{w, w->TalentScreen()};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->TalentScreen()));
        QWidget* closed = which == std::string("talent") ? static_cast<QWidget*>(w->TalentScreen()) : static_cast<QWidget*>(w);
        sendWindowManagerClose(closed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script->Prompter() == nullptr; }, 20000));
        for (const QPointer<QWidget>& shown : show)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 20000));
        EXPECT_TRUE(editor->calls.contains("Show")) << editor->calls.join(", ").toStdString();
        EXPECT_TRUE(editor->calls.contains("DonePrompting")) << editor->calls.join(", ").toStdString();
    }
}

} // namespace
