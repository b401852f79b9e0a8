#pragma once
// Runs test steps on a modal dialog while the code under test waits in it:
// `open` shows the dialog (and returns once it closed); the steps run from
// the event loop as soon as the dialog of type D is the active modal widget.
// Answers whether the steps ran (a failure is added when no such dialog came).

#include <QApplication>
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
        ran = true;
        steps(*dialog);
    });
    open();
    EXPECT_TRUE(ran);
    return ran;
}
