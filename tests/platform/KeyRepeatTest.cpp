// A held key's repeat as the X server gives it: its release and its press
// carry one timestamp. Qt marks the pair a repeat only when it reads both in
// one go; the pair delivered apart (a release, then a press of the same key
// at the same time) is still a repeat, while a key lifted and pressed again
// later, a press after another key, keys the window system did not give (no
// scan code) and keys without a timestamp (sent by another program, which Qt
// takes for repeats when they come one after another) are new presses.

#include "platform/system/KeyRepeat.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The key event as the program's window gets it, then whether it is a repeat.
bool deliveredIsRepeat(QWindow& window, QEvent::Type type, quint32 scanCode, quint64 time, bool qtSaysRepeat)
{
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, scanCode, 0, 0, QStringLiteral(" "), qtSaysRepeat);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(&window, &event);
    return KeyRepeat::isRepeat(event);
}

TEST(KeyRepeat, APressAtItsKeysReleaseTimeIsARepeatWhateverQtSays)
{
    KeyRepeat::watch();
    QWindow window;
    struct Step {
        QEvent::Type type;
        quint32 scanCode;
        quint64 time;
        bool qtSaysRepeat;
        bool repeat; // for a press
    };
    const Step steps[] = {
        {QEvent::KeyPress, 65, 1000, false, false},  // pressed
        {QEvent::KeyRelease, 65, 1660, true, false}, // Qt read the repeat's pair at once
        {QEvent::KeyPress, 65, 1660, true, true},
        {QEvent::KeyRelease, 65, 1700, false, false}, // the pair read apart
        {QEvent::KeyPress, 65, 1700, false, true},
        {QEvent::KeyRelease, 65, 1740, false, false}, // another key comes between
        {QEvent::KeyPress, 66, 1740, false, false},
        {QEvent::KeyPress, 65, 1740, false, false},
        {QEvent::KeyRelease, 65, 1760, false, false}, // let go
        {QEvent::KeyPress, 65, 1950, false, false},   // pressed again
        {QEvent::KeyRelease, 0, 2000, false, false},  // made keys (no scan code) may share
        {QEvent::KeyPress, 0, 2000, false, false},    // a millisecond
        {QEvent::KeyRelease, 65, 0, true, false},     // sent keys have no time: Qt marks
        {QEvent::KeyPress, 65, 0, true, false},       // the second of two a repeat
        {QEvent::KeyRelease, 65, 0, false, false},
        {QEvent::KeyPress, 65, 0, false, false},
    };
    int i = 0;
    for (const Step& step : steps) {
        const bool repeat = deliveredIsRepeat(window, step.type, step.scanCode, step.time, step.qtSaysRepeat);
        if (step.type == QEvent::KeyPress) {
            EXPECT_EQ(repeat, step.repeat) << "step " << i;
        }
        ++i;
    }
}

} // namespace
