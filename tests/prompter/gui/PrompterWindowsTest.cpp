// The windowed prompters as real windows on the X server: the direct one
// read with grab(), the OpenGL one with grabFramebuffer(). A script from an
// editor stand-in is shown as the editor shows it; the frames are saved as
// PNGs and their pixels checked: the caret line at the cue, mirroring with
// the strip upright, the cue pointer, cue clicks, pausing, resizing and
// leaving prompting.

#include "ContainerFixture.h"
#include "common/WindowManagerClose.h"

#include "app/scripts/ScriptWindows.h"
#include "app/settings/ZRB_Preferences.h"
#include "prompter/windows/PrompterWindows.h"
#include "prompter/engine/ccScriptPrompter.h"
#include "prompter/direct/clsPrompterCanvas.h"
#include "prompter/gl/clsPrompterSurface.h"
#include "prompter/windows/winPrompter.h"
#include "prompter/windows/winPrompterDirect.h"

#include <QDir>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace {

QImage saveFrame(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

bool bright(QRgb c) { return qRed(c) > 96 && qGreen(c) > 96 && qBlue(c) > 96; }
bool green(QRgb c) { return qGreen(c) > 160 && qRed(c) < 100 && qBlue(c) < 100; }

// Rows of the area holding a pixel that passes.
std::vector<int> rowsWith(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    std::vector<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y))) {
                rows.push_back(y);
                break;
            }
    return rows;
}

int countWith(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}


} // namespace

class PrompterWindowsTest : public PrompterWindowFixture {
protected:
    PrompterWindowsTest()
    {
        ZRB_Preferences::setBooleanValue("FullScreenMode", false);
        ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
        ZRB_Preferences::setBooleanValue("VerticalMirror", false);
        ZRB_Preferences::setBooleanValue("ShowTimer", false);
        ZRB_Preferences::setIntegerValue("PrompterFontSize", 36);
        ZRB_Preferences::setStringValue("StyleFont", "Liberation Sans");
        makeScript(numberedLinesRTF(14, " HHHH"), QStringLiteral("Evening news"));
        editor->doc->setInsertionPoint(2, 0, true);
    }

    // Shows the script as a script does: display, then Show and layout.
    template <class W>
    W* open()
    {
        auto* w = showWindow<W>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // The frame once the display drew what changed and rests: a tick
    // after this call found nothing new to draw.
    static bool settled(ccScriptPrompter* c)
    {
        const int64_t ticks = c->AnimationTicks();
        return QTest::qWaitFor([&] { return c->AnimationTicks() > ticks + 1 && c->AnimationResting(); }, 10000);
    }

    QImage directFrame(winPrompterDirect* w, const QString& name)
    {
        EXPECT_TRUE(settled(w->ccPrompter()));
        EXPECT_GT(w->cvPrompter()->FramesRendered(), 0);
        return saveFrame(w->cvPrompter()->grab().toImage(), name);
    }

    QImage glFrame(winPrompter* w, const QString& name)
    {
        EXPECT_TRUE(settled(w->ccPrompter()));
        EXPECT_GT(w->FramesRendered(), 0);
        return saveFrame(w->OpenGLSurface1()->grabFramebuffer(), name);
    }
    // Either kind's picture and frame.
    static QWidget* pictureOf(winPrompterDirect* w) { return w->cvPrompter(); }
    static QWidget* pictureOf(winPrompter* w) { return w->OpenGLSurface1(); }
    QImage frameOf(winPrompterDirect* w, const QString& name) { return directFrame(w, name); }
    QImage frameOf(winPrompter* w, const QString& name) { return glFrame(w, name); }
    // The direct renderer composes in a picture of the canvas's size; the
    // OpenGL surface draws at its own.
    static void expectFramePictureSized(winPrompterDirect* w)
    {
        EXPECT_EQ(w->cvPrompter()->Frame().width(), w->cvPrompter()->width());
        EXPECT_EQ(w->cvPrompter()->Frame().height(), w->cvPrompter()->height());
    }
    static void expectFramePictureSized(winPrompter* w)
    {
        EXPECT_EQ(w->OpenGLSurface1()->PrompterWidth, w->OpenGLSurface1()->width());
        EXPECT_EQ(w->OpenGLSurface1()->PrompterHeight, w->OpenGLSurface1()->height());
    }

    template <class W>
    void cuePointerClicksWheelDeactivationResizeAndExit(const QString& path);
};

TEST_F(PrompterWindowsTest, TheDirectWindowsFirstFrameHasTheCaretLineOnTheCueAndMirrorsWithTheStripUpright)
{
    ZRB_Preferences::setIntegerValue("PrompterCue", 0);
    auto* w = open<winPrompterDirect>();
    EXPECT_EQ(w->windowTitle(), "Evening news");
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    const QImage frame = directFrame(w, QStringLiteral("direct-first-frame"));
    const int width = frame.width();
    const int cue = engine.CuePosition();
    ASSERT_EQ(cue, w->cvPrompter()->height() / 2);
    // Text of the caret's line stands just above the cue, nothing on the rows below it.
    const auto above = rowsWith(frame, QRect(60, cue - 60, width - 100, 60), bright);
    ASSERT_FALSE(above.empty());
    EXPECT_GE(above.back(), cue - 14) << "the line's glyphs end just above its bottom";
    EXPECT_TRUE(rowsWith(frame, QRect(60, cue, width - 100, 8), bright).empty()) << "the line's bottom is the cue";
    EXPECT_FALSE(rowsWith(frame, QRect(0, 0, width, 40), bright).empty()) << "the strip shows while stopped";

    // Each mirroring: the text flipped (both: turned by 180 degrees), the
    // strip upright where it was.
    const int h = frame.height();
    struct Mirror {
        bool horizontal, vertical;
        const char* name;
    };
    for (const Mirror& m : {Mirror{true, false, "direct-mirrored-horizontal"},
                            Mirror{false, true, "direct-mirrored-vertical"}, Mirror{true, true, "direct-mirrored-both"}}) {
        ZRB_Preferences::setBooleanValue("HorizontalMirror", m.horizontal);
        ZRB_Preferences::setBooleanValue("VerticalMirror", m.vertical);
        w->Reload();
        const QImage mirrored = directFrame(w, QString::fromLatin1(m.name));
        ASSERT_EQ(mirrored.size(), frame.size()) << m.name;
        int stripDiff = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < width; ++x)
                stripDiff += mirrored.pixel(x, y) != frame.pixel(x, y);
        EXPECT_EQ(stripDiff, 0) << m.name << ": the strip stays upright";
        // Rows whose source lies outside the strip in both frames.
        int differ = 0;
        for (int y = 50; y < h - 50; ++y)
            for (int x = 0; x < width; ++x) {
                const int sx = m.horizontal ? width - 1 - x : x;
                const int sy = m.vertical ? h - 1 - y : y;
                differ += mirrored.pixel(x, y) != frame.pixel(sx, sy);
            }
        EXPECT_EQ(differ, 0) << m.name;
        EXPECT_NE(countWith(mirrored, QRect(0, 50, width, h - 100), bright), 0) << m.name;
    }
}

// The cue pointer, clicks, the wheel, deactivation, a resize and the exit,
// written once for both paths, go the same on both.
template <class W>
void PrompterWindowsTest::cuePointerClicksWheelDeactivationResizeAndExit(const QString& path)
{
    auto* w = open<W>();
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    QWidget* canvas = pictureOf(w);
    QImage frame = frameOf(w, path + QStringLiteral("-cue-arrow"));
    const int cue = engine.CuePosition();
    const auto greenRows = rowsWith(frame, QRect(0, 50, 50, frame.height() - 50), green);
    ASSERT_FALSE(greenRows.empty());
    EXPECT_LE(std::abs(greenRows.front() - cue), 20);
    EXPECT_LE(std::abs(greenRows.back() - cue), 20);

    // A margin click of a stopped prompter moves the cue; on a vertically
    // mirrored single screen it counts from the other edge.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(engine.CuePosition(), 150);
    frame = frameOf(w, path + QStringLiteral("-cue-moved"));
    EXPECT_FALSE(rowsWith(frame, QRect(0, 140, 50, 20), green).empty());
    ZRB_Preferences::setBooleanValue("VerticalMirror", true);
    w->Reload();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(10, 150));
    EXPECT_EQ(engine.CuePosition(), canvas->height() - 150);
    frame = frameOf(w, path + QStringLiteral("-cue-moved-mirrored"));
    EXPECT_FALSE(rowsWith(frame, QRect(0, 140, 50, 20), green).empty()) << "shown where it was clicked";
    ZRB_Preferences::setBooleanValue("VerticalMirror", false);
    w->Reload();

    // A click in the text runs the Pause gesture; the wheel's signs are Qt's.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(engine.IsRunning());
    auto wheel = [canvas](QPoint delta) {
        QWheelEvent e(QPointF(300, 300), canvas->mapToGlobal(QPointF(300, 300)), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &e);
    };
    const double speed = engine.Speed;
    wheel(QPoint(0, -120));
    EXPECT_GT(engine.Speed, speed) << "turned towards the user: forward";
    wheel(QPoint(120, 0));
    const double afterHorizontal = engine.Speed;
    wheel(QPoint(0, 120));
    EXPECT_LT(engine.Speed, afterHorizontal) << "turned away: back";
    wheel(QPoint(120, 0));
    EXPECT_LT(engine.Speed, afterHorizontal);

    // Another window in front pauses; coming back does not resume.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(engine.IsStarted());
    EXPECT_FALSE(engine.IsRunning());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_FALSE(engine.IsRunning());
    other.hide();

    // A resize puts the cue at the new mid-height and frames at the new size.
    w->resize(760, 520);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.Height == canvas->height() && canvas->height() > 400; }, 10000));
    EXPECT_EQ(engine.CuePosition(), canvas->height() / 2);
    frame = frameOf(w, path + QStringLiteral("-resized"));
    EXPECT_EQ(frame.size(), canvas->size() * canvas->devicePixelRatio());
    expectFramePictureSized(w);

    // Exit stops, a second Exit leaves: the editor scrolls to the stop and
    // "LastSpeed" holds the speed's magnitude.
    QTest::keyClick(w, Qt::Key_Space);
    ASSERT_TRUE(engine.IsRunning());
    QTest::keyClick(w, Qt::Key_Backspace);
    const double reversed = engine.Speed;
    ASSERT_LT(reversed, 0);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(engine.IsStarted());
    EXPECT_TRUE(w->isVisible());
    QPointer<W> guard(w);
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "the window closed and went";
    EXPECT_EQ(script->Prompter(), nullptr);
    EXPECT_DOUBLE_EQ(ZRB_Preferences::DoubleValue("LastSpeed", 0), -reversed);
    bool scrolled = false;
    for (const QString& call : editor->calls)
        scrolled |= call.startsWith("ScrollToOffset ");
    EXPECT_TRUE(scrolled) << editor->calls.join(", ").toStdString();
    EXPECT_TRUE(editor->calls.contains("DonePrompting"));
}

TEST_F(PrompterWindowsTest, TheDirectWindowsCuePointerClicksWheelDeactivationResizeAndExit)
{
    cuePointerClicksWheelDeactivationResizeAndExit<winPrompterDirect>(QStringLiteral("direct"));
}

TEST_F(PrompterWindowsTest, TheOpenGLWindowsCuePointerClicksWheelDeactivationResizeAndExit)
{
    cuePointerClicksWheelDeactivationResizeAndExit<winPrompter>(QStringLiteral("gl"));
}

TEST_F(PrompterWindowsTest, FileCloseClosesEveryKind)
{
    PrompterWindows::registerFactory();
    for (auto kind : {ScriptWindows::PrompterKind::Windowed, ScriptWindows::PrompterKind::WindowedDirect,
                      ScriptWindows::PrompterKind::FullScreen, ScriptWindows::PrompterKind::FullScreenDirect}) {
        IPrompterWindow* made = ScriptWindows::CreatePrompterWindow(kind);
        auto* window = dynamic_cast<WindowMenuWindow*>(made);
        ASSERT_NE(window, nullptr);
        QPointer<WindowMenuWindow> guard(window);
        EXPECT_TRUE(window->MenuCommand(QStringLiteral("FileClose")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
    ScriptWindows::setPrompterFactory({});
}

// Alt+F4 or the close box (the window manager's close) ends prompting as
// the exit key does: the window goes, the script has no prompter and the
// editor is back.
TEST_F(PrompterWindowsTest, AWindowManagerCloseEndsPromptingOnBothPaths)
{
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "OpenGL" : "direct");
        editor->calls.clear();
        QPointer<QWidget> w = kind == 0 ? static_cast<QWidget*>(open<winPrompter>()) : open<winPrompterDirect>();
        sendWindowManagerClose(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script->Prompter() == nullptr && (!w || !w->isVisible()); }, 20000));
        EXPECT_TRUE(editor->calls.contains("Show")) << editor->calls.join(", ").toStdString();
        EXPECT_TRUE(editor->calls.contains("DonePrompting")) << editor->calls.join(", ").toStdString();
    }
}

TEST_F(PrompterWindowsTest, TheOpenGLWindowPacesFramesMirrorsWithTheStripUprightAndShowsTheCue)
{
    auto* w = open<winPrompter>();
    clsPrompter& engine = w->ccPrompter()->oPrompter();
    ASSERT_NE(w->OpenGLSurface1()->context(), nullptr);
    const QImage plain = glFrame(w, QStringLiteral("gl-plain"));
    const int width = plain.width();
    const int h = plain.height();
    const int cue = engine.CuePosition();
    const auto greenRows = rowsWith(plain, QRect(0, 50, 50, h - 50), green);
    ASSERT_FALSE(greenRows.empty());
    EXPECT_LE(std::abs(greenRows.front() - cue), 20);
    EXPECT_FALSE(rowsWith(plain, QRect(0, 0, width, 40), bright).empty()) << "the strip";
    const int textTop = countWith(plain, QRect(60, 50, width - 100, cue - 50), bright);
    const int textBottom = countWith(plain, QRect(60, cue, width - 100, h - 50 - cue), bright);
    EXPECT_GT(textTop, 0);

    // Frames follow one another while the text moves; back where it stood.
    const double position = engine.Position();
    const int64_t frames = w->FramesRendered();
    engine.PromptToggle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->FramesRendered() > frames + 3; }, 10000));
    engine.Stop();
    engine.setPosition(position);

    ZRB_Preferences::setBooleanValue("HorizontalMirror", true);
    ZRB_Preferences::setBooleanValue("VerticalMirror", true);
    w->Reload();
    const QImage mirrored = glFrame(w, QStringLiteral("gl-mirrored-both"));
    EXPECT_FALSE(rowsWith(mirrored, QRect(0, 0, width, 40), bright).empty()) << "the strip stays on top";
    EXPECT_TRUE(rowsWith(mirrored, QRect(0, h - 40, width, 40), [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 80; })
                    .empty());
    // The text above the cue went below it, the cue arrow to the right margin.
    EXPECT_NEAR(countWith(mirrored, QRect(40, h - cue, width - 100, cue - 50), bright), textTop, textTop / 10 + 5);
    EXPECT_NEAR(countWith(mirrored, QRect(40, 50, width - 100, h - cue - 50), bright), textBottom,
                textBottom / 10 + 5);
    EXPECT_TRUE(rowsWith(mirrored, QRect(0, 50, 30, h - 50), green).empty());
    EXPECT_FALSE(rowsWith(mirrored, QRect(width - 50, 50, 50, h - 50), green).empty());

    // Deactivation pauses here too.
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_TRUE(engine.IsRunning());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(engine.IsRunning());
}
