#pragma once
// Opening or importing a file without freezing the windows. The file is
// read in slices, and the reader's work on it runs with WorkPulse ticks:
// between slices and ticks the event loop runs, so every window keeps
// painting and every timer keeps firing. Reading and each run are long work
// (WorkPulse::Work): what the event loop reaches meanwhile waits or holds
// back as WorkPulse.h says; a click on another window's close button is
// kept, and that window closes once the step is over. A load that takes longer than half
// a second shows a progress window (modal: nothing else is edited
// meanwhile; while a show is up, modal to the editor alone, see
// WorkBesideShow.h) whose Cancel abandons the load; whatever the load built is
// dropped, and the editor stays as it was. Cancel answers a click and
// Escape only: it never takes the keyboard focus, so that keys typed ahead
// into the text being opened (Space, Return, letters) press nothing; they
// are dropped, as every key is while the window is up.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <memory>

class QFile;
class QIODevice;
class QObject;
class QProgressDialog;

class ScriptLoad {
public:
    enum class Outcome { Done, Cancelled, Failed, OutOfMemory };

    explicit ScriptLoad(const QString& file);
    // A file's load (one with bounds) gives the heap's free memory back to
    // the system as it ends: what a refused, failed or cancelled load read
    // and built does not stay with the program.
    ~ScriptLoad();
    ScriptLoad(const ScriptLoad&) = delete;
    ScriptLoad& operator=(const ScriptLoad&) = delete;

    // What a file of one kind may be, judged before it is read whole: at
    // most maxBytes (a larger one is refused at once, nothing of it read),
    // and its first bytes as headCheck says (empty: fine; else the reason,
    // said after "it": "holds binary data, not text"), asked once the first
    // slice is read. kind names the kind in the refusal ("a text file").
    struct Bounds {
        qint64 maxBytes = -1;  // -1: no bound
        QString kind;
        std::function<QString(QByteArrayView head)> headCheck;
    };
    // The bounds readSlices judges the file by; none unless set. A load so
    // bounded also keeps the memory the program holds: once less than
    // kMemoryReserve is left to take (see MemoryRoom), or less than half of
    // what was left when the load began, its reading and its cancellable
    // work stop as OutOfMemory, so that a file opened (or handed over) never
    // takes what the open scripts need.
    void setBounds(Bounds bounds) { m_bounds = std::move(bounds); }
    static constexpr qint64 kMemoryReserve = qint64(256) << 20;
    // The memory the program may still take, in bytes (-1: not known).
    // Tests put a smaller room here.
    using MemoryLeft = std::function<qint64()>;
    static MemoryLeft memoryLeft;
    // A size in words: "812 bytes", "64 KB", "3.5 MB", "10 GB".
    static QString sizeWords(qint64 bytes);

    // A file's bytes as read, in order, in slices of at most sliceBytes:
    // a text is decoded and built a slice at a time, each slice let go
    // once used, so the whole file is never held beside what is built.
    using Slices = std::deque<QByteArray>;
    // Reads the whole file, each slice read whole before the next is made.
    // Failed sets errorString to the system's reason, or to why the bounds
    // refuse the file.
    Outcome readSlices(Slices& slices);
    // Reads the whole file into bytes (one copy, sized once).
    Outcome readAll(QByteArray& bytes);
    // The slices as one block, each let go once copied, with a WorkPulse
    // tick after each (run under run() for a big file); OutOfMemory leaves
    // both empty.
    static Outcome join(Slices& slices, QByteArray& bytes);
    // Runs work (which calls WorkPulse::tick between its steps) with the
    // progress window and the event loop alive. A cancellable work is
    // abandoned by the Cancel button (WorkPulse::Cancelled is thrown out of
    // its next tick); other work only keeps the windows painting. Failed:
    // the work threw (its exception's text in errorString), or it was not
    // run at all, asked for while other long work is under way (reading,
    // too, fails so: long work never nests; errorString says why).
    Outcome run(const std::function<void()>& work, bool cancellable, const QString& label);
    // The work to give run() when its own failures are to be thrown again
    // once run() has returned (the progress window gone) rather than made
    // into Failed: anything it throws but a Cancel is kept in failure.
    static std::function<void()> keepingFailure(std::function<void()> work, std::exception_ptr& failure);
    // Asked after each pause of run's work: false abandons the work as a
    // Cancel does (what it works on went away meanwhile). Empty: go on.
    std::function<bool()> stillWanted;
    // The progress window's title ("Opening" unless set).
    void setTitle(const QString& title) { m_title = title; }
    // Closes the progress window now, before a message tells how the load
    // ended: nothing of the load stays on the screen behind the message.
    void finish();

    QString errorString() const { return m_error; }
    // The last Failed came from the bounds (the file's size or first bytes).
    bool refusedByBounds() const { return m_refusedByBounds; }
    // A file read to be opened and found not to be a script is left here for
    // its import, which takes it instead of reading the file again. Leaving
    // another file (or an empty name) drops what was left.
    static void leave(const QString& file, Slices slices);

    // Whether a show is up: a prompter window, or a window covering a
    // screen for a show, shows.
    static bool showUp();
    // Work beside a show lets the event loop run every few milliseconds,
    // giving the work at least the time a pass took, so that the show's
    // frames never wait more than a frame or two. A show drawn directly
    // (none of its windows draws through OpenGL) also has each frame asked
    // for in a pass finished in it.
    static bool directShowUp();

    // The progress window, once shown (tests look at it).
    static QProgressDialog* progressWindow();
    // Abandons the work under way as its Cancel would, at its next pause:
    // now when it is cancellable, else at the first cancellable step of the
    // same load that follows (a quit before the files opened). Nothing when
    // no load runs.
    static void cancelUnderWay();

    // Reads at most `most` bytes of the file into `into`: the count, 0 at
    // the end, -1 on an error. Tests put a slow or failing reader here.
    using SliceReader = std::function<qint64(QIODevice& file, char* into, qint64 most)>;
    static SliceReader sliceReader;
    static void restoreDefaults();
    // The slice read at once, and how long before the progress window shows.
    static constexpr qint64 kSliceBytes = 1 << 20;
    // The slice in use: kSliceBytes unless a test makes it small, so that
    // lines and characters fall across slices.
    static qint64 sliceBytes;
    static constexpr int kShowAfterMs = 500;

private:
    // Other long work is under way: Failed, errorString saying so.
    Outcome refuse();
    // Lets the event loop run, showing the progress window once the load is
    // old enough; false once the user cancelled. Throws std::bad_alloc for
    // a bounded load once the memory left falls below the reserve.
    bool pump(double done);
    // Why the bounds refuse a file of this size (empty: they do not).
    QString tooLarge(qint64 size) const;

    Bounds m_bounds;
    bool m_refusedByBounds = false;
    QElapsedTimer m_memoryAsked;
    qint64 m_roomAtStart = -1;

    QString m_file;
    QString m_error;
    QElapsedTimer m_started;
    // Since the last pass of the event loop ended.
    QElapsedTimer m_sincePump;
    std::unique_ptr<QProgressDialog> m_dialog;
    QString m_label;
    QString m_title = QStringLiteral("Opening");
    bool m_cancellable = true;
    // A show was up when the reading or the run began, and it was drawn directly.
    bool m_besideShow = false;
    bool m_showDrawnDirectly = false;
    // How long the last pass of the event loop took.
    qint64 m_pumpTookMs = 0;
    bool m_cancelled = false;
    // Asked from outside (cancelUnderWay).
    bool m_cancelAsked = false;
};
