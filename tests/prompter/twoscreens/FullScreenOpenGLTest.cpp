// The full-screen OpenGL prompter on an operator (1280 x 800, left) and a
// talent screen (1024 x 768, right): the output window over the controller,
// each full screen on its monitor, the talent window too, with a surface of
// the screen's full size; the talent's frame mirrored without the strip, the
// operator's upright with it; keys and the wheel on the talent window steer
// the shared engine; a freeze shows the still picture and a restart brings a
// new output window with the engine still paused.

#include "ContainerFixture.h"
#include "common/WindowManagerClose.h"

#include "app/scripts/ScriptLoad.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/EventCanvas.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/screens/mPrompterScreens.h"
#include "prompter/windows/winPrompterFullScreen.h"
#include "prompter/windows/winTime.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool waitForFrames(const std::function<bool()>& condition, int ms = 4000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QTest::qWait(10);
    return condition();
}

QImage saved(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

bool lit(QRgb c) { return qGray(c) > 120; }

// Leftmost and rightmost columns holding a lit pixel in the rows.
std::pair<int, int> litColumns(const QImage& image, int top, int bottom)
{
    int left = image.width();
    int right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (lit(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

class FullScreenOpenGLTest : public PrompterWindowFixture {
protected:
    FullScreenOpenGLTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", true);
        ZRB_Preferences::setBooleanValue("DualScreenMode", true);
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
    winPrompterFullScreen* open()
    {
        auto* w = new winPrompterFullScreen;
        window = w;
        windows.emplace_back(w);
        w->move(editor->pos());
        script->setPrompter(w);
        w->DisplayScript(script, editor->doc);
        w->Show();
        w->PositionControls();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w->OutputWindow()));
        return w;
    }

    QImage frameOf(clsPrompterGLScreen* screen, const QString& name)
    {
        // Once the display drew what changed and rests.
        ccScriptPrompter* c = window->ccPrompter();
        const int64_t ticks = c->AnimationTicks();
        EXPECT_TRUE(waitForFrames([&] { return c->AnimationTicks() > ticks + 1 && c->AnimationResting(); }));
        EXPECT_GT(screen->FramesRendered(), 0);
        return saved(screen->OpenGLSurface1()->grabFramebuffer(), name);
    }

    // The show's window of that name: "output", "talent" or the controller.
    static QWidget* windowOfShow(winPrompterFullScreen* w, const std::string& which)
    {
        if (which == "output")
            return w->OutputWindow();
        if (which == "talent")
            return w->TalentScreen();
        return w;
    }

    // The show ended on every screen and gave the editor back.
    void expectShowEndedOnEveryScreen(const std::vector<QPointer<QWidget>>& show)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return script->Prompter() == nullptr; }, 20000));
        for (const QPointer<QWidget>& shown : show)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 20000));
        EXPECT_TRUE(editor->calls.contains("Show")) << editor->calls.join(", ").toStdString();
        EXPECT_TRUE(editor->calls.contains("DonePrompting")) << editor->calls.join(", ").toStdString();
    }

    QPointer<winPrompterFullScreen> window;
};

TEST_F(FullScreenOpenGLTest, OutputAndTalentWindowsAtTheirPlacesTheTalentMirroredWithoutTheStrip)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    winPrompterFullScreen* w = open();
    winPrompterOpenGLScreen* output = w->OutputWindow();
    winPrompterTalentScreen* talent = w->TalentScreen();
    ASSERT_NE(output, nullptr);
    ASSERT_NE(talent, nullptr);
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_EQ(output->geometry(), w->geometry());
    EXPECT_EQ(talent->geometry(), QRect(1280, 0, 1024, 768));
    for (QWidget* shown : {static_cast<QWidget*>(w), static_cast<QWidget*>(output), static_cast<QWidget*>(talent)})
        EXPECT_TRUE(shown->isFullScreen()) << shown->objectName().toStdString() << " asks for the full-screen state";
    EXPECT_EQ(talent->OpenGLSurface1()->size(), QSize(1024, 768));
    EXPECT_EQ(output->OpenGLSurface1()->size(), QSize(1024, 768)) << "the talent's layout, clipped to the operator's screen";
    EXPECT_FALSE(output->OpenGLSurface1()->HorizontalMirror);
    EXPECT_TRUE(talent->OpenGLSurface1()->HorizontalMirror);
    // On a display the talent's surface waits for it and paces the frames;
    // the operator's, with a talent window beside it, does not.
    ASSERT_TRUE(mPrompter::SurfacesWaitForTheDisplay());
    EXPECT_EQ(talent->OpenGLSurface1()->format().swapInterval(), 1);
    EXPECT_EQ(output->OpenGLSurface1()->format().swapInterval(), 0);
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    EXPECT_EQ(engine.CuePosition(), 384);
    EXPECT_TRUE(engine.ShowControls);

    const QImage out = frameOf(output, QStringLiteral("fullscreen-gl-output"));
    const QImage tal = frameOf(talent, QStringLiteral("fullscreen-gl-talent"));
    const int strip = engine.ControlsHeight();
    ASSERT_GT(strip, 0);
    const auto [outLeft, outRight] = litColumns(out, strip + 10, out.height());
    const auto [talLeft, talRight] = litColumns(tal, strip + 10, tal.height());
    ASSERT_LT(outLeft, outRight) << "text on the operator's screen";
    ASSERT_LT(talLeft, talRight) << "text on the talent's screen";
    // Mirrored left to right: the text stands against the other side.
    EXPECT_NEAR(talRight, out.width() - 1 - outLeft, 4);
    EXPECT_NEAR(talLeft, out.width() - 1 - outRight, 4);
    // The strip's grey band is the operator's alone.
    auto greyRow = [](const QImage& image, int y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qGray(c) > 60 && qGray(c) < 160 && std::abs(qRed(c) - qBlue(c)) < 12;
        }
        return n;
    };
    EXPECT_GT(greyRow(out, strip / 2), out.width() / 2);
    EXPECT_LT(greyRow(tal, strip / 2), tal.width() / 4);
}

TEST_F(FullScreenOpenGLTest, KeysAndTheWheelOnTheTalentWindowSteerTheSharedEngine)
{
    winPrompterFullScreen* w = open();
    winPrompterTalentScreen* talent = w->TalentScreen();
    ASSERT_NE(talent, nullptr);
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    const bool running = engine.IsRunning();
    QTest::keyClick(talent->efKeyPress(), Qt::Key_Space);
    EXPECT_NE(engine.IsRunning(), running);
    EXPECT_TRUE(talent->efKeyPress()->text().isEmpty());

    const double speed = engine.Speed;
    const QPoint at(200, 200);
    QWheelEvent wheel(at, talent->OpenGLSurface1()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(talent->OpenGLSurface1(), &wheel);
    EXPECT_NE(engine.Speed, speed);
}

TEST_F(FullScreenOpenGLTest, AFreezeShowsTheStillPictureAndARestartANewOutputWindowStillPaused)
{
    winPrompterFullScreen* w = open();
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    frameOf(w->OutputWindow(), QStringLiteral("fullscreen-gl-before-freeze"));
    engine.PromptToggle();
    ASSERT_TRUE(engine.IsRunning());
    QPointer<winPrompterOpenGLScreen> firstOutput = w->OutputWindow();

    w->ShowFitToTime();
    EXPECT_EQ(w->OutputWindow(), nullptr);
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(w->ccPrompter()->Timer(), nullptr) << "the animation stops while frozen";
    ASSERT_NE(w->m_pictFrame, nullptr);
    EXPECT_TRUE(editor->isHidden());
    const QImage still = saved(w->cvFrame()->grab().toImage(), QStringLiteral("fullscreen-gl-frozen"));
    const auto [left, right] = litColumns(still, 100, still.height());
    EXPECT_LT(left, right) << "the still picture shows the text";
    // Beyond the 1024 x 768 picture the operator's screen stays black.
    for (const QPoint p : {QPoint(1100, 100), QPoint(1270, 20), QPoint(500, 790)})
        EXPECT_EQ(QColor(still.pixel(p)), QColor(Qt::black)) << p.x() << "," << p.y();

    auto* dialog = w->findChild<winTime*>();
    ASSERT_NE(dialog, nullptr);
    dialog->ZRB_ccOKCancel1_CancelClicked();
    ASSERT_NE(w->OutputWindow(), nullptr);
    EXPECT_NE(w->OutputWindow(), firstOutput.data());
    EXPECT_NE(w->ccPrompter()->Timer(), nullptr) << "the animation runs again";
    EXPECT_FALSE(engine.IsRunning()) << "the engine stays paused";
    const QImage again = frameOf(w->OutputWindow(), QStringLiteral("fullscreen-gl-restarted"));
    const auto [l2, r2] = litColumns(again, 100, again.height());
    EXPECT_LT(l2, r2);
}

} // namespace

namespace {

// Alt+F4 (the window manager's close) on any window of the OpenGL show ends it
// on both screens, as the exit key does, and gives the editor back: no screen
// stays black or scrolling behind the editor.
TEST_F(FullScreenOpenGLTest, AWindowManagerCloseOfAnyWindowEndsTheShowOnBothScreens)
{
    for (const char* which : {"output", "talent", "controller"}) {
        SCOPED_TRACE(which);
        editor->calls.clear();
        winPrompterFullScreen* w = open();
        ASSERT_NE(w->TalentScreen(), nullptr);
        const std::vector<QPointer<QWidget>> show{w, w->OutputWindow(), w->TalentScreen()};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->TalentScreen()));
        QWidget* closed = windowOfShow(w, which);
        sendWindowManagerClose(closed);
        expectShowEndedOnEveryScreen(show);
    }
}

} // namespace

namespace {

// The same close while the show restyles on air (long work, which holds the
// request and asks it again at its end): the show still ends on both
// screens, never the one window alone.
TEST_F(FullScreenOpenGLTest, AWindowManagerCloseHeldThroughARestyleOnAirEndsTheShowOnBothScreens)
{
    // Long enough that the restyle's ticks run the event loop many times.
    std::string body;
    for (int i = 0; i < 8000; ++i)
        body += "\\pard\\plain\\f1\\fs24 Line " + std::to_string(i) + " of the long evening script\\par";
    editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Liberation Sans;}}" + body + "}");
    for (const char* which : {"output", "talent", "controller"}) {
        SCOPED_TRACE(which);
        editor->calls.clear();
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 48);
        winPrompterFullScreen* w = open();
        ASSERT_NE(w->TalentScreen(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->TalentScreen()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ccPrompter()->Building(); }, 20000));
        const std::vector<QPointer<QWidget>> show{w, w->OutputWindow(), w->TalentScreen()};
        QWidget* closed = windowOfShow(w, which);
        // The close is sent once the restyle's progress window shows (till
        // then the event loop takes no user input, and the window manager's
        // request waits in the queue); the restyle goes on until the
        // program has seen it, and every screen still shows then.
        XEventsThrough mark;
        bool sent = false;
        bool seenDuringRestyle = false;
        bool everyScreenStayed = false;
        ccScriptPrompter::restyleStepHook() = [&] {
            if (seenDuringRestyle)
                return;
            const QProgressDialog* progress = ScriptLoad::progressWindow();
            if (!sent && progress && progress->isVisible()) {
                sent = true;
                sendWindowManagerClose(closed);
                mark.send(closed);
            }
            if (!sent || !mark.through()) {
                QThread::msleep(1);
                return;
            }
            seenDuringRestyle = true;
            everyScreenStayed = std::all_of(show.begin(), show.end(),
                                            [](const QPointer<QWidget>& s) { return s && s->isVisible(); });
        };
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 40);
        w->ccPrompter()->Reload();
        ccScriptPrompter::restyleStepHook() = {};
        EXPECT_TRUE(seenDuringRestyle) << "the close arrived while the restyle ran";
        EXPECT_TRUE(everyScreenStayed) << "the close was held through the restyle";
        expectShowEndedOnEveryScreen(show);
    }
}

} // namespace
