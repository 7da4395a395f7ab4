#include "CTextJoinDlg.h"

#include "ToolFiles.h"
#include "fileops/CFileOpThread.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kStateName = QStringLiteral("TextJoin");

} // namespace

CTextJoinDlg::CTextJoinDlg(const QStringList& sources, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("텍스트 문서 합치기"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* encodingRow = new QHBoxLayout;
    m_encoding = new QComboBox;
    m_encoding->addItems({QStringLiteral("ANSI"), QStringLiteral("UNICODE")});
    m_encoding->setItemData(0,
                            QStringLiteral("8비트 텍스트로 씁니다 (UTF-8 원본은 UTF-8, CP949 원본은 CP949)."),
                            Qt::ToolTipRole);
    m_encoding->setItemData(1, QStringLiteral("바이트 순서 표시가 붙은 UTF-16 텍스트로 씁니다."),
                            Qt::ToolTipRole);
    auto* encodingLabel = new QLabel(QStringLiteral("인코딩(&E):"));
    encodingLabel->setBuddy(m_encoding);
    encodingRow->addWidget(encodingLabel);
    encodingRow->addWidget(m_encoding);
    encodingRow->addStretch(1);
    layout->addLayout(encodingRow);

    auto* listLabel = new QLabel(QStringLiteral("순서대로 합쳐질 텍스트 문서(&L):"));
    layout->addWidget(listLabel);
    auto* listRow = new QHBoxLayout;
    m_list = new QTreeWidget;
    listLabel->setBuddy(m_list);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("No"), QStringLiteral("텍스트 문서")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->resizeSection(0, 30);
    m_list->header()->resizeSection(1, 305);
    m_list->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    QList<QTreeWidgetItem*> rows;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        auto* row = new QTreeWidgetItem({QString::number(i + 1), PathCodec::DisplayForm(sources.at(i))});
        row->setData(1, Qt::UserRole, sources.at(i));
        row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    m_list->addTopLevelItems(rows);
    listRow->addWidget(m_list, 1);
    auto* moves = new QVBoxLayout;
    m_up = new QPushButton(QStringLiteral("↑"));
    m_down = new QPushButton(QStringLiteral("↓"));
    for (QPushButton* b : {m_up, m_down}) {
        b->setFixedWidth(32);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    connect(m_up, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    listRow->addLayout(moves);
    layout->addLayout(listRow, 1);

    m_progress = new QProgressBar;
    m_progress->setRange(0, std::max<int>(1, int(sources.size())));
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_count = new QLabel(QStringLiteral("총 %1개 텍스트 문서 파일이 있습니다.").arg(sources.size()));
    layout->addWidget(m_count);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_join = new QPushButton(QStringLiteral("합치기(&J)"));
    m_close = new QPushButton(QStringLiteral("닫기(&C)"));
    m_join->setDefault(true);
    m_join->setEnabled(!sources.isEmpty());
    connect(m_join, &QPushButton::clicked, this, &CTextJoinDlg::StartOrStop);
    connect(m_close, &QPushButton::clicked, this, &CTextJoinDlg::reject);
    buttons->addWidget(m_join);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, &CTextJoinDlg::ShowProgress);
    askOutput = [this] {
        const QStringList s = Sources();
        const QString proposed = s.isEmpty() ? QString() : fs::Parent(s.first());
        return toolfiles::AskTextFile(this, QStringLiteral("합친 텍스트 문서를 저장할 파일"), proposed);
    };

    resize(440, 400);
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AttachList(m_list->header());
    m_state->Restore(kStateName);
}

CTextJoinDlg::~CTextJoinDlg() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

QStringList CTextJoinDlg::Sources() const {
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out.append(m_list->topLevelItem(i)->data(1, Qt::UserRole).toString());
    return out;
}

QString CTextJoinDlg::CountText() const {
    return m_count->text();
}

void CTextJoinDlg::MoveCurrent(int delta) {
    QTreeWidgetItem* current = m_list->currentItem();
    if (m_busy || !current || !current->isSelected())
        return;
    const int row = m_list->indexOfTopLevelItem(current);
    const int other = row + delta;
    if (other < 0 || other >= m_list->topLevelItemCount())
        return;
    // The paths change places; the numbers stay where they are.
    QTreeWidgetItem* target = m_list->topLevelItem(other);
    const QVariant path = current->data(1, Qt::UserRole);
    const QString text = current->text(1);
    current->setData(1, Qt::UserRole, target->data(1, Qt::UserRole));
    current->setText(1, target->text(1));
    target->setData(1, Qt::UserRole, path);
    target->setText(1, text);
    m_list->clearSelection();
    m_list->setCurrentItem(target);
    target->setSelected(true);
    m_list->scrollToItem(target);
}

void CTextJoinDlg::SetBusy(bool busy) {
    m_busy = busy;
    m_join->setText(busy ? QStringLiteral("중지") : QStringLiteral("합치기(&J)"));
    m_encoding->setEnabled(!busy);
    m_up->setEnabled(!busy);
    m_down->setEnabled(!busy);
    m_close->setEnabled(!busy);
}

void CTextJoinDlg::StartOrStop() {
    if (m_busy) {
        m_worker.request_stop();
        return;
    }
    const QString output = askOutput ? fs::Clean(askOutput()) : QString();
    if (output.isEmpty())
        return;
    const QStringList sources = Sources();
    if (CTextJoiner::SourceIndexOfOutput(sources, output) >= 0) {
        IPrompt::Current().Ask(QStringLiteral("합칠 텍스트 문서에는 결과를 쓸 수 없습니다.\n"
                                              "목록에 없는 파일 이름을 고르십시오."),
                               IPrompt::Ok, IPrompt::Error);
        return;
    }
    const bool exists = fs::Exists(output);
    if (exists && !toolfiles::MayReplace(output))
        return;
    m_output = output;
    const auto encoding = CTextJoiner::Encoding(m_encoding->currentIndex());
    m_done = 0;
    m_progress->setRange(0, std::max<int>(1, int(sources.size())));
    m_progress->setValue(0);
    SetBusy(true);
    ShowProgress();
    m_progressTimer.start();
    m_worker = std::jthread([this, sources, output, encoding, exists](std::stop_token stop) {
        CTextJoiner joiner;
        const CTextJoiner::Result result =
            joiner.Join(sources, output, encoding, exists, stop,
                        [this](int done, int) { m_done.store(done, std::memory_order_relaxed); });
        QMetaObject::invokeMethod(
            this, [this, result] { Finished(result); }, Qt::QueuedConnection);
    });
}

void CTextJoinDlg::ShowProgress() {
    const int done = m_done.load(std::memory_order_relaxed);
    const int total = m_list->topLevelItemCount();
    m_count->setText(QStringLiteral("%1 / %2 처리 중... %3%")
                         .arg(done)
                         .arg(total)
                         .arg(total > 0 ? done * 100 / total : 0));
    m_progress->setValue(done);
}

void CTextJoinDlg::Finished(const CTextJoiner::Result& result) {
    if (m_worker.joinable())
        m_worker.join();
    m_progressTimer.stop();
    ShowProgress();
    SetBusy(false);
    if (result.stopped) {
        m_count->setText(QStringLiteral("중지 되었습니다. (처리: %1개)").arg(result.joined));
        return;
    }
    if (result.writeError != 0) {
        m_count->setText(QStringLiteral("합친 텍스트 문서를 쓰지 못했습니다."));
        toolfiles::TellNotWritten(m_output, result.writeError);
        return;
    }
    CFileOpThread::Announce(fs::Parent(m_output));
    m_count->setText(QStringLiteral("모두 완료되었습니다. (성공: %1, 실패: %2)")
                         .arg(result.joined)
                         .arg(result.total - result.joined));
}

// Every way out ends here; while the worker runs the dialog stays.
void CTextJoinDlg::done(int result) {
    if (m_busy)
        return;
    m_state->Save(kStateName);
    QDialog::done(result);
}
