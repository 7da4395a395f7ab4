#include "CLinkListDlg.h"

#include "CLinkCommands.h"
#include "platform/IPrompt.h"
#include "platform/PathCodec.h"
#include "platform/namespace/NsFolder.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CLinkListDlg::CLinkListDlg(const QList<LinkItem>& items, QWidget* parent) : QDialog(parent), m_rows(items) {
    setWindowTitle(QStringLiteral("연결 항목 편집"));
    setObjectName(QStringLiteral("LinkListDlg"));
    setSizeGripEnabled(true);
    auto* caption = new QLabel(QStringLiteral("연결 항목(&L):"));
    m_list = new QTreeWidget;
    caption->setBuddy(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels(
        {QStringLiteral("이름"), QStringLiteral("파일 및 폴더"), QStringLiteral("단축키")});
    m_list->setColumnWidth(0, 120);
    m_list->setColumnWidth(1, 260);
    m_list->setColumnWidth(2, 60);
    m_count = new QLabel;
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { ChangeRow(); });

    auto* side = new QVBoxLayout;
    auto button = [&](const QString& text, std::function<void()> run) {
        auto* b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this, run);
        side->addWidget(b);
        return b;
    };
    button(QStringLiteral("추가(&A)"), [this] { AddRow(); });
    button(QStringLiteral("변경(&M)"), [this] { ChangeRow(); });
    button(QStringLiteral("삭제(&D)"), [this] { DeleteRow(); });
    button(QStringLiteral("위로 이동(&U)"), [this] { MoveRow(-1); });
    button(QStringLiteral("아래로 이동(&W)"), [this] { MoveRow(1); });
    side->addSpacing(12);
    button(QStringLiteral("빠른 실행(&Q)"), [this] { ImportQuickLaunch(ns::DesktopPath()); });
    side->addStretch(1);
    QPushButton* ok = button(QStringLiteral("확인"), [this] { QDialog::accept(); });
    ok->setDefault(true);
    button(QStringLiteral("취소"), [this] { reject(); });

    auto* left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(m_list, 1);
    left->addWidget(m_count);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    // Placement and column widths are kept under "Link".
    resize(600, 380);
    m_state = std::make_unique<CSaveStateInDialog>(this);
    m_state->AttachList(m_list->header());
    m_state->Restore(QStringLiteral("Link"));
    Fill(m_rows.isEmpty() ? -1 : 0);
}

CLinkListDlg::~CLinkListDlg() = default;

void CLinkListDlg::Fill(int select) {
    m_list->clear();
    for (const LinkItem& item : m_rows) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setIcon(0, CLinkCommands::PlaceholderIcon(item));
        row->setText(0, PathCodec::DisplayForm(item.name));
        row->setText(1, links::ShownPath(item.path));
        row->setText(2, item.hotKey >= 0 ? QStringLiteral("Ctrl+%1").arg(item.hotKey) : QString());
        row->setToolTip(1, row->text(1));
    }
    if (select >= 0 && select < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(select));
    m_count->setText(QStringLiteral("총 %1개 연결 항목을 설정하였습니다.").arg(m_rows.size()));
}

int CLinkListDlg::Current() const {
    return m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
}

void CLinkListDlg::AddRow() {
    if (m_rows.size() >= links::kMaxItems) {
        IPrompt::Current().Ask(CLinkCommands::LimitText(), IPrompt::Ok, IPrompt::Error);
        return;
    }
    LinkItem item;
    if (!editItem || !editItem(item, this))
        return;
    m_rows.append(item);
    Fill(int(m_rows.size()) - 1);
}

void CLinkListDlg::ChangeRow() {
    const int i = Current();
    if (i < 0 || !editItem)
        return;
    LinkItem item = m_rows[i];
    if (!editItem(item, this))
        return;
    m_rows[i] = item;
    Fill(i);
}

void CLinkListDlg::DeleteRow() {
    const int i = Current();
    if (i < 0)
        return;
    m_rows.removeAt(i);
    Fill(std::min(i, int(m_rows.size()) - 1));
}

void CLinkListDlg::MoveRow(int delta) {
    const int i = Current();
    const int j = i + delta;
    if (i < 0 || j < 0 || j >= m_rows.size())
        return;
    m_rows.swapItemsAt(i, j);
    Fill(j);
}

void CLinkListDlg::ImportQuickLaunch(const QString& folder) {
    const QList<LinkItem> found = links::QuickLaunchItems(folder);
    if (found.isEmpty())
        return;
    m_rows.append(found);
    Fill(int(m_rows.size()) - 1);
}

bool CLinkListDlg::HandleKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
        AddRow();
        return true;
    case Qt::Key_Delete:
        DeleteRow();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier) {
            ChangeRow();
            return true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods == Qt::ControlModifier) {
            MoveRow(event->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void CLinkListDlg::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

bool CLinkListDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CLinkListDlg::done(int result) {
    if (result == QDialog::Accepted && accept && !accept(m_rows))
        return;
    m_state->Save(QStringLiteral("Link"));
    QDialog::done(result);
}
