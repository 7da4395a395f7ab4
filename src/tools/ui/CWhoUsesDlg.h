#pragma once

#include "tools/WhoUses.h"

#include <QDialog>

#include <memory>
#include <thread>

class CSaveStateInDialog;
class QLabel;
class QTreeWidget;

// "공유 중인 프로세스 보기": lists the processes that hold a file open (pid and program), found by
// whouses::FindHolders on a worker so that the window never waits on a file system; the status line
// says how many, and that some processes could not be looked at when that happened. The list
// layout is kept under "SharedFile". Modal; UI thread.
class CWhoUsesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWhoUsesDlg(const QString& path, QWidget* parent = nullptr);
    ~CWhoUsesDlg() override;

    // The status line's text, the text of the list's rows.
    QString StatusText() const;
    QTreeWidget* List() const { return m_list; }
    bool IsSearching() const { return m_searching; }

    // The status line for a finished scan.
    static QString StatusFor(const whouses::Scan& scan);

signals:
    void searched();

protected:
    void done(int result) override;

private:
    void Show(const whouses::Scan& scan);

    QTreeWidget* m_list;
    QLabel* m_status;
    std::unique_ptr<CSaveStateInDialog> m_state;
    bool m_searching = true;
    std::jthread m_worker;
};
