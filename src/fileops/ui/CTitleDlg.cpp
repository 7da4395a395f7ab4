#include "CTitleDlg.h"

#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {
constexpr int kDefaultBand = 50;
constexpr int kMargin = 13;
constexpr int kIconSize = 32;
} // namespace

CTitleDlg::CTitleDlg(QWidget* parent) : QDialog(parent) {}

void CTitleDlg::SetBandHeight(int height) {
    m_height = std::max(0, height);
    ReserveBand();
    update();
}

int CTitleDlg::BandHeight() const {
    return m_height > 0 ? m_height : kDefaultBand;
}

void CTitleDlg::SetDescription(const QString& text) {
    m_text = text;
    update();
}

void CTitleDlg::SetIcon(const QIcon& icon, bool onLeft, bool bold) {
    m_icon = icon;
    m_iconLeft = onLeft;
    m_bold = bold;
    update();
}

void CTitleDlg::ReserveBand() {
    if (QLayout* l = layout()) {
        QMargins m = l->contentsMargins();
        m.setTop(BandHeight() + 8);
        l->setContentsMargins(m);
    }
}

void CTitleDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    const int h = BandHeight();
    const QRect band(0, 0, width(), h - 2);
    p.fillRect(band, Qt::white);
    // The etched line: a dark line over a light one.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, h - 2, width(), h - 2);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, h - 1, width(), h - 1);

    QRect text(15, kMargin, width() - 30, h - 2 * kMargin);
    if (!m_icon.isNull()) {
        const int y = (h - 2 - kIconSize) / 2;
        if (m_iconLeft) {
            m_icon.paint(&p, QRect(kMargin, y, kIconSize, kIconSize));
            text.setLeft(60);
            text.setRight(width() - 15);
        } else {
            m_icon.paint(&p, QRect(width() - 50, y, kIconSize, kIconSize));
            text.setLeft(15);
            text.setRight(width() - 60);
        }
    }
    QFont f = font();
    if (m_bold)
        f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(Qt::black));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
}
