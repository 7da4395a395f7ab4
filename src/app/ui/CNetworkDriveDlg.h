#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// The network-drive dialogs: "연결" mounts a location typed as a URL (smb://server/share,
// sftp://host/folder, ...) with "gio mount"; "끊기" lists the mounted network volumes and unmounts
// the chosen one ("gio mount -u", else "umount"). Arguments go as a list, never through a shell;
// no password is asked for, stored or put on a command line (gio asks the desktop's keyring).
// The command runs without blocking the window; a failure says what gio gave as its reason. UI thread.
class CNetworkDriveDlg : public QDialog {
    Q_OBJECT
public:
    enum Mode { Connect, Disconnect };
    explicit CNetworkDriveDlg(Mode mode, QWidget* parent = nullptr);

    // The argument lists used (tests).
    static QStringList ConnectArgs(const QString& url);
    static QStringList DisconnectArgs(const QString& mountPoint);
    // The message of a failure: what failed, then why ("" when nothing is known).
    static QString FailureText(const QString& failure, const QString& reason);
    // The reason in what gio wrote to standard error, without its "gio: " prefixes.
    static QString ReasonOf(const QByteArray& errorOutput);

private:
    static constexpr qsizetype kMaxReason = 4096;
    static constexpr int kLimitMs = 60000; // a mount that has not answered by then is given up
    void Run(const QString& program, const QStringList& args, const QString& failure);
    Mode m_mode;
    QLineEdit* m_url = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_go = nullptr;
};
