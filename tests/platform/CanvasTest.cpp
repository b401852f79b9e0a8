// The canvas turns Qt's widget events into its Event_* hooks with plain
// values. Real widgets on an X server.

#include "platform/draw/Canvas.h"
#include "platform/draw/Graphics.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

// Writes down every hook it receives, one line each.
class RecordingCanvas : public Canvas {
public:
    using Canvas::Canvas;

    // Hooks append here in the order they are called, so a test that compares the whole list fails
    // on an extra, missing or reordered hook.
    std::vector<std::string> log;
    bool takePress = true;
    bool takeWheel = true;
    // The index showContextualMenu answers, as if the user chose it.
    int chosenEntry = -1;

    void Event_Open() override { log.push_back("open"); }
    void Event_Close() override { log.push_back("close"); }
    void Event_Paint(Graphics& g) override
    {
        // Left half red, right half blue, a green square in the middle.
        g.setForeColor(Color(0xFF0000));
        g.fillRect(0, 0, width() / 2, height());
        g.setForeColor(Color(0x0000FF));
        // Taking the rest of the width leaves no uncovered column when it is odd: 81 gives 40 and
        // 41.
        g.fillRect(width() / 2, 0, width() - width() / 2, height());
        g.setForeColor(Color(0x00FF00));
        // Painted last so that it lies over both halves. At 80 by 60 it starts at (35, 25) and
        // covers x 35 to 44 and y 25 to 34.
        g.fillRect(width() / 2 - 5, height() / 2 - 5, 10, 10);
    }
    void Event_Resized(int w, int h) override { add("resized", w, h); }
    void Event_GotFocus() override { log.push_back("gotFocus"); }
    void Event_LostFocus() override { log.push_back("lostFocus"); }
    bool Event_MouseDown(int x, int y) override
    {
        // The state is read inside the hook because the contextual flag is false again once the
        // press has been handled. The suffixes keep this fixed order, which the expected strings
        // depend on.
        add(std::string("down") + (shiftKey() ? "+shift" : "") + (optionKey() ? "+option" : "")
                + (commandKey() ? "+command" : "") + (isContextualClick() ? "+context" : ""),
            x, y);
        return takePress;
    }
    void Event_MouseDrag(int x, int y) override { add("drag", x, y); }
    void Event_MouseUp(int x, int y) override { add("up", x, y); }
    void Event_MouseMove(int x, int y) override { add("move", x, y); }
    void Event_MouseEnter() override { log.push_back("enter"); }
    void Event_MouseExit() override { log.push_back("exit"); }
    bool Event_MouseWheel(int x, int y, int dx, int dy) override
    {
        log.push_back("wheel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(dx) + " "
                      + std::to_string(dy));
        return takeWheel;
    }
    bool Event_ConstructContextualMenu(std::vector<MenuItem>& base, int x, int y) override
    {
        // The entries get the indexes 0 to 3, which chosenEntry refers to. Entry 1 has neither
        // text nor tag and entry 2 has false as its third value; choosing either must bring no
        // action.
        add("menu", x, y);
        base.push_back({U"Cut", "cut"});
        base.push_back({{}, {}, true, false, true});
        base.push_back({U"Paste", "paste", false});
        base.push_back({U"Select All", "all"});
        return true;
    }
    bool Event_ContextualMenuAction(const MenuItem& hitItem) override
    {
        log.push_back("action " + hitItem.tag);
        return true;
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // Swapping with an empty list clears the log as it is read, so the next call returns just
        // what arrived in between.
        out.swap(log);
        return out;
    }

protected:
    int showContextualMenu(const std::vector<MenuItem>& items, int x, int y) override
    {
        add("shown " + std::to_string(items.size()), x, y);
        return chosenEntry;
    }

private:
    void add(const std::string& what, int x, int y) { log.push_back(what + " " + std::to_string(x) + " " + std::to_string(y)); }
};

using Log = std::vector<std::string>;

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding to a layout that belongs to window makes both widgets children of window, which
        // then deletes them. Tests must not delete them.
        layout->addWidget(canvas);
        layout->addWidget(other);
        canvas->setFocusPolicy(Qt::StrongFocus);
        canvas->setFixedSize(80, 60);
        window.show();
        // show() returns before the X server has exposed the window. A failure here makes gtest
        // skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void send(QEvent& e) { QApplication::sendEvent(canvas, &e); }
    // As in Qt, button is the one that caused the event and down holds those pressed after it: a
    // move has no button, and a release leaves its own button out of down.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons down,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)), button, down, mods);
        send(e);
    }
    bool wheel(QPoint angle, QPoint at = {10, 20})
    {
        // The pixel delta stays empty, so the canvas has only the angle to go by. Qt counts it in
        // eighths of a degree, where 120 is one notch of a usual wheel.
        QWheelEvent e(QPointF(at), QPointF(canvas->mapToGlobal(at)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        send(e);
        return e.isAccepted();
    }

    QWidget window;
    RecordingCanvas* canvas = new RecordingCanvas;
    QLineEdit* other = new QLineEdit;
};

TEST_F(CanvasTest, OpensOnceWhenFirstShownAndClosesOnceWhenAsked)
{
    // SetUp has already shown the window, so the opening is in this log. Emptying it lets the
    // later count of zero prove that showing again and openControl() on an open canvas call no
    // second hook.
    auto log = canvas->take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "open"), 1);
    canvas->hide();
    canvas->show();
    canvas->openControl();
    EXPECT_EQ(std::count(canvas->log.begin(), canvas->log.end(), "open"), 0);
    EXPECT_TRUE(canvas->isOpen());

    canvas->closeControl();
    canvas->closeControl();
    EXPECT_EQ(std::count(canvas->log.begin(), canvas->log.end(), "close"), 1);
    EXPECT_FALSE(canvas->isOpen());

    // A canvas never opened has nothing to close.
    RecordingCanvas unopened;
    unopened.closeControl();
    EXPECT_TRUE(unopened.log.empty());
}

TEST_F(CanvasTest, PaintDrawsThroughGraphicsOntoTheWidget)
{
    const QImage shot = canvas->grab().toImage();
    // The image counts device pixels, so the positions below hold for a display scale of 1; this
    // stops the test otherwise.
    ASSERT_EQ(shot.size(), QSize(80, 60));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(75, 55), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(40, 30), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(30, 30), QColor(Qt::red));
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/canvas-paint.png")));
}

// A paint that fails halfway (a clip set, part drawn) ends inside the
// paint: nothing of it escapes into Qt's painting, Qt says nothing of an
// active painter or a recursive repaint, and the next paint draws whole.
// (The failure itself goes on to the top of the event loop from the loop;
// the canvas goes before the loop runs again, and that with it.)
TEST(CanvasPaintFailureTest, APaintThatFailsEndsItsPainterAndTheNextPaintIsWhole)
{
    class FailingCanvas : public Canvas {
    public:
        // Stays false until the window is exposed, so the paints of showing it use up none of the
        // failures.
        bool armed = false;
        int failuresLeft = 3;
        void Event_Paint(Graphics& g) override
        {
            if (armed && failuresLeft > 0) {
                --failuresLeft;
                // The clip confines the blue to the top left corner. If it outlived the throw, the
                // next red fill would miss (50, 30).
                g.setClip(0, 0, 10, 10);
                g.setForeColor(Color(0x0000FF));
                g.fillRect(0, 0, width(), height());
                throw std::bad_alloc();
            }
            g.setForeColor(Color(0xFF0000));
            g.fillRect(0, 0, width(), height());
        }
    };
    // Static so that the lambda below can use it without a capture, which a Qt message handler, a
    // plain function pointer, cannot have. It outlives the test, hence the clear().
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    });
    {
        // The inner block destroys the canvas while the handler is still installed, so warnings
        // from its destruction count too.
        FailingCanvas canvas;
        canvas.resize(60, 40);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        canvas.armed = true;
        while (canvas.failuresLeft > 0) {
            const int left = canvas.failuresLeft;
            // repaint() paints before it returns, so each round must use up a failure. The
            // assertion ends the test if no paint came, where the loop would otherwise never
            // finish.
            canvas.repaint();
            ASSERT_LT(canvas.failuresLeft, left) << "the canvas painted";
        }
        canvas.repaint();
        const QImage shot = canvas.grab().toImage();
        EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(50, 30), QColor(Qt::red)) << "no clip of the failed paint is left";
    }
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CanvasTest, PressDragAndReleaseArriveWhenThePressIsTaken)
{
    canvas->take();
    mouse(QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    // With the left button still held the move arrives as a drag; the later one with no button
    // down arrives as a plain move.
    mouse(QEvent::MouseMove, {9, 12}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {11, 13}, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseMove, {20, 21}, Qt::NoButton, Qt::NoButton, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(canvas->take(), (Log{"down+shift 5 6", "drag 9 12", "up 11 13", "move 20 21"}));
    // The keys are those of the last event, still readable after its hook: Alt gives optionKey,
    // Control gives commandKey, and the Shift of the press is gone.
    EXPECT_TRUE(canvas->optionKey());
    EXPECT_TRUE(canvas->commandKey());
    EXPECT_FALSE(canvas->shiftKey());

    // A press the canvas declines: no drag and no release follow.
    canvas->takePress = false;
    mouse(QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {9, 12}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {9, 12}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(canvas->take(), (Log{"down 5 6"}));

    // A release that never came does not leave the canvas deaf to the next press.
    canvas->takePress = true;
    mouse(QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(canvas->take(), (Log{"down 1 1", "down 2 2"}));
}

TEST_F(CanvasTest, DoubleClickArrivesAsTwoPresses)
{
    canvas->take();
    QWindow* w = window.windowHandle();
    // The click goes to the native window and takes Qt's own way to the widget, so the position
    // must be in window coordinates. Qt reports the second press as a double click event, which
    // has to arrive as another down.
    const QPoint at = canvas->mapTo(&window, QPoint(15, 25));
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    Log clicks;
    for (const std::string& entry : canvas->take())
        if (entry.rfind("down", 0) == 0 || entry.rfind("up", 0) == 0)
            clicks.push_back(entry);
    EXPECT_EQ(clicks, (Log{"down 15 25", "up 15 25", "down 15 25", "up 15 25"}));
}

TEST_F(CanvasTest, RightPressIsAContextualClickAndTheMenuComesBackAsAnAction)
{
    canvas->takePress = false;
    canvas->take();
    mouse(QEvent::MouseButtonPress, {30, 40}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(canvas->take(), (Log{"down+context 30 40"}));
    EXPECT_FALSE(canvas->isContextualClick());

    struct Case {
        int chosen;
        const char* action;  // nullptr: no action
    };
    for (const Case c : {Case{3, "action all"}, Case{0, "action cut"}, Case{2, nullptr}, Case{1, nullptr},
                         Case{-1, nullptr}}) {
        canvas->chosenEntry = c.chosen;
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(30, 40), canvas->mapToGlobal(QPoint(30, 40)));
        send(e);
        Log expected{"menu 30 40", "shown 4 30 40"};
        if (c.action)
            expected.push_back(c.action);
        EXPECT_EQ(canvas->take(), expected) << "entry " << c.chosen;
    }
}

TEST_F(CanvasTest, WheelArrivesInNotchesWithTheFrameworksSigns)
{
    struct Case {
        QPoint angle;
        const char* expected;  // nullptr: nothing yet
    };
    // Qt's positive turn is away from the user: the view scrolls up, a
    // negative delta. Part notches add up.
    const Case cases[] = {
        {{0, -120}, "wheel 10 20 0 1"},  {{0, 240}, "wheel 10 20 0 -2"}, {{-120, 0}, "wheel 10 20 1 0"},
        {{0, -60}, nullptr},             {{0, -60}, "wheel 10 20 0 1"},  {{0, 60}, nullptr},
        {{0, -30}, nullptr},             {{0, -30}, nullptr},            {{0, 120}, "wheel 10 20 0 -1"},
    };
    canvas->take();
    // One canvas takes all the cases in turn, so their order counts. Two turns of -60 make one
    // notch down; then 60 - 30 - 30 leaves nothing, so the final 120 gives exactly one notch up.
    for (const Case& c : cases) {
        wheel(c.angle);
        EXPECT_EQ(canvas->take(), c.expected ? Log{c.expected} : Log{}) << c.angle.x() << "," << c.angle.y();
    }
    canvas->takeWheel = true;
    // No part notch is left over here, so each 120 reaches the hook, whose answer becomes the
    // accepted flag.
    EXPECT_TRUE(wheel({0, 120}));
    canvas->takeWheel = false;
    EXPECT_FALSE(wheel({0, 120}));  // goes on to the parent
}

TEST_F(CanvasTest, FocusEnterExitAndResizeReachTheirHooks)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other widget so that canvas->setFocus() is a real change; take() then
    // drops what activating the window logged.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    canvas->take();
    canvas->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->hasFocus(); }));
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    EXPECT_EQ(canvas->take(), (Log{"gotFocus", "lostFocus"}));

    QEnterEvent enter(QPointF(3, 4), QPointF(3, 4), QPointF(canvas->mapToGlobal(QPoint(3, 4))));
    send(enter);
    QEvent leave(QEvent::Leave);
    send(leave);
    canvas->setFixedSize(90, 70);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->width() == 90; }));
    EXPECT_EQ(canvas->take(), (Log{"enter", "exit", "resized 90 70"}));
}

} // namespace
