// A click on a button that keeps its clicks, waiting while long work holds
// the input back: the sweep before the progress window takes it (nothing
// reaches the button itself, nor a key typed meanwhile), and the button's
// press runs once the work is over, only if the button could still be
// clicked then: shown, enabled, not behind a modal window, its window still
// there.

#include "platform/system/HeldClicks.h"
#include "platform/system/WorkPulse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

enum class AtWorkEnd { AsItWas, Hidden, Disabled, BehindAnAlert, WindowClosed };

struct HeldClickCase {
    const char* name;
    AtWorkEnd atEnd;
    int presses;
};

void PrintTo(const HeldClickCase& c, std::ostream* out) { *out << c.name; }

class HeldClicksTest : public ::testing::TestWithParam<HeldClickCase> {};

void postClick(QWindow* window, QPointF at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            window, new QMouseEvent(type, at, at, window->mapToGlobal(at), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

TEST_P(HeldClicksTest, AClickWaitingWhenTheProgressWindowComesPressesOnlyAButtonStillPressable)
{
    const HeldClickCase& c = GetParam();
    auto window = std::make_unique<QWidget>();
    window->resize(240, 120);
    auto* button = new QPushButton(QStringLiteral("Prompt"), window.get());
    button->setGeometry(40, 40, 120, 32);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    button->setFocus();
    int presses = 0;
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    HeldClicks::keep(button, [&] { ++presses; });

    std::unique_ptr<QMessageBox> alert;
    {
        const WorkPulse::Work work;
        ASSERT_FALSE(work.refused());
        QWindow* handle = window->windowHandle();
        postClick(handle, QRectF(button->geometry()).center());
        // Clicked twice: one press all the same.
        postClick(handle, QRectF(button->geometry()).center());
        QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        HeldClicks::sweep();
        switch (c.atEnd) {
        case AtWorkEnd::AsItWas: break;
        case AtWorkEnd::Hidden: button->hide(); break;
        case AtWorkEnd::Disabled: button->setEnabled(false); break;
        case AtWorkEnd::BehindAnAlert:
            alert = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Velorin"),
                                                  QStringLiteral("The script could not be prepared."));
            alert->setWindowModality(Qt::ApplicationModal);
            alert->show();
            break;
        case AtWorkEnd::WindowClosed: window.reset(); break;
        }
    }
    // What waits for the work's end runs in order: this comes after the press.
    bool past = false;
    WorkPulse::afterWork(qApp, [&] { past = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return past; }, 10000));
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(clicks, 0) << "the click or the key reached the button itself";
}

INSTANTIATE_TEST_SUITE_P(
    AtTheWorksEnd, HeldClicksTest,
    ::testing::Values(HeldClickCase{"AsItWas", AtWorkEnd::AsItWas, 1}, HeldClickCase{"Hidden", AtWorkEnd::Hidden, 0},
                      HeldClickCase{"Disabled", AtWorkEnd::Disabled, 0},
                      HeldClickCase{"BehindAnAlert", AtWorkEnd::BehindAnAlert, 0},
                      HeldClickCase{"WindowClosed", AtWorkEnd::WindowClosed, 0}),
    [](const ::testing::TestParamInfo<HeldClickCase>& info) { return std::string(info.param.name); });

} // namespace
