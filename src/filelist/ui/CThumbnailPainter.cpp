/*
 * Draws the rows of the icon view as framed pictures with the wrapped name below, while thumbnails
 * are on. Paint asks the provider for each row's picture and shows the plain icon when there is
 * none. Scrolling starts a short timer, after which DropRowsOutOfView tells the provider which
 * rows are still in sight. The settings reach thumbconfig when the mode is switched on and when
 * options are applied during it.
 */
#include "CThumbnailPainter.h"

#include "RowOverlay.h"
#include "filelist/CExplorerCtrl.h"
#include "filelist/CThumbnailProvider.h"
#include "settings/COption.h"

#include <QApplication>
#include <QIcon>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

namespace {

// The name laid out in lines of at most width pixels; the last line that fits maxLines ends in
// an ellipsis when the name goes on.
QStringList WrapName(const QString& text, const QFontMetrics& fm, int width, int maxLines) {
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty() && lines.size() < maxLines) {
        int fit = 0;
        // The longest prefix that fits, preferring a break after a space or a dot.
        int best = 0;
        // Each prefix is measured whole from the start of the line, and the first one too wide
        // ends the search.
        for (int i = 1; i <= rest.size(); ++i) {
            if (fm.horizontalAdvance(rest.left(i)) > width)
                break;
            fit = i;
            if (rest[i - 1] == u' ' || rest[i - 1] == u'.' || rest[i - 1] == u'_' || rest[i - 1] == u'-')
                best = i;
        }
        // Takes one character even when it is wider than the line; otherwise rest would not shrink
        // and the loop would not end.
        if (fit == 0)
            fit = 1;
        // A break is used only in the second half of the line, to avoid very short lines: with fit
        // 12, a break at 8 is taken, but one at 5 is passed over and the name is cut at 12.
        const int take = (fit < rest.size() && best > fit / 2) ? best : fit;
        if (lines.size() == maxLines - 1 && take < rest.size()) {
            lines << fm.elidedText(rest, Qt::ElideRight, width);
            return lines;
        }
        lines << rest.left(take);
        rest = rest.mid(take);
    }
    return lines;
}

} // namespace

CThumbnailPainter::CThumbnailPainter(CExplorerCtrl* ctrl, QListView* view)
    : QObject(view), m_ctrl(ctrl), m_view(view), m_provider(new CThumbnailProvider(ctrl, this)) {
    // Starting a running timer restarts it, so the 120 ms count from the last scroll step and a
    // long scroll causes one pass at its end.
    m_settle.setSingleShot(true);
    m_settle.setInterval(120);
    connect(&m_settle, &QTimer::timeout, this, &CThumbnailPainter::DropRowsOutOfView);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_active)
            m_settle.start();
    });
    connect(&COption::Current(), &COption::optionsApplied, this, [this](int group, bool) {
        // Changes applied while inactive can be passed over, because SetActive applies the
        // settings when the mode comes on.
        if (m_active && group == 5)
            thumbconfig::Apply(COption::Settings());
    });
}

CThumbnailPainter::~CThumbnailPainter() = default;

void CThumbnailPainter::SetActive(bool on) {
    m_active = on;
    if (on)
        thumbconfig::Apply(COption::Settings());
}

void CThumbnailPainter::DropRowsOutOfView() {
    if (!m_active || !m_view->model())
        return;
    QSet<int> visible;
    const QRect area = m_view->viewport()->rect();
    QSize step = m_view->gridSize();
    // Without a usable grid a small step is needed, as a step of zero would keep the loops below
    // from ending.
    if (!step.isValid() || step.isEmpty())
        step = QSize(40, 40);
    // Probes the middle of each cell and goes on past the edge, with the point clamped to the last
    // pixel, so that cells cut off there are found too. Height 250 and step 100 probe 50, 150 and
    // 249.
    for (int y = area.top() + step.height() / 2; y < area.bottom() + step.height(); y += step.height())
        for (int x = area.left() + step.width() / 2; x < area.right() + step.width(); x += step.width()) {
            const QModelIndex i =
                m_view->indexAt(QPoint(std::min(x, area.right()), std::min(y, area.bottom())));
            if (i.isValid())
                visible.insert(i.row());
        }
    m_provider->KeepOnly(visible);
}

bool CThumbnailPainter::Paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The caller paints the row itself on false, so nothing may be drawn before this test.
    if (!m_active || option.widget != m_view)
        return false;
    const CSetting& o = COption::Settings();
    // Limits the sizes from the settings to 50 to 300 pixels, whatever is stored.
    const QSize box(std::clamp(o.thumbWidth, 50, 300), std::clamp(o.thumbHeight, 50, 300));
    const QRect rect = option.rect;
    const QPalette& pal = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focusedList = m_view->hasFocus();
    const bool current = option.state & QStyle::State_HasFocus;
    const int row = index.row();

    painter->save();
    // Two pixels wider than the picture on each side and centred: a box of 100 in a cell of 140
    // gives 104 pixels, starting 18 from the left.
    const QRect iconBox(rect.x() + (rect.width() - (box.width() + 4)) / 2, rect.y() + 2, box.width() + 4,
                        box.height() + 4);
    if (selected)
        painter->fillRect(iconBox.adjusted(0, 0, 0, 2), pal.color(QPalette::Highlight));
    const QRect inner = iconBox.adjusted(2, 2, -2, 0);
    painter->fillRect(inner, Qt::white);
    painter->setPen(pal.color(QPalette::Midlight));
    // drawRect with a one pixel pen reaches one pixel beyond the given size, so the rectangle is
    // reduced to keep the frame inside.
    painter->drawRect(inner.adjusted(0, 0, -1, -1));

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const bool ghosted = index.data(CFileListModel::GhostedRole).toBool();
    const QImage picture = m_provider->Thumbnail(row);
    if (!picture.isNull()) {
        const QPoint at(inner.x() + (inner.width() - picture.width()) / 2,
                        inner.y() + (inner.height() - picture.height()) / 2);
        if (ghosted)
            painter->setOpacity(0.5);
        painter->drawImage(at, picture);
        // Reset before the small icon and the overlay, so that only the picture of a ghosted item
        // is faded.
        painter->setOpacity(1.0);
        const QRect small(inner.right() - 20, inner.bottom() - 20, 16, 16);
        if (!icon.isNull())
            icon.paint(painter, small);
        rowoverlay::Paint(painter, small, index.data(CFileListModel::OverlayRole).toInt());
    } else if (!icon.isNull()) {
        const QRect r(inner.x() + (inner.width() - 32) / 2, inner.y() + (inner.height() - 32) / 2, 32, 32);
        icon.paint(painter, r, Qt::AlignCenter, ghosted ? QIcon::Disabled : QIcon::Normal);
        rowoverlay::Paint(painter, r, index.data(CFileListModel::OverlayRole).toInt());
    }

    // The label.
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics fm(option.font);
    painter->setFont(option.font);
    const QRect labelArea(rect.x() + 1, iconBox.bottom() + 3, rect.width() - 2,
                          rect.bottom() - iconBox.bottom() - 3);
    // The current row may show up to 6 lines, even beyond its cell. Others get what fits, at least
    // one: a height of 40 with a line spacing of 15 gives 2.
    const int maxLines = current ? 6 : std::max(1, labelArea.height() / fm.lineSpacing());
    const QStringList lines = WrapName(text, fm, labelArea.width() - 4, maxLines);
    int textWidth = 0;
    for (const QString& l : lines)
        textWidth = std::max(textWidth, fm.horizontalAdvance(l));
    const int space = fm.horizontalAdvance(u' ');
    // One blank of padding on each side, but never wider than the cell's label area.
    const int labelWidth = std::min(labelArea.width(), textWidth + 2 * space);
    QRect label(labelArea.x() + (labelArea.width() - labelWidth) / 2, labelArea.y(), labelWidth,
                int(lines.size()) * fm.lineSpacing() + 2);
    if (!current)
        label = label.intersected(labelArea);
    QColor textColour = pal.color(QPalette::Text);
    // Selection colours replace the model's own ones, and a list without the focus uses the button
    // colours instead of the highlight.
    if (selected) {
        painter->fillRect(label, pal.color(focusedList ? QPalette::Highlight : QPalette::Button));
        textColour = pal.color(focusedList ? QPalette::HighlightedText : QPalette::ButtonText);
    } else if (const QVariant fore = index.data(Qt::ForegroundRole); fore.canConvert<QColor>()) {
        const QColor c = fore.value<QColor>();
        if (c.isValid())
            textColour = c;
    }
    if (!selected) {
        if (const QVariant back = index.data(Qt::BackgroundRole); back.canConvert<QColor>()) {
            const QColor c = back.value<QColor>();
            if (c.isValid())
                painter->fillRect(label, c);
        }
    }
    painter->setPen(textColour);
    // The clip grows with the current row's label, or its extra lines would be cut off at the
    // cell.
    painter->setClipRect(current ? label.united(labelArea) : labelArea);
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(
            QRect(label.x(), label.y() + 1 + i * fm.lineSpacing(), label.width(), fm.lineSpacing()),
            Qt::AlignHCenter | Qt::AlignTop, lines[i]);
    painter->setClipping(false);
    // A selected current row gets no focus frame while the list lacks the focus.
    if (current && (focusedList || !selected)) {
        QStyleOptionFocusRect focus;
        focus.rect = label;
        focus.state = QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = pal.color(selected ? QPalette::Highlight : QPalette::Base);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_view);
    }
    // Undoes the font, pen and clip set above, as the view goes on using the same painter for the
    // next rows.
    painter->restore();
    return true;
}
