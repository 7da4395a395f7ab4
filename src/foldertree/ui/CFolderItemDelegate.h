#pragma once

#include <QStyledItemDelegate>

class CFolderCtrl;

// Paints the outline of the selected node while the tree has no focus ("Folder Hilight"),
// uses the row height of the list, and hands a finished in-place edit to the tree's rename
// instead of writing the text itself. UI thread.
class CFolderItemDelegate : public QStyledItemDelegate {
public:
    explicit CFolderItemDelegate(CFolderCtrl* tree);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override;

private:
    CFolderCtrl* m_tree;
};
