/*
 * Edits the collection's groups, each a name with a folder, through two dialogs. The list dialog
 * works on a copy of the service's groups taken when it opens, and its accept alone writes that
 * copy back. Adding and editing open the second dialog, which checks the name against the same
 * copy and hands both texts back through pointers. List rows and group indexes are the same
 * numbers, so the list is rebuilt with Fill after each change.
 */
#include "CFileCltGroupDlg.h"

#include "CCollectionService.h"
#include "platform/Fs.h"
#include "platform/IPrompt.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void TellLimit() {
    IPrompt::Current().Ask(QStringLiteral("수집 그룹의 제한은 %1개 입니다.").arg(CFileCltGroup::kMaxGroups),
                           IPrompt::Ok, IPrompt::Error);
}

} // namespace

// editing is the index of the group being changed, or -1 for a new one; it is only passed on to
// the name check in accept.
CFileCltGroupEditDlg::CFileCltGroupEditDlg(const CFileCltGroup& groups, int editing,
                                           CCollectionService& service, QWidget* parent)
    : QDialog(parent), m_groups(groups), m_editing(editing), m_service(service) {
    setWindowTitle(QStringLiteral("수집 그룹 설정"));
    m_name = new QLineEdit;
    m_name->setMaxLength(CFileCltGroup::kMaxNameLength);
    m_folder = new QLineEdit;
    m_folder->setMaxLength(4096);
    auto* model = new QFileSystemModel(this);
    // Completion offers folders only, without the "." and ".." entries.
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model->setRootPath(QString());
    auto* completer = new QCompleter(model, this);
    m_folder->setCompleter(completer);
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, &CFileCltGroupEditDlg::Browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_folder, 1);
    pathRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("그룹명(&N): "), m_name);
    auto* pathLabel = new QLabel(QStringLiteral("경로(&P): "));
    pathLabel->setBuddy(m_folder);
    form->addRow(pathLabel, pathRow);
    auto* box = new QDialogButtonBox;
    box->addButton(QStringLiteral("확인"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &CFileCltGroupEditDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CFileCltGroupEditDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    resize(420, sizeHint().height());
}

// name and folder serve as input and output and must not be null. They fill the fields at the
// start and are overwritten only after "확인", so on false the caller's strings are untouched.
bool CFileCltGroupEditDlg::Edit(const CFileCltGroup& groups, int editing, QString* name, QString* folder,
                                CCollectionService& service, QWidget* parent) {
    CFileCltGroupEditDlg dlg(groups, editing, service, parent);
    dlg.m_name->setText(*name);
    dlg.m_folder->setText(*folder);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *name = dlg.m_name->text();
    *folder = dlg.m_folder->text();
    return true;
}

void CFileCltGroupEditDlg::Browse() {
    const QString chosen = m_service.ChooseFolder(
        QStringLiteral("수집 그룹에 사용할 폴더를 선택하여 주십시오."), m_folder->text());
    if (chosen.isEmpty())
        return;
    m_folder->setText(chosen);
    // A name already typed is kept. An empty one is filled in from the chosen folder; the root has
    // no last part to take a name from, so "/" itself is used.
    if (m_name->text().isEmpty())
        m_name->setText(chosen == QLatin1String("/") ? chosen
                                                     : fs::FileName(CFileCltGroup::TidyFolder(chosen)));
}

// NameProblem returns an empty text for an acceptable name. Any other result is shown, and the
// dialog stays open with the focus on the name. The folder is not checked here.
void CFileCltGroupEditDlg::accept() {
    const QString problem = m_groups.NameProblem(m_name->text(), m_editing);
    if (!problem.isEmpty()) {
        IPrompt::Current().Ask(problem, IPrompt::Ok, IPrompt::Error);
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

CFileCltGroupDlg::CFileCltGroupDlg(CCollectionService& service, QWidget* parent)
    : QDialog(parent), m_service(service) {
    setWindowTitle(QStringLiteral("수집 그룹 관리"));
    service.Groups().CopyTo(m_groups);
    m_list = new QListWidget;
    // A lambda is used because the signal passes the item, which EditGroup does not take; the
    // double-click has already made that row current.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { EditGroup(); });
    m_count = new QLabel;
    auto* side = new QVBoxLayout;
    auto button = [&](const char* text, void (CFileCltGroupDlg::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        // Keeps Enter on "확인" even while one of these buttons has the focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        side->addWidget(b);
    };
    button("추가(&A)", &CFileCltGroupDlg::AddGroup);
    button("편집(&E)", &CFileCltGroupDlg::EditGroup);
    button("삭제(&D)", &CFileCltGroupDlg::DeleteGroup);
    side->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("확인"));
    auto* cancel = new QPushButton(QStringLiteral("취소"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFileCltGroupDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFileCltGroupDlg::reject);
    side->addWidget(ok);
    side->addWidget(cancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0);
    grid->addWidget(m_count, 1, 0);
    grid->addLayout(side, 0, 1, 2, 1);
    resize(360, 320);
    // Must come last, as it fills both the list and the count label created above.
    Fill(0);
}

QString CFileCltGroupDlg::CountText() const {
    return m_count->text();
}

// Rebuilds all rows from the copy and then selects the given one, pulled into range. After
// deleting row 2 of three groups, select is 2 and the clamp to 0..1 picks row 1.
void CFileCltGroupDlg::Fill(int select) {
    m_list->clear();
    for (int i = 0; i < m_groups.GetGroupCount(); ++i) {
        auto* item = new QListWidgetItem(m_groups.GetGroupName(i));
        item->setToolTip(m_groups.GetGroupFolder(i));
        m_list->addItem(item);
    }
    // With no groups the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; nothing is selected then.
    if (m_groups.GetGroupCount() > 0)
        m_list->setCurrentRow(std::clamp(select, 0, m_groups.GetGroupCount() - 1));
    m_count->setText(QStringLiteral("그룹 개수: %1").arg(m_groups.GetGroupCount()));
}

void CFileCltGroupDlg::AddGroup() {
    // Checked before the editor opens, so that nobody fills in a group that cannot be added.
    if (m_groups.IsFull()) {
        TellLimit();
        return;
    }
    QString name, folder;
    if (!CFileCltGroupEditDlg::Edit(m_groups, -1, &name, &folder, m_service, this))
        return;
    m_groups.AddGroup(name, folder);
    Fill(m_groups.GetGroupCount() - 1);
}

void CFileCltGroupDlg::EditGroup() {
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // These are local copies: the group itself changes only in SetGroup, after the editor was
    // accepted.
    QString name = m_groups.GetGroupName(row), folder = m_groups.GetGroupFolder(row);
    if (!CFileCltGroupEditDlg::Edit(m_groups, row, &name, &folder, m_service, this))
        return;
    m_groups.SetGroup(row, name, folder);
    Fill(row);
}

// Does nothing without a current row, where currentRow is -1. Filling with the same row afterwards
// selects the group that moved up into the gap, or the new last one.
void CFileCltGroupDlg::DeleteGroup() {
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    if (IPrompt::Current().Ask(QStringLiteral("정말로 삭제하겠습니까?"), IPrompt::YesNo, IPrompt::Question) !=
        IPrompt::AnswerYes)
        return;
    m_groups.RemoveGroup(row);
    Fill(row);
}

// Writes the copy back whether or not anything was changed. Until this point the service's groups
// are as they were, so "취소" needs no undoing.
void CFileCltGroupDlg::accept() {
    m_groups.CopyTo(m_service.Groups());
    QDialog::accept();
}
