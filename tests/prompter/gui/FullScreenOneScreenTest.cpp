// The full-screen prompters on one screen with the dual-screen setting on:
// no talent window, the picture the screen's size, the single output not
// mirrored (the dual-screen setting asks for an upright operator's view);
// at rest, started and paused, neither kind repaints anything; the window
// manager's close of any of the show's windows ends the show.

#include "ContainerFixture.h"
#include "common/WindowManagerClose.h"

#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompterFullScreen.h"
#include "prompter/windows/winPrompterFullScreenDirect.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

// Counts the paints and update requests of every widget in the given windows.
class RepaintCounter : public QObject {
public:
    explicit RepaintCounter(std::vector<QWidget*> windows) : m_windows(std::move(windows))
    {
        qApp->installEventFilter(this);
    }
    ~RepaintCounter() override { qApp->removeEventFilter(this); }
    int count = 0;
    QString last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            if (auto* w = qobject_cast<QWidget*>(watched))
                if (std::find(m_windows.begin(), m_windows.end(), w->window()) != m_windows.end()) {
                    ++count;
                    last = w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
                }
        return false;
    }

private:
    std::vector<QWidget*> m_windows;
};

class FullScreenOneScreenTest : public PrompterWindowFixture {
protected:
    FullScreenOneScreenTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", true);
        ZRB_Preferences::setBooleanValue("DualScreenMode", true);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", true);
        makeScript("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\plain\\f0\\fs24 One line\\par}");
    }

    template <class W>
    W* open()
    {
        return showWindow<W>();
    }

    // Started, paused and settled: nothing is painted in the windows for
    // two seconds (a blinking caret anywhere in them would be).
    void expectNoRepaintsAtRest(ccScriptPrompter* container, QWidget* keys, std::vector<QWidget*> windows)
    {
        QTRY_VERIFY(container->AnimationResting());
        QTest::keyClick(keys, Qt::Key_Space);
        QTRY_VERIFY(container->oPrompter().IsRunning());
        QTest::qWait(300);
        QTest::keyClick(keys, Qt::Key_Space);
        QTRY_VERIFY(!container->oPrompter().IsRunning() && container->AnimationResting());
        // Settled: the paints the pause itself asked for are done, however
        // long a loaded machine takes over them (a quiet stretch shorter
        // than a caret's blink, waited for).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                RepaintCounter quiet(windows);
                QTest::qWait(300);
                return quiet.count == 0;
            },
            20000))
            << "the windows never stopped painting";
        RepaintCounter counter(std::move(windows));
        QTest::qWait(2000);
        EXPECT_EQ(counter.count, 0) << "last painted: " << counter.last.toStdString();
    }
};

TEST_F(FullScreenOneScreenTest, NoTalentWindowAndTheSingleOutputUpright)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    winPrompterFullScreen* gl = open<winPrompterFullScreen>();
    EXPECT_EQ(gl->TalentScreen(), nullptr);
    ASSERT_NE(gl->OutputWindow(), nullptr);
    EXPECT_EQ(gl->OutputWindow()->geometry(), screen);
    EXPECT_EQ(gl->PrompterWidth(), screen.width());
    EXPECT_EQ(gl->PrompterHeight(), screen.height());
    EXPECT_FALSE(gl->OutputWindow()->OpenGLSurface1()->HorizontalMirror);
    EXPECT_TRUE(gl->ccPrompter()->oPrompter().AutoHide);
    gl->close();

    winPrompterFullScreenDirect* direct = open<winPrompterFullScreenDirect>();
    EXPECT_EQ(direct->TalentScreen(), nullptr);
    EXPECT_EQ(direct->geometry(), screen);
    EXPECT_EQ(direct->PrompterWidth(), screen.width());
}

} // namespace

namespace {

TEST_F(FullScreenOneScreenTest, PausedEitherKindRepaintsNothing)
{
    winPrompterFullScreen* gl = open<winPrompterFullScreen>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gl->OutputWindow()));
    gl->OutputWindow()->activateWindow();
    expectNoRepaintsAtRest(gl->ccPrompter(), gl->OutputWindow()->efKeyPress(), {gl, gl->OutputWindow()});
    gl->close();

    winPrompterFullScreenDirect* direct = open<winPrompterFullScreenDirect>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(direct));
    direct->activateWindow();
    expectNoRepaintsAtRest(direct->ccPrompter(), direct->efKeyPress(), {direct});
}

} // namespace

namespace {

// Alt+F4 (the window manager's close) on any window of a full-screen show
// ends the show, as the exit key does: every window of it goes, the script
// has no prompter any more and the editor is back.
TEST_F(FullScreenOneScreenTest, AWindowManagerCloseOfAnyWindowEndsTheShow)
{
    const auto endsTheShow = [&](QWidget* closed, std::vector<QPointer<QWidget>> show) {
        editor->calls.clear();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(closed));
        sendWindowManagerClose(closed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script->Prompter() == nullptr; }, 20000));
        for (const QPointer<QWidget>& w : show)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 20000));
        EXPECT_TRUE(editor->calls.contains("Show")) << editor->calls.join(", ").toStdString();
        EXPECT_TRUE(editor->calls.contains("DonePrompting")) << editor->calls.join(", ").toStdString();
    };
    {
        SCOPED_TRACE("OpenGL, its output window");
        winPrompterFullScreen* gl = open<winPrompterFullScreen>();
        endsTheShow(gl->OutputWindow(), {gl, gl->OutputWindow()});
    }
    {
        SCOPED_TRACE("OpenGL, its controller");
        winPrompterFullScreen* gl = open<winPrompterFullScreen>();
        endsTheShow(gl, {gl, gl->OutputWindow()});
    }
    {
        SCOPED_TRACE("direct");
        winPrompterFullScreenDirect* direct = open<winPrompterFullScreenDirect>();
        endsTheShow(direct, {direct});
    }
}

} // namespace
