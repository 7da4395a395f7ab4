/*
 * Dialog that changes the attributes and times of many items at once, with the work done on a
 * thread of its own. Confirming copies the settings out of the controls and starts the worker,
 * which reports progress through the atomic m_done; a timer on the GUI thread shows that number.
 * The result returns as a queued call to Finished, which closes the dialog on full success and
 * otherwise leaves it open. m_busy ties this together: it decides which controls are enabled,
 * whether the main button starts or stops, and whether the dialog may close.
 */
#include "CAttrTimeDlg.h"

#include "fileops/CFileOpThread.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Names under which the dialog's state and the depth are saved. Values saved under an old name are
// not found under a new one.
const QString kStateName = QStringLiteral("AttrTime");
const QString kDepthValue = QStringLiteral("Depth");

using C = CAttrTimeChanger;

// Qt's three states as the changer numbers them: unchecked clears, checked sets, partial leaves.
int StateOf(const QCheckBox* box) {
    // Only the partial state leaves the switch, so "leave" is also the answer for a value that is
    // none of the three.
    switch (box->checkState()) {
    case Qt::Unchecked:
        return C::Clear;
    case Qt::Checked:
        return C::Set;
    case Qt::PartiallyChecked:
        break;
    }
    return C::Leave;
}

QCheckBox* Tristate(const QString& text) {
    // The box has no parent yet; it gets one when its layout is placed in the dialog.
    auto* box = new QCheckBox(text);
    box->setTristate(true);
    box->setToolTip(QStringLiteral("해제: 속성을 지웁니다. 선택: 속성을 줍니다. 중간: 그대로 둡니다."));
    return box;
}

std::optional<FileTime> TimeOf(const QCheckBox* on, const QDateEdit* date, const QTimeEdit* time) {
    // No value means that this time is not to be set. A disabled box counts as off even when
    // checked, so the answer depends on UpdateEnabled and on m_busy.
    if (!on->isChecked() || !on->isEnabled())
        return std::nullopt;
    // Taken as local time, kept as UTC.
    const QDateTime local(date->date(), time->time(), Qt::LocalTime);
    // The conversion keeps the instant: 09:00 typed in a zone at UTC+9 is stored as 00:00 UTC of
    // the same day.
    return FileTime::FromMSecs(local.toUTC().toMSecsSinceEpoch());
}

QString Shown(const QString& name) {
    return PathCodec::NeedsDisplayForm(name) ? PathCodec::DisplayForm(name) : name;
}

} // namespace

CAttrTimeDlg::CAttrTimeDlg(const QStringList& items, const QString& folderText, QWidget* parent)
    : QDialog(parent), m_items(items) {
    setWindowTitle(QStringLiteral("일괄적 속성/날짜 바꾸기"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* pathRow = new QHBoxLayout;
    // An empty folderText stands for items from several folders, and the field then says so.
    m_path = new QLineEdit(folderText.isEmpty() ? QStringLiteral("다양한 폴더") : Shown(folderText));
    m_path->setReadOnly(true);
    auto* pathLabel = new QLabel(QStringLiteral("경로(&P):"));
    pathLabel->setBuddy(m_path);
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(m_path, 1);
    layout->addLayout(pathRow);

    // Attributes.
    auto* groups = new QHBoxLayout;
    auto* attrGroup = new QGroupBox;
    auto* attrLayout = new QVBoxLayout(attrGroup);
    m_attributes = new QCheckBox(QStringLiteral("속성(&I)"));
    m_attributes->setChecked(true);
    m_archive = Tristate(QStringLiteral("기록(&A)"));
    m_hidden = Tristate(QStringLiteral("숨김(&H)"));
    m_readOnly = Tristate(QStringLiteral("읽기 전용(&R)"));
    m_system = Tristate(QStringLiteral("시스템(&S)"));
    const QString noSuch = QStringLiteral("Linux의 파일에는 이 속성이 없습니다.");
    // Both boxes stay at "leave" and UpdateEnabled keeps them disabled. Their tooltip replaces the
    // general one from Tristate.
    for (QCheckBox* b : {m_archive, m_system}) {
        b->setCheckState(Qt::PartiallyChecked);
        b->setToolTip(noSuch);
    }
    m_hidden->setToolTip(QStringLiteral("점(.)으로 시작하는 이름이나 폴더의 \".hidden\" 목록에 있는 이름은 "
                                        "숨김입니다. 이름은 바꾸지 않고 \".hidden\" 목록만 고칩니다."));
    m_readOnly->setToolTip(
        QStringLiteral("선택하면 쓰기 권한을 모두 없애고, 해제하면 소유자에게 쓰기 권한을 줍니다."));
    attrLayout->addWidget(m_attributes);
    for (QCheckBox* b : {m_archive, m_hidden, m_readOnly, m_system}) {
        b->setContentsMargins(16, 0, 0, 0);
        attrLayout->addWidget(b);
    }
    attrLayout->addStretch(1);
    groups->addWidget(attrGroup);

    // Times.
    auto* timeGroup = new QGroupBox;
    auto* timeGrid = new QGridLayout(timeGroup);
    m_times = new QCheckBox(QStringLiteral("시간(&T)"));
    m_times->setChecked(true);
    timeGrid->addWidget(m_times, 0, 0, 1, 3);
    // Taken once, so that all three rows start from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // The pointers are passed by reference, so each call fills the members named in it. The rows
    // start at 1 because row 0 holds the box for the whole group.
    auto timeRow = [&](int row, const QString& label, QCheckBox*& on, QDateEdit*& date, QTimeEdit*& time) {
        on = new QCheckBox(label);
        date = new QDateEdit(now.date());
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        time = new QTimeEdit(now.time());
        time->setDisplayFormat(QStringLiteral("HH:mm:ss.zzz"));
        timeGrid->addWidget(on, row, 0);
        timeGrid->addWidget(date, row, 1);
        timeGrid->addWidget(time, row, 2);
    };
    timeRow(1, QStringLiteral("생성 날짜(&C):"), m_createdOn, m_createdDate, m_createdTime);
    timeRow(2, QStringLiteral("수정한 날짜(&M):"), m_modifiedOn, m_modifiedDate, m_modifiedTime);
    timeRow(3, QStringLiteral("접근한 시간(&E):"), m_accessedOn, m_accessedDate, m_accessedTime);
    const QString noBirth = QStringLiteral("Linux에서는 파일을 만든 시간을 바꿀 수 없습니다.");
    // The list's type is written out because the three pointers have different types and a plain
    // braced list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{m_createdOn, m_createdDate, m_createdTime})
        w->setToolTip(noBirth);
    m_modifiedOn->setChecked(true);
    timeGrid->setRowStretch(4, 1);
    groups->addWidget(timeGroup, 1);
    layout->addLayout(groups);

    // Depth and kind.
    auto* depthRow = new QHBoxLayout;
    m_subFolders = new QCheckBox(QStringLiteral("하위 폴더(&U):"));
    m_depth = new QSpinBox;
    m_depth->setRange(0, 999); // more than 100 is taken as 100
    m_depth->setValue(0);
    // With the range itself ending at 100, the field would refuse a larger number while it is
    // typed. This lets it be typed and lowers it when editing ends: 250 becomes 100. Params and
    // done clamp again, so they do not depend on this signal having come.
    connect(m_depth, &QSpinBox::editingFinished, this, [this] {
        if (m_depth->value() > C::kMaxDepth)
            m_depth->setValue(C::kMaxDepth);
    });
    depthRow->addWidget(m_subFolders);
    depthRow->addWidget(m_depth);
    depthRow->addWidget(new QLabel(QStringLiteral("단계까지 적용(범위: 0~100 단계)")));
    depthRow->addStretch(1);
    m_kind = new QComboBox;
    // Params passes the index of the chosen entry as the kind, so the order here must match the
    // changer's numbering.
    m_kind->addItems({QStringLiteral("파일"), QStringLiteral("폴더"), QStringLiteral("파일+폴더")});
    auto* kindLabel = new QLabel(QStringLiteral("적용할 종류(&K):"));
    kindLabel->setBuddy(m_kind);
    depthRow->addWidget(kindLabel);
    depthRow->addWidget(m_kind);
    layout->addLayout(depthRow);

    m_list = new QTreeWidget;
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("No"), QStringLiteral("파일"), QStringLiteral("속성")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->resizeSection(0, 30);
    m_list->header()->resizeSection(1, 340);
    m_list->header()->resizeSection(2, 50);
    m_list->headerItem()->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_list, 1);

    auto* status = new QHBoxLayout;
    m_count = new QLabel(QStringLiteral("총 0개 파일이 있습니다."));
    m_progress = new QProgressBar;
    // The maximum is at least 1 because Qt shows a bar with the range 0 to 0 as an endless busy
    // indicator.
    m_progress->setRange(0, std::max<int>(1, int(m_items.size())));
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(180);
    status->addWidget(m_count, 1);
    status->addWidget(m_progress);
    layout->addLayout(status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("확인"));
    m_cancel = new QPushButton(QStringLiteral("취소"));
    m_ok->setDefault(true);
    // The same button starts the work and, while it runs, stops it.
    connect(m_ok, &QPushButton::clicked, this, &CAttrTimeDlg::StartOrStop);
    connect(m_cancel, &QPushButton::clicked, this, &CAttrTimeDlg::reject);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_attributes, &QCheckBox::toggled, this, &CAttrTimeDlg::UpdateEnabled);
    connect(m_times, &QCheckBox::toggled, this, &CAttrTimeDlg::UpdateEnabled);
    for (QCheckBox* box : {m_subFolders, m_createdOn, m_modifiedOn, m_accessedOn})
        connect(box, &QCheckBox::toggled, this, &CAttrTimeDlg::UpdateEnabled);
    // Progress is polled 20 times a second, so a fast run over many items does not flood the GUI
    // thread with one event for each.
    m_progressTimer.setInterval(50);
    connect(&m_progressTimer, &QTimer::timeout, this, &CAttrTimeDlg::ShowProgress);

    // The hidden and read-only boxes take their state from the items here. They are not among the
    // controls registered for saving below, so a state from an earlier use does not override them.
    FillList(true);
    resize(560, 560);
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AttachList(m_list->header());
    m_state->AddCheckBox(m_attributes);
    m_state->AddCheckBox(m_times);
    m_state->AddCheckBox(m_subFolders);
    m_state->AddComboSelection(m_kind);
    m_state->AddValue(kDepthValue, 0);
    m_state->Restore(kStateName);
    int depth = 0;
    if (m_state->GetValue(kDepthValue, &depth))
        m_depth->setValue(std::clamp(depth, 0, C::kMaxDepth)); // a profile value is bounded too
    // Called directly because a box restored to the state it already had sends no toggled signal.
    UpdateEnabled();
}

CAttrTimeDlg::~CAttrTimeDlg() {
    // The worker uses this dialog for m_done and for posting its result, so it must have ended
    // before the members are destroyed. The wait lasts until the changer responds to the stop
    // request.
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

// Reads the attributes of all items again and rebuilds the rows. initBoxes is true only at
// construction; after a run the boxes keep what the user chose. The count label is overwritten
// too, so a caller that wants another text there must set it afterwards.
void CAttrTimeDlg::FillList(bool initBoxes) {
    CAttrTimeChanger reader;
    std::uint32_t any = 0;
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const std::uint32_t a = reader.ReadAttributes(m_items.at(i));
        // Collects the attributes of all items: one read-only file among fifty is enough for the
        // read-only box to start at "leave".
        any |= a;
        auto* row = new QTreeWidgetItem(
            {QString::number(i + 1), Shown(fs::FileName(m_items.at(i))), CAttrTimeChanger::AttributeText(a)});
        row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    // Added in one call, so the view is not updated for each row.
    m_list->addTopLevelItems(rows);
    m_count->setText(QStringLiteral("총 %1개 파일이 있습니다.").arg(m_items.size()));
    // A box starts at "leave" when one of the items has that attribute, else at "clear".
    if (initBoxes) {
        m_hidden->setCheckState((any & C::Hidden) ? Qt::PartiallyChecked : Qt::Unchecked);
        m_readOnly->setCheckState((any & C::ReadOnly) ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

void CAttrTimeDlg::UpdateEnabled() {
    // Works out every state afresh from m_busy and the boxes, so it may be called at any time and
    // in any order. The main button is not touched: it must stay usable as the stop button during
    // a run.
    const bool idle = !m_busy;
    const bool attrs = idle && m_attributes->isChecked();
    m_attributes->setEnabled(idle);
    m_hidden->setEnabled(attrs);
    m_readOnly->setEnabled(attrs);
    m_archive->setEnabled(false); // no such attribute on Linux
    m_system->setEnabled(false);
    const bool times = idle && m_times->isChecked();
    m_times->setEnabled(idle);
    m_createdOn->setEnabled(false); // Linux cannot set the creation time
    m_createdDate->setEnabled(false);
    m_createdTime->setEnabled(false);
    m_modifiedOn->setEnabled(times);
    // The editors need three things: no run in progress, the times group on and their own box
    // checked.
    m_modifiedDate->setEnabled(times && m_modifiedOn->isChecked());
    m_modifiedTime->setEnabled(times && m_modifiedOn->isChecked());
    m_accessedOn->setEnabled(times);
    m_accessedDate->setEnabled(times && m_accessedOn->isChecked());
    m_accessedTime->setEnabled(times && m_accessedOn->isChecked());
    m_subFolders->setEnabled(idle);
    m_depth->setEnabled(idle && m_subFolders->isChecked());
    m_kind->setEnabled(idle);
    m_list->setEnabled(idle);
    m_cancel->setEnabled(idle);
}

// Takes a copy of the settings that the worker can use without touching a widget. Call it only
// while the dialog is idle, because the time boxes are disabled during a run and TimeOf would then
// return no times.
C::Params CAttrTimeDlg::Params() const {
    C::Params p;
    p.changeAttributes = m_attributes->isChecked();
    p.archive = C::Leave;
    p.system = C::Leave;
    p.hidden = StateOf(m_hidden);
    p.readOnly = StateOf(m_readOnly);
    // With the group off, the times are not assigned and the changer's own defaults stand.
    if (m_times->isChecked()) {
        p.writeTime = TimeOf(m_modifiedOn, m_modifiedDate, m_modifiedTime);
        p.accessTime = TimeOf(m_accessedOn, m_accessedDate, m_accessedTime);
    }
    p.kind = m_kind->currentIndex();
    // The number counts only with its box checked: 5 with the box off gives 0, and 250 with it on
    // gives 100.
    p.depth = m_subFolders->isChecked() ? std::clamp(m_depth->value(), 0, C::kMaxDepth) : 0;
    return p;
}

QString CAttrTimeDlg::CountText() const {
    return m_count->text();
}

void CAttrTimeDlg::SetBusy(bool busy) {
    // Set before UpdateEnabled, which reads it.
    m_busy = busy;
    m_ok->setText(busy ? QStringLiteral("중지") : QStringLiteral("확인"));
    UpdateEnabled();
}

void CAttrTimeDlg::StartOrStop() {
    if (m_busy) {
        // This only asks. The dialog stays busy until the worker has returned and Finished has
        // run.
        m_worker.request_stop();
        return;
    }
    if (IPrompt::Current().Ask(QStringLiteral("속성과 날짜 설정을 마치고 모두 적용시키겠습니까?"),
                               IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
        return;
    // Must come before SetBusy(true), which disables the time boxes: read after that, the chosen
    // times would be lost.
    const C::Params params = Params();
    // Reset before the thread starts, so the first progress shown is not that of an earlier run.
    m_done = 0;
    m_progress->setValue(0);
    SetBusy(true);
    ShowProgress();
    m_progressTimer.start();
    // params and items are copied into the thread, so it reads neither widgets nor m_items.
    m_worker = std::jthread([this, params, items = m_items](std::stop_token stop) {
        CAttrTimeChanger changer;
        // Relaxed order is enough for m_done: it is a number for display, and no other data is
        // read on the strength of it.
        const C::Result result = changer.Apply(
            items, params, stop, [this](int done, int) { m_done.store(done, std::memory_order_relaxed); });
        // Queued so that Finished runs on the dialog's thread. It changes widgets and joins the
        // worker, and a thread cannot join itself.
        QMetaObject::invokeMethod(
            this, [this, result] { Finished(result); }, Qt::QueuedConnection);
    });
}

void CAttrTimeDlg::ShowProgress() {
    const int done = m_done.load(std::memory_order_relaxed);
    m_count->setText(QStringLiteral("%1 / %2 처리 중...").arg(done).arg(m_items.size()));
    m_progress->setValue(done);
}

void CAttrTimeDlg::Finished(const C::Result& result) {
    // Posting the result was the worker's last step, so this wait is short. It leaves m_worker
    // empty for another start.
    if (m_worker.joinable())
        m_worker.join();
    // Stopped before the final text is set, since a later tick would write the progress text over
    // it.
    m_progressTimer.stop();
    // Must precede accept(), because done() refuses to close while m_busy is set.
    SetBusy(false);
    m_progress->setValue(result.total);
    // The items' folders changed (their lists re-read what changed).
    QSet<QString> folders;
    for (const QString& item : m_items)
        folders.insert(fs::Parent(item));
    for (const QString& f : folders)
        CFileOpThread::Announce(f);
    if (result.stopped) {
        m_count->setText(QStringLiteral("중지 되었습니다. (처리: %1개)").arg(result.total));
        FillList(false);
        return;
    }
    // With 12 items handled and 9 changed, 3 failed.
    const int failed = result.total - result.succeeded;
    m_count->setText(QStringLiteral("모두 완료되었습니다. (총: %1, 성공: %2, 실패: %3)")
                         .arg(result.total)
                         .arg(result.succeeded)
                         .arg(failed));
    if (failed == 0) {
        accept();
        return;
    }
    // Something could not be changed: the dialog stays and says what first failed.
    const QString count = m_count->text();
    FillList(false);
    m_count->setText(count);
    // Gives the number of all failures but the name and error of the first only. The name and the
    // error text go into one arg call, so a "%3" inside a file name is not taken for a
    // placeholder.
    IPrompt::Current().Ask(QStringLiteral("바꾸지 못한 항목이 있습니다. (실패: %1)\n%2: %3")
                               .arg(failed)
                               .arg(Shown(result.firstFailure), fs::ErrorText(result.firstError)),
                           IPrompt::Ok, IPrompt::Error);
}

// Every way out ends here; while the worker runs the dialog stays (QDialog then refuses a close).
void CAttrTimeDlg::done(int result) {
    if (m_busy)
        return;
    // Cancelling passes here too, so the settings are remembered even when nothing was applied.
    // The depth is stored by hand because the spin box is not registered with m_state.
    m_state->SetValue(kDepthValue, std::clamp(m_depth->value(), 0, C::kMaxDepth));
    m_state->Save(kStateName);
    QDialog::done(result);
}
