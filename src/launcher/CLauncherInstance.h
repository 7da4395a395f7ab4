#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One Kelpwick per user.
//
// Ownership is an flock() on "<runtime>/Kelpwick.lock" (the kernel releases it when the process
// ends, even on a crash, so a lock is never stale). The owner listens on "<runtime>/Kelpwick.sock"
// (owner-only access); a second launcher connects, says the fixed token and ends. The owner accepts
// the token only from the same user and emits secondLauncher(), which the launcher ignores.
// <runtime> is $XDG_RUNTIME_DIR when it is a private folder of this user, else
// "orvane-runtime-UID" in the temporary folder under the same check. UI thread.
class CLauncherInstance : public QObject {
    Q_OBJECT
public:
    enum class AcquireResult {
        Acquired,      // this object owns it
        HeldElsewhere, // another launcher runs: notify it and end
        Unavailable,   // no private runtime folder: run without the rule
    };

    // runtimeFolder: empty for the folder described above.
    explicit CLauncherInstance(const QString& runtimeFolder = QString(), QObject* parent = nullptr);
    ~CLauncherInstance() override;

    AcquireResult TryAcquire();
    // Starts listening for a second launcher. The launcher calls it once its hook is in place, so
    // the socket's presence also says the launcher is ready.
    bool Listen();
    // Tells the owner that another launcher was started. True when the token was delivered.
    bool NotifyOwner(int timeoutMs = 1000) const;

    QString LockPath() const { return m_lockPath; }
    QString SocketPath() const { return m_socketPath; }

    static QString RuntimeFolder();
    static constexpr const char* Token = "Kelpwick_Mutex";

signals:
    void secondLauncher();

private:
    void OnNewConnection();

    QString m_lockPath;
    QString m_socketPath;
    int m_lockFd = -1;
    std::unique_ptr<QLocalServer> m_server;
};
