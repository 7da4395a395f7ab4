#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One running program per user: Orvane when its "Single Instance" option is on, and Kelpwick.
//
// Ownership is an flock() on "<folder>/NAME.lock": the kernel lets go of it when the owner ends,
// even on a crash, so a lock is never stale, and the file holds the owner's process id for a
// person looking at it. The owner listens on "<folder>/NAME.sock" (owner-only access); folder is
// the private runtime folder (RuntimeFolder()). A second start connects, sends the program's fixed
// token and ends. The owner accepts nothing but that token, from nobody but the same user, reads
// no more of a client than one byte past the token, and then emits wakeUpRequested().
// UI thread only; the owner needs a running event loop to hear a wake-up.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class AcquireResult {
        Acquired,      // this object owns it now (or already did)
        HeldElsewhere, // another instance owns it: notify it and end
        Unavailable,   // no private runtime folder or no socket: carry on as if there were no rule
    };

    // Orvane's: the token WakeToken, in the runtime folder.
    explicit CSingleInstance(const QString& name = QStringLiteral("orvane-single"),
                             QObject* parent = nullptr);
    // Another program's: its own token, and its folder ("" for the runtime folder). A name that is
    // not a plain file name leaves the rule unavailable.
    CSingleInstance(const QString& name, const QByteArray& token, const QString& folder,
                    QObject* parent = nullptr);
    ~CSingleInstance() override;

    // Takes the lock and starts listening. Unavailable (the lock given back) when the socket cannot
    // listen.
    AcquireResult TryAcquire();
    // Takes ownership and starts listening. Returns true only when ownership was taken.
    bool Acquire() { return TryAcquire() == AcquireResult::Acquired; }
    // Takes the lock without listening yet: for a program that is not ready to be woken until it
    // has set itself up (then Listen()), so that the socket's presence also says it is ready.
    AcquireResult TryLock();
    // Starts listening once the lock is held. True when listening (now or already).
    bool Listen();
    // Gives ownership back (the socket is closed and removed, the lock file removed and released).
    // Returns whether it was held.
    bool Release();
    bool IsHeld() const { return m_lockFd >= 0; }

    // Tells the owner to come to the front. Returns true when the token was delivered.
    bool NotifyOwner(int timeoutMs = 2000) const;

    QString LockPath() const { return m_lockPath; }
    QString SocketPath() const { return m_socketPath; }

    static constexpr const char* WakeToken = "Orvane_Single_Instance";

signals:
    void wakeUpRequested();

private:
    void OnNewConnection();

    QByteArray m_token;
    QString m_lockPath; // empty when there is no safe runtime folder
    QString m_socketPath;
    int m_lockFd = -1;
    std::unique_ptr<QLocalServer> m_server; // also a child of this object: tests find its sockets
};
