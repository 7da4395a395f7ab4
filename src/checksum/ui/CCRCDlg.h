#pragma once

#include "checksum/CChecksumCreator.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CSaveStateInDialog;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "CRC Checksum 생성": writes an SFV or MD5 checksum file for the files given, one for all or one
// per file, on a worker (CChecksumCreator) with progress and "중지". It closes by itself when every
// file was listed; after a failure, a stop or files that could not be read, it stays and says so,
// ready for another run over all the files. A checksum file that exists already is replaced only
// after one question. It cannot be closed while the worker runs. The list layout and size are kept
// under "CRC". Modal; UI thread.
class CCRCDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCRCDlg(QWidget* parent = nullptr);
    ~CCRCDlg() override;

    void AddFile(const QString& path);
    void SetOutputPath(const QString& path);

    // "생성", or "중지" while running.
    void StartOrStop();
    // "...": the save-file dialog; tests replace it (returns "" for none).
    using SaveChooser = std::function<QString(const QString& start)>;
    void SetSaveChooser(SaveChooser chooser) { m_chooseSave = std::move(chooser); }
    void Browse();

    bool IsBusy() const { return m_busy; }
    QString StatusText() const;
    int ProgressValue() const;
    QLineEdit* OutputEdit() const { return m_output; }
    QComboBox* TypeCombo() const { return m_type; }
    QCheckBox* PerFileBox() const { return m_perFile; }
    QPushButton* StartButton() const { return m_start; }
    QTreeWidget* List() const { return m_list; }
    const checksum::CreateResult& LastResult() const { return m_result; }

    // Called on the worker after each item (done so far): tests press "중지" at an exact point.
    void SetProgressHookForTesting(std::function<void(int done)> hook) { m_hook = std::move(hook); }
    void RequestStop() { m_worker.request_stop(); }

signals:
    void runFinished();

protected:
    void done(int result) override;

private:
    void SetBusy(bool busy);
    void ShowProgress();
    void Finished(const checksum::CreateResult& result);

    QStringList m_items;
    QLineEdit* m_output;
    QPushButton* m_browse;
    QComboBox* m_type;
    QCheckBox* m_perFile;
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
    checksum::CreateResult m_result;
    SaveChooser m_chooseSave;
    std::unique_ptr<CSaveStateInDialog> m_state;
};
