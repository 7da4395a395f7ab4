/*
 * Edits a button order as two lists whose items carry their command id in Qt::UserRole, with 0
 * standing for a separator. Fill builds both lists from an order, at the start and on reset; the
 * add, remove and move steps then change the lists directly, so the right-hand list is itself the
 * edited state. Buttons reads the ids back from it, and nothing is stored elsewhere, so a
 * cancelled dialog leaves no trace unless its owner reads the result. The command table is held by
 * reference and must outlive the dialog.
 */
#include "CToolBarCustomizeDlg.h"

#include "CCommandTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CToolBarCustomizeDlg::CToolBarCustomizeDlg(const CCommandTable& table, const std::vector<int>& available,
                                           const std::vector<int>& shown, const std::vector<int>& defaults,
                                           QWidget* parent)
    : QDialog(parent), m_table(table), m_all(available), m_defaults(defaults) {
    setWindowTitle(QStringLiteral("도구 모음 사용자 지정"));
    setObjectName(QStringLiteral("ToolBarCustomizeDlg"));
    m_available = new QListWidget;
    m_shown = new QListWidget;
    for (QListWidget* l : {m_available, m_shown}) {
        l->setIconSize(QSize(16, 16));
        l->setMinimumSize(200, 260);
    }
    auto* buttons = new QVBoxLayout;
    auto add = [&](const QString& text, std::function<void()> run) {
        auto* b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
    };
    add(QStringLiteral("추가(&A) ->"), [this] { AddSelected(); });
    add(QStringLiteral("<- 제거(&R)"), [this] { RemoveSelected(); });
    buttons->addSpacing(12);
    add(QStringLiteral("위로 이동(&U)"), [this] { Move(-1); });
    add(QStringLiteral("아래로 이동(&D)"), [this] { Move(1); });
    buttons->addSpacing(12);
    add(QStringLiteral("초기화(&S)"), [this] { Reset(); });
    buttons->addStretch(1);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(m_shown, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* grid = new QGridLayout(this);
    auto* availableLabel = new QLabel(QStringLiteral("사용 가능한 단추(&V):"));
    availableLabel->setBuddy(m_available);
    auto* shownLabel = new QLabel(QStringLiteral("현재 단추(&T):"));
    shownLabel->setBuddy(m_shown);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(shownLabel, 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_shown, 1, 2);
    grid->addWidget(box, 2, 0, 1, 3);
    // Comes last because it needs both lists to exist.
    Fill(shown);
}

// A negative row appends, any other inserts before that row. The id goes into the item even when
// the table has no such command, in which case the text stays empty; Fill filters those out
// beforehand.
void CToolBarCustomizeDlg::AddItem(QListWidget* list, int id, int row) {
    auto* item = new QListWidgetItem;
    if (id == 0) {
        item->setText(QStringLiteral("구분선"));
    } else if (const CommandRow* r = m_table.Find(id)) {
        item->setText(r->toolTip.isEmpty() ? CCommandTable::PlainLabel(r->label) : r->toolTip);
        if (r->icon)
            item->setIcon(r->icon());
    }
    item->setData(Qt::UserRole, id);
    if (row < 0)
        list->addItem(item);
    else
        list->insertItem(row, item);
}

// Splits the commands between the lists. With 1, 2, 3 available and 3, 0, 1 shown, the left gets
// the separator and 2, the right gets 3, a separator and 1. Ids that the table doesn't know are
// dropped from both sides, so Buttons no longer returns them.
void CToolBarCustomizeDlg::Fill(const std::vector<int>& shown) {
    m_available->clear();
    m_shown->clear();
    AddItem(m_available, 0);
    for (int id : m_all)
        if (std::find(shown.begin(), shown.end(), id) == shown.end() && m_table.Find(id))
            AddItem(m_available, id);
    for (int id : shown)
        if (id == 0 || m_table.Find(id))
            AddItem(m_shown, id);
}

std::vector<int> CToolBarCustomizeDlg::Buttons() const {
    std::vector<int> out;
    for (int i = 0; i < m_shown->count(); ++i)
        out.push_back(m_shown->item(i)->data(Qt::UserRole).toInt());
    return out;
}

void CToolBarCustomizeDlg::AddSelected() {
    QListWidgetItem* item = m_available->currentItem();
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    // The new button goes right after the current one, or to the end when none is current: with
    // row 1 of 4 selected it lands in row 2. Making it current afterwards lets repeated adds line
    // up in the order they were made.
    const int at = m_shown->currentRow() >= 0 ? m_shown->currentRow() + 1 : m_shown->count();
    AddItem(m_shown, id, at);
    m_shown->setCurrentRow(at);
    if (id != 0) // the separator stays available
        delete m_available->takeItem(m_available->row(item));
}

void CToolBarCustomizeDlg::RemoveSelected() {
    const int row = m_shown->currentRow();
    if (row < 0)
        return;
    const int id = m_shown->item(row)->data(Qt::UserRole).toInt();
    delete m_shown->takeItem(row);
    // A removed command returns at the end of the left list, not at its former place. A separator
    // is simply dropped, since the left list keeps its own.
    if (id != 0)
        AddItem(m_available, id);
}

void CToolBarCustomizeDlg::Move(int delta) {
    const int row = m_shown->currentRow();
    const int to = row + delta;
    // The row test is needed besides the range test: with nothing selected the row is -1, and
    // moving down would give 0, which is in range.
    if (row < 0 || to < 0 || to >= m_shown->count())
        return;
    // takeItem hands the item over and insertItem gives it back to the list. The target counts
    // rows after the removal: moving row 2 of 4 down inserts at 3, the end of the three that
    // remain.
    QListWidgetItem* item = m_shown->takeItem(row);
    m_shown->insertItem(to, item);
    m_shown->setCurrentRow(to);
}

void CToolBarCustomizeDlg::Reset() {
    Fill(m_defaults);
}
