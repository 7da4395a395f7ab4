/*
 * Shows which processes hold one file open. The constructor builds the window with a waiting text
 * and then starts a thread that runs the scan. The result is posted back to the UI thread, where
 * Show() fills the list, sets the status line and emits searched(). The worker uses the dialog's
 * pointer, so the destructor waits for it to end.
 */
#include "CWhoUsesDlg.h"

#include "platform/PathCodec.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kStateName = QStringLiteral("SharedFile");

} // namespace

CWhoUsesDlg::CWhoUsesDlg(const QString& path, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("공유 중인 프로세스 보기"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* file = new QLineEdit(PathCodec::DisplayForm(path));
    file->setReadOnly(true);
    layout->addWidget(file);
    m_list = new QTreeWidget;
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("No"), QStringLiteral("PID"), QStringLiteral("프로세스")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->resizeSection(0, 30);
    m_list->header()->resizeSection(1, 50);
    m_list->header()->resizeSection(2, 200);
    m_list->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    m_list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_list, 1);
    m_status = new QLabel(QStringLiteral("찾는 중..."));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWhoUsesDlg::accept);
    layout->addWidget(buttons);
    resize(340, 320);
    // The sizes set above are the defaults for a first run; restoring comes after them so that a
    // stored layout wins.
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AttachList(m_list->header());
    m_state->Restore(kStateName);

    setCursor(Qt::BusyCursor);
    // Started last, when the widgets that Show() fills exist. The path is captured by value
    // because the caller's string may be gone before the scan ends.
    m_worker = std::jthread([this, path] {
        const whouses::Scan scan = whouses::FindHolders(path);
        // Queued, so the inner lambda runs in the dialog's thread, where widgets may be touched,
        // with its own copy of the scan. If the dialog is destroyed first, Qt drops the pending
        // call.
        QMetaObject::invokeMethod(
            this, [this, scan] { Show(scan); }, Qt::QueuedConnection);
    });
}

CWhoUsesDlg::~CWhoUsesDlg() {
    if (m_worker.joinable())
        m_worker.join(); // a scan of /proc does not block
}

QString CWhoUsesDlg::StatusFor(const whouses::Scan& scan) {
    if (!scan.fileFound)
        return QStringLiteral("파일을 찾을 수 없습니다.");
    QString text = scan.holders.empty()
                       ? QStringLiteral("사용 중인 프로세스가 없습니다.")
                       : QStringLiteral("총 %1개 프로세스가 사용 중입니다.").arg(scan.holders.size());
    // Added to either text: with no holders and 3 unreadable processes, the line says that none
    // was found and that 3 could not be examined.
    if (scan.unreadable > 0)
        text += QStringLiteral(" (다른 사용자의 프로세스 %1개는 살펴볼 수 없었습니다.)").arg(scan.unreadable);
    return text;
}

void CWhoUsesDlg::Show(const whouses::Scan& scan) {
    // Posting this call was the worker's last act, so the wait is short.
    if (m_worker.joinable())
        m_worker.join();
    QList<QTreeWidgetItem*> rows;
    for (const whouses::Holder& h : scan.holders) {
        auto* row = new QTreeWidgetItem(
            {QString::number(rows.size() + 1), QString::number(h.pid), PathCodec::DisplayForm(h.name)});
        row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (h.mapped)
            row->setToolTip(2, QStringLiteral("파일을 메모리에 올려 쓰고 있습니다."));
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
    m_status->setText(StatusFor(scan));
    unsetCursor();
    // Cleared before the signal, so a slot that asks IsSearching() gets false.
    m_searching = false;
    emit searched();
}

QString CWhoUsesDlg::StatusText() const {
    return m_status->text();
}

// QDialog routes accepting, rejecting and closing the window through here, so the layout is saved
// whichever way the user leaves.
void CWhoUsesDlg::done(int result) {
    m_state->Save(kStateName);
    QDialog::done(result);
}
