#pragma once

#include <QObject>
#include <QString>

class CMainFrame;
class QDialog;

// The program's manual: the Korean pages of the data folder ("help"), opened in the desktop's
// browser. Before a page opens, the pages are laid out in the cache folder together with the
// pages made from the tables in use (every menu entry with its key, the shortcuts), so that the
// links between them work and the keys shown are the keys in force. F1 in any dialog opens that
// dialog's part of the dialog page. Owned by the frame; UI thread.
class CHelpPages : public QObject {
    Q_OBJECT
public:
    explicit CHelpPages(CMainFrame& frame);
    ~CHelpPages() override;

    // Where the pages come from: the data folder's "help" when empty (tests name the sources).
    QString sourceFolder;

    // Lays the pages out; the folder, "" when it could not be written.
    QString Prepare() const;
    // Opens page ("menus.html", "dialogs.html#CRenameDlg"); false when it is not there.
    bool Open(const QString& page) const;
    // The page of a dialog: its part of the dialog page.
    static QString PageOf(const QDialog* dialog);
    // The menu page: every entry of the menu bar, with its first key and what it does.
    QString MenusPage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainFrame& m_frame;
};
