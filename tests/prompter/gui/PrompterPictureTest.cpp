// The prompter's picture on the X server: every prompter, talent,
// full-screen and standby window shows its background colour from the
// first paint on (no white, no black before the first frame), and a window
// over a screen has the X server fill it with that colour before it paints
// (as at its mapping under a window manager), and so does a windowed
// prompter where an enlargement uncovers it; the time box
// and the progress marker stand below the strip on both paths; a paused
// prompter draws no frames until something changes, and draws again at once
// when it does.

#include "ContainerFixture.h"
#include "gui/PrompterShots.h"

#include "app/input/mKeys.h"
#include "app/settings/ZRB_Preferences.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/paths/PrompterDirectPath.h"
#include "prompter/paths/PrompterGLPath.h"
#include "prompter/windows/clsPrompterGLScreen.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"
#include "prompter/windows/winPrompterFullScreen.h"
#include "prompter/windows/winPrompterFullScreenDirect.h"
#include "prompter/windows/winPrompterStandby.h"
#include "prompter/windows/winPrompterTalentScreenDirect.h"

#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

// What the X server shows of the window now.
QImage screenShot(QWidget* w, const QString& name)
{
    return saveShot(w->screen()->grabWindow(w->winId()).toImage(), name);
}

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Share of the area's pixels that pass.
double share(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    int64_t n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return double(n) / (double(r.width()) * r.height());
}

// Paints the whole window white on the X server, then has the server fill
// it with the native window's own background, as it does when the window
// is mapped or uncovered (a window without one keeps the white), and waits
// until it has.
bool clearOnServer(QWidget* w)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const auto window = static_cast<xcb_window_t>(w->winId());
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t whitePixel = 0xFFFFFFFFu;
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND, &whitePixel);
    const xcb_rectangle_t all{0, 0, uint16_t(w->width()), uint16_t(w->height())};
    xcb_poly_fill_rectangle(connection, window, gc, 1, &all);
    xcb_free_gc(connection, gc);
    xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return true;
}

bool white(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }
bool background(QRgb c) { return near(c, kBackground); }
bool isGreen(QRgb c) { return qGreen(c) > 160 && qRed(c) < 100 && qBlue(c) < 100; }

} // namespace

class PrompterPictureTest : public PrompterWindowFixture {
protected:
    PrompterPictureTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 36);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        ZRB_Preferences::setColorValue("BackgroundColor", Color(kBackground));
        makeScript(numberedLinesRTF(40, " of the news"), QStringLiteral("Evening news"));
        editor->doc->setInsertionPoint(2, 0, true);
    }

    template <class W>
    W* keep(W* w)
    {
        windows.emplace_back(w);
        return w;
    }

    // Shows the script as a script does: display, then Show and layout.
    template <class W>
    W* open()
    {
        auto* w = showWindow<W>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
};

TEST_F(PrompterPictureTest, EveryWindowShowsItsBackgroundColourFromTheFirstPaint)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;     // the window, shown, before any frame
        std::function<QRect(QWidget*)> area; // its prompter area, in its coordinates
    };
    const auto whole = [](QWidget* w) { return w->rect(); };
    // The screen windows draw the engine of a show's container through its path.
    auto* show = keep(new QWidget);
    auto* container = new ccScriptPrompter(show);
    PrompterGLPath glPath(*container);
    PrompterDirectPath directPath(*container);
    const Case cases[] = {
        {"first-paint-opengl-window", [this] { return keep(new winPrompter); },
         [](QWidget* w) {
             auto* surface = static_cast<winPrompter*>(w)->OpenGLSurface1();
             return QRect(surface->mapTo(w, QPoint(0, 0)), surface->size());
         }},
        {"first-paint-direct-window", [this] { return keep(new winPrompterDirect); },
         [](QWidget* w) {
             auto* canvas = static_cast<winPrompterDirect*>(w)->cvPrompter();
             return QRect(canvas->mapTo(w, QPoint(0, 0)), canvas->size());
         }},
        {"first-paint-opengl-full-screen", [this] { return keep(new winPrompterFullScreen); }, whole},
        {"first-paint-direct-full-screen", [this] { return keep(new winPrompterFullScreenDirect); }, whole},
        {"first-paint-opengl-output", [this, &glPath] {
             auto* w = keep(new winPrompterOpenGLScreen(glPath));
             w->show();
             return w;
         }, whole},
        {"first-paint-opengl-talent", [this, &glPath] {
             auto* w = keep(new winPrompterTalentScreen(glPath));
             w->show();
             return w;
         }, whole},
        {"first-paint-direct-talent", [this, &directPath] {
             auto* w = keep(new winPrompterTalentScreenDirect(directPath));
             w->show();
             return w;
         }, whole},
    };
    for (const Case& c : cases) {
        QWidget* w = c.make();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << c.name;
        const QImage shot = screenShot(w, QString::fromLatin1(c.name));
        const QRect area = c.area(w);
        EXPECT_EQ(share(shot, area, white), 0.0) << c.name;
        EXPECT_GT(share(shot, area, background), 0.99) << c.name;
        // A window over a screen fills itself with the background on the
        // server's side (as when mapped, before any paint): cleared there,
        // it shows the background too.
        if (c.area(w) == w->rect()) {
            ASSERT_TRUE(clearOnServer(w)) << c.name;
            const QImage cleared = screenShot(w, QString::fromLatin1(c.name) + QStringLiteral("-cleared"));
            EXPECT_GT(share(cleared, w->rect(), background), 0.99) << c.name;
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The standby window has a colour of its own: grey, never white.
    auto* standby = keep(new winPrompterStandby);
    standby->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(standby));
    const QImage shot = screenShot(standby, QStringLiteral("first-paint-standby"));
    EXPECT_GT(share(shot, QRect(0, 0, shot.width(), 10), [](QRgb c) { return near(c, qRgb(160, 161, 163)); }), 0.99);

    // With the script shown, the picture is the script on that colour.
    for (int kind = 0; kind < 2; ++kind) {
        QWidget* w = kind == 0 ? static_cast<QWidget*>(open<winPrompter>()) : open<winPrompterDirect>();
        auto* c = kind == 0 ? static_cast<winPrompter*>(w)->ccPrompter() : static_cast<winPrompterDirect*>(w)->ccPrompter();
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        const QImage frame = screenShot(w, kind == 0 ? QStringLiteral("shown-opengl") : QStringLiteral("shown-direct"));
        QWidget* area = kind == 0 ? static_cast<QWidget*>(static_cast<winPrompter*>(w)->OpenGLSurface1())
                                  : static_cast<winPrompterDirect*>(w)->cvPrompter();
        const QRect below(area->mapTo(w, QPoint(0, 60)), QSize(area->width(), area->height() - 60));
        EXPECT_EQ(share(frame, below, white), 0.0) << kind;
        EXPECT_GT(share(frame, below, background), 0.7) << kind;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What an enlargement of a windowed prompter uncovers shows the background
// colour before the next frame is drawn, on both paths: the window's own
// background is that colour (its menu bar keeps its own colours) and so is
// the native window's, which the X server fills what a resize uncovers with.
TEST_F(PrompterPictureTest, AnEnlargedWindowShowsTheBackgroundWhereItGrew)
{
    for (int kind = 0; kind < 2; ++kind) {
        const bool gl = kind == 0;
        SCOPED_TRACE(gl ? "OpenGL" : "direct");
        auto* w = gl ? static_cast<QMainWindow*>(open<winPrompter>()) : open<winPrompterDirect>();
        ccScriptPrompter* c = gl ? static_cast<winPrompter*>(w)->ccPrompter() : static_cast<winPrompterDirect*>(w)->ccPrompter();
        QWidget* area = gl ? static_cast<QWidget*>(static_cast<winPrompter*>(w)->OpenGLSurface1())
                           : static_cast<winPrompterDirect*>(w)->cvPrompter();
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        EXPECT_EQ(w->palette().color(QPalette::Window).rgb() & 0xFFFFFFu, kBackground);
        EXPECT_EQ(area->palette().color(QPalette::Window).rgb() & 0xFFFFFFu, kBackground);
        ASSERT_NE(w->menuBar(), nullptr);
        EXPECT_NE(w->menuBar()->palette().color(QPalette::Window).rgb() & 0xFFFFFFu, kBackground);

        const QSize grown = w->size() + QSize(220, 160);
        w->resize(grown);
        QTRY_COMPARE_WITH_TIMEOUT(w->size(), grown, 10000);
        // Laid out for the new size (the engine at the picture's), then at rest.
        QTRY_VERIFY_WITH_TIMEOUT(c->oPrompter().Width == area->width() && c->oPrompter().Height == area->height(),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        ASSERT_TRUE(clearOnServer(w));
        const QImage cleared = screenShot(w, gl ? QStringLiteral("enlarged-opengl-cleared")
                                                : QStringLiteral("enlarged-direct-cleared"));
        const QRect prompterArea(area->mapTo(w, QPoint(0, 0)), area->size());
        EXPECT_EQ(share(cleared, prompterArea, white), 0.0);
        EXPECT_GT(share(cleared, prompterArea, background), 0.99);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrompterPictureTest, TheTimeBoxAndTheProgressMarkerStandBelowTheStripOnBothPaths)
{
    ZRB_Preferences::setBooleanValue("ShowTimer", true);
    ZRB_Preferences::setBooleanValue("ShowTimeRemaining", true);
    ZRB_Preferences::setBooleanValue("ShowProgress", true);
    for (int kind = 0; kind < 2; ++kind) {
        const bool gl = kind == 0;
        QWidget* w = gl ? static_cast<QWidget*>(open<winPrompter>()) : open<winPrompterDirect>();
        ccScriptPrompter* c = gl ? static_cast<winPrompter*>(w)->ccPrompter() : static_cast<winPrompterDirect*>(w)->ccPrompter();
        clsPrompter& engine = c->oPrompter();
        ASSERT_TRUE(engine.AreControlsVisible());
        ASSERT_FALSE(engine.ShowControls) << "the strip shows because prompting has not started";
        const int strip = engine.ControlsHeight();
        ASSERT_EQ(strip, 50);
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        const QImage frame = gl ? saveShot(static_cast<winPrompter*>(w)->OpenGLSurface1()->grabFramebuffer(),
                                           QStringLiteral("time-box-opengl"))
                                : saveShot(static_cast<winPrompterDirect*>(w)->cvPrompter()->grab().toImage(),
                                           QStringLiteral("time-box-direct"));
        const int width = engine.Width;
        // The box's outline: its bottom edge 32 rows below the strip (a row
        // either way for the OpenGL viewport's offset).
        double edge = 0;
        for (int y = strip + 29; y <= strip + 33; ++y)
            edge = std::max(edge, share(frame, QRect(width - 70, y, 60, 1), [](QRgb p) { return near(p, 0xD1D2D3, 12); }));
        EXPECT_GT(edge, 0.8) << kind;
        // The progress marker at the top of its travel, below the strip.
        const QRect marker(2, strip, 16, 10);
        EXPECT_GT(share(frame, marker, isGreen), 0.8) << kind;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrompterPictureTest, APausedPrompterDrawsNothingUntilSomethingChanges)
{
    for (int kind = 0; kind < 2; ++kind) {
        const bool gl = kind == 0;
        QWidget* w = gl ? static_cast<QWidget*>(open<winPrompter>()) : open<winPrompterDirect>();
        ccScriptPrompter* c = gl ? static_cast<winPrompter*>(w)->ccPrompter() : static_cast<winPrompterDirect*>(w)->ccPrompter();
        const auto frames = [w, gl] {
            return gl ? static_cast<winPrompter*>(w)->FramesRendered()
                      : static_cast<winPrompterDirect*>(w)->cvPrompter()->FramesRendered();
        };
        clsPrompter& engine = c->oPrompter();
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        ASSERT_GT(frames(), 0);

        // Nothing moves: no frame over a second and a half.
        const int64_t rest = frames();
        QTest::qWait(1500);
        EXPECT_EQ(frames(), rest) << (gl ? "OpenGL" : "direct") << ": a still prompter draws no frames";
        EXPECT_TRUE(c->AnimationResting());

        // A key draws at once, then the display rests again.
        const double before = engine.Position();
        c->HandleKeyCode(mKeys::GetKeyCode(mKeys::NextLine));
        EXPECT_FALSE(c->AnimationResting());
        QTRY_VERIFY_WITH_TIMEOUT(frames() > rest, 10000);
        EXPECT_GT(engine.Position(), before);
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);

        // Running: frame after frame; paused again: rest.
        const int64_t running = frames();
        c->HandleKeyCode(mKeys::GetKeyCode(mKeys::Pause));
        ASSERT_TRUE(engine.IsRunning());
        QTRY_VERIFY_WITH_TIMEOUT(frames() > running + 10, 10000);
        EXPECT_FALSE(c->AnimationResting());
        c->HandleKeyCode(mKeys::GetKeyCode(mKeys::Pause));
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrompterPictureTest, TheHighlightWordCueFramesAWordFromTheFirstFrame)
{
    ZRB_Preferences::setIntegerValue("PrompterCue", clsPrompter::PointerHighlightWord);
    for (int kind = 0; kind < 2; ++kind) {
        const bool gl = kind == 0;
        QWidget* w = gl ? static_cast<QWidget*>(open<winPrompter>()) : open<winPrompterDirect>();
        ccScriptPrompter* c = gl ? static_cast<winPrompter*>(w)->ccPrompter() : static_cast<winPrompterDirect*>(w)->ccPrompter();
        QTRY_VERIFY_WITH_TIMEOUT(c->AnimationResting(), 10000);
        const QImage frame = gl ? saveShot(static_cast<winPrompter*>(w)->OpenGLSurface1()->grabFramebuffer(),
                                           QStringLiteral("highlight-word-opengl"))
                                : saveShot(static_cast<winPrompterDirect*>(w)->cvPrompter()->grab().toImage(),
                                           QStringLiteral("highlight-word-direct"));
        const clsPrompter& engine = c->oPrompter();
        EXPECT_FALSE(engine.IsStarted());
        const QRect text(static_cast<int>(engine.LeftMarginWidth()), 60, frame.width() - 100, frame.height() - 60);
        EXPECT_GT(share(frame, text, isGreen), 0.0005) << (gl ? "OpenGL" : "direct") << ": a framed word";
        // The cue stands at the end of the caret's line: its last word, the
        // line's last glyphs, lies inside the frame.
        int left = frame.width(), right = -1, top = frame.height(), bottom = -1;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (isGreen(frame.pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GT(right, left);
        const auto brightInk = [](QRgb p) { return qRed(p) > 120 && qGreen(p) > 120 && qBlue(p) > 120; };
        int inside = 0, after = 0;
        for (int y = top + 2; y <= bottom - 2; ++y)
            for (int x = left + 1; x < frame.width(); ++x)
                if (brightInk(frame.pixel(x, y)))
                    (x < right ? inside : after) += 1;
        EXPECT_GT(inside, 20) << (gl ? "OpenGL" : "direct") << ": glyphs in the frame";
        EXPECT_EQ(after, 0) << (gl ? "OpenGL" : "direct") << ": no glyph of the line right of the frame";
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
