#pragma once
// Whether a key press is a held key's repeat rather than a new press.
// Qt marks a repeat (QKeyEvent::isAutoRepeat) on X11 only when, at the
// moment it reads the repeat's release, the press that follows it is already
// in its queue; when the two come in separate reads (a busy moment), Qt
// gives them as a real release and a new press. The X server gives a
// repeat's release and press one timestamp, one right after the other,
// which no lifted and pressed key shares: watch() notes the key events as
// the program's windows get them, and isRepeat() also counts a press of the
// window system's (one with a scan code) that comes right after its key's
// release, at its time, as a repeat. A press without a timestamp (one sent
// by another program) is a new press, whatever Qt marks: Qt takes every
// sent press that follows a sent release of its key for a repeat.

class QKeyEvent;

namespace KeyRepeat {

// Starts noting releases (once per application; later calls do nothing).
void watch();

// Whether the press is a repeat of a held key.
bool isRepeat(const QKeyEvent& event);

} // namespace KeyRepeat
