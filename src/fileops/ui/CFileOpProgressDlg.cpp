#include "CFileOpProgressDlg.h"

#include "FileOpTexts.h"

#include "fileops/CFileOpThread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CFileOpProgressDlg::CFileOpProgressDlg(CFileOpThread& op, QWidget* parent) : QDialog(parent), m_op(op) {
    const auto& req = op.Request();
    setWindowTitle(fileoptexts::ProgressTitle(req.kind, req.Has(fileop::FOF_ALLOWUNDO)));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("currentItem"));
    m_current->setMinimumWidth(420);
    m_current->setTextFormat(Qt::PlainText);
    layout->addWidget(m_current);
    m_bar = new QProgressBar(this);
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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(fileoptexts::Cancel(), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &CFileOpProgressDlg::CancelOperation);

    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &CFileOpProgressDlg::Refresh);
    m_timer->start();
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(kShowDelayMs);
    connect(m_showTimer, &QTimer::timeout, this, [this] {
        if (m_held)
            return;
        Refresh();
        show();
    });
    m_showTimer->start();
}

void CFileOpProgressDlg::HoldBack(bool held) {
    m_held = held;
    if (held) {
        if (!isVisible())
            m_showTimer->stop();
    } else if (!isVisible()) {
        m_showTimer->start();
    }
}

void CFileOpProgressDlg::Refresh() {
    const auto s = m_op.Progress().Take();
    if (m_cancel->isEnabled()) {
        m_current->setText(s.scanning && s.current.isEmpty() ? fileoptexts::Scanning() : s.current);
    }
    m_counts->setText(fileoptexts::Counts(s.itemsDone, s.itemsTotal));
    m_bytes->setText(fileoptexts::Bytes(s.bytesDone, s.bytesTotal));
    if (s.bytesTotal > 0)
        m_bar->setValue(int(qMin<qint64>(1000, s.bytesDone * 1000 / s.bytesTotal)));
    else if (s.itemsTotal > 0)
        m_bar->setValue(int(qMin<qint64>(1000, s.itemsDone * 1000 / s.itemsTotal)));
}

void CFileOpProgressDlg::CancelOperation() {
    m_op.Cancel();
    m_cancel->setEnabled(false);
    m_current->setText(fileoptexts::Cancelling());
}

void CFileOpProgressDlg::reject() {
    CancelOperation();
}
