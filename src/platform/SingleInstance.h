#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One running Orvane per user when the "Single Instance" option is on.
//
// Ownership is a lock file in the runtime folder (QLockFile::tryLock, stale locks of dead
// processes are taken over); the owner listens on a local socket in the same folder (owner-only
// access). A second start connects, sends the fixed token "Orvane_Single_Instance" and ends. The
// owner accepts nothing but that token and emits wakeUpRequested(). UI thread only.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(const QString& name = QStringLiteral("orvane-single"), QObject* parent = nullptr);
    ~CSingleInstance() override;

    // Takes ownership and starts listening. Returns false when another process holds it.
    bool Acquire();
    // Gives ownership back. Returns whether it was held.
    bool Release();
    bool IsHeld() const;

    // Tells the owner to come to the front. Returns true when the token was delivered.
    bool NotifyOwner(int timeoutMs = 2000) const;

    static constexpr const char* WakeToken = "Orvane_Single_Instance";

signals:
    void wakeUpRequested();

private:
    void OnNewConnection();
    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
