#pragma once

#include "platform/DesktopEntry.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "연결 프로그램" (open with): the applications registered for the file's type (its MIME type and
// the types it derives from) first, then every other installed application, and a command line of
// the user's own. The choice is started on the file as an argument list, never through a shell;
// "항상 이 프로그램으로 열기" makes it the type's default in the user's mimeapps.list (a command
// line gets a hidden .desktop file of its own for that). The window is never a dead end: with
// nothing installed for the type, the command line has the focus. UI thread.
class COpenWithDlg : public QDialog {
    Q_OBJECT
public:
    explicit COpenWithDlg(const QString& path, QWidget* parent = nullptr);
    // Shows the dialog; returns true when an application was started on the file.
    static bool Run(const QString& path, QWidget* parent);

    // The applications in the list's order: the registered ones, then the others.
    const QList<launcher::Application>& Applications() const { return m_apps; }
    int RegisteredCount() const { return m_registered; }
    const QString& MimeType() const { return m_mimeType; }
    QListWidget* List() const { return m_list; }
    QLineEdit* CommandEdit() const { return m_command; }
    QCheckBox* AlwaysBox() const { return m_always; }
    // Starts the choice on the file (and makes it the default when asked). A failure is told
    // through the prompt and leaves the dialog open; returns true when something was started.
    bool Apply();

private:
    void UpdateOk();
    void Browse();
    // The row of the list for m_apps[i], and back (-1 for a heading).
    int AppOfRow(int row) const;

    QString m_path;
    QString m_mimeType;
    QList<launcher::Application> m_apps;
    int m_registered = 0;
    QList<int> m_rowApp; // per list row: index into m_apps, -1 for a heading
    QListWidget* m_list = nullptr;
    QLineEdit* m_command = nullptr;
    QCheckBox* m_always = nullptr;
    QPushButton* m_ok = nullptr;
};
