/*
 * Shows the file collection in a table and lets the user edit a private copy of it. The
 * constructor fills the copy from the service, and the table model reads it by reference, so a
 * change to the copy reaches the view only through Refill, which renews the model and the count
 * line together. Edits confined to the copy set a changed flag, and accept writes the copy back
 * when that flag is set. Copy, move and delete go to the service at once instead; the paths a move
 * or delete took away come back through a callback that prunes the copy.
 */
#include "CFileCltDlg.h"

#include "CCollectionService.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "settings/COption.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The rows of the manager dialog: "No", "그룹" and "파일 및 폴더", computed when drawn.
class CFileCltModel : public QAbstractTableModel {
public:
    CFileCltModel(const CFileCltManager& list, const CFileCltGroup& groups, QObject* parent)
        : QAbstractTableModel(parent), m_list(list), m_groups(groups) {}

    // The model is never told about single rows, so it is reset as a whole after an edit of the
    // list. The group setting is read here and not per cell, so a change of it shows from the next
    // reset on.
    void Reset() {
        beginResetModel();
        m_useGroups = COption::Settings().fileCltGroup != 0;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_list.GetCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const names[] = {"No", "그룹", "파일 및 폴더"};
        return section >= 0 && section < 3 ? QString::fromUtf8(names[section]) : QVariant();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole && index.column() == 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        const QString path = m_list.GetPath(index.row());
        if (index.column() == 0)
            return index.row() + 1;
        QString relative;
        // Looked up for the cell being drawn, nothing is cached. -1 stands for no group, be it
        // that none matched or that groups are switched off, and relative is used only when the
        // result is 0 or more.
        const int group = m_useGroups ? m_groups.GroupOf(path, &relative) : -1;
        if (index.column() == 1)
            return group >= 0 ? m_groups.GetGroupName(group) : QString();
        // Inside a group the cell shows the part GroupOf returned, while the tooltip still gives
        // the full path; without a group both show the full path.
        return PathCodec::DisplayForm(group >= 0 && role == Qt::DisplayRole ? relative : path);
    }

private:
    const CFileCltManager& m_list;
    const CFileCltGroup& m_groups;
    bool m_useGroups = false;
};

namespace {
const QString kStateName = QStringLiteral("FileClt");
const QString kNoItems = QStringLiteral("수집된 파일이 없습니다.");
const QString kChooseTitle = QStringLiteral("아래에서 대상을 선택하여 주십시요.");
} // namespace

CFileCltDlg::CFileCltDlg(CCollectionService& service, QWidget* parent) : QDialog(parent), m_service(service) {
    setWindowTitle(QStringLiteral("수집함 관리"));
    service.Items().CopyTo(m_list);
    // The model holds references and no data of its own: the list belongs to this dialog, the
    // groups to the service, which must outlive it.
    m_model = new CFileCltModel(m_list, service.Groups(), this);

    auto* label = new QLabel(QStringLiteral("수집한 파일 및 폴더(&L):"));
    m_view = new QTableView;
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->setColumnWidth(0, 30);
    m_view->setColumnWidth(1, 70);
    m_view->setColumnWidth(2, 500);
    m_view->setWordWrap(false);
    label->setBuddy(m_view);
    m_count = new QLabel;

    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* text, void (CFileCltDlg::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        // Push buttons in a QDialog are auto-default, so a focused one would take Enter away from
        // "확인"; this leaves Enter with the default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button("폴더로 복사(&C)", &CFileCltDlg::CopyToFolder);
    button("폴더로 이동(&X)", &CFileCltDlg::MoveToFolder);
    button("삭제(&D)", &CFileCltDlg::DeleteItems);
    buttons->addSpacing(8);
    button("유효성 검사(&V)", &CFileCltDlg::CheckValidity);
    button("처음 목록(&R)", &CFileCltDlg::FirstList);
    buttons->addSpacing(8);
    button("목록 지우기(&E)", &CFileCltDlg::RemoveSelected);
    button("모두 지우기(&A)", &CFileCltDlg::RemoveAll);
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("확인"));
    auto* cancel = new QPushButton(QStringLiteral("취소"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFileCltDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFileCltDlg::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_view, 1, 0);
    grid->addWidget(m_count, 2, 0);
    // The button column spans rows 1 and 2, beside the table and the count line.
    grid->addLayout(buttons, 1, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    resize(760, 420);
    m_state = std::make_unique<CSaveStateInDialog>(this);
    // The header is attached before Restore, and Restore comes after the default size and column
    // widths above, which would otherwise overwrite what it brings back.
    m_state->AttachList(m_view->horizontalHeader());
    m_state->Restore(kStateName);
    Refill();
}

CFileCltDlg::~CFileCltDlg() {
    // Done in the destructor so that the layout is kept after "취소" as well. The child widgets
    // still exist at this point; QWidget's own destructor deletes them later.
    m_state->Save(kStateName);
}

// Compares the whole text with its mnemonic: "삭제(&D)" finds the button, "삭제" does not. Null when
// no text matches.
QPushButton* CFileCltDlg::Button(const QString& label) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == label)
            return b;
    return nullptr;
}

QString CFileCltDlg::CountText() const {
    return m_count->text();
}

// Needed after each change of m_list. The reset also clears the view's selection, so row numbers
// must be read from the view before calling it.
void CFileCltDlg::Refill() {
    m_model->Reset();
    m_count->setText(QStringLiteral("총 %1개를 수집되었습니다.").arg(m_list.GetCount()));
}

// True means the user has been told and the caller must stop; callers ask first, before a folder
// chooser or question opens.
bool CFileCltDlg::TellIfEmpty() {
    if (!m_list.IsEmpty())
        return false;
    IPrompt::Current().Ask(kNoItems, IPrompt::Ok, IPrompt::Error);
    return true;
}

// Called when an operation ends, which can be long after it was started. m_changed stays as it
// was, because the service has already taken the same paths out of the collection itself.
void CFileCltDlg::Forget(const QStringList& gone) {
    if (gone.isEmpty())
        return;
    m_list.RemovePaths(gone);
    Refill();
}

void CFileCltDlg::CopyToFolder() {
    if (TellIfEmpty())
        return;
    const QString folder = m_service.ChooseFolder(kChooseTitle);
    // A copy takes nothing out of the list, so unlike a move it passes no callback.
    if (!folder.isEmpty())
        m_service.Run(CCollectionService::Kind::Copy, m_list.Paths(), folder);
}

void CFileCltDlg::MoveToFolder() {
    if (TellIfEmpty())
        return;
    const QString folder = m_service.ChooseFolder(kChooseTitle);
    // The operation can outlast the dialog. Once the dialog is destroyed, self reads as null and
    // the callback does nothing.
    QPointer<CFileCltDlg> self(this);
    if (!folder.isEmpty())
        m_service.Run(CCollectionService::Kind::Move, m_list.Paths(), folder,
                      [self](const QStringList& gone) {
                          if (self)
                              self->Forget(gone);
                      });
    // The dialog's list becomes the collection, whether or not a folder was chosen.
    m_list.CopyTo(m_service.Items());
    // The list was written straight into Items(), so the windows that show the collection have to
    // be told here.
    m_service.NotifyChanged();
    Refill();
}

void CFileCltDlg::DeleteItems() {
    if (TellIfEmpty())
        return;
    QPointer<CFileCltDlg> self(this);
    // The service puts the question itself. Rows leave the list only when the callback brings the
    // paths that are gone, so a cancel changes nothing here.
    m_service.AskAndDelete(m_list.Paths(), [self](const QStringList& gone) {
        if (self)
            self->Forget(gone);
    });
}

void CFileCltDlg::CheckValidity() {
    if (TellIfEmpty())
        return;
    // Counted first so that the question can name the number; nothing is removed before the user
    // answers yes.
    const int missing = m_list.CountMissing();
    if (missing == 0) {
        IPrompt::Current().Ask(QStringLiteral("수집된 파일이 모두 존재합니다."), IPrompt::Ok,
                               IPrompt::Information);
        return;
    }
    if (IPrompt::Current().Ask(
            QStringLiteral("수집된 파일들 중에 %1개 파일이 존재하지 않습니다.\n존재하지 않은 "
                           "파일을 목록에서 제거하시겠습니까?")
                .arg(missing),
            IPrompt::YesNo, IPrompt::Question) != IPrompt::AnswerYes)
        return;
    m_list.RemoveMissing();
    Refill();
    IPrompt::Current().Ask(QStringLiteral("존재하지 않은 모든 파일을 목록에서 제거하였습니다."), IPrompt::Ok,
                           IPrompt::Information);
    m_changed = true;
}

// Reloads what the collection holds now, which need not be what the dialog opened with:
// MoveToFolder writes the edited list back, and finished operations remove items. The flag is
// cleared because copy and collection are equal again.
void CFileCltDlg::FirstList() {
    m_service.Items().CopyTo(m_list);
    m_changed = false;
    Refill();
}

void CFileCltDlg::RemoveSelected() {
    std::vector<int> rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty())
        return;
    // Removing from the highest row down keeps the remaining numbers valid: with rows 1 and 3
    // selected, removing 1 first would turn old row 3 into row 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_list.RemoveAt(r);
    m_changed = true;
    Refill();
    // After the descending sort, back() is the topmost removed row. With 5 items and rows 4 and 3
    // removed, 3 items remain and min(3, 2) scrolls to row 2, the new last one; an emptied list
    // gives -1 and no scrolling.
    const int at = std::min(rows.back(), m_list.GetCount() - 1);
    if (at >= 0)
        m_view->scrollTo(m_model->index(at, 0));
}

// Empties only the copy. The collection follows on "확인", and until then FirstList brings the items
// back.
void CFileCltDlg::RemoveAll() {
    m_list.Clear();
    m_changed = true;
    Refill();
}

// An unchanged copy is neither written nor announced, so "확인" without edits leaves the collection
// alone.
void CFileCltDlg::accept() {
    if (m_changed) {
        m_list.CopyTo(m_service.Items());
        m_service.NotifyChanged();
    }
    QDialog::accept();
}
