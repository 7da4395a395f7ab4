#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

// The resident launcher: installs the hook with a socket pair as its target, hears the hook's
// messages on the UI thread, and starts Orvane on each start message. Owns the hook while it
// lives: the destructor removes it. UI thread.
class CKelpwick : public QObject {
    Q_OBJECT
public:
    // showMessage(text) tells the user why Orvane did not start; it must not block.
    explicit CKelpwick(std::function<void(const QString&)> showMessage, QObject* parent = nullptr);
    ~CKelpwick() override;

    // Installs the hook. False when it could not be installed (the library said why on stderr).
    bool InstallHook();
    // After a failed InstallHook: whether another client holds the hot key, so that waiting helps.
    bool HookBusy() const;
    // Tries InstallHook again every intervalMs until it succeeds (the other client let the key go);
    // hookInstalled() then.
    void RetryHook(int intervalMs);
    bool HookInstalled() const { return m_installed; }
    // Starts Orvane as the profile says (the hook's start message).
    void StartOrvane();

signals:
    // The display connection ended (log-out): the launcher has nothing left to do.
    void displayLost();
    // A retried InstallHook succeeded.
    void hookInstalled();

private:
    void OnHookMessage();

    std::function<void(const QString&)> m_showMessage;
    int m_fds[2] = {-1, -1}; // [0] read here, [1] the hook's target
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer* m_retry = nullptr;
    bool m_installed = false;
};
