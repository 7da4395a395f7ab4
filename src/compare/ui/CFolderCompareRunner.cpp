/*
 * Compares the folders shown in a frame's two panes on a worker thread and selects in each pane
 * the files the result names. A start creates a runner as a child of the frame; the runner hands
 * the two paths to CSyncDirs and posts the marks back to the UI thread. There Finish applies them,
 * reports the outcome and schedules the runner's own deletion. Progress travels through two atomic
 * byte counters, which a timer reads for a window that appears after a delay. Stop just requests
 * the end, and the run still goes through Finish unless the runner is destroyed first.
 */
#include "CFolderCompareRunner.h"

#include "app/ui/CExplorerView.h"
#include "app/ui/CMainFrame.h"
#include "compare/CSyncDirs.h"
#include "filelist/CExplorerCtrl.h"
#include "foldertree/ui/CFolderCtrl.h" // CExplorerView.h needs it complete
#include "platform/IPrompt.h"

#include <QItemSelection>
#include <QProgressDialog>

#include <algorithm>
#include <vector>

bool CFolderCompareRunner::CanStart(const CMainFrame& frame) {
    if (!frame.IsSplit() || Running(frame))
        return false;
    for (int i = 0; i < 2; ++i) {
        const CExplorerView* pane = frame.GetPane(i);
        if (!pane || pane->CurrentFsPath().isEmpty())
            return false;
    }
    return true;
}

// Weaker than CanStart: an unsplit frame passes, so that StartOrSayWhy can answer with a message
// instead of doing nothing.
bool CFolderCompareRunner::CanAsk(const CMainFrame& frame) {
    return frame.GetPane(-1) && !Running(frame);
}

QString CFolderCompareRunner::NeedsTwoPanesText() {
    return QStringLiteral("폴더 비교 기능은 수직이나 수평으로 분할된 창에서만 지원합니다.");
}

CFolderCompareRunner* CFolderCompareRunner::StartOrSayWhy(CMainFrame* frame) {
    if (!frame || !CanAsk(*frame))
        return nullptr;
    if (!frame->IsSplit()) {
        IPrompt::Current().Ask(NeedsTwoPanesText(), IPrompt::Ok, IPrompt::Error);
        return nullptr;
    }
    // CanAsk has ruled out a running comparison and the split is checked above, so what fails here
    // is a missing pane or an empty path.
    if (!CanStart(*frame)) {
        // A pane without a file-system folder lists nothing: nothing differs.
        IPrompt::Current().Ask(foldercompare::IdenticalText(), IPrompt::Ok, IPrompt::NoIcon);
        return nullptr;
    }
    return Start(frame);
}

// A runner counts until Finish sets m_done. One that was stopped still blocks a new start until
// its worker has ended, while one that waits for its deferred deletion no longer does.
CFolderCompareRunner* CFolderCompareRunner::Running(const CMainFrame& frame) {
    for (CFolderCompareRunner* r :
         frame.findChildren<CFolderCompareRunner*>(QString(), Qt::FindDirectChildrenOnly))
        if (!r->m_done)
            return r;
    return nullptr;
}

CFolderCompareRunner* CFolderCompareRunner::Start(CMainFrame* frame) {
    if (!frame || !CanStart(*frame))
        return nullptr;
    auto* runner = new CFolderCompareRunner(frame, frame->GetPane(0)->CurrentFsPath(),
                                            frame->GetPane(1)->CurrentFsPath());
    runner->Run();
    return runner;
}

CFolderCompareRunner::CFolderCompareRunner(CMainFrame* frame, const QString& first, const QString& second)
    : QObject(frame),
      m_frame(frame), m_panes{frame->GetPane(0), frame->GetPane(1)}, m_folders{first, second} {
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(ProgressDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &CFolderCompareRunner::ShowProgress);
    // The progress window is refreshed ten times a second, not on every block read.
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &CFolderCompareRunner::UpdateProgress);
}

CFolderCompareRunner::~CFolderCompareRunner() {
    // The worker writes to members of this object, so it must end before they are destroyed.
    // Requesting the stop first keeps the wait short, as CSyncDirs polls the token between files
    // and blocks.
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
    // The window's parent is the frame, not the runner, so it would outlive the runner if it were
    // not deleted here.
    delete m_dialog;
}

void CFolderCompareRunner::Run() {
    m_showTimer.start();
    const QString first = m_folders[0], second = m_folders[1];
    m_worker = std::jthread([this, first, second](std::stop_token stop) {
        CSyncDirs sync(first, second);
        sync.SetRecursive(false);
        const int rc = sync.Compare(stop, [this](std::uint64_t done, std::uint64_t total) {
            // Runs on the worker thread, so it touches no widget and leaves the drawing to
            // UpdateProgress.
            m_bytesDone.store(done, std::memory_order_relaxed);
            m_bytesTotal.store(total, std::memory_order_relaxed);
        });
        foldercompare::Marks marks = foldercompare::MarksOf(sync, rc);
        // Queued to the UI thread; dropped by Qt if the runner is destroyed first (its destructor
        // waits for this thread, so the object is whole while the event is posted).
        QMetaObject::invokeMethod(
            this, [this, marks = std::move(marks)] { Finish(marks); }, Qt::QueuedConnection);
    });
}

void CFolderCompareRunner::Stop() {
    if (m_done)
        return;
    // Finish checks this flag before the marks, so a cancel wins even when the complete result is
    // already queued.
    m_stopped = true;
    m_worker.request_stop();
    m_showTimer.stop();
    m_progressTimer.stop();
    if (m_dialog)
        m_dialog->hide();
}

QProgressDialog* CFolderCompareRunner::ProgressDialog() const {
    return m_dialog && m_dialog->isVisible() ? m_dialog.data() : nullptr;
}

void CFolderCompareRunner::ShowProgress() {
    if (m_done || m_stopped || !m_frame)
        return;
    auto* dlg = new QProgressDialog(QStringLiteral("폴더 비교 중..."), QStringLiteral("취소"), 0, 0, m_frame);
    dlg->setWindowTitle(QStringLiteral("폴더 비교"));
    dlg->setWindowModality(Qt::WindowModal);
    // By default the window resets and hides itself at its maximum. Here Stop and Finish decide
    // when it goes.
    dlg->setAutoClose(false);
    dlg->setAutoReset(false);
    dlg->setMinimumDuration(0);
    connect(dlg, &QProgressDialog::canceled, this, &CFolderCompareRunner::Stop);
    m_dialog = dlg;
    UpdateProgress();
    dlg->show();
    m_progressTimer.start();
    emit progressShown();
}

void CFolderCompareRunner::UpdateProgress() {
    if (!m_dialog)
        return;
    const std::uint64_t total = m_bytesTotal.load(std::memory_order_relaxed);
    const std::uint64_t done = m_bytesDone.load(std::memory_order_relaxed);
    // This also keeps the division below from a zero total, which remains when no pair needs its
    // contents read.
    if (total == 0) {
        m_dialog->setRange(0, 0); // still listing: a busy bar
        return;
    }
    // Per mille, so that byte counts beyond int never reach the bar.
    m_dialog->setRange(0, 1000);
    // For example, 750000 of 3000000 bytes gives 250. A pair that differs adds no bytes after its
    // first differing block, so the bar may end below 1000.
    m_dialog->setValue(int(std::min<std::uint64_t>(1000, done * 1000 / total)));
}

// The marks belong to the panes and paths taken at the start. A closed split, a replaced pane or a
// move to another folder makes them meaningless.
bool CFolderCompareRunner::PanesUnchanged() const {
    if (!m_frame || !m_frame->IsSplit())
        return false;
    for (int i = 0; i < 2; ++i) {
        if (!m_panes[i] || m_frame->GetPane(i) != m_panes[i] || m_panes[i]->CurrentFsPath() != m_folders[i])
            return false;
    }
    return true;
}

void CFolderCompareRunner::Finish(const foldercompare::Marks& marks) {
    if (m_worker.joinable())
        m_worker.join(); // it has posted this call and is about to end
    m_done = true;
    m_showTimer.stop();
    m_progressTimer.stop();
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    using foldercompare::Outcome;
    // A stopped comparison, or one whose panes have moved on, leaves everything as it is.
    Outcome outcome = m_stopped ? Outcome::Stopped : marks.outcome;
    if (outcome != Outcome::Stopped && !PanesUnchanged())
        outcome = Outcome::Stopped;
    // The messages and the finished signal below can lead to this runner's destruction, so self is
    // tested after each before a member is used again.
    QPointer<CFolderCompareRunner> self(this);
    if (outcome == Outcome::Identical) {
        if (marks.unreadable > 0)
            IPrompt::Current().Ask(foldercompare::UnreadableText(marks.unreadable, true), IPrompt::Ok,
                                   IPrompt::Warning);
        else
            IPrompt::Current().Ask(foldercompare::IdenticalText(), IPrompt::Ok, IPrompt::NoIcon);
        if (!self)
            return; // the frame went while the message was shown
    } else if (outcome == Outcome::Different) {
        // Marking comes before the warning because PanesUnchanged has just vouched for the pane
        // pointers, and they may not survive a message.
        for (int i = 0; i < 2; ++i)
            Mark(m_panes[i], marks.select[i]);
        if (marks.unreadable > 0) {
            IPrompt::Current().Ask(foldercompare::UnreadableText(marks.unreadable, false), IPrompt::Ok,
                                   IPrompt::Warning);
            if (!self)
                return;
        }
    }
    emit finished(outcome);
    if (self)
        deleteLater();
}

void CFolderCompareRunner::Mark(CExplorerView* pane, const QStringList& paths) {
    CExplorerCtrl* list = pane->List();
    QItemSelectionModel* selection = list->SelectionModel();
    const QAbstractItemModel* model = selection->model();
    std::vector<int> rows;
    rows.reserve(size_t(paths.size()));
    int focus = -1;
    for (const QString& path : paths) {
        const int row = list->FindRowByPath(path);
        if (row < 0)
            continue; // not shown in the pane (hidden, filtered or gone meanwhile)
        // The focus goes to the first path that has a row, in the order of paths, which need not
        // be the topmost row.
        if (focus < 0)
            focus = row;
        rows.push_back(row);
    }
    // Both the removal of duplicates and the search for adjacent rows below rely on ascending
    // order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Runs of adjacent rows become one range, and the whole selection is set in one operation:
    // a folder may hold a hundred thousand files.
    QItemSelection ranges;
    // Rows 7, 3, 4, 5, 4 have become 3, 4, 5, 7 by now and give two ranges, 3 to 5 and 7 to 7.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        ranges.append(QItemSelectionRange(model->index(rows[i], 0), model->index(rows[j], 0)));
        i = j + 1;
    }
    selection->clearCurrentIndex();
    // The ranges cover column 0, and the Rows flag widens them to whole rows. With no ranges this
    // just clears the old selection.
    selection->select(ranges, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (focus >= 0) {
        // NoUpdate moves the current row without disturbing the selection just set.
        selection->setCurrentIndex(model->index(focus, 0), QItemSelectionModel::NoUpdate);
        emit list->scrollToRow(focus);
    }
}
