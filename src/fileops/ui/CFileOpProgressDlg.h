#pragma once

#include <QDialog>

class CFileOpThread;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress window of one running file operation: modeless, owned by the main window, shown
// only when the operation is still running after half a second. It reads the operation's progress
// ten times a second (the engine never signals per file): the current item, items and bytes done
// of the total, and offers Cancel (as does closing the window). It is closed by its owner (the
// operation's window session) when the operation completes. UI thread only.
class CFileOpProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowDelayMs = 500;
    static constexpr int kRefreshMs = 100;

    CFileOpProgressDlg(CFileOpThread& op, QWidget* parent = nullptr);
    void Refresh();
    // While a question of the operation is open the window stays hidden (it would cover the
    // question); once answered, it shows after the usual delay if the work goes on.
    void HoldBack(bool held);

protected:
    void reject() override; // Escape and the close button cancel

private:
    void CancelOperation();
    CFileOpThread& m_op;
    QLabel* m_current = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_bytes = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_showTimer = nullptr;
    bool m_held = false;
};
