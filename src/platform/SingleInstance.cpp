#include "SingleInstance.h"

#include "AppPaths.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype TokenLength = qsizetype(std::char_traits<char>::length(CSingleInstance::WakeToken));
// A client that has not said its token and hung up within this time is dropped, so that a stuck
// or idle connection cannot stay open for ever.
constexpr int ClientTimeoutMs = 3000;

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

CSingleInstance::CSingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    const QString runtime = AppPaths::RuntimeDir();
    const bool plainName = !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
    if (!runtime.isEmpty() && plainName) {
        m_lockPath = runtime + u'/' + name + QStringLiteral(".lock");
        m_socketPath = runtime + u'/' + name + QStringLiteral(".sock");
    }
}

CSingleInstance::~CSingleInstance() {
    Release();
}

CSingleInstance::AcquireResult CSingleInstance::TryAcquire() {
    if (IsHeld())
        return AcquireResult::Acquired;
    if (m_lockPath.isEmpty())
        return AcquireResult::Unavailable;

    auto lock = std::make_unique<QLockFile>(m_lockPath);
    // No age limit: a lock is stale only when the process named in it is gone. The owner may run
    // for weeks without touching the file.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return lock->error() == QLockFile::LockFailedError ? AcquireResult::HeldElsewhere
                                                           : AcquireResult::Unavailable;
    }

    // The lock is ours, so a socket file left behind belongs to a dead owner.
    QLocalServer::removeServer(m_socketPath);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(8);
    if (!server->listen(m_socketPath)) {
        lock->unlock();
        return AcquireResult::Unavailable;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    m_lock = std::move(lock);
    m_server = std::move(server);
    return AcquireResult::Acquired;
}

bool CSingleInstance::Release() {
    if (!IsHeld())
        return false;
    m_server->close(); // also removes the socket file
    m_server.reset();  // and with it the accepted sockets (its children)
    m_lock->unlock();
    m_lock.reset();
    return true;
}

bool CSingleInstance::IsHeld() const {
    return m_lock && m_lock->isLocked() && m_server;
}

bool CSingleInstance::NotifyOwner(int timeoutMs) const {
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (socket.write(WakeToken, TokenLength) != TokenLength)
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
        socket->setReadBufferSize(TokenLength + 1);
        auto received = std::make_shared<QByteArray>();
        // Collects what the client sends; more than the token is not the token.
        auto collect = [socket, received] {
            *received += socket->read(TokenLength + 1 - received->size());
            return received->size() <= TokenLength;
        };
        connect(socket, &QLocalSocket::readyRead, this, [collect, drop] {
            if (!collect())
                drop();
        });
        // The client has hung up: wake only when it said exactly the token.
        auto finish = [this, socket, received, collect, drop] {
            const bool token = collect() && *received == QByteArray(WakeToken, TokenLength);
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
