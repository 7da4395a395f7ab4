/*
 * Draws, sizes and edits the rows of the folder tree. Painting adds an outline to the selected row
 * while the tree lacks focus, and the row height can come from the options. An edit starts from
 * the folder's real name and ends in a queued call to the tree's RenameNode, so the typed text is
 * not written into the model here.
 */
#include "CFolderItemDelegate.h"

#include "CFolderCtrl.h"
#include "CFolderTreeCommands.h"
#include "platform/Fs.h"
#include "settings/COption.h"

#include <QLineEdit>
#include <QPainter>

#include <algorithm>

CFolderItemDelegate::CFolderItemDelegate(CFolderCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

void CFolderItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(p, option, index);
    if (!m_tree->HilightsSelection() || m_tree->hasFocus() || !(option.state & QStyle::State_Selected))
        return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect text = m_tree->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_tree);
    p->save();
    p->setPen(QPen(m_tree->palette().color(QPalette::WindowText), 1));
    p->setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so a 40x16 text
    // area is passed as 39x15 to keep the outline inside it.
    p->drawRect(text.adjusted(0, 0, -1, -1));
    p->restore();
}

QSize CFolderItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const CSetting& o = COption::Settings();
    // With the option off the style's height stays. With it on, a setting of 5 gives 10 and one of
    // 80 gives 50.
    if (o.itemHeight)
        s.setHeight(std::clamp(o.itemHeightSize, 10, 50));
    return s;
}

void CFolderItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = m_tree->itemFromIndex(index);
    if (edit && item) {
        const ns::ItemIdList id = m_tree->IdOf(item);
        // The row's label may differ from the name on disk, so the path supplies the text to edit
        // where there is one.
        edit->setText(id.IsFs() ? fs::FileName(id.path()) : item->text(0));
        edit->selectAll();
    }
}

void CFolderItemDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = m_tree->itemFromIndex(index);
    if (!edit || !item)
        return;
    // Name and id are copied for the queued call, since the item may be deleted before it runs.
    // The node is then looked up again without loading anything, and the rename is dropped if it
    // is gone.
    const QString name = edit->text();
    // After the editor has gone: the rename may rebuild the node's children.
    QMetaObject::invokeMethod(
        m_tree,
        [tree = m_tree, id = m_tree->IdOf(item), name] {
            if (QTreeWidgetItem* node = tree->FindNode(id, false))
                tree->Commands()->RenameNode(node, name);
        },
        Qt::QueuedConnection);
}
