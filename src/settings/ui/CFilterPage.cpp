/*
 * Edits the list of filter groups and the choice of how their colours are used. LoadExtra() copies
 * the groups from COption into m_rows, and the add, edit, delete and move methods work on that
 * copy. Each of them changes m_rows, calls FillList() to rebuild the tree with the right row
 * selected, and then marks the page dirty. The option's filters change only when StoreExtra()
 * hands m_rows back. Tree rows and m_rows must keep the same order, since Current() uses the tree
 * position as the index.
 */
#include "CFilterPage.h"

#include "filelist/CCustomIcons.h"
#include "filelist/ui/CExtFltDlg.h"
#include "platform/IPrompt.h"
#include "settings/COption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int TextColor = 1;       // "Extension Color": colour the text
constexpr int BackgroundColor = 2; // colour the text background

// Returns nothing when the dialog is cancelled; the callers then leave the list and the dirty
// state as they are.
std::optional<FilterEntry> RunDialog(QWidget* parent, const FilterEntry& entry,
                                     const QList<FilterEntry>& rows, int place) {
    CExtFltDlg dlg(entry, rows, place, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Entry();
}
} // namespace

CFilterPage::CFilterPage(COption& option, QWidget* parent) : COptionPage(2, parent), m_option(option) {
    // AddGroup() and EditGroup() reach the dialog only through this callable, which receives the
    // entry, all rows and the entry's place, or -1 for a new one.
    m_editor = [this](const FilterEntry& e, const QList<FilterEntry>& rows, int place) {
        return RunDialog(this, e, rows, place);
    };
    m_useColor = new QCheckBox(QStringLiteral("필터링에 따른 색 사용(&C):"), this);
    m_useColor->setObjectName(QStringLiteral("Extension Color"));
    m_textColor = new QRadioButton(QStringLiteral("글자색(&T)"), this);
    m_textColor->setObjectName(QStringLiteral("Extension Color=1"));
    m_backColor = new QRadioButton(QStringLiteral("배경색(&B)"), this);
    m_backColor->setObjectName(QStringLiteral("Extension Color=2"));
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_textColor, TextColor);
    kinds->addButton(m_backColor, BackgroundColor);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("filterList"));
    m_list->setHeaderLabels({QStringLiteral("이름"), QStringLiteral("확장자")});
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 245);
    m_list->setIconSize(QSize(16, 16));
    // Sends the key presses of the list to eventFilter() first, before the tree handles them.
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditGroup(); });
    // The buttons depend on the selected row, so they are recomputed whenever it changes.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { UpdateEnabled(); });

    m_add = new QPushButton(QStringLiteral("추가(&A)"), this);
    m_add->setObjectName(QStringLiteral("add"));
    m_edit = new QPushButton(QStringLiteral("수정(&M)"), this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_delete = new QPushButton(QStringLiteral("삭제(&D)"), this);
    m_delete->setObjectName(QStringLiteral("delete"));
    m_up = new QPushButton(QStringLiteral("↑"), this);
    m_up->setObjectName(QStringLiteral("up"));
    m_down = new QPushButton(QStringLiteral("↓"), this);
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_add, &QPushButton::clicked, this, [this] { AddGroup(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { EditGroup(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteGroup(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveGroup(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveGroup(1); });

    QBoxLayout* page = PageLayout();
    // The class name is needed: this page's own AddGroup(), which adds a filter group, hides the
    // base class helper that makes a titled box.
    auto* color = new QHBoxLayout(COptionPage::AddGroup(page, QStringLiteral("색")));
    color->addWidget(m_useColor);
    color->addWidget(m_textColor);
    color->addWidget(m_backColor);
    color->addStretch();

    QGroupBox* box = COptionPage::AddGroup(page, QStringLiteral("필터 목록"));
    auto* groups = new QHBoxLayout(box);
    auto* left = new QVBoxLayout;
    left->addWidget(m_list, 1);
    left->addWidget(new QLabel(QStringLiteral("제한 개수: %1개").arg(CFilterTable::kMaxGroups)));
    groups->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_delete, m_up, m_down})
        buttons->addWidget(b);
    buttons->addStretch();
    groups->addLayout(buttons);
    // The box is already in the page layout, so its stretch is set by position; the list then
    // takes the spare height.
    page->setStretch(page->indexOf(box), 1);

    WatchControls();
}

// Returns -1 when no row is selected, and callers must check for that before using it as an index.
int CFilterPage::Current() const {
    QTreeWidgetItem* item = m_list->currentItem();
    return item ? m_list->indexOfTopLevelItem(item) : -1;
}

// Rebuilds every row from m_rows, which keeps tree positions and indexes equal after any change.
// The argument is the row to select afterwards; a value outside the list selects none.
void CFilterPage::FillList(int select) {
    m_list->clear();
    const QList<QImage>& small = CCustomIcons::Current().Small();
    for (int i = 0; i < m_rows.size(); ++i) {
        const FilterEntry& e = m_rows[i];
        auto* item = new QTreeWidgetItem(m_list, {e.name, e.extensions});
        // The row's place is passed too, because the folder row is told apart by its position and
        // not by its contents.
        const int icon = CCustomIcons::RowIcon(e.iconIndex, i == CFilterTable::kFolderPlace);
        if (icon < small.size())
            item->setIcon(0, QIcon(QPixmap::fromImage(small[icon])));
        // An entry without a valid colour keeps the normal text colour of the list.
        if (e.color.isValid())
            item->setForeground(0, e.color);
    }
    if (select >= 0 && select < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(select));
    // Called explicitly because the button states also depend on the number of rows, which can
    // change without a new selection.
    UpdateEnabled();
}

bool CFilterPage::AddGroup() {
    // Checked before the editor opens, so nobody fills in a group that could not be added.
    if (!CFilterTable::CanAdd(int(m_rows.size()))) {
        IPrompt::Current().Tell(
            QStringLiteral("필터링의 제한 개수는 %1개입니다.").arg(CFilterTable::kMaxGroups), IPrompt::Error);
        return false;
    }
    FilterEntry fresh;
    // A new group starts with the normal text colour of the window.
    fresh.color = palette().color(QPalette::WindowText);
    const std::optional<FilterEntry> made = m_editor(fresh, m_rows, -1);
    if (!made)
        return false;
    m_rows.append(*made);
    // The new group is last, so its index is the size less one.
    FillList(int(m_rows.size()) - 1);
    MarkDirty();
    return true;
}

bool CFilterPage::EditGroup() {
    const int at = Current();
    if (at < 0 || at >= m_rows.size())
        return false;
    // The row's own place goes along with the full list, so the editor can tell the edited row
    // from the others.
    const std::optional<FilterEntry> edited = m_editor(m_rows[at], m_rows, at);
    if (!edited)
        return false;
    m_rows[at] = *edited;
    FillList(at);
    MarkDirty();
    return true;
}

// Checks CanDelete() itself although the button is disabled for such rows, because the Delete key
// arrives here without the button.
bool CFilterPage::DeleteGroup() {
    const int at = Current();
    if (at < 0 || at >= m_rows.size() || !CFilterTable::CanDelete(at))
        return false;
    if (IPrompt::Current().Ask(QStringLiteral("정말로 삭제하겠습니까?"), IPrompt::YesNo, IPrompt::Question) !=
        IPrompt::AnswerYes)
        return false;
    m_rows.removeAt(at);
    // Selects the row that moved into the gap, or the new last one. Of five rows, deleting row 2
    // selects row 2 again; deleting row 4 leaves four rows and selects row 3. When no row is left
    // the result is -1 and nothing is selected.
    FillList(std::min(at, int(m_rows.size()) - 1));
    MarkDirty();
    return true;
}

// The step must be -1 or 1, since CanMoveUp() and CanMoveDown() are asked only about the row
// itself.
bool CFilterPage::MoveGroup(int by) {
    const int at = Current();
    const bool ok = by < 0 ? CFilterTable::CanMoveUp(at) : CFilterTable::CanMoveDown(at, int(m_rows.size()));
    if (at < 0 || !ok)
        return false;
    // With row 3 selected and a step of -1, rows 3 and 2 change places and row 2 is selected, so
    // the selection follows the moved group and the move can be repeated.
    m_rows.swapItemsAt(at, at + by);
    FillList(at + by);
    MarkDirty();
    return true;
}

// Returning true keeps the key from the tree, even if the action was refused or cancelled. Enter
// and the arrow keys are taken only together with Ctrl; without it they go on to the list and the
// base class.
bool CFilterPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        switch (key->key()) {
        case Qt::Key_Insert:
            AddGroup();
            return true;
        case Qt::Key_Delete:
            DeleteGroup();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ctrl) {
                EditGroup();
                return true;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (ctrl) {
                MoveGroup(key->key() == Qt::Key_Up ? -1 : 1);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return COptionPage::eventFilter(watched, event);
}

void CFilterPage::LoadExtra(const CSetting& setting) {
    // Replaces the working copy, so group edits that were not stored are dropped when the page is
    // loaded again.
    m_rows = CFilterTable::FromSections(m_option.FiltersConst());
    FillList(0);
    // With the value 0 the box is unticked but the text colour button is still selected, so one
    // kind is already chosen when the box is ticked. The value 2 selects the background button,
    // any other value the text button.
    m_useColor->setChecked(setting.extensionColor != 0);
    (setting.extensionColor == BackgroundColor ? m_backColor : m_textColor)->setChecked(true);
}

void CFilterPage::StoreExtra(CSetting& setting) {
    // An unticked box always stores 0, whichever radio button is selected; that choice is not
    // remembered in the record.
    setting.extensionColor = !m_useColor->isChecked()   ? 0
                             : m_backColor->isChecked() ? BackgroundColor
                                                        : TextColor;
    // The groups go to the option object directly, as they are not part of the CSetting passed in.
    m_option.SetFilters(CFilterTable::ToSections(m_rows));
}

void CFilterPage::UpdateEnabled() {
    m_textColor->setEnabled(m_useColor->isChecked());
    m_backColor->setEnabled(m_useColor->isChecked());
    // Without a selected row the index is -1, and the check in front of each rule switches off all
    // four buttons that act on a row.
    const int at = Current();
    m_edit->setEnabled(at >= 0);
    m_delete->setEnabled(at >= 0 && CFilterTable::CanDelete(at));
    m_up->setEnabled(at >= 0 && CFilterTable::CanMoveUp(at));
    m_down->setEnabled(at >= 0 && CFilterTable::CanMoveDown(at, int(m_rows.size())));
}
