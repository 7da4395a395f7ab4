#pragma once

#include "tools/CTextJoiner.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CSaveStateInDialog;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "텍스트 문서 합치기": joins the text files handed over by the file list, in an order the user can
// change with "↑" and "↓", into one new file written as "ANSI" (8-bit text) or "UNICODE" (UTF-16),
// on a worker (CTextJoiner) with progress and stop. The output is chosen with a save dialog; an
// existing file is replaced only after a question, a listed source never. The dialog stays open
// after a run and says how it went. The list layout is kept under "TextJoin". Modal; UI thread.
class CTextJoinDlg : public QDialog {
    Q_OBJECT
public:
    CTextJoinDlg(const QStringList& sources, QWidget* parent = nullptr);
    ~CTextJoinDlg() override;

    // "합치기": asks for the output and starts the worker; while it runs, "중지" stops it.
    void StartOrStop();
    // "↑" / "↓": moves the path of the current row one place up or down.
    void MoveCurrent(int delta);
    bool IsBusy() const { return m_busy; }
    QStringList Sources() const;
    QString CountText() const;

    // Tests answer the save dialog through this.
    std::function<QString()> askOutput;

    QComboBox* EncodingBox() const { return m_encoding; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* JoinButton() const { return m_join; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    void done(int result) override;

private:
    void SetBusy(bool busy);
    void ShowProgress();
    void Finished(const CTextJoiner::Result& result);

    QComboBox* m_encoding;
    QTreeWidget* m_list;
    QPushButton* m_up;
    QPushButton* m_down;
    QProgressBar* m_progress;
    QLabel* m_count;
    QPushButton* m_join;
    QPushButton* m_close;
    std::unique_ptr<CSaveStateInDialog> m_state;

    bool m_busy = false;
    QString m_output;
    std::jthread m_worker;
    std::atomic<int> m_done{0};
    QTimer m_progressTimer;
};
