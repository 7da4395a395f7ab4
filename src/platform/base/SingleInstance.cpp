#include "SingleInstance.h"

#include "RuntimeFolder.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A client that has not said its token and hung up within this time is dropped, so that a stuck
// or idle connection cannot stay open for ever.
constexpr int ClientTimeoutMs = 3000;
// A lock file removed by the owner before us as it let go is tried again: once or twice in a
// race, never more than this.
constexpr int LockAttempts = 16;

// Only a process of the same user may wake the owner. The socket's folder is private already;
// this also turns away root and anyone who got hold of a descriptor some other way.
bool PeerIsSameUser(const QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    const int fd = int(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

} // namespace

CSingleInstance::CSingleInstance(const QString& name, QObject* parent)
    : CSingleInstance(name, QByteArray(WakeToken), QString(), parent) {}

CSingleInstance::CSingleInstance(const QString& name, const QByteArray& token, const QString& folder,
                                 QObject* parent)
    : QObject(parent), m_token(token) {
    const QString runtime = folder.isEmpty() ? RuntimeFolder() : folder;
    const bool plainName = !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
    if (!runtime.isEmpty() && plainName && !m_token.isEmpty()) {
        m_lockPath = runtime + u'/' + name + QStringLiteral(".lock");
        m_socketPath = runtime + u'/' + name + QStringLiteral(".sock");
    }
}

CSingleInstance::~CSingleInstance() {
    Release();
}

CSingleInstance::AcquireResult CSingleInstance::TryAcquire() {
    const AcquireResult lock = TryLock();
    if (lock != AcquireResult::Acquired)
        return lock;
    if (Listen())
        return AcquireResult::Acquired;
    Release();
    return AcquireResult::Unavailable;
}

CSingleInstance::AcquireResult CSingleInstance::TryLock() {
    if (IsHeld())
        return AcquireResult::Acquired;
    if (m_lockPath.isEmpty())
        return AcquireResult::Unavailable;
    const QByteArray path = QFile::encodeName(m_lockPath);
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd < 0)
            return AcquireResult::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            return e == EWOULDBLOCK ? AcquireResult::HeldElsewhere : AcquireResult::Unavailable;
        }
        // The owner before us removes the file before it lets go: a lock on a file that no longer
        // stands at the name is no lock at all (whoever opens the name now gets another file).
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) != 0 || ::lstat(path.constData(), &named) != 0 ||
            held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, pid.constData(), size_t(pid.size()));
        }
        m_lockFd = fd;
        return AcquireResult::Acquired;
    }
    return AcquireResult::Unavailable;
}

bool CSingleInstance::Listen() {
    if (!IsHeld())
        return false;
    if (m_server)
        return true;
    // The lock is ours, so a socket file left behind belongs to a dead owner.
    QLocalServer::removeServer(m_socketPath);
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(8);
    if (!server->listen(m_socketPath))
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    m_server = std::move(server);
    return true;
}

bool CSingleInstance::Release() {
    if (!IsHeld())
        return false;
    if (m_server) {
        m_server->close(); // also removes the socket file
        m_server.reset();  // and with it the accepted sockets (its children)
    }
    // Removed while still locked: one who opened the file meanwhile sees that it is gone once the
    // lock is free, and tries the name again.
    ::unlink(QFile::encodeName(m_lockPath).constData());
    ::close(m_lockFd);
    m_lockFd = -1;
    return true;
}

bool CSingleInstance::NotifyOwner(int timeoutMs) const {
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (socket.write(m_token) != m_token.size())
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

void CSingleInstance::OnNewConnection() {
    const qsizetype tokenLength = m_token.size();
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The socket is a child of the server: it goes when it is done or with the server.
        auto drop = [this, socket] {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        };
        if (!PeerIsSameUser(socket)) {
            drop();
            continue;
        }
        // One byte past the token decides: nothing more is taken off the socket, however much a
        // client sends.
        socket->setReadBufferSize(tokenLength + 1);
        auto received = std::make_shared<QByteArray>();
        // Collects what the client sends; more than the token is not the token.
        auto collect = [socket, received, tokenLength] {
            *received += socket->read(tokenLength + 1 - received->size());
            return received->size() <= tokenLength;
        };
        connect(socket, &QLocalSocket::readyRead, this, [collect, drop] {
            if (!collect())
                drop();
        });
        // The client has hung up: wake only when it said exactly the token.
        auto finish = [this, received, collect, drop] {
            const bool token = collect() && *received == m_token;
            drop();
            // Queued, so that a receiver may Release() (and so delete this socket) safely.
            if (token)
                QMetaObject::invokeMethod(this, &CSingleInstance::wakeUpRequested, Qt::QueuedConnection);
        };
        connect(socket, &QLocalSocket::disconnected, this, finish);
        QTimer::singleShot(ClientTimeoutMs, socket, drop);
        if (socket->state() != QLocalSocket::ConnectedState)
            finish(); // hung up before we got to it
        else if (socket->bytesAvailable() > 0 && !collect())
            drop();
    }
}
