/*
 * Shows checksum lists as rows and checks them against a base folder on a worker thread. Paths
 * added beforehand are parsed once, when the dialog is shown or a run starts, and the entries of
 * m_lists in order become the rows. StartOrStop launches the worker, which publishes its count
 * through m_done; a timer on the UI thread turns that into progress. The result arrives by a
 * queued call to Finished, where results[r] belongs to row r, so the rows must keep the order of
 * the parsed entries.
 */
#include "CCRCCheckDlg.h"

#include "checksum/ChecksumTexts.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace checksum;

namespace {
const QString kStateName = QStringLiteral("CRCCheck");
// Position of "결과" in the header labels set by the constructor; the two must change together.
constexpr int kResultColumn = 4;
} // namespace

CCRCCheckDlg::CCRCCheckDlg(const QString& baseFolder, QWidget* parent) : QDialog(parent), m_base(baseFolder) {
    setWindowTitle(QStringLiteral("CRC checksum 검사"));
    auto* baseLabel = new QLabel(QStringLiteral("경로명(&P):"));
    m_baseEdit = new QLineEdit(PathCodec::DisplayForm(baseFolder));
    m_baseEdit->setReadOnly(true);
    baseLabel->setBuddy(m_baseEdit);
    auto* listLabel = new QLabel(QStringLiteral("검사할 파일들(&L):"));
    m_list = new QTreeWidget;
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("No"), QStringLiteral("파일"), QStringLiteral("검사할 파일"),
                             QStringLiteral("CRC Code"), QStringLiteral("결과")});
    const int widths[] = {40, 150, 150, 90, 90};
    for (int c = 0; c < 5; ++c)
        m_list->setColumnWidth(c, widths[c]);
    listLabel->setBuddy(m_list);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_status = new QLabel;
    m_status->setWordWrap(true);
    m_start = new QPushButton(QStringLiteral("검사"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &CCRCCheckDlg::StartOrStop);
    m_close = new QPushButton(QStringLiteral("닫기"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &CCRCCheckDlg::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(baseLabel, 0, 0);
    grid->addWidget(m_baseEdit, 0, 1);
    grid->addWidget(listLabel, 1, 0, 1, 2);
    grid->addWidget(m_list, 2, 0, 1, 2);
    grid->addWidget(m_progress, 3, 0, 1, 2);
    grid->addWidget(m_status, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_close);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    // The count is polled, so the UI redraws at most about 20 times a second however fast the
    // worker gets through small files.
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, &CCRCCheckDlg::ShowProgress);
    resize(600, 440);
    // Comes after the default widths and size, so that a saved layout can replace them.
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AttachList(m_list->header());
    m_state->Restore(kStateName);
}

// The worker reaches members through this, so it is stopped and joined before they go. A Finished
// call still queued is dropped, as Qt discards events posted to a destroyed QObject.
CCRCCheckDlg::~CCRCCheckDlg() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

// Takes effect only before the first Parse; the lists are not read a second time.
void CCRCCheckDlg::AddChecksumFile(const QString& path) {
    m_paths.append(path);
}

void CCRCCheckDlg::showEvent(QShowEvent* event) {
    Parse();
    QDialog::showEvent(event);
}

void CCRCCheckDlg::Parse() {
    // m_parsed is never cleared, so m_lists and the rows stay fixed and the worker can read
    // m_lists without a lock.
    if (m_parsed)
        return;
    m_parsed = true;
    m_lists = LoadChecksumLists(m_paths);
    QList<QTreeWidgetItem*> rows;
    QStringList problems;
    for (const ChecksumListFile& f : m_lists) {
        const QString shown = PathCodec::DisplayForm(f.fileName);
        for (const ChecksumEntry& e : f.list.entries) {
            // Numbers run on from list to list: after a first list of 3 entries, the second starts
            // at 4. The last cell stays blank for the result.
            auto* row = new QTreeWidgetItem({QString::number(rows.size() + 1), shown,
                                             PathCodec::DisplayForm(e.displayName),
                                             QString::fromLatin1(e.expected), QString()});
            row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
            rows.append(row);
        }
        // Asked for lists with rows too, since one can have entries and still have left out
        // overlong lines.
        if (const QString p = texts::ListProblemText(f, shown); !p.isEmpty())
            problems << p;
    }
    m_list->addTopLevelItems(rows);
    m_rows = int(rows.size());
    // With a range of 0 to 0 QProgressBar shows its busy animation, so an empty set of lists gets
    // a maximum of 1.
    m_progress->setRange(0, std::max(1, m_rows));
    m_progress->setValue(0);
    QString status = texts::VerifyReadyText(int(m_lists.size()));
    if (!problems.isEmpty())
        status += QLatin1Char('\n') + problems.join(QLatin1Char('\n'));
    m_status->setText(status);
}

QString CCRCCheckDlg::StatusText() const {
    return m_status->text();
}

int CCRCCheckDlg::ProgressValue() const {
    return m_progress->value();
}

int CCRCCheckDlg::RowCount() const {
    return m_list->topLevelItemCount();
}

QString CCRCCheckDlg::Cell(int row, int column) const {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

// The start button stays enabled in both states because it also serves as the stop button.
void CCRCCheckDlg::SetBusy(bool busy) {
    m_busy = busy;
    m_start->setText(busy ? QStringLiteral("중지") : QStringLiteral("검사"));
    m_list->setEnabled(!busy);
    m_close->setEnabled(!busy);
}

// While busy a press only requests a stop. m_busy stays set until Finished runs, so further
// presses repeat the request and cannot start a second worker.
void CCRCCheckDlg::StartOrStop() {
    if (m_busy) {
        m_worker.request_stop();
        return;
    }
    Parse();
    if (m_rows == 0) {
        IPrompt::Current().Ask(texts::NothingToVerifyText(), IPrompt::Ok, IPrompt::Error);
        return;
    }
    for (int r = 0; r < m_rows; ++r)
        m_list->topLevelItem(r)->setText(kResultColumn, QString());
    // Reset before the thread exists, or ShowProgress below would show the count of the previous,
    // stopped run.
    m_done = 0;
    m_progress->setValue(0);
    SetBusy(true);
    ShowProgress();
    m_progressTimer.start();
    m_worker = std::jthread([this](std::stop_token stop) {
        const VerifyResult result = CChecksumVerifier::Run(m_base, m_lists, stop, [this](int done, int) {
            // Relaxed order is enough: the number stands alone, and the results travel with the
            // queued call.
            m_done.store(done, std::memory_order_relaxed);
            if (m_hook)
                m_hook(done);
        });
        // Widgets belong to the UI thread, so Finished is queued there, with its own copy of the
        // result because the local one ends with the thread function.
        QMetaObject::invokeMethod(
            this, [this, result] { Finished(result); }, Qt::QueuedConnection);
    });
}

void CCRCCheckDlg::ShowProgress() {
    const int done = m_done.load(std::memory_order_relaxed);
    m_progress->setValue(done);
    m_status->setText(texts::ProgressText(done, m_rows));
}

void CCRCCheckDlg::Finished(const VerifyResult& result) {
    // Queuing this call was the worker's last act, so the join hardly waits.
    if (m_worker.joinable())
        m_worker.join();
    m_progressTimer.stop();
    m_list->setUpdatesEnabled(false);
    // Rows without a result keep the blank cell that StartOrStop gave them.
    for (int r = 0; r < int(result.results.size()) && r < m_rows; ++r)
        m_list->topLevelItem(r)->setText(kResultColumn,
                                         texts::EntryResultText(result.results[std::size_t(r)]));
    m_list->setUpdatesEnabled(true);
    SetBusy(false);
    m_progress->setValue(result.checked);
    m_status->setText(texts::VerifyResultText(result));
    if (result.outcome == VerifyOutcome::Done)
        m_start->setEnabled(false);
    // Works only after SetBusy(false), as a disabled button cannot take the focus.
    m_close->setFocus();
    emit runFinished();
}

// Close button, Esc and the window's close all arrive here through reject(), so this one test
// keeps the dialog open during a run.
void CCRCCheckDlg::done(int result) {
    if (m_busy)
        return;
    m_state->Save(kStateName);
    QDialog::done(result);
}
