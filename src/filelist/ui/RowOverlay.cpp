/*
 * Paints a small emblem over a row's icon, chosen by the overlay kind the model gives for the row.
 * PaintForItem asks the style where the icon lies, Paint sizes and places the emblem there, and
 * Emblem supplies the icon from the theme or from Drawn. Icons are kept in a static cache without
 * a lock.
 */
#include "RowOverlay.h"

#include "filelist/CFileListModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace rowoverlay {

namespace {

QIcon Drawn(int kind) {
    QIcon icon;
    for (int size : {8, 12, 16, 24}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The line width grows with the size: 1 at 8 pixels, 3 at 24.
        const qreal w = std::max<qreal>(1.0, size / 8.0);
        p.setPen(QPen(Qt::black, w));
        p.setBrush(Qt::white);
        // Inset by half the pen so that the whole stroke stays inside the pixmap: at size 16 the
        // pen is 2 and the box runs from 1 to 15.
        p.drawRect(QRectF(w / 2, w / 2, size - w, size - w));
        if (kind == 1) { // an arrow bending up and right
            p.setPen(QPen(Qt::black, w * 1.3));
            p.drawLine(QPointF(size * 0.3, size * 0.75), QPointF(size * 0.7, size * 0.3));
            p.drawLine(QPointF(size * 0.4, size * 0.3), QPointF(size * 0.7, size * 0.3));
            p.drawLine(QPointF(size * 0.7, size * 0.3), QPointF(size * 0.7, size * 0.6));
        } else { // a bar across: no entry
            p.setPen(QPen(QColor(200, 0, 0), w * 1.5));
            p.drawLine(QPointF(size * 0.25, size * 0.5), QPointF(size * 0.75, size * 0.5));
        }
        // Painting must have ended before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

QIcon Emblem(int kind) {
    if (kind != 1 && kind != 2)
        return {};
    static QIcon cache[2];
    QIcon& icon = cache[kind - 1];
    // Filled on first use and then kept, so a later change of icon theme does not alter it.
    if (icon.isNull()) {
        icon = QIcon::fromTheme(kind == 1 ? QStringLiteral("emblem-symbolic-link")
                                          : QStringLiteral("emblem-unreadable"));
        if (icon.isNull())
            icon = Drawn(kind);
    }
    return icon;
}

void Paint(QPainter* painter, const QRect& iconRect, int kind) {
    const QIcon icon = Emblem(kind);
    if (icon.isNull() || iconRect.isEmpty())
        return;
    // Half the icon's height, but at least 8: a 32-pixel icon gets 16. QRect::bottom() is the last
    // row inside the rect, hence the + 1 to make the lower edges meet.
    const int side = std::max(8, iconRect.height() / 2);
    icon.paint(painter, QRect(iconRect.left(), iconRect.bottom() + 1 - side, side, side));
}

void PaintForItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (index.column() != 0)
        return;
    const int kind = index.data(CFileListModel::OverlayRole).toInt();
    if (kind == 0)
        return;
    QStyleOptionViewItem opt = option;
    // Without this feature flag the style sets no room aside for an icon, and the rect would be
    // empty.
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.decorationSize = option.decorationSize;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, widget);
    Paint(painter, r, kind);
}

} // namespace rowoverlay
