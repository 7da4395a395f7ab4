#include "CommandIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace cmdicon {

namespace {

// An icon drawn at the sizes menus and tool bars ask for; draw paints one size with the pen
// width that size gets.
QIcon Drawn(const std::function<void(QPainter& p, int size, qreal pen)>& draw) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size, std::max<qreal>(1.5, size / 12.0));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

QIcon Themed(const char* name, QStyle::StandardPixmap fallback) {
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    if (icon.isNull()) // themes that carry only the monochrome form of an action icon
        icon = QIcon::fromTheme(QLatin1String(name) + QStringLiteral("-symbolic"));
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

std::function<QIcon()> ThemedIcon(const char* name, QStyle::StandardPixmap fallback) {
    return [name, fallback] { return Themed(name, fallback); };
}

// The pane layouts of the split commands, drawn in the manner of the theme's monochrome action
// icons: a window outline, and for a split its divider, the second pane shaded. Themes have no
// common names for all three, and unrelated symbols would say nothing.
QIcon PaneLayout(int mode) {
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    QColor shade = ink;
    shade.setAlphaF(0.3);
    return Drawn([&](QPainter& p, int size, qreal pen) {
        const QRectF frame =
            QRectF(0, 0, size, size).adjusted(pen, pen + size / 8.0, -pen, -pen - size / 8.0);
        const QPointF mid = frame.center();
        if (mode == 1)
            p.fillRect(QRectF(mid.x(), frame.top(), frame.width() / 2, frame.height()), shade);
        else if (mode == 2)
            p.fillRect(QRectF(frame.left(), mid.y(), frame.width(), frame.height() / 2), shade);
        p.setPen(QPen(ink, pen));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, pen, pen);
        if (mode == 1)
            p.drawLine(QPointF(mid.x(), frame.top()), QPointF(mid.x(), frame.bottom()));
        else if (mode == 2)
            p.drawLine(QPointF(frame.left(), mid.y()), QPointF(frame.right(), mid.y()));
    });
}

// Rename: the theme's own icon for it, else its text-insertion icon, else a drawn text field
// with a caret.
QIcon Rename() {
    for (const char* name : {"edit-rename", "edit-rename-symbolic", "insert-text", "insert-text-symbolic"}) {
        const QIcon icon = QIcon::fromTheme(QLatin1String(name));
        if (!icon.isNull())
            return icon;
    }
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    return Drawn([&](QPainter& p, int size, qreal pen) {
        const QRectF field(pen, size * 0.3, size - 2 * pen, size * 0.4);
        p.setPen(QPen(ink, pen));
        p.drawRoundedRect(field, pen, pen);
        const qreal x = field.left() + field.width() * 0.6;
        p.drawLine(QPointF(x, size * 0.15), QPointF(x, size * 0.85));
    });
}

} // namespace cmdicon
