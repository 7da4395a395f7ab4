/*
 * Collects files and writes their checksum files on a worker thread, either into one output or one
 * per item. StartOrStop copies the widgets' values into a request, asks before existing files are
 * replaced and starts the thread, which works on its own copy of the request. Progress comes back
 * through m_done, polled by a timer, and the result through a queued call to Finished. m_busy
 * allows one run at a time and blocks closing meanwhile; a run that ends without failures closes
 * the dialog itself.
 */
#include "CCRCDlg.h"

#include "checksum/ChecksumNames.h"
#include "checksum/ChecksumTexts.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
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
const QString kStateName = QStringLiteral("CRC");
}

CCRCDlg::CCRCDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("CRC Checksum 생성"));
    auto* outLabel = new QLabel(QStringLiteral("CRC 파일 생성(&F):"));
    m_output = new QLineEdit;
    m_output->setMaxLength(4096);
    outLabel->setBuddy(m_output);
    m_browse = new QPushButton(QStringLiteral("..."));
    m_browse->setFixedWidth(32);
    m_browse->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, &CCRCDlg::Browse);
    auto* typeLabel = new QLabel(QStringLiteral("CRC 방식(&C):"));
    m_type = new QComboBox;
    // The order must match the values of ChecksumType (SFV 0, MD5 1), since the index is cast
    // straight to the type here and in StartOrStop.
    m_type->addItems({QStringLiteral("SFV"), QStringLiteral("MD5")});
    typeLabel->setBuddy(m_type);
    // Connected after addItems, which moves the index from -1 to 0 and would already call this.
    // Choosing MD5 turns "/a/b.sfv" into "/a/b.md5".
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_output->setText(SwitchOutputType(m_output->text(), ChecksumType(index)));
    });
    m_perFile = new QCheckBox(QStringLiteral("각 파일별 CRC 파일 생성(&E)"));
    // Passing the current state back in changes nothing about the run; it makes SetBusy work out
    // again whether the output field applies.
    connect(m_perFile, &QCheckBox::toggled, this, [this] { SetBusy(m_busy); });
    m_list = new QTreeWidget;
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("No"), QStringLiteral("파일")});
    m_list->setColumnWidth(0, 40);
    m_list->setColumnWidth(1, 290);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_status = new QLabel;
    m_start = new QPushButton(QStringLiteral("생성"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &CCRCDlg::StartOrStop);
    m_close = new QPushButton(QStringLiteral("닫기"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &CCRCDlg::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(outLabel, 0, 0);
    auto* outRow = new QHBoxLayout;
    outRow->addWidget(m_output, 1);
    outRow->addWidget(m_browse);
    grid->addLayout(outRow, 0, 1);
    grid->addWidget(typeLabel, 1, 0);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_type);
    typeRow->addSpacing(12);
    typeRow->addWidget(m_perFile);
    typeRow->addStretch(1);
    grid->addLayout(typeRow, 1, 1);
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

    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, &CCRCDlg::ShowProgress);
    resize(520, 440);
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AttachList(m_list->header());
    m_state->Restore(kStateName);
    m_status->setText(texts::CreateReadyText(0));
}

// The thread uses this for the count, the hook and the final call, so it must have ended before
// the members are destroyed.
CCRCDlg::~CCRCDlg() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

// The path goes into m_items unchanged, as the run needs it; only the row shows the display form.
// The number is taken after the append, so the first row is 1.
void CCRCDlg::AddFile(const QString& path) {
    m_items.append(path);
    auto* row = new QTreeWidgetItem({QString::number(m_items.size()), PathCodec::DisplayForm(path)});
    row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    m_list->addTopLevelItem(row);
    m_progress->setRange(0, int(m_items.size()));
    m_progress->setValue(0);
    m_status->setText(texts::CreateReadyText(int(m_items.size())));
}

void CCRCDlg::SetOutputPath(const QString& path) {
    m_output->setText(path);
}

QString CCRCDlg::StatusText() const {
    return m_status->text();
}

int CCRCDlg::ProgressValue() const {
    return m_progress->value();
}

void CCRCDlg::Browse() {
    QString chosen;
    // When set, m_chooseSave takes the place of the file dialog: it gets the current path, and an
    // empty answer means cancelled, just as an unaccepted dialog leaves chosen empty.
    if (m_chooseSave) {
        chosen = m_chooseSave(m_output->text());
    } else {
        QFileDialog dlg(this, windowTitle(), m_output->text());
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::DontConfirmOverwrite); // the run asks once for every file it replaces
        dlg.setNameFilters(
            {QStringLiteral("Simple File Verification (*.sfv)"), QStringLiteral("Message Digest 5 (*.md5)")});
        dlg.setDefaultSuffix(QStringLiteral("sfv"));
        if (m_type->currentIndex() == int(ChecksumType::Md5))
            dlg.selectNameFilter(QStringLiteral("Message Digest 5 (*.md5)"));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
    }
    if (chosen.isEmpty())
        return;
    // The type follows the chosen name: "x.MD5" selects MD5, any extension other than md5 selects
    // SFV. Signals are blocked so that the index handler does not rewrite the old path first; the
    // chosen one then goes in exactly as picked.
    const QSignalBlocker block(m_type);
    m_type->setCurrentIndex(int(TypeOfChosenPath(chosen)));
    m_output->setText(chosen);
}

void CCRCDlg::SetBusy(bool busy) {
    m_busy = busy;
    m_start->setText(busy ? QStringLiteral("중지") : QStringLiteral("생성"));
    // The output path means something only for a single checksum file. With the per-file box
    // checked, the field and its browse button stay disabled even when idle, while the type can
    // still be changed.
    const bool single = !m_perFile->isChecked();
    m_output->setEnabled(!busy && single);
    m_browse->setEnabled(!busy && single);
    m_type->setEnabled(!busy);
    m_perFile->setEnabled(!busy);
    m_list->setEnabled(!busy);
    m_close->setEnabled(!busy);
}

void CCRCDlg::StartOrStop() {
    if (m_busy) {
        m_worker.request_stop();
        return;
    }
    if (m_items.isEmpty())
        return;
    // Everything is read from the widgets here, on the UI thread; the worker sees only the
    // request.
    CreateRequest request;
    request.items = m_items;
    request.type = ChecksumType(m_type->currentIndex());
    request.perFile = m_perFile->isChecked();
    request.outputPath = m_output->text();
    // A single output must be an absolute path: "out.sfv" is refused, "/tmp/out.sfv" goes on.
    // Per-file runs skip the test, as their names come from the items.
    if (!request.perFile &&
        (request.outputPath.isEmpty() || !request.outputPath.startsWith(QLatin1Char('/')))) {
        m_status->setText(QStringLiteral("파일 생성을 실패하였습니다."));
        return;
    }
    // Files that were there before the run are replaced only after one question.
    const QStringList existing = CChecksumCreator::ExistingOutputs(request);
    if (!existing.isEmpty()) {
        // One existing file is shown by name; with three, the first name is followed by "외 2개" for
        // the other two.
        const QString shown = existing.size() == 1 ? PathCodec::DisplayForm(existing.constFirst())
                                                   : QStringLiteral("%1 외 %2개")
                                                         .arg(PathCodec::DisplayForm(existing.constFirst()))
                                                         .arg(existing.size() - 1);
        // Any answer but yes returns before the busy state is set or a thread started, so the
        // dialog stays ready for another try.
        if (IPrompt::Current().Ask(
                QStringLiteral("다음의 파일이 이미 있습니다. 바꾸시겠습니까?\n\n'%1'").arg(shown),
                IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
            return;
        request.replaceExisting = true;
    }
    // Cleared before the thread starts, so that the first ShowProgress does not pick up the count
    // of an earlier run.
    m_done = 0;
    m_progress->setRange(0, int(m_items.size()));
    m_progress->setValue(0);
    SetBusy(true);
    ShowProgress();
    m_progressTimer.start();
    // The request is captured by value because this method returns while the thread is still
    // running.
    m_worker = std::jthread([this, request](std::stop_token stop) {
        const CreateResult result = CChecksumCreator::Run(request, stop, [this](int done, int) {
            m_done.store(done, std::memory_order_relaxed);
            if (m_hook)
                m_hook(done);
        });
        QMetaObject::invokeMethod(
            this, [this, result] { Finished(result); }, Qt::QueuedConnection);
    });
}

void CCRCDlg::ShowProgress() {
    const int done = m_done.load(std::memory_order_relaxed);
    m_progress->setValue(done);
    m_status->setText(texts::ProgressText(done, int(m_items.size())));
}

void CCRCDlg::Finished(const CreateResult& result) {
    // Leaves m_worker without a thread, ready for the next run to assign a new one.
    if (m_worker.joinable())
        m_worker.join();
    // A later tick would put the progress text back over the final message.
    m_progressTimer.stop();
    m_result = result;
    // Has to come before accept() below: done() returns at once while m_busy is set, and the
    // dialog would stay open.
    SetBusy(false);
    m_progress->setValue(result.position);
    m_status->setText(texts::CreateResultText(result));
    emit runFinished();
    // After a stop or with failures the dialog stays open, so that the message can be read and the
    // run repeated. runFinished is emitted first, with m_result already stored for its receivers.
    if (result.outcome == CreateOutcome::Done && result.Failures() == 0)
        accept();
}

void CCRCDlg::done(int result) {
    if (m_busy)
        return; // Esc, the window's close and "닫기" wait for the run to end
    // Both accept() and reject() end here, so the layout is kept whichever way the dialog closes.
    m_state->Save(kStateName);
    QDialog::done(result);
}
