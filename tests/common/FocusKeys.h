#pragma once
// Keys as the keyboard delivers them: to the widget that has the focus,
// else to the active window. A window manager may still be handing the
// focus over when a step types, so these wait (up to 10 s) for a window of
// ours to have it. None fails the test, where QTest would end the whole
// test program.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline QWidget* waitForKeyboardWindow()
{
    const auto target = [] {
        if (QWidget* grabber = QWidget::keyboardGrabber())
            return grabber;
        if (QWidget* focus = QApplication::focusWidget())
            return focus;
        return QApplication::activeWindow();
    };
    if (!target() && !QTest::qWaitFor([&] { return target() != nullptr; }, 10000)) {
        ADD_FAILURE() << "no window of ours had the keyboard";
        return nullptr;
    }
    return target();
}

inline bool keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!waitForKeyboardWindow())
        return false;
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    return true;
}

inline bool keysToFocus(const QString& keys)
{
    if (!waitForKeyboardWindow())
        return false;
    QTest::keyClicks(static_cast<QWidget*>(nullptr), keys);
    return true;
}
