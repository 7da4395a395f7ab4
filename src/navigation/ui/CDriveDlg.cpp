/*
 * Lets the user pick a drive from the volume table and hands back its slot. Refresh fills the
 * tree, storing the slot under Qt::UserRole and the raw short text one role higher; Choose reads
 * the first and ChooseByText matches against the second. Keys arrive by two ways, through
 * eventFilter while the tree has the focus and through keyPressEvent otherwise, and both end in
 * the same methods. Accepting and cancelling alike pass through done, which saves the placement.
 */
#include "CDriveDlg.h"

#include "navigation/DriveTexts.h"
#include "platform/PathCodec.h"
#include "platform/Volumes.h"
#include "settings/ui/CSaveStateInDialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QIcon DriveIcon(vol::DriveType type) {
    const QIcon icon = QIcon::fromTheme(QLatin1String(drivetext::IconName(type)));
    return icon.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon) : icon;
}
} // namespace

CDriveDlg::CDriveDlg(QWidget* parent, int current) : QDialog(parent) {
    setWindowTitle(QStringLiteral("드라이브 상자"));
    setObjectName(QStringLiteral("DriveDlg"));
    setSizeGripEnabled(true);
    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QIcon refresh = QIcon::fromTheme(QStringLiteral("view-refresh"));
    if (refresh.isNull())
        refresh = style()->standardIcon(QStyle::SP_BrowserReload);
    bar->addAction(refresh, QStringLiteral("새로 고침"), this, &CDriveDlg::Refresh);
    m_tree = new QTreeWidget;
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // The tree uses letters for its own keyboard search and would consume them, so the dialog has
    // to see its keys first.
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemActivated, this, [this] { Choose(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDriveDlg::Choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDriveDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(m_tree, 1);
    layout->addWidget(buttons);
    // Placement is kept under "Drive".
    resize(300, 300);
    // Comes after the default size, so that a stored placement can replace it.
    CSaveStateInDialog(this).Restore(QStringLiteral("Drive"));
    Refresh();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == current)
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
    // Covers a current of -1 and a slot that is not in the list. An empty list leaves nothing
    // selected.
    if (!m_tree->currentItem() && m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

int CDriveDlg::ChooseDrive(QWidget* parent, int current) {
    CDriveDlg dlg(parent, current);
    return dlg.exec() == QDialog::Accepted ? dlg.Result() : -1;
}

void CDriveDlg::Refresh() {
    // The position is read before clear() deletes the items. It is a row and not a slot: if a
    // drive above has gone, the same row marks the next drive, and a row past the new end leaves
    // nothing selected.
    const int selected = m_tree->currentItem() ? m_tree->indexOfTopLevelItem(m_tree->currentItem()) : -1;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    for (const vol::Volume& v : vol::CVolumeTable::Instance().Volumes()) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, QStringLiteral("[%1] %2").arg(PathCodec::DisplayForm(v.ShortText()),
                                                       PathCodec::DisplayForm(v.LongText())));
        item->setIcon(0, DriveIcon(v.type));
        item->setData(0, Qt::UserRole, v.slot);
        // The raw short text is kept apart from the bracketed, display-form label, so that a typed
        // character is compared with the name itself and not with "[".
        item->setData(0, Qt::UserRole + 1, v.ShortText());
    }
    m_tree->setUpdatesEnabled(true);
    if (selected >= 0 && selected < m_tree->topLevelItemCount())
        m_tree->setCurrentItem(m_tree->topLevelItem(selected));
}

void CDriveDlg::Choose() {
    QTreeWidgetItem* item = m_tree->currentItem();
    // With nothing selected the dialog stays open, so an accepted dialog has a slot in m_result.
    if (!item)
        return;
    m_result = item->data(0, Qt::UserRole).toInt();
    accept();
}

bool CDriveDlg::ChooseByText(const QString& text) {
    // Arrow and function keys carry no text, and Enter and Escape carry control characters;
    // refusing these leaves them to their usual handling.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const QChar c = text.at(0);
    const int count = m_tree->topLevelItemCount();
    const int from = m_tree->currentItem() ? m_tree->indexOfTopLevelItem(m_tree->currentItem()) : -1;
    // The first match after the selected one, so that typing the same letter again moves on.
    for (int k = 1; k <= count; ++k) {
        // With four drives and row 2 selected the rows tried are 3, 0, 1, 2, so the selected one
        // comes last. With no selection from is -1 and the search starts at row 0; an empty tree
        // never reaches the modulo.
        QTreeWidgetItem* item = m_tree->topLevelItem((from + k) % count);
        if (item->data(0, Qt::UserRole + 1).toString().startsWith(c, Qt::CaseInsensitive)) {
            m_tree->setCurrentItem(item);
            Choose();
            return true;
        }
    }
    return false;
}

bool CDriveDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            Refresh();
            return true;
        }
        // With Ctrl held the text may be a control character, so that case is rebuilt from the key
        // code below: Key_H minus Key_A is 7, which gives "h". Returning true keeps the tree from
        // seeing the key.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && ChooseByText(key->text()))
            return true;
        // A letter with Ctrl counts as the letter.
        if ((key->modifiers() & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z &&
            ChooseByText(QString(QChar(u'a' + (key->key() - Qt::Key_A)))))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDriveDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Refresh();
        return;
    }
    if (ChooseByText(event->text()))
        return;
    QDialog::keyPressEvent(event);
}

void CDriveDlg::done(int result) {
    // Saved before the base class hides the dialog and ends exec.
    CSaveStateInDialog(this).Save(QStringLiteral("Drive"));
    QDialog::done(result);
}
