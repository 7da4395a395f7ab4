#pragma once

#include <QDialog>

// "Orvane 정보": the user, the system, the version and the versions of the libraries in use.
// UI thread.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The logged-on user's name: the first field of the account's full-name entry, else the login.
    static QString UserName();
    static QString SystemLine();
    static QString VersionLine();
    // The subject of a bug report mail.
    static QString BugReportSubject();
    // The support mailbox ("Settings"/"Support Mailbox" in the profile).
    static QString SupportMailbox();
    static void SendBugReport();
    // The desktop's own system information tool (program and arguments), the first one installed
    // of the known ones; empty when none is (the button is then left out).
    static QStringList SystemInfoTool();
};
