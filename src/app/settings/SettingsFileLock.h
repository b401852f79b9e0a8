#pragma once
// The lock file beside a file that several running copies write in turn (the
// settings file, the update check's values): a QLockFile whose wait always
// ends. A lock that can never be taken (a folder at its name, a lock left by
// a copy that died in a folder this user cannot write, where it cannot be
// removed) would keep QLockFile::lock waiting for ever; take waits at most
// the time it is given, and less when its caller gives up. What stands at
// the lock's name is looked at before QLockFile touches it: only a small
// regular file (what QLockFile makes) is a lock file. Anything else (a FIFO,
// a link, a device, a socket, a folder, a large file of the user's) is no
// lock file, never opened (QLockFile reads a lock it finds: a FIFO would hold
// that read for ever, a link to /dev/zero would never end it) and never
// removed: it cannot be taken, as a lock held by a copy that never ends.

#include <QLockFile>
#include <QString>

#include <functional>

class SettingsFileLock {
public:
    enum class Outcome {
        Taken,        // held until release or the end of this object
        CannotBeMade, // no lock file can be made there at all (a folder this
                      // user cannot write): no copy can hold one either
        TimedOut,     // another copy holds it, or it can never be taken
        GivenUp,      // the caller's giveUp answered true meanwhile
    };

    // How long a save waits for the lock by default: a copy that holds it
    // writes one small file, which takes a second on a busy disk.
    static constexpr int kWaitMs = 5000;

    // The lock file at the path; one held longer than staleMs counts as
    // left by a copy that hangs or died on another machine (a copy on this
    // machine that died frees it at once: the lock names its process).
    SettingsFileLock(const QString& lockPath, int staleMs);

    // Waits for the copy that holds it (taking over a stale lock), at most
    // waitMs. giveUp, when set, is asked now and then during the wait.
    Outcome take(int waitMs, const std::function<bool()>& giveUp = {});
    // Only when no living copy holds it.
    bool takeIfFree();
    void release();

    QString fileName() const { return m_lock.fileName(); }
    // After a take that did not take it: why, in words for the log (the
    // lock file named).
    QString whyNotTaken() const;

    // The most a lock file holds (QLockFile writes a process id, a program's
    // and a machine's name).
    static constexpr qint64 kMostLockBytes = 64 * 1024;
    // Why what stands at the lock's name is no lock file ("is a FIFO"), or
    // empty when it may be one (a small regular file, or nothing there).
    QString notALockFile() const;

private:
    QLockFile m_lock;
    // What the last try found at the lock's name, when no lock file.
    QString m_notALockFile;
};
