#pragma once

#include "platform/Launcher.h"

#include <QDialog>

class QListWidget;

// "Open with": the applications that declare the file's type (its MIME type and the types it
// derives from), chosen from a list and started on the file directly (no shell). UI thread.
class COpenWithDlg : public QDialog {
    Q_OBJECT
public:
    explicit COpenWithDlg(const QString& path, QWidget* parent = nullptr);
    // Shows the dialog; returns true when an application was started on the file.
    static bool Run(const QString& path, QWidget* parent);
    const QList<launcher::Application>& Applications() const { return m_apps; }

private:
    QString m_path;
    QList<launcher::Application> m_apps;
    QListWidget* m_list = nullptr;
};
