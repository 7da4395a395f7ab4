/*
 * Lets one launcher own a runtime folder and lets later ones signal it. An flock on the lock file
 * decides the owner, which must hold it before Listen opens the local socket. A launcher told
 * HeldElsewhere can call NotifyOwner, whose token arrives in the owner's OnNewConnection and comes
 * out as the secondLauncher signal. When no usable folder is found, both paths stay empty and
 * TryAcquire and NotifyOwner fail at once.
 */
#include "CLauncherInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype TokenLength = qsizetype(std::char_traits<char>::length(CLauncherInstance::Token));
constexpr int ClientTimeoutMs = 3000; // a client that says nothing is dropped after this

// A real folder (not a symlink) of this user that nobody else may enter: a folder another user
// controls could hold our lock or hand us a planted socket.
bool IsPrivateFolder(const QString& path) {
    // lstat does not follow a link, so a symlink fails S_ISDIR. Mode 0700 & 077 gives 0 and
    // passes; 0750 leaves 050 and fails.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool PeerIsSameUser(const QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

} // namespace

QString CLauncherInstance::RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    // For user id 1000 and a temp path of /tmp this is /tmp/orvane-runtime-1000. An existing
    // folder of that name may have another owner or mode, hence the check after mkdir.
    const QString fallback =
        QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/orvane-runtime-%1").arg(::geteuid());
    ::mkdir(QFile::encodeName(fallback).constData(), 0700); // fails harmlessly when it exists
    return IsPrivateFolder(fallback) ? fallback : QString();
}

CLauncherInstance::CLauncherInstance(const QString& runtimeFolder, QObject* parent) : QObject(parent) {
    const QString folder = runtimeFolder.isEmpty() ? RuntimeFolder() : runtimeFolder;
    if (!folder.isEmpty()) {
        m_lockPath = folder + QStringLiteral("/Kelpwick.lock");
        m_socketPath = folder + QStringLiteral("/Kelpwick.sock");
    }
}

CLauncherInstance::~CLauncherInstance() {
    // The socket file goes while the lock is still held. In the other order a new launcher could
    // take the lock and listen, and this close could then remove its socket file.
    if (m_server)
        m_server->close(); // removes the socket file
    m_server.reset();
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock; the file stays for the next launcher
}

CLauncherInstance::AcquireResult CLauncherInstance::TryAcquire() {
    // A second open and flock would conflict with our own lock and report HeldElsewhere.
    if (m_lockFd >= 0)
        return AcquireResult::Acquired;
    if (m_lockPath.isEmpty())
        return AcquireResult::Unavailable;
    const QByteArray path = QFile::encodeName(m_lockPath);
    // O_CLOEXEC keeps programs we start from inheriting the descriptor, which would hold the lock
    // after this launcher ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return AcquireResult::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? AcquireResult::HeldElsewhere : AcquireResult::Unavailable;
    }
    // The owner's process id, for a person looking at the file.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Done only under the lock, so a losing launcher never wipes the owner's id. A failed write is
    // ignored, since the lock alone decides.
    if (::ftruncate(fd, 0) == 0) {
        ssize_t n = ::write(fd, pid.constData(), size_t(pid.size()));
        (void)n;
    }
    m_lockFd = fd;
    return AcquireResult::Acquired;
}

bool CLauncherInstance::Listen() {
    if (m_lockFd < 0 || m_server)
        return m_server != nullptr;
    // The lock is ours, so a socket file left behind belongs to a launcher that is gone.
    QLocalServer::removeServer(m_socketPath);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(4);
    if (!server->listen(m_socketPath))
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, &CLauncherInstance::OnNewConnection);
    m_server = std::move(server);
    return true;
}

// timeoutMs bounds each wait, not the whole call: connecting, each write and the disconnect may
// each take that long. True means the token was sent, not that the owner acted on it.
bool CLauncherInstance::NotifyOwner(int timeoutMs) const {
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (socket.write(Token, TokenLength) != TokenLength)
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

void CLauncherInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto drop = [this, socket] {
            // Must precede abort(), which can emit disconnected and would otherwise run finish
            // from inside drop.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        };
        if (!PeerIsSameUser(socket)) {
            drop();
            continue;
        }
        // Shared, because the lambdas below are copied into connections and must all add to the
        // same buffer.
        auto received = std::make_shared<QByteArray>();
        // More than the token is not the token.
        auto collect = [socket, received] {
            *received += socket->read(TokenLength + 1 - received->size());
            return received->size() <= TokenLength;
        };
        connect(socket, &QLocalSocket::readyRead, this, [collect, drop] {
            if (!collect())
                drop();
        });
        auto finish = [this, received, collect, drop] {
            // Collects once more for bytes that came with the disconnect, then demands the exact
            // token; a partial one is dropped silently. The signal is queued so its handlers run
            // after this code has finished.
            const bool token = collect() && *received == QByteArray(Token, TokenLength);
            drop();
            if (token)
                QMetaObject::invokeMethod(this, &CLauncherInstance::secondLauncher, Qt::QueuedConnection);
        };
        connect(socket, &QLocalSocket::disconnected, this, finish);
        // Also drops a client that sent the token but stays connected, as finish waits for the
        // disconnect. With socket as context, the timer call lapses when the socket is deleted.
        QTimer::singleShot(ClientTimeoutMs, socket, drop);
        // The client may have written and left before the connections above were made, so those
        // signals would not come again; both cases are handled by hand.
        if (socket->state() != QLocalSocket::ConnectedState)
            finish();
        else if (socket->bytesAvailable() > 0 && !collect())
            drop();
    }
}
