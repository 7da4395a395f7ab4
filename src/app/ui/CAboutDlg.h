#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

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
    // The desktop the program runs in and its window system ("GNOME (X11)"), from the session.
    static QString DesktopLine();
    // The list's rows (name, version): the program, the libraries it runs on, the desktop.
    static QList<QStringList> ModuleRows();
    // The subject of a bug report mail.
    static QString BugReportSubject();
    // The support mailbox ("Settings"/"Support Mailbox" in the profile).
    static QString SupportMailbox();
    static void SendBugReport();
};
