#pragma once
// Puts a script's bytes into its file on a thread of its own, so that a
// disk slow to sync or rename (a busy or network disk) never holds the
// windows: they paint and take keys while the file is written, synced and
// renamed into place. The bytes are made by the caller, on the GUI thread,
// before the write starts. The file is replaced atomically: the bytes go
// into a copy beside it ("<name>.velorin-save-XXXXXX", six letters or digits),
// which is synced and then renamed over it, so a crash or kill at any
// moment of the write leaves the old file whole. A name that is a link, or a
// chain of links, is written where the whole chain leads, and every link
// stays. Just before the rename the write judges again what stands at the
// name: when it is no longer the file the save started from, reached the
// same way (another program replaced or changed it, or put a link in its
// place, while the disk took the copy), nothing is renamed over it and the
// outcome says so; when it was made read-only meanwhile, it is left and the
// write fails as for a file that may not be written.
//
// A copy is locked (flock) for as long as its write lives, and recorded in
// the program's own folder (ScriptCopyRecords); one left by a write that
// died (a kill during a held sync or rename) is unlocked: the next open of
// the script offers it (LeftSaveCopies), and the next write to that name
// removes it. A copy that another write holds (a second
// copy of the program saving the same file) is left alone, as is every
// other file beside the script: also one of the user's that has a copy's
// name but was never recorded as one.
//
// One write at a time per writer: a script has one writer, so that two
// saves of it never overlap (a save asked for while one is written waits
// for it, see finish). What is done once a write ended (the title's mark,
// the stamp of the file on disk, a failure message) runs on the GUI thread,
// queued from the writer's thread, or at once inside finish.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QObject;

// What a file on disk looks like: enough to tell that another program
// changed it since it was last read or written, or put a link in its place
// or on the way to it.
struct FileStamp {
    bool known = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    // Where the name led: the end of its chain of links (LinkChain; the
    // name itself, its folder named without links, when it is no link), or
    // with atName the name itself. Empty when the chain leads nowhere (a
    // loop).
    QString target;
    // Taken of the name itself: a link there is stamped as the link, and a
    // write with this stamp replaces the link rather than what it leads to.
    bool atName = false;
    bool operator==(const FileStamp&) const = default;
    // The file's stamp now, through its links (unknown when there is none).
    static FileStamp of(const QString& file);
    // The stamp of what stands at the name itself.
    static FileStamp ofName(const QString& file);
    // The stamp of the same kind, taken again now.
    FileStamp again(const QString& file) const { return atName ? ofName(file) : of(file); }
};

class ScriptFileWriter {
public:
    struct Outcome {
        bool saved = false;
        // The system's error number of the step that failed (0: unknown).
        int error = 0;
        // The file as the write left it, taken right after its rename; when
        // it was replaced meanwhile, the file found there.
        FileStamp stamp;
        // The file at the name was not the one the save started from: it is
        // left as it is, and nothing was saved.
        bool replacedMeanwhile = false;
    };
    using Done = std::function<void(const Outcome&)>;

    ScriptFileWriter();
    // Waits for a write under way (its done is not called any more).
    ~ScriptFileWriter();
    ScriptFileWriter(const ScriptFileWriter&) = delete;
    ScriptFileWriter& operator=(const ScriptFileWriter&) = delete;

    // Starts writing the bytes into the file on the writer's thread; done
    // follows on the GUI thread once the file is in place or the write
    // failed. found is the file as the save found it (unknown: none there),
    // which the write replaces only while it is still there: where its
    // target names (the end of the name's links, or with atName the name
    // itself). A write still
    // under way is finished first (and one its end started, too).
    void write(const QString& file, std::string bytes, const FileStamp& found, Done done);
    // The copies a write makes beside the file: the name's ending after the
    // file's name.
    static bool isCopyName(const QString& copy, const QString& fileName);
    // The copies that writes to the file which died (a kill, a power cut)
    // left beside it, where its links lead: each recorded by a write, held
    // by none, a file of the user's that holds something and is not older
    // than the file; the newest first.
    static QStringList leftCopies(const QString& file);
    // A write is under way (or ended and its done has not run yet).
    bool busy() const { return m_job != nullptr; }
    // Waits for the write under way, if any, and runs its done. The event
    // loop runs meanwhile as for other long work (no key or click reaches a
    // window), and once the wait lasts the progress window shows the label;
    // inside other long work (which pumps the loop itself) the wait lets the
    // windows paint between pauses of at most a few tens of milliseconds.
    void finish(const QString& label);

    // Every writer's writes under way are finished (the program's end).
    static void finishAll();
    // Some writer has a write under way.
    static bool anyBusy();
    // Told as each write begins and as it ends (its done run, or its writer
    // gone): the application's quit waits for the writes under way.
    static void setActivityHooks(std::function<void()> begins, std::function<void()> ends);

private:
    struct Job;
    // The write's done, on the GUI thread; nothing once it ran.
    void end();

    std::shared_ptr<Job> m_job;
    std::thread m_thread;
    // The queued ends go to this object: gone with the writer, they are dropped.
    std::unique_ptr<QObject> m_context;
};
