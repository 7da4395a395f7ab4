#pragma once

#include "checksum/CChecksumVerifier.h"
#include "checksum/ChecksumList.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class CSaveStateInDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "CRC checksum 검사": reads the SFV and MD5 lists given when it opens (rows numbered across all of
// them), checks every file they name against the base folder on a worker (CChecksumVerifier) with
// progress and "중지", and shows each result and a summary. After a complete run "검사" is
// disabled; after a stop it checks all rows again. It cannot be closed while the worker runs. A
// list that gives no rows says why in the status line. The list layout and size are kept under
// "CRCCheck". Modal; UI thread.
class CCRCCheckDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCRCCheckDlg(const QString& baseFolder, QWidget* parent = nullptr);
    ~CCRCCheckDlg() override;

    void AddChecksumFile(const QString& path);
    // Reads the lists (done when the dialog opens; tests call it to look before).
    void Parse();

    void StartOrStop();
    bool IsBusy() const { return m_busy; }
    QString StatusText() const;
    int ProgressValue() const;
    int RowCount() const;
    // The text of a cell of the list ("No", "파일", "검사할 파일", "CRC Code", "결과").
    QString Cell(int row, int column) const;
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CloseButton() const { return m_close; }
    QTreeWidget* List() const { return m_list; }

    // Called on the worker after each item (done so far): tests press "중지" at an exact point.
    void SetProgressHookForTesting(std::function<void(int done)> hook) { m_hook = std::move(hook); }
    void RequestStop() { m_worker.request_stop(); }

signals:
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SetBusy(bool busy);
    void ShowProgress();
    void Finished(const checksum::VerifyResult& result);

    QString m_base;
    QStringList m_paths;
    std::vector<checksum::ChecksumListFile> m_lists;
    bool m_parsed = false;
    int m_rows = 0;
    QLineEdit* m_baseEdit;
    QTreeWidget* m_list;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_start;
    QPushButton* m_close;
    bool m_busy = false;
    std::atomic<int> m_done{0};
    QTimer m_progressTimer;
    std::function<void(int)> m_hook;
    std::jthread m_worker;
    std::unique_ptr<CSaveStateInDialog> m_state;
};
