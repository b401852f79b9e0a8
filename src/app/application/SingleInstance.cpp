#include "app/application/SingleInstance.h"

#include "app/application/QuitSignals.h"
#include "platform/system/KernelFileLock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace {

constexpr char kMagic[] = "VLRNOPN2";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kHeaderSize = kMagicSize + 4;
constexpr char kAnswer[] = "OK";
constexpr char kGo[] = "GO";
constexpr char kTaken[] = "TAKEN";
constexpr qsizetype kTakenSize = sizeof(kTaken) - 1;
// The answer in its place when the copy quits: the start opens its files.
constexpr char kQuits[] = "QUITS";
static_assert(sizeof(kQuits) == sizeof(kTaken));
// The answer in its place when the copy quits during a show: the start waits
// for "TAKEN" or the connection's end.
constexpr char kWaits[] = "WAITS";
static_assert(sizeof(kWaits) == sizeof(kTaken));
// The most a start may send: the longest message and its "GO".
constexpr qsizetype kMostBytes = kHeaderSize + SingleInstance::kMaxListBytes + 2;

// Sends the bytes whole without waiting and without a signal when the
// other side has gone; false when they could not all be sent.
bool sendAll(int fd, const char* bytes, qsizetype size)
{
    for (;;) {
        const ssize_t sent = ::send(fd, bytes, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && errno == EINTR)
            continue;
        return sent == ssize_t(size);
    }
}

// The owner of the file or folder, without following a link; -1 when it is not there.
qint64 ownerOf(const QString& path, mode_t* mode = nullptr)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    if (mode != nullptr)
        *mode = st.st_mode;
    return qint64(st.st_uid);
}

// The display's name as part of a file name: letters, digits and . _ : - only,
// and a long one (a Wayland socket's path) shortened to a digest.
QString displayPart(QString name)
{
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_' && c != u':' && c != u'-')
            c = u'_';
    if (name.size() > 40)
        name = QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return name;
}

// The display this program shows on, as the platform reaches it.
QString displayName()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        return QStringLiteral("wayland-") + displayPart(display);
    }
    if (platform == QLatin1String("xcb")) {
        QString display = qEnvironmentVariable("DISPLAY");
        // ":0" and ":0.0" are one display (the screen number after the dot).
        if (const qsizetype colon = display.lastIndexOf(u':'); colon >= 0)
            if (const qsizetype dot = display.indexOf(u'.', colon); dot > 0)
                display.truncate(dot);
        return QStringLiteral("x11-") + displayPart(display);
    }
    return displayPart(platform.isEmpty() ? QStringLiteral("none") : platform);
}

// A message: magic, the list's length, the list of names.
QByteArray message(const QByteArray& list)
{
    QByteArray message(kMagic, kMagicSize);
    char length[4];
    qToBigEndian<quint32>(quint32(list.size()), length);
    message.append(length, 4);
    return message + list;
}

// The list of a message, or false when it breaks a rule. The names are the
// file system's bytes and read back as the program reads its command line.
bool decodeList(const QByteArray& list, QStringList& files)
{
    files.clear();
    if (list.isEmpty())
        return true;
    if (!list.endsWith('\0'))
        return false;
    qsizetype start = 0;
    while (start < list.size()) {
        const qsizetype end = list.indexOf('\0', start);
        const QByteArray bytes = list.mid(start, end - start);
        start = end + 1;
        if (bytes.isEmpty() || bytes.size() > SingleInstance::kMaxPathBytes || !bytes.startsWith('/') ||
            files.size() >= SingleInstance::kMaxFiles)
            return false;
        files << QFile::decodeName(bytes);
    }
    return true;
}

// The file's identity (device and inode), without following a link.
bool identityOf(const QString& path, dev_t& device, ino_t& inode, bool* socket = nullptr)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    if (socket != nullptr)
        *socket = S_ISSOCK(st.st_mode);
    return true;
}

bool fitsSocketAddress(const QByteArray& name) { return size_t(name.size()) < sizeof(sockaddr_un::sun_path); }

sockaddr_un socketAddress(const QByteArray& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

} // namespace

struct SingleInstance::Held {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QStringList files;
};

struct SingleInstance::Incoming {
    quint64 serial = 0;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
    QByteArray buffer;
    QStringList files;
    bool answered = false;
};

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) { m_path = defaultSocketPath(&m_userOnly); }

SingleInstance::SingleInstance(const QString& socketPath, bool userOnly, QObject* parent)
    : QObject(parent), m_path(socketPath), m_userOnly(userOnly)
{
}

SingleInstance::~SingleInstance() { stopListening(); }

bool SingleInstance::isThisUsersPeer(uid_t peerUid) { return peerUid == ::geteuid(); }

QString SingleInstance::defaultSocketPath(bool* userOnly)
{
    const QString name = QStringLiteral("com.mirovane.velorin-%1-%2").arg(QString::number(::getuid()), displayName());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    mode_t mode = 0;
    const bool own = !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && ownerOf(runtime, &mode) == qint64(::getuid()) &&
                     S_ISDIR(mode) && (mode & 077) == 0;
    if (userOnly != nullptr)
        *userOnly = !own;
    return QDir(own ? runtime : QDir::tempPath()).filePath(name);
}

QStringList SingleInstance::commandLineFiles(int argc, const char* const* argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        // An empty argument names no file: taken for one, it would read as
        // the current folder, and the running copy drops a list holding it.
        if (bytes.isEmpty()) {
            qCWarning(lcApp).noquote() << QStringLiteral("Velorin cannot open \u201C\u201D: an empty name names no file.");
            continue;
        }
        const QString name = QFile::decodeName(bytes);
        if (QFile::encodeName(name) != bytes) {
            qCWarning(lcApp).noquote()
                << QStringLiteral("Velorin cannot open \u201C%1\u201D: its name is not valid UTF-8.").arg(name);
            continue;
        }
        files << name;
    }
    return files;
}

SingleInstance::Outcome SingleInstance::start(const QStringList& files)
{
    // The rules the running copy holds a message to, kept here before
    // sending: a path too long is no file this system opens; more files than
    // one message holds go in several.
    QList<Batch> batches{Batch{}};
    QByteArray list;
    const auto endBatch = [&] {
        batches.back().message = message(list);
        list.clear();
    };
    for (const QString& file : files) {
        const QString path = QFileInfo(file).absoluteFilePath();
        const QByteArray name = QFile::encodeName(path);
        if (name.size() > kMaxPathBytes) {
            // Named by its ends: the whole would fill the terminal.
            qCWarning(lcApp).noquote() << QStringLiteral("Velorin cannot open \u201C%1\u2026%2\u201D: its path is longer "
                                                         "than %3 bytes.")
                                              .arg(path.left(48), path.right(48))
                                              .arg(kMaxPathBytes);
            continue;
        }
        if (batches.back().files.size() >= kMaxFiles || list.size() + name.size() + 1 > kMaxListBytes) {
            endBatch();
            batches << Batch{};
        }
        list += name;
        list += '\0';
        batches.back().files << path;
    }
    endBatch();

    qsizetype sent = 0;
    const auto leftAfter = [&](qsizetype first) {
        m_filesLeft.clear();
        for (qsizetype i = first; i < batches.size(); ++i)
            m_filesLeft += batches[i].files;
    };
    HandOver result = HandOver::Waited;
    // A start told to wait starts afresh once the copy let it go: the copy
    // quit (or died), and this start or another one becomes the running copy.
    while (result == HandOver::Waited) {
        result = handOver(batches, sent);
        if (result != HandOver::NoCopy)
            continue;
        // No one listens. The socket is taken over under a lock, so that
        // starts finding it so at the same time take turns; the one after
        // the first finds the first listening and hands over to it.
        // The lock is the kernel's (nothing written, nothing synced): the
        // start waits for no disk. The wait ends in its time, or at once
        // with a quit signal.
        KernelFileLock lock(m_path + QStringLiteral(".lock"));
        const int signalsBefore = QuitSignals::received();
        if (lock.tryLock(kConnectMs + 2 * kAnswerMs, [&] { return QuitSignals::received() != signalsBefore; })) {
            // A wait for a show's end is never made holding the lock: the
            // other starts would give up taking it and open over the show.
            m_heldLock = &lock;
            result = handOver(batches, sent);
            m_heldLock = nullptr;
            if (result == HandOver::NoCopy && removeLeftSocket() && listen()) {
                leftAfter(sent);
                return Outcome::Listening;
            }
        } else {
            qCWarning(lcApp).noquote() << QStringLiteral("Velorin could not take the lock %1; it runs on its own.")
                                              .arg(lock.fileName())
                                       << lock.errorString();
            result = HandOver::Refused;
        }
    }
    leftAfter(sent);
    switch (result) {
    case HandOver::Taken:
        return Outcome::HandedOver;
    case HandOver::NoAnswer:
        qCWarning(lcApp).noquote()
            << QStringLiteral("The running Velorin (%1) took the connection but gave no answer in time; this start runs "
                              "on its own and leaves the socket to it.")
                   .arg(m_path);
        break;
    case HandOver::NotTaken:
        qCWarning(lcApp).noquote()
            << QStringLiteral("The running Velorin (%1) did not take the files; this start opens them on its own and "
                              "leaves the socket to it.")
                   .arg(m_path);
        break;
    case HandOver::Quits:
        qCWarning(lcApp).noquote()
            << QStringLiteral("The running Velorin (%1) is quitting; this start opens its files in a Velorin of its own.")
                   .arg(m_path);
        break;
    case HandOver::NoCopy:
        qCWarning(lcApp).noquote() << QStringLiteral("Velorin could not take the socket %1 over; it runs on its own.").arg(m_path);
        break;
    case HandOver::Refused:
    case HandOver::Waited:
        break;
    }
    return Outcome::Alone;
}

SingleInstance::HandOver SingleInstance::handOver(const QList<Batch>& batches, qsizetype& sent)
{
    while (sent < batches.size()) {
        const HandOver result = handOverOne(batches[sent].message);
        if (result != HandOver::Taken)
            return result;
        ++sent;
    }
    return HandOver::Taken;
}

SingleInstance::HandOver SingleInstance::handOverOne(const QByteArray& message)
{
    const qint64 owner = ownerOf(m_path);
    if (owner < 0)
        return HandOver::NoCopy;
    // A socket of another user (in a shared folder) is never spoken to.
    if (owner != qint64(::getuid())) {
        qCWarning(lcApp) << "The socket" << m_path << "belongs to another user; Velorin runs on its own.";
        return HandOver::Refused;
    }
    // What a refusal is known by: the file as it was before connecting.
    if (!identityOf(m_path, m_refusedDevice, m_refusedInode))
        return HandOver::NoCopy;

    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectMs)) {
        // Refused: no one listens. Anything else (a full backlog, the wait
        // ran out) is a copy that lives but is slow to accept.
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError
                   ? HandOver::NoCopy
                   : HandOver::NoAnswer;
    }
    // The name is this user's, yet it may lead to a socket of another user's
    // (a symbolic link: connecting follows it). Nothing is sent before the
    // program that took the connection is known to be this user's.
    ucred peer{};
    socklen_t peerSize = sizeof(peer);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 ||
        peerSize != sizeof(peer) || !isThisUsersPeer(peer.uid)) {
        qCWarning(lcApp).noquote() << QStringLiteral("The program listening on %1 is not this user's (uid %2): Velorin "
                                                     "sends it nothing and runs on its own.")
                                          .arg(m_path)
                                          .arg(peerSize == sizeof(peer) ? qint64(peer.uid) : qint64(-1));
        socket.abort();
        return HandOver::Refused;
    }
    const QDeadlineTimer deadline(m_answerMs);
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return HandOver::NoAnswer;
    while (socket.bytesAvailable() < 2)
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return HandOver::NoAnswer;
    if (socket.read(2) != kAnswer)
        return HandOver::NoAnswer;
    socket.write(kGo, 2);

    // The files are the copy's once it says it took them.
    const QDeadlineTimer takenBy(m_answerMs);
    QByteArray word;
    const auto readWord = [&] { word += socket.read(kTakenSize - word.size()); };
    while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForBytesWritten(int(takenBy.remainingTime())))
            break;
    while (word.size() < kTakenSize && socket.bytesToWrite() == 0 && socket.state() == QLocalSocket::ConnectedState) {
        readWord();
        if (word.size() >= kTakenSize || !socket.waitForReadyRead(int(takenBy.remainingTime())))
            break;
    }
    readWord();
    if (word == kWaits)
        return waitForTheShowsEnd(socket);
    if (word.size() < kTakenSize && socket.state() == QLocalSocket::ConnectedState) {
        // Given up: this side is shut for reading first, so the copy's
        // word can no longer come; then whatever came before is read (a
        // "GO" not sent yet never is).
        const int fd = int(socket.socketDescriptor());
        ::shutdown(fd, SHUT_RD);
        readWord();
        char bytes[16];
        for (ssize_t got; word.size() < kTakenSize;) {
            got = ::recv(fd, bytes, size_t(kTakenSize - word.size()), MSG_DONTWAIT);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            word.append(bytes, got);
        }
    }
    socket.abort();
    return word == kTaken ? HandOver::Taken : word == kQuits ? HandOver::Quits : HandOver::NotTaken;
}

SingleInstance::HandOver SingleInstance::waitForTheShowsEnd(QLocalSocket& socket)
{
    qCWarning(lcApp).noquote() << QStringLiteral("The running Velorin (%1) is quitting during a show; this start opens its "
                                                 "files once the show has ended.")
                                      .arg(m_path);
    if (m_heldLock != nullptr)
        m_heldLock->unlock();
    // However long the show lasts: the copy answers when it takes the files
    // after all, and its connection ends when it quits or dies.
    const int fd = int(socket.socketDescriptor());
    QByteArray word = socket.read(kTakenSize);
    char bytes[16];
    while (word.size() < kTakenSize) {
        pollfd ready{fd, POLLIN, 0};
        const int got = ::poll(&ready, 1, -1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        const ssize_t read = ::recv(fd, bytes, size_t(kTakenSize - word.size()), MSG_DONTWAIT);
        if (read < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (read <= 0)
            break;
        word.append(bytes, read);
    }
    socket.abort();
    if (word == kTaken)
        return HandOver::Taken;
    qCWarning(lcApp).noquote() << QStringLiteral("The running Velorin (%1) let this start go; it starts afresh.").arg(m_path);
    return HandOver::Waited;
}

bool SingleInstance::removeLeftSocket()
{
    dev_t device = 0;
    ino_t inode = 0;
    bool socket = false;
    if (!identityOf(m_path, device, inode, &socket))
        return true; // gone meanwhile
    // Only the socket seen refusing goes, and only a socket of this user.
    if (!socket || device != m_refusedDevice || inode != m_refusedInode || ownerOf(m_path) != qint64(::getuid())) {
        qCWarning(lcApp) << "Velorin leaves" << m_path << "as it is: it is not the socket a copy that ended left.";
        return false;
    }
    if (::unlink(QFile::encodeName(m_path).constData()) != 0 && errno != ENOENT) {
        qCWarning(lcApp) << "Velorin could not remove the socket" << m_path << "left by a copy that ended:" << ::strerror(errno);
        return false;
    }
    return true;
}

bool SingleInstance::listen()
{
    if (m_listener >= 0)
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    // Bound and listening under a private name first (a folder of this
    // user's alone beside the socket), reachable by this user alone, then
    // linked to the socket's name: a start never meets the name refusing,
    // and a name another copy made meanwhile is never replaced.
    QTemporaryDir folder(QFileInfo(m_path).path() + QStringLiteral("/.vXXXXXX"));
    const QByteArray privateName = QFile::encodeName(folder.filePath(QStringLiteral("s")));
    if (!folder.isValid() || !fitsSocketAddress(name) || !fitsSocketAddress(privateName)) {
        qCWarning(lcApp) << "Velorin cannot make its socket" << m_path;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = socketAddress(privateName);
    const auto fail = [&](const char* what) {
        const int error = errno;
        qCWarning(lcApp) << "Velorin could not listen on" << m_path << ":" << what << ::strerror(error);
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    if (fd < 0)
        return fail("socket");
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return fail("bind");
    if (::chmod(privateName.constData(), S_IRUSR | S_IWUSR) != 0)
        return fail("chmod");
    if (::listen(fd, 128) != 0)
        return fail("listen");
    if (::link(privateName.constData(), name.constData()) != 0)
        return fail("link");
    ::unlink(privateName.constData());
    if (!identityOf(m_path, m_device, m_inode)) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::stopListening()
{
    // A copy that stops listening quits: what a start under way sends from
    // now on is answered by no one, and its files open on its own.
    while (!m_incoming.isEmpty())
        drop(m_incoming.front());
    if (m_listener >= 0) {
        delete m_notifier;
        m_notifier = nullptr;
        // Removed while still listening: no start meets it refusing and
        // removes a socket made after it.
        dev_t device = 0;
        ino_t inode = 0;
        if (identityOf(m_path, device, inode) && device == m_device && inode == m_inode)
            ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_listener);
        m_listener = -1;
    }
    // The starts held for a show's end start afresh, once the socket is
    // gone: none of them meets this copy again.
    while (!m_held.isEmpty())
        release(m_held.front());
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting (or out of descriptors: the next one tries again)
        }
        // Only this user's own programs hand files over.
        ucred peer{};
        socklen_t size = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer) ||
            !isThisUsersPeer(peer.uid)) {
            qCWarning(lcApp).noquote() << QStringLiteral("A connection on %1 from a program of another user (uid %2) "
                                                         "was refused.")
                                              .arg(m_path)
                                              .arg(size == sizeof(peer) ? qint64(peer.uid) : qint64(-1));
            ::close(fd);
            continue;
        }
        if (m_incoming.size() >= kMaxConnections) {
            // The oldest that has not finished its message goes first: a
            // start finishes its own at once, so it is one that idles.
            const auto idle = std::find_if(m_incoming.begin(), m_incoming.end(), [](const Incoming* in) { return !in->answered; });
            drop(idle != m_incoming.end() ? *idle : m_incoming.front());
        }
        auto* in = new Incoming;
        in->serial = ++m_serial;
        in->fd = fd;
        in->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        in->timer = new QTimer(this);
        in->timer->setSingleShot(true);
        m_incoming << in;
        // The connection is looked for again each time: what runs meanwhile
        // (the answered hook, an event loop of its own) may have let it go.
        connect(in->notifier, &QSocketNotifier::activated, this, [this, in] {
            if (m_incoming.contains(in))
                receive(in);
        });
        // A start that never finishes its message, or never says "GO", is
        // not waited for.
        connect(in->timer, &QTimer::timeout, this, [this, in] {
            if (m_incoming.contains(in))
                timeOut(in);
        });
        in->timer->start(m_receiveMs);
        receive(in);
    }
}

bool SingleInstance::readPending(Incoming& in)
{
    char bytes[65536];
    // Never more than a start may send: what is beyond breaks the rules anyway.
    while (in.buffer.size() <= kMostBytes) {
        const ssize_t got = ::recv(in.fd, bytes, sizeof(bytes), MSG_DONTWAIT);
        if (got > 0) {
            in.buffer.append(bytes, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

void SingleInstance::receive(Incoming* in)
{
    const bool open = readPending(*in);
    if (!in->answered) {
        const qsizetype known = qMin(in->buffer.size(), kMagicSize);
        if (in->buffer.left(known) != QByteArray(kMagic, known)) {
            qCWarning(lcApp) << "A message on" << m_path << "that is not Velorin's was dropped.";
            drop(in);
            return;
        }
        if (in->buffer.size() < kHeaderSize) {
            if (!open)
                drop(in);
            return;
        }
        const quint32 length = qFromBigEndian<quint32>(in->buffer.constData() + kMagicSize);
        if (length > quint32(kMaxListBytes)) {
            qCWarning(lcApp) << "A message on" << m_path << "longer than allowed was dropped.";
            drop(in);
            return;
        }
        if (in->buffer.size() < kHeaderSize + qsizetype(length)) {
            if (!open)
                drop(in);
            return;
        }
        if (!decodeList(in->buffer.mid(kHeaderSize, length), in->files)) {
            qCWarning(lcApp) << "A message on" << m_path << "with a malformed list of files was dropped.";
            drop(in);
            return;
        }
        in->buffer.remove(0, kHeaderSize + length);
        if (!open || !sendAll(in->fd, kAnswer, 2)) {
            drop(in);
            return;
        }
        in->answered = true;
        // The wait for "GO" starts now.
        in->timer->start(m_receiveMs);
        if (answered) {
            // The hook may run an event loop of its own, in which this
            // connection may end (and another take its place).
            const quint64 serial = in->serial;
            answered();
            if (!m_incoming.contains(in) || in->serial != serial)
                return;
        }
    }
    if (in->buffer.size() < 2) {
        if (!open)
            drop(in);
        return;
    }
    if (in->buffer.size() > 2 || !in->buffer.startsWith(kGo)) {
        qCWarning(lcApp) << "A message on" << m_path << "that did not end as Velorin's end was dropped.";
        drop(in);
        return;
    }
    // The files are this copy's once the start is told so: only when they
    // would open here (not once the program quits). A start that gave up
    // waiting (its side shut) cannot be told and opens them itself.
    if (takesDocuments && !takesDocuments()) {
        if (holdsStarts && holdsStarts()) {
            // Nothing of it may come over the show: the start waits.
            auto* held = new Held;
            held->fd = in->fd;
            held->files = in->files;
            in->fd = -1;
            drop(in);
            if (!sendAll(held->fd, kWaits, kTakenSize)) {
                ::close(held->fd);
                delete held;
                return;
            }
            qCWarning(lcApp) << "A start on" << m_path << "handed files over while Velorin quits during a show; it waits.";
            held->notifier = new QSocketNotifier(qintptr(held->fd), QSocketNotifier::Read, this);
            connect(held->notifier, &QSocketNotifier::activated, this, [this, held] {
                if (m_held.contains(held))
                    heldSpeaks(held);
            });
            m_held << held;
            return;
        }
        qCWarning(lcApp) << "A start on" << m_path << "handed files over while Velorin quits; the start opens them itself.";
        sendAll(in->fd, kQuits, kTakenSize);
        drop(in);
        return;
    }
    const QStringList files = in->files;
    const bool told = sendAll(in->fd, kTaken, kTakenSize);
    drop(in);
    if (!told) {
        qCWarning(lcApp) << "A start on" << m_path << "gave up waiting before its files were taken; it opens them itself.";
        return;
    }
    if (openDocuments)
        openDocuments(files);
}

void SingleInstance::timeOut(Incoming* in)
{
    // What arrived while this copy was busy counts: a "GO" that came after
    // the answer is taken even when the wait is over by the time it is read.
    receive(in);
    if (m_incoming.contains(in))
        drop(in);
}

void SingleInstance::heldSpeaks(Held* held)
{
    // A held start says nothing more: what comes is its end (it was ended)
    // or breaks the rules; either way it goes.
    char bytes[16];
    const ssize_t got = ::recv(held->fd, bytes, sizeof(bytes), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    release(held);
}

void SingleInstance::release(Held* held)
{
    if (!m_held.removeOne(held))
        return;
    held->notifier->setEnabled(false);
    held->notifier->disconnect(this);
    held->notifier->deleteLater();
    ::close(held->fd);
    delete held;
}

void SingleInstance::answerHeldStarts()
{
    if (m_held.isEmpty() || (takesDocuments && !takesDocuments()))
        return;
    const QList<Held*> held = m_held;
    for (Held* h : held) {
        if (!m_held.contains(h))
            continue;
        const QStringList files = h->files;
        const bool told = sendAll(h->fd, kTaken, kTakenSize);
        release(h);
        if (told && openDocuments)
            openDocuments(files);
    }
}

void SingleInstance::drop(Incoming* in)
{
    if (!m_incoming.removeOne(in))
        return;
    // Let go from the event loop: this may run inside their own signals.
    in->notifier->setEnabled(false);
    in->notifier->disconnect(this);
    in->notifier->deleteLater();
    in->timer->stop();
    in->timer->disconnect(this);
    in->timer->deleteLater();
    if (in->fd >= 0)
        ::close(in->fd);
    delete in;
}
