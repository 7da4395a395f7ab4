/*
 * Shows the progress of a running operation and estimates its speed and time left. A repeating
 * timer drives Refresh, which takes one snapshot from the operation, updates the labels and the
 * bar, and feeds the byte count to the rate samples; a separate single-shot timer decides when the
 * window first appears. HoldBack and Finish steer that second timer through m_held and m_finished.
 * Cancelling only sends a request to the operation, and the window stays until Finish hides it.
 */
#include "CFileOpProgressDlg.h"

#include "FileOpTexts.h"

#include "fileops/CFileOpThread.h"
#include "platform/Fs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

// ---- CTransferRate --------------------------------------------------------------------------------

void CTransferRate::Add(std::int64_t ms, std::int64_t bytes) {
    // A sample that is not later than the last one replaces its byte count instead of being
    // appended. Times in the queue therefore rise strictly, and the span between the first and
    // last of two samples is never zero.
    if (!m_samples.empty() && ms <= m_samples.back().first) {
        m_samples.back().second = bytes;
        return;
    }
    m_samples.emplace_back(ms, bytes);
    // Keep one sample at or before the start of the window, so that the span is always whole.
    while (m_samples.size() > 2 && m_samples[1].first <= ms - kWindowMs)
        m_samples.pop_front();
}

std::optional<double> CTransferRate::BytesPerSecond() const {
    if (m_samples.size() < 2)
        return std::nullopt;
    const auto& [firstMs, firstBytes] = m_samples.front();
    const auto& [lastMs, lastBytes] = m_samples.back();
    const std::int64_t span = lastMs - firstMs;
    // The speed is the slope between the oldest and newest sample: 0 bytes at 0 ms and 3,000,000
    // at 1500 ms give 2,000,000 a second. Under one second of span, a single chunk would weigh too
    // much.
    if (span < kFirstMs)
        return std::nullopt;
    return double(std::max<std::int64_t>(0, lastBytes - firstBytes)) * 1000.0 / double(span);
}

std::optional<std::int64_t> CTransferRate::SecondsLeft(std::int64_t remaining) const {
    const std::optional<double> speed = BytesPerSecond();
    // A speed of 0 is refused here because it is the divisor below.
    if (!speed || *speed <= 0.0)
        return std::nullopt;
    // Rounded up, so that 2500 bytes at 1000 a second read as 3 seconds, and 0 appears only when
    // nothing remains.
    return std::int64_t(std::ceil(double(std::max<std::int64_t>(0, remaining)) / *speed));
}

// ---- CFileOpProgressDlg ---------------------------------------------------------------------------

CFileOpProgressDlg::CFileOpProgressDlg(CFileOpThread& op, QWidget* parent) : QDialog(parent), m_op(op) {
    const auto& req = op.Request();
    setWindowTitle(fileoptexts::ProgressTitle(req.kind, req.Has(fileop::FOF_ALLOWUNDO)));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    // Where the items go: the destination folder of a copy or move (for one target per item, the
    // folder of the first).
    if (req.kind == fileop::FO_COPY || req.kind == fileop::FO_MOVE) {
        if (req.OneTargetPerSource())
            m_destination = fs::Parent(req.dests.value(0));
        else
            m_destination = req.dests.value(0);
    }
    m_destinationLabel = new QLabel(this);
    m_destinationLabel->setObjectName(QStringLiteral("destination"));
    m_destinationLabel->setTextFormat(Qt::PlainText);
    m_destinationLabel->setVisible(!m_destination.isEmpty());
    m_destinationLabel->setToolTip(m_destination);
    layout->addWidget(m_destinationLabel);
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("currentItem"));
    m_current->setMinimumWidth(420);
    m_current->setTextFormat(Qt::PlainText);
    layout->addWidget(m_current);
    m_bar = new QProgressBar(this);
    // The bar counts in thousandths, since QProgressBar takes int values and 64-bit byte counts
    // might not fit.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto* row = new QHBoxLayout;
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("counts"));
    m_bytes = new QLabel(this);
    m_bytes->setObjectName(QStringLiteral("bytes"));
    row->addWidget(m_counts);
    row->addStretch(1);
    row->addWidget(m_bytes);
    layout->addLayout(row);
    auto* rateRow = new QHBoxLayout;
    m_speed = new QLabel(this);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_timeLeft = new QLabel(this);
    m_timeLeft->setObjectName(QStringLiteral("timeLeft"));
    rateRow->addWidget(m_speed);
    rateRow->addStretch(1);
    rateRow->addWidget(m_timeLeft);
    layout->addLayout(rateRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(fileoptexts::Cancel(), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &CFileOpProgressDlg::CancelOperation);
    ShowDestination();

    m_clock.start();
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &CFileOpProgressDlg::Refresh);
    m_timer->start();
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(kShowDelayMs);
    connect(m_showTimer, &QTimer::timeout, this, [this] {
        // HoldBack stops this timer for a hidden window; the flag also covers a timeout that
        // arrives while a question is open.
        if (m_held)
            return;
        // Fills the labels and the bar first, so that the window does not appear with stale
        // contents.
        Refresh();
        show();
    });
    m_showTimer->start();
}

// Only a hidden window is affected: one already on screen stays there and can serve as the parent
// of the question. On release the timer starts from zero, so the full delay of 500 ms runs again
// after the answer.
void CFileOpProgressDlg::HoldBack(bool held) {
    m_held = held;
    if (m_finished)
        return;
    if (held) {
        if (!isVisible())
            m_showTimer->stop();
    } else if (!isVisible()) {
        m_showTimer->start();
    }
}

void CFileOpProgressDlg::Finish() {
    // With this flag set, a later HoldBack(false) returns before it can start the show timer
    // again.
    m_finished = true;
    m_showTimer->stop();
    m_timer->stop();
    hide();
}

QString CFileOpProgressDlg::SpeedText(double bytesPerSecond) {
    // Negative speeds become 0 and fractions are rounded to whole bytes. The traditional format
    // divides by 1024, so 1536 bytes are shown as 1.5 of the next unit.
    const qint64 bytes = qint64(std::llround(std::max(0.0, bytesPerSecond)));
    return QLocale(QLocale::Korean).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat) +
           QStringLiteral("/초");
}

// Shows at most two units and cuts off the rest: 65 gives 1분 5초, while 3725 gives 1시간 2분, its last
// 5 seconds dropped.
QString CFileOpProgressDlg::TimeLeftText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    QString span;
    if (seconds < 60)
        span = QStringLiteral("%1초").arg(seconds);
    else if (seconds < 3600)
        span = QStringLiteral("%1분 %2초").arg(seconds / 60).arg(seconds % 60);
    else
        span = QStringLiteral("%1시간 %2분").arg(seconds / 3600).arg(seconds % 3600 / 60);
    return QStringLiteral("남은 시간: 약 %1").arg(span);
}

void CFileOpProgressDlg::ShowDestination() {
    if (m_destination.isEmpty())
        return;
    // A long path is shortened in its middle so that the window keeps its width.
    const QString prefix = QStringLiteral("대상: ");
    // The space left for the path is the width of the current-item label less the prefix, and at
    // least 120 pixels, so that a narrow window still shows part of the path. The tooltip keeps
    // the full path.
    const int room =
        std::max(120, m_current->width() - m_destinationLabel->fontMetrics().horizontalAdvance(prefix));
    m_destinationLabel->setText(
        prefix + m_destinationLabel->fontMetrics().elidedText(m_destination, Qt::ElideMiddle, room));
}

void CFileOpProgressDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Shortens again from the full m_destination, not from the text shown, so a wider window
    // brings back more of the path.
    ShowDestination();
}

void CFileOpProgressDlg::Refresh() {
    const auto s = m_op.Progress().Take();
    // The disabled button doubles as the mark of a cancelled operation: from then on the
    // cancelling text must not be overwritten by item names.
    if (m_cancel->isEnabled()) {
        m_current->setText(s.scanning && s.current.isEmpty() ? fileoptexts::Scanning() : s.current);
    }
    m_counts->setText(fileoptexts::Counts(s.itemsDone, s.itemsTotal));
    m_bytes->setText(fileoptexts::Bytes(s.bytesDone, s.bytesTotal));
    // Bytes lead when their total is known, otherwise items do: 300 of 1200 gives 250 thousandths.
    // The cap covers a done count that has passed the total. With neither total the bar keeps its
    // value.
    if (s.bytesTotal > 0)
        m_bar->setValue(int(qMin<qint64>(1000, s.bytesDone * 1000 / s.bytesTotal)));
    else if (s.itemsTotal > 0)
        m_bar->setValue(int(qMin<qint64>(1000, s.itemsDone * 1000 / s.itemsTotal)));

    const std::int64_t now = m_clock.elapsed();
    m_rate.Add(now, s.bytesDone);
    // Samples are added on each refresh, but the two texts change only once a second. The starting
    // value of -1 lets the first refresh through.
    if (m_lastRateMs >= 0 && now - m_lastRateMs < kRateRefreshMs)
        return;
    m_lastRateMs = now;
    const std::optional<double> speed = m_rate.BytesPerSecond();
    // While items are still being counted the byte total may grow, so no time left is given; the
    // speed needs only a total above 0.
    const bool counting = s.scanning || s.bytesTotal <= 0;
    m_speed->setText(speed && s.bytesTotal > 0 ? SpeedText(*speed) : QString());
    const std::optional<std::int64_t> left =
        counting ? std::nullopt : m_rate.SecondsLeft(s.bytesTotal - s.bytesDone);
    m_timeLeft->setText(left ? TimeLeftText(*left) : QString());
}

// Does not wait for the operation to stop. The button is disabled so that Refresh leaves the
// cancelling text in place.
void CFileOpProgressDlg::CancelOperation() {
    m_op.Cancel();
    m_cancel->setEnabled(false);
    m_current->setText(fileoptexts::Cancelling());
}

// QDialog::reject is deliberately not called, as it would hide the window while the operation is
// still winding down.
void CFileOpProgressDlg::reject() {
    CancelOperation();
}
