/*
 * Runs a batch picture conversion from a dialog. The constructor turns the selection into m_paths
 * and restores the last choices; Convert copies what the run needs and starts the worker thread.
 * The worker touches no widget: its progress and result return as queued calls to OnProgress and
 * OnDone on the UI thread. m_running decides which controls work and whether the dialog may close,
 * and m_params follows the format list until the options dialog refines it. The outcome stays in
 * m_result, where Run picks up the written paths.
 */
#include "CPicConDlg.h"

#include "CPicConClrDlg.h"
#include "CPicConOptDlg.h"
#include "fileops/AskOnUiThread.h"
#include "platform/CSHChangeNotify.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/Profile.h"
#include "settings/COption.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kState = QStringLiteral("Settings\\PicCon");
} // namespace

CPicConDlg::CPicConDlg(const QStringList& selection, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("일괄적 이미지 포멧 바꾸기"));
    const unsigned flags = COption::Settings().thumbLoadOnlyExt ? CImageLib::LoadByExtension : 0u;
    m_paths = CPicConverter::Pictures(selection, flags);
    // The default question opens its dialog on top of this one, and SetAsker can replace it. It
    // captures this, so it must not be called once the dialog is gone.
    m_asker = [this](const QString& path, DepthChoice& remembered) {
        return CPicConClrDlg::Ask(path, remembered, this);
    };

    m_formats = new QComboBox;
    m_formats->setObjectName(QStringLiteral("formats"));
    m_formatIndexes = CPicConverter::WritableFormats();
    // A row of the list is a position in m_formatIndexes, not the library's format index, so both
    // must keep the same order. The entry text counts from 1.
    for (int i = 0; i < m_formatIndexes.size(); ++i)
        m_formats->addItem(CPicConverter::FormatEntry(i + 1, m_formatIndexes[i]));
    m_keep = new QCheckBox(QStringLiteral("원본 보관(&K)"));
    m_keep->setObjectName(QStringLiteral("keep"));
    m_keep->setChecked(true);
    m_options = new QPushButton(QStringLiteral("옵션(&O)"));
    m_options->setObjectName(QStringLiteral("options"));

    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("pictures"));
    m_list->setHeaderLabels({QStringLiteral("No"), QStringLiteral("이름")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnWidth(0, 40);
    m_list->setColumnWidth(1, 500);
    m_list->setUniformRowHeights(true);
    for (int i = 0; i < m_paths.size(); ++i)
        new QTreeWidgetItem(m_list, {QString::number(i + 1), PathCodec::DisplayForm(m_paths[i])});

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(false);
    // The upper end is at least 1 because Qt draws a 0 to 0 range as a moving busy bar, which an
    // empty list would otherwise show.
    m_progress->setRange(0, std::max(1, int(m_paths.size())));
    m_progress->setValue(0);
    m_count = new QLabel(QStringLiteral("총 %1개의 이미지 파일이 있습니다.").arg(m_paths.size()));
    m_count->setObjectName(QStringLiteral("count"));
    m_convert = new QPushButton(QStringLiteral("변환(&C)"));
    m_convert->setObjectName(QStringLiteral("convert"));
    m_convert->setDefault(true);
    m_close = new QPushButton(QStringLiteral("닫기(&X)"));
    m_close->setObjectName(QStringLiteral("close"));

    auto* top = new QHBoxLayout;
    auto* formatLabel = new QLabel(QStringLiteral("바꿀 포멧(&F):"));
    formatLabel->setBuddy(m_formats);
    top->addWidget(formatLabel);
    top->addWidget(m_formats, 1);
    top->addWidget(m_options);
    top->addWidget(m_keep);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_count, 1);
    bottom->addWidget(m_convert);
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_progress);
    layout->addLayout(bottom);
    resize(640, 420);

    // Connected only after the list is filled: adding the first item already changes the current
    // index, and OnFormatChanged uses m_options, which did not exist at that point.
    connect(m_formats, &QComboBox::currentIndexChanged, this, &CPicConDlg::OnFormatChanged);
    connect(m_options, &QPushButton::clicked, this, &CPicConDlg::ChooseOptions);
    connect(m_convert, &QPushButton::clicked, this, &CPicConDlg::Convert);
    connect(m_close, &QPushButton::clicked, this, &CPicConDlg::reject);

    // The last choices of the dialog.
    const Profile& profile = Profile::Instance();
    const int format = profile.GetInt(kState, QStringLiteral("Format"), 0);
    // A stored row outside the list falls back to the first one: with 5 formats, a stored 9
    // selects row 0.
    m_formats->setCurrentIndex(format >= 0 && format < m_formats->count() ? format : 0);
    m_keep->setChecked(profile.GetInt(kState, QStringLiteral("Keep"), 1) != 0);
    // Called by hand because setCurrentIndex emits nothing when the row stays the same, and
    // m_params would then not match the selected format.
    OnFormatChanged();
}

// The worker reaches this object through its ask callback, so it must end before the members go.
// The stop request comes first; a join alone would wait for the run to go through its whole list.
CPicConDlg::~CPicConDlg() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

// exec returns only when no worker runs, since reject and closeEvent refuse until then, so the
// result read here is settled. Closing without converting gives an empty list.
QStringList CPicConDlg::Run(const QStringList& selection, QWidget* parent) {
    CPicConDlg dlg(selection, parent);
    dlg.exec();
    return dlg.LastResult().written;
}

// Picking a format resets m_params to that format's defaults and drops options set for the
// previous one. m_lossless and m_transparent are left alone and carry over. With no row selected
// the index is -1, which Convert rejects.
void CPicConDlg::OnFormatChanged() {
    const int at = m_formats->currentIndex();
    const int index = at >= 0 && at < m_formatIndexes.size() ? m_formatIndexes[at] : -1;
    m_params = CImageLib::DefaultSaveParams(index);
    m_options->setEnabled(!m_running && index >= 0 && CPicConOptDlg::HasOptions(index));
}

void CPicConDlg::ChooseOptions() {
    if (!CPicConOptDlg::HasOptions(m_params.formatIndex))
        return;
    // The options dialog works on copies; the three values are taken back only when it was
    // accepted.
    CPicConOptDlg dlg(m_params, m_lossless, m_transparent, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_params = dlg.Params();
    m_lossless = dlg.LosslessOption();
    m_transparent = dlg.TransparentIndex();
}

void CPicConDlg::SetRunning(bool running) {
    m_running = running;
    // The convert button changes its text but stays enabled, because it is the stop button during
    // a run.
    m_convert->setText(running ? QStringLiteral("중지") : QStringLiteral("변환(&C)"));
    m_formats->setEnabled(!running);
    m_keep->setEnabled(!running);
    m_close->setEnabled(!running);
    m_options->setEnabled(!running && CPicConOptDlg::HasOptions(m_params.formatIndex));
}

void CPicConDlg::Convert() {
    // A second press only asks the worker to stop. The dialog stays in the running state until
    // OnDone arrives, so no new run can overlap the old one.
    if (m_running) {
        m_worker.request_stop();
        return;
    }
    if (m_paths.isEmpty()) {
        IPrompt::Current().Tell(QStringLiteral("이미지 파일 목록이 없습니다."), IPrompt::Error);
        return;
    }
    if (m_formats->currentIndex() < 0 || m_params.formatIndex < 0) {
        IPrompt::Current().Tell(QStringLiteral("원하시는 이미지 포멧을 선택하세요."), IPrompt::Error);
        return;
    }
    if (m_worker.joinable())
        m_worker.join();
    SaveState();
    SetRunning(true);
    m_depth = DepthChoice{}; // kind 2, entry 6 at the start of every run
    // The bar counts from 0: 4 pictures give a range of 0 to 3, and OnProgress sets done - 1, so
    // the fourth one fills it.
    m_progress->setRange(0, std::max(0, int(m_paths.size()) - 1));
    m_progress->setValue(0);
    m_count->setText(QStringLiteral("0 / %1 진행 중... 0%").arg(m_paths.size()));
    // Everything the worker needs is read from the widgets here, on the UI thread, and captured by
    // value.
    CPicConverter::Options options;
    options.params = m_params;
    options.keepSource = m_keep->isChecked();
    const QStringList paths = m_paths;
    QPointer<CPicConDlg> self(this);
    m_worker = std::jthread([this, self, paths, options](std::stop_token stop) {
        // Blocks the worker until the question is answered. m_asker and m_depth are used inside
        // the inner function, on the UI thread, so they need no lock; a stop gives nullopt, the
        // same as cancel.
        auto ask = [this, stop](const QString& path) -> std::optional<DepthChoice> {
            using Answer = std::optional<DepthChoice>;
            return AskOnUiThread<Answer>([this, path]() -> Answer { return m_asker(path, m_depth); }, stop,
                                         std::nullopt);
        };
        auto progress = [self](int done, int total) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, done, total] {
                    // Checked again on delivery, as the dialog may have gone while the call was
                    // queued.
                    if (self)
                        self->OnProgress(done, total);
                },
                Qt::QueuedConnection);
        };
        const CPicConverter::Result result = CPicConverter::Run(paths, options, stop, ask, progress);
        // Posted by the same thread to the same object as the progress calls, so it is delivered
        // after them.
        QMetaObject::invokeMethod(
            self.data(),
            [self, result] {
                if (self)
                    self->OnDone(result);
            },
            Qt::QueuedConnection);
    });
}

// For 2 of 3 pictures the bar stands at 1 and the text says 67%. A total of 0 counts as 100% and
// avoids the division.
void CPicConDlg::OnProgress(int done, int total) {
    m_progress->setValue(std::max(0, done - 1));
    const int percent = total > 0 ? int(std::lround(100.0 * done / total)) : 100;
    m_count->setText(QStringLiteral("%1 / %2 처리 중... %3%").arg(done).arg(total).arg(percent));
}

QString CPicConDlg::FailureMessage(const QList<CPicConverter::Failure>& failures) {
    // A box stays readable: the first pictures by name, the rest as a number.
    constexpr int kNamed = 15;
    QString text = QStringLiteral("%1개 이미지를 변환하지 못했습니다.\n").arg(failures.size());
    // The two texts go into one arg call, so a file name that contains "%2" is not taken for a
    // placeholder. With 20 failures, 15 lines are followed by a remainder of 5.
    for (qsizetype i = 0; i < failures.size() && i < kNamed; ++i)
        text += QStringLiteral("\n%1: %2")
                    .arg(PathCodec::DisplayForm(fs::FileName(failures[i].path)),
                         CPicConverter::FailureText(failures[i]));
    if (failures.size() > kNamed)
        text += QStringLiteral("\n... 외 %1개").arg(failures.size() - kNamed);
    return text;
}

void CPicConDlg::OnDone(const CPicConverter::Result& result) {
    // The call to OnDone is the last thing the worker posts, so this join is short.
    if (m_worker.joinable())
        m_worker.join();
    m_result = result;
    QString count = QStringLiteral("%1개 이미지가 변환되었습니다.").arg(result.converted);
    if (result.failed > 0)
        count += QStringLiteral(" (실패: %1개)").arg(result.failed);
    m_count->setText(count);
    // The controls are released before the messages and the signal, so a receiver of finished sees
    // IsRunning false and LastResult already filled.
    SetRunning(false);
    if (!result.lastFolder.isEmpty())
        if (CSHChangeNotify* hub = CSHChangeNotify::Existing())
            hub->AnnounceFolder(result.lastFolder);
    if (!result.failures.isEmpty())
        IPrompt::Current().Tell(FailureMessage(result.failures), IPrompt::Warning);
    if (result.notTrashed > 0)
        IPrompt::Current().Tell(QStringLiteral("%1개 원본 파일을 휴지통으로 옮기지 못해 그대로 두었습니다.")
                                    .arg(result.notTrashed),
                                IPrompt::Warning);
    emit finished(result.converted);
}

void CPicConDlg::SaveState() const {
    Profile& profile = Profile::Instance();
    // Stores the row of the list, not the format index; the constructor reads it back as a row and
    // checks its range.
    profile.SetInt(kState, QStringLiteral("Format"), m_formats->currentIndex());
    profile.SetInt(kState, QStringLiteral("Keep"), m_keep->isChecked() ? 1 : 0);
}

// The window's close button arrives here, while Esc and the close button of the dialog go to
// reject, so both places need the check.
void CPicConDlg::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CPicConDlg::reject() {
    if (m_running)
        return; // closing waits for the worker to end
    QDialog::reject();
}
