#pragma once
// One running copy of the program for each user and display. A start first
// looks for the copy that already runs: a local socket in the user's runtime
// folder ($XDG_RUNTIME_DIR), named after the application, the user and the
// display. When that copy answers, the start hands it the files of its
// command line (none: the copy only brings its front window forward) and
// ends. When no one listens on the socket (no socket, or one left by a copy
// that died: connecting is refused), this copy takes the socket over and
// listens: what later starts hand over reaches openDocuments. A copy that
// took the connection but does not answer in time (busy, stopped) keeps its
// socket: the start runs on its own beside it, without listening, and says
// so in the log. Without a runtime folder of the user's own the socket lies
// in the temporary folder under a name of the user's, reachable by the user
// alone.
//
// The exchange, all of it outside input and checked as such. The running
// copy takes a connection only from a program of its own user (the peer's
// credentials, SO_PEERCRED); any other is closed at once. The start, too,
// sends nothing before it knows the program that took its connection to be
// one of its own user (the socket's name may be a link to another user's
// socket): another is left at once, and the start runs on its own. It sends
// "VLRNOPN2", the length of the list that follows (4 bytes, big-endian, at
// most kMaxListBytes) and the absolute paths of its files as the file
// system's bytes (QFile::encodeName), each ended by a zero byte. The running
// copy answers "OK" once the message is whole and well-formed; the start
// then says "GO", and the copy answers "TAKEN" when its application will
// open them (takesDocuments; not once it quits): from that answer on the
// files are the copy's to open, and only a start told so ends as handed
// over. A copy that will not open them (a quit is asked for) answers
// "QUITS" in its place and closes the connection; one that has stopped
// listening (it quits: every connection it holds is let go then) closes it
// without a word. Either way the start opens its files in a copy of its own
// (after "QUITS" the log says the running copy quits).
// A copy that quits while a show is on air (holdsStarts) answers "WAITS" in
// place of "QUITS" and keeps the connection: nothing of the start may come
// over the show. The start then waits, without a window, until the copy
// either takes the files after all ("TAKEN": the quit was called off,
// answerHeldStarts) or lets the connection go (it quit, or died); then it
// starts afresh: it finds no copy and becomes the running copy, or finds
// the start that became it first and hands its files over to that one.
// A start that gives up waiting for "TAKEN" first shuts its side for
// reading and then reads what came: after that shutdown the copy's "TAKEN"
// can no longer be sent, so either the start finds it (handed over) or the
// copy could not send it (and opens nothing): the files open exactly once,
// in one copy or the other. The copy, for its part, reads what has arrived
// before it lets a connection go, so a "GO" that came while it was busy
// (its event loop held past its wait) is still taken. A message that breaks
// a rule is dropped and the connection closed; nothing in it is run, only
// opened as a document. The start keeps to the same rules before it sends:
// a path longer than a path may be is refused by name, and more files than
// one message holds go in several messages. (The magic names this exchange:
// a copy that speaks an older one drops the message, and the start runs on
// its own.)
//
// Taking the socket over happens under a lock file beside it, so that two
// starts that find it left over at the same time never remove each other's
// new socket. The name is never replaced while it exists: the new socket is
// bound and listening under a private name first and then linked to the
// socket's name. A copy that ends removes the socket only while the name
// still is the one it made.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

class KernelFileLock;
class QLocalSocket;
class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        HandedOver, // a running copy took the files: this start ends
        Listening,  // this is the running copy now
        Alone       // a running copy could not take the files (or the socket is not this user's): runs on its own
    };

    // Limits of one message.
    static constexpr int kMaxListBytes = 1 << 20;
    static constexpr int kMaxFiles = 1000;
    static constexpr int kMaxPathBytes = 4096;
    // How long a start waits for the running copy: to connect, and for its
    // answer. A copy that died is known at once (its socket refuses); a
    // living one may be busy for seconds (laying out a long script, a loaded
    // machine) and is waited for, or its files would open in a second copy.
    static constexpr int kConnectMs = 1000;
    static constexpr int kAnswerMs = 10000;
    // How long the running copy waits for a whole message, and then again
    // for its "GO".
    static constexpr int kReceiveMs = 10000;
    // Connections that may wait at one time; a newer one makes the oldest
    // that has not finished its message go, so idle ones never keep a start out.
    static constexpr int kMaxConnections = 64;

    // The socket of this user on this display (defaultSocketPath).
    explicit SingleInstance(QObject* parent = nullptr);
    // A socket at the path given; userOnly: the folder is shared with other
    // users, so the socket is made reachable by this user alone.
    SingleInstance(const QString& socketPath, bool userOnly, QObject* parent = nullptr);
    // Stops listening (stopListening).
    ~SingleInstance() override;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The files of the command line (argv after QApplication took its own
    // options out). A name this program cannot hold as it is (bytes that
    // are no UTF-8: it would read as another name, one with U+FFFD in
    // place of them) is left out and named in the log: opening it would
    // open another file or none.
    static QStringList commandLineFiles(int argc, const char* const* argv);

    // Hands the files (made absolute against the current folder) to the
    // running copy, or becomes the running copy.
    Outcome start(const QStringList& files);
    // The files of the last start that this copy opens itself: every one
    // unless the start handed them over (a path too long to open is left
    // out, named in the log).
    QStringList filesLeft() const { return m_filesLeft; }

    QString socketPath() const { return m_path; }
    // The wait for each of the running copy's answers (kAnswerMs unless set).
    void setAnswerWait(int ms) { m_answerMs = ms; }
    // The running copy's wait for a start's message and for its "GO"
    // (kReceiveMs unless set).
    void setReceiveWait(int ms) { m_receiveMs = ms; }
    bool isListening() const { return m_listener >= 0; }
    // Ends listening; the socket's name is removed when it still names the
    // socket this copy made (a later copy may have taken it over). Every
    // connection taken so far is let go: no start under way is told its
    // files were taken any more (it opens them on its own).
    void stopListening();

    // Where the socket of this user on the display the application shows on
    // lies: "$XDG_RUNTIME_DIR/com.mirovane.velorin-<uid>-<display>" when that
    // folder is the user's own (owned by the user, no access for others),
    // else the same name in the temporary folder (userOnly set true).
    static QString defaultSocketPath(bool* userOnly = nullptr);

    // Asked when a start has said "GO", just before it is told "TAKEN":
    // whether the files would open here. False (the program quits): the
    // start is told "QUITS" instead, and opens them itself. Unset: they are
    // taken.
    std::function<bool()> takesDocuments;
    // Files a later start handed over (empty: it was started without files),
    // called at once when it has been told "TAKEN", from inside the
    // exchange: the receiver keeps them there and then (they are promised)
    // and opens them from its event loop (opening may ask the user).
    std::function<void(const QStringList& files)> openDocuments;
    // Asked when the files are not taken (takesDocuments said no): whether
    // the start is told to wait ("WAITS") rather than to open them on its
    // own at once. Unset: it is not. A start told so is held until
    // answerHeldStarts takes its files or stopListening lets it go.
    std::function<bool()> holdsStarts;
    // The starts held so far are told "TAKEN" and their files reach
    // openDocuments, when takesDocuments says they would open here now;
    // otherwise they stay held.
    void answerHeldStarts();
    // How many starts are held now.
    int heldStarts() const { return int(m_held.size()); }
    // Raised each time the running copy has answered "OK" to a start, from
    // inside the exchange (tests hold the copy busy here).
    std::function<void()> answered;

    // Whether a connection's peer may hand files over: a program of this
    // user (the same effective user id).
    static bool isThisUsersPeer(uid_t peerUid);

private:
    enum class HandOver { Taken, NoCopy, NoAnswer, NotTaken, Quits, Refused, Waited };
    struct Incoming;
    struct Held;
    struct Batch {
        QByteArray message;
        QStringList files;
    };

    HandOver handOver(const QList<Batch>& batches, qsizetype& sent);
    HandOver handOverOne(const QByteArray& message);
    // Told "WAITS": waits for "TAKEN" (handed over) or the connection's end
    // (Waited: the start begins afresh).
    HandOver waitForTheShowsEnd(QLocalSocket& socket);
    bool listen();
    bool removeLeftSocket();
    void acceptConnections();
    void receive(Incoming* in);
    // Reads what has arrived; false at the end of the connection (or an error).
    bool readPending(Incoming& in);
    // The start's wait ran out: what it sent is read, then it goes.
    void timeOut(Incoming* in);
    void drop(Incoming* in);
    // A held start's connection: what it says (nothing, or its end).
    void heldSpeaks(Held* held);
    void release(Held* held);

    QString m_path;
    bool m_userOnly = false;
    int m_answerMs = kAnswerMs;
    int m_receiveMs = kReceiveMs;
    QStringList m_filesLeft;
    // The socket file seen refusing (what a take-over may remove).
    dev_t m_refusedDevice = 0;
    // The take-over's lock while it is held (let go before a wait for a show).
    KernelFileLock* m_heldLock = nullptr;
    ino_t m_refusedInode = 0;
    // The listening socket, and the socket file it is known by.
    int m_listener = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QList<Incoming*> m_incoming;
    QList<Held*> m_held;
    quint64 m_serial = 0;
};
