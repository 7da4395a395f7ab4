#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One running Orvane per user when the "Single Instance" option is on.
//
// Ownership is the lock file "<runtime>/NAME.lock" (QLockFile::tryLock; a lock left by a process
// that no longer runs is taken over). The owner listens on the local socket "<runtime>/NAME.sock"
// (owner-only access, in the private runtime folder of AppPaths::RuntimeDir()). A second start
// connects, sends the fixed token "Orvane_Single_Instance" and ends. The owner accepts nothing
// but that token, from nobody but the same user, and then emits wakeUpRequested().
// UI thread only; the owner needs a running event loop to hear a wake-up.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class AcquireResult {
        Acquired,      // this object owns it now (or already did)
        HeldElsewhere, // another instance owns it: notify it and end
        Unavailable,   // no private runtime folder or no socket: carry on as if the option were off
    };

    explicit CSingleInstance(const QString& name = QStringLiteral("orvane-single"),
                             QObject* parent = nullptr);
    ~CSingleInstance() override;

    AcquireResult TryAcquire();
    // Takes ownership and starts listening. Returns true only when ownership was taken.
    bool Acquire() { return TryAcquire() == AcquireResult::Acquired; }
    // Gives ownership back (the socket is closed and removed, the lock released). Returns whether
    // it was held.
    bool Release();
    bool IsHeld() const;

    // Tells the owner to come to the front. Returns true when the token was delivered.
    bool NotifyOwner(int timeoutMs = 2000) const;

    QString LockPath() const { return m_lockPath; }
    QString SocketPath() const { return m_socketPath; }

    static constexpr const char* WakeToken = "Orvane_Single_Instance";

signals:
    void wakeUpRequested();

private:
    void OnNewConnection();

    QString m_lockPath; // empty when there is no safe runtime folder
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
