#pragma once
// Runs test steps on a modal dialog while the code under test waits in it:
// `open` shows the dialog (and returns once it closed); the steps run from
// the event loop as soon as the dialog of type D is the active modal widget
// and has the keyboard (a click on an inactive window gives no focus).
// Answers whether the steps ran (a failure is added when no such dialog came).
// Steps that fail part way leave the dialog open: it is then rejected, so the
// failure is reported instead of the test waiting in the dialog for ever.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

template <class D>
bool runOnModalDialog(const std::function<void()>& open, const std::function<void(D&)>& steps)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        if (!QTest::qWaitForWindowExposed(dialog))
            ADD_FAILURE() << "dialog not shown";
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            ADD_FAILURE() << "dialog never became the active window";
        ran = true;
        QPointer<D> alive(dialog);
        steps(*dialog);
        if (alive && alive->isVisible() && ::testing::Test::HasFailure())
            alive->reject();
    });
    open();
    EXPECT_TRUE(ran);
    return ran;
}
