#include "CLinkWnd.h"

#include "platform/PathCodec.h"
#include "settings/COption.h"

#include <QMouseEvent>
#include <QPainter>

CLinkWnd::CLinkWnd(int position, const LinkItem& item, QWidget* parent)
    : QWidget(parent), m_position(position), m_text(PathCodec::DisplayForm(item.name)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    if (COption::Settings().contentsPopup)
        setToolTip(links::LinkWindowToolTip(item));
    resize(sizeHint());
}

QSize CLinkWnd::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text) + 2, fm.height()};
}

void CLinkWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont plain = font();
    plain.setUnderline(false);
    p.setFont(plain);
    const QColor colour = COption::Settings().linkColor;
    p.setPen(colour);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    // The underline is drawn here: glyphs of a fallback font (Hangul) would otherwise go without.
    const QFontMetrics fm(plain);
    const int y =
        std::min(height() - 1, (height() - fm.height()) / 2 + fm.ascent() + std::max(1, fm.underlinePos()));
    p.drawLine(0, y, fm.horizontalAdvance(m_text), y);
}

void CLinkWnd::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void CLinkWnd::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked(m_position);
}
