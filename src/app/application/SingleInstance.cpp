#include "app/application/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace {

constexpr char kMagic[] = "VLRNOPEN";
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kHeaderSize = kMagicSize + 4;
constexpr char kAnswer[] = "OK";
constexpr char kGo[] = "GO";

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

QByteArray encode(const QStringList& files)
{
    QByteArray list;
    for (const QString& file : files) {
        list += QFileInfo(file).absoluteFilePath().toUtf8();
        list += '\0';
    }
    QByteArray message(kMagic, kMagicSize);
    char length[4];
    qToBigEndian<quint32>(quint32(list.size()), length);
    message.append(length, 4);
    return message + list;
}

// The list of a message, or false when it breaks a rule.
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
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = utf8(bytes);
        if (utf8.hasError())
            return false;
        files << path;
    }
    return true;
}

} // namespace

struct SingleInstance::Incoming {
    QLocalSocket* socket = nullptr;
    QByteArray buffer;
    QStringList files;
    bool answered = false;
};

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) { m_path = defaultSocketPath(&m_userOnly); }

SingleInstance::SingleInstance(const QString& socketPath, bool userOnly, QObject* parent)
    : QObject(parent), m_path(socketPath), m_userOnly(userOnly)
{
}

SingleInstance::~SingleInstance()
{
    for (Incoming* in : m_incoming) {
        in->socket->disconnect(this);
        delete in;
    }
    m_incoming.clear();
}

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

bool SingleInstance::isListening() const { return m_server != nullptr && m_server->isListening(); }

SingleInstance::Outcome SingleInstance::start(const QStringList& files)
{
    switch (handOver(files)) {
    case HandOver::Taken:
        return Outcome::HandedOver;
    case HandOver::Refused:
        return Outcome::Alone;
    case HandOver::NoCopy:
        if (listen())
            return Outcome::Listening;
        // Another start took the socket since this one looked: its copy
        // takes the files. A socket that still nobody answers is left over.
        if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
            const HandOver again = handOver(files);
            if (again == HandOver::Taken)
                return Outcome::HandedOver;
            if (again == HandOver::Refused)
                return Outcome::Alone;
        }
        break;
    case HandOver::NoAnswer:
        break;
    }
    // A socket left by a copy that died, or one whose copy does not answer:
    // this copy takes its name over.
    if (ownerOf(m_path) == qint64(::getuid()))
        QLocalServer::removeServer(m_path);
    return listen() ? Outcome::Listening : Outcome::Alone;
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList& files)
{
    const qint64 owner = ownerOf(m_path);
    if (owner < 0)
        return HandOver::NoCopy;
    // A socket of another user (in a shared folder) is never spoken to.
    if (owner != qint64(::getuid())) {
        qCWarning(lcApp) << "The socket" << m_path << "belongs to another user; Velorin runs on its own.";
        return HandOver::Refused;
    }
    const QByteArray message = encode(files);
    if (files.size() > kMaxFiles || message.size() - kHeaderSize > kMaxListBytes)
        return HandOver::Refused;

    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError
                   ? HandOver::NoCopy
                   : HandOver::NoAnswer;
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
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kConnectMs))
            return HandOver::NoAnswer;
    socket.disconnectFromServer();
    return HandOver::Taken;
}

bool SingleInstance::listen()
{
    if (m_server == nullptr) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(m_userOnly ? QLocalServer::UserAccessOption : QLocalServer::NoOptions);
        m_server->setMaxPendingConnections(kMaxConnections);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    if (m_server->isListening())
        return true;
    if (m_server->listen(m_path))
        return true;
    qCDebug(lcApp) << "Velorin could not listen on" << m_path << ":" << m_server->errorString();
    return false;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_incoming.size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* in = new Incoming;
        in->socket = socket;
        m_incoming << in;
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            receive(socket);
            drop(socket);
        });
        // A start that never finishes its message is not waited for.
        QTimer::singleShot(kReceiveMs, socket, [this, socket] { drop(socket); });
        receive(socket);
    }
}

void SingleInstance::receive(QLocalSocket* socket)
{
    const auto it = std::find_if(m_incoming.begin(), m_incoming.end(), [socket](const Incoming* in) { return in->socket == socket; });
    if (it == m_incoming.end())
        return;
    Incoming& in = **it;
    if (socket->isOpen())
        in.buffer += socket->readAll();
    if (!in.answered) {
        const qsizetype known = qMin(in.buffer.size(), kMagicSize);
        if (in.buffer.left(known) != QByteArray(kMagic, known)) {
            qCWarning(lcApp) << "A message on" << m_path << "that is not Velorin's was dropped.";
            drop(socket);
            return;
        }
        if (in.buffer.size() < kHeaderSize)
            return;
        const quint32 length = qFromBigEndian<quint32>(in.buffer.constData() + kMagicSize);
        if (length > quint32(kMaxListBytes)) {
            qCWarning(lcApp) << "A message on" << m_path << "longer than allowed was dropped.";
            drop(socket);
            return;
        }
        if (in.buffer.size() < kHeaderSize + qsizetype(length))
            return;
        if (!decodeList(in.buffer.mid(kHeaderSize, length), in.files)) {
            qCWarning(lcApp) << "A message on" << m_path << "with a malformed list of files was dropped.";
            drop(socket);
            return;
        }
        in.buffer.remove(0, kHeaderSize + length);
        in.answered = true;
        socket->write(kAnswer, 2);
        socket->flush();
    }
    if (in.buffer.size() < 2)
        return;
    if (in.buffer.size() > 2 || !in.buffer.startsWith(kGo)) {
        qCWarning(lcApp) << "A message on" << m_path << "that did not end as Velorin's end was dropped.";
        drop(socket);
        return;
    }
    const QStringList files = in.files;
    drop(socket);
    // Opened from the event loop: opening may ask the user (an alert's own
    // event loop) and must not run inside this socket's signal.
    QTimer::singleShot(0, this, [this, files] {
        if (openDocuments)
            openDocuments(files);
    });
}

void SingleInstance::drop(QLocalSocket* socket)
{
    const auto it = std::find_if(m_incoming.begin(), m_incoming.end(), [socket](const Incoming* in) { return in->socket == socket; });
    if (it == m_incoming.end())
        return;
    delete *it;
    m_incoming.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
