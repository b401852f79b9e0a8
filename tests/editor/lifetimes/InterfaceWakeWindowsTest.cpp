// Several editor windows open: what can change a window's controls (a key,
// a click, a wheel turn, a drag, a focus change) wakes the window it reaches
// and no other, a pointer only passing over or an event in a window that is
// no editor wakes none, and a change of the clipboard wakes each window once
// (a new primary selection none).
// The active window's resting interface update starts again on such an
// event; the stopped update of a window in the background does not. Windows
// closed in any order take their wakes with them: the windows left still
// wake, and once the last has gone nothing is left to wake (under
// AddressSanitizer as well).

#include "gui/EditorWindowFixture.h"

#include "editor/window/InterfaceWake.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class InterfaceWakeWindowsTest : public EditorWindowFixture {
protected:
    // Opens new untitled editor windows.
    std::vector<QPointer<winScriptEditor>> openWindows(int count)
    {
        std::vector<QPointer<winScriptEditor>> windows;
        for (int i = 0; i < count; ++i) {
            const int32_t before = manager.ScriptList().ItemCount();
            manager.FileNewAction();
            if (manager.ScriptList().ItemCount() != before + 1)
                return {};
            auto* editor = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(before)->Editor());
            if (!editor || !QTest::qWaitForWindowExposed(editor))
                return {};
            windows.emplace_back(editor);
        }
        return windows;
    }

    // Counts the wakes of each window, beside the window's own.
    struct Counted {
        explicit Counted(const std::vector<QPointer<winScriptEditor>>& windows) : counts(windows.size(), 0)
        {
            for (size_t i = 0; i < windows.size(); ++i)
                wakes.push_back(std::make_unique<InterfaceWake>(windows[i], [this, i] { ++counts[i]; }));
        }
        // "010": window 1 was woken since the last look.
        std::string woken()
        {
            std::string s;
            for (size_t i = 0; i < counts.size(); ++i) {
                s += !wakes[i] ? '-' : counts[i] > 0 ? '1' : '0';
                counts[i] = 0;
            }
            return s;
        }
        std::vector<int> counts;
        std::vector<std::unique_ptr<InterfaceWake>> wakes;
    };

    static void send(QWidget* to, QEvent&& event) { QApplication::sendEvent(to, &event); }
};

TEST_F(InterfaceWakeWindowsTest, AnEventWakesTheWindowItReachesAndNoOther)
{
    const auto windows = openWindows(3);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(InterfaceWake::watching(), 3) << "one for each window";
    Counted counted(windows);
    QLineEdit elsewhere;
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));

    const QPoint at(40, 20);
    const struct {
        const char* what;
        std::function<void(QWidget* view)> act;
        bool wakes;
    } events[] = {
        {"a key", [](QWidget* v) { QTest::keyClick(v, Qt::Key_Right); }, true},
        {"a click", [&](QWidget* v) { QTest::mouseClick(v, Qt::LeftButton, {}, at); }, true},
        {"a wheel turn",
         [&](QWidget* v) {
             send(v, QWheelEvent(at, v->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false));
         },
         true},
        {"a drag with the button held",
         [&](QWidget* v) {
             send(v, QMouseEvent(QEvent::MouseMove, at, v->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {}));
         },
         true},
        {"a focus change", [](QWidget* v) { send(v, QFocusEvent(QEvent::FocusIn, Qt::OtherFocusReason)); }, true},
        {"the pointer passing over",
         [&](QWidget* v) {
             send(v, QMouseEvent(QEvent::MouseMove, at, v->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {}));
         },
         false},
    };
    counted.woken();
    size_t row = 0;
    for (const auto& e : events) {
        // Each row to another of the three windows, in front or not.
        const size_t target = row++ % windows.size();
        SCOPED_TRACE(std::string(e.what) + " in window " + std::to_string(target));
        e.act(view(windows[target]));
        std::string expected(windows.size(), '0');
        if (e.wakes)
            expected[target] = '1';
        EXPECT_EQ(counted.woken(), expected);
    }
    QTest::keyClick(&elsewhere, Qt::Key_A);
    EXPECT_EQ(counted.woken(), "000") << "a key in a window that is no editor";
    // What Paste offers changes in every window: each is woken once.
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(counted.counts, std::vector<int>({1, 1, 1}));
    // Text selected anywhere (X11's primary selection) changes no Paste:
    // no window wakes.
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    QGuiApplication::clipboard()->setText(QStringLiteral("selected elsewhere"), QClipboard::Selection);
    EXPECT_EQ(counted.counts, std::vector<int>({1, 1, 1}));

    // The windows' own updates: the one in front rests, and a key in a
    // window behind it neither wakes it nor starts that window's update; a
    // key in the window in front does.
    winScriptEditor* front = windows[1];
    ASSERT_TRUE(activate(front));
    ASSERT_TRUE(QTest::qWaitFor([&] { return front->UpdateUIResting(); }, 20000));
    QTest::keyClick(view(windows[0]), Qt::Key_Right);
    EXPECT_TRUE(front->UpdateUIResting());
    EXPECT_EQ(windows[0]->tmrUpdateUI->mode(), Timer::Mode::Off);
    QTest::keyClick(view(front), Qt::Key_Right);
    EXPECT_FALSE(front->UpdateUIResting());
    EXPECT_EQ(front->tmrUpdateUI->mode(), Timer::Mode::Multiple);
}

TEST_F(InterfaceWakeWindowsTest, WindowsClosedInAnyOrderLeaveNoWakeBehind)
{
    std::array<int, 3> order = {0, 1, 2};
    do {
        const std::string name = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
        SCOPED_TRACE("closed in the order " + name);
        const auto windows = openWindows(3);
        ASSERT_EQ(windows.size(), 3u);
        Counted counted(windows);
        ASSERT_EQ(InterfaceWake::watching(), 6);
        int open = 3;
        for (const int closing : order) {
            windows[closing]->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(windows[closing]) << "window " << closing << " went";
            counted.wakes[closing].reset();
            --open;
            EXPECT_EQ(InterfaceWake::watching(), 2 * open) << "the window's own wake went with it";
            // The windows left still wake, each on a key of its own, and
            // each once on a change of the clipboard.
            counted.woken();
            for (size_t i = 0; i < windows.size(); ++i) {
                if (!windows[i])
                    continue;
                QTest::keyClick(view(windows[i]), Qt::Key_Left);
                std::string expected;
                for (size_t k = 0; k < windows.size(); ++k)
                    expected += !windows[k] ? '-' : k == i ? '1' : '0';
                EXPECT_EQ(counted.woken(), expected);
            }
            QGuiApplication::clipboard()->setText(QString::fromStdString("after closing " + name));
            std::string expected;
            for (const auto& w : windows)
                expected += w ? '1' : '-';
            EXPECT_EQ(counted.woken(), expected);
        }
        EXPECT_EQ(InterfaceWake::watching(), 0) << "nothing is left to wake";
        EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
    } while (std::next_permutation(order.begin(), order.end()));

    // With every window gone, keys, clicks and the clipboard reach no wake.
    QLineEdit elsewhere;
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    QTest::keyClick(&elsewhere, Qt::Key_A);
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    QGuiApplication::clipboard()->setText(QStringLiteral("nobody listens"));
    EXPECT_EQ(elsewhere.text(), QStringLiteral("a"));
    EXPECT_EQ(InterfaceWake::watching(), 0);
}

} // namespace
