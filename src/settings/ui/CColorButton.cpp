/*
 * Keeps one colour and redraws the button's icon and tooltip from it. A click opens the colour
 * dialog, and its result goes through SetColor, so user and program changes emit colorChanged
 * alike.
 */
#include "CColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

CColorButton::CColorButton(const QString& dialogTitle, QWidget* parent)
    : QPushButton(parent), m_dialogTitle(dialogTitle), m_color(Qt::black) {
    connect(this, &QPushButton::clicked, this, &CColorButton::Choose);
    UpdateSwatch();
}

void CColorButton::SetColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    UpdateSwatch();
    emit colorChanged(m_color);
}

QSize CColorButton::sizeHint() const {
    QSize hint = QPushButton::sizeHint();
    hint.setWidth(qMax(hint.width(), 64));
    return hint;
}

void CColorButton::Choose() {
    const QColor chosen = QColorDialog::getColor(m_color, this, m_dialogTitle);
    // A cancelled dialog returns an invalid colour, and the current one then stays.
    if (chosen.isValid())
        SetColor(chosen);
}

void CColorButton::UpdateSwatch() {
    // The swatch is the icon, so the button keeps the style's frame, focus and hover look.
    const QSize size(36, 14);
    QPixmap swatch(size);
    swatch.fill(m_color.isValid() ? m_color : QColor(Qt::transparent));
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::Mid));
    // drawRect outlines one pixel beyond the given size, so 35 by 13 just fits the 36 by 14
    // pixmap.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.end();
    setIcon(QIcon(swatch));
    setIconSize(size);
    setToolTip(m_color.isValid() ? m_color.name().toUpper() : QString());
}
