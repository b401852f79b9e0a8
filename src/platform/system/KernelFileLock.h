#pragma once
// An exclusive lock of a file's name among this machine's processes, held
// by the kernel (flock) on the open file for as long as it is held: a
// process that dies lets go of it at once, so no holder is ever taken for
// dead by age or process id. Nothing is written into the file and nothing
// synced: taking the lock costs no wait for the disk (QLockFile writes the
// holder's details and syncs them, which a busy disk holds for seconds).
//
// The name is removed as the lock is let go, and a lock taken on a file
// whose name was removed or replaced meanwhile is taken again on the name's
// new file: two holders never hold the same name. A copy of an older
// version that locks the same name with QLockFile (which holds an flock on
// its file too) waits while this lock is held, and this one while it holds
// its own.
//
// A name that is not a regular file (a folder, a pipe, a device, a symbolic
// link, a socket), or a file larger than any lock file (a user's own), is not
// a lock file: it is never waited on, read or removed, and tryLock fails at
// once saying so ("… is a FIFO, not a lock file.").

#include <QString>
#include <QtGlobal>

#include <functional>

class KernelFileLock {
public:
    explicit KernelFileLock(const QString& file);
    ~KernelFileLock();
    KernelFileLock(const KernelFileLock&) = delete;
    KernelFileLock& operator=(const KernelFileLock&) = delete;

    // Takes the lock, trying for at most timeoutMs (less once giveUp, asked
    // between tries, answers true); true once held. False: errorString says
    // why (another process held it all the while, the wait was given up, or
    // the name is no lock file).
    bool tryLock(int timeoutMs, const std::function<bool()>& giveUp = {});
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    const QString& fileName() const { return m_file; }
    const QString& errorString() const { return m_error; }

    // The most a lock file holds (QLockFile writes a process id, a program's
    // and a machine's name; this lock writes nothing).
    static constexpr qint64 kMostLockBytes = 64 * 1024;

private:
    QString m_file;
    QString m_error;
    int m_fd = -1;
};
