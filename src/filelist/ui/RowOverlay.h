#pragma once

#include <QIcon>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

// The small emblems over a row's icon: a symbolic link or shortcut, and an item we may not read.
// From the icon theme ("emblem-symbolic-link", "emblem-unreadable"), else drawn here, so a bare
// system shows them too. UI thread.
namespace rowoverlay {

// The emblem of an overlay kind (CFileListModel::OverlayRole); null for 0.
QIcon Emblem(int kind);
// Paints the row's emblem over the bottom-left corner of the icon rect.
void Paint(QPainter* painter, const QRect& iconRect, int kind);
// The icon rect the style gives a row of a view and paints the emblem there.
void PaintForItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);

} // namespace rowoverlay
