#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

class CFileOpThread;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The speed of a transfer from samples of (milliseconds, bytes done so far), taken over the last
// few seconds so that it follows a change of pace without jumping at every chunk. Plain data.
class CTransferRate {
public:
    static constexpr std::int64_t kWindowMs = 3000; // the span the speed is averaged over
    static constexpr std::int64_t kFirstMs = 1000;  // no speed before this much has been seen

    void Add(std::int64_t ms, std::int64_t bytes);
    // Bytes a second over the window; nullopt until kFirstMs of samples exist.
    std::optional<double> BytesPerSecond() const;
    // Seconds left for remaining bytes at the current speed; nullopt without a speed (or at 0).
    std::optional<std::int64_t> SecondsLeft(std::int64_t remaining) const;

private:
    std::deque<std::pair<std::int64_t, std::int64_t>> m_samples;
};

// The progress window of one running file operation: modeless, owned by the main window, shown
// only when the operation is still running after half a second. It reads the operation's progress
// ten times a second (the engine never signals per file): the destination folder, the current
// item, items and bytes done of the total, and, once a second, the speed and the time left; it
// offers Cancel (as does closing the window). It is closed by its owner (the operation's window
// session) when the operation completes. UI thread only.
class CFileOpProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowDelayMs = 500;
    static constexpr int kRefreshMs = 100;
    static constexpr int kRateRefreshMs = 1000; // speed and time left change at a calm pace

    CFileOpProgressDlg(CFileOpThread& op, QWidget* parent = nullptr);
    void Refresh();
    // While a question of the operation is open the window stays hidden (it would cover the
    // question); once answered, it shows after the usual delay if the work goes on.
    void HoldBack(bool held);
    // The operation has ended: the window hides and never shows again. (Its deletion may wait
    // behind a message shown next, whose event loop would otherwise let it appear late.)
    void Finish();

    // "12.3 MB/초"
    static QString SpeedText(double bytesPerSecond);
    // "남은 시간: 약 1분 5초"
    static QString TimeLeftText(std::int64_t seconds);

protected:
    void reject() override; // Escape and the close button cancel
    void resizeEvent(QResizeEvent* event) override;

private:
    void CancelOperation();
    void ShowDestination();
    CFileOpThread& m_op;
    QString m_destination;
    QLabel* m_destinationLabel = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_bytes = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_timeLeft = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_showTimer = nullptr;
    QElapsedTimer m_clock;
    CTransferRate m_rate;
    std::int64_t m_lastRateMs = -1;
    bool m_held = false;
    bool m_finished = false;
};
