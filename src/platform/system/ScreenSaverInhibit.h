#pragma once
// Keeps the screen awake while something is shown that people watch without
// touching anything (a prompter's show): the screen saver, the screen lock's
// idle timer and display power saving do not start while a Hold exists.
//
// Two parts, both taken by the first Hold and given back with the last (a
// second Hold at the same time holds nothing more):
//   - the desktop's idle inhibit, org.freedesktop.ScreenSaver Inhibit on the
//     session bus with the application's name and the reason given, and
//     UnInhibit with its cookie at the end. Every call is asynchronous: the
//     GUI never waits on the bus. Where no bus or no such service answers,
//     nothing is said and nothing fails;
//   - the X server's own saver, for a server without a desktop: its idle
//     time is reset (ForceScreenSaver Reset) at the first Hold and then at
//     a third of the server's saver timeout (25 s at most), read again at
//     each reset, so that a busy moment of the program does not let it come. The server's settings are never changed, so nothing stays
//     behind if the program dies.
// On a platform without a screen (offscreen, minimal) there is nothing to
// keep awake and a Hold does nothing.

#include <QString>

#include <cstdint>

namespace ScreenSaverInhibit {

class Hold {
public:
    explicit Hold(const QString& reason);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    bool m_counted = false;
};

// How many Holds exist now.
int holds();

// The cookie the desktop's service gave for the inhibit held now (0: none
// held, none asked yet, or no service answered).
uint32_t cookie();

// How often the X server's saver is reset while a Hold exists, in ms, for a
// server saver timeout in seconds (0: the server's saver is off).
int resetPeriod(int serverTimeoutSeconds);

} // namespace ScreenSaverInhibit
