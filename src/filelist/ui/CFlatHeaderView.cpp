/*
 * Paints horizontal header sections directly, without calling the base class's painting.
 * SetSortMark() stores a column and a direction and asks for a repaint; paintSection() reads both
 * for each section it draws. The model supplies the text and its alignment, the palette the
 * colours.
 */
#include "CFlatHeaderView.h"

#include <QPainter>
#include <QPolygon>

namespace {
constexpr int kMarkHeight = 6;
constexpr int kMarkRoom = 18; // width kept free for the mark at the right edge
} // namespace

CFlatHeaderView::CFlatHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false); // our own mark
}

void CFlatHeaderView::SetSortMark(int column, bool ascending) {
    m_sortColumn = column;
    m_ascending = ascending;
    // Sections are painted on the viewport, and updating all of it also removes the mark from the
    // previous column.
    viewport()->update();
}

void CFlatHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    const QPalette& pal = palette();
    painter->save();
    painter->fillRect(rect, pal.button());
    // Flat button edges: light on the left and top, shadow on the right and bottom.
    painter->setPen(pal.color(QPalette::Light));
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->setPen(pal.color(QPalette::Dark));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const bool marked = logicalIndex == m_sortColumn;
    QRect textRect = rect.adjusted(4, 0, -4, 0);
    // With the section's right edge at 100, the margin puts the text's edge at 96 and this moves
    // it to 82, 18 pixels in.
    if (marked)
        textRect.setRight(textRect.right() - kMarkRoom + 4);
    const QVariant align =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole) : QVariant();
    Qt::Alignment a = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
    // Only the horizontal part of the model's alignment counts; the text is centred vertically
    // whatever the model says.
    a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setPen(pal.color(QPalette::ButtonText));
    painter->drawText(textRect, int(a), fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));

    if (marked) {
        // With a right edge at 100, cx is 91 and the triangle spans 88 to 94, clear of the text.
        const int cx = rect.right() - kMarkRoom / 2;
        const int cy = rect.center().y();
        const int half = kMarkHeight / 2;
        QPolygon tri;
        if (m_ascending)
            tri << QPoint(cx - half, cy + half) << QPoint(cx + half, cy + half) << QPoint(cx, cy - half);
        else
            tri << QPoint(cx - half, cy - half) << QPoint(cx + half, cy - half) << QPoint(cx, cy + half);
        painter->setPen(Qt::NoPen);
        painter->setBrush(pal.color(QPalette::Dark)); // the button-shadow colour
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawPolygon(tri);
    }
    painter->restore();
}
